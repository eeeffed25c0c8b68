#include "axisticks.h"

#include <algorithm>
#include <cmath>

namespace tw::powergraph {

namespace {

// m x 10^k with m in tenths (10, 20, 25, 50), formed by one rounding: the
// ticks then read as the decimals they stand for.
double Scaled(double tenthsOfM, int k)
{
    const int e = k - 1;
    return e >= 0 ? tenthsOfM * std::pow(10.0, e) : tenthsOfM / std::pow(10.0, -e);
}

} // namespace

AxisTicks RoundTicks(double a, double b, int most)
{
    AxisTicks out;
    const double lo = std::min(a, b), hi = std::max(a, b), width = hi - lo;
    if (!std::isfinite(width) || width <= 0 || most < 1)
        return out;
    const int mantissas[] = {10, 20, 25, 50};
    int k = static_cast<int>(std::floor(std::log10(width / most))) - 1;
    for (;; ++k) {
        for (int m : mantissas) {
            const double step = Scaled(m, k);
            if (width / step > most * (1 + 1e-9))
                continue;
            out.step = step;
            out.decimals = std::max(0, -k + (m == 25 ? 1 : 0));
            // Whole multiples n of the step from the first inside the range;
            // never more than the steps allow, even where n is too large to count.
            const double tol = step * 1e-9;
            double n = std::ceil((lo - tol) / step);
            for (int i = 0; i <= most && Scaled(n * m, k) <= hi + tol; ++i, ++n)
                out.values.push_back(Scaled(n * m, k) + 0.0); // + 0.0: no negative zero
            return out;
        }
    }
}

} // namespace tw::powergraph
