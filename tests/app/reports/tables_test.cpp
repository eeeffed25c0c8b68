// The four report tables for the fixture designs: columns, texts, spans,
// shades, rows left after the deletions, and the height that decides the
// page break.
#include "fixtures.h"

#include "app/reports/model/tables.h"

#include <gtest/gtest.h>

using namespace tw::reports;

namespace {

// Columns count from 1, so the loop runs up to and including Cols(). Widths are in twips, the unit
// of the heights too: 1440 to the inch.
std::vector<int> Widths(const ReportTable &t)
{
    std::vector<int> w;
    for (int c = 1; c <= t.Cols(); ++c)
        w.push_back(t.ColWidth(c));
    return w;
}

// Reads one row as plain text, cells covered by a span included. The result counts from 0 while
// the table's columns count from 1, so column 7 is index 6 in the tests below. Row 0 is the
// heading, and Rows() leaves it out: the last valid r is Rows() itself.
std::vector<std::string> Row(const ReportTable &t, int r)
{
    std::vector<std::string> out;
    for (int c = 1; c <= t.Cols(); ++c)
        out.push_back(t.At(r, c).text);
    return out;
}

using Strings = std::vector<std::string>;

} // namespace

TEST(ReportMainTable, TwoLevelHierarchicalKeepsOnlyColumnsThatCarrySomething)
{
    const ReportTable t = ReportMainTable(fixtures::MeansTwoLevel());
    // These widths add up to 8400 twips, which fits without shrinking, so the font size stays at
    // 9.
    EXPECT_EQ(Widths(t), (std::vector<int>{1200, 1300, 900, 900, 800, 1500, 900, 900}));
    EXPECT_DOUBLE_EQ(t.FontSize, 9);
    // ASSERT rather than EXPECT: the checks below read cells by row number, so the test must stop
    // here if the table is shorter.
    ASSERT_EQ(t.Rows(), 3);
    // Each group heading spans two columns. Its text sits in the first, and the covered cell holds
    // a single blank, not an empty string.
    EXPECT_EQ(Row(t, 0), (Strings{" ", " ", "Number of units", " ", "Variation\rin means", " ", "Cost per unit", " "}));
    EXPECT_EQ(Row(t, 1), (Strings{"", "", "Treated", "Control", "ICC", "Example", "Treated", "Control"}));
    // Levels run from the top of the hierarchy down, after two heading rows. With n levels, level
    // k is in row n + 2 - k: classes (level 2 of 2) in row 2, students (level 1) in row 3.
    EXPECT_EQ(Row(t, 2),
              (Strings{"Classes", "(Randomized)", "10", "10", "0.10", "-0.63 to 0.63", "1000", "1000"}));
    EXPECT_EQ(Row(t, 3), (Strings{"Students", "(Nested)", "20", "20", "", "", "100", "100"}));
    EXPECT_EQ(t.At(0, 1).span, 2);
    EXPECT_EQ(t.At(0, 3).span, 2);
    EXPECT_EQ(t.At(0, 5).span, 2);
    EXPECT_EQ(t.At(0, 7).span, 2);
    EXPECT_EQ(t.At(2, 3).back, kShadeBlue);
    EXPECT_EQ(t.At(2, 4).back, kShadeYellow);
    EXPECT_EQ(t.At(2, 3).align, kAlignRight);
    EXPECT_EQ(t.At(2, 1).align, kAlignLeft);
    EXPECT_EQ(t.At(1, 5).align, kAlignCentre);
    // Heading 0.4in and three rows of 0.2in, the heading counted for the page break.
    EXPECT_EQ(TotHeight(t), 576 + 3 * 288);
}

