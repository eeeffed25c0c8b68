// The layouts of the ICC and tau-squared windows against the heights,
// positions and texts worked out for each design.
#include "app/variance/windowlayout.h"

#include <gtest/gtest.h>

using namespace tw::variance;

namespace {

// LevelNames starts with level 1 at index 0, unlike the row arrays of the layouts, where the index
// is the level itself. GroupNames[1] is the group named in the ICC window's title.
VarianceInputs Design(int levels, int at, int dataType, int binaryType = 1)
{
    VarianceInputs d;
    d.NumLevels = levels;
    d.RandomizedAt = at;
    d.DataType = dataType;
    d.BinaryType = binaryType;
    d.LevelNames = {"Students", "Classes", "Schools", "Districts"};
    d.GroupNames = {"Treated", "Control"};
    return d;
}

} // namespace

// The height depends on the number of rows alone. Means have a row for each level and binary
// outcomes none for level 1, which is why 3 levels of means and 4 levels of a binary outcome both
// give 4560.
TEST(IccLayout, BaseHeightsAndRows)
{
    struct Case {
        int levels, dataType, height;
    } cases[] = {{2, 1, 3960}, {3, 1, 4560}, {4, 1, 5160}, {2, 2, 3360}, {3, 2, 3960}, {4, 2, 4560}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.levels << " levels, kind " << c.dataType);
        const IccLayout l = LayoutICC(Design(c.levels, c.levels, c.dataType));
        EXPECT_EQ(l.Height, c.height);
        EXPECT_EQ(l.Width, 10635);
        EXPECT_EQ(l.MsgTop, c.height - 600);
        const int rows = c.dataType == 1 ? c.levels : c.levels - 1;
        // The top of the lowest row, on which the parts below it depend. Two rows give 2200, then
        // the rule at 2800, the footer at 3000, the message at 3360 and a height of 3960.
        const int yLast = 1000 + 600 * rows;
        EXPECT_EQ(l.RuleY, yLast + 600);
        EXPECT_EQ(l.FooterTop, yLast + 800);
        EXPECT_EQ(l.SchematicHeight, yLast - 1560 + 375);
        EXPECT_EQ(l.RowTop[c.levels], 1600); // the top level first
        for (int k = 1; k <= 4; ++k) {
            // Arrays have room for four levels, so the rows above the design's top level must be
            // reported as hidden too.
            const bool shown = k <= c.levels && (c.dataType == 1 || k >= 2);
            EXPECT_EQ(l.RowShown[k], shown) << "row " << k;
        }
    }
}

TEST(IccLayout, MeansTwoLevelsWorkedPositions)
{
    const IccLayout l = LayoutICC(Design(2, 2, 1));
    EXPECT_EQ(l.RowTop[2], 1600);
    EXPECT_EQ(l.RowTop[1], 2200);
    // The lowest row starts at 2200, so 2200 - 1560 + 375 = 1015.
    EXPECT_EQ(l.SchematicHeight, 1015);
    EXPECT_EQ(l.RuleY, 2800);
    EXPECT_EQ(l.FooterTop, 3000);
    EXPECT_EQ(l.MsgTop, 3360);
    EXPECT_EQ(*l.Caption, "  ICC and range of means");
    EXPECT_EQ(*l.Title, "The control-group mean will vary across classes as shown here.");
    EXPECT_EQ(*l.HeadExample, "Range of means in the control group");
    EXPECT_EQ(*l.Footer, "Range includes 95% of units, shown centered on mean.");
    EXPECT_EQ(*l.OptionsShown, true);
    EXPECT_EQ(*l.MaxSpan, 1000000);
    EXPECT_EQ(*l.SpanToolCaption, "Enter span of means");
    // No value means that the layout leaves the number of decimals alone; for risks it sets 2.
    EXPECT_FALSE(l.SpanDecimals.has_value());
    EXPECT_TRUE(l.SpanStepZeroToOne);
    EXPECT_FALSE(l.SpanStepToOne);
    // The five slots are the step tools from the smallest step to the largest. Means start with
    // the third and offer all five; risks start with the first and offer two, since a risk span
    // cannot pass 1.
    EXPECT_EQ(l.StepTools->Checked, (std::array<bool, 5>{false, false, true, false, false}));
    EXPECT_EQ(l.StepTools->Shown, (std::array<bool, 5>{true, true, true, true, true}));
}

