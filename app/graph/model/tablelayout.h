// The look of the graph's data table: caption, title blocks, which rows and
// columns show, widths and heights. The window applies it to its grid.
#pragma once

#include "sweep.h"

#include <array>
#include <string>

namespace tw::powergraph {

struct TableLayout {
    static constexpr int kRows = GraphTable::kRows;
    std::string caption;                  // of the table window
    std::array<bool, kRows> rowVisible{};
    std::array<int, kRows> rowHeight{};   // twips; 0 the grid's own
    std::array<bool, kRows> titleRow{};   // rows 0 and 10: dark band, white text, merged
    std::array<bool, kRows> headingRow{}; // rows 1 and 11: size 12, bold, merged
    std::array<bool, kRows> boldValues{}; // rows 2 and 12: bold in the point columns
    bool labelColumnVisible = false;      // column 0
    int labelColumnWidth = 2200;          // twips, centred and bold
    int columnWidth = 1000;               // every point column
    int titleColour = 0;                  // the dark section colour, red + 256 green + 65536 blue
    std::string fontName = "Calibri";
    int fontSize = 10;
    int titleFontSize = 12;
};

// Writes the title rows into `table` and returns the layout for `lines`
// power lines; the cost block shows only when asked for.
TableLayout GraphFormatTable(GraphTable &table, const std::string &header1, const std::string &header2,
                             const std::string &xTitle, int lines, bool showCostInTable, int titleColour);

} // namespace tw::powergraph
