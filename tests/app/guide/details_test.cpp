// Golden details texts of the four fixture designs, word for word.
#include "fixtures.h"
#include "guide/model/details.h"

#include <gtest/gtest.h>

using namespace tw::guide;
using namespace guidetest;

// A paragraph break in the texts. It is a macro so that it joins the neighbouring string literals
// at compile time, which a named constant could not do. It is two characters long, and the rfind
// in DetailsUnits.ByRole relies on that. A single carriage return is a line break inside a
// paragraph.
#define PB "\r\r"

namespace {
// The General page of row 0, the column heading, for the columns whose texts differ by row. Effect
// size and randomization do not use it: they describe the design whatever the row.
const char *kClick = "Click on a specific row to get details for that row.";

// The pages a builder left empty, as the letters of their names.
std::string emptyPages(const DetailsTexts &t)
{
    // The letters come out in the fixed order W G D R I C M P, so an expected string has to list
    // them in that order. A result with just the General page filled reads WDRICMP. The headings,
    // the y members, are not looked at.
    std::string s;
    // The first element spells out std::pair so that the element type of the list can be deduced;
    // the bare braces after it then convert to that type. Pointers avoid copying the texts.
    for (auto [c, p] : {std::pair{'W', &t.xWiz}, {'G', &t.xGeneral}, {'D', &t.xDef}, {'R', &t.xRange},
                        {'I', &t.xImpact}, {'C', &t.xCurrent}, {'M', &t.xModify}, {'P', &t.xReport}})
        if (p->empty())
            s += c;
    return s;
}
} // namespace

TEST(DetailsEffectSize, DWithinTwoLevels)
{
    // The within-cell variant: the standard deviation is taken inside schools, the one level above
    // students in this design. The value is printed with three decimals, so 0.5 reads 0.500.
    const DetailsTexts t = GetTextES(TwoLevelHD(), 0);
    EXPECT_EQ(t.yWiz, "Standardized mean difference, d (within)");
    EXPECT_EQ(t.yModify, t.yWiz);
    EXPECT_EQ(t.xGeneral, "The standardized mean difference d (within) is defined as the raw difference in means "
                          "divided by the within-cell standard deviation." PB "This value is assumed to be 0.500.");
    EXPECT_EQ(t.xWiz, t.xGeneral);
    EXPECT_EQ(t.xDef, "The standardized mean difference is defined as the difference in means (treated vs. control) "
                      "divided by the standard deviation." PB
                      "The standard deviation is computed for students within cells (that is, within schools). " PB
                      "It is computed within either treatment group, and assumed to be the same in both.");
    EXPECT_EQ(t.xCurrent, "The standardized mean difference, d (within) is 0.500.");
    EXPECT_EQ(t.xModify, "To modify the effect size use the spinner control." PB
                         "The spin button can change the value by 0.1, by 0.01, or by 0.001." PB
                         "To modify, right-click on the current effect size.");
    EXPECT_EQ(t.xImpact, "As d departs from 0.0 in either direction the size of the effect increases, and power "
                         "increases." PB "The direction of the effect size is not relevant. For example, power is the "
                         "same for d = -0.20 and +0.20.");
    // The Report page alone stays empty; the other seven have a text for a mean difference.
    EXPECT_EQ(emptyPages(t), "P");
}

TEST(DetailsEffectSize, DTotalThreeLevelsNamesEveryLevel)
{
    // The total variant: the standard deviation runs over all students, and the sentence has to
    // name both higher levels, classes before schools. Row 1 is passed here and row 0 above, since
    // the effect size has no text of its own per row.
    const DetailsTexts t = GetTextES(ThreeLevelRB2(), 1);
    EXPECT_EQ(t.yGeneral, "Standardized mean difference, d (total)");
    EXPECT_NE(t.xDef.find(PB "The standard deviation is computed for all students (across classes and schools). " PB),
              std::string::npos);
    EXPECT_EQ(t.xCurrent, "The standardized mean difference, d (total) is 0.250.");
}

TEST(DetailsEffectSize, OddsRatio)
{
    // The control rate comes first in the sentence. A rate of 0.200 has odds of 0.200 / 0.800 =
    // 0.25; an odds ratio of 0.500 brings them to 0.125, and 0.125 / 1.125 gives the treated rate
    // of 0.111.
    const DetailsTexts t = GetTextES(ThreeLevelOR(), 0);
    EXPECT_EQ(t.yWiz, "Odds ratio");
    EXPECT_EQ(t.xGeneral,
              "You must provide the event rate in the control group and the odds ratio." PB
              "To ensure that the odds ratio was entered correctly, the program will display the event rate in the "
              "treated group. If needed, modify the odds ratio (for example you may need to enter 0.50 rather than "
              "2.0, or 2.0 rather than 0.50)." PB
              "Currently, the event rates in the two groups are 0.200 vs. 0.111, corresponding to an odds ratio of "
              "0.500.");
    EXPECT_EQ(t.xDef, "The odds ratio is defined as the ratio Odds(1)/Odds(2), where " PB
                      "Odds(1) is the ratio of events/non-events in the treated group.\r"
                      "Odds(2) is the ratio of events/non-events in the control group." PB
                      "If the event rate is lower in the treated group the odds ratio should be less than 1.0." PB
                      "If the event rate is higher in the treated group the odds ratio should be greater than 1.0.");
    // The limits of 0.001 and 1000 quoted here are the ones LimitsFor is expected to give for the
    // odds ratio of the X-axis range, so a change to one has to be carried over to the other.
    EXPECT_EQ(t.xRange, "An odds ratio of 1.0 indicates that the event rate is identical for the two groups (no "
                        "effect)." PB "If the event rate is lower in the treated group the odds ratio should be less "
                        "than 1.0. The program sets a lower limit of 0.001." PB "If the event rate is higher in the "
                        "treated group the odds ratio should be greater than 1.0. The program sets an upper limit of "
                        "1000.");
}

TEST(DetailsEffectSize, RiskDifferenceAndNone)
{
    GuideDesign d = FourLevelRD3();
    DetailsTexts t = GetTextES(d, 0);
    EXPECT_EQ(t.yCurrent, "Risk difference");
    // The control rate is printed first, but the difference is treated minus control: 0.200 -
    // 0.300 = -0.100. Swapping the two rates would flip the sign.
    EXPECT_EQ(t.xCurrent, "Currently, the event rates in the two groups are 0.300 vs. 0.200, corresponding to a risk "
                          "difference of -0.100.");
    EXPECT_EQ(t.xDef, "The risk difference is defined as the difference, Risk(1) minus Risk(2), where " PB
                      "Risk(1) is the event rate (Events/N) in the treated group." PB
                      "Risk(2) is the event rate (Events/N) in the control group." PB
                      "If the event rate is lower in the treated group the risk difference should be negative.");
    // The design is changed in place and the texts are built afresh, because DetailsTexts holds
    // finished strings that do not follow the design.
    d.binaryType = 2; // risk ratio: only the Modify text
    t = GetTextES(d, 0);
    EXPECT_EQ(emptyPages(t), "WGDRICP");
    // Joining the headings checks three of them at once: the sum is empty just when each part is.
    // The Modify heading is blank although its page has a text.
    EXPECT_EQ(t.yWiz + t.yGeneral + t.yModify, "");
}

