// The export copy of the graph's data table: the header on top, the table's
// visible rows with its titles once and its labels in bold, then the footer
// lines; and its writer as an .xlsx workbook.
#pragma once

#include "graphoutput.h"

#include "graph/model/sweep.h"
#include "graph/model/tablelayout.h"

#include <string>
#include <vector>

namespace tw::graphwindow {

struct SheetCell {
    std::string text;
    bool bold = false;
};
using Sheet = std::vector<std::vector<SheetCell>>; // rows of cells

Sheet BuildTableSheet(const powergraph::GraphTable &table, const powergraph::TableLayout &layout,
                      const std::string &caption, const FooterLines &footer);

// Every cell as a text cell in Calibri 11, bold where marked; false when the
// file cannot be written.
bool WriteXlsx(const Sheet &sheet, const std::string &path);

} // namespace tw::graphwindow
