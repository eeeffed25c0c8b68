#include "trial.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "distwell.h"
#include "engine/Power.h"

namespace tw::optimal {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Far wider than the double-precision and the full evaluation ever differ
// up to kQuickMostDf degrees of freedom (5e-12; the difference grows with
// the degrees of freedom): a power this close to the target, or at more
// degrees of freedom, is left to the full evaluation.
constexpr double kMargin = 1e-9;
constexpr double kQuickMostDf = 1e6;

double QuickCdf(double t, double df, double ncp) {
  double result = kNaN;
  VBDTNDFQuick(t, df, ncp, result);
  return result;
}

double QuickCriticalT(double p, double df) {
  double result = kNaN;
  VBDTINQuick(p, df, result);
  return std::fabs(result);
}

} // namespace

namespace {

bool QuickDf(double tails, double df) { return (tails == 1.0 || tails == 2.0) && df <= kQuickMostDf; }

// The same with the critical value c of alpha / tails at df given.
std::optional<bool> QuickReachAt(double c, double alpha, double tails, double df, double lambda, double target) {
  if (!std::isfinite(c) || !(lambda >= 0.0)) return std::nullopt;
  const double upper = QuickCdf(c, df, lambda);
  if (!std::isfinite(upper)) return std::nullopt;
  double power = 1.0 - upper;
  if (tails == 2.0) {
    // The lower tail adds at least 0 and, with a noncentrality of 0 or more,
    // at most what it adds without one, alpha / 2.
    if (power >= target + kMargin) return true;
    if (power + alpha / tails < target - kMargin) return false;
    const double lower = QuickCdf(-c, df, lambda);
    if (!std::isfinite(lower)) return std::nullopt;
    power += lower;
  }
  if (power >= target + kMargin) return true;
  if (power < target - kMargin) return false;
  return std::nullopt;
}

} // namespace

std::optional<bool> QuickReach(double alpha, double tails, double df, double lambda, double target) {
  if (!QuickDf(tails, df)) return std::nullopt;
  return QuickReachAt(QuickCriticalT(alpha / tails, df), alpha, tails, df, lambda, target);
}

CountTrial::DfRow &CountTrial::RowOf(double df) {
  const auto [index, fresh] = m_dfRows.TryEmplace({std::bit_cast<std::uint64_t>(df)});
  DfRow &row = m_dfRows[index];
  if (fresh) row.critical = QuickCriticalT(in.txtAlpha / in.txtTails, df);
  return row;
}

std::optional<bool> CountTrial::QuickDecide(double df, double lambda, double target) {
  if (m_decidedTarget != target) {
    m_decidedTarget = target;
    m_reachFrom.clear();
    m_shortTo.clear();
  }
  if (m_reachFrom.Holds(df, lambda)) return true;
  if (m_shortTo.Holds(df, lambda)) return false;
  const std::optional<bool> d = QuickReachAt(RowOf(df).critical, in.txtAlpha, in.txtTails, df, lambda, target);
  if (d) (*d ? m_reachFrom : m_shortTo).Add(df, lambda);
  return d;
}

bool ClearSide::Holds(double df, double lambda) const {
  // Power rises with the noncentrality only from 0 on.
  if (!(lambda >= 0.0) || m_points.empty()) return false;
  if (!m_acrossDf) {
    const auto it = m_points.find(df);
    return it != m_points.end() && (m_above ? lambda >= it->second : lambda <= it->second);
  }
  if (m_above) {
    // The point of least noncentrality at or below df: the last of them.
    auto it = m_points.upper_bound(df);
    return it != m_points.begin() && lambda >= std::prev(it)->second;
  }
  // The point of most noncentrality at or above df: the first of them.
  const auto it = m_points.lower_bound(df);
  return it != m_points.end() && lambda <= it->second;
}

void ClearSide::Add(double df, double lambda) {
  if (!(lambda >= 0.0) || Holds(df, lambda)) return;
  if (!m_acrossDf) {
    m_points[df] = lambda;
    return;
  }
  // Drops the points the new one stands for.
  if (m_above) {
    auto it = m_points.lower_bound(df);
    while (it != m_points.end() && it->second >= lambda) it = m_points.erase(it);
  } else {
    auto it = m_points.upper_bound(df);
    while (it != m_points.begin() && std::prev(it)->second <= lambda) m_points.erase(std::prev(it));
  }
  m_points[df] = lambda;
}

CountTrial::CountTrial(const DesignInputs &inputs, const CalcFields &fields) : in(inputs), cf(fields) {
  options.redisplay = false;
  options.batchMode = true;
  options.cellCountCaptions = false;
  // Past the entry gate, with a procedure for the design that forms the
  // noncentrality and degrees of freedom itself, a computation writes the
  // same fields from the same counts whatever the fields held before.
  const bool inTable = in.NumLevels >= 2 && in.NumLevels <= 4 && in.RandomizedAt >= 1 && in.RandomizedAt <= in.NumLevels;
  const bool gatePassed = in.ValidES != 0 && in.ValidICC != 0 && in.ValidTauSq != 0;
  const bool ownLambda = in.DataType == 1 || (in.DataType == 2 && (in.BinaryType == 1 || in.BinaryType == 3));
  m_rememberable = inTable && gatePassed && ownLambda;
  // A quick decision stands for the full one where the t test serves the
  // design and alpha / tails is a probability well inside (0, 1), whose
  // critical value both evaluations find at every degrees of freedom above 0.
  const double p = in.txtAlpha / in.txtTails;
  m_comparable = m_rememberable && TestOf(in) == PowerTest::T && (in.txtTails == 1.0 || in.txtTails == 2.0) &&
                 p >= 1e-12 && p < 1.0;
  m_pending.reserve(64);
  const bool across = in.txtTails == 2.0;
  m_reachFrom = ClearSide(true, across);
  m_shortTo = ClearSide(false, across);
}

