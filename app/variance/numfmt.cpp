#include "app/variance/numfmt.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace tw::variance {

const std::array<std::string, 6> DecFormats = {"0", "0.0", "0.00", "0.000", "0.0000", "0.00000"};

int DecimalsOfPattern(const std::string &pattern)
{
    for (int d = 0; d < static_cast<int>(DecFormats.size()); ++d)
        if (pattern == DecFormats[d])
            return d;
    if (pattern.size() > 2 && pattern.compare(0, 2, "0.") == 0 &&
        pattern.find_first_not_of('0', 2) == std::string::npos)
        return static_cast<int>(pattern.size()) - 2;
    return -1;
}

std::string PatternOfDecimals(int d)
{
    if (d < 0 || d >= static_cast<int>(DecFormats.size()))
        return {};
    return DecFormats[d];
}

namespace {

std::string NonFinite(double x)
{
    if (std::isnan(x))
        return "NaN";
    return x < 0 ? "-Infinity" : "Infinity";
}

} // namespace

std::string FormatFixed(double x, int decimals)
{
    if (!std::isfinite(x))
        return NonFinite(x);
    if (decimals < 0)
        decimals = 0;
    // 15 significant digits first, as the display of a double does, so that
    // 2.675 shows as 2.68 and not as its binary neighbour 2.67.
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific, 14);
    std::string s(buf, res.ptr);
    const auto ePos = s.find('e');
    const int exp10 = std::atoi(s.c_str() + ePos + 1);
    std::string digits;
    for (size_t i = 0; i < ePos; ++i)
        if (s[i] != '.')
            digits += s[i];
    // digits d0 d1 ... d14 stand for d0.d1d2... x 10^exp10.
    // Keep the digits down to 10^-decimals.
    const int keep = exp10 + 1 + decimals; // number of digits kept
    std::string kept;
    bool roundUp = false;
    int intDigits = exp10 + 1; // digits before the point in `kept`
    if (keep <= 0) {
        // Below half a unit of the last decimal, or just at it.
        kept = std::string(decimals + 1, '0');
        if (keep == 0 && digits[0] >= '5')
            kept.back() = '1';
        intDigits = 1;
    } else if (keep >= static_cast<int>(digits.size())) {
        kept = digits + std::string(keep - digits.size(), '0');
    } else {
        kept = digits.substr(0, keep);
        roundUp = digits[keep] >= '5';
    }
    if (roundUp) {
        int i = static_cast<int>(kept.size()) - 1;
        while (i >= 0 && kept[i] == '9')
            kept[i--] = '0';
        if (i >= 0)
            ++kept[i];
        else {
            kept.insert(kept.begin(), '1');
            ++intDigits;
        }
    }
    // Pad so that there is at least one digit before the point.
    if (intDigits <= 0) {
        kept.insert(0, std::string(1 - intDigits, '0'));
        intDigits = 1;
    }
    std::string out = kept.substr(0, intDigits);
    if (decimals > 0)
        out += "." + kept.substr(intDigits, decimals);
    if (x < 0 && out.find_first_not_of("0.") != std::string::npos)
        out.insert(out.begin(), '-');
    return out;
}

std::string FormatNumber(double x, const std::string &pattern)
{
    const int d = DecimalsOfPattern(pattern);
    if (d >= 0)
        return FormatFixed(x, d);
    if (!std::isfinite(x))
        return NonFinite(x);
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, 15);
    return std::string(buf, res.ptr);
}

std::string LowerCase(const std::string &s)
{
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 'A' && c <= 'Z') {
            out += static_cast<char>(c - 'A' + 'a');
        } else if (c == 0xC3 && i + 1 < s.size()) {
            // U+00C0..U+00DE (not U+00D7) are capitals of U+00E0..U+00FE.
            auto c2 = static_cast<unsigned char>(s[i + 1]);
            if (c2 >= 0x80 && c2 <= 0x9E && c2 != 0x97)
                c2 += 0x20;
            out += static_cast<char>(c);
            out += static_cast<char>(c2);
            ++i;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string Trim(const std::string &s)
{
    const auto b = s.find_first_not_of(' ');
    if (b == std::string::npos)
        return {};
    const auto e = s.find_last_not_of(' ');
    return s.substr(b, e - b + 1);
}

} // namespace tw::variance
