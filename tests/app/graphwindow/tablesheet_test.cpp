// The export copy of the data table: rows shown only, titles once, bold
// labels, the header on top and the footer lines below.
#include "graphwindow/model/tablesheet.h"

#include <gtest/gtest.h>

namespace tw::graphwindow {
namespace {

using powergraph::GraphTable;

TEST(GraphTableSheet, VisibleRowsTitlesOnceAndTheFooter)
{
    GraphTable t;
    t.SetCols(4);
    for (int c = 1; c < 4; ++c) {
        t.SetText(2, c, std::to_string(c * 10));
        t.SetText(4, c, "0.5000");
        t.SetText(5, c, "0.6000");
        t.SetText(14, c, "1,000");
    }
    t.SetText(4, 0, "10");
    t.SetText(5, 0, "20");
    const powergraph::TableLayout layout = powergraph::GraphFormatTable(t, "Power as a function of ", "X and Y", "X title",
                                                                        2, false, 0);
    FooterLines footer;
    footer[5] = "Two-level clustered design.";
    footer[1] = "Students - 10 per group, No covariates. ";
    const Sheet s = BuildTableSheet(t, layout, layout.caption, footer);
    // header, empty, rows 0 1 2 4 5 6, empty, two footer lines
    ASSERT_EQ(s.size(), 11u);
    EXPECT_EQ(s[0][1].text, "Power as a function of  X and Y");
    EXPECT_TRUE(s[0][1].bold);
    EXPECT_EQ(s[2][1].text, "Table of Power");
    EXPECT_TRUE(s[2][2].text.empty());
    EXPECT_TRUE(s[2][3].text.empty());
    EXPECT_EQ(s[3][1].text, "X title");
    EXPECT_TRUE(s[3][1].bold);
    EXPECT_EQ(s[4][2].text, "20");
    EXPECT_TRUE(s[4][2].bold);
    EXPECT_EQ(s[5][0].text, "10");
    EXPECT_TRUE(s[5][0].bold);
    EXPECT_EQ(s[5][1].text, "0.5000");
    EXPECT_FALSE(s[5][1].bold);
    EXPECT_EQ(s[6][1].text, "0.6000");
    EXPECT_TRUE(s[7][1].text.empty()); // the blank row after the last series
    EXPECT_TRUE(s[8][1].text.empty());
    EXPECT_EQ(s[9][1].text, "Two-level clustered design.");
    EXPECT_TRUE(s[9][1].bold);
    EXPECT_EQ(s[10][1].text, "Students - 10 per group, No covariates. ");
    // No cost block while the table hides it.
    for (const auto &row : s)
        for (const SheetCell &c : row)
            EXPECT_NE(c.text, "1,000");
    // With every footer line empty the sheet ends with the empty row.
    EXPECT_EQ(BuildTableSheet(t, layout, "", {}).size(), 9u);
    EXPECT_TRUE(BuildTableSheet(t, layout, "", {})[0][1].text.empty());
}

} // namespace
} // namespace tw::graphwindow
