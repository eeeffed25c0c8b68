// What the graph window keeps for its graphs and what the last build left:
// the X ranges and series values per input, the choices of the window's
// tools, and the finished table with its range.
#pragma once

#include "headerfooter.h"
#include "scanlog.h"
#include "sweep.h"

#include <array>

namespace tw::powergraph {

// Check states of the graph window's tools that graph construction reads,
// as they stand at start.
struct GraphTools {
    bool ShowCost = false;        // "Show cost" (band "popCost")
    bool ShowCostInTable = true;  // "Show cost in table"
    bool HeaderShow = true;       // "Header show" (band "popHeader")
    bool FooterShow = true;       // "Footer show" (band "popFooter")
    bool DisplayOn = true;        // "Display on"
    bool ShowCostOnClick = true;  // "Show cost when click on point"
};

struct GraphState {
    int XCode = kNoVar;
    int SeriesCode = kNoVar;
    XRangeTable XRange{};
    // Per input code: position 0 the number of values, 1..5 the values.
    std::array<std::array<double, 6>, kVarCodes> SeriesValues{};
    double SeriesCount = 0;
    int ColorScheme = 0;                 // 0 until the first build, then 1..3
    std::array<int, 2> GraphSizeSteps{}; // chart size step; footer size step (0 reads as 3)
    int SelectedSeries = 0, SelectedPoint = 0;
    long CostScale = 1;
    int CostLinesShown = 0;
    GraphTools Tools;
    ScanLogSink *ScanLog = nullptr;      // where the valid-range scans log, once the graph window is made

    // The last build.
    GraphTable Table;
    SweepResult Sweep;
    std::array<std::string, 3> Header;  // txtHeader(1..2)
    std::array<std::string, 13> Footer; // txtFooter(1..12)
};

} // namespace tw::powergraph
