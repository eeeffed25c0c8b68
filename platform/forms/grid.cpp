/*
 * Stores the grid as rows of differing length, where a cell past a row's end reads as empty.
 * Writes lengthen a row only when they must, and no row is ever longer than the column count.
 * Reads outside the grid give empty results and writes there are ignored.
 */
#include "grid.h"

#include <algorithm>

namespace tw {

FlexGrid::FlexGrid(int rows, int cols)
{
    setCols(cols);
    setRows(rows);
}

void FlexGrid::setRows(int rows)
{
    m_rows = std::max(0, rows);
    m_cells.resize(static_cast<size_t>(m_rows));
}

void FlexGrid::setCols(int cols)
{
    cols = std::max(0, cols);
    // Cut cells are really dropped, or they would show again when the grid is widened later.
    // Widening touches no row, since absent cells already read as empty.
    if (cols < m_cols)
        for (auto &row : m_cells)
            if (row.size() > static_cast<size_t>(cols))
                row.resize(static_cast<size_t>(cols));
    m_cols = cols;
    m_colFormats.resize(m_cols);
}

void FlexGrid::Clear()
{
    // Column formats are kept.
    for (auto &row : m_cells)
        row = {};
}

QString FlexGrid::TextMatrix(int row, int col) const
{
    if (!inRange(row, col))
        return {};
    const auto &cells = m_cells[static_cast<size_t>(row)];
    return static_cast<size_t>(col) < cells.size() ? cells[static_cast<size_t>(col)] : QString();
}

void FlexGrid::setTextMatrix(int row, int col, const QString &text)
{
    if (!inRange(row, col))
        return;
    auto &cells = m_cells[static_cast<size_t>(row)];
    if (static_cast<size_t>(col) >= cells.size()) {
        // Storing an empty text past the end would only lengthen the row; text for column 5 of an
        // empty row makes 6 cells.
        if (text.isEmpty())
            return;
        cells.resize(static_cast<size_t>(col) + 1);
    }
    cells[static_cast<size_t>(col)] = text;
}

const std::vector<QString> &FlexGrid::RowCells(int row) const
{
    static const std::vector<QString> none;
    // May hold fewer cells than Cols(), so callers must check its size. The reference points into
    // the grid and lasts only until the rows are changed.
    return row >= 0 && row < m_rows ? m_cells[static_cast<size_t>(row)] : none;
}

void FlexGrid::setRowCells(int row, std::vector<QString> cells)
{
    if (row < 0 || row >= m_rows)
        return;
    if (cells.size() > static_cast<size_t>(m_cols))
        cells.resize(static_cast<size_t>(m_cols));
    m_cells[static_cast<size_t>(row)] = std::move(cells);
}

double FlexGrid::ValueMatrix(int row, int col) const
{
    bool ok = false;
    double v = TextMatrix(row, col).trimmed().toDouble(&ok);
    return ok ? v : 0.0;
}

void FlexGrid::setColFormat(int col, const QString &format)
{
    if (col >= 0 && col < m_cols)
        m_colFormats[col] = format;
}

QString FlexGrid::ColFormat(int col) const
{
    return col >= 0 && col < m_cols ? m_colFormats[col] : QString();
}

} // namespace tw
