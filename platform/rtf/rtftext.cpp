#include "rtftext.h"

#include <QString>
#include <cmath>
#include <cstdint>

namespace tw::rtf {

std::string RtfEscape(std::u16string_view text)
{
    std::string out;
    for (char16_t u : text) {
        if (u == u'\\' || u == u'{' || u == u'}') {
            out += '\\';
            out += char(u);
        } else if (u == u'\r' || u == u'\n') {
            out += "\\line ";
        } else if (u == u'\t') {
            out += "\\tab ";
        } else if (u < 0x20) {
            // no other control character belongs in a document
        } else if (u < 0x80) {
            out += char(u);
        } else {
            // RTF counts in signed 16 bits; surrogates pass one by one. The
            // fallback a reader without Unicode shows is an escape too: some
            // readers drop the rest of a word after a literal one.
            out += "\\u" + std::to_string(static_cast<std::int16_t>(u)) + "\\'3f";
        }
    }
    return out;
}

std::string RtfEscape(const std::string &utf8)
{
    return RtfEscape(QString::fromStdString(utf8).toStdU16String());
}

std::string CharFormat(double points, bool bold)
{
    return "\\f0\\fs" + std::to_string(std::lround(points * 2)) + (bold ? "\\b" : "");
}

std::string Paragraph(std::u16string_view text) { return RtfEscape(text) + "\\par\n"; }

std::string Paragraph(const std::string &utf8) { return RtfEscape(utf8) + "\\par\n"; }

std::string DocumentStart(const std::string &font)
{
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl{\\f0\\fnil\\fcharset0 " + RtfEscape(font) + ";}}\n";
}

} // namespace tw::rtf
