// The odds-ratio search against a root-finder on the grid and against the
// search as it was before it settled its answer (kept here as the oracle of
// the values, flags and texts it must still give).
#include "optimal/model/mdes.h"

#include "fixtures.h"

#include <boost/math/tools/roots.hpp>
#include <cmath>
#include <random>
#include <sstream>
#include <gtest/gtest.h>

using namespace tw;
using namespace tw::optimal;

namespace {

// ---- the previous search: the range end walked inward, the scans for the
// peak by falling steps, the rise to the target, the report's recomputation.

bool Valid(const EffectTrial &t) { return t.Fields().xValid == 1; }
double Power(const EffectTrial &t) { return t.Fields().txtPower; }
// Strictly above: a power equal to the target does not count, and an invalid design never does,
// whatever power it shows.
bool Above(const EffectTrial &t, double target) { return Valid(t) && Power(t) > target; }
bool Beyond(double value, double end, int dir) { return dir > 0 ? value > end : value < end; }

// Walks box outward until the power falls, the end is passed or a design is invalid; only the last
// returns false. A value is recorded when it beats the step before it, not when it beats best, so
// best follows the latest rise and is carried from pass to pass.
bool PreviousScanPeak(EffectTrial &t, double &box, double step, double end, int dir, bool recordEqual, double &best,
                      double &bestPower) {
  double power = Power(t);
  for (;;) {
    const double previous = power;
    box += step;
    // Passing the end is a normal finish. Box is then one step outside while the trial still holds
    // the last value tried.
    if (Beyond(box, end, dir)) return true;
    t.Set(box);
    if (!Valid(t)) return false;
    power = Power(t);
    if (power > previous || (recordEqual && power == previous)) {
      best = box;
      bestPower = power;
    }
    // Equal powers do not stop the walk, so a flat stretch is crossed; recordEqual decides whether
    // its far side becomes the peak.
    if (power < previous) return true;
  }
}

// Finds the first value above the target by stepping out from 1, going back one step and repeating
// with a tenth of it. With the crossing at 2.5581 and a first step of 10, box goes 11 and back to
// 1, 3 to 2, 2.6 to 2.5, 2.56 to 2.55, 2.559 to 2.558, and the last line gives 2.559.
void PreviousRise(EffectTrial &t, double &box, double step, int passes, double best, int dir, double target) {
  auto repeat = [&] {
    for (;;) {
      box += step;
      t.Set(box);
      if (Above(t, target)) return;
      // A coarse step can jump over the whole stretch above the target; stopping past the peak
      // keeps the finer passes on its near side.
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

// The oracle in order: settle the direction, draw the range end inward, scan for the peak, then
// rise to the target or stay at the peak. The trial is left at the reported effect, since the
// power, count flag and treated rate are all read from it.
MdesOutcome PreviousOddsRatioSearch(EffectTrial &t, const MdesRequest &q) {
  MdesOutcome o;
  int dir = SetDefaultDirection(q.DataType, q.BinaryType, q.txtd, q.txtOR, q.txtRD, 0);
  if (dir == 0) dir = 1;
  if (q.which == 0) dir = -dir;
  o.direction = dir;
  // The refusal comes before the first Set, so a one-tailed request in the wrong direction costs
  // no trial.
  if (q.tails == 1 && dir < 0) {
    o.kind = MdesOutcome::Kind::OneTailed;
    return o;
  }
  t.Set(q.userValue);
  if (!Valid(t)) return o;
  const auto range = t.RangeEnd(dir);
  if (!range) return o;
  double end = *range;
  const double inward = dir > 0 ? 0.1 : 0.01;
  while (!t.OkIccTreatment(end)) {
    o.rangeLimited = true;
    end -= dir * inward;
    // When no allowed effect is left on this side the range shrinks to 1 itself, and the first
    // scan step already lies outside it.
    if (!Beyond(end, 1.0, dir)) {
      end = 1;
      break;
    }
  }
  double box = 1;
  t.Set(box);
  // Upward the step goes 1, 0.1, 0.01, 0.001, 0.0001 over the first scan and four passes; downward
  // it goes -0.1, -0.01, -0.001 over two.
  double step = dir > 0 ? 1 : -0.1;
  double best = 1, bestPower = Power(t);
  const int passes = dir > 0 ? 4 : 2;
  bool ok = PreviousScanPeak(t, box, step, end, dir, false, best, bestPower);
  for (int i = 0; i < passes; ++i) {
    if (!ok) o.scanProblem = true;
    // Each finer pass restarts 1.1 coarse steps back, so a scan that stopped at 7 with step 1
    // resumes from 5.9, but not from the far side of 1.
    box -= 1.1 * step;
    if (Beyond(1.0, box, dir)) box = 1;
    t.Set(box);
    step /= 10;
    ok = Valid(t) && PreviousScanPeak(t, box, step, end, dir, true, best, bestPower);
  }
  if (!ok) o.scanProblem = true;
  // A peak that only equals the target is kept as it is; the test with >= further down still calls
  // it reached.
  if (bestPower <= q.ReqPower) box = best;
  else PreviousRise(t, box, dir > 0 ? 10 : -0.1, passes, best, dir, q.ReqPower);
  // Rounding removes the error of the summed steps and the fourth decimal of the upward scan. The
  // trial must be set again afterwards, so that the power belongs to the rounded value.
  box = std::nearbyint(box * 1000.0) / 1000.0;
  t.Set(box);
  o.effect = box;
  o.power = Power(t);
  o.countProblem = t.CountProblem();
  o.treatedRate = t.TreatedRate();
  if (!Valid(t)) {
    o.kind = MdesOutcome::Kind::Invalid;
    return o;
  }
  o.kind = Power(t) >= q.ReqPower ? MdesOutcome::Kind::Reached : MdesOutcome::Kind::Missed;
  return o;
}

// ---- designs

struct Design {
  int levels = 2, assigned = 2;
  double n1 = 20, top = 30; // units at level 1 and at the top level
  double icc = 0.1, prev = 0.3, userOR = 2, target = 0.8, tails = 2;
  int which = 1;
};

// Holds one design with its variance inputs and model. Each Trial call makes a new trial with the
// result fields computed afresh, so two searches can run on the same design without sharing trial
// state.
struct Built {
  DesignInputs in;
  variance::VarianceInputs vin;
  variance::VarianceModel model;
  PlainEffectTrial Trial() const { return PlainEffectTrial(vin, model, in, optimaltest::Computed(in)); }
  MdesRequest Request(const Design &d) const {
    MdesRequest q;
    q.DataType = 2;
    q.BinaryType = 1;
    q.txtOR = q.userValue = d.userOR;
    q.which = d.which;
    q.ReqPower = d.target;
    q.tails = d.tails;
    return q;
  }
};

// The overrides go into b.in before VarianceOf, which copies the ICCs and the control rate from
// it, and the model is filled last from those inputs. Levels between the first and the top keep
// the fixture's 4 units.
Built Build(const Design &d) {
  Built b;
  b.in = optimaltest::Binary(d.levels, d.assigned);
  b.in.txtTails = d.tails;
  b.in.txtPrev = d.prev;
  // The ICC is shared evenly among the upper levels: 0.12 over four levels gives 0.04 at each of
  // levels 2 to 4.
  for (int k = 2; k <= d.levels; ++k) b.in.txtICC[k] = d.icc / (d.levels - 1);
  b.in.txtNT[1] = b.in.txtNC[1] = b.in.txtNB[1] = d.n1;
  b.in.txtNT[d.levels] = b.in.txtNC[d.levels] = b.in.txtNB[d.levels] = d.top;
  b.vin = optimaltest::VarianceOf(b.in, d.userOR, 0);
  variance::RunVarianceSteps(b.vin, b.model, false);
  return b;
}

std::string Describe(const Design &d) {
  std::ostringstream s;
  s << d.levels << "/" << d.assigned << " n " << d.n1 << "," << d.top << " icc " << d.icc << " p " << d.prev
    << " OR " << d.userOR << " target " << d.target << " tails " << d.tails << " which " << d.which;
  return s.str();
}

// Doubles are compared exactly, so both searches must end on the same grid value and not merely
// close to it. The texts use a fixed control rate of 0.3, as only their agreement matters here.
void ExpectSameOutcome(const MdesOutcome &o, const MdesOutcome &was, const std::string &what) {
  EXPECT_EQ(o.kind, was.kind) << what;
  EXPECT_EQ(o.direction, was.direction) << what;
  EXPECT_EQ(o.effect, was.effect) << what;
  EXPECT_EQ(o.power, was.power) << what;
  EXPECT_EQ(o.treatedRate, was.treatedRate) << what;
  EXPECT_EQ(o.rangeLimited, was.rangeLimited) << what;
  EXPECT_EQ(o.countProblem, was.countProblem) << what;
  EXPECT_EQ(o.scanProblem, was.scanProblem) << what;
  const MdesLines l = MdesStatus(o, 2, 1, 2, {"Treated", "Control"}, 0.3);
  const MdesLines w = MdesStatus(was, 2, 1, 2, {"Treated", "Control"}, 0.3);
  EXPECT_EQ(l.line0, w.line0) << what;
  EXPECT_EQ(l.line1, w.line1) << what;
  EXPECT_EQ(l.problemColour, w.problemColour) << what;
  EXPECT_EQ(l.pasteVisible, w.pasteVisible) << what;
}

// The power at an odds ratio, through the trial the program runs.
double PowerAt(const Built &b, double oddsRatio) {
  PlainEffectTrial t = b.Trial();
  t.Set(oddsRatio);
  EXPECT_EQ(t.Fields().xValid, 1) << oddsRatio;
  return t.Fields().txtPower;
}

// The first odds ratio on the 0.001 grid out from 1 whose power lies above
// the target, from a bracketing root-finder on the power between 1 and a
// value above the target.
double GridAnswer(const Built &b, double target, int dir) {
  // Dividing a whole number of thousandths gives the same double as the search's rounding, which
  // lets the caller compare with EXPECT_EQ.
  const auto value = [dir](int k) { return (1000 + dir * k) / 1000.0; };
  const auto power = [&](double k) { return PowerAt(b, 1 + dir * k / 1000.0); };
  double far = dir > 0 ? 1000 : 500; // thousandths out from 1
  for (int i = 0; power(far) <= target; ++i) {
    if (i == 20) return 0; // no bracket: the caller's comparison fails
    // Upward the odds ratios tried are 2, 3, 5, 9 and so on; downward 0.5, 0.25, 0.125, nearing 0
    // without reaching it.
    far = dir > 0 ? far * 2 : (far + 1000) / 2;
  }
  boost::uintmax_t iterations = 200;
  const auto root = boost::math::tools::toms748_solve([&](double k) { return power(k) - target; }, 0.0, far,
                                                      boost::math::tools::eps_tolerance<double>(45), iterations);
  // The root is only a starting point: a root near 1558.1 thousandths gives k = 1559, and the two
  // loops then move k until it is above the target and its inner neighbour is not.
  int k = static_cast<int>(std::ceil(root.first));
  while (k > 0 && PowerAt(b, value(k - 1)) > target) --k;
  while (PowerAt(b, value(k)) <= target) ++k;
  return value(k);
}

// Every case is held to the previous search; those marked reached are also held to the
// root-finder, which shares no stepping logic with either search.
TEST(MdesOddsRatio, EqualsTheRootFinderAndThePreviousSearchAcrossDesigns) {
  struct Case {
    Design d;
    bool reached;
  };
  const auto D = [](int L, int r, double n1, double top, double icc, double prev, double userOR, double target,
                    double tails, int which) {
    Design d;
    d.levels = L;
    d.assigned = r;
    d.n1 = n1;
    d.top = top;
    d.icc = icc;
    d.prev = prev;
    d.userOR = userOR;
    d.target = target;
    d.tails = tails;
    d.which = which;
    return d;
  };
  const Case cases[] = {
      // two levels, hierarchical: up ("Larger") and down ("Smaller"), both tails
      {D(2, 2, 20, 30, 0.1, 0.3, 2.0, 0.8, 2, 1), true},
      {D(2, 2, 20, 30, 0.1, 0.3, 2.0, 0.8, 2, 0), true},
      {D(2, 2, 20, 30, 0.1, 0.3, 0.6, 0.9, 2, 1), true},
      {D(2, 2, 20, 30, 0.1, 0.3, 1.5, 0.8, 1, 1), true},
      {D(2, 2, 40, 8, 0.15, 0.5, 1.2, 0.85, 2, 0), true},
      // blocked designs
      {D(2, 1, 15, 12, 0.05, 0.2, 1.8, 0.8, 2, 1), true},
      {D(3, 2, 10, 10, 0.1, 0.4, 2.5, 0.8, 2, 0), true},
      {D(3, 1, 8, 6, 0.1, 0.6, 1.4, 0.9, 1, 1), true},
      {D(4, 2, 5, 6, 0.1, 0.3, 2.0, 0.8, 2, 1), true},
      {D(4, 3, 6, 5, 0.12, 0.25, 0.7, 0.8, 2, 1), true},
      // three and four levels, hierarchical
      {D(3, 3, 20, 10, 0.08, 0.3, 2.0, 0.8, 2, 1), true},
      {D(4, 4, 10, 6, 0.1, 0.35, 0.5, 0.75, 2, 1), true},
      {D(4, 4, 10, 6, 0.1, 0.35, 3.0, 0.9, 1, 1), true},
      // targets out of reach: the peak or the range end is reported
      {D(2, 2, 5, 2, 0.2, 0.3, 2.0, 0.99, 2, 1), false},
      {D(2, 2, 5, 3, 0.2, 0.3, 2.0, 0.9, 2, 0), false},
      {D(3, 3, 3, 2, 0.3, 0.5, 1.5, 0.95, 2, 1), false},
      {D(4, 2, 2, 2, 0.4, 0.2, 0.8, 0.9, 1, 0), false},
  };
  for (const Case &c : cases) {
    const Built b = Build(c.d);
    const MdesRequest q = b.Request(c.d);
    PlainEffectTrial t = b.Trial();
    const MdesOutcome o = FindMDES(t, q);
    PlainEffectTrial p = b.Trial();
    const MdesOutcome was = PreviousOddsRatioSearch(p, q);
    ExpectSameOutcome(o, was, Describe(c.d));
    if (c.reached) {
      ASSERT_EQ(o.kind, MdesOutcome::Kind::Reached) << Describe(c.d);
      EXPECT_EQ(o.effect, GridAnswer(b, c.d.target, o.direction)) << Describe(c.d);
      // Guards the speed: an answer that is right but found by stepping through the grid fails
      // here.
      EXPECT_LT(t.trials, 20) << Describe(c.d);
    } else {
      EXPECT_EQ(o.kind, MdesOutcome::Kind::Missed) << Describe(c.d);
      EXPECT_LT(o.power, c.d.target) << Describe(c.d);
    }
  }
}

TEST(MdesOddsRatio, EqualsThePreviousSearchOnRandomDesigns) {
  std::mt19937 rng(25);
  std::uniform_real_distribution<double> u(0, 1);
  int fast = 0, missed = 0, limited = 0, limitedMissed = 0, down = 0;
  for (int i = 0; i < 120; ++i) {
    Design d;
    // Levels run from 2 to 4 and the assignment level from 1 to that number. The draws share one
    // generator, so adding or moving one changes all designs after it.
    d.levels = 2 + static_cast<int>(u(rng) * 3);
    d.assigned = 1 + static_cast<int>(u(rng) * d.levels);
    d.n1 = 2 + static_cast<int>(u(rng) * 40);
    d.top = 2 + static_cast<int>(u(rng) * 30);
    d.icc = 0.01 + 0.4 * u(rng);
    d.prev = 0.03 + 0.9 * u(rng);
    d.userOR = u(rng) < 0.5 ? 1 + 2 * u(rng) : 0.2 + 0.8 * u(rng);
    d.target = 0.5 + 0.49 * u(rng);
    d.tails = u(rng) < 0.3 ? 1 : 2;
    d.which = u(rng) < 0.5 ? 1 : 0;
    const Built b = Build(d);
    const MdesRequest q = b.Request(d);
    PlainEffectTrial t = b.Trial();
    const MdesOutcome o = FindMDES(t, q);
    PlainEffectTrial p = b.Trial();
    const MdesOutcome was = PreviousOddsRatioSearch(p, q);
    ExpectSameOutcome(o, was, "design " + std::to_string(i) + ": " + Describe(d));
    if (o.kind == MdesOutcome::Kind::Reached && t.trials < 20) ++fast;
    if (o.kind == MdesOutcome::Kind::Missed) ++missed;
    if (o.kind == MdesOutcome::Kind::Missed && o.rangeLimited) ++limitedMissed;
    if (o.rangeLimited) ++limited;
    if (o.direction < 0 && o.kind == MdesOutcome::Kind::Reached) ++down;
  }
  // The table reached every kind of run.
  EXPECT_GT(fast, 30);
  EXPECT_GT(missed, 5);
  EXPECT_GT(limited, 5);
  EXPECT_GT(down, 10);
  EXPECT_GT(limitedMissed, 5); // the peak at an end moved inward
}

// A power curve with a stretch of invalid designs: no trial that makes no
// promise of one peak settles, so the scans still meet the stretch and say so.
class HoledCurve : public EffectTrial {
public:
  // The stretch between 2.9 and 3.6 is invalid. Outside it the power climbs from 0.05 at 1 towards
  // 1, so the target is crossed before the hole.
  void Set(double effect) override {
    ++trials;
    m_cf.xValid = effect > 2.9 && effect < 3.6 ? 0 : 1;
    m_cf.txtPower = 1 - 0.95 * std::exp(-(effect - 1));
  }
  const CalcFields &Fields() const override { return m_cf; }
  // Refusing effects from 20 on, with a range end of 50, forces the end inward and sets
  // rangeLimited.
  bool OkIccTreatment(double effect) const override { return effect < 20; }
  std::optional<double> RangeEnd(int direction) const override { return direction > 0 ? 50.0 : 0.02; }
  bool CountProblem() override { return false; }
  double TreatedRate() const override { return 0.5; }
  int trials = 0;

private:
  CalcFields m_cf;
};

// In the previous search the first scan gets from 2 to the invalid 3, and finer passes push the
// peak only to about 2.9. The rise therefore stops at 3 as past the peak and refines from 2,
// instead of crossing the hole and settling beyond it.
TEST(MdesOddsRatio, AnInvalidStretchIsStillMetByTheScans) {
  MdesRequest q;
  q.DataType = 2;
  q.BinaryType = 1;
  q.txtOR = q.userValue = 2;
  HoledCurve curve, previous;
  const MdesOutcome o = FindMDES(curve, q);
  ExpectSameOutcome(o, PreviousOddsRatioSearch(previous, q), "holed curve");
  EXPECT_TRUE(o.scanProblem);
  EXPECT_TRUE(o.rangeLimited);
  EXPECT_EQ(o.kind, MdesOutcome::Kind::Reached);
  EXPECT_NEAR(o.effect, 2.559, 1e-12); // 1 - 0.95 exp(-(x - 1)) = 0.8 at x = 1 + ln 4.75 = 2.5581
}

} // namespace
