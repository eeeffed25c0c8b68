// A grid of text cells with rows and columns, as the hidden work grids use it
// (scenario store, recent files). No widgets: windows that show a grid wrap it.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace tw {

class FlexGrid {
public:
    FlexGrid(int rows = 1, int cols = 1);

    int Rows() const { return m_rows; }
    int Cols() const { return m_cols; }
    // Growing keeps the cells, shrinking drops those outside.
    void setRows(int rows);
    void setCols(int cols);
    // Empties every cell; the size stays.
    void Clear();

    QString TextMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString &text);
    double ValueMatrix(int row, int col) const; // 0 for text that is no number
    void setColFormat(int col, const QString &format);
    QString ColFormat(int col) const;

    // The cells a row holds, from column 0 on; every cell after them is
    // empty.
    const std::vector<QString> &RowCells(int row) const;
    // Gives a row all of its cells at once, from column 0 on; those past the
    // last column are dropped and the rest of the row is empty.
    void setRowCells(int row, std::vector<QString> cells);

private:
    int m_rows = 0, m_cols = 0;
    // A row keeps its cells only up to the last one written: a scenario
    // store is millions of cells, most rows holding one or a few of them.
    std::vector<std::vector<QString>> m_cells;
    std::vector<QString> m_colFormats;
    bool inRange(int r, int c) const { return r >= 0 && r < m_rows && c >= 0 && c < m_cols; }
};

} // namespace tw
