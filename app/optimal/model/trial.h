// One design under trial in the optimal searches: its inputs, its result
// fields and the engine's recomputation of them, with what makes a search
// of hundreds of trials cheap while every field it leaves stays the
// engine's own: designs met again are not computed again, and a power that
// is only compared with the target is computed only as far as the
// comparison needs.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "engine/CalcFields.h"
#include "engine/Compute.h"
#include "engine/DesignInputs.h"
#include "flatmemo.h"

namespace tw::optimal {

// Whether the power of the t test at alpha and tails (1 or 2), with df
// degrees of freedom and noncentrality lambda, reaches the target, decided
// from a double-precision evaluation where that lies clearly off the
// target: exactly as the engine's full evaluation decides it. Empty where
// only the full evaluation can tell.
std::optional<bool> QuickReach(double alpha, double tails, double df, double lambda, double target);

// The designs (df, noncentrality) the quick evaluation found clear of the
// target on one side, as the few that stand for all of them. Power rises
// with the noncentrality at a fixed df, in both tails' sum too, so a design
// of that df and at least (above) or at most (below) that noncentrality is
// clear on the same side: the evaluation would find the same, or at worst
// leave it to the full evaluation, which agrees. With two tails the power at
// a fixed noncentrality rises with the df as well (the F test's power rises
// with its denominator's degrees of freedom), so there a design at least (at
// most) as far in both stands decided too.
class ClearSide {
public:
  ClearSide(bool above, bool acrossDf) : m_above(above), m_acrossDf(acrossDf) {}
  // Whether a design found clear stands for this one; never for a negative
  // or undefined noncentrality.
  bool Holds(double df, double lambda) const;
  void Add(double df, double lambda);
  void clear() { m_points.clear(); }

private:
  bool m_above, m_acrossDf;
  // df -> noncentrality; across df the noncentrality falls as the df rises.
  std::map<double, double> m_points;
};

// What one computation of a design leaves, kept to be laid again over the
// result fields when the same counts come back.
struct RememberedTrial {
  CalcFields cf;
  bool powerWritten = false; // the power and critical value are the design's own
  bool costOverflow = false;
  // Passed every check before the power: its power is still to be computed,
  // and xValid holds only if that gives one.
  bool powerPending = false;
  double decidedTarget = 0; // with powerPending, a target already decided
  bool decidedReached = false;
  bool decided = false;
};

// The design under trial. A design met again is not computed again where
// the engine's result is its counts' alone: everything else but the counts
// stays fixed through a search, and the fields a computation can leave from
// the one before (the power of an invalid design, the overflow flag) are
// carried over as the engine would carry them.
struct CountTrial {
  DesignInputs in;
  CalcFields cf;
  ComputeOptions options;
  long trials = 0; // computations run
  // Off, every trial is computed in full: designs met again and every power,
  // and in the further search those that designs already computed decide,
  // and the walk of the lowest level steps one count at a time.
  bool remember = true;

  CountTrial(const DesignInputs &inputs, const CalcFields &fields);
  // Every field the engine's own.
  void Recompute();
  // The same, but the power and critical value, and xValid as far as it
  // rests on them, are left to Reached and Settle: a trial that only asks
  // whether the target is reached computes as little of the power as that
  // needs.
  void RecomputeToCompare();
  // The fields of the last recomputation made the engine's own.
  void Settle();
  // The three counts of a level move together.
  void SetLevel(int level, double n);
  // Valid and at or above the target.
  bool Reached(double target);
  // The current design's power is still to be computed.
  bool PowerPending() const { return m_currentPending; }
  // The quick critical value of alpha / tails at df degrees of freedom.
  double QuickCritical(double df) { return RowOf(df).critical; }
  // The total cost of the counts as they stand in 64 bits, 0 when even
  // those overflow: the search compares designs past what txtCost holds.
  std::int64_t Cost() const;

private:
  using Key = std::array<std::uint64_t, 12>;
  Key KeyOf() const;
  // The fields of a design met again, but for the power and overflow.
  void Lay(const RememberedTrial &r);
  bool m_rememberable = false;
  bool m_comparable = false; // a pending power a quick evaluation may decide
  FlatMemo<Key, RememberedTrial> m_memo;
  // The quick critical value of alpha / tails, which the designs of one df
  // share.
  struct DfRow {
    double critical = 0;
  };
  DfRow &RowOf(double df);
  // Decides from the designs the quick evaluation found clear of the target,
  // or from a quick evaluation, which adds to them.
  std::optional<bool> QuickDecide(double df, double lambda, double target);
  FlatMemo<std::array<std::uint64_t, 1>, DfRow> m_dfRows;
  // For the target last asked, the designs found clear above and clear below it.
  double m_decidedTarget = -1;
  ClearSide m_reachFrom{true, false}, m_shortTo{false, false};
  // The trials since the last power written whose power is pending, the
  // newest last, by their places in the memo; cf's power fields hold what
  // was written before the oldest. The newest is the current design when
  // m_currentPending.
  std::vector<std::uint32_t> m_pending;
  bool m_currentPending = false;
};

} // namespace tw::optimal
