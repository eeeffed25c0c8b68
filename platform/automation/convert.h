// The standard conversions between kinds of automation values and the error
// numbers they raise: 13 for a value of the wrong kind, 6 for one out of the
// target's range, 94 for Null, 91 for an empty object reference.
#pragma once

#include <cstdint>

#include "variant.h"

namespace tw::automation {

// `v` (references followed; an object by its default value) as kind `target`.
Variant ChangeType(const Variant &v, VARTYPE target);

double ToDouble(const Variant &v);
std::int32_t ToLong(const Variant &v);
std::int16_t ToInteger(const Variant &v);
bool ToBool(const Variant &v);
Bstr ToBstr(const Variant &v);

// Nearest integer, halves to the even neighbour.
double RoundHalfEven(double x);
// RoundHalfEven(x) as a 32-bit integer; error 6 beyond its range.
std::int32_t RoundToLong(double x);

// A number as the platform writes it: up to 15 significant digits.
Bstr FormatNumber(double x);
// A text as a number: blanks around, sign, digits, decimal point, exponent,
// or &H / &O forms; false when it reads as none.
bool ParseNumber(std::u16string_view text, double &out);

}  // namespace tw::automation
