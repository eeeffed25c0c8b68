// The power and cost sweep: the X input stepped through its range, the series
// input through its values, the study recomputed at every point and the
// results written into the graph's table. Every input is put back afterwards.
#pragma once

#include "ranges.h"
#include "study/study.h"
#include "titles.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace tw::powergraph {

// One cell of the table: its text and, for a number, the value the text
// stands for and the number format ("0.0000", "###,###,###,##0") that
// writes the value as that text. A point whose design was invalid keeps an
// empty power cell; one whose cost could not be added up a cost cell "n/a".
struct GraphCell {
    std::string text;
    double value = 0;
    bool number = false;
    std::string format;
};

// The table of the graph: 21 rows, column 0 the labels, column i point i.
class GraphTable {
public:
    static constexpr int kRows = 21;
    GraphTable() { Clear(kMaxPoints + 1); }
    void Clear(int cols);
    int Rows() const { return kRows; }
    int Cols() const { return m_cols; }
    void SetCols(int cols);
    const GraphCell &Cell(int row, int col) const;
    const std::string &Text(int row, int col) const { return Cell(row, col).text; }
    // The number a cell stands for; an empty cell reads as 0.
    double Value(int row, int col) const { return Cell(row, col).value; }
    void SetText(int row, int col, std::string text);
    void SetNumber(int row, int col, std::string text, double value, std::string format);

private:
    int m_cols = 0;
    std::vector<std::array<GraphCell, kRows>> m_columns;
};

// What the graph window has chosen for one build.
struct GraphRequest {
    int xCode = kNoVar;
    int seriesCode = kNoVar;
    double seriesCount = 0;              // values chosen for the series input
    std::array<double, 6> seriesValues{}; // positions 1..5
    XRangeTable xRange{};
    std::string groupSeparator = ",";    // of the cost texts
};

struct SweepResult {
    int Numseries = 1;
    XInterval interval;
    int NumIntervals = 0; // the points computed, 0..299
};

TitleContext TitlesOf(const Study &s);

// The number of lines: the series count as a whole number (at most five), or
// one without a series input.
int SeriesLines(const GraphRequest &r);

// The sweep. The study is as it was afterwards, whatever happens on the way,
// and ends with one refresh of the restored design. The points are computed
// side by side on `threads` threads (0: one per core), each on its own copy
// of the study; the table is the same whatever the number.
SweepResult GraphCompute(Study &s, const GraphRequest &r, GraphTable &table, unsigned threads = 0);

// The threads worth starting for a number of refreshes: `requested` (0: one
// per core), fewer when there is too little work to share, at least one.
unsigned SweepThreads(unsigned requested, int refreshes);

// Runs task(i, worker) once for every i in 0..count-1 on `threads` threads,
// the caller's among them (worker 0); each thread takes the next index as it
// gets free. The first exception of a task stops the handing out and is
// rethrown here once every thread has finished.
void SideBySide(int count, unsigned threads, const std::function<void(int index, unsigned worker)> &task);

} // namespace tw::powergraph