TEST(DetailsRole, DesignSentences)
{
    const struct {
        GuideDesign d;
        const char *s;
    } cases[] = {
        {TwoLevelHD(), "The study will employ a two-level clustered design, with randomization at the schools level. " PB
                       "That is, schools are randomized, and students are nested within schools. "},
        {ThreeLevelRB2(), "The study will employ a three-level clustered design, with randomization at the classes "
                          "level. " PB "That is, schools are blocked, classes are randomized, and students are nested "
                          "within classes. "},
        {FourLevelRD3(), "The study will employ a four-level clustered design, with randomization at the schools "
                         "level. " PB "That is, districts are blocked, schools are randomized, classes are nested "
                         "within schools, and students are nested within classes. "},
    };
    // Roles follow from the randomized level: the levels above it are blocked, those below it
    // nested. ThreeLevelRB2 randomizes level 2, so schools are blocked and students nested. The
    // sentence covers the whole design, which is why rows 0, 1 and 2 must give the same text.
    for (const auto &c : cases) {
        for (int row : {0, 1, 2}) {
            const DetailsTexts t = GetTextRandomization(c.d, row);
            EXPECT_EQ(t.xGeneral, c.s);
            EXPECT_EQ(t.xWiz, c.s);
            EXPECT_EQ(t.xCurrent, c.s);
            EXPECT_EQ(t.yImpact, "Randomization level");
        }
    }
}

TEST(DetailsRole, DefinitionImpactModify)
{
    const DetailsTexts t = GetTextRandomization(ThreeLevelRB2(), 2);
    // One paragraph per level from the highest down, worded by its role. A break follows each
    // paragraph, the last one included, so the text ends with an empty paragraph that the
    // comparison expects.
    EXPECT_EQ(t.xDef, "Schools are blocked (stratified or matched), which means that each of the schools will include "
                      "both conditions." PB
                      "Classes are randomized, which means that each of the classes will be randomized to one "
                      "condition or the other, but not both." PB
                      "Students are nested, which means that each of the students will be assigned to the same "
                      "condition as the level immediately above (classes)." PB);
    // The three roles are explained as consequences of one choice: the user picks the randomized
    // level and the rest follows. The last line ends in a single carriage return, not a full
    // paragraph break.
    EXPECT_EQ(t.xModify, "To modify this selection, click <Randomize> on the menu, and select the randomization level." PB
                         "The selected level will be set to <Randomized>." PB "Higher levels will be set to <Blocked>." PB
                         "Lower levels will be set to <Nested>.\r");
    // With a binary outcome the clusters vary in risk and the treatment effect is called the risk
    // difference, even though this fixture measures the effect as an odds ratio.
    EXPECT_EQ(GetTextRandomization(ThreeLevelOR(), 1).xImpact,
              "When clusters are randomized, power is affected by variation in risk from one cluster to the next." PB
              "By contrast, when clusters are blocked (stratified or matched), power is affected primarily by "
              "variation in the treatment effect (the risk difference) from one cluster to the next." PB
              "Since the treatment effect tends to vary less than the risk (the event rate), the use of blocking "
              "tends to increase power.");
}

TEST(DetailsLevels, RowsAndHeading)
{
    // Row 0 is the column heading, not a level, so the hint to click a row is the one page that
    // gets a text.
    DetailsTexts t = GetTextLevels(ThreeLevelRB2(), 0);
    EXPECT_EQ(t.yGeneral, "Levels in the study design");
    EXPECT_EQ(t.xGeneral, kClick);
    EXPECT_EQ(emptyPages(t), "WDRICMP");

    t = GetTextLevels(ThreeLevelRB2(), 3);
    EXPECT_EQ(t.xCurrent, "The program is currently set for a three-level design, students  within classes within "
                          "schools.");
    // The pages are built on top of each other: Wiz is Current plus the rule on order, and General
    // is Wiz plus the hint on the menu. A change to the Current sentence therefore shows in three
    // pages.
    EXPECT_EQ(t.xWiz, t.xCurrent + PB "The levels must be arranged with the highest level at the top and the lowest "
                                      "level (the individual) at the bottom.");
    EXPECT_EQ(t.xGeneral, t.xWiz + PB "To modify the number of levels, or to edit the names of each level, click "
                                      "<Levels> on the menu.");
    EXPECT_EQ(emptyPages(t), "DIP");

    GuideDesign d = FourLevelRD3();
    // levelNames counts from zero, so index 1 is level 2. One name left in the default form, such
    // as this, switches the sentence to a fixed example introduced by "such as". The example is
    // not made from the design's names: this design has districts, which do not appear in it.
    d.levelNames[1] = QStringLiteral("Level 2s");
    EXPECT_EQ(GetTextLevels(d, 1).xCurrent, "The program is currently set for a four-level design, such as students "
                                            "within classes within teachers within schools.");
}

