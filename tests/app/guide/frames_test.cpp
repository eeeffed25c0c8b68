// The guide's frames: applicability, stepping, and the texts of every frame
// of the fixture designs, word for word.
#include "fixtures.h"
#include "guide/model/guide_frames.h"

#include <gtest/gtest.h>

using namespace tw::guide;
using namespace guidetest;

// Paragraph break of the guide texts; a single \r inside an expected text is a plain line break.
// It expands to a string literal and joins its neighbours by literal concatenation, so it can
// stand only between or after literals, not next to a std::string or a variable.
#define PB "\r\r"

namespace {
// The frame reached by one step from a frame.
int step(const GuideDesign &d, int from, int change)
{
    // GetTip writes its result into both arguments, so it needs a variable for the frame. The
    // caller's change stays as it was, because step has its own copy; a test that wants to see
    // what GetTip does to change must call GetTip directly.
    int f = from;
    GetTip(d, f, change);
    return f;
}

// Every frame Next visits from frame 0 to the end.
std::vector<int> walk(const GuideDesign &d)
{
    // Frame 0 is put in by hand because the loop records a frame only after stepping to it.
    std::vector<int> seen{0};
    // The loop ends only on LastFrame, so it relies on each forward step making progress. A GetTip
    // that stayed on an earlier frame would hang the test instead of failing it.
    for (int f = 0; f != LastFrame;)
        seen.push_back(f = step(d, f, 1));
    return seen;
}

bool contains(const std::vector<int> &v, int f) { return std::find(v.begin(), v.end(), f) != v.end(); }
} // namespace

// The two ends are the only frames with no neighbour on one side: a forward step from 329 and a
// backward step from 0 must both give back the frame they started from.
TEST(GuideNavigation, ClampsAtBothEnds)
{
    const GuideDesign d = TwoLevelHD();
    EXPECT_EQ(step(d, 329, 1), 329);
    EXPECT_EQ(step(d, 0, -1), 0);
    int f = 329, change = 4;
    // A change of 4 is a redraw; the caller turns it into 0 first.
    change = change == 4 ? 0 : change;
    // With change 0 the last frame must stay put, just as it does for a forward step.
    GetTip(d, f, change);
    EXPECT_EQ(f, 329);
}

// Checks single jumps over frames that do not suit the design, each with a reason: level of
// blocking, type of outcome or both directions of travel. WalkOfEveryFixture checks whole
// sequences, so a failure here points more closely at the rule that changed.
TEST(GuideNavigation, SkipsByDesign)
{
    const GuideDesign hd = TwoLevelHD();
    EXPECT_EQ(step(hd, 60, 1), 79); // no blocking
    // Frame 81 explains R-squared for blocked levels, so a design without blocking goes from 80
    // straight to 82.
    EXPECT_EQ(step(hd, 80, 1), 82);
    EXPECT_EQ(step(hd, 85, 1), 89); // 86 is binary only
    EXPECT_EQ(step(hd, 79, -1), 60);

    const GuideDesign bin = ThreeLevelOR();
    // Frame 32 sets the control-group mean, which a binary design does not have. It must be passed
    // over in both directions, or Back would land on a frame that Next does not show.
    EXPECT_EQ(step(bin, 31, 1), 33);
    EXPECT_EQ(step(bin, 33, -1), 31);
    EXPECT_EQ(step(bin, 85, 1), 86);

    GuideDesign two = TwoLevelHD();
    // Levels above randomizedAt are blocked. Frames 62, 63 and 64 stand for levels 4, 3 and 2, so
    // in this two-level design with randomization at level 1 only 64 applies, and 61 steps over 62
    // and 63.
    two.randomizedAt = 1; // level 2 blocked
    EXPECT_EQ(step(two, 61, 1), 64);
    EXPECT_EQ(step(two, 64, 1), 65);

    // B is the lowest blocked level. With B = 4 only level 4 is blocked, so of the three level
    // frames only 62 appears.
    const GuideDesign four = FourLevelRD3(); // B = 4
    const auto w = walk(four);
    EXPECT_TRUE(contains(w, 62));
    EXPECT_FALSE(contains(w, 63));
    GuideDesign four3 = FourLevelRD3();
    // Randomizing at level 2 blocks levels 3 and 4, which brings in 62 and 63. Level 2 itself is
    // randomized, so its frame 64 stays out.
    four3.randomizedAt = 2; // B = 3
    const auto w3 = walk(four3);
    EXPECT_TRUE(contains(w3, 62) && contains(w3, 63));
    EXPECT_FALSE(contains(w3, 64));
}

