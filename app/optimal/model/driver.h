// The optimal-design run behind the wizard's Compute: closed-form numbers,
// the covariate minimums, the least-cost search and the texts it leaves.
// It works on a copy of the design; the window applies the outcome.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "closedform.h"
#include "engine/CalcFields.h"
#include "engine/Compute.h"
#include "engine/DesignInputs.h"
#include "search.h"

namespace tw::optimal {

// The role of a level, from the assignment level alone.
enum class LevelRole { Nested, Randomized, Blocked };
LevelRole RoleOf(int level, int randomizedAt);

struct OptimalRequest {
  DesignInputs in;       // the design on the main window
  CalcFields cf;         // its result fields, as the last refresh left them
  ComputeOptions options; // currency and cost formatting
  LowerFlags manual{};   // "Set manually" per lower level
  LowerValues numReps{}; // the manual counts
  LowerValues OptimalN{};
  std::array<std::string, 4> LevelNames; // element k - 1 names level k
  // The target power and the iterations of the search; its manual flags
  // are the run's, after level 1 is decided.
  SearchSettings search;
  bool AllowLowCounts = false;
  // Off only to check that designs decided without a trial change nothing.
  bool rememberTrials = true;
};

// A red frame from one control of the main window to another.
struct ProblemFrame {
  std::string first;
  int firstLevel = 0; // -1 for a control that is no array
  std::string last;
  int lastLevel = 0;
};

struct OptimalRun {
  enum class State { Refused, Problem, Result };
  State state = State::Refused;
  std::string message; // of pnlOptimalInner
  std::optional<ProblemFrame> frame;
  bool unknownCase = false; // "Could not locate function"

  // Binary outcomes: level 1 set by hand at this count during the run.
  std::optional<double> level1Count;
  int OptimalCase = 1;
  LowerValues OptimalN{};

  // Result.
  std::array<bool, 4> raised{};          // lower levels raised for their covariates
  std::optional<std::string> topNote;     // pnlAdjustInner(L)
  std::optional<std::string> topTitle;    // pnlAdjustInnerTitle(L)
  std::string costLine;
  std::array<double, 4> ResultNT{}, ResultNC{}, ResultNB{}; // element k - 1
  bool pasteAllowed = false;
  bool searchProblem = false; // an invalid candidate was met
  LeastCostResult search;
  CalcFields cf; // flags and results as the run leaves them
  long trials = 0;
};

// progress, when given, is told each try of the least-cost search.
OptimalRun ComputeOptimalDesign(const OptimalRequest &request, const std::function<void(int)> &progress = {});

} // namespace tw::optimal
