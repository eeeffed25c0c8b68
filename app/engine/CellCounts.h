// Low-cell-count check for binary outcomes: the chance that a cluster has
// fewer than 3.5 expected events (or non-events) in each group, and the
// figures of the "Expected cell counts" window.
#pragma once

#include <array>
#include <string>

#include "DesignInputs.h"

namespace tw {

// Cell numbers: 1 treated events, 2 treated non-events, 3 control events,
// 4 control non-events.
enum CountCellNumbers { kTreatedEvents = 1, kTreatedNonEvents = 2, kControlEvents = 3, kControlNonEvents = 4 };

inline constexpr double kCountDelta = 3.5;    // expected count below which a cell is small
inline constexpr double kLowCellShare = 0.1;  // share of clusters from which a cell counts as low
inline constexpr int kLowCellColour = 12632319; // RGB(255, 192, 192)

// One percentage cell of the window.
struct CellColorResult {
  std::string caption; // Pct x 100 formatted "0.00" followed by "%"
  bool low = false;    // light red (kLowCellColour) instead of the window's own colour
};
CellColorResult CellColor(double pct);

struct CellCounts {
  std::array<double, 5> pct{};       // by cell number: probability of a small count
  std::array<int, 5> LowCountCells{}; // -1/0; element 0 any cell low
  int CellCountsLow = 0;              // -1 when the last check found a low cell
  // Captions of the window, all by cell number (pnlN by group: 1 treated, 2 control).
  std::array<CellColorResult, 5> pnlPctBad{};
  std::array<std::string, 3> pnlN{};
  std::array<std::string, 5> pnlRate{};
  std::array<std::string, 5> pnlMean{};
  std::string pnlInner;     // status text
  bool statusLow = false;   // pnlA(5) in PanelColors(1) when true, PanelColors(0) otherwise
  // Off, the check alone runs and the captions stay empty: for a search that
  // reads only whether a cell is low.
  bool withCaptions = true;
};

// Probabilities that a cluster of N has fewer than delta expected events and
// fewer than delta expected non-events; whichGroup 1 control, 2 treated.
void GetProbs(int whichGroup, double delta, double N, double p, double logitVRisk, double logitVEffect,
              double &events, double &nonEvents);

// Runs the check for the current binary design; returns isCountProblem
// (true when any cell is low).
bool AAAComputeTwoLevelHDEvents(const DesignInputs &in, CellCounts &counts);

// Whether the cell-count window is to be shown or hidden after a refresh.
enum class CountsWindowAction { None, Show, Hide };
CountsWindowAction SynchCellCounts(int dataType, int countsViewMode, int cellCountsLow);

} // namespace tw
