// Golden texts of the report sections for the four fixture designs, word for
// word as the report's sentences read.
#include "fixtures.h"

#include "app/reports/model/sections.h"

#include <gtest/gtest.h>

using namespace tw::reports;

namespace {

using Builder = void (*)(const ReportInputs &, int, std::string &, std::string &);

// One expected result. The fixture name picks the inputs, the function pointer is the section
// builder under test, and the two strings are what it must write. A new case needs only a new row
// in Goldens(); the test loop treats every row alike.
struct Golden {
    // Key for Fixture(), which knows "means2", "means3" and "or3" by name and answers anything
    // else with the four-level design.
    const char *fixture;
    // Only a label for the failure trace. It does not choose the builder, so it has to be kept in
    // step with the function named next to it by hand.
    const char *section;
    // The builders share one signature: inputs, form, then the title and the text as output
    // strings. That lets one loop call them all through this pointer.
    Builder build;
    // Handed to the builder unchanged. Where a section has two wordings, 1 gives the shorter and 2
    // the fuller one; for example alpha says "(two-tailed)" in form 1 and explains the term in a
    // sentence of its own in form 2.
    int form;
    // Compared as a whole, blanks included: the titles "Variance in control-group means " and
    // "Variance in control-group prevalence " end in one.
    std::string title;
    // A std::string rather than a literal because many rows are joined from the shared constants
    // below. A line break is "\r" and a paragraph break "\r\r", and a blank at the very end counts
    // too.
    std::string text;
};

// Turns a row's short name into a full set of inputs. The result is returned by value, so a test
// may change its copy without touching what the next row or test gets.
ReportInputs Fixture(const std::string &name)
{
    if (name == "means2")
        return fixtures::MeansTwoLevel();
    if (name == "means3")
        return fixtures::MeansThreeLevelBlocked();
    if (name == "or3")
        return fixtures::OddsRatioThreeLevel();
    // The fall-through serves "rd4", but also any name not matched above. A misspelt fixture name
    // therefore shows up as a text mismatch against the four-level design, not as an error about
    // the name.
    return fixtures::RiskDifferenceFourLevel();
}

// The whole disclaimer for a design on means, and the first part of it for a binary one. The
// closing "\r\r" belongs to the text even when nothing follows, as in the "means2" row.
const std::string kDisclaimer =
    "This report is intended to help researchers use the program, and not to take the place of consultation with "
    "an expert statistician.\r\r";
// Follows kDisclaimer in the odds ratio row and needs no break of its own, since kDisclaimer
// already ends with one.
const std::string kBinaryDisclaimer =
    "The criteria for identifying a problem with low cell counts is preliminary. Studies may be problematic even "
    "if they meet this criterion. Conversely, studies may be valid even if they violate this criterion. ";
// Ends form 2 of the sampling model when the levels differ, as in "means3" with schools fixed and
// the other levels random. When all levels are random, as in "means2", the text is a single
// sentence and this paragraph is absent.
const std::string kModelTerms =
    "The term 'fixed' means that the units in the study represent the entire population of interest, and "
    "therefore there is no sampling error at that level of the study design. The term 'random' means that the "
    "units in the study will be sampled sampled from a larger population of interest, and so there is sampling "
    "error at that level.";
// Opens the effect-size variance section in both forms. It ends in a blank because the next
// sentence, "We assume that" or "If we use TauSq(L)", carries straight on in the same paragraph.
const std::string kTauIntro =
    "When we employ blocking at any level (such that a cluster includes both treatment groups) power is affected "
    "by variance in the effect size across clusters at that level. ";
// Form 2 only. It leads from the paragraph on each level's own variance to the list that adds in
// the higher levels, and its final "\r\r" sets that list off.
const std::string kTauAcross =
    "The previous paragraphs addressed the span of effect sizes within each level of the design, ignoring the "
    "variance of effect sizes at higher levels. To ensure that these values are plausible it may be useful to "
    "consider the span at each level while incorporating the variance at all higher levels. \r\r";
// The notes that close form 2. They state the rule behind the numbers in the rows: for TauSq
// 0.0016 the standard deviation is 0.04, the span four times that, 0.160, and the range around a
// mean of 0.100 is plus or minus 0.080, so 0.020 to 0.180.
const std::string kTauTerms =
    "Notes.\r\rThe terms 'effect-size', 'variance', and 'span' refer to the population parameter, rather than the "
    "observed values.\r\rThe term 'span' is defined here as four standard deviations, which covers roughly 95% of "
    "the effect sizes in the population. Similarly, the examples are based on the mean effect size plus/minus two "
    "standard deviations. ";
// Opens form 1 of the ICC section for all four designs. The sentence with the ICC values follows
// directly, so the blank at the end is needed. Form 2 does not use it and defines the ratio
// through kIccDefs instead.
const std::string kIccRatio = "The ICC at each level is the ratio V(L)/V(T) where V(L) is the variance within "
                              "level (L) and V(T) is the total variance. ";
// Form 2 only. It stands between the list of variance components and the list of ICC definitions,
// one line for each level above the lowest, and its "\r\r" starts that list.
const std::string kIccDefs = "The variances can be used to compute the intraclass correlations, or ICCs. The ICC "
                             "for level L is the ratio V(L) / V(total). If we use ICC(L) to represent the ICC at "
                             "level L, then -\r\r";
// A pattern, not finished text: {1} stands for the name of the level 1 units and {2} for that of
// level 2. It has to go through counts() before it is compared. The sentence that follows it
// depends on the design, so each row adds its own.
const std::string kCountsHead =
    "The analysis will be based on 2x2 tables (outcome by condition), where each table reflects the data from one "
    "of the {2}. Preliminary research suggests that one should be concerned if more than 10% of the {2} have 2x2 "
    "tables where the expected cell counts are low, where 'low' is defined as less than 3.5 {1} per cell. \r\r"
    "In the following table, the section 'Proportion of cells with count under 3.5' shows these proportions for "
    "the planned study. ";

// Fills kCountsHead with the level names: counts("patients", "wards") gives "one of the wards",
// "10% of the wards" and "3.5 patients per cell". Each key is searched from the start again until
// none is left, because {2} occurs twice. The names passed in must not contain {1} or {2}: a name
// holding its own key would be found again after every replacement and the loop would not end.
std::string counts(const std::string &l1, const std::string &l2)
{
    // Works on a copy, since the pattern is shared and is filled twice with different names, for
    // "or3" and for "rd4".
    std::string s = kCountsHead;
    for (auto [key, v] : {std::pair{std::string("{2}"), l2}, std::pair{std::string("{1}"), l1}})
        for (size_t at; (at = s.find(key)) != std::string::npos;)
            s.replace(at, key.size(), v);
    return s;
}

// Builds the table when it is called, not while the program loads, so the string constants above
// are already initialised when the rows join them. Rows are grouped by design, and not every
// design has a row for every section and form.
std::vector<Golden> Goldens()
{
    // Each row reads fixture, label, builder, form, title, text. The figures can be checked
    // against each other within a design: in "means2", 20 classes at $1,000 and 400 students at
    // $100 make the $60,000, and a difference of 0.25 points divided by the total standard
    // deviation of 1.054 gives the d (total) of 0.237. Changing a fixture therefore usually means
    // changing several of its rows together.
    return {
        // ---- two levels, means, hierarchical
        {"means2", "null", ReportGetNull, 1, "Null hypothesis",
         "One goal of the proposed study is to test the null hypothesis that the population means in the two "
         "groups (treated and control) are identical, or (equivalently) that the true effect size, d (within), is "
         "zero. "},
        {"means2", "analysis", ReportGetAnalysis, 1, "Test statistic", "The null will be tested using a t-test."},
        {"means2", "alpha", ReportGetAlpha, 1, "Alpha and tails",
         "The criterion for significance (alpha) has been set at 0.05 (two-tailed). "},
        {"means2", "alpha", ReportGetAlpha, 2, "Alpha and tails",
         "The criterion for significance (alpha) has been set at 0.05. The test is two-tailed, which means that an "
         "effect in either direction will be interpreted. "},
        {"means2", "design", ReportGetDesign, 1, "Design",
         "The study will employ a two-level hierarchical design, using students within classes. Classes are "
         "randomized, and students are nested within classes (see table). "},
        {"means2", "model", ReportGetModel, 1, "Sampling model",
         "The sampling model at each level of the design is random."},
        {"means2", "model", ReportGetModel, 2, "Sampling model",
         "The sampling model at each level of the design is random, which means that the units will be sampled "
         "from a larger population of interest. "},
        {"means2", "size", ReportGetSampleSize, 1, "Sample size",
         "The number of units at each level is as follows: \r\rClasses 10 (Treated) + 10 (Control)\rStudents 20 "
         "(Treated) + 20 (Control)"},
        {"means2", "size", ReportGetSampleSize, 2, "Sample size",
         "Classes are randomized to either of the two conditions. The study will include 10 classes assigned to "
         "treated, and 10 classes assigned to control. \r\rStudents are nested within classes. Each of the classes "
         "assigned to treated will include 20 students, and each of the classes assigned to control will include "
         "20 students. "},
        {"means2", "rsq", ReportGetRSq, 2, "Covariates", "There are no covariates at any level of the design. "},
        {"means2", "power", ReportGetPower, 1, "Power",
         "Given the design, sample size, assumptions, and criteria outlined here, the study will have power of "
         "81.2% to yield a statistically significant result. "},
        {"means2", "costs", ReportGetCosts, 1, "Costs",
         "The cost per unit at each level is as follows: \r\rClasses $1,000 (treated) + $1,000 (control)\rStudents "
         "$100 (treated) + $100 (control)\r\rBased on these projections, the costs will total $60,000. "},
        {"means2", "costs", ReportGetCosts, 2, "Costs",
         "The cost for each of the classes assigned to treated is $1,000. \rThe cost for each of the classes "
         "assigned to control is $1,000. \r\rThe cost for each of the students assigned to treated is $100. \rThe "
         "cost for each of the students assigned to control is $100. \r\rBased on these projections, the costs for "
         "classes and students will total $60,000. "},
        {"means2", "disclaimer", ReportGetDisclaimer, 2, "Disclaimer", kDisclaimer},
        {"means2", "es", ReportGetES, 1, "Effect size",
         "The effect size is the standardized mean difference d (within), defined as the raw mean difference "
         "divided by the within-cell standard deviation. Power is computed assuming that d (within) is 0.250. "},
        {"means2", "es", ReportGetES, 2, "Effect size",
         "The effect size is the standardized mean difference d, defined as the raw mean difference divided by the "
         "standard deviation.\r\rThere are two versions of d typically used to define the effect size. Both are "
         "based on the raw difference in means, but one is standardized by the within-cell standard deviation "
         "while the other is standardized by the total standard deviation.\r\rd(within) is defined as the raw mean "
         "difference divided by the standard deviation within cells (the standard deviation of scores for students "
         "within classes).\r\rd(total) is defined as the raw mean difference divided by the standard deviation "
         "across cells (the standard deviation of scores for students across classes).\r\rIn either case the "
         "standard deviation is computed within treatment groups (treated and control), and is assumed to be the "
         "same for both.\r\rThe effect size d(within) is assumed to be 0.250. That is, when the frame of reference "
         "is the standard deviation within cells (1.000), the group means differ by 0.250 standard deviations, or "
         "0.25 points in raw units.\r\rThe effect size d(total) is assumed to be 0.237. That is, when the frame of "
         "reference is the standard deviation across all students (1.054), the group means differ by 0.237 "
         "standard deviations, or 0.25 points in raw units.\r\rNote that the two effect sizes reflect the identical "
         "raw mean difference. They differ from each other only because they are reported in different metrics. "},
        {"means2", "icc", ReportGetICC, 1, "Variance in control-group means ",
         kIccRatio + "The ICC for classes is 0.10. \r\rIf the scores for students within classes span 4.0 points, "
                     "this ICC implies that the means for classes span 1.3 points."},
        {"means2", "icc", ReportGetICC, 2, "Variance in control-group means ",
         "The variance at each level is defined as the variance of means (or scores) intrinsic to that level. If "
         "we use V(L) to represent the variance at level L, then -\r\rV(classes) is the variance of classes "
         "means.\rV(students) is the variance of students scores within classes.\r\rThese components are additive, "
         "so that V(classes) + V(students) = V(total). Equivalently, V(total) is the variance of scores for "
         "students across all classes.\r\r" +
             kIccDefs +
             "ICC(classes) is defined as V(classes) / V(total).\r\rThe ICC gives the proportion of the total "
             "variance that is between clusters (classes). Then, 1.0 minus the ICC gives the proportion of the "
             "total variance that is due to students within classes.\r\rThe ICC for classes is 0.10. In other "
             "words, the total variance in scores (across all students) reflects variance of classes means (10.0%) "
             "and variance in students scores within classes (90.0%), with these values summing to 100%. \r\rThese "
             "ICCs correspond to the span of true means (or scores) that are intrinsic to each level of the "
             "design. If scores for students span 4.0 points then (in the population) \r\rThe means for classes "
             "span 1.3 points (-0.63 to 0.63).\rThe scores for students within classes span 4.0 points (for "
             "example, -2.00 to 2.00).\r\rThe previous paragraphs addressed the span of means within each level of "
             "the design, ignoring variance at higher levels. To ensure that these values are plausible it may be "
             "useful to consider the span at each level while incorporating the variance at all higher levels. "
             "\r\rThe means for classes span 1.3 points (-0.63 to 0.63).\rThe scores for students across classes "
             "span 4.2 points (-2.11 to 2.11).\r\rNotes.\r\rAbove, the variance, ICC, span, and examples refer to "
             "the control group. For the treated group, the variance, ICC, and span are the same. However, the "
             "examples would be centered about the mean of the treated group.\r\rThe terms 'means', 'variance' and "
             "'spans' refer to the population parameters, rather than the sample values.\r\rThe term 'span' is "
             "defined here as four standard deviations, which covers roughly 95% of the means (or scores) in the "
             "population. Similarly, the examples are based on the mean plus/minus two standard deviations.\r\rIn "
             "this report, the range of means is sometimes preceded by the term 'for example'. This is because the "
             "actual range depends on the mean at the next-higher level, and that mean varies. \r\rThe conversion "
             "from ICC to span of means depends on the standard deviation within cells (of students scores within "
             "classes). We assume that this value is 1.000 points, which is one-fourth of the span within cells "
             "(4.0 points)."},

        // ---- three levels, means, assigned at level 2
        {"means3", "alpha", ReportGetAlpha, 1, "Alpha and tails",
         "The criterion for significance (alpha) has been set at 0.001 (one-tailed). "},
        {"means3", "alpha", ReportGetAlpha, 2, "Alpha and tails",
         "The criterion for significance (alpha) has been set at 0.001. The test is one-tailed, which means that "
         "only an effect in the expected direction will be interpreted. A one-tailed test is appropriate when an "
         "effect in the unexpected direction (a) is impossible or (b) will have no substantive meaning. "},
        {"means3", "design", ReportGetDesign, 2, "Design",
         "The study will employ a three-level  design, using students within classes within schools. Schools are "
         "blocked, classes are randomized, and students are nested within classes (see table). "},
        {"means3", "size", ReportGetSampleSize, 1, "Sample size",
         "The number of units at each level is as follows: \r\rSchools 5 (Blocked)\rClasses 4 (Treated) + 4 "
         "(Control)\rStudents 20 (Treated) + 20 (Control)"},
        {"means3", "size", ReportGetSampleSize, 2, "Sample size",
         "Schools are blocked (stratified or matched), which means that each of the schools will incorporate "
         "students from both conditions. The study will include 5 schools. \r\rClasses are randomized to either of "
         "the two conditions. Each of the schools will include 4 classes assigned to treated, and 4 classes "
         "assigned to control. \r\rStudents are nested within classes. Each of the classes assigned to treated "
         "will include 20 students, and each of the classes assigned to control will include 20 students. "},
        {"means3", "model", ReportGetModel, 1, "Sampling model",
         "The sampling model for schools is fixed.\rThe sampling model for classes is random.\rThe sampling model "
         "for students is random.\r"},
        {"means3", "model", ReportGetModel, 2, "Sampling model",
         "The sampling model for schools is fixed.\rThe sampling model for classes is random.\rThe sampling model "
         "for students is random.\r\r" + kModelTerms},
        {"means3", "rsq", ReportGetRSq, 1, "Covariates",
         "The study will include 1 covariate at the schools-level, with an R-squared of 0.30. \rThere are no "
         "classes-level covariates. \rThe study will include 2 covariates at the students-level, with an R-squared "
         "of 0.50. "},
        {"means3", "rsq", ReportGetRSq, 2, "Covariates",
         "The study will include 1 covariate at the schools-level, with an R-squared of 0.30. When schools are "
         "blocked (stratified or matched), as they are here, R-squared is the proportion of treatment-effects "
         "variance (rather than variance in means) across schools that is explained by the covariates.\r\rThere "
         "are no classes-level covariates. \r\rThe study will include 2 covariates at the students-level, with an "
         "R-squared of 0.50. R-squared is the proportion of the variance in students-means that is explained by the "
         "students-level covariates."},
        {"means3", "power", ReportGetPower, 2, "Power",
         "Given the design, sample size, assumptions, and criteria outlined here, the study will have power of "
         "99.9% to yield a statistically significant result. "},
        {"means3", "costs", ReportGetCosts, 1, "Costs",
         "The cost per unit at each level is as follows: \r\rSchools $500 (blocked)\rClasses $1,000 (treated) + "
         "$800 (control)\rStudents $100 (treated) + $50 (control)\r\rBased on these projections, the costs will "
         "total $24,600. "},
        {"means3", "costs", ReportGetCosts, 2, "Costs",
         "The cost for each of the schools is  $500.\r\rThe cost for each of the classes assigned to treated is "
         "$1,000. \rThe cost for each of the classes assigned to control is $800. \r\rThe cost for each of the "
         "students assigned to treated is $100. \rThe cost for each of the students assigned to control is $50. "
         "\r\rBased on these projections, the costs for schools, classes, and students will total $24,600. "},
        {"means3", "es", ReportGetES, 1, "Effect size",
         "The effect size is the standardized mean difference d (total), defined as the raw mean difference "
         "divided by the total standard deviation. Power is computed assuming that d (total) is 0.250. "},
        {"means3", "es", ReportGetES, 2, "Effect size",
         "The effect size is the standardized mean difference d, defined as the raw mean difference divided by the "
         "standard deviation.\r\rThere are two versions of d typically used to define the effect size. Both are "
         "based on the raw difference in means, but one is standardized by the within-cell standard deviation "
         "while the other is standardized by the total standard deviation.\r\rd(within) is defined as the raw mean "
         "difference divided by the standard deviation within cells (the standard deviation of scores for students "
         "within classes).\r\rd(total) is defined as the raw mean difference divided by the standard deviation "
         "across cells (the standard deviation of scores for students across classes and schools).\r\rIn either "
         "case the standard deviation is computed within treatment groups (treated and control), and is assumed to "
         "be the same for both.\r\rThe effect size d(within) is assumed to be 0.267. That is, when the frame of "
         "reference is the standard deviation within cells, the group means differ by 0.267 standard deviations. "
         "\r\rThe effect size d(total) is assumed to be 0.250. That is, when the frame of reference is the standard "
         "deviation across all students, the group means differ by 0.250 standard deviations.\r\rNote that the two "
         "effect sizes reflect the identical raw mean difference. They differ from each other only because they "
         "are reported in different metrics. "},
        {"means3", "icc", ReportGetICC, 1, "Variance in control-group means ",
         kIccRatio + "The ICCs for schools and classes are 0.05 and 0.07, respectively. "},
        {"means3", "icc", ReportGetICC, 2, "Variance in control-group means ",
         "The variance at each level is defined as the variance of means (or scores) intrinsic to that level. If "
         "we use V(L) to represent the variance at level L, then -\r\rV(schools) is the variance of schools "
         "means.\rV(classes) is the variance of classes means within schools.\rV(students) is the variance of "
         "students scores within classes.\r\rThese components are additive, so that V(schools) + V(classes) + "
         "V(students) = V(total). Equivalently, V(total) is the variance of scores for students across all classes "
         "and schools.\r\r" +
             kIccDefs +
             "ICC(schools) is defined as V(schools) / V(total).\rICC(classes) is defined as V(classes) / "
             "V(total).\r\rThe sum of the ICCs gives the proportion of the total variance that is between-clusters "
             "(schools and classes). Then, 1.0 minus the sum of the ICCs gives the proportion of the total variance "
             "that is due to students within classes.\r\rThe ICCs for schools and classes are 0.05 and 0.07, "
             "respectively. In other words, the total variance in scores (across all students) is composed of "
             "variance of schools (5.0%), variance of classes means within schools (7.0%) and variance of students "
             "scores within classes (88.0%), with these values summing to 100%. \r\rNotes.\r\rAbove, the ICC refers "
             "to the control group. For the treated group, the same values will apply.\r\rThe terms 'means' and "
             "'variance' refer to the population parameters, rather than the sample values."},
        {"means3", "tau", ReportGetTauSq, 1, "Variance in the effect size",
         kTauIntro + "We assume that\r\rThe effect size will range from -0.197 to 0.697 across schools."},
        {"means3", "tau", ReportGetTauSq, 2, "Variance in the effect size",
         kTauIntro + "If we use TauSq(L) to represent the variance of the effect size at level L, then -\r\rTauSq "
                     "(schools) is 0.050. Across schools, the effect size ranges across a span of 0.89 points. "
                     "Since the mean effect size is 0.25 the effect size will range from -0.197 to 0.697 across "
                     "schools.\r\r" +
             kTauAcross + "The effect sizes for schools span 0.89 points (-0.197 to 0.697).\r" + kTauTerms},

        // ---- three levels, odds ratio, hierarchical
        {"or3", "null", ReportGetNull, 2, "Null hypothesis",
         "One goal of the proposed study is to test the null hypothesis that the population event rates in the "
         "two groups (treated and control) are identical, or (equivalently) that the odds ratio is 1.0. "},
        {"or3", "analysis", ReportGetAnalysis, 1, "Test statistic",
         "The null will be tested using a test for the log odds ratio."},
        {"or3", "design", ReportGetDesign, 1, "Design",
         "The study will employ a three-level hierarchical design, using patients within wards within hospitals. "
         "Hospitals are randomized, wards are nested within hospitals, and patients are nested within wards (see "
         "table). "},
        {"or3", "es", ReportGetES, 1, "Effect size",
         "The effect size is an odds ratio of 1.50 with a prevalence of 0.200. This corresponds to risks of 0.200 "
         "vs. 0.273."},
        {"or3", "es", ReportGetES, 2, "Effect size",
         "The effect size is an odds ratio of 1.50 with a prevalence of 0.200. This corresponds to risks of 0.200 "
         "vs. 0.273."},
        {"or3", "icc", ReportGetICC, 1, "Variance in control-group prevalence ",
         kIccRatio + "The ICCs for hospitals and wards are 0.050 and 0.100, respectively. "},
        {"or3", "icc", ReportGetICC, 2, "Variance in control-group prevalence ",
         "The variance at each level is defined as the variance of prevalence (or risk) intrinsic to that level. "
         "If we use V(L) to represent the variance at level L, then -\r\rV(hospitals) is the variance of mean risk "
         "across hospitals.\rV(wards) is the variance of mean risk across wards within hospitals.\r\rV(patients) is "
         "the variance of the risk across patients.\r\r" +
             kIccDefs +
             "ICC(hospitals) is defined as V(hospitals) / V(total).\rICC(wards) is defined as V(wards) / "
             "V(total).\r\rThe ICCs for hospitals and wards are 0.050 and 0.100, respectively. \r\rThese ICCs "
             "correspond to the span of true risks that are intrinsic to each level of the design. In the "
             "population, \r\rThe mean risks for hospitals span 12.3 percentage points (0.148 to 0.271).\rThe mean "
             "risks for wards within hospitals span 17.4 percentage points (for example, 0.120 to 0.294).\r\rNotes."
             "\r\rAbove, the ICC, span, and examples refer to the control group. The corresponding values for the "
             "treated group are computed automatically, based on the risk in the treated group.\r\rThe terms 'mean "
             "risk', 'variance' and 'spans' refer to the population parameters, rather than the sample values.\r\r"
             "The term 'span' is defined here as four standard deviations, which covers roughly 95% of the "
             "prevalences in the population. Similarly, the examples are based on the mean prevalence plus/minus "
             "two standard deviations.\r\rIn this report, the range of mean risks is sometimes preceeded by the "
             "term 'for example'. This is because the actual range depends on the mean risk at the next-higher "
             "level, and that mean varies. "},
        {"or3", "counts", ReportGetCounts, 2, "Expected cell counts",
         counts("patients", "wards") + "Based on this preliminary criterion, no cells are problematic."},
        {"or3", "disclaimer", ReportGetDisclaimer, 1, "Disclaimer", kDisclaimer + kBinaryDisclaimer},
        {"or3", "power", ReportGetPower, 1, "Power",
         "Given the design, sample size, assumptions, and criteria outlined here, the study will have power of "
         "60.0% to yield a statistically significant result. "},

        // ---- four levels, risk difference, assigned at level 3
        {"rd4", "null", ReportGetNull, 1, "Null hypothesis",
         "One goal of the proposed study is to test the null hypothesis that the population event rates in the "
         "two groups (treated and control) are identical, or (equivalently) that the risk difference is zero. "},
        {"rd4", "analysis", ReportGetAnalysis, 2, "Test statistic",
         "The null will be tested using a modified chi-squuared test based on proportions in the two groups."},
        {"rd4", "design", ReportGetDesign, 1, "Design",
         "The study will employ a four-level  design, using students within classes within schools within "
         "districts. Districts are blocked, schools are randomized, classes are nested within schools, and students "
         "are nested within classes (see table). "},
        {"rd4", "size", ReportGetSampleSize, 2, "Sample size",
         "Districts are blocked (stratified or matched), which means that each of the districts will incorporate "
         "students from both conditions. The study will include 6 districts. \r\rSchools are randomized to either "
         "of the two conditions. Each of the districts will include 5 schools assigned to treated, and 5 schools "
         "assigned to control. \r\rClasses are nested within schools. Each of the schools assigned to treated will "
         "include 2 classes, and each of the schools assigned to control will include 2 classes. \r\rStudents are "
         "nested within classes. Each of the classes assigned to treated will include 25 students, and each of the "
         "classes assigned to control will include 25 students. "},
        {"rd4", "es", ReportGetES, 1, "Effect size",
         "The effect size is a risk difference of  0.300 vs. 0.400, or 10.0 percentage points."},
        {"rd4", "es", ReportGetES, 2, "Effect size",
         "The effect size is a risk difference of  0.300 vs. 0.400 (10.0 percentage points)."},
        {"rd4", "icc", ReportGetICC, 1, "Variance in control-group prevalence ",
         kIccRatio + "The ICCs for districts, schools, and classes, are 0.020, 0.050, and 0.080, respectively. "},
        {"rd4", "tau", ReportGetTauSq, 1, "Variance in the effect size",
         kTauIntro + "We assume that\r\rThe effect size will range from 0.020 to 0.180 across districts."},
        {"rd4", "tau", ReportGetTauSq, 2, "Variance in the effect size",
         kTauIntro + "If we use TauSq(L) to represent the variance of the effect size at level L, then -\r\rTauSq "
                     "(districts) is 0.0016. Across districts, the effect size ranges across a span of 0.160 "
                     "points. Since the mean effect size is 0.100 the effect size will range from 0.020 to 0.180 "
                     "across districts.\r\r" +
             kTauAcross + "The effect sizes for districts span 0.160 points (0.020 to 0.180).\r" + kTauTerms},
        {"rd4", "counts", ReportGetCounts, 1, "Expected cell counts",
         counts("students", "classes") +
             "Cells that are problematic based on this preliminary criterion are highlighted in red. "},
        {"rd4", "power", ReportGetPower, 1, "Power",
         "Given the design, sample size, assumptions, and criteria outlined here, the study will have power of "
         "exceeding 99.9% to yield a statistically significant result. "},
        // After an overflow the total is not given as a sum of zero.
        {"rd4", "costs", ReportGetCosts, 1, "Costs",
         "The cost per unit at each level is as follows: \r\rDistricts $20,000 (blocked)\rSchools $5,000 (treated) "
         "+ $5,000 (control)\rClasses $1,000 (treated) + $1,000 (control)\rStudents $12 (treated) + $12 "
         "(control)\r\rThe total cost is not available: the amounts are too large to add up. "},
        {"rd4", "costs", ReportGetCosts, 2, "Costs",
         "The cost for each of the districts is  $20,000.\r\rThe cost for each of the schools assigned to treated "
         "is $5,000. \rThe cost for each of the schools assigned to control is $5,000. \r\rThe cost for each of the "
         "classes assigned to treated is $1,000. \rThe cost for each of the classes assigned to control is $1,000. "
         "\r\rThe cost for each of the students assigned to treated is $12. \rThe cost for each of the students "
         "assigned to control is $12. \r\rThe total cost is not available: the amounts are too large to add up. "},
    };
}

} // namespace

