/*
 * Checks the sheets behind the ICC and tau-squared tables: their start-up layout, how cells hold
 * numbers, and how GetInsertICC turns cells into text. Rows 0 and 1 are heads, and SheetRowOfLevel
 * leads from a level to its row. Cells keep full precision, and a column's pattern rounds when
 * text is made. The tests of GetInsertICC fill a fresh IccState by hand, so they need no run of
 * the calculation.
 */
#include "app/variance/iccsync.h"
#include "app/variance/tausync.h"
#include "app/variance/worksheet.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tw::variance;
using C = IccSheetCols;
using T = TauSheetCols;

TEST(IccSheet, LayoutAtStartUp)
{
    const WorkSheet s = LoadSpreadICC();
    EXPECT_EQ(s.Rows(), 50);
    EXPECT_EQ(s.Cols(), 18);
    EXPECT_EQ(s.DisplayText(1, C::Level), "Level");
    EXPECT_EQ(s.DisplayText(1, C::ExampleC), "Example");
    EXPECT_EQ(s.DisplayText(1, C::PctC), "Pct");
    EXPECT_EQ(s.DisplayText(0, C::ICCW), "Within levels");
    EXPECT_EQ(s.DisplayText(0, C::ExampleW), "Within levels");
    EXPECT_EQ(s.DisplayText(0, C::ICCC), "Cumulative");
    EXPECT_EQ(s.DisplayText(0, C::Level), "");
    EXPECT_EQ(s.Pattern(C::PctW), "0");
    EXPECT_EQ(s.Pattern(C::SDW), "0.000");
    EXPECT_EQ(s.ColWidth(C::ExampleW), 2000);
    EXPECT_EQ(s.ColWidth(C::ExampleC), 2000);
    EXPECT_EQ(s.ColWidth(C::ULW), 1000);
    EXPECT_EQ(s.RowHeight(), 400);
    // Higher levels come first: level 4 is in row 2 and level 1 in row 5. Slot 5 leads to row 6,
    // below the levels.
    EXPECT_EQ(SheetRowOfLevel, (std::array<int, 6>{1, 5, 4, 3, 2, 6}));
}

TEST(TauSheet, LayoutAtStartUp)
{
    const WorkSheet s = LoadSpreadTauSq();
    EXPECT_EQ(s.Cols(), 15);
    EXPECT_EQ(s.DisplayText(1, T::TauSqW), "Tau Sq");
    EXPECT_EQ(s.DisplayText(1, T::OmegaA), "Omega");
    EXPECT_EQ(s.DisplayText(0, T::TauSqW), "Within levels");
    EXPECT_EQ(s.DisplayText(0, T::LevelA), "Across levels");
    EXPECT_EQ(s.DisplayText(0, T::LevelW), "");
    EXPECT_EQ(s.ColWidth(T::ExampleW), 2000);
    EXPECT_NE(s.ColWidth(T::ExampleA), 2000);
}

TEST(WorkSheetCells, NumbersComeBackAsWritten)
{
    WorkSheet s = LoadSpreadICC();
    s.SetNumber(4, C::SDW, 1.23456);
    EXPECT_EQ(s.Number(4, C::SDW), 1.23456);
    EXPECT_EQ(s.DisplayText(4, C::SDW), "1.235");
    // A text cell reads as 0, so a 0 alone does not show that a number was stored.
    EXPECT_EQ(s.Number(1, C::Level), 0.0);
    // Rows count from 0, so 50 is the first one outside the 50 rows.
    EXPECT_THROW(s.SetNumber(50, 0, 1), std::out_of_range);
}

namespace {

// An empty pattern leaves the column with the one from start-up.
IccState WithCell(int row, int col, double v, const std::string &pattern = {})
{
    IccState st;
    st.Sheet.SetNumber(row, col, v);
    if (!pattern.empty())
        st.Sheet.SetPattern(col, pattern);
    return st;
}

} // namespace

TEST(GetInsertICC, TextsOfTheCells)
{
    // Spans of a binary outcome are held as fractions and shown times 100, so 0.1234 becomes 12.3.
    // Spans of means keep their scale and column pattern. addPoints adds the unit and does not
    // change the number.
    struct Case {
        int dataType;
        int col;
        double v;
        std::string pattern;
        bool addPoints;
        std::string text;
    } cases[] = {
        {1, C::PctW, 12.5, "", true, "12.5%"},
        {2, C::PctW, 12.5, "", true, "12.500%"},
        {2, C::SpanW, 0.1234, "", true, "12.3 percentage points"},
        {2, C::SpanW, 0.1234, "", false, "12.3"},
        {1, C::SpanW, 8, "0.0", true, "8.0 points"},
        {1, C::SpanC, 8, "0.0", false, "8.0"},
    };
    for (const auto &c : cases) {
        const IccState st = WithCell(SheetRowOfLevel[2], c.col, c.v, c.pattern);
        EXPECT_EQ(GetInsertICC(st, c.dataType, 2, c.col, c.addPoints), c.text) << c.text;
    }
}

TEST(GetInsertICC, ExampleRanges)
{
    IccState st;
    const int row = SheetRowOfLevel[2];
    st.Sheet.SetNumber(row, C::LLW, 0.05);
    st.Sheet.SetNumber(row, C::ULW, 0.155);
    st.Sheet.SetNumber(row, C::LLC, 0.05);
    st.Sheet.SetNumber(row, C::ULC, 0.155);
    EXPECT_EQ(GetInsertICC(st, 2, 2, C::ExampleW, true), "0.050 to 0.155");
    // The same limits give 0.050 in the within column and 5.0 in the cumulative one, which is
    // multiplied by 100.
    EXPECT_EQ(GetInsertICC(st, 2, 2, C::ExampleC, true), "5.0 to 15.5");

    st.Sheet.SetNumber(row, C::LLW, 47.5);
    st.Sheet.SetNumber(row, C::ULW, 52.5);
    st.Sheet.SetPattern(C::LLW, "0.00");
    st.Sheet.SetPattern(C::ULW, "0.00");
    EXPECT_EQ(GetInsertICC(st, 1, 2, C::ExampleW, true), "47.50 to 52.50");
}

TEST(GetInsertICC, StandardDeviations)
{
    IccState st = WithCell(SheetRowOfLevel[1], C::SDC, 1.23456);
    // GetSDT returns a number already rounded to three decimals, not the 1.23456 in the cell.
    EXPECT_DOUBLE_EQ(GetSDT(st, 1), 1.235);
    st.Sheet.SetNumber(SheetRowOfLevel[5], C::SDW, std::sqrt(1.25));
    EXPECT_EQ(GetInsertICC(st, 1, 5, C::SDW, true), "1.118");
}
