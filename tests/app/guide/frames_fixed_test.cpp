// The frames whose words do not depend on the design, word for word, and the
// frames that name levels and groups, on the fixture designs.
#include "fixtures.h"
#include "guide/model/guide_frames.h"

#include <gtest/gtest.h>

using namespace tw::guide;
using namespace guidetest;

// Two carriage returns stand between paragraphs, while a single \r, as in frame 66 between its two
// options, starts a new line inside a paragraph. It has to be a macro that expands to a literal:
// adjacent string literals are joined at compile time, which a named constant could not do in the
// middle of a text. BinaryVariants also passes it to rfind as a search string.
#define PB "\r\r"

// Runs a table of expected frames against one two-level means design. The checks are EXPECT, so a
// mismatch is reported with its frame number and the loop goes on to the remaining rows. Some rows
// do use words from the fixture: 303 and 308 speak of schools and students, so another design here
// would need other texts in those rows.
TEST(GuideFramesFixed, TitlesAndTexts)
{
    // The texts are compared as whole strings, so spaces and trailing breaks count. Frames 80, 90,
    // 319 and 320 end in PB, and frame 70 has a space before its second PB. Tidying such a row
    // without changing the frame builder makes the test fail.
    const struct {
        int frame;
        const char *title, *text;
    } cases[] = {
        {1, "Welcome", "This interactive guide will lead you through the steps for computing power." PB "To close or "
                       "reactivate this panel, click <Interactive guide> on the toolbar."},
        {2, "Overview", "This module will compute power for a study that employs a clustered design. It allows for as "
                        "many as four levels (three levels of clustering, plus individuals)." PB "For example, you may "
                        "design a study using students within classes within teachers within schools." PB "Or, you may "
                        "design a study using patients within wards within hospitals within communities."},
        {21, "The study design", "The next step is to set up the screen to match the study." PB "You will name the "
                                 "treatment groups, specify the number of levels, assign a name to each level, and "
                                 "specify the level at which randomization will take place." PB "Click <Next> to "
                                 "proceed."},
        {24, "Assign names to each level", "The top level represents the highest level in the design, and the bottom "
                                           "level represents the individual subjects." PB "To edit, select <Levels> on "
                                           "the menu or click <Edit level names> below."},
        {37, "ICC or span of means", "To switch between the two options (to enter the ICC or to enter the span), click "
                                     "<ICC> on the menu and select the appropriate option." PB "To turn the schematic "
                                     "On or Off, click <ICC> on the menu and select the appropriate option."},
        {38, "ICC or span of means", "To modify the number of decimals used for entering the ICC, right-click on the "
                                     "ICC or or click <Set decimals for ICC> below."},
        {65, "Tau-squared or span of effect size",
         "The lower limit for the span of effects (as well tau-squared) is zero." PB "While there is no strict upper "
         "limit, effects typically fall within a iimited range of the mean effect. This range is often known from "
         "prior research." PB "You may use some value from the range as a tentative value now. Later, you'll be able "
         "to vary tau-squared and see the impact on power."},
        {66, "Tau-squared or span of effect size",
         "The program offers two options for entering information about the dispersion of effects." PB "Option (1). "
         "Enter the variance of the effects (tau-squared).\rOption (2). Enter the span of the effects." PB "These "
         "options are explained in the following frames."},
        {67, "Tau-squared or span of effect size",
         "If you enter any one of these values, the program will display the others. This provides a reality check, "
         "to ensure that the values entered are plausible." PB "To switch among these options, and to turn the "
         "schematic On or Off, click <Tau-squared> on the menu. Or, click <Set options for tau-squared> below."},
        {69, "Tau-squared or span of effect size",
         "Option (1). Enter the variance of the effects (tau-squared)." PB "If you have an estimate for the variance "
         "of the effects (tau-squared), you may enter this value directly." PB "For example, if someone has performed "
         "a meta-analysis on prior studies, this analysis might have reported the variance of the effects."},
        {70, "Tau-squared or span of effect size",
         "Option (2). Enter the span of the effects." PB "If you have an estimate for the span of the effects, you may "
         "enter this value directly. " PB "This estimate may be based on prior studies or on other prior experience."},
        {73, "Tau-squared or span of d (within)", ""},
        {80, "Number of covariates and R-squared",
         "This set of columns is used to enter data about the number of covariates and R-squared at each level of the "
         "design." PB "This is explained on the following frames." PB},
        {83, "Number of covariates and R-squared",
         "R-squared at each level can range from 0 to 0.99." PB "If R-squared is zero, the number of covariates should "
         "be zero." PB "If R-squared is greater than zero, the number of covariates must be greater than zero."},
        {84, "Number of covariates and R-squared",
         "Covariates at any level of the design reduce the sampling error at that level, and thus tend to increase "
         "power." PB "The impact on power will increase with the magnitude of R-squared, and is often substantial."},
        {85, "Number of covariates and R-squared",
         "To modify the number of covariates or R-squared, use the spin buttons."},
        {90, "Statistical model", "This column is used to specify the statistical model (fixed or random) for each "
                                  "level of the design." PB},
        {91, "Statistical model",
         "Fixed means that the units at a given level represent the entire population of interest at that level. "
         "Therefore, there is no sampling error at that level." PB "Random means that the units at a given level will "
         "be sampled from a larger population, and we intend to generalize to that population. Therefore, there is "
         "sampling error at that level."},
        {92, "Statistical model", "To change the model at any level use the spin button." PB "If no spin button "
                                  "appears, then the only option for that level is random." PB "In that case, "
                                  "double-click on the word <Random> in the corresponding cell for an explanation."},
        {94, "Costs", "This set of columns is used to specify the cost for each unit." PB "This is optional, but makes "
                      "it possible to use the following features -" PB "The program will display the total cost for "
                      "the current design." PB "The program will be able to compute the most cost-effective design "
                      "(the 'optimal' design) automatically."},
        {95, "Costs", "You can link the cost for the two groups (treated and control) or you can set each one "
                      "independently of the other." PB "To set this option, select <Costs> on the menu or click <Set "
                      "cost options> below."},
        {96, "Costs", "To modify costs at any level use the spin buttons." PB "To change the increment (1, 10, 100) for "
                      "any level, right-click on the costs for that level."},
        {300, "Summary", "You have set the basic design, which includes the number of levels, the level at which you "
                         "will randomize, and the statistical model." PB "You have also set tentative values for all "
                         "parameters such as the effect size, the ICC, tau-squared, R-squared, and costs." PB "Now, we "
                         "can turn to the sample size."},
        {302, "Sample size", "The term 'sample size' refers to the number of units at each level of the design." PB
                             "The program allows you to modify the sample size manually to reach the desired power. "
                             "Or, it can find the the most cost-effective sample size (the 'optimal design') "
                             "automatically." PB "These options are explained on the next frames."},
        {303, "Sample size", "To find the sample size manually, use the spinners to modify the number of schools and "
                             "the number of students, until power reaches the desired level." PB "As you make these "
                             "changes the program updates the estimated cost of the study."},
        {304, "Sample size", "You can link the sample size for the two groups (treated and control) or you can set "
                             "each one independently of the other." PB "To set this option, click <Units> on the "
                             "menu."},
        {306, "The optimal design wizard",
         "While it is possible to set the sample size manually, this is generally not a good idea." PB "The reason is "
         "that there may be other combinations of sample sizes (more at one level, fewer at another) that will yield "
         "the same power at less cost." PB "The program can find the most cost-effective combination (the 'optimal "
         "design') automatically."},
        {307, "The optimal design wizard", "The next frames show how to use this wizard." PB "Click <Next> to proceed."},
        {308, "The optimal design wizard",
         "The wizard lists the two levels in the study design, schools, and students." PB "For students, click either "
         "or the two option buttons." PB "<Use optimal number> tells the program to find the most cost-effective "
         "number of units." PB "<Set manually> allows you to set the number of units for that level, using the spin "
         "button in the wizard." PB "Now, click <Next>."},
        {309, "The optimal design wizard", "The required power is currently set to 80%." PB "To select another level, "
                                           "click <Desired power> on the toolbar."},
        {310, "The optimal design wizard", "Click the <Compute> button in the wizard."},
        {311, "The optimal design wizard",
         "Note that the optimal design wizard finds the most cost-effective number of units at each level, working "
         "within the design you have specified (such as whether or to not use matching)." PB "It does not attempt to "
         "find other designs that may be more cost-effective." PB "Click <Next> to proceed."},
        {313, "Make a report", "The program is able to create a report." PB "This provides a clear record of the "
                               "design, and also allows you to review all of the elements for accuracy." PB "Click "
                               "<Next> to proceed."},
        {314, "Make a report", "To create a report, click the <Report> button on the toolbar." PB "To customize the "
                               "report click <Report> on the menu." PB "Click <Next> to proceed."},
        {316, "Find the MDES",
         "The program is able to find the minimum detectable effect size (MDES). " PB "The MDES is the smallest effect "
         "size that can be detected with the required power, given the sample size, ICCs, covariates, alpha, and other "
         "parameters that you have sepecified." PB "To use this feature, click <MDES> on the toolbar. Then, click "
         "<Next> to proceed."},
        {317, "Find the MDES", "Click <Compute minimum effect size> in the wizard." PB "Click <Next> to proceed."},
        {319, "Sensitivity analysis", "The computed power is based on the values used for the ICC, R-squared, effect "
                                      "size, and so on." PB "You may want to perform a sensitivity analysis, to see how "
                                      "the required sample size changes if we modify these values." PB},
        {320, "Sensitivity analysis", "To perform a sensivity analysis, use the spin buttons to change one or more of "
                                      "the parameters." PB "The program will immediately show the change in power and "
                                      "cost." PB},
        {321, "Sensitivity analysis", "Another option is to create a graph." PB "This will allow you to specify a range "
                                      "of values for the parameter, and see how power (and cost) vary as a function of "
                                      "these values."},
        {323, "Make a graph", "The program is able to create a graph." PB "On this graph you can vary any one or two "
                              "parameters and see the impact on power." PB "To create the graph click <Graph> on the "
                              "toolbar." PB "Or, click <Next> to proceed."},
        {325, "Save scenarios", "In the process of working with this program you will probably create multiple "
                                "scenarios." PB "The program allows you to save each scenario, and then retrieve any "
                                "of these saved scenarios at a later point."},
        {326, "Save scenarios", "To save a scenario, or to retrieve an scenario, click <Scenarios> on the menu." PB "You "
                                "can name each scenario and add a description."},
        {329, "Save the file", "Saving the file does not save the reports or graphs." PB "The report is saved from the "
                               "menu on the <Report> screen." PB "The graph is saved from the menu of the <Graph> "
                               "screen."},
    };
    // Not const, unlike the designs in the other two tests, because the fields below are still to
    // be filled in. The fixture function returns a new object by value, so these changes stay
    // inside this test.
    GuideDesign d = TwoLevelHD();
    // TwoLevelHD sets none of the fields assigned from here to the loop. They have to be set
    // before the first BuildFrame call, since the same d is passed for all rows.
    d.optimalToolChecked = true;
    d.optimalComputeOrResetVisible = true;
    d.optimalStatus = QStringLiteral("Set options above, then click <Compute>");
    d.mdesToolCaption = QStringLiteral("MDES");
    d.mdesStatus = QStringLiteral("Parameters have been changed. Click <Ccompute minimum effect size> below.");
    // The fixture does not assign this field, so the empty text expected for frame 73 rests on the
    // value given here. The value also holds for the other tau-squared rows, 65 to 70.
    d.tauSqMetric = 0; // frame 73 has a text only for the three entry modes
    // One design can serve the whole table: the other tests pass a const GuideDesign to the same
    // function, so building a frame does not need to alter the design it is given.
    for (const auto &c : cases) {
        const FrameContent f = BuildFrame(d, c.frame);
        // All rows of this table expect style 1. The other tests do not look at the style, so a
        // new frame with a different style needs a column of its own here or a separate check.
        EXPECT_EQ(f.style, 1) << c.frame;
        EXPECT_EQ(f.title, c.title) << c.frame;
        // The text is matched from first to last character, unlike the frame 69 check in
        // BinaryVariants, which looks at the last paragraph alone.
        EXPECT_EQ(f.text, c.text) << c.frame;
    }
}