// Runs every row of the table through its builder and compares title and text in full. The checks
// are EXPECT, not ASSERT, so a mismatch does not stop the loop and one run lists all the rows that
// a change of wording has touched.
TEST(ReportSections, GoldenTextsOfTheFixtureDesigns)
{
    // The vector is a temporary, which the range-based for keeps alive until the loop ends, so the
    // reference to each row stays valid.
    for (const Golden &g : Goldens()) {
        // Names the row in every failure message, for example "means2 alpha form 2". Without it a
        // mismatch would show two long texts but not which design or form they came from.
        SCOPED_TRACE(std::string(g.fixture) + " " + g.section + " form " + std::to_string(g.form));
        // Both strings start with old content to prove that a builder replaces what it is given.
        // One that appended would yield "staleCosts", and one that left a string alone would yield
        // "stale"; both fail the comparison below.
        std::string Y = "stale", x = "stale";
        // The inputs are made anew for each row, so the order of the rows has no effect on the
        // results.
        g.build(Fixture(g.fixture), g.form, Y, x);
        // An exact comparison, so a title that loses or gains a blank at its end fails.
        EXPECT_EQ(Y, g.title);
        // Also exact: the number of "\r" between paragraphs and the blanks before them are part of
        // what is tested, not just the words.
        EXPECT_EQ(x, g.text);
    }
}