TEST(IccLayout, BinaryTitlesAndSettings)
{
    VarianceInputs d = Design(4, 4, 2);
    // The title must take the group's own name in lower case, not a fixed "control".
    d.GroupNames[1] = "Comparison";
    const IccLayout l = LayoutICC(d);
    EXPECT_EQ(*l.Title, "The comparison-group risk will vary across districts, schools and classes as shown here.");
    EXPECT_EQ(*l.Caption, "  ICC and range of risks");
    EXPECT_EQ(*l.HeadExample, "Range of risks in the comparison group");
    EXPECT_EQ(*l.OptionsShown, false);
    EXPECT_EQ(*l.MaxSpan, 1);
    EXPECT_EQ(*l.SpanToolCaption, "Enter span of risks");
    EXPECT_EQ(l.SpanDecimals, 2);
    EXPECT_TRUE(l.SpanStepToOne);
    EXPECT_EQ(l.StepTools->Checked, (std::array<bool, 5>{true, false, false, false, false}));
    EXPECT_EQ(l.StepTools->Shown, (std::array<bool, 5>{true, true, false, false, false}));
    // With two names there is no comma, just "and". Level 1 is left out of the list because it is
    // what varies within the others.
    EXPECT_EQ(*LayoutICC(Design(3, 3, 1)).Title,
              "The control-group mean will vary across schools and classes as shown here.");
}

// Here the number of rows is levels - at. Four levels at 1 give three rows, the lowest at 2800,
// and so a height of 2800 + 1760 = 4560; four levels at 3 give one row and 3360.
TEST(TauLayout, HeightsRowsAndRules)
{
    struct Case {
        int levels, at;
        std::array<int, 5> tops; // 0: hidden
        int rules, footer, height, schematic;
    } cases[] = {
        {2, 1, {0, 0, 1600, 0, 0}, 2200, 2400, 3360, 415},
        {4, 1, {0, 0, 2800, 2200, 1600}, 3400, 3600, 4560, 1615},
        {4, 3, {0, 0, 0, 0, 1600}, 2200, 2400, 3360, 415},
        {3, 1, {0, 0, 2200, 1600, 0}, 2800, 3000, 3960, 1015},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.levels << " levels at " << c.at);
        const TauLayout l = LayoutTauSq(Design(c.levels, c.at, 1), false);
        EXPECT_FALSE(l.HideOnly);
        for (int k = 2; k <= 4; ++k) {
            // A top of 0 in the table marks a hidden row, whose position is then not checked.
            EXPECT_EQ(l.RowShown[k], c.tops[k] != 0) << "row " << k;
            if (c.tops[k])
                EXPECT_EQ(l.RowTop[k], c.tops[k]) << "row " << k;
        }
        EXPECT_EQ(l.RuleY, c.rules);
        EXPECT_EQ(l.FooterTop, c.footer);
        EXPECT_EQ(l.Height, c.height);
        EXPECT_EQ(l.MsgTop, c.height - 600);
        EXPECT_EQ(l.SchematicHeight, c.schematic);
    }
}

// The wording depends on the outcome and, for means, on DType. A "\r" inside a caption starts a
// second line.
TEST(TauLayout, TextsByOutcome)
{
    const std::string cr = "\r";
    VarianceInputs d = Design(4, 1, 1);
    d.DType = 1;
    TauLayout l = LayoutTauSq(d, false);
    EXPECT_EQ(*l.Title, "The effect size (d) will vary across districts, schools and classes as shown here.");
    EXPECT_EQ(*l.Caption, "Tau-squared and distribution of effect sizes (d)");
    EXPECT_EQ(*l.HeadExample, "Range of the effect size d (within) across blocks");
    EXPECT_EQ(*l.HeadUnit, "Unit");
    EXPECT_EQ(*l.HeadWidth, "Span");
    EXPECT_EQ(*l.Footer, "Range is 95% of effects, centered on mean effect.");
    EXPECT_EQ(l.HeadTop, 960);
    EXPECT_EQ(l.HeadHeight, 495);
    EXPECT_EQ(l.UnderlineY, 360);
    d.DType = 2;
    EXPECT_EQ(*LayoutTauSq(d, false).HeadExample, "Range of the effect size d (total) across blocks");

    l = LayoutTauSq(Design(3, 1, 2, 1), false);
    EXPECT_EQ(*l.Title, "The effect size (the log odds ratio) will vary across schools and classes as shown here.");
    EXPECT_EQ(*l.Caption, "Tau-squared and distribution of effect sizes (log odds ratio)");
    EXPECT_EQ(*l.HeadWidth, "Span" + cr + "(log scale)");
    EXPECT_EQ(*l.HeadTauSq, "Tau-sq" + cr + "(log scale)");
    // Heads with one line of text get a leading "\r", so that they stand level with the second
    // line of the heads marked "(log scale)".
    EXPECT_EQ(*l.HeadUnit, cr + "Unit");
    EXPECT_EQ(*l.HeadExample, cr + "Range of the odds ratio (raw scale) across blocks");
    // The two-line heads start 100 higher and are 200 taller. They end at 860 + 695 = 1555, still
    // above the first row at 1600.
    EXPECT_EQ(l.HeadTop, 860);
    EXPECT_EQ(l.HeadHeight, 695);
    EXPECT_EQ(l.UnderlineY, 510);
    EXPECT_EQ(l.RowTop[3], 1600); // the rows still start at 1600

    l = LayoutTauSq(Design(2, 1, 2, 3), false);
    EXPECT_EQ(*l.Title, "The effect size (the risk difference) will vary across classes as shown here.");
    EXPECT_EQ(*l.Caption, "Tau-squared and distribution of effect sizes (risk differences)");
    EXPECT_EQ(*l.HeadExample, "Range of the effect size (risk difference) across blocks");
    EXPECT_EQ(l.StepTools->Checked, (std::array<bool, 5>{true, false, false, false, false}));
    EXPECT_EQ(l.StepTools->Shown, (std::array<bool, 5>{true, true, false, false, false}));
}

