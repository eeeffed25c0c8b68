/*
 * Rounds doubles on their decimal digits instead of by binary arithmetic. toDecimal writes a value
 * as 15 significant digits and an exponent, and roundedParts cuts that digit string, rounds it and
 * splits it at the point. roundDecimals turns the parts back into a double and FormatFixed into
 * text; both deal with NaN and infinity first, as those have no digits to split.
 */
#include "numfmt.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace tw {

namespace {

// A finite double as sign, 15 significant digits and the power of ten of the
// first digit: value = d0.d1d2... * 10^exponent.
struct Decimal {
    bool negative = false;
    // 15 digits without a point, the first one nonzero unless the value is 0.
    std::string digits;
    int exponent = 0;
};

Decimal toDecimal(double v)
{
    Decimal d;
    d.negative = std::signbit(v);
    char buf[64];
    // Precision 14 means one digit before the point and 14 after it, so 2.675 gives
    // 2.67500000000000e+00.
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 14);
    std::string s(buf, res.ptr);
    auto e = s.find('e');
    d.exponent = std::atoi(s.c_str() + e + 1);
    for (std::size_t i = 0; i < e; ++i)
        if (s[i] != '.')
            d.digits.push_back(s[i]);
    return d;
}

} // namespace

DecimalParts roundedParts(double v, int decimals, Rounding mode)
{
    if (decimals < 0)
        decimals = 0;
    const Decimal d = toDecimal(v);
    DecimalParts out;
    out.negative = d.negative;
    const int intDigits = d.exponent + 1;
    // 123.456 to 1 decimal has 3 whole digits and keeps 4: 1234, with 5 as the next digit.
    const int keep = intDigits + decimals; // leading digits kept
    std::string num;
    bool roundUp = false;
    // No digit survives here. With keep at 0 the first digit decides: 0.05 to 1 decimal becomes
    // 0.1 for half away from zero, but 0.0 for half to even, as the kept 0 is even. Below 0 the
    // value is under a tenth of the last place and gives zero.
    if (keep <= 0) {
        num = std::string(decimals + 1, '0');
        if (keep == 0) {
            const char next = d.digits[0];
            const bool restNonZero = d.digits.find_first_not_of('0', 1) != std::string::npos;
            roundUp = mode == Rounding::HalfAwayFromZero ? next >= '5' : (next > '5' || (next == '5' && restNonZero));
        }
    } else if (keep >= static_cast<int>(d.digits.size())) {
        // Places beyond the 15 known digits are filled with zeros, so nothing is rounded.
        num = d.digits + std::string(keep - d.digits.size(), '0');
    } else {
        num = d.digits.substr(0, keep);
        const char next = d.digits[keep];
        const bool restNonZero = d.digits.find_first_not_of('0', keep + 1) != std::string::npos;
        if (mode == Rounding::HalfAwayFromZero)
            roundUp = next >= '5';
        else if (next > '5' || (next == '5' && restNonZero))
            roundUp = true;
        else if (next == '5')
            roundUp = (num.back() - '0') % 2 == 1;
    }
    if (roundUp) {
        // The carry runs left over nines: 9.99 to 1 decimal keeps 99, which turns to 00 and gains
        // a leading 1, giving 10.0.
        int i = static_cast<int>(num.size()) - 1;
        while (i >= 0 && num[i] == '9')
            num[i--] = '0';
        if (i >= 0)
            ++num[i];
        else
            num.insert(num.begin(), '1');
    }
    // Small values lack leading zeros: 0.0567 to 3 decimals rounds to 57 and needs 0057 before the
    // split into 0 and 057.
    if (static_cast<int>(num.size()) < decimals + 1)
        num.insert(0, decimals + 1 - num.size(), '0');
    out.whole = num.substr(0, num.size() - decimals);
    out.frac = num.substr(num.size() - decimals);
    const auto nz = out.whole.find_first_not_of('0');
    out.whole = nz == std::string::npos ? std::string() : out.whole.substr(nz);
    return out;
}

double roundDecimals(double v, int decimals, Rounding mode)
{
    if (!std::isfinite(v))
        return v;
    const DecimalParts p = roundedParts(v, decimals, mode);
    // The sign survives rounding to zero, so -0.4 to 0 decimals gives negative zero.
    std::string s = (p.negative ? "-" : "") + (p.whole.empty() ? std::string("0") : p.whole);
    if (!p.frac.empty())
        s += "." + p.frac;
    return std::strtod(s.c_str(), nullptr);
}

std::string FormatFixed(double x, int decimals)
{
    if (std::isnan(x))
        return "NaN";
    if (std::isinf(x))
        return x < 0 ? "-Infinity" : "Infinity";
    const DecimalParts p = roundedParts(x, decimals, Rounding::HalfAwayFromZero);
    std::string out = p.whole.empty() ? std::string("0") : p.whole;
    if (!p.frac.empty())
        out += "." + p.frac;
    // Tested after rounding: -0.004 to 2 decimals is written 0.00.
    const bool zero = p.whole.empty() && p.frac.find_first_not_of('0') == std::string::npos;
    if (p.negative && !zero)
        out.insert(out.begin(), '-');
    return out;
}

} // namespace tw