// Holds six sections to one text for both forms, on all four designs. Together with the table this
// covers the form a row leaves out: the null hypothesis of "means2", for example, is listed for
// form 1 only, and equality here extends it to form 2. A section that is to get a second wording
// must leave this list.
TEST(ReportSections, SectionsThatAreTheSameInBothForms)
{
    // Every builder meets every design, 24 pairs in all. That includes the cell counts on the two
    // designs with means, for which the table has no row; here only the agreement of the two forms
    // is asked for, not a particular text.
    for (const char *f : {"means2", "means3", "or3", "rd4"})
        for (Builder b : {ReportGetNull, ReportGetAnalysis, ReportGetDesign, ReportGetPower, ReportGetDisclaimer,
                          ReportGetCounts}) {
            // Four separate strings, so that the second call cannot overwrite the results of the
            // first before they are compared. They start out empty, so a builder that wrote
            // nothing in either form would pass; the content itself is the task of the golden
            // rows.
            std::string y1, x1, y2, x2;
            b(Fixture(f), 1, y1, x1);
            b(Fixture(f), 2, y2, x2);
            // The message adds only the design. Which section failed can be told from the titles
            // that the comparison prints.
            EXPECT_EQ(y1, y2) << f;
            // Only the text may be missing from both forms or present in both; a difference of a
            // single blank or break fails.
            EXPECT_EQ(x1, x2) << f;
        }
}