TEST(DetailsUnits, ByRole)
{
    // The fixture has different numbers at each level: 8 schools, 20 classes per school and group,
    // and 15 treated against 16 control students per class. A mix-up of levels or groups would
    // therefore show in the text.
    const GuideDesign d = ThreeLevelRB2();
    // The randomized level is counted within the blocked level above it, so each school holds 20
    // classes of both groups.
    EXPECT_EQ(GetTextN(d, 2).xGeneral, "Each of the schools will include 20 classes assigned to treated, and 20 "
                                       "classes assigned to control.");
    // Below the randomized level a class belongs to one group, so the sentence splits by the group
    // of the class and the two counts may differ.
    EXPECT_EQ(GetTextN(d, 1).xGeneral, "Each of the classes assigned to treated will include 15 students." PB
                                       "Each of the classes assigned to control will include 16 students.");
    // The top level is blocked here, so its units serve both groups and a single total is given
    // without a split.
    const DetailsTexts top = GetTextN(d, 3);
    EXPECT_EQ(top.xGeneral, "The study will include 8 schools.");
    EXPECT_EQ(top.yWiz, "Number of schools");
    // The wizard page of the top level adds a promise to return, because the number of top-level
    // units is settled after the other parameters.
    EXPECT_EQ(top.xWiz, "The study will include 8 schools." PB
                        "We will return to this column after setting all of the other parameters.");
    EXPECT_EQ(top.xModify, "To modify the number of schools directly, use the spin button." PB
                           "To have the program find the optimal number of schools select <Optimal> on the menu." PB);
    // Here the top level is itself randomized, so the total splits into 10 treated and 12 control
    // schools. Compare the single count for the blocked schools above.
    const DetailsTexts hd = GetTextN(TwoLevelHD(), 2);
    EXPECT_EQ(hd.xCurrent, "The study will include 10 schools assigned to treated." PB
                           "The study will include 12 schools assigned to control.");
    // Picks the last paragraph of the Modify page: rfind gives the start of the last break, and
    // adding 2 steps over its two characters. The hint on linking the groups applies because the
    // count is split.
    EXPECT_EQ(hd.xModify.substr(hd.xModify.rfind(PB) + 2),
              "To link or unlink the number of schools for to the treated and control groups, right-click on the "
              "blue or the yellow box.");
    // Level 3 of four is randomized in this fixture, so its units are counted per district, the
    // blocked level above.
    EXPECT_EQ(GetTextN(FourLevelRD3(), 3).xGeneral,
              "Each of the districts will include 6 schools assigned to treated, and 6 schools assigned to control.");
    EXPECT_EQ(GetTextN(d, 0).yGeneral, "Number of units at each level");
}

TEST(DetailsModel, LevelCodes)
{
    // levels counts from one, unlike levelNames: levels[3] belongs to row 3. In its model member 1
    // stands for fixed and 0 for random.
    GuideDesign d = ThreeLevelRB2();
    // Level 3: blocked just above the randomized level, means, fixed.
    DetailsTexts t = GetTextModel(d, 3);
    EXPECT_EQ(t.yCurrent, "Sampling model for schools");
    // General joins the statement, its meaning and the hint to switch; Current and Modify hold the
    // first and the last of these alone.
    EXPECT_EQ(t.xGeneral, "The sampling model for schools is fixed. " PB "This means that the schools in the study "
                          "represent the entire population of interest." PB "To select <Random>, use the spin button.");
    EXPECT_EQ(t.xCurrent, "The sampling model for schools is fixed. ");
    EXPECT_EQ(t.xModify, "To select <Random>, use the spin button.");
    EXPECT_EQ(t.xRange, "The sampling model may be either fixed or random.");
    // Switching to random must also turn the hint round: it names the option that is not selected
    // at the moment.
    d.levels[3].model = 0;
    t = GetTextModel(d, 3);
    EXPECT_EQ(t.xCurrent, "The sampling model for schools is random. ");
    EXPECT_EQ(t.xModify, "To select <Fixed>, use the spin button.");

    // Level 2: the randomized level.
    t = GetTextModel(d, 2);
    // At the randomized level there is no choice of model, so the text gives the reason in place
    // of a hint to switch.
    EXPECT_EQ(t.xGeneral, "The sampling model for classes is random, which means that the classes will be sampled "
                          "from a larger population of classes." PB "The statistical model must be random because the "
                          "treatment is assigned at this level of the hierarchy. ");
    EXPECT_EQ(t.xRange, "The sampling model for classes must be random because the treatment is assigned at this "
                        "level.");
    // Level 1.
    t = GetTextModel(d, 1);
    // Level 1 must be random whatever the role of the levels above, and its reason is a different
    // one: the wish to generalize to a population of students.
    EXPECT_EQ(t.xCurrent, "The statistical model for students must be random since we want to make inferences to a "
                          "population of students.");
    EXPECT_EQ(t.xDef, "Fixed means that the students in the study represent the entire population of interest. " PB
                      "Random means that these students will be sampled from a larger population of interest. ");
    // A value that is neither.
    d.levels[3].model = 7;
    // A model value of 7 matches neither option. General then falls back to a neutral description,
    // while Current and Modify stay empty rather than claim a model.
    t = GetTextModel(d, 3);
    EXPECT_EQ(t.xGeneral, "The model refers to the sampling frame for schools." PB "The two options are fixed and "
                                                                                "random.");
    EXPECT_EQ(t.xCurrent + t.xModify, "");
}

TEST(DetailsModel, FourLevelsHigherBlockedAndBinaryLevel2)
{
    GuideDesign d = FourLevelRD3();
    // Moving the randomized level from 3 to 2 leaves two blocked levels above it. Schools lie
    // directly above the randomized level and districts one step higher, and the two get different
    // texts.
    d.randomizedAt = 2; // districts code 5, schools code 4
    d.levels[4].model = 1;
    DetailsTexts t = GetTextModel(d, 4);
    EXPECT_EQ(t.xCurrent, "The sampling model for districts is fixed. " PB "This means that the districts in the "
                          "study represent the entire population of interest." PB);
    // For the higher blocked level the Modify page repeats the Current text before the hint,
    // unlike level 3 of the three-level design, where the hint stands alone.
    EXPECT_EQ(t.xModify, t.xCurrent + "To select <Random>, use the spin button.");
    t = GetTextModel(d, 3); // binary, code 4, random
    // Two conditions meet here: the outcome is binary and the level lies just above the randomized
    // one. Together they rule out a fixed model, so the Range page gives the reason and Current
    // repeats it.
    EXPECT_EQ(t.xRange, "The statistical model must be random because the treatment is assigned at the next lower "
                        "level and the outcome size is binary.");
    EXPECT_EQ(t.xCurrent, t.xRange);
    // A fresh fixture, so the randomized level is 3 again and classes are nested below it. The
    // binary outcome alone now requires the level right above students to be random.
    t = GetTextModel(FourLevelRD3(), 2); // binary level 2, random
    EXPECT_EQ(t.xGeneral, "The sampling model for classes is random. " PB "This means that classes will be sampled at "
                          "random from a larger population of interest.");
    EXPECT_EQ(t.xModify, "The statistical model for students must be random since we want to make inferences to a "
                         "population of students." PB "When the outcome is binary (as it is here) the level "
                         "immediately above students must be random as well.");
}

TEST(DetailsModel, FixedWhereRandomIsRequiredIsExplained)
{
    GuideDesign d = ThreeLevelRB2();
    // Sets a state that the rules for level 1 exclude. The text must still explain that the level
    // has to be random, and General must then equal the Range page instead of showing an error
    // word.
    d.levels[1].model = 1;
    const DetailsTexts t = GetTextModel(d, 1);
    EXPECT_EQ(t.xGeneral.find("Oops"), std::string::npos);
    EXPECT_NE(t.xGeneral.find("must be random"), std::string::npos);
    EXPECT_EQ(t.xGeneral, t.xRange);
}

