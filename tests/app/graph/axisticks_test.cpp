// Round ticks of the X axis: the step is the smallest of 1, 2, 2.5 and 5
// times a power of ten that cuts the range into at most ten steps, and the
// ticks are its multiples inside the range.
#include "graph/model/axisticks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

namespace tw::powergraph {
namespace {

TEST(GraphAxisTicks, RoundStepsAndTheirMultiples)
{
    struct Case {
        double a, b;
        double step;
        int decimals;
        std::vector<double> ticks;
    } cases[] = {
        // A count axis from 2 to 30 (the axis ends 0.0001 past the last point):
        // 28 / 2.5 is above ten steps, 28 / 5 is not.
        {2, 30.0001, 5, 0, {5, 10, 15, 20, 25, 30}},
        {10, 100.0001, 10, 0, {10, 20, 30, 40, 50, 60, 70, 80, 90, 100}},
        {4, 20.0001, 2, 0, {4, 6, 8, 10, 12, 14, 16, 18, 20}},
        {1000, 5000, 500, 0, {1000, 1500, 2000, 2500, 3000, 3500, 4000, 4500, 5000}},
        // ICC from 0 to 0.3: 0.025 gives twelve steps, 0.05 six.
        {0, 0.3001, 0.05, 2, {0, 0.05, 0.1, 0.15, 0.2, 0.25, 0.3}},
        // 0.2001 / 0.02 is just above ten: the 2.5 step, three decimals.
        {0.05, 0.2501, 0.025, 3, {0.05, 0.075, 0.1, 0.125, 0.15, 0.175, 0.2, 0.225, 0.25}},
        {0.01, 0.2001, 0.02, 2, {0.02, 0.04, 0.06, 0.08, 0.1, 0.12, 0.14, 0.16, 0.18, 0.2}},
        {0, 0.0301, 0.005, 3, {0, 0.005, 0.01, 0.015, 0.02, 0.025, 0.03}},
        // Either order; a negative range keeps its ticks (no negative zero).
        {0.0001, -0.6, 0.1, 1, {-0.6, -0.5, -0.4, -0.3, -0.2, -0.1, 0}},
        // d from 0 to 1: 1.0001 / 0.1 is just above ten steps.
        {0, 1.0001, 0.2, 1, {0, 0.2, 0.4, 0.6, 0.8, 1}},
        {25, 35, 1, 0, {25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35}},
        {0, 25, 2.5, 1, {0, 2.5, 5, 7.5, 10, 12.5, 15, 17.5, 20, 22.5, 25}},
        {2, 3.5, 0.2, 1, {2, 2.2, 2.4, 2.6, 2.8, 3, 3.2, 3.4}},
    };
    for (const Case &c : cases) {
        const AxisTicks t = RoundTicks(c.a, c.b);
        EXPECT_DOUBLE_EQ(t.step, c.step) << c.a << " " << c.b;
        EXPECT_EQ(t.decimals, c.decimals) << c.a << " " << c.b;
        ASSERT_EQ(t.values.size(), c.ticks.size()) << c.a << " " << c.b;
        for (size_t i = 0; i < c.ticks.size(); ++i) {
            EXPECT_DOUBLE_EQ(t.values[i], c.ticks[i]) << c.a << " " << c.b << " tick " << i;
            EXPECT_FALSE(std::signbit(t.values[i]) && t.values[i] == 0);
        }
    }
}

TEST(GraphAxisTicks, NoStepForAnEmptyOrBrokenRange)
{
    for (const auto &[a, b] : std::vector<std::pair<double, double>>{{1, 1}, {0, NAN}, {0, INFINITY}}) {
        const AxisTicks t = RoundTicks(a, b);
        EXPECT_EQ(t.step, 0);
        EXPECT_TRUE(t.values.empty());
    }
}

} // namespace
} // namespace tw::powergraph
