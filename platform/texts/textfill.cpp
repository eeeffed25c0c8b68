/*
 * Replaces numbered markers in a pattern in one pass from left to right. Fill() and Markers() both
 * step through the text with markerAt(), so they agree on what a marker is; other braces stay
 * plain text.
 */
#include "textfill.h"

namespace tw::texts {
namespace {

bool digit(char c) { return c >= '0' && c <= '9'; }

// Length of a marker at p ({n} or {nn}) and its number, or 0.
size_t markerAt(std::string_view t, size_t p, int &n)
{
    if (t[p] != '{' || p + 2 >= t.size() || !digit(t[p + 1]))
        return 0;
    if (t[p + 2] == '}') {
        n = t[p + 1] - '0';
        return 3;
    }
    // "{12}" gives 12 and "{07}" gives 7, while "{123}" fails here and is no marker.
    if (p + 3 < t.size() && digit(t[p + 2]) && t[p + 3] == '}') {
        n = (t[p + 1] - '0') * 10 + (t[p + 2] - '0');
        return 4;
    }
    return 0;
}

} // namespace

std::string Fill(std::string_view t, std::span<const std::string> values)
{
    std::string out;
    out.reserve(t.size() + 32);
    for (size_t i = 0; i < t.size(); ++i) {
        int n = 0;
        if (const size_t len = markerAt(t, i, n)) {
            // A number with no value is dropped: "a{2}b" with one value gives "ab".
            if (static_cast<size_t>(n) < values.size())
                out += values[static_cast<size_t>(n)];
            // The loop's own ++i takes the marker's last character.
            i += len - 1;
            continue;
        }
        out += t[i];
    }
    return out;
}

std::string Fill(std::string_view pattern, std::initializer_list<std::string> values)
{
    return Fill(pattern, std::span<const std::string>(values.begin(), values.size()));
}

std::vector<int> Markers(std::string_view t)
{
    std::vector<int> found;
    for (size_t i = 0; i < t.size(); ++i) {
        int n = 0;
        if (const size_t len = markerAt(t, i, n)) {
            found.push_back(n);
            i += len - 1;
        }
    }
    return found;
}

} // namespace tw::texts