// Compares complete frame sequences in order. The fixtures share the frames up to 31 and from 300
// on, so only the middle part is spelled out for each design. A new frame that applies to all
// designs belongs in common or tail, if it falls in those ranges; otherwise it goes into each
// middle list.
TEST(GuideNavigation, WalkOfEveryFixture)
{
    const std::vector<int> common = {0, 1, 2, 10, 11, 12, 13, 15, 16, 20, 21, 22, 23, 24, 25, 26, 27, 30, 31};
    const std::vector<int> tail = {300, 301, 302, 303, 304, 305, 306, 307, 308, 309, 310, 311, 312, 313, 314,
                                   315, 316, 317, 318, 319, 320, 321, 322, 323, 324, 325, 326, 327, 328, 329};
    // The middle list is placed between the shared parts without sorting, so it must be written in
    // the order in which Next visits the frames.
    auto expected = [&](std::vector<int> middle) {
        std::vector<int> all = common;
        all.insert(all.end(), middle.begin(), middle.end());
        all.insert(all.end(), tail.begin(), tail.end());
        return all;
    };
    // Unblocked design with means: it has 32 for the control-group mean, but lacks 61 to 74 and
    // 81, which deal with blocked levels, and the binary-only 86.
    EXPECT_EQ(walk(TwoLevelHD()), expected({32, 33, 34, 35, 36, 37, 38, 39, 59, 60, 79, 80, 82, 83, 84, 85, 89, 90,
                                            91, 92, 93, 94, 95, 96}));
    // Level 3 is blocked here, which adds 61, its level frame 63, the frames from 65 to 74 and the
    // R-squared frame 81.
    EXPECT_EQ(walk(ThreeLevelRB2()),
              expected({32, 33, 34, 35, 36, 37, 38, 39, 59, 60, 61, 63, 65, 66, 67, 69, 70, 73, 74, 79, 80, 81, 82, 83,
                        84, 85, 89, 90, 91, 92, 93, 94, 95, 96}));
    // Binary and unblocked: 32 drops out and 86 comes in, while the blocking frames stay away.
    EXPECT_EQ(walk(ThreeLevelOR()), expected({33, 34, 35, 36, 37, 38, 39, 59, 60, 79, 80, 82, 83, 84, 85, 86, 89, 90,
                                              91, 92, 93, 94, 95, 96}));
    // Binary and blocked at the top level, so both sets of differences meet: no 32, but 86 and 81
    // are present, and the level frame is 62 because the blocked level is the fourth.
    EXPECT_EQ(walk(FourLevelRD3()),
              expected({33, 34, 35, 36, 37, 38, 39, 59, 60, 61, 62, 65, 66, 67, 69, 70, 73, 74, 79, 80, 81, 82, 83, 84,
                        85, 86, 89, 90, 91, 92, 93, 94, 95, 96}));
    // Back retraces the same frames.
    for (const auto &[name, d] : AllFixtures()) {
        // Collected from the last frame down to 0, then reversed so that it can be compared with
        // the forward walk. Like walk, this loop ends only if each step makes progress.
        std::vector<int> back{LastFrame};
        for (int f = LastFrame; f != 0;)
            back.push_back(f = step(d, f, -1));
        std::reverse(back.begin(), back.end());
        EXPECT_EQ(back, walk(d)) << name;
    }
}

