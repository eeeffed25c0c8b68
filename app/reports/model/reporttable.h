// A report table as the printer control keeps one: a header row 0 and body
// rows 1 to R, columns 1 to C, each cell with its text, the number of
// columns it covers, an alignment and a background. Widths and heights are
// in twips.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tw::reports {

// Alignment codes of the control.
inline constexpr int kAlignLeft = 6, kAlignCentre = 7, kAlignRight = 8;

// Colours as 0xRRGGBB.
constexpr std::uint32_t Rgb(int r, int g, int b) { return std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | std::uint32_t(b); }

// Room between a cell's edges and its text, left and right.
inline constexpr int kCellPad = 60;
// The width of a cell's rules; a reader that draws them inside the cell
// takes it from the cell's padding.
inline constexpr int kRuleWidth = 10;
// Lines of the grid: thin black, the row's own colour where set.
inline constexpr std::uint32_t kRuleColour = 0x000000;

struct ReportCell {
    std::string text;
    int span = 1;
    // Rows the cell covers, from its own row downwards (setting 41).
    int rowSpan = 1;
    int align = kAlignLeft;
    std::optional<std::uint32_t> back;
};

// What a row carries beyond its cells.
struct ReportRowStyle {
    // Setting 8: 0 draws the row's cells without their own rules.
    int framed = 1;
    // Setting 38: the colour of the rules around the row's cells.
    std::optional<std::uint32_t> ruleColour;
};

class ReportTable {
public:
    // C columns, no body rows; the header row exists from the start.
    explicit ReportTable(int cols = 0);

    int Rows() const { return int(rows_.size()) - 1; }
    int Cols() const { return int(widths_.size()); }
    // Cuts or extends the body at the bottom.
    void SetRows(int bodyRows);
    // Deletes a body row; the rows below move up.
    void DeleteRow(int row);
    // Deletes a column; the columns to its right move left, and a cell that
    // covered it covers one column less.
    void DeleteCol(int col);

    ReportCell &At(int row, int col);
    const ReportCell &At(int row, int col) const;
    void SetText(int row, int col, std::string text) { At(row, col).text = std::move(text); }
    void SetSpan(int row, int col, int span) { At(row, col).span = span; }
    // Over the range (row1, col1) to (row2, col2).
    void SetAlign(int row1, int col1, int row2, int col2, int code);
    void SetBack(int row1, int col1, int row2, int col2, std::uint32_t rgb);
    // Setting 41 over a range: each cell covers that many rows.
    void SetRowSpan(int row1, int col1, int row2, int col2, int rows);
    // The cell of an earlier row whose row span covers (row, col), or -1.
    int CoveringRow(int row, int col) const;

    ReportRowStyle &Row(int row) { return styles_.at(row); }
    const ReportRowStyle &Row(int row) const { return styles_.at(row); }
    // Setting 14: 1 (the default) wraps the column's text inside its cell
    // (and the row grows); 0 keeps each line whole and cuts it at the cell.
    bool ColWraps(int col) const { return wraps_.at(col - 1) != 0; }
    void SetColWrap(int col, int wrap) { wraps_.at(col - 1) = wrap; }

    int ColWidth(int col) const { return widths_.at(col - 1); }
    void SetColWidth(int col, int twips) { widths_.at(col - 1) = twips; }
    int RowHeight(int row) const { return heights_.at(row); }
    void SetRowHeight(int row, int twips) { heights_.at(row) = twips; }
    // A row height written as an inch text, "0.25in".
    void SetRowHeight(int row, const char *inches);

    int Width() const;
    // Every row, the header included.
    int Height() const;

    double FontSize = 9;
    int Border = 0;

private:
    std::vector<std::vector<ReportCell>> rows_;
    std::vector<int> widths_;
    std::vector<int> heights_;
    std::vector<int> wraps_;
    std::vector<ReportRowStyle> styles_;
};

// Twips of an inch text such as "0.25in".
int InchTwips(const char *inches);

} // namespace tw::reports
