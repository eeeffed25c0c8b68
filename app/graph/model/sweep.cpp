#include "sweep.h"

#include "app/variance/numfmt.h"
#include "engine/Format.h"

#include <algorithm>
#include <cstdlib>

namespace tw::powergraph {

namespace {

const GraphCell kEmpty{};

} // namespace

void GraphTable::Clear(int cols)
{
    m_columns.assign(static_cast<size_t>(std::max(cols, 0)), {});
    m_cols = std::max(cols, 0);
}

void GraphTable::SetCols(int cols)
{
    m_columns.resize(static_cast<size_t>(std::max(cols, 0)));
    m_cols = std::max(cols, 0);
}

const GraphCell &GraphTable::Cell(int row, int col) const
{
    if (row < 0 || row >= kRows || col < 0 || col >= m_cols)
        return kEmpty;
    return m_columns[static_cast<size_t>(col)][static_cast<size_t>(row)];
}

void GraphTable::SetText(int row, int col, std::string text)
{
    if (row < 0 || row >= kRows || col < 0 || col >= m_cols)
        return;
    m_columns[static_cast<size_t>(col)][static_cast<size_t>(row)] = GraphCell{std::move(text), 0, false};
}

void GraphTable::SetNumber(int row, int col, std::string text, double value)
{
    if (row < 0 || row >= kRows || col < 0 || col >= m_cols)
        return;
    m_columns[static_cast<size_t>(col)][static_cast<size_t>(row)] = GraphCell{std::move(text), value, true};
}

TitleContext TitlesOf(const Study &s)
{
    TitleContext c;
    c.LevelNames = s.var.LevelNames;
    c.GroupNames = s.var.GroupNames;
    c.DataType = s.var.DataType;
    c.DType = s.var.DType;
    c.BinaryType = s.var.BinaryType;
    return c;
}

int SeriesLines(const GraphRequest &r)
{
    if (r.seriesCode == kNoVar)
        return 1;
    return static_cast<int>(std::clamp(RoundEven(r.seriesCount), -1.0, 5.0));
}

namespace {

// A number written with `decimals` and the value its text stands for.
void WriteNumber(GraphTable &t, int row, int col, double v, int decimals)
{
    std::string text = FormatFixed(v, decimals);
    const double shown = std::strtod(text.c_str(), nullptr);
    t.SetNumber(row, col, std::move(text), shown);
}

int XDecimals(int code) { return IsCount(KindOf(code)) ? 0 : 3; }
int SeriesDecimals(int code) { return IsCount(KindOf(code)) ? 0 : 4; }

std::string SeriesTitle(const Study &s, int code)
{
    std::string t = GetTitleL(code, TitlesOf(s));
    if (KindOf(code) == VarKind::NT)
        t += "\r per condition";
    else if (KindOf(code) == VarKind::NB)
        t += "\r (blocked)";
    return t;
}

// Power (only for a valid design) and cost (always) of the point.
void WriteResults(GraphTable &t, const Study &s, int col, int powerRow, int costRow, const std::string &sep)
{
    if (s.calc.xValid == 1)
        WriteNumber(t, powerRow, col, s.calc.txtPower, 4);
    t.SetNumber(costRow, col, FormatGrouped(s.calc.txtCost, sep), s.calc.txtCost);
}

} // namespace

SweepResult GraphCompute(Study &s, const GraphRequest &r, GraphTable &table)
{
    SweepResult out;
    table.Clear(kMaxPoints + 1);
    {
        StudyRestore restore(s);
        s.GraphSweep = true;
        out.Numseries = SeriesLines(r);
        const int n = out.Numseries;
        if (n > 1) {
            double sum = 0;
            for (int j = 1; j <= n; ++j)
                sum += r.seriesValues[static_cast<size_t>(j)];
            s.SetMoving(r.seriesCode, sum / n);
        }
        if (KindOf(r.xCode) != VarKind::None)
            out.interval = GetIntervals(s, r.xCode, r.xRange);
        out.NumIntervals = static_cast<int>(std::clamp(RoundEven(out.interval.xIntervals), 0.0, double(kMaxPoints)));
        out.interval.xIntervals = out.NumIntervals;

        const std::string title = n > 1 ? SeriesTitle(s, r.seriesCode) : std::string();
        const XInterval &x = out.interval;
        for (int i = 1; i <= out.NumIntervals; ++i) {
            s.SetMoving(r.xCode, x.xStart + i * x.xInc - x.xInc);
            const double shown = s.Value(r.xCode);
            WriteNumber(table, 2, i, shown, XDecimals(r.xCode));
            WriteNumber(table, 12, i, shown, XDecimals(r.xCode));
            if (n == 1) {
                s.Refresh();
                WriteResults(table, s, i, 4, 14, r.groupSeparator);
                continue;
            }
            for (int j = 1; j <= n; ++j) {
                s.SetMoving(r.seriesCode, r.seriesValues[static_cast<size_t>(j)]);
                const double v = s.Value(r.seriesCode);
                WriteNumber(table, 3 + j, 0, v, SeriesDecimals(r.seriesCode));
                WriteNumber(table, 13 + j, 0, v, SeriesDecimals(r.seriesCode));
                table.SetText(1, 0, title);
                table.SetText(11, 0, title);
                s.Refresh();
                WriteResults(table, s, i, 3 + j, 13 + j, r.groupSeparator);
            }
        }
    }
    table.SetCols(out.NumIntervals + 1);
    s.Refresh();
    return out;
}

} // namespace tw::powergraph
