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