// Checks two independent parts of a frame, the highlighted range of controls and the button that
// opens a setting, each with a table of frames that have it and a list of frames that do not.
// Frame 22 has a button but no highlight, and frame 80 has a highlight but no button, so one
// cannot be derived from the other.
TEST(GuideFramesFixed, HighlightsAndModifyButtons)
{
    // The expected values below depend on this fixture: its four levels give the rows 4 to 1, and
    // its risk difference (dataType 2, binaryType 3) goes with the popRD button of frame 12.
    const GuideDesign d = FourLevelRD3();
    // A highlight is given by its two end controls, each a name and a row. Row 4 is the top level,
    // districts, and row 1 the bottom one, students. Frame 27 runs from pnlNT in row 4 to pnlNC in
    // row 1, so it spans two columns over four rows, while frame 31 stays in one column. Frame 12
    // has the same name at both ends and -1 for both rows, as its panel does not belong to a level
    // row.
    const struct {
        int frame;
        const char *first;
        int firstRow;
        const char *last;
        int lastRow;
    } cases[] = {{12, "pnlEffectSize", -1, "pnlEffectSize", -1}, {23, "txtName", 4, "txtName", 1},
                 {25, "pnlLevel", 4, "pnlLevel", 1},             {27, "pnlNT", 4, "pnlNC", 1},
                 {31, "pnlICC", 4, "pnlICC", 1},                 {60, "pnlTauSq", 4, "pnlTauSq", 1},
                 {74, "pnlTauSq", 4, "pnlTauSq", 1},             {80, "pnlQ", 4, "pnlRsq", 1},
                 {91, "pnlModel", 4, "pnlModel", 1},             {95, "pnlCostT", 4, "pnlCostC", 1},
                 {303, "pnlNT", 4, "pnlNC", 1},                  {306, "pnlNT", 4, "pnlNC", 1}};
    for (const auto &c : cases) {
        const FrameContent f = BuildFrame(d, c.frame);
        // This has to be ASSERT, as the lines below dereference f.highlight and must not run when
        // it is empty. A failure here leaves the whole test function, so the remaining rows and
        // the button tables are then not checked.
        ASSERT_TRUE(f.highlight) << c.frame;
        EXPECT_EQ(f.highlight->first, c.first) << c.frame;
        EXPECT_EQ(f.highlight->firstRow, c.firstRow) << c.frame;
        EXPECT_EQ(f.highlight->last, c.last) << c.frame;
        EXPECT_EQ(f.highlight->lastRow, c.lastRow) << c.frame;
    }
    // The other side of the table above: these frames must leave the highlight empty. Neighbours
    // can differ, as with 306, which marks the sample size columns, and 307, which marks nothing.
    for (int f : {1, 2, 21, 22, 300, 307, 308, 311, 313, 325, 329})
        EXPECT_FALSE(BuildFrame(d, f).highlight) << f;
    // Tag and caption are both checked because neither follows from the other: frames 23 and 24
    // share popLevels but have different captions. Some captions are also quoted in the frame
    // texts of TitlesAndTexts, such as <Edit level names> in 24, <Set decimals for ICC> in 38 and
    // <Set cost options> in 95, so a renamed button needs its text changed too.
    const struct {
        int frame;
        const char *tag, *caption;
    } modify[] = {{11, "popDesign", "Help"},           {12, "popRD", "Set increment for difference"},
                  {16, "popAlpha", "Modify alpha"},    {22, "bndLabels", "Edit group names"},
                  {23, "popLevels", "Modify levels"},  {24, "popLevels", "Edit level names"},
                  {25, "popRandomize", "Set randomization level"}, {31, "popICCView", "Set ICC options"},
                  {37, "popICCView", "Set ICC options"}, {38, "popICC", "Set decimals for ICC"},
                  {67, "popTauSqView", "Set options for tau-squared"}, {73, "popTauSq", "Set decimals for tau-squared"},
                  {95, "popCosts", "Set cost options"}};
    // EXPECT is enough in this loop, as tag and caption are plain members that can be read even
    // when a frame has no button; an empty tag just shows up as a mismatch.
    for (const auto &m : modify) {
        const FrameContent f = BuildFrame(d, m.frame);
        EXPECT_EQ(f.modifyTag, m.tag) << m.frame;
        EXPECT_EQ(f.modifyCaption, m.caption) << m.frame;
    }
    // An empty tag stands for a frame without a button. The caption is not checked for these
    // frames.
    for (int f : {1, 13, 33, 34, 61, 80, 300, 329})
        EXPECT_TRUE(BuildFrame(d, f).modifyTag.empty()) << f;
}