// A redraw is a step with change 0. It may leave the user on a frame that no longer suits the
// design, so that the panel does not jump while the design is being edited; frame 32 is the
// exception.
TEST(GuideNavigation, RedrawKeepsAFrameThatStoppedApplyingExceptTheMeansFrame)
{
    GuideDesign d = ThreeLevelRB2();
    // Level 3 is the top of this design, so randomizing there leaves no level above it to block.
    // Frame 65 no longer applies, yet a redraw keeps it; the next forward step then skips the
    // remaining blocking frames and lands on 79.
    d.randomizedAt = 3; // blocking removed while on 65
    EXPECT_EQ(step(d, 65, 0), 65);
    EXPECT_EQ(step(d, 65, 1), 79);
    // GetTip is called directly because the new value of change matters here: the redraw on 32
    // turns into a forward step, so the frame becomes 33 and change becomes 1. The step helper
    // would drop the second result.
    int f = 32, change = 0;
    GetTip(ThreeLevelOR(), f, change);
    EXPECT_EQ(f, 33);
    EXPECT_EQ(change, 1);
    // Frame 60 applies even without blocking, since it then tells the user that the column is not
    // used.
    EXPECT_EQ(step(TwoLevelHD(), 59, 1), 60); // a section jump to 59 without blocking
}

// Ties the applicability table to BuildFrame: numbers in the gaps between frames must be off, and
// a frame that is on must yield something to show. Switching on a frame in the table without
// giving it content fails here.
TEST(GuideNavigation, TableNeverAppliesOutsideTheFrames)
{
    for (const auto &[name, d] : AllFixtures()) {
        const auto a = FrameApplicability(d);
        // The list mixes unused numbers inside the range with two beyond the last frame. As entry
        // 400 is read directly, the table has to extend past LastFrame.
        for (int f : {3, 9, 14, 17, 28, 40, 58, 68, 71, 72, 75, 97, 299, 330, 400})
            EXPECT_FALSE(a[static_cast<size_t>(f)]) << name << " " << f;
        EXPECT_TRUE(a[0] && a[329]);
        // Every frame that applies has content.
        for (int f = 0; f <= LastFrame; ++f)
            if (a[static_cast<size_t>(f)]) {
                const FrameContent c = BuildFrame(d, f);
                EXPECT_TRUE(c.drawn) << name << " frame " << f;
                EXPECT_FALSE(c.text.empty()) << name << " frame " << f;
                // Style 2 marks the section pages, which carry their heading in the text and so
                // may have an empty title.
                EXPECT_TRUE(c.style == 2 || !c.title.empty()) << name << " frame " << f;
                EXPECT_EQ(c.text.find('{'), std::string::npos) << name << " frame " << f;
            }
    }
}

