// Decimal rounding and fixed-decimals text on the C++ library alone, so the
// arithmetic libraries and the forms share one rule without Qt.
#pragma once

#include <string>

namespace tw {

enum class Rounding { HalfAwayFromZero, HalfToEven };

// |v| rounded to `decimals` places, worked on the value's shortest
// 15-digit decimal form so 2.675 is taken as written, not as its binary
// neighbour 2.67499999... `whole` has no leading zeros (empty for 0),
// `frac` exactly `decimals` digits.
struct DecimalParts {
    bool negative = false;
    std::string whole;
    std::string frac;
};
DecimalParts roundedParts(double v, int decimals, Rounding mode);

// v rounded on the same decimal form; a value that is no number stays as it is.
double roundDecimals(double v, int decimals, Rounding mode = Rounding::HalfAwayFromZero);

// x with `decimals` fixed decimals and '.' as the point, rounded half away
// from zero; a result of zero carries no sign; "NaN", "Infinity" and
// "-Infinity" for the values that have no digits.
std::string FormatFixed(double x, int decimals);

} // namespace tw
