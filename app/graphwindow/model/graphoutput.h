// The header and footer lines of a graph as other programs get them: plain
// text for the clipboard and a small RTF document for a file.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace tw::graphwindow {

// The order in which every export writes the twelve footer lines.
inline constexpr std::array<int, 12> kFooterExportOrder{5, 6, 7, 8, 9, 10, 11, 12, 4, 3, 2, 1};

using HeaderLines = std::array<std::string, 3>;  // 1 and 2
using FooterLines = std::array<std::string, 13>; // 1 to 12

// The non-empty header lines, one carriage return, then the non-empty footer
// lines in export order.
std::vector<std::string> HeaderFooterParagraphs(const HeaderLines &header, const FooterLines &footer);

// The clipboard's text: each paragraph followed by a carriage return alone.
std::string HeaderFooterText(const HeaderLines &header, const FooterLines &footer);

// One paragraph per entry at `points`, not bold; backslashes and braces are
// escaped, characters outside ASCII written as \uN? from UTF-8, a carriage
// return as a line break.
std::string RtfDocument(const std::vector<std::string> &paragraphs, int points = 11);

} // namespace tw::graphwindow