// Alpha is shown with a number of decimals that depends on its value: 0.05 and 0.10 with two,
// 0.001 and 0.005 with three, and the other values tried here with four, so that 0.03 reads
// "0.0300".
TEST(ReportSections, AlphaFormatsByValue)
{
    // Pairs a value with the digits expected for it. The sentence around them is the same in each
    // case and is added in the comparison.
    struct Case {
        double alpha;
        // Only the number as printed, trailing zeros included, since these are what tells the
        // formats apart.
        const char *shown;
    };
    // 0.1 + 0.2 - 0.2 is 0.1 only after rounding: it still reads as the usual value.
    for (Case c : {Case{0.05, "0.05"}, {0.1, "0.10"}, {0.001, "0.001"}, {0.005, "0.005"}, {0.03, "0.0300"},
                   {0.1 + 0.2 - 0.2, "0.10"}, {0.0125, "0.0125"}}) {
        // A new copy of the two-level design for each case. Its test is two-tailed, which is why
        // the expected sentence can end in "(two-tailed). " throughout; only alpha is changed.
        ReportInputs in = fixtures::MeansTwoLevel();
        in.alpha = c.alpha;
        std::string Y, x;
        ReportGetAlpha(in, 1, Y, x);
        // Compares the whole sentence and does not just search for the digits: "0.05" would also
        // be found inside "0.0500", so a search would let the wrong number of decimals pass. The
        // first piece is a std::string because two character pointers could not be joined with a
        // plus sign.
        EXPECT_EQ(x, std::string("The criterion for significance (alpha) has been set at ") + c.shown +
                         " (two-tailed). ");
    }
}