TEST(GuideFrames, SectionPages)
{
    // The displayed text and the document tag are separate strings and may differ: frame 301 shows
    // "Sample size" but has the tag "Number of units", the same as frame 26. Rewording a page must
    // therefore not carry over into its tag.
    const struct {
        int frame;
        const char *text, *doc;
    } cases[] = {{10, "Part 1" PB "The effect size", "The effect size"},
                 {15, "Part 2" PB "Alpha and tails", "Alpha and tails"},
                 {20, "Part 3" PB "The study design", "The study design"},
                 {26, "Part 4" PB "Number of units", "Number of units"},
                 {30, "Part 5" PB "ICC or span of means", "ICC or span Means"},
                 {59, "Part 6" PB "Tau-squared or span of d (within)", "Tau-sq or span Means"},
                 {79, "Part 7" PB "Number of covariates and R-squared", "Covariates"},
                 {89, "Part 8" PB " Statistical model", "Statistical model"},
                 {93, "Part 9" PB "Costs", "Costs"},
                 {301, "Part 10" PB "Sample size", "Number of units"},
                 {305, "Part 11" PB "The optimal design wizard", "The optimal design wizard"},
                 {312, "Part 12" PB "Make a report", "Make a report"},
                 {315, "Part 13" PB "Find the MDES", "Find the MDES"},
                 {318, "Part 14" PB "Sensitivity analysis", "Sensitivity analysis"},
                 {322, "Part 15" PB "Make a graph", "Make a graph"},
                 {324, "Part 16" PB "Save scenarios", "Save scenarios"},
                 {327, "Part 17" PB "Save the file", "Save the file"}};
    for (const auto &c : cases) {
        const FrameContent f = BuildFrame(TwoLevelHD(), c.frame);
        EXPECT_EQ(f.style, 2) << c.frame;
        EXPECT_EQ(f.text, c.text) << c.frame;
        EXPECT_EQ(f.docTag, c.doc) << c.frame;
        // A section page only introduces what follows, so it offers nothing to modify and points
        // at no control.
        EXPECT_TRUE(f.modifyTag.empty() && !f.highlight);
    }
    const FrameContent w = BuildFrame(TwoLevelHD(), 0);
    EXPECT_EQ(w.text, "Welcome");
    EXPECT_EQ(w.docTag, "Welcome");
    // There is no frame before 0, so Back is hidden there.
    EXPECT_TRUE(w.backHidden);
    // Frames 30 and 59 depend on the type of outcome, which the table above cannot show because it
    // uses one design with means. Both binary designs get the "Binary" tags, though the page text
    // can name the particular effect index.
    EXPECT_EQ(BuildFrame(ThreeLevelOR(), 30).docTag, "ICC or span Binary");
    EXPECT_EQ(BuildFrame(ThreeLevelOR(), 59).text, "Part 6" PB "Tau-squared or span of odds ratios");
    EXPECT_EQ(BuildFrame(FourLevelRD3(), 59).docTag, "Tau-sq or span Binary");
}

// These texts are filled in from the design: the name of the effect index, the sizes of the spin
// steps, alpha and the tails.
TEST(GuideFrames, EffectSizeAndAlpha)
{
    FrameContent f = BuildFrame(TwoLevelHD(), 12);
    EXPECT_EQ(f.title, "Standardized mean difference, d (within)");
    EXPECT_EQ(f.modifyTag, "popd");
    EXPECT_EQ(f.text, "To modify the effect size, use the spin button." PB "The spin button can change the value by "
                      "0.1, by 0.01, or by 0.001." PB "To modify the increment, right-click on the value of d (within) "
                      "or click <Set increment for d> below.");
    // The odds ratio has a fourth spin step, 0.0001, and its name appears both in the sentence and
    // in the button caption.
    f = BuildFrame(ThreeLevelOR(), 12);
    EXPECT_EQ(f.text, "To modify the effect size, use the spin button." PB "The spin button can change the value by "
                      "0.1, by 0.01, by 0.001 or by 0.0001." PB "To modify the increment, right-click on the odds "
                      "ratio or click <Set increment for odds ratio> below.");
    EXPECT_EQ(BuildFrame(FourLevelRD3(), 12).modifyCaption, "Set increment for difference");
    f = BuildFrame(TwoLevelHD(), 11);
    EXPECT_TRUE(f.optionGroup);
    EXPECT_EQ(f.modifyTag, "popDesign");
    EXPECT_EQ(BuildFrame(ThreeLevelOR(), 13).title, "Odds ratio");
    f = BuildFrame(TwoLevelHD(), 16);
    // Alpha is shown with three decimals, so 0.05 reads 0.050.
    EXPECT_EQ(f.text, "Alpha, the criterion for significance, is set at 0.050." PB "The test is defined as a "
                      "two-tailed test." PB "To modify, select <Alpha> on the menu or click <Modify alpha> below." PB
                      "Click <Next> to proceed.");
    EXPECT_EQ(f.highlight->first, "pnlAlphaTails");
}