TEST(DetailsRsq, Sentences)
{
    const GuideDesign d = ThreeLevelRB2();
    DetailsTexts t = GetTextRsq(d, 1);
    // The wording follows the number of covariates: 3 is written as a figure with the plural, 1 as
    // "one" with the singular, and 0 as "no" without an R-squared. Levels 1, 3 and 2 of this
    // fixture cover the three cases.
    EXPECT_EQ(t.xGeneral, "The study will include 3 students-level covariates, with an R-squared of 0.40.");
    EXPECT_EQ(t.xWiz, t.xGeneral + PB "R-squared is the proportion of the students-level variance (not total "
                                      "variance) explained by the students-level covariates.");
    EXPECT_EQ(t.xDef, "R-squared is the proportion of the variance in control-group means at the students-level that "
                      "is explained by the covariates at the students-level." PB "Note that it is the proportion of "
                      "the variance at this level of the design, rather than of the total variance.");
    // Schools are blocked here, so their covariates explain variance in treatment effects, not in
    // group means. The definition differs from the one at level 1 for that reason.
    t = GetTextRsq(d, 3);
    EXPECT_EQ(t.xCurrent, "The study will include one schools-level covariate, with an R-squared of 0.10.");
    EXPECT_EQ(t.xDef, "R-squared is the proportion of the variance in treatment effects at the schools-level that is "
                      "explained by the covariates at the schools-level." PB "Note that it is the proportion of "
                      "treatment-effects variance (rather than variance in means) at this level of the design.");
    EXPECT_EQ(GetTextRsq(d, 2).xGeneral, "The study will include no classes-level covariates.");
    // Level 1 with a binary outcome takes no covariates. The explanation fills Wiz, General and
    // Modify, and the remaining pages stay empty.
    t = GetTextRsq(ThreeLevelOR(), 1);
    EXPECT_EQ(t.xGeneral, "To modify these values, use the spin buttons.When working with binary data, the program does "
                          "not allow covariates at the level of the individual, but does allow for covariates at "
                          "higher levels.");
    EXPECT_EQ(emptyPages(t), "DRICP");
}

TEST(DetailsCost, AmountsAndBlocked)
{
    // Schools are randomized in this design, so the cost may differ between the groups and each
    // group gets its own sentence in whole dollars.
    DetailsTexts t = GetTextCost(TwoLevelHD(), 2);
    // 12.5 rounds to 12 and 13.5 to 14 (half to even).
    EXPECT_EQ(t.xCurrent, "The cost will be $12 for each of the schools assigned to treated." PB
                          "The cost will be $14 for each of the schools assigned to control.");
    EXPECT_EQ(t.xModify, "To modify the costs, use the spin buttons. " PB "To link or unlink the costs for treated and "
                         "control groups, right-click on the blue or the yellow box.");
    // The wizard page repeats the amounts but ends with its own hint, "specify or modify", and
    // leaves out the advice on linking the groups.
    EXPECT_EQ(t.xWiz, t.xCurrent + PB "To specify or modify these costs, use the spin buttons. ");
    // A blocked school serves both groups, so there is one amount and no hint about linking
    // treated and control. The amount of 2000 is printed without a thousands separator.
    t = GetTextCost(ThreeLevelRB2(), 3);
    EXPECT_EQ(t.xCurrent, "The cost will be $2000 for each of the schools.");
    EXPECT_EQ(t.xModify, "To modify the costs, use the spin buttons. ");
    t = GetTextCost(ThreeLevelRB2(), 1);
    // The student costs of this fixture lead to a request to fill them in; no amount is quoted.
    EXPECT_EQ(t.xCurrent, "Specify the cost for each of the students assigned to treated." PB
                          "Specify the cost for each of the students assigned to control.");
    EXPECT_EQ(emptyPages(t), "DP");
}

TEST(DetailsOmega, AlwaysEmpty)
{
    // Row 0 is part of the sweep: this column lacks even the hint to click a row that the other
    // columns show there. The fixture name in the message tells which design failed.
    for (const auto &[name, d] : AllFixtures())
        for (int row = 0; row <= d.numLevels; ++row)
            EXPECT_EQ(emptyPages(BuildDetails(d, ColOmega, row)), "WGDRICMP") << name;
}

TEST(DetailsIcc, TwoLevelMeans)
{
    // The expected range of 48 to 52 is 4 wide while the span reads 20.0, so in these texts
    // neither figure can be worked out from the other. They have to be changed separately.
    const DetailsTexts t = GetTextICC(TwoLevelHD(), 2);
    EXPECT_EQ(t.yWiz, "ICC or span of means");
    EXPECT_EQ(t.xGeneral, "The intraclass correlation (ICC) for schools measures the degree of 'clustering' by "
                          "schools." PB "That is, it reflects the extent to which the schools tend to have distinct "
                          "(non-overlapping) distributions of scores." PB "When schools are randomized, as they are "
                          "here, the ICC has an important impact on power.");
    // With means the variances of the levels add up to the total, and the ICC is a share of that
    // total. The binary case below defines the total differently.
    EXPECT_EQ(t.xDef, "V(schools) is the variance of schools means.\r"
                      "V(students) is the variance of students scores within schools." PB
                      "The components are additive, so that V(schools) + V(students) = V(total)." PB
                      "Then, ICC (schools) is defined as V(schools) / V(total).");
    EXPECT_EQ(t.xCurrent, "The ICC for schools is 0.10." PB "Equivalently, the means for schools will vary over a span "
                          "of 20.0 points. This corresponds to a range of 48 to 52 points. " PB
                          "The conversion between ICC and spans assumes that the scores for students within cells span "
                          "10.0 points.");
    // The level name keeps its capital on this page, as it is stored, whereas the other pages put
    // it in lower case. The comparison is exact, so the difference has to be kept.
    EXPECT_EQ(t.xModify, "You can specify the ICC, in which case the program will report the span of means across "
                         "Schools." PB "Or, you can specify the span of means across Schools, in which case the "
                         "program will report the ICC." PB "These options require that you provide the standard "
                         "deviation of scores within cells. Click <ICC> on the menu to set these options.");
    EXPECT_EQ(t.xWiz, "");
}

