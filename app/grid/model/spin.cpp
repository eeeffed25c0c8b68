#include "grid/model/spin.h"

#include <cfenv>
#include <cmath>

namespace tw::commands {

namespace {
constexpr double kMinTolerance = 0.000001;
}

double SpinStepSize(int decimals, int mfac)
{
    return static_cast<double>(mfac) / std::pow(10.0, decimals);
}

double Spin(int direction, double value, int decimals, const SpinLimits &limits, int mfac)
{
    const double step = SpinStepSize(decimals, mfac);
    double v = value;
    if (direction == 1) {
        v = v + step;
        if (limits.maxOk) {
            if (v > limits.xMax)
                v = limits.xMax;
        } else if (v > limits.xMax - step) {
            v = limits.xMax - step;
        }
    } else if (direction == -1) {
        v = v - step;
        if (limits.minOk) {
            if (v < limits.xMin)
                v = limits.xMin;
            // Decimal steps leave a tiny remainder above the minimum.
            if (v - limits.xMin < kMinTolerance)
                v = limits.xMin;
        } else if (v < limits.xMin + step) {
            v = limits.xMin + step;
        }
    }
    return v;
}

double RoundHalfEven(double value)
{
    const int saved = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(value);
    std::fesetround(saved);
    return r;
}

double SnapToStep(double value, int step, int direction)
{
    if (step <= 1 || (direction != 1 && direction != -1))
        return value;
    const double back = direction == 1 ? -1.0 : 1.0;
    double v = value;
    // Each round moves the rounded value by one unit, so a multiple of step
    // is reached within step rounds; the bound only guards odd inputs.
    for (int round = 0; round <= 2 * step; ++round) {
        const double r = RoundHalfEven(v);
        if (!std::isfinite(r) || std::fmod(r, static_cast<double>(step)) <= 0.0)
            break;
        v += back;
    }
    return v;
}

} // namespace tw::commands
