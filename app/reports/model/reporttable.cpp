/*
 * Keeps the cells, row heights and row styles in vectors indexed by row, with the header at 0, and
 * the column widths and wrap settings in vectors indexed by column minus one. A change of shape
 * therefore has to resize or erase in all the vectors of its dimension at once, or later lookups
 * would pair a row or column with its neighbour's settings. The range setters and the text and
 * span setters reach cells through At, which throws outside the table, while the two delete
 * methods ignore such positions.
 */
#include "reporttable.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <stdexcept>

namespace tw::reports {

namespace {
constexpr int kDefaultRowHeight = 300;
}

// strtod stops at the first character that is not part of a number, so "0.25in" reads as 0.25 and
// gives 360; a text without a leading number gives 0.
int InchTwips(const char *inches) { return int(std::lround(std::strtod(inches, nullptr) * 1440)); }

ReportTable::ReportTable(int cols) : rows_(1, std::vector<ReportCell>(cols)), widths_(cols, 100), heights_(1, kDefaultRowHeight),
      wraps_(cols, 1), styles_(1)
{
}

void ReportTable::SetRows(int bodyRows)
{
    bodyRows = std::max(0, bodyRows);
    rows_.resize(bodyRows + 1, std::vector<ReportCell>(Cols()));
    heights_.resize(bodyRows + 1, kDefaultRowHeight);
    styles_.resize(bodyRows + 1);
}

void ReportTable::DeleteRow(int row)
{
    if (row < 1 || row > Rows())
        return;
    rows_.erase(rows_.begin() + row);
    heights_.erase(heights_.begin() + row);
    styles_.erase(styles_.begin() + row);
}

void ReportTable::DeleteCol(int col)
{
    if (col < 1 || col > Cols())
        return;
    for (auto &cells : rows_) {
        // Runs before the erase because c counts the old columns. A cell in column 1 with span 3
        // reaches column 3, so deleting column 2 leaves it span 2.
        for (int c = 1; c < col; ++c)
            if (c + cells[c - 1].span - 1 >= col && cells[c - 1].span > 1)
                --cells[c - 1].span;
        cells.erase(cells.begin() + (col - 1));
    }
    widths_.erase(widths_.begin() + (col - 1));
    wraps_.erase(wraps_.begin() + (col - 1));
}

ReportCell &ReportTable::At(int row, int col)
{
    if (row < 0 || row > Rows() || col < 1 || col > Cols())
        throw std::out_of_range("report table cell outside the table");
    return rows_[row][col - 1];
}

const ReportCell &ReportTable::At(int row, int col) const { return const_cast<ReportTable *>(this)->At(row, col); }

void ReportTable::SetAlign(int row1, int col1, int row2, int col2, int code)
{
    for (int r = row1; r <= row2; ++r)
        for (int c = col1; c <= col2; ++c)
            At(r, c).align = code;
}

void ReportTable::SetBack(int row1, int col1, int row2, int col2, std::uint32_t rgb)
{
    for (int r = row1; r <= row2; ++r)
        for (int c = col1; c <= col2; ++c)
            At(r, c).back = rgb;
}

void ReportTable::SetRowSpan(int row1, int col1, int row2, int col2, int rows)
{
    for (int r = row1; r <= row2; ++r)
        for (int c = col1; c <= col2; ++c)
            At(r, c).rowSpan = rows;
}

// Searches upwards, so the nearest covering row wins, and counts the column span too: a cell at
// (1, 1) with span 2 and rowSpan 3 makes CoveringRow(3, 2) return 1.
int ReportTable::CoveringRow(int row, int col) const
{
    for (int r = row - 1; r >= 0; --r)
        for (int c = col; c >= 1; --c) {
            const ReportCell &cell = rows_[r][c - 1];
            if (cell.rowSpan > 1 && c + std::max(1, cell.span) - 1 >= col && r + cell.rowSpan - 1 >= row)
                return r;
        }
    return -1;
}

void ReportTable::SetRowHeight(int row, const char *inches) { SetRowHeight(row, InchTwips(inches)); }

int ReportTable::Width() const { return std::accumulate(widths_.begin(), widths_.end(), 0); }

int ReportTable::Height() const { return std::accumulate(heights_.begin(), heights_.end(), 0); }

} // namespace tw::reports