// A blocked level has one value for both groups, so its Treated and Control cells become one
// centred green cell. The two halves differ only in IncludeSpans, which decides whether the ICC
// example column exists and so how far the table must shrink.
TEST(ReportMainTable, BlockedLevelsJoinTheirGroupCellsAndTheTableShrinks)
{
    ReportInputs in = fixtures::MeansThreeLevelBlocked();
    in.IncludeSpans = 1;
    const ReportTable wide = ReportMainTable(in);
    // All twelve columns (12000 twips): three steps of 0.9.
    ASSERT_EQ(wide.Cols(), 12);
    // Widths and font shrink by the same factor, 0.9 x 0.9 x 0.9 = 0.729. From 12000 the width
    // goes 10800, 9720, 8748; the run without spans goes 10660, 9594, 8634.6. So 9594 is still too
    // wide and 8748 fits.
    EXPECT_NEAR(wide.FontSize, 9 * 0.729, 1e-9);
    EXPECT_EQ(wide.Width(), 8748);
    EXPECT_EQ(wide.At(2, 3).text, "5");
    EXPECT_EQ(wide.At(2, 3).span, 2);
    EXPECT_EQ(wide.At(2, 3).back, kShadeGreen);
    EXPECT_EQ(wide.At(2, 3).align, kAlignCentre);
    EXPECT_EQ(wide.At(2, 11).text, "500");
    EXPECT_EQ(wide.At(2, 11).back, kShadeGreen);
    // The range is centred on 0.25 and is four square roots of the variance wide: 4 x sqrt(0.05) =
    // 0.894, so 0.25 minus and plus 0.447.
    EXPECT_EQ(wide.At(2, 7).text, "-0.197 to 0.697");
    EXPECT_EQ(wide.At(3, 7).text, ""); // the randomised level has no effect range
    EXPECT_EQ(wide.At(2, 10).text, "Fixed");
    EXPECT_EQ(wide.At(2, 8).text, "      1");
    EXPECT_EQ(Row(wide, 1)[6], "Example");
    EXPECT_EQ(Row(wide, 0)[6], "Variation\rin d(total)");

    // Spans left out: the ICC column alone under its heading, 10660 twips, two steps.
    const ReportTable t = ReportMainTable(fixtures::MeansThreeLevelBlocked());
    ASSERT_EQ(t.Cols(), 11);
    EXPECT_EQ(t.At(0, 5).span, 1);
    EXPECT_EQ(t.At(1, 6).text, "Example"); // the effect example moved left
    // Dropping the example column takes away 1340 twips, not its full 1500, because the ICC column
    // alone is 960 wide instead of 800. Two steps give 960 x 0.81 = 777.6, rounded to 778.
    EXPECT_EQ(t.ColWidth(5), 778);
    EXPECT_NEAR(t.FontSize, 7.29, 1e-9);
}

// Level 1 of a binary outcome takes no covariates, so its cells hold a blank even when another
// level fills those columns.
TEST(ReportMainTable, BinaryLevelOneHasBlankCovariateCells)
{
    ReportInputs in = fixtures::RiskDifferenceFourLevel();
    // The padded caption is set along with the number, and it turns up unchanged, leading blanks
    // included, in the level 2 cell checked at the end.
    in.level[2].Q = 1, in.level[2].pnlQ = "      1";
    const ReportTable t = ReportMainTable(in);
    // name, role, units x2, ICC, example, effect, #cov, R-sq, costs x2
    ASSERT_EQ(t.Cols(), 11);
    EXPECT_EQ(Row(t, 0)[6], "Variation in\rrisk difference");
    EXPECT_EQ(Row(t, 1)[6], "V(RD)");
    // Four levels put level 1 in row 5 and level 2 in row 4.
    EXPECT_EQ(t.At(5, 8).text, " ");
    EXPECT_EQ(t.At(5, 9).text, " ");
    EXPECT_EQ(t.At(4, 8).text, "      1");
}

