/*
 * Turns the graph's data table into rows of text cells and writes those to a workbook.
 * BuildTableSheet puts the caption row and a blank row first, then the visible table rows, another
 * blank row and the footer lines that have text. WriteXlsx knows nothing of that layout: it takes
 * the rows as they come, so content and file output can change apart.
 */
#include "tablesheet.h"

#include <xlsxwriter.h>

namespace tw::graphwindow {

using powergraph::GraphTable;

Sheet BuildTableSheet(const GraphTable &table, const powergraph::TableLayout &layout, const std::string &caption,
                      const FooterLines &footer)
{
    // At least two columns, because the caption and the footer lines go into column 1 even when
    // the table is narrower.
    const int cols = std::max(table.Cols(), 2);
    const auto titleRow = [](int r) { return r == 0 || r == 1 || r == 10 || r == 11; };
    Sheet sheet;
    sheet.push_back(std::vector<SheetCell>(size_t(cols)));
    sheet.push_back(std::vector<SheetCell>(size_t(cols)));
    sheet[0][1] = {caption, true};
    for (int r = 0; r < GraphTable::kRows; ++r) {
        // Hidden rows leave no gap: table row r lands at sheet row r + 2 only while no row before
        // it is hidden.
        if (!layout.rowVisible[size_t(r)])
            continue;
        std::vector<SheetCell> row(static_cast<size_t>(cols));
        for (int c = 0; c < table.Cols(); ++c) {
            // A title stands once, in column 1.
            if (titleRow(r) && c >= 2)
                continue;
            const bool bold = c == 0 || titleRow(r) || r == 2 || r == 12;
            row[size_t(c)] = {table.Text(r, c), bold};
        }
        sheet.push_back(std::move(row));
    }
    sheet.push_back(std::vector<SheetCell>(size_t(cols)));
    for (int i : kFooterExportOrder)
        if (!footer[size_t(i)].empty()) {
            std::vector<SheetCell> row(static_cast<size_t>(cols));
            row[1] = {footer[size_t(i)], true};
            sheet.push_back(std::move(row));
        }
    return sheet;
}

bool WriteXlsx(const Sheet &sheet, const std::string &path)
{
    lxw_workbook *book = workbook_new(path.c_str());
    if (!book)
        return false;
    lxw_worksheet *ws = workbook_add_worksheet(book, nullptr);
    lxw_format *plain = workbook_add_format(book);
    format_set_font_name(plain, "Calibri");
    format_set_font_size(plain, 11);
    lxw_format *bold = workbook_add_format(book);
    format_set_font_name(bold, "Calibri");
    format_set_font_size(bold, 11);
    format_set_bold(bold);
    bool ok = ws != nullptr;
    for (size_t r = 0; ok && r < sheet.size(); ++r)
        for (size_t c = 0; ok && c < sheet[r].size(); ++c) {
            const SheetCell &cell = sheet[r][c];
            if (cell.text.empty())
                continue;
            // Text cells only: nothing the table holds is ever read as a formula.
            ok = worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), cell.text.c_str(),
                                        cell.bold ? bold : plain) == LXW_NO_ERROR;
        }
    // Closing is what writes the file and frees the workbook with its formats, so it runs even
    // after a failed cell, and its result counts as well.
    const bool closed = workbook_close(book) == LXW_NO_ERROR;
    return ok && closed;
}

} // namespace tw::graphwindow
