/*
 * Checks the arithmetic behind the grid's frames and the maximum cost: four edge rectangles, the
 * replacement of one colour, the acceptance of a limit and the capped percentage of a cost bar.
 */
#include "grid/model/frames.h"
#include "commands/model/maxcost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tw::commands;

TEST(FrameGeometry, WorkedExample)
{
    // Margin 60 and thickness 60 round (1000, 2000) - (2000, 2400).
    const auto e = FrameEdges(1000, 2000, 2000, 2400, 60, 60);
    EXPECT_EQ(e[0], (EdgeRect{940, 1940, 1120, 60}));
    EXPECT_EQ(e[1], (EdgeRect{940, 1940, 60, 520}));
    EXPECT_EQ(e[2], (EdgeRect{940, 2460, 1120, 60}));
    // The right edge is one thickness taller than the left, 520 + 60 = 580, so it fills the corner
    // where the bottom edge stops at x = 940 + 1120 = 2060.
    EXPECT_EQ(e[3], (EdgeRect{2060, 1940, 60, 580}));
}

TEST(FrameGeometry, PanelColourCode)
{
    const int panel = 43 | (67 << 8) | (106 << 16);
    EXPECT_EQ(FrameColour(125, panel), panel);
    EXPECT_EQ(FrameColour(125 | (0 << 8), panel), panel); // RGB(125,0,0) is 125 too
    EXPECT_EQ(FrameColour(200, panel), 200);
}

TEST(MaxCost, Acceptance)
{
    EXPECT_EQ(AcceptMaxCost(100000), 100000);
    EXPECT_EQ(AcceptMaxCost(0.5), 0.5);
    EXPECT_FALSE(AcceptMaxCost(0));
    EXPECT_FALSE(AcceptMaxCost(-10));
    EXPECT_FALSE(AcceptMaxCost(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE(AcceptMaxCost(std::numeric_limits<double>::infinity()));
}

TEST(MaxCost, BarPercent)
{
    EXPECT_DOUBLE_EQ(CostBarPercent(20000, 100000), 20);
    // 20000 of 10000 would be 200 percent, so the bar is held at 100.
    EXPECT_DOUBLE_EQ(CostBarPercent(20000, 10000), 100);
    EXPECT_DOUBLE_EQ(CostBarPercent(10000, 10000), 100);
    EXPECT_DOUBLE_EQ(CostBarPercent(0, 10000), 0);
}