// Group names are cut to eight characters to fit the narrow columns. "Intervention A" and
// "Intervention B" would both become "Interven", so that pair stays whole. The cut does not trim:
// "Control group" keeps its trailing blank.
TEST(ReportMainTable, GroupHeadingsAreCutUnlessThatMakesThemEqual)
{
    struct Case {
        std::array<std::string, 2> names;
        std::array<std::string, 2> shown;
    };
    for (const Case &c : {Case{{"Treatment group", "Control group"}, {"Treatmen", "Control "}},
                          Case{{"Intervention A", "Intervention B"}, {"Intervention A", "Intervention B"}},
                          Case{{"Groupe traité", "Témoin"}, {"Groupe t", "Témoin"}}}) {
        ReportInputs in = fixtures::MeansTwoLevel();
        in.groups = c.names;
        const ReportTable t = ReportMainTable(in);
        EXPECT_EQ(t.At(1, 3).text, c.shown[0]);
        EXPECT_EQ(t.At(1, 4).text, c.shown[1]);
        // The cost columns repeat the headings of the unit columns, so they must follow the same
        // cut.
        EXPECT_EQ(t.At(1, 7).text, c.shown[0]);
    }
}

TEST(ReportMainTable, CostsLeftOut)
{
    ReportInputs in = fixtures::MeansTwoLevel();
    // The value 2 leaves the costs out. Both cost columns go, taking the table from 8 columns to
    // 6, and the loop checks that their group heading goes with them.
    in.ShowCosts = 2;
    const ReportTable t = ReportMainTable(in);
    EXPECT_EQ(t.Cols(), 6);
    for (int c = 1; c <= t.Cols(); ++c)
        EXPECT_NE(t.At(0, c).text, "Cost per unit");
}

// The left half gives each level's own variation, the right half the running total from the top
// level down. For students that is 0.111 + 1.000 = 1.111, with a span of 4 x sqrt(1.111) = 4.2 and
// an example of half that, 2.11, on either side of zero.
TEST(ReportICCTable, MeansWithSpans)
{
    const ReportTable t = ReportICCTable(fixtures::MeansTwoLevel());
    EXPECT_EQ(Widths(t), (std::vector<int>{1020, 680, 935, 765, 1700, 680, 935, 765, 1700}));
    ASSERT_EQ(t.Rows(), 5);
    EXPECT_EQ(Row(t, 0)[0], "Level");
    EXPECT_EQ(Row(t, 0)[1], "Variation in means within levels");
    EXPECT_EQ(Row(t, 0)[5], "Variation in means across levels");
    EXPECT_EQ(Row(t, 1), (Strings{"", "ICC", "Variance", "Span", "Example", "Sum of\rICCs", "Variance", "Span", "Example"}));
    EXPECT_EQ(Row(t, 2), (Strings{"Classes", "0.10", "0.111", "1.3", "-0.63 to 0.63", "0.10", "0.111", "1.3",
                                  "-0.63 to 0.63"}));
    EXPECT_EQ(Row(t, 3), (Strings{"Students", " ", "1.000", "4.0", "-2.00 to 2.00", " ", "1.111", "4.2",
                                  "-2.11 to 2.11"}));
    // A blank row across all nine columns separates the levels from the note, which is the last
    // row.
    EXPECT_EQ(t.At(4, 1).text, " ");
    EXPECT_EQ(t.At(4, 1).span, 9);
    EXPECT_EQ(t.At(5, 1).text,
              "The variances and spans assume that the standard deviation of scores for students within classes is 1.000.");
    EXPECT_EQ(t.At(0, 1).back, kShadeBlue);
    EXPECT_EQ(t.At(1, 9).back, kShadeBlue);
    EXPECT_FALSE(t.At(2, 2).back);
    // Body 504 + 360 x (levels + 2), plus the 504 of the heading.
    EXPECT_EQ(TotHeight(t), 504 + 504 + 360 * 4);
}

