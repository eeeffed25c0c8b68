/*
 * Checks that alpha is accepted from .001 to .49, both ends included, with the refusal text for
 * each side, and which menu tool is marked for an alpha or tails value.
 */
#include "grid/model/alpha.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tw::commands;

TEST(Alpha, Bounds)
{
    EXPECT_EQ(CheckAlpha(0.0009), AlphaCheck::TooLow);
    EXPECT_EQ(CheckAlpha(0.001), AlphaCheck::Ok);
    EXPECT_EQ(CheckAlpha(0.025), AlphaCheck::Ok);
    EXPECT_EQ(CheckAlpha(0.49), AlphaCheck::Ok);
    EXPECT_EQ(CheckAlpha(0.491), AlphaCheck::TooHigh);
    EXPECT_EQ(CheckAlpha(0.6), AlphaCheck::TooHigh);
    // NaN compares false with every bound, so a bare test for being below .001 would let it
    // through; it has to come out as too low.
    EXPECT_EQ(CheckAlpha(std::numeric_limits<double>::quiet_NaN()), AlphaCheck::TooLow);
    EXPECT_EQ(AlphaMessage(AlphaCheck::TooLow), "Alpha must be .001 or higher         ");
    EXPECT_EQ(AlphaMessage(AlphaCheck::TooHigh), "Alpha must be .49 or lower         ");
    EXPECT_TRUE(AlphaMessage(AlphaCheck::Ok).empty());
}

TEST(Alpha, CheckMarksOnlyOnExactValues)
{
    EXPECT_EQ(AlphaToolFor(0.01), "Alpha = 0.01");
    EXPECT_EQ(AlphaToolFor(0.05), "Alpha = 0.05");
    EXPECT_EQ(AlphaToolFor(0.1), "Alpha = 0.10");
    EXPECT_EQ(AlphaToolFor(0.2), "Alpha = 0.20");
    EXPECT_TRUE(AlphaToolFor(0.025).empty());
    // The next double above 0.1 already has no mark, so the match allows no tolerance.
    EXPECT_TRUE(AlphaToolFor(std::nextafter(0.1, 1.0)).empty());
    EXPECT_TRUE(AlphaToolFor(0.7 - 0.6).empty()); // 0.09999999999999998
    EXPECT_EQ(TailsToolFor(1), "One-tailed test");
    EXPECT_EQ(TailsToolFor(2), "Two-tailed test");
    EXPECT_TRUE(TailsToolFor(1.5).empty());
    EXPECT_TRUE(TailsToolFor(0).empty());
}
