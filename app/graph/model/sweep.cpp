#include "sweep.h"

#include "app/variance/numfmt.h"
#include "engine/Cost.h"
#include "engine/Format.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <exception>
#include <future>
#include <system_error>
#include <thread>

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
    m_columns[static_cast<size_t>(col)][static_cast<size_t>(row)] = GraphCell{std::move(text), 0, false, {}};
}

void GraphTable::SetNumber(int row, int col, std::string text, double value, std::string format)
{
    if (row < 0 || row >= kRows || col < 0 || col >= m_cols)
        return;
    m_columns[static_cast<size_t>(col)][static_cast<size_t>(row)] =
        GraphCell{std::move(text), value, true, std::move(format)};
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
    const std::string format = variance::PatternOfDecimals(decimals);
    std::string text = variance::FormatNumber(v, format);
    const double shown = std::strtod(text.c_str(), nullptr);
    t.SetNumber(row, col, std::move(text), shown, format);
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

// Power (only for a valid design) and cost (always) of the point; a cost
// that could not be added up is a text, never a number.
void WriteResults(GraphTable &t, const Study &s, int col, int powerRow, int costRow, const std::string &sep)
{
    if (s.calc.xValid == 1)
        WriteNumber(t, powerRow, col, s.calc.txtPower, 4);
    const std::optional<std::int32_t> cost = TotalCost(s.calc);
    if (cost)
        t.SetNumber(costRow, col, CostCellText(cost, sep), *cost, std::string(kGroupedFormat));
    else
        t.SetText(costRow, col, CostCellText(cost, sep));
}

// One point, every series, on a fresh copy of the study as the range search
// left it: what a point computes never depends on the points before it, so
// the points can be computed in any order and on any thread. Only column
// `i` of the table is written; without a line only its X cells.
void ComputePoint(const Study &start, Study &work, const GraphRequest &r, const XInterval &x, int n, int i,
                  GraphTable &table)
{
    work = start;
    work.SetMoving(r.xCode, x.xStart + i * x.xInc - x.xInc);
    const double shown = work.Value(r.xCode);
    WriteNumber(table, 2, i, shown, XDecimals(r.xCode));
    WriteNumber(table, 12, i, shown, XDecimals(r.xCode));
    if (n == 1) {
        work.Refresh();
        WriteResults(table, work, i, 4, 14, r.groupSeparator);
        return;
    }
    for (int j = 1; j <= n; ++j) {
        work.SetMoving(r.seriesCode, r.seriesValues[static_cast<size_t>(j)]);
        work.Refresh();
        WriteResults(table, work, i, 3 + j, 13 + j, r.groupSeparator);
    }
}

// The series labels of column 0: each value as the series input shows it
// once set.
void WriteSeriesLabels(Study &s, const GraphRequest &r, int n, GraphTable &table)
{
    const std::string title = SeriesTitle(s, r.seriesCode);
    for (int j = 1; j <= n; ++j) {
        s.SetMoving(r.seriesCode, r.seriesValues[static_cast<size_t>(j)]);
        const double v = s.Value(r.seriesCode);
        WriteNumber(table, 3 + j, 0, v, SeriesDecimals(r.seriesCode));
        WriteNumber(table, 13 + j, 0, v, SeriesDecimals(r.seriesCode));
    }
    table.SetText(1, 0, title);
    table.SetText(11, 0, title);
}

// Below this many refreshes per thread, starting a thread costs more than
// it saves.
constexpr int kRefreshesPerThread = 24;

} // namespace

unsigned SweepThreads(unsigned requested, int refreshes)
{
    unsigned t = requested != 0 ? requested : std::thread::hardware_concurrency();
    const int worth = std::max(refreshes / kRefreshesPerThread, 1);
    return std::clamp<unsigned>(t, 1, static_cast<unsigned>(worth));
}

void SideBySide(int count, unsigned threads, const std::function<void(int index, unsigned worker)> &task)
{
    std::atomic<int> next{0};
    std::atomic<bool> failed{false};
    const auto run = [&](unsigned worker) {
        try {
            for (int i = next++; i < count && !failed; i = next++)
                task(i, worker);
        } catch (...) {
            failed = true;
            throw;
        }
    };
    std::vector<std::future<void>> others;
    for (unsigned w = 1; w < threads; ++w) {
        try {
            others.push_back(std::async(std::launch::async, run, w));
        } catch (const std::system_error &) {
            break; // no thread to be had: the ones running share the rest
        }
    }
    std::exception_ptr error;
    try {
        run(0);
    } catch (...) {
        error = std::current_exception();
    }
    for (std::future<void> &f : others) {
        try {
            f.get();
        } catch (...) {
            if (!error)
                error = std::current_exception();
        }
    }
    if (error)
        std::rethrow_exception(error);
}

SweepResult GraphCompute(Study &s, const GraphRequest &r, GraphTable &table, unsigned threads)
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

        // Each thread works on its own copy; `start` itself is only read.
        const Study start = s;
        const unsigned t = SweepThreads(threads, out.NumIntervals * std::max(n, 0));
        std::vector<Study> work(t, start);
        SideBySide(out.NumIntervals, t, [&](int index, unsigned worker) {
            ComputePoint(start, work[worker], r, out.interval, n, index + 1, table);
        });
        if (n > 1 && out.NumIntervals >= 1)
            WriteSeriesLabels(s, r, n, table);
    }
    table.SetCols(out.NumIntervals + 1);
    s.Refresh();
    return out;
}

} // namespace tw::powergraph