// Without spans the means table has a single heading row and three columns; the binary table has
// two heading rows and no variance column. Neither has a row for level 1.
TEST(ReportICCTable, MeansWithoutSpansAndBinary)
{
    const ReportTable plain = ReportICCTable(fixtures::MeansThreeLevelBlocked());
    ASSERT_EQ(plain.Cols(), 3);
    ASSERT_EQ(plain.Rows(), 2);
    EXPECT_EQ(Row(plain, 0), (Strings{"Level", "ICC within levels", "Sum of ICCs"}));
    EXPECT_EQ(Row(plain, 1), (Strings{"Schools", "0.05", "0.05"}));
    // The sum runs down from the top level: 0.05 + 0.07 = 0.12.
    EXPECT_EQ(Row(plain, 2), (Strings{"Classes", "0.07", "0.12"}));
    EXPECT_EQ(TotHeight(plain), 3 * 360);

    const ReportTable bin = ReportICCTable(fixtures::OddsRatioThreeLevel());
    EXPECT_EQ(Widths(bin), (std::vector<int>{1400, 1200, 2160, 2160}));
    ASSERT_EQ(bin.Rows(), 3);
    EXPECT_EQ(Row(bin, 0), (Strings{"Level", "Variation in mean risk within levels", " ", " "}));
    EXPECT_EQ(bin.At(0, 2).span, 3);
    EXPECT_EQ(Row(bin, 1), (Strings{"", "ICC", "Span", "Example"}));
    // The span is the width of the example in percentage points: 0.271 - 0.148 = 0.123, or 12.3
    // points.
    EXPECT_EQ(Row(bin, 2), (Strings{"Hospitals", "0.050", "12.3 percentage points", "0.148 to 0.271"}));
    EXPECT_EQ(Row(bin, 3), (Strings{"Wards", "0.100", "17.4 percentage points", "0.120 to 0.294"}));
    EXPECT_EQ(bin.At(2, 4).align, kAlignCentre);
    EXPECT_EQ(bin.At(2, 3).align, kAlignRight);
    EXPECT_EQ(TotHeight(bin), 504 * 2 + 360 * 2);
}

// Only school level is blocked here, so the table is two heading rows, one level row, a blank row
// and the note. With a single level, the within and across halves are equal.
TEST(ReportTauSqTable, OneRowPerBlockedLevelAndTheNote)
{
    const ReportTable t = ReportTauSqTable(fixtures::MeansThreeLevelBlocked());
    EXPECT_EQ(Widths(t), (std::vector<int>{1200, 1000, 1000, 1500, 1000, 1000, 1500}));
    ASSERT_EQ(t.Rows(), 4);
    EXPECT_EQ(Row(t, 0), (Strings{"Level", "Variation in effect within levels", " ", " ",
                                  "Variation in effect across levels", " ", " "}));
    EXPECT_EQ(Row(t, 1), (Strings{"", "Variance", "Span", "Example", "Variance", "Span", "Example"}));
    EXPECT_EQ(Row(t, 2), (Strings{"Schools", "0.050", "0.89", "-0.197 to 0.697", "0.050", "0.89", "-0.197 to 0.697"}));
    EXPECT_EQ(t.At(3, 1).text, " ");
    EXPECT_EQ(t.At(3, 1).span, 7);
    EXPECT_EQ(t.At(4, 1).text, "All values are in the metric of the effect size d(T)");
    EXPECT_EQ(t.At(4, 1).align, kAlignLeft);
    EXPECT_EQ(TotHeight(t), 5 * 360);

    // The closing note depends on the effect size, so each metric needs its own wording.
    EXPECT_EQ(ReportTauSqTable(fixtures::RiskDifferenceFourLevel()).At(4, 1).text,
              "All values are in the metric of the risk difference");
}