// The limit on the span is set when the span is the entry, mode 2: 1 for the odds ratio and
// 1000000 for means. In the other modes it has no value, so an earlier limit is not replaced.
TEST(TauLayout, EntryModesWidthAndNoBlocking)
{
    for (int mode : {1, 2, 3}) {
        VarianceInputs d = Design(2, 1, 2, 1);
        d.TauSqMetric = mode;
        const TauLayout l = LayoutTauSq(d, false);
        EXPECT_EQ(*l.Caption, "Tau-squared and distribution of effect sizes (log odds ratio)");
        EXPECT_EQ(l.MaxSpan.has_value(), mode == 2);
        if (mode == 2)
            EXPECT_EQ(*l.MaxSpan, 1);
    }
    VarianceInputs d = Design(2, 1, 1);
    d.TauSqMetric = 2;
    EXPECT_EQ(*LayoutTauSq(d, false).MaxSpan, 1000000);
    // The second argument asks for the omega column, which makes the window 1300 wider and moves
    // the end of the title rule by 1350.
    EXPECT_EQ(LayoutTauSq(d, true).Width, 11935);
    EXPECT_EQ(LayoutTauSq(d, true).TitleRuleEnd, 11550);
    EXPECT_EQ(LayoutTauSq(d, false).Width, 10635);
    EXPECT_EQ(LayoutTauSq(d, false).TitleRuleEnd, 10200);
    EXPECT_TRUE(LayoutTauSq(Design(3, 3, 1), false).HideOnly);
}

// Picks the menu for a press on a panel; an empty name means no menu. Button 1 is left, 2 right
// and 4 middle, and index 0 is the column head. An unknown metric gives no menu.
TEST(PopupBands, IccWindowPanels)
{
    // Level 1 has no ICC to enter, so its ICC panel opens nothing. Its span is an entry in both
    // metrics, so pnlWidth(1) opens popMRange in either, while the other widths do so in metric 2.
    struct Case {
        const char *panel;
        int index, button, metric;
        const char *band;
    } cases[] = {
        {"pnlICC", 0, 2, 1, "popICCView"}, {"pnlICC", 1, 2, 1, ""},          {"pnlICC", 3, 2, 1, "popICC"},
        {"pnlICC", 2, 2, 2, "popICCView"}, {"pnlICC", 1, 2, 2, ""},          {"pnlICC", 2, 1, 1, ""},
        {"pnlICC", 2, 4, 1, ""},           {"pnlICC", 2, 2, 3, ""},          {"pnlWidth", 1, 2, 1, "popMRange"},
        {"pnlWidth", 0, 2, 1, "popICCView"}, {"pnlWidth", 3, 2, 1, "popICCView"},
        {"pnlWidth", 0, 2, 2, "popICCView"}, {"pnlWidth", 1, 2, 2, "popMRange"},
        {"pnlWidth", 4, 4, 2, "popMRange"}, // a middle press opens it too
        {"pnlWidth", 4, 1, 2, ""},           {"pnlWidth", 2, 2, 5, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IccPanelBand(c.panel, c.index, c.button, c.metric), c.band)
            << c.panel << "(" << c.index << ") button " << c.button << " mode " << c.metric;
}

// Panels are listed in the order of their entry modes, so p + 1 == mode finds the column being
// entered. Its rows open the menu for values; its head and the other columns open the view menu.
TEST(PopupBands, TauWindowPanels)
{
    const char *panels[3] = {"pnlTauSq", "pnlWidth", "pnlOmega"};
    const char *values[3] = {"popTauSq", "popDRange", "popOmega"};
    for (int p = 0; p < 3; ++p)
        for (int mode = 1; mode <= 3; ++mode) {
            EXPECT_EQ(TauPanelBand(panels[p], 0, 2, mode), "popTauSqView");
            for (int k = 2; k <= 4; ++k)
                EXPECT_EQ(TauPanelBand(panels[p], k, 2, mode), p + 1 == mode ? values[p] : "popTauSqView");
            EXPECT_EQ(TauPanelBand(panels[p], 2, 1, mode), ""); // the left button does nothing
        }
    // A mode outside 1 to 3 or a panel without a menu gives an empty name.
    EXPECT_EQ(TauPanelBand("pnlTauSq", 2, 2, 4), "");
    EXPECT_EQ(TauPanelBand("pnlUnit", 2, 2, 1), "");
}
