// Ticks of a value axis at round values: a step of 1, 2, 2.5 or 5 times a
// power of ten and ticks at its multiples inside the axis' range.
#pragma once

#include <vector>

namespace tw::powergraph {

struct AxisTicks {
    double step = 0;   // 0: no round step (an empty or broken range)
    int decimals = 0;  // the decimals that write every tick exactly
    std::vector<double> values;
};

// The smallest round step that cuts the range from `a` to `b` (either order)
// into at most `most` steps.
AxisTicks RoundTicks(double a, double b, int most = 10);

} // namespace tw::powergraph
