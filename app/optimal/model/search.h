// The search for the least-cost design that reaches the target power: the
// top-level count ascent, the descent of the lower levels, and the tries
// with larger top counts. Every trial is one recomputation of the design
// through the engine; a trial the engine marks invalid is never read as a
// power.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "closedform.h"
#include "trial.h"

namespace tw::optimal {

// Highest top-level count the ascent tries before it gives up: the power of
// a design that has not reached the target by then is taken as unreachable.
inline constexpr int kMaxTopCount = 100000;
// The count up to which the degrees-of-freedom loop raises the top level.
inline constexpr int kDfCountLimit = 110;

struct SearchSettings {
  double ReqPower = 0.8;
  LowerFlags manual{}; // lower levels kept as they are
  int OptimalIterations = 30;
};

// Adjusteddf: 0 none, 1 the top count was raised for the degrees of freedom
// and the power is above the target there, 2 no solution (degrees of freedom
// still invalid at 110, or the target out of reach below kMaxTopCount).
void FindTopLevelCount(CountTrial &t, const SearchSettings &s);
void DoTweak(CountTrial &t, const SearchSettings &s);
void DoLoop(CountTrial &t, const SearchSettings &s, int level, int minimum);

// One row of the candidate table: block counts by level 1..L, cost, power.
struct Candidate {
  std::array<double, 5> counts{};
  std::int64_t cost = 0; // 0 when it cannot be computed, even in 64 bits
  double power = 0;
  int valid = 0; // xValid of the trial
};

struct LeastCostResult {
  std::vector<Candidate> rows; // rows[0] the base design, rows[k] try k
  int bestRow = -1;            // -1: no candidate of the table is a solution
  // A design cheaper than every row, found by the further search.
  std::optional<Candidate> cheaper;
  bool invalidCandidate = false;
  bool Found() const { return bestRow >= 0 || cheaper.has_value(); }
};

// Top-level search, then OptimalIterations tries with larger top counts,
// then the further search; the cheapest valid candidate reaching the target
// is left in t, recomputed. progress, when given, is told the number of each
// try before it runs.
LeastCostResult CallFindM(CountTrial &t, const SearchSettings &s, const std::function<void(int)> &progress = {});

// The smallest count from `least` up to `most` at which `reached` holds
// (it holds from some count on), stepping up or down from `from` by doubling
// steps and halving back; 0 when even `most` falls short.
int FitCount(int from, int least, int most, const std::function<bool(int)> &reached);

// Looks beyond the tries for a design cheaper than `best`, the cheapest
// solution of the tries, over every count of the automatic lower levels and
// the top: exact where power never falls when a count rises. Returns the
// first of the cheapest such designs, if any is cheaper than `best`.
std::optional<Candidate> SearchFurther(CountTrial &t, const SearchSettings &s, const Candidate &best);

} // namespace tw::optimal