// Three blocked levels fill rows 2 to 4, which moves the blank row to 5 and the note to 6.
TEST(ReportTauSqTable, FourLevelsAssignedAtLevelOneListTheBlockedLevelsTopDown)
{
    ReportInputs in = fixtures::RiskDifferenceFourLevel();
    in.BlockedCase = 5, in.FirstBlockedLevel = 2;
    in.BinaryType = 1;
    auto sheet = std::make_shared<fixtures::Sheet>();
    // The level names in the table come from this sheet, keyed by level number and column, so it
    // must be filled and attached before the table is built.
    for (int k = 2; k <= 4; ++k)
        sheet->cells[{k, fixtures::Tau::LevelW}] = in.level[k].name;
    fixtures::attach(in, std::make_shared<fixtures::Sheet>(), sheet);
    const ReportTable t = ReportTauSqTable(in);
    ASSERT_EQ(t.Rows(), 6);
    EXPECT_EQ(t.At(2, 1).text, "Districts");
    EXPECT_EQ(t.At(3, 1).text, "Schools");
    EXPECT_EQ(t.At(4, 1).text, "Classes");
    EXPECT_EQ(t.At(6, 1).text, "All values refer to the odds ratio. Variance and span are in log units, while the "
                               "example is in raw units");
}

// Columns 3, 6 and 9 are narrow spacers between the groups and column 12 closes the table; all
// four hold empty text. Expected counts are N times the proportion: 25 x 0.400 = 10.0 and 25 x
// 0.700 = 17.5.
TEST(ReportCountsTable, CopiesTheCaptionsAndShadesTheLowCells)
{
    const ReportTable t = ReportCountsTable(fixtures::RiskDifferenceFourLevel());
    EXPECT_EQ(Widths(t), (std::vector<int>{1200, 800, 200, 1000, 1000, 200, 1000, 1000, 200, 1000, 1000, 100}));
    ASSERT_EQ(t.Rows(), 3);
    EXPECT_EQ(Row(t, 0), (Strings{"Group and sample size", "", "", "Expected proportions", "", "",
                                  "Expected counts at\rmean risk and effect", "", "",
                                  "Proportion of cells\rwith count under 3.5", "", ""}));
    EXPECT_EQ(Row(t, 1), (Strings{"Group", "N", "", "Events", "Non-events", "", "Events", "Non-events", "", "Events",
                                  "Non-events", ""}));
    EXPECT_EQ(Row(t, 2), (Strings{"Treated", "25", "", "0.400", "0.600", "", "10.0", "15.0", "", "1.00%", "0.50%", ""}));
    EXPECT_EQ(Row(t, 3), (Strings{"Control", "25", "", "0.300", "0.700", "", "7.5", "17.5", "", "4.00%", "12.00%", ""}));
    // Only the control group's non-events are low.
    for (int r = 0; r <= 3; ++r)
        for (int c = 1; c <= 12; ++c) {
            // The 12.00% cell is shaded and 4.00% is not. The closing column takes the shade of
            // column 11 beside it, so the colour runs to the table's edge.
            const bool low = r == 3 && (c == 11 || c == 12);
            EXPECT_EQ(t.At(r, c).back.has_value(), low) << r << "," << c;
        }
    EXPECT_EQ(t.At(3, 11).back, Rgb(255, 121, 121));
    EXPECT_EQ(t.Border, 7);
    EXPECT_EQ(t.At(2, 4).align, kAlignCentre);
    EXPECT_EQ(t.At(2, 1).align, kAlignLeft);
    EXPECT_EQ(TotHeight(t), 720 + 3 * 432);
}

// Building a table must leave no trace that changes the next one: two calls on the same inputs
// give the same text in each cell. The row counts are asserted first because the loop uses a's
// count to index b.
TEST(ReportTables, SameTableInBothFormsAndOnEveryCall)
{
    const ReportInputs in = fixtures::MeansThreeLevelBlocked();
    const ReportTable a = ReportMainTable(in), b = ReportMainTable(in);
    ASSERT_EQ(a.Rows(), b.Rows());
    for (int r = 0; r <= a.Rows(); ++r)
        EXPECT_EQ(Row(a, r), Row(b, r));
}