CountTrial::Key CountTrial::KeyOf() const {
  Key key{};
  for (int k = 1; k <= 4; ++k) {
    key[k - 1] = std::bit_cast<std::uint64_t>(in.txtNT[k]);
    key[k + 3] = std::bit_cast<std::uint64_t>(in.txtNC[k]);
    key[k + 7] = std::bit_cast<std::uint64_t>(in.txtNB[k]);
  }
  return key;
}

void CountTrial::Recompute() {
  RecomputeToCompare();
  Settle();
}

void CountTrial::RecomputeToCompare() {
  if (!remember || !m_rememberable) {
    ++trials;
    docompute(in, cf, options);
    return;
  }
  const CalcFields before = cf;
  const auto [index, fresh] = m_memo.TryEmplace(KeyOf());
  RememberedTrial &r = m_memo[index];
  if (fresh) {
    ++trials;
    cf.txtCostProblem = 0;
    // Every field but the power, which waits for a trial that needs it: a
    // design that fails a check before it gets none.
    ComputeOptions later = options;
    later.powerLater = true;
    r.powerPending = docompute(in, cf, later).powerPending;
    r.costOverflow = cf.txtCostProblem == 1;
    r.cf = cf;
  } else {
    Lay(r);
  }
  // What the computation leaves from the fields before.
  m_currentPending = r.powerPending;
  if (r.powerWritten) {
    cf.txtPower = r.cf.txtPower;
    cf.txtCritT = r.cf.txtCritT;
    m_pending.clear();
  } else {
    cf.txtPower = before.txtPower;
    cf.txtCritT = before.txtCritT;
    if (r.powerPending) m_pending.push_back(index);
  }
  // The flag tells this design's own, as a computation leaves it.
  cf.txtCostProblem = r.costOverflow ? 1 : 0;
}

void CountTrial::Lay(const RememberedTrial &r) {
  cf.xLambda = r.cf.xLambda;
  cf.xdf = r.cf.xdf;
  if (in.DataType == 2 && in.BinaryType == 3) {
    cf.txtBinaryES = r.cf.txtBinaryES;
    cf.txtVarPooled = r.cf.txtVarPooled;
    cf.txtVarSep = r.cf.txtVarSep;
  }
  cf.txtCost = r.cf.txtCost;
  cf.xValid = r.cf.xValid;
  cf.xValidDF = r.cf.xValidDF;
  cf.xValidQ = r.cf.xValidQ;
  cf.xValidTestdf = r.cf.xValidTestdf;
  cf.xValidTotICC = r.cf.xValidTotICC;
}

void CountTrial::Settle() {
  // Newest first: the first of them that gets a power is the power the
  // fields hold; one that gets none is invalid, as is the current design
  // when it is that one.
  bool current = m_currentPending;
  while (!m_pending.empty()) {
    RememberedTrial &r = m_memo[m_pending.back()];
    if (r.powerPending) {
      CalcFields f = r.cf;
      r.powerPending = false;
      r.powerWritten = ComputePower(in, f);
      if (r.powerWritten) {
        r.cf.txtPower = f.txtPower;
        r.cf.txtCritT = f.txtCritT;
      } else {
        r.cf.xValid = 0;
      }
    }
    if (r.powerWritten) {
      cf.txtPower = r.cf.txtPower;
      cf.txtCritT = r.cf.txtCritT;
      break;
    }
    if (current) cf.xValid = 0;
    current = false;
    m_pending.pop_back();
  }
  m_pending.clear();
  m_currentPending = false;
}

std::int64_t CountTrial::Cost() const { return RunWideCost(in).value_or(0); }

void CountTrial::SetLevel(int level, double n) { in.txtNT[level] = in.txtNC[level] = in.txtNB[level] = n; }

bool CountTrial::Reached(double target) {
  if (m_currentPending) {
    RememberedTrial &r = m_memo[m_pending.back()];
    if (m_comparable && r.powerPending && !(r.decided && r.decidedTarget == target)) {
      // The critical value rests on the degrees of freedom alone: designs of
      // the same df share it.
      const double df = r.cf.xdf;
      const std::optional<bool> d =
          QuickDf(in.txtTails, df) ? QuickDecide(df, r.cf.xLambda, target) : std::nullopt;
      if (d) {
        r.decided = true;
        r.decidedTarget = target;
        r.decidedReached = *d;
      }
    }
    if (r.powerPending && r.decided && r.decidedTarget == target) return r.decidedReached;
    Settle();
  }
  return cf.xValid == 1 && cf.txtPower >= target;
}

} // namespace tw::optimal