// For binary types 2 and 4 the null hypothesis, the test statistic and the effect size still get
// their titles, but their texts come back empty. Anyone adding wording for these types has to
// change this test along with the builders.
TEST(ReportSections, RiskRatioAndTwoRatesLeaveTheTextsEmpty)
{
    // Both types run through the same three builders, the ones whose wording in the table changes
    // with the kind of effect, such as "odds ratio is 1.0" against "risk difference is zero".
    for (int type : {2, 4}) {
        ReportInputs in = fixtures::OddsRatioThreeLevel();
        // Only the type is switched. The rest of the inputs stay those of the odds ratio design,
        // which is known to give full texts in all three sections, so an empty text can only come
        // from the type.
        in.BinaryType = type;
        for (Builder b : {ReportGetNull, ReportGetAnalysis, ReportGetES}) {
            // The two start in opposite states on purpose. The title starts empty and must be
            // filled; the text starts as "stale" and must be cleared, so a builder that returned
            // early without touching it would be caught.
            std::string Y, x = "stale";
            b(in, 1, Y, x);
            EXPECT_FALSE(Y.empty());
            // On failure the title is printed, which tells which of the three sections still wrote
            // a text.
            EXPECT_TRUE(x.empty()) << Y;
        }
    }
}

// Names typed by the user may hold characters that look like placeholders, and these must reach
// the report as they are. Filling a text by repeated search and replace would break this: after
// the first group name went in, its "{1}" would be taken for the place of the second.
TEST(ReportSections, NamesAreInsertedOnceAndNeverExpandedAgain)
{
    ReportInputs in = fixtures::MeansTwoLevel();
    // The first name holds a placeholder with a higher number than its own and a printf-style
    // "%s", the second one with a lower number. Between them they cover replacement passes in
    // either direction and a name used as a format string.
    in.groups = {"A {1} %s", "B{0}"};
    // Level 2 holds the classes in this design. The placeholder sits in the middle of the word, so
    // an expansion would break the name visibly.
    in.level[2].name = "Cl{0}sses";
    std::string Y, x;
    ReportGetNull(in, 1, Y, x);
    // The group names appear in lower case within the sentence, but braces and "%s" are unchanged.
    // A search is enough here, as the rest of the sentence is fixed by the golden row.
    EXPECT_NE(x.find("(a {1} %s and b{0})"), std::string::npos) << x;
    ReportGetDesign(in, 1, Y, x);
    // The section uses the level name more than once, in lower case within a sentence and with a
    // capital at the start of one. The pattern spans both places, so each insertion is checked.
    EXPECT_NE(x.find("using students within cl{0}sses. Cl{0}sses are randomized"), std::string::npos) << x;
}