// Covers the wording for binary outcomes on two designs that differ in effect measure and in
// blocking: an odds ratio randomised at the top, where no level is blocked, and a risk difference
// randomised one level below the top, where districts are.
TEST(GuideFramesFixed, BinaryVariants)
{
    // Here randomizedAt equals numLevels, both 3, so no level lies above the randomised one. The
    // names are stored from index 0, lowest level first: levelNames[0] is Patients and belongs to
    // levels[1].
    const GuideDesign o = ThreeLevelOR();
    // Compares the last paragraph alone. rfind gives the position where the last break starts and
    // substr keeps the break itself, so the expected string must begin with PB: "A\r\rB" would
    // yield "\r\rB". With no break in the text, rfind returns npos and substr throws, which also
    // fails the test. The means design in TitlesAndTexts expects frame 69 without this closing
    // sentence about the metric.
    EXPECT_EQ(BuildFrame(o, 69).text.substr(BuildFrame(o, 69).text.rfind(PB)),
              PB "Enter tau-squared in the metric of the log odds ratio.");
    // The sentence names the bottom level, in lower case although the fixture stores "Patients".
    EXPECT_EQ(BuildFrame(o, 86).text, "When working with binary data, the program does not allow covariates at the "
                                      "level of patients." PB "However, it does allow for covariates at higher "
                                      "levels.");
    // With randomisation at level 3 of 3, all three levels count as randomised or nested, so all
    // are listed. The order is bottom to top, joined by commas with no "and", unlike the
    // top-to-bottom list in frame 308.
    EXPECT_EQ(BuildFrame(o, 82).text, "The following applies to study levels that are randomized or nested (patients, "
                                      "wards, hospitals)." PB "R-squared is the proportion of variance in control-group "
                                      "risk that is explained by the covariates." PB "Note that R-squared for a given "
                                      "level is defined as a proportion of the variance at that level, and not of the "
                                      "total variance.");
    // randomizedAt is 3 and numLevels is 4, so level 4, districts, is the one blocked level.
    // Frames 61, 62 and 81 below are about that level and name no other.
    const GuideDesign r = FourLevelRD3();
    // The level name appears here as stored, with its capital, whereas frame 62 uses it in lower
    // case. The words in brackets follow the effect measure of the design.
    EXPECT_EQ(BuildFrame(r, 61).text, "If we employ blocking at any level, power is affected by variation in the "
                                      "effect size (risk differences) at that level." PB "Therefore, we need to specify "
                                      "how the effect size varies across Districts.");
    EXPECT_EQ(BuildFrame(r, 62).text, "To the extent that the effect size is consistent across districts, power will "
                                      "tend to be higher." PB "Conversely, to the extent that the effect size varies "
                                      "across districts, power will tend to be lower.");
    // The counterpart of frame 82: that one lists the randomised or nested levels, this one the
    // blocked levels, here a single name. The text ends in a paragraph break, which is part of the
    // comparison.
    EXPECT_EQ(BuildFrame(r, 81).text, "The following applies to study levels (districts) that are blocked (stratified "
                                      "or matched)." PB "R-squared is the proportion of variance in effects at that "
                                      "level that is explained by the covariates." PB);
    // The title carries the effect measure too: the means design has "span of effect size" in the
    // titles of frames 65 to 70, and this design has "risk differences" in that place.
    EXPECT_EQ(BuildFrame(r, 60).title, "Tau-squared or span of risk differences");
    // Both lists run from the top level down, and the count is written as a word. The second list
    // leaves out the top level: four levels give schools, classes and students, and the two-level
    // case in TitlesAndTexts gives students alone. Schools are randomised there, not blocked, so
    // it is the top position and not blocking that these two cases have in common.
    EXPECT_EQ(BuildFrame(r, 308).text,
              "The wizard lists the four levels in the study design, districts, schools, classes, and students." PB
              "For schools, for classes, and for students, click either or the two option buttons." PB "<Use optimal "
              "number> tells the program to find the most cost-effective number of units." PB "<Set manually> allows "
              "you to set the number of units for that level, using the spin button in the wizard." PB "Now, click "
              "<Next>.");
}
