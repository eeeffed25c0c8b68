#include "mdes.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include <boost/math/special_functions/erf.hpp>

#include "app/variance/binaryicc.h"
#include "app/variance/effectsize.h"
#include "engine/CellCounts.h"
#include "optimaltexts.h"
#include "platform/forms/numfmt.h"
#include "texts/textfill.h"

namespace tw::optimal {

PlainEffectTrial::PlainEffectTrial(const variance::VarianceInputs &vin, const variance::VarianceModel &model,
                                   const DesignInputs &din, const CalcFields &cf)
    : m_vin(vin), m_base(model), m_model(model), m_din(din), m_cf(cf) {
  m_options.redisplay = false;
}

void PlainEffectTrial::Put(variance::VarianceInputs &vin, double effect) const {
  if (m_din.DataType == 1) vin.txtd = effect;
  else if (m_din.BinaryType == 1) vin.txtOR = effect;
  else if (m_din.BinaryType == 3) vin.txtRD = effect;
}

void PlainEffectTrial::Set(double effect) {
  ++trials;
  Put(m_vin, effect);
  m_model = m_base;
  const variance::VarianceRefresh r = variance::RunVarianceSteps(m_vin, m_model, false);
  m_din.txtd = r.boxes.txtd;
  m_din.txtPrev = r.boxes.txtPrev;
  for (int k = 1; k <= 4; ++k) {
    m_din.txtICC[k] = r.boxes.txtICC[k];
    m_din.txtTauSq[k] = r.boxes.txtTauSq[k];
    m_din.LogitVar[k] = m_model.icc.LogitVar[k - 1];
  }
  m_din.ValidICC = static_cast<int>(m_model.icc.ValidICC[0]);
  m_din.ValidTauSq = static_cast<int>(m_model.tau.ValidTauSq[0]);
  m_din.ValidES = m_model.es.ValidES;
  m_din.ComputedOR = m_model.es.ComputedOR;
  m_din.txtEvent2 = m_model.es.txtEvent2;
  docompute(m_din, m_cf, m_options);
}

bool PlainEffectTrial::OkIccTreatment(double effect) const {
  variance::VarianceInputs vin = m_vin;
  Put(vin, effect);
  return variance::GetOkICCTreatment(vin);
}

std::optional<double> PlainEffectTrial::RangeEnd(int direction) const {
  if (m_din.DataType != 2) return std::nullopt;
  if (m_din.BinaryType == 1) return variance::GetRangeOR(m_vin, 0.001, direction);
  if (m_din.BinaryType == 3) return variance::GetRangeRD(m_vin, 0.001, direction);
  return std::nullopt;
}

bool PlainEffectTrial::CountProblem() {
  CellCounts counts;
  return AAAComputeTwoLevelHDEvents(m_din, counts);
}

int SetDefaultDirection(int dataType, int binaryType, double d, double oddsRatio, double riskDifference,
                        int direction) {
  if (dataType == 1) return d >= 0 ? 1 : -1;
  if (dataType == 2 && binaryType == 1) return oddsRatio > 1 ? 1 : oddsRatio < 1 ? -1 : direction;
  if (dataType == 2 && binaryType == 3) return riskDifference > 0 ? 1 : riskDifference < 0 ? -1 : direction;
  return direction;
}

namespace {

double OnGrid(double x) { return std::nearbyint(x * 1000.0) / 1000.0; }

bool Valid(const EffectTrial &t) { return t.Fields().xValid == 1; }
double Power(const EffectTrial &t) { return t.Fields().txtPower; }
bool Reaches(const EffectTrial &t, double target) { return Valid(t) && Power(t) >= target; }
bool Above(const EffectTrial &t, double target) { return Valid(t) && Power(t) > target; }

// Beyond the range end in the search's direction.
bool Beyond(double value, double end, int dir) { return dir > 0 ? value > end : value < end; }

// The search for d by passes of steps 1, 0.1, 0.01 and 0.001 outward from 0;
// false when a trial is invalid.
bool SearchDByPasses(EffectTrial &t, const MdesRequest &q, int dir, double &box, bool &missed) {
  static constexpr double kSteps[] = {1000, 100, 10, 1};
  const double unit = dir * 0.001;
  double trial = 0;
  box = 0;
  t.Set(0);
  if (!Valid(t)) return false;
  for (int i = 0; i < 4; ++i) {
    const double step = kSteps[i] * unit;
    while (!Reaches(t, q.ReqPower)) {
      box = trial;
      t.Set(box);
      if (!Valid(t)) return false;
      if (Power(t) < q.ReqPower) trial = OnGrid(trial + step);
      if (std::fabs(trial) > kMaxAbsD) {
        missed = true;
        return true;
      }
    }
    if (i < 3) trial = OnGrid(trial - step);
    box = trial;
    t.Set(box);
    if (!Valid(t)) return false;
  }
  return true;
}

// The power as a normal deviate, in which it is close to a straight line in d.
double Deviate(double power) {
  const double p = std::clamp(power, 1e-300, 1 - 1e-16);
  return -std::sqrt(2.0) * boost::math::erfc_inv(2 * p);
}

// A count of thousandths out from the null value and its power's deviate.
struct GridPoint {
  int k;
  double z;
  double power = std::numeric_limits<double>::quiet_NaN();
};

struct GridEnd {
  enum class Kind { Found, Short, Lost } kind;
  int k = 0;
  double below = std::numeric_limits<double>::quiet_NaN(); // the power one count nearer (Found)
};

// The first count reaching the target (its power at or above it, or above
// it when strict), as the power rises with the count: from `lo`, known to
// fall short, and `hi`, known to reach when given, out along the line of the
// power's normal deviate while no count reaches (first to `guess`, at most
// to `most`), then by interpolation between the nearest counts either side,
// halving when the estimate keeps missing on one side, until neighbours
// settle it. An invalid trial counts on the reaching side when
// invalidAbove, else it loses the search. Found leaves the trial at the
// count, valid; Short: even `most` falls short (the trial is there); Lost:
// an invalid trial or no settling. The counts are thousandths out from
// `origin` thousandths.
GridEnd SettleOnGrid(EffectTrial &t, int dir, double target, bool strict, GridPoint lo, std::optional<GridPoint> hi,
                     double guess, int most, bool invalidAbove = false, int origin = 0) {
  constexpr int kMaxTrials = 60;
  const double zTarget = Deviate(target);
  GridPoint prev = lo;
  int at = -1, lastSide = 0, sameSide = 0;
  auto probe = [&](int k) {
    at = k;
    t.Set((origin + dir * k) / 1000.0);
    return Valid(t);
  };
  for (int n = 0; !(hi && hi->k - lo.k == 1); ++n) {
    if (n == kMaxTrials) return {GridEnd::Kind::Lost};
    int k;
    if (!hi) {
      // Out along the line through the last two points short of the target.
      double next = n == 0 ? guess : lo.k + (zTarget - lo.z) * (lo.k - prev.k) / (lo.z - prev.z);
      const double farthest = std::min(4.0 * lo.k + 1000, static_cast<double>(most));
      if (!(next > lo.k && next <= farthest)) next = farthest; // also a line that does not rise
      k = static_cast<int>(std::ceil(next));
    } else if (sameSide >= 2 || !std::isfinite(hi->z)) {
      k = lo.k + (hi->k - lo.k) / 2; // the estimate keeps missing on one side, or has no point
    } else {
      const double root = lo.k + (zTarget - lo.z) * (hi->k - lo.k) / (hi->z - lo.z);
      k = std::isfinite(root) ? static_cast<int>(std::ceil(root)) : lo.k + 1;
      // The answer is the first count reaching the target: to prove it,
      // its neighbour below must fall short.
      if (k >= hi->k) k = hi->k - 1;
      if (k <= lo.k) k = lo.k + 1;
    }
    const bool valid = probe(k);
    if (!valid && !invalidAbove) return {GridEnd::Kind::Lost};
    const GridPoint p{k, valid ? Deviate(Power(t)) : std::numeric_limits<double>::quiet_NaN(),
                      valid ? Power(t) : std::numeric_limits<double>::quiet_NaN()};
    const int side = !valid || (strict ? Power(t) > target : Power(t) >= target) ? 1 : -1;
    sameSide = side == lastSide ? sameSide + 1 : 0;
    lastSide = side;
    if (side > 0) {
      hi = p;
    } else {
      prev = lo;
      lo = p;
      if (k == most) return {GridEnd::Kind::Short, k};
    }
  }
  if (at != hi->k) probe(hi->k);
  if (!Valid(t) || !(strict ? Power(t) > target : Power(t) >= target)) return {GridEnd::Kind::Lost};
  return {GridEnd::Kind::Found, hi->k, lo.power};
}

enum class Settled { Invalid, ByPasses, Yes };

// The passes' answer with few trials, as the power rises with |d|: the first
// value on the 0.001 grid out from 0 reaching the target. The trial is left
// at the value found. Whatever does not fit that picture (a target met at 0,
// an invalid trial, a bracket that will not close) goes to the passes.
Settled SearchD(EffectTrial &t, const MdesRequest &q, int dir, double &box, bool &missed, double userPower) {
  constexpr int kMaxCount = static_cast<int>(kMaxAbsD * 1000);
  const double target = q.ReqPower;
  box = 0;
  if (q.userValue != 0) t.Set(0);
  if (!Valid(t)) return Settled::Invalid;
  if (Power(t) >= target) return Settled::ByPasses;
  const GridPoint zero{0, Deviate(Power(t))};
  // The user's effect, when it lies out from 0 below the target, is a free
  // second point for the first estimate (a two-tailed power is even in d).
  const double userOut = q.tails == 1 ? q.userValue * dir : std::fabs(q.userValue);
  double guess = 500;
  if (userOut > 0.0005 && userOut < kMaxAbsD && userPower > Power(t) && userPower < 1 - 1e-9)
    guess = userOut * 1000 * (Deviate(target) - zero.z) / (Deviate(userPower) - zero.z);
  const GridEnd end = SettleOnGrid(t, dir, target, false, zero, std::nullopt, guess, kMaxCount);
  if (end.kind == GridEnd::Kind::Lost) return Settled::ByPasses;
  missed = end.kind == GridEnd::Kind::Short;
  box = dir * end.k / 1000.0;
  return Settled::Yes;
}

// The risk difference's walk out from 0 in steps of 0.001: the first value
// above the target, or the last valid one when none is up to the range end.
double WalkRiskDifference(EffectTrial &t, const MdesRequest &q, int dir, double rangeEnd) {
  double lastValid = 0, box = 0;
  for (;;) {
    t.Set(box);
    if (Above(t, q.ReqPower)) return box;
    if (Valid(t)) lastValid = box;
    if (Beyond(box, rangeEnd, dir)) return lastValid;
    box = OnGrid(box + dir * 0.001);
  }
}

// The walk's answer with few trials when the range end (the trial there) is
// invalid or above the target: settled between 0 and the end, an invalid
// value counting with those above, as long as the value settled on is valid.
std::optional<double> SettleRiskDifference(EffectTrial &t, const MdesRequest &q, int dir, double rangeEnd) {
  if (Valid(t) && !Above(t, q.ReqPower)) return std::nullopt;
  const GridPoint end{static_cast<int>(std::nearbyint(std::fabs(rangeEnd) * 1000)),
                      Valid(t) ? Deviate(Power(t)) : std::numeric_limits<double>::quiet_NaN()};
  t.Set(0);
  if (!Valid(t) || end.k < 1) return std::nullopt;
  if (Above(t, q.ReqPower)) return 0.0;
  const GridEnd found = SettleOnGrid(t, dir, q.ReqPower, true, {0, Deviate(Power(t))}, end, 0, end.k, true);
  if (found.kind != GridEnd::Kind::Found) return std::nullopt;
  return dir * found.k / 1000.0;
}

// The odds-ratio range end, moved toward 1 by 0.1 (up) or 0.01 (down) at a
// time while the treated group's ICCs sum to 1 or more there; 1 once the walk
// passes it. The sum is least at a treated rate of one half and grows either
// side of it, so with the sum below 1 at 1 the acceptable values of the walk
// all follow its first one, found by halving over the walk's own values (the
// steps added up as the walk adds them). Otherwise the walk itself.
double InwardEnd(const EffectTrial &t, double end, int dir, bool &limited) {
  if (t.OkIccTreatment(end)) return end;
  limited = true;
  const double inward = dir * (dir > 0 ? 0.1 : 0.01);
  if (!t.OddsRatioTurnsOnce() || !t.OkIccTreatment(1.0)) {
    for (double x = end - inward; Beyond(x, 1.0, dir); x -= inward)
      if (t.OkIccTreatment(x)) return x;
    return 1;
  }
  long count = 0; // the walk's values short of passing 1
  double last = end;
  for (double x = end - inward; Beyond(x, 1.0, dir); x -= inward) {
    ++count;
    last = x;
  }
  if (count == 0 || !t.OkIccTreatment(last)) return 1;
  long lo = 0, hi = count;
  double loValue = end, hiValue = last;
  while (hi - lo > 1) {
    const long mid = lo + (hi - lo) / 2;
    double x = loValue;
    for (long i = lo; i < mid; ++i) x -= inward;
    if (t.OkIccTreatment(x)) {
      hi = mid;
      hiValue = x;
    } else {
      lo = mid;
      loValue = x;
    }
  }
  return hiValue;
}

// The scans' answer with few trials, when the target lies clearly within
// reach. On either side of 1 the power rises to one peak and then falls: it
// is the t test's power, rising with |lambda|, and lambda = x / sqrt(v) in
// x = ln OR, v = c + (2 + 2 cosh(x + logit pC)) / NT with c free of the odds
// ratio, turns once at most: the sign of its slope is that of 2v - x v',
// which starts at 2v > 0 and whose slope v' - x v'' = (2 / NT) cosh(u)
// (tanh(u) - x), u = x + logit pC, changes sign once at most (tanh(u) - x
// only falls), so it rises and then falls, or only falls, and crosses 0 once
// at most (likewise for x < 0). Valid at 1 and at the range end, every
// value between is valid (the treated rate and the treated ICCs move one way
// or turn once). So with the
// power below the target at 1 and above it at the end, the values above the
// target run from the first one on the 0.001 grid to the end; the scans' peak
// is one of them, no nearer than that first value as long as their finest
// step fits twice between it and the end, and the rise to the target stops
// at it. Powers within a margin of the target, where the scans' steps, which
// add up off the grid, might judge otherwise, go to the scans.
std::optional<double> SettleOddsRatio(EffectTrial &t, const MdesRequest &q, int dir, double end, double userPower) {
  constexpr double kMargin = 1e-9;
  constexpr int kOne = 1000; // 1 in thousandths
  if (!t.OddsRatioTurnsOnce()) return std::nullopt;
  const double target = q.ReqPower;
  const double finest = dir > 0 ? 0.0001 : 0.001;
  const int most = static_cast<int>(std::floor((std::fabs(end - 1) - 2 * finest) * 1000 + 1e-6));
  if (most < 1) return std::nullopt;
  t.Set(end);
  if (!Valid(t) || !(Power(t) > target + kMargin)) return std::nullopt;
  t.Set(1);
  if (!Valid(t) || !(Power(t) < target - kMargin)) return std::nullopt;
  const GridPoint one{0, Deviate(Power(t)), Power(t)};
  // The user's odds ratio, out from 1 below the target, gives the first estimate.
  const double userOut = dir * (q.userValue - 1) * 1000;
  double guess = 500;
  if (userOut > 0.5 && userOut < most && userPower > one.power && userPower < target)
    guess = userOut * (Deviate(target) - one.z) / (Deviate(userPower) - one.z);
  const GridEnd found = SettleOnGrid(t, dir, target, true, one, std::nullopt, guess, most, false, kOne);
  if (found.kind != GridEnd::Kind::Found) return std::nullopt;
  if (!(Power(t) > target + kMargin) || !(found.below < target - kMargin)) return std::nullopt;
  return (kOne + dir * found.k) / 1000.0;
}

// One scan of the odds ratio for the peak power, from the box value. Returns
// false when it met an invalid trial.
bool ScanPeak(EffectTrial &t, double &box, double step, double end, int dir, bool recordEqual, double &best,
              double &bestPower) {
  double power = Power(t);
  for (;;) {
    const double previous = power;
    box += step;
    if (Beyond(box, end, dir)) return true;
    t.Set(box);
    if (!Valid(t)) return false;
    power = Power(t);
    if (power > previous || (recordEqual && power == previous)) {
      best = box;
      bestPower = power;
    }
    if (power < previous) return true;
  }
}

// The first value from 1, at steps falling by tenths, whose power is above
// the target, not going past the peak.
void RiseToTarget(EffectTrial &t, double &box, double step, int passes, double best, int dir, double target) {
  auto repeat = [&] {
    for (;;) {
      box += step;
      t.Set(box);
      if (Above(t, target)) return;
      if (Beyond(box, best, dir)) return;
    }
  };
  box = 1;
  repeat();
  box -= step;
  for (int i = 0; i < passes; ++i) {
    step /= 10;
    repeat();
    box -= step;
  }
  box += step;
}

// The scans for the peak power and the rise to the target, from 1; the
// value reached on the 0.001 grid.
double ScanOddsRatio(EffectTrial &t, const MdesRequest &q, int dir, double end, bool &scanProblem) {
  double box = 1;
  t.Set(box);
  double step = dir > 0 ? 1 : -0.1;
  double best = 1, bestPower = Power(t);
  const int passes = dir > 0 ? 4 : 2;
  bool ok = ScanPeak(t, box, step, end, dir, false, best, bestPower);
  for (int i = 0; i < passes; ++i) {
    if (!ok) scanProblem = true;
    box -= 1.1 * step;
    if (Beyond(1.0, box, dir)) box = 1;
    t.Set(box);
    step /= 10;
    ok = Valid(t) && ScanPeak(t, box, step, end, dir, true, best, bestPower);
  }
  if (!ok) scanProblem = true;
  // The peak decides: below the target there is nothing to find.
  if (bestPower < q.ReqPower) {
    box = best;
  } else if (bestPower == q.ReqPower) {
    box = best;
  } else {
    RiseToTarget(t, box, dir > 0 ? 10 : -0.1, passes, best, dir, q.ReqPower);
  }
  return OnGrid(box);
}

} // namespace

MdesOutcome FindMDES(EffectTrial &t, const MdesRequest &q) {
  MdesOutcome o;
  int dir = SetDefaultDirection(q.DataType, q.BinaryType, q.txtd, q.txtOR, q.txtRD, 0);
  if (dir == 0) dir = 1;
  if (q.which == 0) dir = -dir;
  o.direction = dir;

  const bool kindD = q.DataType == 1;
  const bool kindOR = q.DataType == 2 && q.BinaryType == 1;
  const bool kindRD = q.DataType == 2 && q.BinaryType == 3;
  if (!kindD && !kindOR && !kindRD) {
    o.kind = MdesOutcome::Kind::Unsupported;
    return o;
  }
  // A one-tailed test looks for an effect above the null value only.
  if (q.tails == 1 && dir < 0) {
    o.kind = MdesOutcome::Kind::OneTailed;
    return o;
  }

  t.Set(q.userValue);
  if (!Valid(t)) return o;

  double box = 0;
  bool missed = false, settled = false;
  if (kindD) {
    const Settled d = SearchD(t, q, dir, box, missed, Power(t));
    if (d == Settled::Invalid) return o;
    settled = d == Settled::Yes;
    if (!settled) {
      missed = false;
      if (!SearchDByPasses(t, q, dir, box, missed)) return o;
    }
  } else if (kindOR) {
    const auto range = t.RangeEnd(dir);
    if (!range) return o;
    const double end = InwardEnd(t, *range, dir, o.rangeLimited);
    const double userPower = Power(t);
    if (const auto fast = SettleOddsRatio(t, q, dir, end, userPower)) {
      box = *fast;
      settled = true;
    } else {
      box = ScanOddsRatio(t, q, dir, end, o.scanProblem);
    }
  } else {
    const auto range = t.RangeEnd(dir);
    if (!range) return o;
    box = *range;
    t.Set(box);
    // An end the design cannot take (the treated group's ICCs) says nothing
    // about the power: walk out from 0 and keep the last valid value.
    if (!Valid(t) || Reaches(t, q.ReqPower)) {
      const auto settledRd = SettleRiskDifference(t, q, dir, *range);
      box = settledRd ? *settledRd : WalkRiskDifference(t, q, dir, *range);
    }
  }

  if (!settled) t.Set(box);
  o.effect = box;
  o.power = Power(t);
  o.countProblem = t.CountProblem();
  o.treatedRate = t.TreatedRate();
  if (!Valid(t)) {
    // The value reached is no design: nothing to offer.
    o.kind = MdesOutcome::Kind::Invalid;
    return o;
  }
  o.kind = !missed && Reaches(t, q.ReqPower) ? MdesOutcome::Kind::Reached : MdesOutcome::Kind::Missed;
  return o;
}

namespace {
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}
std::string S(std::string_view v) { return std::string(v); }
} // namespace

