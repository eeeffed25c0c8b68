#pragma once
// Number patterns of the "0", "0.0", "0.000" kind, formatted the same way
// whatever the process locale is.
#include <array>
#include <string>

namespace tw::variance {

// "0" to "0.00000", indexed by a number of decimals.
extern const std::array<std::string, 6> DecFormats;

// Decimals of a fixed pattern ("0" 0, "0.000" 3); -1 for anything else
// (the empty pattern included).
int DecimalsOfPattern(const std::string &pattern);

// The pattern for d decimals (0..5); empty when d is out of range.
std::string PatternOfDecimals(int d);

// x with `decimals` fixed decimals, rounded half away from zero on its
// 15-significant-digit decimal value; a result of zero carries no sign.
std::string FormatFixed(double x, int decimals);

// x with a pattern: a fixed pattern as above, the empty pattern as the
// general form (up to 15 significant digits).
std::string FormatNumber(double x, const std::string &pattern);

// Lower case of ASCII and Latin-1 letters in UTF-8 text.
std::string LowerCase(const std::string &s);

// Leading and trailing blanks removed.
std::string Trim(const std::string &s);

} // namespace tw::variance