TEST(ReportTables, RowColumnAndCellAttributesOfTheControl)
{
    // The design table: the blank corner covers both heading lines, the
    // second heading line has no rules of its own, the first level row's
    // rules are navy.
    for (const ReportInputs &in : {fixtures::MeansTwoLevel(), fixtures::MeansThreeLevelBlocked()}) {
        const ReportTable t = ReportMainTable(in);
        EXPECT_EQ(t.At(0, 1).rowSpan, 2);
        // CoveringRow gives the row whose cell reaches down over this one, or -1 if none does. The
        // corner spans two columns as well as two rows, so columns 1 and 2 of row 1 both point to
        // row 0, while column 3 has its own heading.
        EXPECT_EQ(t.CoveringRow(1, 1), 0);
        EXPECT_EQ(t.CoveringRow(1, 2), 0);
        EXPECT_EQ(t.CoveringRow(1, 3), -1);
        EXPECT_EQ(t.Row(1).framed, 0);
        EXPECT_EQ(t.Row(0).framed, 1);
        EXPECT_EQ(t.Row(2).ruleColour, Rgb(0, 0, 100));
        // The colour is optional: a row without one of its own holds no value rather than a
        // default colour.
        EXPECT_FALSE(t.Row(3).ruleColour.has_value());
        for (int c = 1; c <= t.Cols(); ++c)
            EXPECT_TRUE(t.ColWraps(c)) << c;
    }
    // The counts table: its data columns keep their text on one line, the
    // spacers and the closing column wrap.
    const ReportTable counts = ReportCountsTable(fixtures::RiskDifferenceFourLevel());
    for (int c = 1; c <= 12; ++c) {
        const bool wraps = c == 3 || c == 6 || c == 9 || c == 12;
        EXPECT_EQ(counts.ColWraps(c), wraps) << c;
    }
}

TEST(ReportMainTable, TreatedAndControlStandInTheirOwnColumns)
{
    // Every unit count and cost of its own, treated never equal to control:
    // a cell written into the other group's column shows.
    ReportInputs in = fixtures::MeansThreeLevelBlocked();
    in.IncludeSpans = 1;
    // The cell texts follow these numbers directly, with no separate caption to set.
    in.level[1].NT = 21, in.level[1].NC = 17;
    in.level[2].NT = 9, in.level[2].NC = 7;
    in.level[1].CostT = 101, in.level[1].CostC = 77;
    in.level[2].CostT = 1250, in.level[2].CostC = 975;
    const ReportTable t = ReportMainTable(in);
    ASSERT_EQ(t.Cols(), 12);
    EXPECT_EQ(Row(t, 1)[2], "Treated");
    EXPECT_EQ(Row(t, 1)[3], "Control");
    EXPECT_EQ(Row(t, 1)[10], "Treated");
    EXPECT_EQ(Row(t, 1)[11], "Control");
    struct Cells {
        int row;
        const char *units[2], *costs[2];
    };
    // With three levels, row 3 is level 2 and row 4 is level 1. Text and shade are checked
    // together, so swapped columns show up even if the colours alone stay in place.
    for (const Cells &c : {Cells{3, {"9", "7"}, {"1250", "975"}}, Cells{4, {"21", "17"}, {"101", "77"}}}) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(t.At(c.row, 3).text, c.units[0]);
        EXPECT_EQ(t.At(c.row, 4).text, c.units[1]);
        EXPECT_EQ(t.At(c.row, 11).text, c.costs[0]);
        EXPECT_EQ(t.At(c.row, 12).text, c.costs[1]);
        EXPECT_EQ(t.At(c.row, 11).back, kShadeBlue);
        EXPECT_EQ(t.At(c.row, 12).back, kShadeYellow);
    }
    // The blocked level: one cell over both columns, its block count and cost.
    EXPECT_EQ(t.At(2, 3).text, "5");
    EXPECT_EQ(t.At(2, 11).text, "500");
}