std::string MdesTitle(double reqPower) { return texts::Fill(text::MdesTop, {FormatFixed(reqPower * 100, 0)}); }

MdesLines MdesStatus(const MdesOutcome &o, int dataType, int binaryType, int dType,
                     const std::array<std::string, 2> &groupNames, double txtPrev) {
  MdesLines l;
  switch (o.kind) {
  case MdesOutcome::Kind::Invalid:
    l.line0 = S(text::MdesProblem);
    l.line1 = S(text::MdesCorrect);
    l.problemColour = true;
    return l;
  case MdesOutcome::Kind::OneTailed:
    l.line0 = S(text::MdesOneTailed);
    l.line1 = S(text::MdesOneTailedHint);
    l.problemColour = true;
    l.pasteVisible = false;
    return l;
  case MdesOutcome::Kind::Unsupported:
    l.line0 = S(text::MdesUnsupported);
    l.problemColour = true;
    l.pasteVisible = false;
    return l;
  case MdesOutcome::Kind::Missed:
    l.line0 = texts::Fill(text::MdesHighest, {FormatFixed(o.power * 100, 2), FormatFixed(o.effect, 5)});
    l.line1 = S(o.rangeLimited ? text::MdesLimited : text::MdesIncrease);
    l.problemColour = true;
    l.pasteVisible = false;
    return l;
  case MdesOutcome::Kind::Reached: break;
  }
  l.pasteVisible = true;
  const std::string effect = FormatFixed(o.effect, 3);
  const std::string rates = texts::Fill(text::MdesRates, {Lower(groupNames[1]), Lower(groupNames[0]),
                                                          FormatFixed(txtPrev, 3), FormatFixed(o.treatedRate, 3)});
  if (dataType == 1) {
    l.line0 = texts::Fill(text::MdesD, {effect});
    l.line1 = S(dType == 1 ? text::MdesWithin : text::MdesTotal);
  } else if (binaryType == 1) {
    l.line0 = texts::Fill(text::MdesOR, {effect});
    l.line1 = o.countProblem ? S(text::MdesLowCounts) : S(text::MdesCorresponds) + rates;
  } else if (binaryType == 2) {
    l.line0 = texts::Fill(text::MdesRR, {effect});
    l.line1 = S(text::MdesCorresponds) + rates;
  } else if (binaryType == 3) {
    l.line0 = texts::Fill(text::MdesRD, {effect});
    l.line1 = S(text::MdesCorresponds) + rates;
  } else if (binaryType == 4) {
    l.line0 = S(text::MdesTwoRates) + rates;
  }
  return l;
}

} // namespace tw::optimal
