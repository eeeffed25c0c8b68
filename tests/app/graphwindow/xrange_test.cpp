// The X-axis range dialog's rules: allowed values per input and the checks.
#include "graphwindow/model/xrange.h"

#include "../graph/studyfixture.h"

#include <gtest/gtest.h>

namespace tw::graphwindow {
namespace {

using namespace powergraph;

TEST(GraphXRange, LimitsPerInput)
{
    Study s = test::MakeStudy(4, 4);
    struct Case {
        int code, decimals;
        double lowest, highest;
    } cases[] = {{CodeOf(VarKind::NT, 2), 0, 1, 1000000}, {CodeOf(VarKind::NB, 3), 0, 1, 1000000},
                 {CodeOf(VarKind::Rsq, 1), 2, 0, 0.99},    {CodeOf(VarKind::D), 3, -10, 10},
                 {CodeOf(VarKind::Prev), 3, 0, 1},         {CodeOf(VarKind::OR), 3, 0.001, 1000},
                 {CodeOf(VarKind::RR), 3, 0.001, 1000},    {CodeOf(VarKind::RD), 3, -0.99, 0.99},
                 {CodeOf(VarKind::P2), 3, 0.001, 0.999},   {CodeOf(VarKind::Alpha), 3, 0.001, 0.5}};
    for (const Case &c : cases) {
        const XRangeLimits l = LimitsFor(s, c.code);
        EXPECT_EQ(l.decimals, c.decimals) << c.code;
        EXPECT_EQ(l.lowest, c.lowest) << c.code;
        EXPECT_EQ(l.highest, c.highest) << c.code;
    }
    // The other ICCs sum to 0.5: this one may reach 0.49.
    s.var.txtICC[3] = s.var.txtICC[4] = 0.25;
    s.Refresh();
    // Levels 3 and 4 take 0.25 each, so the expected top is 0.99 - 0.50 = 0.49. Level 2's own 0.05
    // stays out of that sum.
    const XRangeLimits icc = LimitsFor(s, CodeOf(VarKind::ICC, 2));
    EXPECT_EQ(icc.decimals, 3);
    EXPECT_EQ(icc.lowest, 0);
    EXPECT_NEAR(icc.highest, 0.49, 1e-12);
    // Asking for limits must leave the study's own value as it was.
    EXPECT_EQ(s.var.txtICC[2], 0.05);
}

TEST(GraphXRange, Checks)
{
    const XRangeLimits d{3, -10, 10}, units{0, 1, 1000000};
    // Mode 1 with the start inside -10 to 10 and the end above it, so just the end is flagged. The
    // message prints the limits with their own decimals: -10.000 here, a plain 1 for the units.
    XRangeCheck c = CheckXRange(1, 0.5, 12, d);
    EXPECT_FALSE(c.accepted);
    EXPECT_FALSE(c.startRefused);
    EXPECT_TRUE(c.endRefused);
    EXPECT_EQ(c.message, "Values must fall in the range of -10.000 to 10.000.");
    EXPECT_EQ(CheckXRange(1, 0, 5, units).message, "Values must fall in the range of 1 to 1000000.");
    c = CheckXRange(1, 3, 3, units);
    EXPECT_TRUE(c.startRefused && c.endRefused);
    EXPECT_EQ(c.message, "The start and end values cannot be the same.");
    // A start above the end is accepted; equal values are refused, reversed ones are not.
    c = CheckXRange(1, 0.25, 0.05, {3, 0, 0.89});
    EXPECT_TRUE(c.accepted);
    EXPECT_EQ(c.message, "X-axis will use range shown above");
    // Mode 0 does not judge the two values: 99 and 99 would be refused in mode 1 for being equal.
    c = CheckXRange(0, 99, 99, units);
    EXPECT_TRUE(c.accepted);
    EXPECT_EQ(c.message, "X-axis will be set automatically.");
    // Limits of 0 to 0 leave no usable range, so 0.1 and 0.2 both lie above the top.
    EXPECT_FALSE(CheckXRange(1, 0.1, 0.2, {3, 0, 0}).accepted);
    EXPECT_EQ(ModeMessage(0), "X-axis will be set automatically");
}

} // namespace
} // namespace tw::graphwindow
