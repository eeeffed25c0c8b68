// The graph window's rules without widgets: the tool of every input code,
// the menus of a few designs, the dialogs' checks and the export texts.
#include "graphwindow/model/dialogrules.h"
#include "graphwindow/model/graphexport.h"
#include "graphwindow/model/graphtools.h"

#include <gtest/gtest.h>

using namespace tw::graphwin;
using tw::powergraph::CodeOf;

namespace {

// Checks the names in both directions: a code gives its X and L tool names, and TargetOf reads a
// name back into a kind. Inputs held per level take four consecutive codes, one a level, so 10 is
// level 2 of the group that starts at 9; the single inputs start at 33.
TEST(GraphTools, EveryCodeHasItsToolAndBack)
{
    // Code, X tool, as the table of inputs lists them.
    const std::pair<int, const char *> rows[] = {
        {1, "X Number of Level 1"},  {4, "X Number of Level 4"},  {6, "X Number of Level 2"},
        {9, "X ICC for Level 1"},    {12, "X ICC for Level 4"},   {15, "X MRange for Level 3"},
        {18, "X Tau-sq for Level 2"}, {24, "X DRange for Level 4"}, {27, "X Omega for Level 3"},
        {29, "X R-sq for Level 1"},  {33, "X Std difference, d"}, {34, "X Event rate in control group"},
        {35, "X Odds ratio"},        {36, "X Risk ratio"},        {37, "X Risk difference"},
        {38, "X Event rate in treated group"}, {39, "X Alpha"}};
    for (const auto &[code, tool] : rows) {
        EXPECT_EQ(XTool(code), tool) << code;
        // tool + 1 skips the leading X, so "X Alpha" is expected as "L Alpha".
        EXPECT_EQ(LTool(code), "L" + std::string(tool + 1)) << code;
    }
    for (int code = 1; code <= 39; ++code) {
        const ToolTarget t = TargetOf(XTool(code));
        ASSERT_TRUE(t.xTool) << code;
        const int level = tw::powergraph::LevelOf(code);
        // Codes 9, 13, 17, 21 and 25 are the level 1 places of the groups between the number tools
        // and R-squared. They have a tool name, but it must read back as no input.
        const bool noInput = level == 1 && code >= 9 && code <= 28;
        if (noInput) {
            EXPECT_EQ(t.kind, VarKind::None) << code;
            continue;
        }
        // The number tools stand for units per group; blocking is read at the click.
        const VarKind k = tw::powergraph::KindOf(code) == VarKind::NB ? VarKind::NT : tw::powergraph::KindOf(code);
        EXPECT_EQ(CodeOf(t.kind, level), CodeOf(k, level)) << code;
        EXPECT_TRUE(TargetOf(LTool(code)).seriesTool);
    }
    EXPECT_TRUE(TargetOf("L None").none);
    EXPECT_FALSE(TargetOf("Colors 1").xTool || TargetOf("Colors 1").seriesTool);
}

TEST(GraphTools, BandsInTheirOrderWithTheStoredSeparators)
{
    const auto x = XBandTools();
    // Seven groups of four levels make 28, the seven single inputs 35, and the tool that modifies
    // the range is the 36th.
    ASSERT_EQ(x.size(), 36u);
    EXPECT_EQ(x.front().name, "X Number of Level 4");
    EXPECT_EQ(x.front().caption, "Number of Level 4");
    // Each group counts down from level 4, so index 8, after the number and ICC groups, is level 4
    // of the third group.
    EXPECT_EQ(x[8].caption, "Span of means for Level 4");
    EXPECT_EQ(x.back().name, "Modify range for X-axis");
    const auto l = LBandTools();
    EXPECT_EQ(l.front().name, "L None");
    EXPECT_EQ(l.front().caption, "None");
    for (const auto &band : {x, l})
        for (const ToolSpec &s : band)
            EXPECT_EQ(s.separator, s.name == "X Alpha" || s.name == "L Alpha" || s.name == "Modify range for X-axis")
                << s.name;
}

// All four names are filled in although two levels are used, so a test can raise NumLevels without
// naming more. LevelNames starts at index 0 with level 1, whereas covariates and blocked are
// indexed by the level itself.
MenuDesign TwoLevels()
{
    MenuDesign d;
    d.NumLevels = 2;
    d.LevelNames = {"Students", "Classes", "Schools", "Districts"};
    return d;
}

// The visible tools of a band in order, a "|" before each separated one.
std::string Shown(const MenuState &m, const std::vector<ToolSpec> &band)
{
    std::string out;
    bool any = false;
    for (const ToolSpec &s : band) {
        const MenuTool &t = m.at(s.name);
        if (!t.visible)
            continue;
        // The first visible tool gets no mark even if its separator is set, as nothing stands
        // before it. A later one gets "|" or ",", which makes both the grouping and the order
        // visible in one string.
        out += (any && t.separator ? "|" : any ? "," : "") + t.caption;
        any = true;
    }
    return out;
}

// Levels are listed from the outermost in, under the design's own names in lower case. Levels 3
// and 4 are hidden, and the ICC is offered for classes but not for students, the lowest level.
TEST(GraphMenus, TwoLevelsMeansIcc)
{
    MenuState m = InitialMenus();
    PlanMenus(m, TwoLevels());
    EXPECT_EQ(Shown(m, XBandTools()),
              "Number of classes,Number of students|ICC for classes|d (within)|Alpha|Modify range for X-axis");
    EXPECT_EQ(Shown(m, LBandTools()), "None|Number of classes,Number of students|ICC for classes|d (within)|Alpha");
}

// The binary outcome changes both wording and choice: the span is one of risks, and the event rate
// with the risk difference takes the place of d.
TEST(GraphMenus, SpanOfRisksAndRiskDifference)
{
    MenuDesign d = TwoLevels();
    d.IccMetric = 2;
    d.DataType = 2;
    d.BinaryType = 3;
    d.covariates[1] = 2; // level 1's R-squared stays hidden for a binary outcome
    MenuState m = InitialMenus();
    PlanMenus(m, d);
    EXPECT_EQ(Shown(m, XBandTools()), "Number of classes,Number of students|Span of risks for classes|"
                                      "Event rate in control group,Risk difference|Alpha|Modify range for X-axis");
}

TEST(GraphMenus, FourLevelsOmegaAndCovariates)
{
    MenuDesign d;
    d.NumLevels = 4;
    d.LevelNames = {"Students", "Classes", "Schools", "Districts"};
    d.TauSqMetric = 3;
    // Slot 0 is unused in both arrays: levels 3 and 4 are blocked, and levels 1 and 3 have a
    // covariate. Omega is therefore expected at 4 and 3 but not at 2.
    d.blocked = {false, false, false, true, true};
    d.covariates = {0, 1, 0, 1, 0};
    MenuState m = InitialMenus();
    PlanMenus(m, d);
    EXPECT_TRUE(m["X Omega for Level 4"].visible);
    EXPECT_TRUE(m["X Omega for Level 3"].visible);
    EXPECT_FALSE(m["X Omega for Level 2"].visible);
    EXPECT_FALSE(m["X Omega for Level 4"].separator);
    EXPECT_FALSE(m["X Omega for Level 3"].separator);
    EXPECT_FALSE(m["X Tau-sq for Level 4"].visible);
    // The separator belongs to the highest level shown in the group. With R-squared at levels 3
    // and 1, level 3 comes first in the band and carries it, while level 1 follows without one.
    EXPECT_TRUE(m["X R-sq for Level 3"].separator);
    EXPECT_TRUE(m["X R-sq for Level 1"].visible);
    EXPECT_FALSE(m["X R-sq for Level 1"].separator);
    EXPECT_EQ(m["L R-sq for Level 3"].caption, "R-sq for schools");
}

// PlanMenus works on the state it is given and does not clear separators set before. The two-level
// plan marks ICC for level 2, the three-level plan marks level 3, and both marks remain. A caller
// who wants a menu free of earlier plans must start from InitialMenus.
TEST(GraphMenus, SeparatorsOfAnEarlierBuildStay)
{
    MenuState m = InitialMenus();
    PlanMenus(m, TwoLevels());
    MenuDesign three = TwoLevels();
    three.NumLevels = 3;
    PlanMenus(m, three);
    EXPECT_TRUE(m["X ICC for Level 3"].separator);
    EXPECT_TRUE(m["X ICC for Level 2"].separator);
    EXPECT_TRUE(m["X ICC for Level 3"].visible);
    EXPECT_FALSE(m["X Number of Level 4"].visible);
}

TEST(XRangeRules, LimitsAndMessages)
{
    const XRangeRule d = XRangeRuleOf(33);
    // The first argument chooses between the typed range (1) and an automatic one (0). refused is
    // indexed from 1, the start, to 2, the end; here 0.2 lies within -10 to 10 and 12 does not, so
    // the end alone is refused.
    XRangeCheck c = CheckXRange(1, 0.2, 12, d);
    EXPECT_FALSE(c.ok);
    EXPECT_FALSE(c.refused[1]);
    EXPECT_TRUE(c.refused[2]);
    EXPECT_EQ(c.message, "Values must fall in the range of -10.000 to 10.000.");
    EXPECT_EQ(CheckXRange(1, 0, 2, XRangeRuleOf(2)).message, "Values must fall in the range of 1 to 1000000.");
    c = CheckXRange(1, 0.3, 0.3, d);
    EXPECT_TRUE(c.refused[1] && c.refused[2]);
    EXPECT_EQ(c.message, "The start and end values cannot be the same.");
    // An ICC range in the user's order passes as typed.
    XRangeRule icc = XRangeRuleOf(10);
    EXPECT_TRUE(icc.scanned);
    // The rule is a value the caller may adjust before the check, here by setting the upper limit.
    // The range then runs from 0.25 down to 0.05 and must pass without being reordered.
    icc.highest = 0.5;
    c = CheckXRange(1, 0.25, 0.05, icc);
    EXPECT_TRUE(c.ok);
    EXPECT_EQ(c.message, "X-axis will use range shown above");
    // Two equal values would be refused in a typed range, but an automatic range leaves them
    // unchecked.
    EXPECT_EQ(CheckXRange(0, 5, 5, d).message, "X-axis will be set automatically.");
    EXPECT_EQ(XRangeRuleOf(30).decimals, 2);
}

TEST(SeriesRules, ChecksSortingAndTheDefaultSecondValue)
{
    // Values sit in slots 1 to the count, with slot 0 unused. Sorting keeps to those slots, so the
    // zeros at either end stay where they are: 20, 50, 10 becomes 50, 20, 10 for code 2, while the
    // ICC series below sorts upwards.
    std::array<double, 6> v{0, 20, 50, 10, 0, 0};
    ASSERT_TRUE(CheckSeries(v, 3, SeriesRuleOf(2)).ok);
    EXPECT_EQ(SortSeries(v, 3, SeriesRuleOf(2).descending), 3);
    EXPECT_EQ(v, (std::array<double, 6>{0, 50, 20, 10, 0, 0}));
    std::array<double, 6> icc{0, 0.1, 0.05, 0.2, 0, 0};
    SortSeries(icc, 3, SeriesRuleOf(10).descending);
    EXPECT_EQ(icc, (std::array<double, 6>{0, 0.05, 0.1, 0.2, 0, 0}));

    std::array<double, 6> same{0, 0.3, 0.5, 0.3, 0, 0};
    // Both holders of a repeated value are refused, slots 1 and 3 with 0.3, and the 0.5 between
    // them is not.
    SeriesCheck c = CheckSeries(same, 3, SeriesRuleOf(33));
    EXPECT_FALSE(c.ok);
    EXPECT_TRUE(c.refused[1] && c.refused[3] && !c.refused[2]);
    EXPECT_EQ(c.message, "Each value must be unique.");
    std::array<double, 6> odds{0, 0, 2, 0, 0, 0};
    // The count of 2 keeps the trailing zeros out of the check; the zero in slot 1 is below 0.001
    // and is refused.
    c = CheckSeries(odds, 2, SeriesRuleOf(35));
    EXPECT_TRUE(c.refused[1] && !c.refused[2]);
    EXPECT_EQ(c.message, "Values must fall in the range of 0.001 to 1000.000.");

    // The second box of a first opening passes beside the first.
    for (int code : {2, 6, 10, 30, 33, 34, 35, 36, 37, 38, 39}) {
        const SeriesRule r = SeriesRuleOf(code);
        // The first value must itself be valid for its kind, or the check would fail whatever the
        // default was: 20 for the counts, 1.5 for the ratios and 0.05 for the rest. The default
        // second value must then be in range and differ from it.
        const double first = code == 2 || code == 6 ? 20 : code == 35 || code == 36 ? 1.5 : 0.05;
        std::array<double, 6> vals{0, first, DefaultSecondValue(first, r), 0, 0, 0};
        EXPECT_TRUE(CheckSeries(vals, 2, r).ok) << code << " " << vals[2];
    }
}

TEST(GraphExport, SheetRowsBoldAndFooterOrder)
{
    tw::powergraph::GraphTable t;
    t.Clear(4);
    for (int c = 1; c < 4; ++c) {
        t.SetText(0, c, "Table of Power");
        t.SetText(1, c, "Number of classes");
        t.SetNumber(2, c, std::to_string(10 * c), 10 * c, "0");
        t.SetNumber(4, c, "0.5000", 0.5, "0.0000");
    }
    t.SetText(4, 0, "A");
    // Hidden rows leave no gap in the sheet. Rows 0, 1, 2 and 4 are shown and follow the header
    // and a blank row, so table row 4 lands on sheet row 5.
    std::vector<bool> hidden(21, true);
    for (int r : {0, 1, 2, 4})
        hidden[size_t(r)] = false;
    FooterLines f{};
    f[1] = "one";
    f[4] = "four";
    f[5] = "five";
    const Sheet s = BuildExportSheet(t, hidden, "Power as a function", f);
    ASSERT_EQ(s.size(), 2u + 4u + 1u + 3u);
    EXPECT_EQ(s[0][1].text, "Power as a function");
    EXPECT_TRUE(s[0][1].bold);
    EXPECT_TRUE(s[1].empty());
    EXPECT_EQ(s[2][1].text, "Table of Power");
    // The title is stored in each of the three value columns, but the sheet keeps it in the first
    // and leaves the next one empty.
    EXPECT_EQ(s[2][2].text, "");
    EXPECT_TRUE(s[4][1].bold);  // X values
    EXPECT_FALSE(s[5][1].bold); // a power
    EXPECT_TRUE(s[5][0].bold);  // its label
    // Numbers keep their values and formats; titles and labels are texts.
    EXPECT_TRUE(s[4][3].number);
    EXPECT_EQ(s[4][3].value, 30);
    EXPECT_EQ(s[4][3].format, "0");
    EXPECT_TRUE(s[5][2].number);
    EXPECT_EQ(s[5][2].format, "0.0000");
    EXPECT_FALSE(s[5][0].number);
    EXPECT_FALSE(s[2][1].number);
    EXPECT_FALSE(s[2][2].number);
    EXPECT_TRUE(s[6].empty());
    EXPECT_EQ(s[7][1].text, "five");
    EXPECT_EQ(s[8][1].text, "four");
    EXPECT_EQ(s[9][1].text, "one");
}

TEST(GraphExport, HeaderAndFooterAsTextAndRtf)
{
    HeaderLines h{};
    FooterLines f{};
    EXPECT_EQ(HeaderFooterText(h, f), "\r");
    h[1] = "Power";
    for (int i = 1; i <= 4; ++i)
        f[size_t(i)] = std::to_string(i);
    EXPECT_EQ(HeaderFooterText(h, f), "Power\r\r4\r3\r2\r1\r");
    // Each escaped unit is followed by \'3f, the hex form of "?", which a reader without Unicode
    // support shows instead.
    EXPECT_EQ(RtfEscape(u"a\\b{c}d \u00e9\u4e2d"), "a\\\\b\\{c\\}d \\u233\\'3f\\u20013\\'3f");
    EXPECT_EQ(RtfEscape(u"\U0001F600"), "\\u-10179\\'3f\\u-8704\\'3f");
    const std::string rtf = HeaderFooterRtf({u"", u"Po{w}er", u""}, {});
    EXPECT_NE(rtf.find("\\fs22"), std::string::npos);
    // The empty paragraph before the closing brace is the break between header and footer, kept
    // even when the footer is empty.
    EXPECT_NE(rtf.find("Po\\{w\\}er\\par\n\\par\n}"), std::string::npos);
}

} // namespace