TEST(GuideFrames, StudyDesignFrames)
{
    GuideDesign d = ThreeLevelRB2();
    // Set here rather than taken from the fixture, so that the names in the text can be traced to
    // the design.
    d.groupNames = {QStringLiteral("Intervention"), QStringLiteral("Usual Care")};
    EXPECT_EQ(BuildFrame(d, 22).text, "Currently, the two groups are labeled 'Intervention' and 'Usual Care'." PB
                                      "To edit, select <Groups> on the menu or click <Edit group names> below.");
    FrameContent f = BuildFrame(d, 23);
    EXPECT_EQ(f.title, "Number of levels in the study design");
    // Spacing is compared too, including the two spaces after "students"; tidying it on one side
    // only breaks the test.
    EXPECT_EQ(f.text, "The program is currently set for a three-level design, students  within classes within "
                      "schools." PB "The levels must be arranged with the highest level at the top and the lowest "
                      "level (the individual) at the bottom." PB "To edit, select <Levels> on the menu or click "
                      "<Modify levels> below.");
    EXPECT_EQ(f.highlight->first, "txtName");
    EXPECT_EQ(f.highlight->firstRow, 3);
    EXPECT_EQ(f.effects, std::vector<Effect>{Effect::DetailsLevels});
    f = BuildFrame(d, 25);
    // The wording follows the position of each level relative to the randomized one: schools above
    // it are blocked, classes at it are randomized, and students below it are nested.
    EXPECT_EQ(f.text, "The study will employ a three-level clustered design, with randomization at the classes level. "
                      PB "That is, schools are blocked, classes are randomized, and students are nested within "
                      "classes. " PB "To randomize at another level instead, select <Randomize> on the menu or click "
                      "<Set randomization level> below.");
    EXPECT_EQ(BuildFrame(d, 27).text, "This column will be used to set (or display) the number of units at each level "
                                      "of the design." PB "We will come back to this after specifying other "
                                      "parameters." PB);
}