TEST(DetailsIcc, ThreeLevelOddsRatioAndInvalid)
{
    GuideDesign d = ThreeLevelOR();
    DetailsTexts t = GetTextICC(d, 2);
    // For a binary outcome the total variance equals that of the patients, so the sentence about
    // additive components is absent. The definition still divides by V(total).
    EXPECT_EQ(t.xDef, "V(hospitals) is the variance of risk for hospitals.\r"
                      "V(wards) is the variance of risk for wards within hospitals.\r"
                      "V(patients) is the variance of risk for patients." PB
                      "V(total) is equal to V(patients)." PB "Then, ICC (wards) is defined as V(wards) / V(total).");
    // Row 2 was asked for, yet the Current page lists both levels above the patients, the highest
    // first. Spans and ranges follow in the same order, so 0.15, 30.0 and 47 to 53 belong to
    // hospitals.
    EXPECT_EQ(t.xCurrent, "ICC values for hospitals and wards are 0.15 and 0.10." PB "Equivalently, the risks for "
                          "hospitals and wards will vary over a span of 30.0 points and 20.0 points." PB "This "
                          "corresponds (for example) to a range of 47 to 53 and 48 to 52  percentage points. " PB);
    // Wards are nested below the randomized hospitals, and the sentence on power names that role.
    // For a blocked level the impact is described as trivial instead.
    EXPECT_EQ(t.xImpact, "To the extent that the risks across wards fall in a narrow range, the ICC will tend to be low "
                         "and power will tend to be higher." PB "When wards are nested, as they are here, the ICC "
                         "tends to have an important impact on power.");
    // Marks the ICC as invalid. Current then asks for a correction in place of the figures, which
    // would be meaningless, while the heading stays as it was.
    d.validICC = 0;
    t = GetTextICC(d, 2);
    EXPECT_EQ(t.xCurrent, "Please correct the problem with the ICC.");
    EXPECT_EQ(t.yGeneral, "ICC for wards");
    // Row 0 has its own heading, and with a binary outcome it speaks of risks where a design with
    // means says "span of means".
    EXPECT_EQ(GetTextICC(d, 0).yGeneral, "ICC or span of risks");
}

TEST(DetailsIcc, FourLevelAdditiveSentence)
{
    GuideDesign d = ThreeLevelRB2();
    // Turns the three-level fixture into a four-level one. Besides the number of levels it needs a
    // name for the new top level, stored at index 3 because the names count from zero.
    d.numLevels = 4;
    d.randomizedAt = 2;
    d.levelNames[3] = QStringLiteral("Districts");
    const std::string def = GetTextICC(d, 4).xDef;
    // The sum must grow with the number of levels and run from the top down. The stored name
    // "Districts" appears in lower case inside the formula.
    EXPECT_NE(def.find("The components are additive, so that V(districts) + V(schools) + V(classes) + V(students) = "
                       "V(total)."),
              std::string::npos);
    // Districts are blocked, two steps above the randomized classes. The ICC matters there mainly
    // through tau-squared, so the page calls its direct impact trivial.
    EXPECT_NE(GetTextICC(d, 4).xGeneral.find("When districts are blocked (stratified or matched), as they are here, "
                                             "the ICC has only a trivial direct impact on power. However, it may "
                                             "affect the computation of tau-squared."),
              std::string::npos);
}

TEST(DetailsSpan, MeansDefinitions)
{
    const GuideDesign d = ThreeLevelRB2(); // mean 100 shown with one decimal
    // Level 1 speaks of scores, the levels above it of means. Below the top the span holds for one
    // fixed unit of the next higher level, here a class with the overall mean.
    EXPECT_EQ(GetTextMRange(d, 1).xDef,
              "The span for students reflects 95% of scores across students, assuming a constant mean for classes." PB
              "For a constant classes mean, scores for students span 10.0 points." PB
              "For classes with a mean of 100.0, scores for students will range from 49 to 51.");
    EXPECT_EQ(GetTextMRange(d, 2).xDef,
              "The span for classes reflects 95% of means across classes, assuming a constant mean for schools." PB
              "For a constant schools mean, the means for classes will span 20.0 points." PB
              "For schools with a mean of 100.0, means for classes will range from 48 to 52.");
    // The top level has nothing above it to hold constant, so the condition disappears and the
    // range is set around the overall mean.
    EXPECT_EQ(GetTextMRange(d, 3).xDef, "The span reflects 95% of means across schools." PB
                                        "Means for schools span 30.0 points." PB
                                        "Given the overall mean of 100.0, these means will range from 47 to 53.");
    const DetailsTexts t = GetTextMRange(d, 2);
    EXPECT_EQ(t.yDef, "Span of means across classes");
    // The Current page covers both higher levels whatever the row. Classes carry the condition
    // "for a constant schools mean"; schools, at the top, do not.
    EXPECT_EQ(t.xCurrent, "ICC values for schools and classes are 0.15 and 0.10." PB "Equivalently, the means for "
                          "schools and classes (for a constant schools mean) will vary over a span of 30.0 and 20.0 "
                          "points, respectively. " PB "The conversion between ICC and spans assumes that the scores "
                          "for students within classes span 10.0 points.");
    EXPECT_EQ(t.xGeneral, "The span of means across classes is the range in which 95% of the control-group means are "
                          "expected to fall." PB "A larger span suggests that classes tend to have distinct (non- "
                          "overlapping) distributions of scores, corresponding to a relatively high ICC." PB
                          "Conversely, a smaller span suggests that classes tend to have similar (overlapping) "
                          "distributions of scores, corresponding to a relatively low ICC." PB);
    // A span has no page on how to modify it, although the ICC column has one for the same
    // quantity.
    EXPECT_EQ(emptyPages(t), "WMP");
}

TEST(DetailsSpan, BinaryFourLevels)
{
    const DetailsTexts t = GetTextMRange(FourLevelRD3(), 3);
    // A binary outcome leaves the definition empty, where the design with means explains the span
    // at length.
    EXPECT_EQ(t.xDef, "");
    // Each level below the top is qualified by the level right above it: schools by districts,
    // classes by schools. The sentence on converting by the spread of scores belongs to means and
    // is absent here, so the text closes with two breaks in a row.
    EXPECT_EQ(t.xCurrent, "ICC values for districts, schools, and classes are 0.20, 0.15, and 0.10." PB "Equivalently, "
                          "the risks for districts, schools (for a constant districts risk) and classes (for a constant "
                          "schools risk) will vary over a span of 40.0, 30.0, and 20.0 percentage points, "
                          "respectively. " PB PB);
    EXPECT_EQ(t.xRange, "The span must fall in the range of zero to one." PB "As a practical matter, the plausible "
                        "range for the span depends on the field of research. ");
}

