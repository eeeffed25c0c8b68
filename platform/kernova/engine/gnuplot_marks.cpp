#include "engine/gnuplot_marks.h"

#include <algorithm>
#include <cstdio>

namespace kernova {
namespace {

constexpr char kStart = '\x01';
constexpr char kEnd = '\x02';
constexpr char kEscape = '\x03';
// An escaped byte is sent with this bit flipped, so that it is no mark.
constexpr unsigned char kFlip = 0x40;

// The bytes a double-quoted string of gnuplot's does not take as they are:
// gnuplot runs what stands between back quotes even in a string.
bool special_for_gnuplot(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return c == '\\' || c == '"' || c == '`' || u < 32 || u == 127;
}

void escape_for_gnuplot(char c, std::string &out)
{
    if (!special_for_gnuplot(c)) {
        out += c;
        return;
    }
    switch (c) {
    case '\\':
        out += "\\\\";
        return;
    case '"':
        out += "\\\"";
        return;
    case '\n':
        out += "\\n";
        return;
    case '\t':
        out += "\\t";
        return;
    default:
        break;
    }
    char octal[5];
    std::snprintf(octal, sizeof octal, "\\%03o", static_cast<unsigned char>(c));
    out += octal;
}

} // namespace

std::string marked(std::string_view text, bool hide_quotes)
{
    if (text.empty())
        return std::string();
    return kStart + marked_piece(text, hide_quotes) + kEnd;
}

std::string marked_piece(std::string_view text, bool hide_quotes)
{
    std::string out;
    for (char c : text) {
        if (c == kStart || c == kEnd || c == kEscape || (hide_quotes && c == '"')) {
            out += kEscape;
            out += static_cast<char>(static_cast<unsigned char>(c) ^ kFlip);
        } else {
            out += c;
        }
    }
    return out;
}

bool needs_marks(std::string_view text)
{
    // The marks are control bytes, special already.
    return std::any_of(text.begin(), text.end(), special_for_gnuplot);
}

std::string_view start_mark()
{
    static constexpr char s[] = {kStart, '\0'};
    return {s, 1};
}

std::string_view end_mark()
{
    static constexpr char e[] = {kEnd, '\0'};
    return {e, 1};
}

std::string unmarked(std::string_view commands)
{
    std::string out;
    out.reserve(commands.size());
    // The driver can nest a marked font name inside a marked text: the
    // inner marks go, and what they hold is escaped once, with the rest.
    int depth = 0;
    for (std::size_t k = 0; k < commands.size(); ++k) {
        char c = commands[k];
        if (c == kStart) {
            ++depth;
            continue;
        }
        if (c == kEnd) {
            if (depth > 0)
                --depth;
            continue;
        }
        if (c == kEscape && k + 1 < commands.size())
            c = static_cast<char>(static_cast<unsigned char>(commands[++k]) ^ kFlip);
        if (depth > 0)
            escape_for_gnuplot(c, out);
        else
            out += c;
    }
    return out;
}

} // namespace kernova
