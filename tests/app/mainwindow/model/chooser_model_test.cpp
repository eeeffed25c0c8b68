/*
 * Checks the tables behind the design chooser: the design each row presets, the row captions, and
 * the row positions in the dialog. Rows are numbered from 0 across headings, gaps and choices
 * alike, so a row number is not a count of designs.
 */
#include "mainwindow/model/design_chooser_model.h"

#include <gtest/gtest.h>

using namespace tw::design;

TEST(DesignChooser, RowsPresetLevelsAssignmentAndOutcome)
{
    struct Case { int row; int levels, assigned, outcome; };
    // Columns are row, levels, assignment level and outcome: row 5 presets four levels with
    // assignment at level 3.
    const Case designs[] = {
        {1, 2, 1, 1}, {2, 2, 2, 1}, {3, 3, 3, 1}, {4, 3, 2, 1}, {5, 4, 3, 1},
        {8, 2, 2, 2}, {9, 3, 3, 2}, {10, 3, 2, 2},
    };
    for (const Case &c : designs) {
        const auto d = chooserDesign(c.row);
        ASSERT_TRUE(d) << c.row;
        EXPECT_EQ(d->levels, c.levels) << c.row;
        EXPECT_EQ(d->assignmentLevel, c.assigned) << c.row;
        EXPECT_EQ(d->outcome, c.outcome) << c.row;
    }
    // Rows 0 and 7 are captions of a section and row 6 is empty, so they give no design.
    for (int row : {-1, 0, 6, 7, 11, 99})
        EXPECT_FALSE(chooserDesign(row)) << row;
}

TEST(DesignChooser, CaptionsAndHeadings)
{
    const auto &r = chooserRows();
    EXPECT_EQ(r[0].kind, ChooserRowKind::Heading);
    EXPECT_EQ(r[0].caption, "Continuous outcomes");
    EXPECT_EQ(r[7].caption, "Binary outcomes");
    EXPECT_EQ(r[6].kind, ChooserRowKind::Empty);
    EXPECT_TRUE(r[6].caption.isEmpty());
    EXPECT_EQ(r[1].caption, "Person-randomized trials > Multi-site (or blocked) trials");
    EXPECT_EQ(r[5].caption, "Cluster-randomized trials with person-level outcomes > Multi-site (or blocked) "
                            "cluster-randomized trials > Treatment at level 3");
    // Binary rows 8 to 10 repeat the captions of rows 2 to 4.
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(r[static_cast<std::size_t>(8 + k)].caption, r[static_cast<std::size_t>(2 + k)].caption);
}

TEST(DesignChooser, Geometry)
{
    EXPECT_EQ(chooserRowTop(0), 360);
    EXPECT_EQ(chooserRowTop(3), 360 + 3 * 495);
    EXPECT_EQ(chooserHeight(), 6510);
    EXPECT_EQ(chooserOutcomeName(1), "Mean difference T");
    EXPECT_EQ(chooserOutcomeName(2), "Odds ratio");
    // An unknown outcome gives an empty name.
    EXPECT_TRUE(chooserOutcomeName(3).isEmpty());
}