TEST(DetailsTauSq, MeansOneBlockedLevel)
{
    // Schools are the one blocked level of this design, so Current names a single level and uses
    // the singular "is". Designs with several blocked levels list them with "are".
    const DetailsTexts t = GetTextTauSq(ThreeLevelRB2(), 3);
    EXPECT_EQ(t.yGeneral, "Tau-squared for schools");
    EXPECT_EQ(t.yCurrent, "Tau-squared for schools");
    EXPECT_EQ(t.xGeneral, "Tau-squared for schools is the variance of the treatment effect (the standardized mean "
                          "difference, d) across Schools." PB "As such, it reflects the extent to which the treatment "
                          "effect is either consistent, or varies, across Schools." PB "When schools are blocked "
                          "(stratified or matched), as they are here, this can have an important impact on power.");
    EXPECT_EQ(t.xDef, "Tau-squared for schools is the variance of the treatment effect (the standardized mean "
                      "difference, d) across Schools." PB "Equivalently, it is the interaction of the treatment effect "
                      "by Schools.");
    EXPECT_EQ(t.xCurrent, "Tau-squared for schools is 0.03." PB "Equivalently, the d for schools will vary over a span "
                          "of 0.6 points. " PB "This corresponds (for example) to a range of -0.3 to 0.8 points.");
    // With means there are three ways to state the dispersion, the third one relative to the ICC.
    // The binary design checked under GetTextDRange offers just the first two.
    EXPECT_EQ(t.xModify, "There are three ways to describe the dispersion of effect sizes." PB "(1) You can enter a "
                         "value for tau-squared.\r(2) You can enter the span of the effect sizes.\r(3) You can enter "
                         "the variance in effects in relation to the ICC." PB "To select one of these options click "
                         "<Tau-squared> on the menu.");
    EXPECT_EQ(emptyPages(t), "WP");
}

TEST(DetailsTauSq, RiskDifferenceTopLevelOnlyAndInvalid)
{
    // Four levels randomized at level 3, so districts alone are blocked. The pair in the comment
    // stands for the design and the row, both 4.
    GuideDesign d = FourLevelRD3(); // (4, 4)
    DetailsTexts t = GetTextTauSq(d, 4);
    EXPECT_EQ(t.xCurrent, "Tau-squared for districts is 0.04. " PB "Equivalently, the risk difference for districts "
                          "will vary over a span of 0.8 percentage points." PB "In raw units this corresponds (for "
                          "example) to a range of -0.4 to 0.9.");
    EXPECT_EQ(t.xRange, "The lower limit for tau-squared is zero. The upper limit depends on the fact that the risk "
                        "difference cannot exceed 1.0." PB "As a practical matter, the plausible range for tau-squared "
                        "depends on the field of research. " PB "As a reality-check, when you enter a value for "
                        "tau-squared, the program displays the corresponding span of effect sizes.");
    // An invalid tau-squared replaces the figures with a request to correct them. The heading
    // still names the level, so the reader knows which value is meant.
    d.validTauSq = 0;
    t = GetTextTauSq(d, 4);
    EXPECT_EQ(t.xCurrent, "Please correct the problem with tau-squared.");
    EXPECT_EQ(t.yCurrent, "Tau-squared for districts");
    // Without blocking the Current page is empty.
    t = GetTextTauSq(ThreeLevelOR(), 3);
    // All three levels count here: hospitals, the top level, are randomized, so no level is left
    // that could vary in its treatment effect.
    EXPECT_EQ(t.xCurrent + t.yCurrent, "");
}

TEST(DetailsTauSq, OddsRatioLogAndRawInserts)
{
    GuideDesign d = ThreeLevelOR();
    d.numLevels = 4;
    // Randomizing at level 2 of four leaves regions and hospitals blocked, which gives the
    // sentences two values to list. The fixture as it stands has no blocked level and would give
    // an empty page.
    d.randomizedAt = 2;
    d.levelNames[3] = QStringLiteral("Regions");
    const DetailsTexts t = GetTextTauSq(d, 3);
    EXPECT_EQ(t.yCurrent, "Tau-squared for regions and hospitals");
    // An odds ratio is handled in log units, so the text labels tau-squared and the span as log
    // and the range as raw. The other effect sizes go without these labels.
    EXPECT_EQ(t.xCurrent, "Tau-squared (in log units) for regions and hospitals are 0.04 and 0.03." PB "Equivalently, "
                          "the odds ratio for regions and hospitals will vary over a span (in log units) of 0.8 and "
                          "0.6. " PB "In raw units this corresponds (for example) to a range (in raw units) of -0.4 to "
                          "0.9 and -0.3 to 0.8.");
    const DetailsTexts s = GetTextDRange(d, 3);
    EXPECT_EQ(s.yCurrent, "Span of effects for regions and hospitals");
    // The span column words the same facts without the bracketed raw label. The two checks
    // together make sure the label is gone while the sentence itself is still there.
    EXPECT_EQ(s.xCurrent.find("(in raw units)"), std::string::npos);
    EXPECT_NE(s.xCurrent.find("In raw units this corresponds (for example) to a range of -0.4"), std::string::npos);
}

TEST(DetailsTauSq, ThreeBlockedLevelsLists)
{
    GuideDesign d = FourLevelRD3();
    // Randomizing the students blocks the three levels above them, the longest list a four-level
    // design can give.
    d.randomizedAt = 1;
    const DetailsTexts t = GetTextTauSq(d, 2);
    EXPECT_EQ(t.yCurrent, "Tau-squared for districts, schools, and classes");
    // Cuts the page at its first paragraph break, so just the sentence with the three values is
    // compared. Row 2 was asked for, but the list begins with districts, the top level.
    EXPECT_EQ(t.xCurrent.substr(0, t.xCurrent.find(PB)),
              "Tau-squared for districts, schools, and classes are 0.04, 0.03, and 0.02.");
    // This list of names has no comma before "and", unlike the heading and the list of figures, so
    // the two forms must not be merged into one.
    EXPECT_NE(t.xCurrent.find("Equivalently, the risk difference for districts, schools and classes will vary over a "
                              "span of 0.8, 0.6, and 0.4 percentage points. "),
              std::string::npos);
}

TEST(DetailsUnits, GetUnitsRule)
{
    GuideDesign d = ThreeLevelOR();
    // The second argument asks for a space in front, the fourth for one behind, and the unit name
    // is matched without regard to case. With false and true, "Log" gives the label followed by
    // one space.
    EXPECT_EQ(GetUnits(d, false, "Log", true), "(in log units) ");
    EXPECT_EQ(GetUnits(d, true, "rAW", false), " (in raw units)");
    // An unknown unit yields no label, but the two spaces asked for remain, which makes the result
    // two characters long.
    EXPECT_EQ(GetUnits(d, true, "other", true), "  ");
    // A design with means has no log or raw scale, so the result is empty and even the requested
    // spaces are dropped.
    EXPECT_EQ(GetUnits(TwoLevelHD(), true, "log", true), "");
}

