/*
 * Lays the graph's table out as rows of cells, writes such rows to a workbook through
 * libxlsxwriter, and joins the header and footer lines into text and RTF. The sheet builder's
 * result has the form the workbook writer takes, and the writer itself knows nothing of the table.
 * The two line functions make the same choices about order and empty lines, so a change to one
 * belongs in the other.
 */
#include "graphexport.h"

#include "platform/rtf/rtftext.h"

#include <xlsxwriter.h>

#include <cmath>
#include <map>

namespace tw::graphwin {

Sheet BuildExportSheet(const powergraph::GraphTable &table, const std::vector<bool> &rowHidden,
                       const std::string &caption, const FooterLines &footer)
{
    Sheet s;
    for (int r = 0; r < table.Rows(); ++r) {
        std::vector<SheetCell> row;
        for (int c = 0; c < table.Cols(); ++c) {
            const bool title = r == 0 || r == 1 || r == 10 || r == 11;
            const bool xRow = (r == 2 || r == 12) && c >= 1;
            const powergraph::GraphCell &g = table.Cell(r, c);
            SheetCell cell{g.text, title || xRow || c == 0, g.number, g.value, g.format};
            // Each title stands once, in column 1.
            if (title && c >= 2)
                cell = SheetCell{{}, true};
            row.push_back(std::move(cell));
        }
        s.push_back(std::move(row));
    }
    // Deleting from the bottom up keeps the indices below equal to table rows: with rows 3 and 5
    // hidden, 5 goes first and 3 is still row 3. It must happen before the footer and caption rows
    // are added, since the mask counts table rows; rows past its end stay.
    for (size_t r = s.size(); r-- > 0;)
        if (r < rowHidden.size() && rowHidden[r])
            s.erase(s.begin() + std::ptrdiff_t(r));
    s.emplace_back();
    for (int i : kFooterExportOrder)
        if (!footer[size_t(i)].empty())
            s.push_back({SheetCell{}, SheetCell{footer[size_t(i)], true}});
    // The caption and an empty row push everything down by two, so the first table row left lands
    // on sheet row 2.
    s.insert(s.begin(), 2, std::vector<SheetCell>{});
    s[0] = {SheetCell{}, SheetCell{caption, true}};
    return s;
}

std::string WriteXlsx(const std::string &path, const Sheet &sheet)
{
    lxw_workbook *wb = workbook_new(path.c_str());
    if (!wb)
        return "the workbook could not be created";
    lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);
    // One format per boldness and number format; the workbook owns them.
    std::map<std::pair<bool, std::string>, lxw_format *> formats;
    const auto formatOf = [&](bool bold, const std::string &numFormat) {
        // A first use inserts a null pointer, which the block below fills in through the
        // reference; later cells with the same key reuse that format.
        lxw_format *&f = formats[{bold, numFormat}];
        if (!f) {
            f = workbook_add_format(wb);
            format_set_font_name(f, "Calibri");
            format_set_font_size(f, 11);
            if (bold)
                format_set_bold(f);
            if (!numFormat.empty())
                format_set_num_format(f, numFormat.c_str());
        }
        return f;
    };
    lxw_error err = LXW_NO_ERROR;
    for (size_t r = 0; r < sheet.size() && err == LXW_NO_ERROR; ++r)
        for (size_t c = 0; c < sheet[r].size() && err == LXW_NO_ERROR; ++c) {
            const SheetCell &cell = sheet[r][c];
            // This also skips a number whose text is empty, so a number needs a shown text to
            // reach the file.
            if (cell.text.empty())
                continue;
            const auto row = lxw_row_t(r);
            const auto col = lxw_col_t(c);
            // A text is a text cell always: nothing the table holds is read
            // as a formula.
            err = cell.number && std::isfinite(cell.value)
                      ? worksheet_write_number(ws, row, col, cell.value, formatOf(cell.bold, cell.format))
                      : worksheet_write_string(ws, row, col, cell.text.c_str(), formatOf(cell.bold, {}));
        }
    // Closing writes the file and frees the workbook with its formats, so it runs even after a
    // failed cell; the cell's error is then the one reported.
    const lxw_error closed = workbook_close(wb);
    if (err != LXW_NO_ERROR)
        return lxw_strerror(err);
    if (closed != LXW_NO_ERROR)
        return lxw_strerror(closed);
    return {};
}

std::string HeaderFooterText(const HeaderLines &header, const FooterLines &footer)
{
    std::string out;
    for (int i : {1, 2})
        if (!header[size_t(i)].empty())
            out += header[size_t(i)] + "\r";
    // Written even when both sides are empty, so the result holds at least this one carriage
    // return.
    out += "\r";
    for (int i : kFooterExportOrder)
        if (!footer[size_t(i)].empty())
            out += footer[size_t(i)] + "\r";
    return out;
}

std::string HeaderFooterRtf(const std::array<std::u16string, 3> &header, const std::array<std::u16string, 13> &footer)
{
    std::string out = rtf::DocumentStart("Calibri") + rtf::CharFormat(11, false) + "\\b0\n";
    for (int i : {1, 2})
        if (!header[size_t(i)].empty())
            out += rtf::Paragraph(header[size_t(i)]);
    out += rtf::Paragraph(u""); // the carriage-return paragraph between header and footer
    for (int i : kFooterExportOrder)
        if (!footer[size_t(i)].empty())
            out += rtf::Paragraph(footer[size_t(i)]);
    return out + std::string(rtf::kDocumentEnd);
}

} // namespace tw::graphwin