TEST(GuideFrames, IccSection)
{
    GuideDesign d = TwoLevelHD();
    // Level names run from the lowest level up, so index 0 is level 1. They are given with
    // capitals on purpose of the check below: these frames show them in lower case.
    d.levelNames = {QStringLiteral("Student"), QStringLiteral("Class")};
    // With two levels there is only one level for means to vary across, so the text is a single
    // sentence and speaks of one ICC. Designs with more levels get a lettered list and the plural.
    EXPECT_EQ(BuildFrame(d, 31).text, "To compute power we need to know how the control-group means vary across "
                                      "class." PB "This span can be reported directly, or it can be reported as an "
                                      "intraclass correlation (ICC).");
    EXPECT_EQ(BuildFrame(d, 36).text, "The span for class includes 95% of class means." PB "The span for student "
                                      "includes 95% of student scores, assuming a constant class mean.");
    EXPECT_EQ(BuildFrame(d, 34).text, "To define the ICC we need to identify the components of variance in this "
                                      "design." PB "V(class) is the variance of class means.\rV(student) is the "
                                      "variance of student scores within class." PB "The components are additive, so "
                                      "that V(total) = V(class) + V(student).");
    // There is one ICC for each level above the lowest: one here, and three in the four-level
    // design further down.
    EXPECT_EQ(BuildFrame(d, 35).text, "Then, we can define ICC as follows:" PB "ICC(class) is defined as V(class) / "
                                      "V(total)." PB);
    const FrameContent f32 = BuildFrame(d, 32);
    EXPECT_EQ(f32.modifyCaption, "Control-group mean");
    EXPECT_EQ(f32.text, "Before entering the ICC or the span of means, set the mean for the control group. This has no "
                        "impact on power, but yields a more informative display." PB "To set the mean, select "
                        "<Control-group mean> on the ICC menu, or click the button below.");

    const GuideDesign b = ThreeLevelOR();
    EXPECT_EQ(BuildFrame(b, 31).text, "To compute power we need to know how control-group risks (or prevalence) vary -"
                                      PB "(a) across hospitals\r(b) across wards within hospitals." PB "These spans can "
                                      "be reported directly, or they can be reported as intraclass correlations "
                                      "(ICCs).");
    // With a binary outcome the components are not added up: V(total) equals the variance at the
    // lowest level, unlike the sum expected for means above.
    EXPECT_EQ(BuildFrame(b, 34).text, "To define the ICC we need to identify the components of variance in this "
                                      "design." PB "V(hospitals) is the variance of hospitals risks.\rV(wards) is the "
                                      "variance of wards risks within hospitals.\rV(patients) is the variance of "
                                      "patients risk." PB "V(total) is equal to V(patients).");
    // The lowest level gets no span sentence in a binary design, while the means design describes
    // the spread of student scores.
    EXPECT_EQ(BuildFrame(b, 36).text, "The span for hospitals includes 95% of hospitals risks." PB "The span for wards "
                                      "includes 95% of wards risks, assuming a constant hospitals risk.");
    EXPECT_EQ(BuildFrame(b, 33).text, "The program offers two options for entering information about the dispersion "
                                      "of control-group risks (or prevalence)." PB "Option (1). Enter the ICC\rOption "
                                      "(2). Enter the span of the risks" PB "If you enter either one of these values, "
                                      "the program will display the other. This provides a reality check, to ensure "
                                      "that the values entered are plausible.");
    const GuideDesign f4 = FourLevelRD3();
    // Both sides are cut to 150 characters, which ends at "(c) across c". The third entry is thus
    // only begun, and the text after it is not compared.
    EXPECT_EQ(BuildFrame(f4, 31).text.substr(0, 150),
              std::string("To compute power we need to know how control-group risks (or prevalence) vary -" PB
                          "(a) across districts\r(b) across schools within districts\r(c) across classes within "
                          "schools" PB)
                  .substr(0, 150));
    EXPECT_EQ(BuildFrame(f4, 35).text, "Then, we can define ICCs as follows:" PB "ICC(districts) is defined as "
                                       "V(districts) / V(total).\rICC(schools) is defined as V(schools) / V(total).\r"
                                       "ICC(classes) is defined as V(classes) / V(total)." PB);
    // Metric 2 makes the span the entered value, so the frame speaks of decimals for the span and
    // its button opens popMRange.
    d.iccMetric = 2;
    EXPECT_EQ(BuildFrame(d, 38).text, "To modify the number of decimals used for entering the span, right-click on the "
                                      "span or or click <Set decimals for span> below.");
    EXPECT_EQ(BuildFrame(d, 38).modifyTag, "popMRange");
    EXPECT_EQ(BuildFrame(TwoLevelHD(), 39).title, "ICC or span of means");
}