TEST(DetailsSpanOfEffects, MeansAndBinary)
{
    DetailsTexts t = GetTextDRange(ThreeLevelRB2(), 3);
    // The General heading speaks of d because the outcome is a mean; the Current heading uses the
    // neutral "effects". The two are checked apart so that they are not made alike by mistake.
    EXPECT_EQ(t.yGeneral, "Span of d for schools");
    EXPECT_EQ(t.yCurrent, "Span of effects for schools");
    EXPECT_EQ(t.xGeneral, "The 'span' of d across schools is the span in which 95% of the treatment effects (the "
                          "standardized mean differences, d) are expected to fall." PB "As such, it reflects the extent "
                          "to which the treatment effect is either consistent, or varies, across schools." PB "When "
                          "schools are blocked (stratified or matched), as they are here, this can have an important "
                          "impact on power.");
    // Besides the lower limit of zero the page states a rule between levels, which ties the span
    // of a level to those below it. The binary version at the end of this file has no such rule.
    EXPECT_EQ(t.xRange, "In theory, the span of d can be zero or any positive value. Additionally, the span of d for "
                        "any level must fall within the span of any lower levels." PB "As a practical matter, the "
                        "plausible range for the span depends on the field of research. ");
    EXPECT_EQ(t.xImpact, "To the extent that the effect size (the standardized mean diffference, d) is consistent "
                         "across schools (reflected in a narrow span), power will tend to be higher." PB "Conversely, "
                         "to the extent that the effect size (d) varies across schools (reflected in a wider span), "
                         "power will tend to be lower.");
    t = GetTextDRange(FourLevelRD3(), 4);
    EXPECT_EQ(t.yDef, "Span of effects for districts");
    // The example halves the span: 0.20 in total means 0.10 on either side of the mean.
    EXPECT_EQ(t.xDef, "The 'span' across districts is the span in which 95% of the treatment effects (the log odds "
                      "ratios) are expected to fall." PB "For example, a span of 0.20 suggests that (in log units) 95% "
                      "of the effcts will fall within 0.10 points on either side of the mean odds ratio." PB "This "
                      "span is used to compute the variance of log odds ratio (tau-sqaured), which is then used to "
                      "compute power.");
    // (4, 4): the span sentence ends as in every other design.
    EXPECT_NE(t.xCurrent.find("span of 0.8 percentage points. " PB), std::string::npos);
    // Two ways here against three for means: the option that relates the variance of effects to
    // the ICC is not offered with a binary outcome.
    EXPECT_EQ(t.xModify, "There are two ways to describe the dispersion of effect sizes." PB "(1) You can enter a "
                         "value for tau-squared.\r(2) You can enter the span of the effect sizes." PB "To select one "
                         "of these options click <Tau-squared> on the menu.");
}

TEST(DetailsDispatch, ColumnHeadingsAndCodes)
{
    const struct {
        int col;
        const char *heading;
    } cases[] = {{ColLevels, "Levels in the study design"},   {ColUnits, "Number of units at each level"},
                 {ColICC, "ICC or span of means"},           {ColMRange, "ICC or span of means"},
                 {ColTauSq, "Tau-squared or span of effects"}, {ColDRange, "Tau-squared or span of effects"},
                 {ColModel, "Fixed or random effects"},      {ColRsq, "Covariates and R-squared"},
                 {ColCost, "Cost for each level"}};
    // Row 0 of these nine columns shows a heading and the hint to click. ICC and its span share
    // one heading, and so do tau-squared and the span of effects, since each pair describes one
    // quantity in two forms.
    for (const auto &c : cases) {
        const DetailsTexts t = BuildDetails(TwoLevelHD(), c.col, 0);
        EXPECT_EQ(t.yGeneral, c.heading) << c.col;
        EXPECT_EQ(t.xGeneral, kClick) << c.col;
        EXPECT_EQ(emptyPages(t), "WDRICMP") << c.col;
    }
    // Column 13 lies past the twelve columns swept in the next test. An unknown column has to give
    // empty pages, not an exception or the texts of a neighbour.
    EXPECT_EQ(emptyPages(BuildDetails(TwoLevelHD(), 13, 1)), "WGDRICMP");
    // Row 0 is no mere heading in this column: it gives the same full text as row 1.
    EXPECT_EQ(BuildDetails(TwoLevelHD(), ColEffectSize, 0).xGeneral, BuildDetails(TwoLevelHD(), ColEffectSize, 1).xGeneral);
    // The definition of the randomization role has one paragraph per level, and at four levels it
    // is set one point smaller. Three levels, or another column with four, keep 11 points.
    EXPECT_EQ(definitionPointSize(ColRole, 4), 10);
    EXPECT_EQ(definitionPointSize(ColRole, 3), 11);
    EXPECT_EQ(definitionPointSize(ColICC, 4), 11);
}

TEST(DetailsAll, NoPageOfAnyFixtureEverSaysOops)
{
    // The design is copied out of the list, so its models can be overwritten. Setting them all to
    // random and then all to fixed also reaches states the rules exclude, such as a fixed level 1,
    // and these must still give a proper explanation.
    for (auto [name, d] : AllFixtures())
        for (double model : {0.0, 1.0})
            for (int col = 1; col <= 12; ++col)
                for (int row = 0; row <= d.numLevels; ++row) {
                    for (auto &lv : d.levels)
                        lv.model = model;
                    const DetailsTexts t = BuildDetails(d, col, row);
                    for (const std::string *p : {&t.xGeneral, &t.xRange, &t.xCurrent, &t.xModify})
                        EXPECT_EQ(p->find("Oops"), std::string::npos) << name << " col " << col << " row " << row;
                    // The Report page is expected to be empty in every column and row of the
                    // sweep, which agrees with the letter P in the lists of empty pages above.
                    EXPECT_EQ(t.xReport, "");
                }
}

