// The text of an RTF document: escaped runs, paragraphs, character formats and
// the frame with its one font. Tables, colours and pages are the writers' own.
#pragma once

#include <string>
#include <string_view>

namespace tw::rtf {

// Text as RTF: "\", "{" and "}" escaped, a carriage return or line feed as a
// line break, a tab as a tab, other control characters dropped, anything
// beyond ASCII as \uN with the escaped fallback \'3f. Nothing in it can become
// a control word.
std::string RtfEscape(std::u16string_view text);
std::string RtfEscape(const std::string &utf8);

// "\f0\fsN" for a size in points, with "\b" when bold.
std::string CharFormat(double points, bool bold);

// One escaped paragraph in the current format: the text and "\par".
std::string Paragraph(std::u16string_view text);
std::string Paragraph(const std::string &utf8);

// The opening of a document whose font 0 is `font`, and its close.
std::string DocumentStart(const std::string &font);
inline constexpr std::string_view kDocumentEnd = "}\n";

} // namespace tw::rtf
