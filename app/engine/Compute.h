// The computation step: gate on the variance and effect-size entries, run the
// power procedure of the design kind, fold the validity flags, compute power
// or compose the problem message, then compute and caption the total cost.
// The main window passes its inputs, keeps one CalcFields across calls and
// applies the returned display changes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "CalcFields.h"
#include "CellCounts.h"
#include "DesignInputs.h"

namespace tw {

struct ComputeOptions {
  bool redisplay = true;
  bool batchMode = false;  // optimal search or graph sweep: the problem window stays closed
  bool graphSweep = false; // the power caption and bar stay as they are
  double maxCost = 100000.0;
  std::string currencySymbol = "$";
  int currencyPosition = 1;        // 1 before the amount, 2 after
  std::string groupSeparator = ",";
  bool showPowerUsingGraph = false;  // check of the tool "Show power using graph"
  bool showPowerUsingDigits = true;  // check of the tool "Show power using digits"
  // Every field but the power: a design that passes every check before the
  // power gets no power evaluation, its txtPower and txtCritT NaN and
  // ComputeOutcome::powerPending set, and the power display left as it is.
  // The caller finishes it with ComputePower, as a whole run would, and the
  // design stays valid only if that gives a power. For a search that only
  // needs some designs' powers, and those only compared with a target.
  bool powerLater = false;
  // Off, a binary design's cell-count check leaves the window's captions
  // empty: for a search that never shows them.
  bool cellCountCaptions = true;
};

// What to do with a panel or a window; Unchanged leaves it as it is.
enum class ShowRequest { Unchanged, Show, Hide };

// A red frame round the covariate cells of one level: pnlQ(level) to
// pnlRsq(level), or pnlQ(level) alone when its degrees of freedom fall short.
struct InvalidCell {
  int frame = 0; // highlight frame number, level + 1
  int level = 0;
  bool covariatesOnly = false;
  bool operator==(const InvalidCell &) const = default;
};

struct ComputeDisplay {
  // pnlPower, pnlPowerOuter and the power bar.
  ShowRequest powerPanel = ShowRequest::Unchanged;
  ShowRequest powerOuter = ShowRequest::Unchanged;
  std::optional<std::string> powerCaption;
  std::optional<int> powerAlignment; // 1 while the power shows, 7 for a problem text
  std::optional<double> powerBarPercent;
  // pnlCost and the cost bar, written on every path.
  std::string costCaption;
  double costBarPercent = 0.0;
  // Written over the bar: an empty bar alone would read as the cheapest design.
  std::string costBarCaption;
  // The "Problem with data" window (15): captions always written.
  std::string problemTitle;
  std::string problemText;
  ShowRequest problemWindow = ShowRequest::Unchanged;
  ShowRequest effectSizeProblemWindow = ShowRequest::Unchanged; // window 16
  ShowRequest iccWindow = ShowRequest::Unchanged;               // window 4
  ShowRequest tauSqWindow = ShowRequest::Unchanged;             // window 5
  // Steps past the gate reset the background of pnlQ/pnlRsq(1..4) to the
  // template row's and hide highlight frames 2 to 6 before drawing these.
  bool resetCovariateCells = false;
  std::vector<InvalidCell> invalidCells;
};

struct ComputeOutcome {
  ComputeDisplay display;
  LevelValues txtPop{};              // the numeric model copies to write back
  std::optional<CellCounts> counts;  // set when a binary procedure ran its cell-count check
  bool powerProcedureRan = false;
  bool powerPending = false; // powerLater left a power to compute
};

// Runs the power procedure that fits DataType, NumLevels and RandomizedAt;
// false when no procedure serves the combination.
bool RunPowerProcedure(const DesignInputs &in, CalcFields &cf, CellCounts &counts);
// Runs the cost procedure of the design kind; false when none serves it.
bool RunCostProcedure(const DesignInputs &in, CalcFields &cf);
// The same total in 64 bits; empty when no procedure serves the design or
// even 64 bits overflow.
std::optional<std::int64_t> RunWideCost(const DesignInputs &in);

// The computation step. cf keeps its fields between calls as the main window's
// hidden boxes do.
ComputeOutcome docompute(const DesignInputs &in, CalcFields &cf, const ComputeOptions &options = {});

} // namespace tw