TEST(DetailsFixedPages, UnitsCostsCovariatesAndModel)
{
    const GuideDesign d = TwoLevelHD();
    const DetailsTexts n = GetTextN(d, 1);
    EXPECT_EQ(n.xRange, "The minimum number of students depends on various factors such as the number of covariates." PB
                        "The program will issue a warning if the number of students is too low.");
    EXPECT_EQ(n.xImpact, "Increasing the number of students will tend to increase the power." PB "However, the "
                         "magnitude of the impact is a complex function of many factors. The impact on power could be "
                         "substantial, but could also be trivial.");
    // Both groups have 20 students here, yet the text keeps two sentences; equal numbers are not
    // merged into one.
    EXPECT_EQ(n.xGeneral, "Each of the schools assigned to treated will include 20 students." PB "Each of the schools "
                          "assigned to control will include 20 students.");
    EXPECT_EQ(emptyPages(n), "DP");

    const DetailsTexts c = GetTextCost(d, 1);
    EXPECT_EQ(c.yRange, "Cost of students");
    // General describes what the column is for, while the amounts appear on the Current page.
    // Without costs above zero the search for an optimal design cannot run, as the Range page
    // says.
    EXPECT_EQ(c.xGeneral, "The program allows you to specify the cost for each of the students." PB "This information "
                          "is optional. However, it is needed if you want the program to find the optimal (most "
                          "cost-effective) design.");
    EXPECT_EQ(c.xRange, "In order for the program to find the optimal ratio (the most cost-effective design), the cost "
                        "for each unit must exceed zero.");
    EXPECT_EQ(c.xImpact, "Cost has no impact on power, but it does have an impact on the optimal ratio.");
    EXPECT_EQ(c.xCurrent, "The cost will be $100 for each of the students assigned to treated." PB "The cost will be "
                          "$80 for each of the students assigned to control.");

    const DetailsTexts r = GetTextRsq(d, 1);
    // One covariate takes the singular and the word "one", and R-squared is shown with two
    // decimals.
    EXPECT_EQ(r.xCurrent, "The study will include one students-level covariate, with an R-squared of 0.25.");
    EXPECT_EQ(r.xRange, "R-squared can range from 0 to 0.99." PB "If R-squared is zero, the number of covariates should "
                        "be zero." PB "If R-squared is greater than zero, the number of covariates must be greater than "
                        "zero.");
    EXPECT_EQ(r.xImpact, "Covariates at any level of the design reduce the sampling error at that level, and thus tend "
                         "to increase power." PB "The impact on power will increase with the magnitude of R-squared, "
                         "and is often substantial.");
    EXPECT_EQ(r.xModify, "To modify these values, use the spin buttons.");

    const DetailsTexts m = GetTextModel(d, 2);
    EXPECT_EQ(m.yWiz, "Sampling model for schools");
    EXPECT_EQ(m.xImpact, "Under the random-effects model we sample schools from a larger population of schools, which "
                         "introduces an additional source of sampling error. " PB "By contrast, under the fixed-effect "
                         "model we include all relevant schools, and therefore there is no sampling error introduced at "
                         "this level. This study design therefore yields higher power." PB);
    // Schools are the randomized level, where no choice is left to the user, so the wizard shows
    // the General text unchanged.
    EXPECT_EQ(m.xWiz, m.xGeneral);
}

TEST(DetailsFixedPages, IccRangesAndSpanRanges)
{
    // The Range page has three versions, checked one after the other: two levels with means,
    // several levels with a binary outcome, and two levels with a binary outcome.
    EXPECT_EQ(GetTextICC(TwoLevelHD(), 1).xRange,
              "Since the ICC is a proportion of variance, the ICC must fall in the range of 0.0 to 1.0." PB "As a "
              "practical matter, the plausible range for the ICC depends on the field of research. ");
    // With several levels the limit applies to the sum of the ICCs: 0.15 and 0.10, for instance,
    // use up 0.25 of the range. A binary outcome adds a second limit, because a span of risks
    // cannot pass 1.0.
    EXPECT_EQ(GetTextICC(ThreeLevelOR(), 1).xRange,
              "Since each level's ICC is a proportion of variance, the sum of the ICCs across levels must fall in the "
              "range of 0.0 to 1.0." PB "The range for each ICC is also limited by the fact that the ICC corresponds to "
              "a span of risks, and the span cannot exceed 1.0." PB "As a practical matter, the plausible range for "
              "each level's ICC depends on the field of research. ");
    GuideDesign two = ThreeLevelOR();
    // Cutting the three-level binary design to two needs both changes: the old randomized level 3
    // would lie above the new top level. With a single ICC left, the text no longer speaks of a
    // sum.
    two.numLevels = 2;
    two.randomizedAt = 2;
    EXPECT_EQ(GetTextICC(two, 2).xRange,
              "Since the ICC is a proportion of variance, the ICC must fall in the range of 0.0 to 1.0." PB "The range "
              "is also limited by the fact that the ICC corresponds to a span of risks, and this span cannot exceed "
              "1.0. " PB "As a practical matter, the plausible range for the ICC depends on the field of research. ");
    // A binary outcome needs no standard deviation to turn an ICC into a span, so the closing
    // paragraph that the design with means has is absent.
    EXPECT_EQ(GetTextICC(ThreeLevelOR(), 3).xModify,
              "You can specify the ICC, in which case the program will report the span of risks across Hospitals." PB
              "Or, you can specify the span of risks across Hospitals, in which case the program will report the "
              "ICC.");
    EXPECT_EQ(GetTextMRange(TwoLevelHD(), 2).xImpact,
              "To the extent that the means across schools fall in a narrow range the ICC will tend to be low and power "
              "will tend to be higher." PB "When schools are randomized, as they are here, the span tends to have an "
              "important impact on power." PB "Note that 'randomized' refers to the <Level> column and not to the "
              "<Model> column.");
    // The overall mean appears as 50.00 here and as 100.0 in ThreeLevelRB2: the number of decimals
    // comes with the design and is not fixed in the text.
    EXPECT_EQ(GetTextMRange(TwoLevelHD(), 2).xDef, "The span reflects 95% of means across schools." PB "Means for "
                                                   "schools span 20.0 points." PB "Given the overall mean of 50.00, these "
                                                   "means will range from 48 to 52.");
    // A single level above the students gives the singular sentence, without a list and without a
    // condition on a higher level.
    EXPECT_EQ(GetTextMRange(TwoLevelHD(), 2).xCurrent,
              "The ICC for schools is 0.10." PB "Equivalently, the means for schools will vary over a span of 20.0 "
              "points. " PB "The conversion between ICC and spans assumes that the scores for students within schools "
              "span 10.0 points.");
    EXPECT_EQ(GetTextDRange(FourLevelRD3(), 4).xRange, "The lower limit for the span of the log odds ratio is zero." PB
                                                       "The upper limit depends on substantive, rather than technical, "
                                                       "constraints.");
    // The same argument as on the Impact page of the span of effects, but put in terms of a low or
    // high value where that page speaks of a narrow or wide span.
    EXPECT_EQ(GetTextTauSq(ThreeLevelRB2(), 3).xImpact,
              "To the extent that the effect size (the standardized mean difference, d) is consistent across schools "
              "(reflected in a low value for tau-squared), power will tend to be higher." PB "Conversely, to the extent "
              "that the effect size varies across schools (reflected in a higher value for tau-squared), power will "
              "tend to be lower.");
}
