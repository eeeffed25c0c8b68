// The log of the valid-range scans: per value tried, its step, the value and
// the overall flag read back. The scans hand each scan's lines to a sink; the
// window that keeps the log grid is one such sink.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace tw::powergraph {

struct ScanLogLine {
    int step = 0;
    double value = 0;
    double flag = 0;
};

class ScanLogSink {
public:
    virtual ~ScanLogSink() = default;
    // One scan's lines in order, once it has tried its last value.
    virtual void ScanLogged(const std::vector<ScanLogLine> &lines) = 0;
};

// The log grid: 500 rows of 5 columns, no fixed rows, never cleared: a scan
// writes its rows from 0 and leaves the rows beyond as an earlier scan left them.
inline constexpr int kScanLogRows = 500;
inline constexpr int kScanLogCols = 5;

// The texts of a line's row: column 1 the step, column 2 the value as
// "0.0000", column 3 the flag; columns 0 and 4 stay empty.
std::array<std::string, kScanLogCols> ScanLogTexts(const ScanLogLine &line);

} // namespace tw::powergraph
