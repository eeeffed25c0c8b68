// The series values dialog's rules: limits, checks, order and the second
// value offered at first.
#include "graphwindow/model/seriesvalues.h"

#include "graph/model/graphvars.h"

#include <gtest/gtest.h>

namespace tw::graphwindow {
namespace {

using powergraph::CodeOf;
using powergraph::VarKind;

TEST(GraphSeriesValues, OrderChecksAndDefault)
{
    // The rules depend on the variable's code, and the sort direction is one of them: units run
    // from high to low, ICC values from low to high.
    const SeriesRules units = SeriesRulesFor(CodeOf(VarKind::NT, 2));
    const SeriesRules icc = SeriesRulesFor(CodeOf(VarKind::ICC, 2));
    const SeriesRules odds = SeriesRulesFor(CodeOf(VarKind::OR));
    EXPECT_EQ(SortSeries({20, 50, 10}, units), (std::vector<double>{50, 20, 10}));
    EXPECT_EQ(SortSeries({0.1, 0.05, 0.2}, icc), (std::vector<double>{0.05, 0.1, 0.2}));
    // The flags stand at the positions of the values as entered. Here 0 is below 0.001, so the
    // second one is set.
    SeriesCheck c = CheckSeries({2, 0}, odds);
    EXPECT_FALSE(c.accepted);
    EXPECT_EQ(c.refused, (std::vector<bool>{false, true}));
    EXPECT_EQ(c.message, "Values must fall in the range of 0.001 to 1000.000.");
    // Both copies of a repeated value are refused, not just the later one, so 10, 20, 10 marks the
    // first and third.
    c = CheckSeries({10, 20, 10}, units);
    EXPECT_EQ(c.refused, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(c.message, "Each value must be unique.");
    EXPECT_TRUE(CheckSeries({10, 20}, units).accepted);
    // The value offered beside the current one always passes.
    struct Case {
        VarKind kind;
        double current;
    } cases[] = {{VarKind::NT, 20}, {VarKind::OR, 2}, {VarKind::OR, 600}, {VarKind::Rsq, 0},
                 {VarKind::D, -0.3}, {VarKind::Alpha, 0.05}, {VarKind::Prev, 0.7}, {VarKind::ICC, 0.6}};
    // Doubling alone would not do for all of these: an OR of 600 would give 1200, beyond the limit
    // of 1000, and an Rsq of 0 would give 0 again, a duplicate. The message prints the value that
    // failed.
    for (const Case &k : cases) {
        const SeriesRules r = SeriesRulesFor(CodeOf(k.kind, 2));
        const double second = DefaultSecondValue(k.current, r);
        EXPECT_TRUE(CheckSeries({k.current, second}, r).accepted) << int(k.kind) << " " << second;
    }
    EXPECT_EQ(DefaultSecondValue(20, units), 40);
}

} // namespace
} // namespace tw::graphwindow
