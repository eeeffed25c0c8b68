// Titles, header, footer and table layout, compared verbatim.
#include "graph/model/headerfooter.h"
#include "graph/model/sweep.h"
#include "graph/model/tablelayout.h"
#include "studyfixture.h"

#include <gtest/gtest.h>

namespace tw::powergraph {
namespace {

// Compares the wording of the power graph's titles, header, footer and table layout with literal
// strings, so a changed space or decimal place fails a test. Titles are looked up from one integer
// that CodeOf makes of a variable kind and a level, read against the context built here, where
// level 3 picks the third level name, "Schools". The header is assembled from those titles, while
// the footer is built from a whole Study plus the codes of the X and series variables. A quantity
// whose code is on an axis is worded as varying instead of showing its number.
TitleContext Names(int dataType = 1, int dtype = 2, int binaryType = 1)
{
    TitleContext c;
    c.LevelNames = {"Students", "Classes", "Schools", "Districts"};
    c.GroupNames = {"Treated", "Control"};
    c.DataType = dataType;
    c.DType = dtype;
    c.BinaryType = binaryType;
    return c;
}

// Levels count from 1, and kinds that belong to no level use 0. The level name is lower-cased
// inside "Number of schools" but keeps its capital after "for", as in "ICC for Schools".
TEST(GraphTitles, LongAndShort)
{
    struct Case {
        VarKind kind;
        // The last three values matter for the span rows. dataType 2 turns "means" into "risks".
        // For DRange the long title stays the same while the short one follows the effect: with
        // dataType 1, dtype 2 gives dt and 1 gives dw; with dataType 2, binaryType 1 gives
        // log(OR), 3 gives RD and 2 gives an empty title.
        int level, dataType, dtype, binaryType;
        const char *longTitle, *shortTitle;
    } cases[] = {
        {VarKind::NT, 3, 1, 2, 1, "Number of schools", "Number of schools"},
        {VarKind::NB, 3, 1, 2, 1, "Number of schools", "Number of schools"},
        {VarKind::ICC, 3, 1, 2, 1, "ICC for Schools", "ICC Schools"},
        {VarKind::MRange, 2, 1, 2, 1, "Span of means for Classes", "Span of means (Classes)"},
        {VarKind::MRange, 2, 2, 2, 1, "Span of risks for Classes", "Span of risks (Classes)"},
        {VarKind::TauSq, 3, 1, 2, 1, "Tau-squared for Schools", "Tau-sq Schools"},
        {VarKind::DRange, 2, 2, 2, 1, "Span of effects for Classes", "Span of log(OR) (Classes)"},
        {VarKind::DRange, 2, 2, 2, 3, "Span of effects for Classes", "Span of RD (Classes)"},
        {VarKind::DRange, 2, 2, 2, 2, "Span of effects for Classes", ""},
        {VarKind::DRange, 4, 1, 2, 1, "Span of effects for Districts", "Span of dt (Districts)"},
        {VarKind::DRange, 4, 1, 1, 1, "Span of effects for Districts", "Span of dw (Districts)"},
        {VarKind::Omega, 2, 1, 2, 1, "Omega for Classes", "Omega Classes"},
        {VarKind::Rsq, 1, 1, 2, 1, "R-squared for Students", "R-sq Students"},
        {VarKind::D, 0, 1, 2, 1, "Standard difference (d)", "Std diff (d)"},
        {VarKind::Prev, 0, 2, 2, 1, "Event rate in control group", "Event rate in control group"},
        {VarKind::P2, 0, 2, 2, 1, "Event rate in treated group", "Event rate in treated group"},
        {VarKind::OR, 0, 2, 2, 1, "Odds ratio", "Odds ratio"},
        {VarKind::RR, 0, 2, 2, 1, "Risk ratio", "Risk ratio"},
        {VarKind::RD, 0, 2, 2, 3, "Risk difference", "Risk difference"},
        {VarKind::Alpha, 0, 1, 2, 1, "Alpha", "Alpha"},
        {VarKind::None, 0, 1, 2, 1, "", ""},
    };
    for (const Case &c : cases) {
        const TitleContext n = Names(c.dataType, c.dtype, c.binaryType);
        const int code = CodeOf(c.kind, c.level);
        EXPECT_EQ(GetTitleX(code, n), c.longTitle);
        EXPECT_EQ(GetTitleL(code, n), c.shortTitle);
    }
}

TEST(GraphHeader, OneAndMoreLines)
{
    const TitleContext n = Names();
    // Both factors go in with their long titles, so the header reads "ICC for Classes" and not the
    // short "ICC Classes".
    const auto header = [&n](int lines, int x, int series) {
        return GraphHeaderText(lines, GetTitleX(x, n), GetTitleX(series, n));
    };
    const auto one = header(1, CodeOf(VarKind::NT, 3), kNoVar);
    // The result is optional and is dereferenced right below, so an empty one has to stop the test
    // here.
    ASSERT_TRUE(one);
    EXPECT_EQ(one->line1, "Power as a function of Number of schools");
    EXPECT_EQ(one->line2, "");
    EXPECT_EQ(one->chartText, one->line1);
    // With two lines the factors move to the second header line, joined by "and". The first keeps
    // its trailing space, and the chart text puts a carriage return between the two.
    const auto two = header(2, CodeOf(VarKind::NT, 3), CodeOf(VarKind::ICC, 2));
    EXPECT_EQ(two->line1, "Power as a function of ");
    EXPECT_EQ(two->line2, "Number of schools and ICC for Classes");
    EXPECT_EQ(two->chartText, "Power as a function of \rNumber of schools and ICC for Classes");
    // Zero lines give no header at all, whereas a missing X variable still gives one: its title is
    // empty, so just the opening words remain.
    EXPECT_FALSE(header(0, CodeOf(VarKind::NT, 3), kNoVar));
    EXPECT_EQ(header(1, kNoVar, kNoVar)->line1, "Power as a function of ");
}

TEST(GraphFooter, ThreeLevelHierarchicalMeans)
{
    // The first argument is the number of levels and the second the level that is randomized. Here
    // both are 3, so schools are randomized and the lower levels are nested.
    Study s = test::MakeStudy(3, 3);
    s.var.DType = 1;
    s.var.txtd = 0.25;
    s.Refresh();
    const FooterLines f = GraphFooterText(s, CodeOf(VarKind::NT, 3), kNoVar, {});
    // Slots are fixed by subject: 1 to 4 hold the levels by number, 5 the design, 6 the
    // allocation, 7 the test, 10 the model and 11 the effect size.
    EXPECT_EQ(f.lines[5], "Three-level clustered design. ");
    EXPECT_EQ(f.lines[6], "Schools are randomized. Classes, Students are nested. ");
    EXPECT_EQ(f.lines[7], "Test of difference in means");
    EXPECT_EQ(f.lines[10], "Statistical model - Random-effects at all levels.");
    EXPECT_EQ(f.lines[11], "Effect size - Standardized mean difference, d (within) = 0.2500.");
    EXPECT_EQ(f.lines[3], "Schools - Number varies, ICC = 0.0500, No covariates. ");
    EXPECT_EQ(f.lines[2], "Classes - 4 per group, ICC = 0.0500, No covariates. ");
    EXPECT_EQ(f.lines[1], "Students - 10 per group, No covariates. ");
    // A three-level study leaves the slot of the fourth level empty.
    EXPECT_EQ(f.lines[4], "");
    // The chart text does not follow slot order: it runs 5, 6, 7, 10, 11 and then the levels from
    // the top down, 3, 2, 1. Empty slots are skipped, and no carriage return follows the last
    // line.
    EXPECT_EQ(f.chartText, "Three-level clustered design. \rSchools are randomized. Classes, Students are nested. \r"
                           "Test of difference in means\rStatistical model - Random-effects at all levels.\r"
                           "Effect size - Standardized mean difference, d (within) = 0.2500.\r"
                           "Schools - Number varies, ICC = 0.0500, No covariates. \r"
                           "Classes - 4 per group, ICC = 0.0500, No covariates. \r"
                           "Students - 10 per group, No covariates. ");
}

TEST(GraphFooter, BlockedFixedUnequalAndCovariates)
{
    // Randomizing at level 2 of 3 makes the schools blocks, which brings in their blocked count
    // and a Tau-squared entry.
    Study s = test::MakeStudy(3, 2);
    s.engine.txtNB[3] = 20;
    // Unequal arms are spelled out as "12 treated + 10 control"; equal ones read "per group".
    s.engine.txtNT[2] = 12;
    s.engine.txtNC[2] = 10;
    s.engine.txtModel[3] = 1;
    // One covariate takes the singular and three the plural. The R-squared of level 1 prints as
    // 0.25, but the 0.4 of level 2 does not appear because that variable is on the X axis.
    s.engine.txtQ[1] = 1;
    s.engine.txtRsq[1] = 0.25;
    s.engine.txtQ[2] = 3;
    s.engine.txtRsq[2] = 0.4;
    s.Refresh();
    const FooterLines f = GraphFooterText(s, CodeOf(VarKind::Rsq, 2), kNoVar, {});
    EXPECT_EQ(f.lines[6], "Schools are blocked. Classes are randomized. Students are nested. ");
    EXPECT_EQ(f.lines[10], "Statistical model -  Classes, Students are random,  Schools are fixed.");
    EXPECT_EQ(f.lines[3], "Schools -  20 (blocked) , ICC = 0.0500, Tau-squared = 0.0100, No covariates. ");
    EXPECT_EQ(f.lines[2], "Classes - 12 treated + 10 control, ICC = 0.0500, 3 covariates, R-squared varies. ");
    EXPECT_EQ(f.lines[1], "Students - 10 per group, 1 covariate, R-squared = 0.25. ");
    EXPECT_EQ(GraphFooterText(s, CodeOf(VarKind::TauSq, 3), kNoVar, {}).lines[3],
              "Schools -  20 (blocked) , ICC = 0.0500, Tau-squared varies, No covariates. ");
    // The metric is read straight from the study, with no Refresh in between. Metric 2 words the
    // entry as a span of d, and metric 3 with no factor on the axes drops the entry from the line.
    s.var.TauSqMetric = 2;
    EXPECT_EQ(GraphFooterText(s, CodeOf(VarKind::DRange, 3), kNoVar, {}).lines[3],
              "Schools -  20 (blocked) , ICC = 0.0500, span of d (total) varies, No covariates. ");
    s.var.TauSqMetric = 3;
    EXPECT_EQ(GraphFooterText(s, kNoVar, kNoVar, {}).lines[3], "Schools -  20 (blocked) , ICC = 0.0500, No covariates. ");
}

TEST(GraphFooter, TwoLevelsSpansAndBinaryEffects)
{
    Study s = test::MakeStudy(2, 2);
    s.var.IccMetric = 2;
    // The captions are ready-made texts, for the treated event rate and the standard deviation,
    // and the footer inserts them unchanged.
    const FooterCaptions captions{"0.462", "1.000"};
    FooterLines f = GraphFooterText(s, CodeOf(VarKind::MRange, 2), kNoVar, captions);
    EXPECT_EQ(f.lines[5], "Two-level clustered design.");
    EXPECT_EQ(f.lines[10], "Statistical model - Random-effects at both levels.");
    EXPECT_EQ(f.lines[2], "Classes - 4 per group, span of means varies, No covariates. ");
    EXPECT_EQ(f.lines[12], "Standard deviation within cells = 1.000.");
    EXPECT_TRUE(f.lines[3].empty());
    // A doubled carriage return would mean that an empty slot had been joined in.
    EXPECT_EQ(f.chartText.find("\r\r"), std::string::npos);

    // The third argument makes the outcome binary, so slot 11 describes event rates and an effect
    // instead of d.
    Study b = test::MakeStudy(2, 2, 2);
    b.var.txtOR = 2;
    EXPECT_EQ(GraphFooterText(b, CodeOf(VarKind::NT, 2), kNoVar, captions).lines[11],
              "Event rate in control group = 0.300, Event rate in treated group = 0.462, Odds ratio = 2.000.");
    // With the control rate on the axis the treated rate is left out, since it would change along
    // with it, and the odds ratio prints with four decimals instead of three.
    EXPECT_EQ(GraphFooterText(b, CodeOf(VarKind::Prev), kNoVar, captions).lines[11],
              "Event rate in control group varies, Odds ratio = 2.0000.");
    EXPECT_EQ(GraphFooterText(b, CodeOf(VarKind::Prev), CodeOf(VarKind::OR), captions).lines[11],
              "Event rate in control group varies, Odds ratio varies.");
    EXPECT_EQ(GraphFooterText(b, kNoVar, kNoVar, captions).lines[7], "Test of log odds ratio");
    b.var.BinaryType = 3;
    b.var.txtRD = 0.15;
    b.var.CurrFmt = 4;
    EXPECT_EQ(GraphFooterText(b, CodeOf(VarKind::Prev), kNoVar, captions).lines[11],
              "Event rate in control group varies, Risk difference = 0.1500.");
    // The treated rate stays 0.462 although 0.300 plus 0.150 would be 0.450, because it comes from
    // the caption and is not worked out here.
    EXPECT_EQ(GraphFooterText(b, kNoVar, kNoVar, captions).lines[11],
              "Event rate in control group = 0.300, Event rate in treated group = 0.462, Risk difference = 0.150.");
    EXPECT_EQ(GraphFooterText(b, kNoVar, kNoVar, captions).lines[7], "Test of difference in proportions");
    // Binary type 2 has no effect wording, so the slot stays empty.
    b.var.BinaryType = 2;
    EXPECT_EQ(GraphFooterText(b, kNoVar, kNoVar, captions).lines[11], "");
}

TEST(GraphTableLayout, RowsAndColumns)
{
    GraphTable t;
    t.SetCols(4);
    TableLayout one = GraphFormatTable(t, "Power as a function of Number of schools", "", "Number of schools per condition",
                                       1, false, 43 + 256 * 67 + 65536 * 106);
    EXPECT_EQ(one.caption, "Power as a function of Number of schools");
    // One line without cost shows the heading rows 0 to 2 and then rows 4 and 5.
    for (int r = 0; r < GraphTable::kRows; ++r)
        EXPECT_EQ(one.rowVisible[static_cast<size_t>(r)], r == 0 || r == 1 || r == 2 || r == 4 || r == 5) << r;
    EXPECT_FALSE(one.labelColumnVisible);
    EXPECT_EQ(t.Text(0, 1), "Table of Power");
    EXPECT_EQ(t.Text(0, 3), "Table of Power");
    EXPECT_EQ(t.Text(1, 2), "Number of schools per condition");
    // The cost title is written even though row 10 is hidden in this layout.
    EXPECT_EQ(t.Text(10, 1), "Table of Cost");
    EXPECT_TRUE(t.Text(0, 0).empty());
    EXPECT_EQ(one.rowHeight[0], 600);
    EXPECT_EQ(one.rowHeight[11], 600);

    // The same table is laid out again, so row visibility must be set afresh. The caption joins
    // both header lines with a space, which after the first line's own trailing space gives two.
    TableLayout three = GraphFormatTable(t, "Power as a function of ", "X and Y", "X", 3, true, 0);
    EXPECT_EQ(three.caption, "Power as a function of  X and Y");
    for (int r = 0; r < GraphTable::kRows; ++r) {
        // The power block runs from row 4 to row 4 plus the number of lines, here 7. Turning cost
        // on adds its headings in rows 10 to 12 and its block in 14 to 17.
        const bool shown = (r <= 2) || (r >= 4 && r <= 7) || (r >= 10 && r <= 12) || (r >= 14 && r <= 17);
        EXPECT_EQ(three.rowVisible[static_cast<size_t>(r)], shown) << r;
    }
    EXPECT_TRUE(three.labelColumnVisible);
    EXPECT_EQ(three.labelColumnWidth, 2200);
    EXPECT_EQ(three.columnWidth, 1000);
}

} // namespace
} // namespace tw::powergraph
