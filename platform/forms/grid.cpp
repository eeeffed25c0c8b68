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
    m_cells.resize(static_cast<size_t>(m_rows) * m_cols);
}

void FlexGrid::setCols(int cols)
{
    cols = std::max(0, cols);
    std::vector<QString> cells(static_cast<size_t>(m_rows) * cols);
    for (int r = 0; r < m_rows; ++r)
        for (int c = 0; c < std::min(cols, m_cols); ++c)
            cells[static_cast<size_t>(r) * cols + c] = m_cells[static_cast<size_t>(r) * m_cols + c];
    m_cells.swap(cells);
    m_cols = cols;
    m_colFormats.resize(m_cols);
}

void FlexGrid::Clear()
{
    std::fill(m_cells.begin(), m_cells.end(), QString());
}

QString FlexGrid::TextMatrix(int row, int col) const
{
    return inRange(row, col) ? m_cells[static_cast<size_t>(row) * m_cols + col] : QString();
}

void FlexGrid::setTextMatrix(int row, int col, const QString &text)
{
    if (inRange(row, col))
        m_cells[static_cast<size_t>(row) * m_cols + col] = text;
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
