/*
 * Dresses the computed table for display: the titles and the X heading are written into the table
 * itself, while heights, weights and visibility go into a returned layout whose rows all start
 * hidden. The table must have its final column count before the call, since only existing point
 * columns receive titles.
 */
#include "tablelayout.h"

namespace tw::powergraph {

TableLayout GraphFormatTable(GraphTable &table, const std::string &header1, const std::string &header2,
                             const std::string &xTitle, int lines, bool showCostInTable, int titleColour)
{
    TableLayout t;
    t.caption = header2.empty() ? header1 : header1 + " " + header2;
    t.titleColour = titleColour;
    const auto titleBlock = [&](int row, const std::string &title) {
        for (int c = 1; c < table.Cols(); ++c) {
            table.SetText(row, c, title);
            table.SetText(row + 1, c, xTitle);
        }
        t.rowHeight[static_cast<size_t>(row)] = t.rowHeight[static_cast<size_t>(row + 1)] = 600;
        t.titleRow[static_cast<size_t>(row)] = true;
        t.headingRow[static_cast<size_t>(row + 1)] = true;
        t.boldValues[static_cast<size_t>(row + 2)] = true;
        for (int r = row; r <= row + 2; ++r)
            t.rowVisible[static_cast<size_t>(r)] = true;
    };
    titleBlock(0, "Table of Power");
    for (int i = 1; i <= lines; ++i)
        t.rowVisible[static_cast<size_t>(3 + i)] = true;
    // One more row shows below the last line: with 2 lines, rows 4 and 5 hold the power and row 6
    // follows.
    if (4 + lines < TableLayout::kRows && lines >= 0)
        t.rowVisible[static_cast<size_t>(4 + lines)] = true;
    titleBlock(10, "Table of Cost");
    if (showCostInTable) {
        for (int i = 1; i <= lines; ++i)
            t.rowVisible[static_cast<size_t>(13 + i)] = true;
        if (14 + lines < TableLayout::kRows && lines >= 0)
            t.rowVisible[static_cast<size_t>(14 + lines)] = true;
    } else {
        // titleBlock has already made rows 10 to 12 visible, so they are hidden again here.
        for (int r = 10; r < TableLayout::kRows; ++r)
            t.rowVisible[static_cast<size_t>(r)] = false;
    }
    t.labelColumnVisible = lines > 1;
    return t;
}

} // namespace tw::powergraph