TEST(GuideFrames, TauSection)
{
    GuideDesign d = ThreeLevelRB2();
    // Randomizing at level 1 blocks both upper levels, so the texts below have to list two names.
    d.randomizedAt = 1; // School, Class blocked
    d.levelNames = {QStringLiteral("Student"), QStringLiteral("Class"), QStringLiteral("School")};
    // Frame 61 names the blocked levels from the top down and keeps their capitals, whereas frame
    // 81 goes from the bottom up in lower case. The two lists are not interchangeable.
    EXPECT_EQ(BuildFrame(d, 61).text, "If we employ blocking at any level, power is affected by variation in the "
                                      "effect size (d (total)) at that level." PB "Therefore, we need to specify how "
                                      "the effect size varies across School and Class.");
    EXPECT_EQ(BuildFrame(d, 81).text, "The following applies to study levels (class, school) that are blocked "
                                      "(stratified or matched)." PB "R-squared is the proportion of variance in effects "
                                      "at that level that is explained by the covariates." PB);
    // Frame 82 covers the levels that frame 81 leaves out: the randomized level and those nested
    // below it, here only the student level.
    EXPECT_EQ(BuildFrame(d, 82).text, "The following applies to study levels that are randomized or nested (student)."
                                      PB "R-squared is the proportion of variance in control-group means that is "
                                      "explained by the covariates." PB "Note that R-squared for a given level is "
                                      "defined as a proportion of the variance at that level, and not of the total "
                                      "variance.");
    EXPECT_EQ(BuildFrame(d, 64).title, "Tau-squared or span of effect size for class");
    EXPECT_EQ(BuildFrame(d, 63).title, "Tau-squared or span of effect size for school");
    // BuildFrame still returns a text for frame 81 when nothing is blocked, with a remark in place
    // of the list of levels. The comparison stops after 64 characters, within the word "design".
    d.randomizedAt = 3; // blocking removed
    EXPECT_EQ(BuildFrame(d, 81).text.substr(0, 64), "The following applies to study levels (none in the current desig");
    EXPECT_EQ(BuildFrame(d, 60).text, "This column is used when the design employs blocking at one or more levels." PB
                                      "Since the current design does not employ blocking, this column will not be "
                                      "used.");
    const GuideDesign orD = ThreeLevelOR();
    // Only the odds ratio gets the closing paragraph on log units, since its span is entered on
    // that scale; the same frame for FourLevelRD3 ends one paragraph earlier.
    EXPECT_EQ(BuildFrame(orD, 70).text, "Option (2). Enter the span of the effects." PB "If you have an estimate for "
                                        "the span of the effects, you may enter this value directly. This estimate may "
                                        "be based on prior studies or on other prior experience." PB "Enter the span "
                                        "in log units in the 'span' column. The program will display the "
                                        "corresponding odds ratios in the 'range' column.");
    EXPECT_EQ(BuildFrame(FourLevelRD3(), 70).text, "Option (2). Enter the span of the effects." PB "If you have an "
                                                   "estimate for the span of the effects, you may enter this value "
                                                   "directly. This estimate may be based on prior studies or on other "
                                                   "prior experience.");
    EXPECT_EQ(BuildFrame(ThreeLevelRB2(), 74).text, "Tau-squared for schools is 0.03." PB "Equivalently, the d for "
                                                    "schools will vary over a span of 0.6 points. " PB "This corresponds "
                                                    "(for example) to a range of -0.3 to 0.8 points.");
    GuideDesign m = ThreeLevelRB2();
    // Metric 3 makes omega the entered value, and both the sentence and the button caption change
    // with it.
    m.tauSqMetric = 3;
    EXPECT_EQ(BuildFrame(m, 73).text, "To modify the number of decimals used for entering omega, right-click on the "
                                      "omega value." PB "Or, click <Set decimals for omega> below.");
}

