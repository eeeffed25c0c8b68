// What the graph window hands to other programs: the table as a workbook
// sheet, the header and footer lines as text and as RTF.
#pragma once

#include "graph/model/sweep.h"
#include "platform/rtf/rtftext.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tw::graphwin {

// The order in which every export writes the twelve footer lines.
inline constexpr std::array<int, 12> kFooterExportOrder{5, 6, 7, 8, 9, 10, 11, 12, 4, 3, 2, 1};

using HeaderLines = std::array<std::string, 3>;  // 1 and 2
using FooterLines = std::array<std::string, 13>; // 1 to 12

// A text, or a number with the format that shows it as the table does.
struct SheetCell {
    std::string text;
    bool bold = false;
    bool number = false;
    double value = 0;
    std::string format;
};
using Sheet = std::vector<std::vector<SheetCell>>;

// The export copy of the table: title rows once, bold titles and labels,
// hidden rows dropped, the footer lines below and the caption on top.
// `rowHidden` is by row of the table as the grid shows it.
Sheet BuildExportSheet(const powergraph::GraphTable &table, const std::vector<bool> &rowHidden,
                       const std::string &caption, const FooterLines &footer);

// Writes the sheet as an .xlsx workbook in Calibri 11: numbers as numbers
// in their formats, everything else as text (never as a formula); the
// message of the writer on failure, empty on success.
std::string WriteXlsx(const std::string &path, const Sheet &sheet);

// The header lines, one carriage return, the footer lines in export order;
// each line ends with a carriage return, empty lines left out.
std::string HeaderFooterText(const HeaderLines &header, const FooterLines &footer);

// The same lines as paragraphs of an RTF document at 11 points, not bold.
std::string HeaderFooterRtf(const std::array<std::u16string, 3> &header, const std::array<std::u16string, 13> &footer);
// One text as RTF, escaped as every RTF file of the program escapes it.
using rtf::RtfEscape;

} // namespace tw::graphwin
