/*
 * Stores a grid of numbers and texts row by row in one vector, with pattern, width and centring
 * held per column, and builds the two sheets with their headings. Cell reads and writes pass
 * through Index, which turns a row and column into a checked position. Each sheet starts from
 * BaseSheet, gets its column names in row 1 and group titles in row 0, and ends with
 * FinishHeaders.
 */
#include "app/variance/worksheet.h"

#include "app/variance/numfmt.h"

#include <algorithm>
#include <stdexcept>

namespace tw::variance {

WorkSheet::WorkSheet(int rows, int cols)
    : rows_(rows), cols_(cols), cells_(static_cast<size_t>(rows) * cols), patterns_(cols), widths_(cols, defaultWidth_),
      centred_(cols, 0)
{
}

void WorkSheet::SetCols(int cols)
{
    if (cols < 1)
        throw std::out_of_range("work sheet needs a column");
    // A cell's position depends on the column count, so cells have to be moved one by one: going
    // from 10 to 18 columns takes row 1, column 2 from position 12 to 20. cols_ changes last
    // because the copy still needs the old count.
    std::vector<Cell> cells(static_cast<size_t>(rows_) * cols);
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < std::min(cols, cols_); ++c)
            cells[static_cast<size_t>(r) * cols + c] = cells_[static_cast<size_t>(r) * cols_ + c];
    cells_ = std::move(cells);
    patterns_.resize(cols);
    widths_.resize(cols, defaultWidth_);
    centred_.resize(cols, 0);
    cols_ = cols;
}

// The column is checked on its own because one past the end would otherwise land in the next row:
// in an 18-column sheet, row 0, column 18 would be row 1, column 0.
size_t WorkSheet::Index(int row, int col) const
{
    if (row < 0 || row >= rows_ || col < 0 || col >= cols_)
        throw std::out_of_range("work sheet cell out of range");
    return static_cast<size_t>(row) * cols_ + col;
}

WorkSheet::Cell &WorkSheet::Ref(int row, int col) { return cells_[Index(row, col)]; }

const WorkSheet::Cell &WorkSheet::At(int row, int col) const { return cells_[Index(row, col)]; }

void WorkSheet::SetNumber(int row, int col, double value) { Ref(row, col) = value; }

void WorkSheet::SetText(int row, int col, const std::string &text) { Ref(row, col) = text; }

double WorkSheet::Number(int row, int col) const
{
    if (const auto *d = std::get_if<double>(&At(row, col)))
        return *d;
    return 0.0;
}

std::string WorkSheet::DisplayText(int row, int col) const
{
    const Cell &c = At(row, col);
    // The pattern is applied on reading, so the cell keeps the full number and a later SetPattern
    // changes how it shows.
    if (const auto *d = std::get_if<double>(&c))
        return FormatNumber(*d, patterns_[col]);
    if (const auto *s = std::get_if<std::string>(&c))
        return *s;
    return {};
}

void WorkSheet::SetAllColWidths(int twips)
{
    for (auto &w : widths_)
        w = twips;
}

namespace {

// Steps shared by both sheets: font, sizes, column count and patterns.
WorkSheet BaseSheet(int cols)
{
    WorkSheet s(50, 10);
    s.SetFont("Calibri", 10);
    s.SetRowHeight(400);
    // This reaches only the ten columns that exist so far. Those SetCols adds next get the grid's
    // default of 960, so swapping the two calls would change their widths.
    s.SetAllColWidths(1000);
    s.SetCols(cols);
    // Has to follow SetCols, since SetPattern throws for a column that does not exist yet.
    for (int c = 0; c < cols; ++c)
        s.SetPattern(c, "0.000");
    return s;
}

void FinishHeaders(WorkSheet &s)
{
    s.SetMergeRow0(true);
    s.SetHeaderRowsCentred(true);
}

} // namespace

WorkSheet LoadSpreadICC()
{
    using C = IccSheetCols;
    WorkSheet s = BaseSheet(C::Count);
    s.SetPattern(C::PctW, "0");
    s.SetPattern(C::PctC, "0");
    const int hdr = SheetRowOfLevel[0];
    const char *within[] = {"Level", "ICCW", "Pct", "SDW", "VarW", "SpanW", "LLW", "ULW", "Example"};
    for (int c = C::Level; c <= C::ExampleW; ++c)
        s.SetText(hdr, c, within[c - C::Level]);
    s.SetColWidth(C::ExampleW, 2000);
    s.SetColCentred(C::ExampleW, true);
    const char *cumulative[] = {"ICCC", "Pct", "SDC", "VarC", "SpanC", "LLC", "ULC", "Example"};
    for (int c = C::ICCC; c <= C::ExampleC; ++c)
        s.SetText(hdr, c, cumulative[c - C::ICCC]);
    s.SetColWidth(C::ExampleC, 2000);
    s.SetColCentred(C::ExampleC, true);
    // The title is repeated in each column of the group, so that a viewer merging row 0 finds
    // equal neighbours. The Level column stays without one.
    for (int c = C::ICCW; c <= C::ExampleW; ++c)
        s.SetText(0, c, "Within levels");
    for (int c = C::ICCC; c <= C::ExampleC; ++c)
        s.SetText(0, c, "Cumulative");
    FinishHeaders(s);
    return s;
}

WorkSheet LoadSpreadTauSq()
{
    using C = TauSheetCols;
    WorkSheet s = BaseSheet(C::Count);
    const int hdr = SheetRowOfLevel[0];
    const char *names[] = {"Level", "Tau Sq", "Span", "LL", "UL", "Example", "Omega"};
    for (int i = 0; i < 7; ++i) {
        s.SetText(hdr, C::LevelW + i, names[i]);
        s.SetText(hdr, C::LevelA + i, names[i]);
    }
    s.SetColWidth(C::ExampleW, 2000);
    s.SetColCentred(C::ExampleW, true);
    for (int c = C::TauSqW; c <= C::OmegaW; ++c)
        s.SetText(0, c, "Within levels");
    for (int c = C::OmegaW + 1; c <= C::OmegaA; ++c)
        s.SetText(0, c, "Across levels");
    FinishHeaders(s);
    return s;
}

} // namespace tw::variance