// One design object is changed step by step through this test, so each check also depends on the
// settings made before it. Moving a block can change the result of a later one.
TEST(GuideFrames, SampleSizeAndWizards)
{
    GuideDesign d = FourLevelRD3();
    EXPECT_EQ(BuildFrame(d, 303).text, "To find the sample size manually, use the spinners to modify the number of "
                                       "districts, schools, classes, and  students, until power reaches the desired "
                                       "level." PB "As you make these changes the program updates the estimated cost "
                                       "of the study.");
    EXPECT_EQ(BuildFrame(d, 308).text.substr(0, 150),
              std::string("The wizard lists the four levels in the study design, districts, schools, classes, and "
                          "students." PB "For schools, for classes, and for students, click either or the two option "
                          "buttons.")
                  .substr(0, 150));
    // Required power is stored as a fraction and shown as a percentage: 0.9 becomes 90%.
    d.reqPower = 0.9;
    EXPECT_EQ(BuildFrame(d, 309).text, "The required power is currently set to 90%." PB "To select another level, click "
                                       "<Desired power> on the toolbar.");
    // While the tool is off, frame 307 asks the user to activate it, and takes the button name
    // from the caption in the design.
    d.optimalToolChecked = false;
    d.optimalToolCaption = QStringLiteral("Optimal");
    EXPECT_EQ(BuildFrame(d, 307).text, "To activate this wizard, click <Optimal> on the toolbar." PB "Click <Next> to "
                                       "proceed.");
    d.optimalComputeOrResetVisible = true;
    d.optimalStatus = QStringLiteral("Set all costs to values greater than zero. Then click <Compute>.");
    EXPECT_EQ(BuildFrame(d, 310).text, "Please correct the error being displayed by the wizard." PB "Then click "
                                       "<Compute> again.");
    // The cost message is still in optimalStatus, but the text now speaks of Reset, so the
    // visibility flag takes precedence over the status.
    d.optimalComputeOrResetVisible = false;
    EXPECT_EQ(BuildFrame(d, 310).text, "To try another set of options, click <Reset> in the wizard." PB "Otherwise, "
                                       "click <Next> in this panel to proceed.");
    d.mdesStatus = QStringLiteral("The minimum detectable effect size is 0.31");
    // The 90% comes from reqPower set above. The 0.31 in the status line is not repeated in the
    // text.
    EXPECT_EQ(BuildFrame(d, 317).text, "The wizard is showing the smallest effect size that can be detected with power "
                                       "of 90%." PB "Click <Paste> to copy this effect size to the main screen." PB
                                       "Click <Next> to proceed.");
    EXPECT_EQ(BuildFrame(TwoLevelHD(), 328).text, "Use the <File> menu to save the current data." PB "When you save the "
                                                  "file, all of the scenarios are saved as well.");
    EXPECT_EQ(BuildFrame(ThreeLevelOR(), 300).text,
              "You have set the basic design, which includes the number of levels, the level at which you will "
              "randomize, and the statistical model." PB "You have also set tentative values for all parameters such "
              "as the effect size, the mean risk, the ICC, tau-squared, R-squared, and costs." PB "Now, we can turn to "
              "the sample size.");
}

// Effects are compared as ordered lists, since the order is that in which they are to be carried
// out.
TEST(GuideFrames, EffectsOfTheWindowFrames)
{
    const GuideDesign d = TwoLevelHD();
    EXPECT_EQ(FrameEffects(d, 304), std::vector<Effect>{Effect::HideOptimal});
    // A window has to be there before it can be placed, hence Ensure before Place. The extra
    // parentheses keep the preprocessor from taking the comma inside the braces as a separator of
    // macro arguments.
    EXPECT_EQ(FrameEffects(d, 308), (std::vector<Effect>{Effect::EnsureOptimal, Effect::PlaceOptimal}));
    EXPECT_EQ(FrameEffects(d, 311), (std::vector<Effect>{Effect::HideOptimal, Effect::HideMDES}));
    EXPECT_EQ(FrameEffects(d, 317), (std::vector<Effect>{Effect::ShowMDES, Effect::PlaceMDES}));
    for (int f : {313, 319, 320, 321, 323})
        EXPECT_EQ(FrameEffects(d, f), std::vector<Effect>{Effect::HideMDES}) << f;
    // Frame 27 follows the view mode of the design: mode 3 shows the ICC part, while the unchanged
    // fixture hides it.
    GuideDesign on = d;
    on.iccViewMode = 3;
    EXPECT_EQ(FrameEffects(on, 27), std::vector<Effect>{Effect::ShowICC});
    EXPECT_EQ(FrameEffects(d, 27), std::vector<Effect>{Effect::HideICC});
    EXPECT_TRUE(FrameEffects(d, 12).empty());
}