TEST(ReportSections, CostsRoundHalvesToEven)
{
    ReportInputs in = fixtures::MeansTwoLevel();
    // It takes both values to pin the rule. Rounding halves up would give 13 and 14, cutting the
    // fraction off 12 and 13, so each of these agrees with one of the two results but not with
    // both. Both numbers are exact in binary, which makes them true halves.
    in.level[1].CostT = 12.5, in.level[1].CostC = 13.5;
    std::string Y, x;
    ReportGetCosts(in, 1, Y, x);
    // Looks only at the line for the students, the level whose costs were changed. The total
    // further down is not part of this test.
    EXPECT_NE(x.find("Students $12 (treated) + $14 (control)"), std::string::npos) << x;
}

// A count above zero but below one gets neither the sentence for no covariates nor the one that
// states their number. What surrounds the missing sentence must stay: the line break in form 1 and
// the explanation of R-squared for a blocked level in form 2.
TEST(ReportSections, CovariateCountBetweenZeroAndOneAddsNoSentence)
{
    ReportInputs in = fixtures::MeansThreeLevelBlocked();
    // Level 3 holds the schools, the first level the section reports on, so the gap falls at the
    // very start of the text, where both checks below can look for it.
    in.level[3].Q = 0.5;
    std::string Y, x;
    ReportGetRSq(in, 1, Y, x);
    // The sentence for the next level down, with its closing blank, exactly as it stands in form 1
    // of the "means3" covariates row.
    const std::string none = "There are no classes-level covariates. ";
    // The one extra character is the "\r" in front of the sentence. Should the text be shorter
    // than that, substr returns what there is and the comparison fails with a readable message
    // instead of throwing.
    EXPECT_EQ(x.substr(0, none.size() + 1), "\r" + none); // only the break before it
    // Writes into the same two strings, which still hold the result of form 1; the check below
    // relies on the builder replacing them.
    ReportGetRSq(in, 2, Y, x);
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the text begins with these words. In the golden row for form 2 the same words come after the
    // sentence with the count and the R-squared of 0.30.
    EXPECT_EQ(x.rfind("When schools are blocked", 0), 0u) << x;
}
