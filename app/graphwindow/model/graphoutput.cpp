/*
 * Collects header and footer lines into one list and renders such lists as plain text or as an RTF
 * document. The carriage return that parts header from footer travels through the list as an entry
 * of its own, which the two renderers treat differently. For RTF the UTF-8 text is decoded to code
 * points and written again in ASCII.
 */
#include "graphoutput.h"

namespace tw::graphwindow {

std::vector<std::string> HeaderFooterParagraphs(const HeaderLines &header, const FooterLines &footer)
{
    std::vector<std::string> out;
    for (size_t i : {1u, 2u})
        if (!header[i].empty())
            out.push_back(header[i]);
    out.push_back("\r");
    for (int i : kFooterExportOrder)
        if (!footer[static_cast<size_t>(i)].empty())
            out.push_back(footer[static_cast<size_t>(i)]);
    return out;
}

std::string HeaderFooterText(const HeaderLines &header, const FooterLines &footer)
{
    std::string text;
    // The separating entry already is a carriage return and gets no second one: header A and
    // footer F give A, return, return, F, return.
    for (const std::string &p : HeaderFooterParagraphs(header, footer))
        text += p == "\r" ? p : p + "\r";
    return text;
}

namespace {

// The next code point of UTF-8 text; a byte that starts no valid sequence
// stands for itself.
char32_t NextCodePoint(const std::string &s, size_t &i)
{
    const auto byte = [&s](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b = byte(i);
    // The lead byte tells how many bytes follow: 0xE2 gives 2, so E2 82 AC is read as 0x20AC.
    const size_t extra = b >= 0xF8 ? 0 : b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    if (extra == 0 || i + extra >= s.size()) {
        ++i;
        return b;
    }
    char32_t cp = b & (0x3F >> extra);
    for (size_t k = 1; k <= extra; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            // Only the lead byte is used up, so the bytes after it are looked at afresh.
            ++i;
            return b;
        }
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    i += extra + 1;
    return cp;
}

void Unicode(std::string &out, unsigned unit)
{
    // \uN takes a signed 16-bit number; '?' is what readers without Unicode show.
    const int n = unit > 32767 ? static_cast<int>(unit) - 65536 : static_cast<int>(unit);
    out += "\\u" + std::to_string(n) + "?";
}

std::string Escaped(const std::string &text)
{
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const char32_t c = NextCodePoint(text, i);
        if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\r') {
            out += "\\line ";
        } else if (c == '\n') {
            // Dropped, so that a CR LF pair makes one line break and not two.
            continue;
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c <= 0xFFFF) {
            Unicode(out, static_cast<unsigned>(c));
        } else {
            // Beyond 16 bits a surrogate pair is needed: 0x1F600 leaves 0xF600, which splits into
            // 0xD83D and 0xDE00.
            const char32_t v = c - 0x10000;
            Unicode(out, 0xD800 + static_cast<unsigned>(v >> 10));
            Unicode(out, 0xDC00 + static_cast<unsigned>(v & 0x3FF));
        }
    }
    return out;
}

} // namespace

std::string RtfDocument(const std::vector<std::string> &paragraphs, int points)
{
    // The fs control word counts half points, so 11 points are written as 22.
    std::string out = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\n\\f0\\fs" + std::to_string(points * 2) + "\\b0\n";
    for (const std::string &p : paragraphs)
        out += "\\pard " + Escaped(p) + "\\par\n";
    out += "}\n";
    return out;
}

} // namespace tw::graphwindow
