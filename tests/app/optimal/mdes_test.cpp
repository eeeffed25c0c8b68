/*
 * Checks the search for the smallest detectable effect, as d, odds ratio or risk difference, and
 * the texts made from its outcome. Real designs pass through Make, which prepares the variance
 * model, and then give a separate trial to each search; invented power curves stand in where the
 * right answer must be known by hand. Expected values come from a root-finder settled on the 0.001
 * grid or from a plain walk along it. The rule at the target differs: d may equal it, while the
 * odds ratio and risk difference must lie above it, and the helpers keep to that.
 */
#include "optimal/model/mdes.h"

#include "fixtures.h"

#include <boost/math/tools/roots.hpp>
#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <gtest/gtest.h>

using namespace tw;
using namespace tw::optimal;

namespace {

// Bundles what a trial needs. Request reads the tails and types from in when it is called, so a
// test may change in.txtTails after Make and still get a matching request.
struct EffectCase {
  DesignInputs in;
  variance::VarianceInputs vin;
  variance::VarianceModel model;
  CalcFields cf;
  PlainEffectTrial Trial() const { return PlainEffectTrial(vin, model, in, cf); }
  MdesRequest Request(int which = 1) const {
    MdesRequest q;
    q.DataType = in.DataType;
    q.BinaryType = in.BinaryType;
    q.txtd = vin.txtd;
    q.txtOR = vin.txtOR;
    q.txtRD = vin.txtRD;
    // The user's value must be on the scale being searched: d for means, the odds ratio for binary
    // type 1, the risk difference for the other binary types.
    q.userValue = in.DataType == 1 ? vin.txtd : in.BinaryType == 1 ? vin.txtOR : vin.txtRD;
    q.which = which;
    q.tails = in.txtTails;
    return q;
  }
};

// The odds ratio and risk difference reach only the variance inputs, not the design. A test that
// sets s.vin afterwards has to empty the model and run the variance steps again.
EffectCase Make(DesignInputs in, double oddsRatio = 1, double riskDifference = 0) {
  EffectCase s;
  s.in = in;
  s.vin = optimaltest::VarianceOf(in, oddsRatio, riskDifference);
  variance::RunVarianceSteps(s.vin, s.model, false);
  return s;
}

// Uses a trial of its own, so checking a power neither moves the trial under test nor adds to its
// count. An invalid design is reported as a failure, but its power is still returned.
double PowerAt(const EffectCase &s, double effect) {
  PlainEffectTrial t = s.Trial();
  t.Set(effect);
  EXPECT_EQ(t.Fields().xValid, 1);
  return t.Fields().txtPower;
}

TEST(Mdes, DIsTheFirstGridValueReachingTheTarget) {
  for (double target : {0.8, 0.9}) {
    const EffectCase s = Make(optimaltest::Means(2, 2));
    PlainEffectTrial t = s.Trial();
    MdesRequest q = s.Request();
    q.ReqPower = target;
    const MdesOutcome o = FindMDES(t, q);
    ASSERT_EQ(o.kind, MdesOutcome::Kind::Reached);
    // The same power function, solved by a bracketing root-finder.
    boost::uintmax_t iterations = 100;
    const auto root = boost::math::tools::toms748_solve(
        [&](double d) { return PowerAt(s, d) - target; }, 0.001, 5.0,
        boost::math::tools::eps_tolerance<double>(40), iterations);
    const double dStar = (root.first + root.second) / 2;
    // The root is rounded up to the grid, so one at 1.2344 would make 1.235 the expected answer.
    EXPECT_NEAR(o.effect, std::ceil(dStar * 1000) / 1000, 1e-9) << dStar;
    EXPECT_GE(PowerAt(s, o.effect), target);
    // One grid step less must fall short; together with the check above, this proves the answer is
    // the first grid value and not just a sufficient one.
    EXPECT_LT(PowerAt(s, o.effect - 0.001), target);
  }
}

// A request of 0 turns the default direction round. The power of this design does not depend on
// the sign of d, so the two answers must mirror each other.
TEST(Mdes, OppositeDirectionAndOneTailedRefusal) {
  EffectCase s = Make(optimaltest::Means(2, 2));
  PlainEffectTrial up = s.Trial();
  const MdesOutcome pos = FindMDES(up, s.Request(1));
  PlainEffectTrial down = s.Trial();
  const MdesOutcome neg = FindMDES(down, s.Request(0));
  EXPECT_EQ(neg.direction, -1);
  ASSERT_EQ(neg.kind, MdesOutcome::Kind::Reached);
  EXPECT_NEAR(neg.effect, -pos.effect, 1e-9);

  // The tails change only after the two-tailed runs; the user's d is positive, so asking for the
  // opposite direction now means a negative effect with one tail.
  s.in.txtTails = 1;
  PlainEffectTrial one = s.Trial();
  const MdesOutcome refused = FindMDES(one, s.Request(0));
  EXPECT_EQ(refused.kind, MdesOutcome::Kind::OneTailed);
  // The refusal must come before any design is tried.
  EXPECT_EQ(one.trials, 0);
  const MdesLines l = MdesStatus(refused, 1, 1, 2, {"Treated", "Control"}, 0.3);
  EXPECT_EQ(l.line0.substr(0, 5), "There");
  EXPECT_EQ(l.pasteVisible, false);
}

// A d of 0 counts as positive, but an odds ratio of exactly 1 or a risk difference of 0 gives no
// direction of its own, and the caller has to deal with the 0.
TEST(Mdes, DefaultDirections) {
  EXPECT_EQ(SetDefaultDirection(1, 1, 0, 1, 0, 0), 1);
  EXPECT_EQ(SetDefaultDirection(1, 1, -0.2, 1, 0, 0), -1);
  EXPECT_EQ(SetDefaultDirection(2, 1, 0, 1, 0, 0), 0); // exactly 1: unchanged
  EXPECT_EQ(SetDefaultDirection(2, 1, 0, 0.5, 0, 0), -1);
  EXPECT_EQ(SetDefaultDirection(2, 3, 0, 1, 0.1, 0), 1);
  EXPECT_EQ(SetDefaultDirection(2, 3, 0, 1, 0, 0), 0);
}

// Thirty top-level units instead of the fixture's 4 bring a power of 0.8 within reach in both
// directions.
DesignInputs LargeBinary(int binaryType) {
  DesignInputs in = optimaltest::Binary(2, 2);
  in.BinaryType = binaryType;
  in.txtNT[2] = in.txtNC[2] = in.txtNB[2] = 30;
  return in;
}

TEST(Mdes, OddsRatioAndRiskDifferenceLieJustAboveTheTarget) {
  struct Case {
    int binaryType, which;
    double step; // the finest step of the search
  };
  for (const Case c : {Case{1, 1, 0.001}, Case{1, 0, -0.001}, Case{3, 1, 0.001}, Case{3, 0, -0.001}}) {
    // Both user values lie above their null value, 1 for the odds ratio and 0 for the risk
    // difference, so a which of 1 searches upward and 0 downward in all four cases.
    const EffectCase s = Make(LargeBinary(c.binaryType), 2.0, 0.1);
    PlainEffectTrial t = s.Trial();
    const MdesOutcome o = FindMDES(t, s.Request(c.which));
    ASSERT_EQ(o.kind, MdesOutcome::Kind::Reached) << c.binaryType << c.which;
    EXPECT_GT(PowerAt(s, o.effect), 0.8);
    // The step carries the sign of the direction, so subtracting it moves back towards no effect
    // either way: from 0.4 going down, 0.4 + 0.001 = 0.401 must not be above the target.
    EXPECT_LE(PowerAt(s, o.effect - c.step), 0.8) << o.effect;
  }
}

// With 5 units in each of 2 top-level units the target of 0.99 cannot be met, so the search has to
// fall back on the best effect within its range.
TEST(Mdes, RiskDifferenceOutOfReachReportsTheHighestPower) {
  DesignInputs in = optimaltest::Binary(2, 2);
  in.BinaryType = 3;
  in.txtNT[1] = in.txtNC[1] = in.txtNB[1] = 5;
  in.txtNT[2] = in.txtNC[2] = in.txtNB[2] = 2;
  const EffectCase s = Make(in, 1, 0.1);
  PlainEffectTrial t = s.Trial();
  MdesRequest q = s.Request();
  q.ReqPower = 0.99;
  const MdesOutcome o = FindMDES(t, q);
  ASSERT_EQ(o.kind, MdesOutcome::Kind::Missed);
  EXPECT_LT(PowerAt(s, o.effect), 0.99);
  EXPECT_LE(o.effect, *t.RangeEnd(1));
  const MdesLines l = MdesStatus(o, 2, 3, 2, {"Treated", "Control"}, 0.3);
  // An rfind from position 0 that returns 0 is a prefix test; the figures after the prefix are
  // left open.
  EXPECT_EQ(l.line0.rfind("The highest possible power is ", 0), 0u);
  EXPECT_EQ(l.line1, "Increase the number of units or add covariates, and then try again.");
  EXPECT_TRUE(l.problemColour);
}

TEST(Mdes, InvalidDesignIsNoResult) {
  DesignInputs in = optimaltest::Means(2, 2);
  in.txtQ[2] = 20; // more covariates than the top level's degrees of freedom
  in.txtRsq[2] = 0.2;
  EffectCase s = Make(in);
  PlainEffectTrial t = s.Trial();
  const MdesOutcome o = FindMDES(t, s.Request());
  // An invalid design ends as its own kind rather than as a missed target, and the report then
  // offers nothing to paste.
  EXPECT_EQ(o.kind, MdesOutcome::Kind::Invalid);
  const MdesLines l = MdesStatus(o, 1, 1, 2, {"Treated", "Control"}, 0.3);
  EXPECT_EQ(l.line0, "There is a problem with the design");
  EXPECT_EQ(l.line1, "Please correct the error and try again");
  EXPECT_FALSE(l.pasteVisible);
}

// The outcomes are filled in by hand, so wording and rounding are tested apart from the search.
// The same outcome is changed step by step, and flags set earlier stay on for the later checks.
TEST(MdesStatus, ResultTexts) {
  MdesOutcome o;
  o.kind = MdesOutcome::Kind::Reached;
  o.effect = 0.25;
  o.treatedRate = 0.4;
  MdesLines l = MdesStatus(o, 1, 1, 1, {"Treated", "Control"}, 0.3);
  EXPECT_EQ(l.line0, "The minimum detectable effect size is a standardized mean difference (d) of 0.250,");
  EXPECT_EQ(l.line1, "where d is standardized by the within-cell standard deviation");
  o.effect = 1.5556;
  l = MdesStatus(o, 2, 1, 2, {"Pupils", "Others"}, 0.3);
  EXPECT_EQ(l.line0, "The minimum detectable effect size is an odds ratio of 1.556");
  // The control group is named first and both labels are put in lower case; 0.300 is the control
  // rate passed in and 0.400 the outcome's treated rate.
  EXPECT_EQ(l.line1, "This corresponds to event rates (others vs. pupils) of 0.300 vs. 0.400.");
  o.countProblem = true;
  l = MdesStatus(o, 2, 1, 2, {"Pupils", "Others"}, 0.3);
  EXPECT_EQ(l.line1, "However, with this odds ratio there will be a problem of low cell counts.");
  o.kind = MdesOutcome::Kind::Missed;
  o.power = 0.51234;
  o.effect = 3.2;
  // The count flag is still set from the step before, so this also shows that for a missed target
  // the text on the limited range takes the second line.
  o.rangeLimited = true;
  l = MdesStatus(o, 2, 1, 2, {"Pupils", "Others"}, 0.3);
  EXPECT_EQ(l.line0, "The highest possible power is 51.23%, with an effect size of 3.20000.");
  EXPECT_EQ(l.line1, "The range of allowable effects was limited by the high ICCs.");
  EXPECT_EQ(MdesTitle(0.95), "Find the smallest effect size that can be detected with power of 95%");
}

} // namespace

namespace {

// A power curve given outright, to follow the odds-ratio search's steps.
class CurveTrial : public EffectTrial {
public:
  // Every effect is valid and none is refused for its ICC, so the outcome depends on the curve
  // alone within the range from 0.02 to 50.
  explicit CurveTrial(std::function<double(double)> f) : m_f(std::move(f)) {}
  void Set(double effect) override {
    m_cf.xValid = 1;
    m_cf.txtPower = m_f(effect);
  }
  const CalcFields &Fields() const override { return m_cf; }
  bool OkIccTreatment(double) const override { return true; }
  std::optional<double> RangeEnd(int direction) const override { return direction > 0 ? 50.0 : 0.02; }
  bool CountProblem() override { return false; }
  double TreatedRate() const override { return 0.5; }

private:
  std::function<double(double)> m_f;
  CalcFields m_cf;
};

MdesRequest OddsRatioRequest(double userValue, int which = 1) {
  MdesRequest q;
  q.DataType = 2;
  q.BinaryType = 1;
  q.txtOR = userValue;
  q.userValue = userValue;
  q.which = which;
  return q;
}

TEST(MdesOddsRatio, FirstValueAboveTheTargetOnTheFinestStep) {
  // Power 0.8 at OR = 1 + ln 5 = 2.6094: the first value above it is 2.610.
  CurveTrial up([](double e) { return 1 - std::exp(-(e - 1)); });
  MdesOutcome o = FindMDES(up, OddsRatioRequest(2));
  ASSERT_EQ(o.kind, MdesOutcome::Kind::Reached);
  EXPECT_NEAR(o.effect, 2.610, 1e-9);
  // Below 1 the same curve in 1 / OR: 0.8 at 0.38323, so 0.383 going down.
  CurveTrial down([](double e) { return 1 - std::exp(-(1 / e - 1)); });
  o = FindMDES(down, OddsRatioRequest(0.5));
  ASSERT_EQ(o.kind, MdesOutcome::Kind::Reached);
  EXPECT_NEAR(o.effect, 0.383, 1e-9);
}

TEST(MdesOddsRatio, APeakBelowTheTargetIsReportedAtThePeak) {
  // The floor of 0.05 makes the curve flat from 1 to about 1.76; it then climbs, with 0.6 - 0.02 *
  // 25 = 0.1 at 2, to its top of 0.6 at 7. A search must not take the flat start for the peak.
  CurveTrial peak([](double e) { return std::max(0.05, 0.6 - 0.02 * (e - 7) * (e - 7)); });
  const MdesOutcome o = FindMDES(peak, OddsRatioRequest(2));
  ASSERT_EQ(o.kind, MdesOutcome::Kind::Missed);
  EXPECT_NEAR(o.effect, 7.0, 1e-3);
  EXPECT_NEAR(o.power, 0.6, 1e-6);
}

TEST(MdesOddsRatio, ANarrowPeakAboveTheTargetGivesTheSmallestValueReachingIt) {
  // Past the peak the power falls steeply below the target again; the
  // result is the smallest odds ratio reaching it, not the peak.
  CurveTrial narrow([](double e) { return e <= 3.6 ? 0.1 + 0.3 * (e - 1) : std::max(0.0, 0.88 - 8 * (e - 3.6)); });
  // The curve tops out at 0.1 + 0.3 * 2.6 = 0.88 and is back at 0.8 by 3.61. Steps of 1 see 0.7 at
  // 3 and 0 at 4, so the stretch above the target only shows to a finer scan.
  const MdesOutcome o = FindMDES(narrow, OddsRatioRequest(2));
  ASSERT_EQ(o.kind, MdesOutcome::Kind::Reached);
  EXPECT_NEAR(o.effect, 3.334, 1e-9); // 0.8 is crossed at 3.3333
}

} // namespace

namespace {

// The first value on the 0.001 grid out from 0 whose power reaches the
// target, from a bracketing root-finder on the same power function.
double GridAnswer(const std::function<double(double)> &power, double target, int dir) {
  boost::uintmax_t iterations = 200;
  // Solves for the size of d and applies the sign inside. The bracket holds only if the power is
  // below the target at 0.0005 and above it at kMaxAbsD, so callers need a target that can be
  // reached.
  const auto root = boost::math::tools::toms748_solve([&](double s) { return power(dir * s) - target; }, 0.0005,
                                                      kMaxAbsD, boost::math::tools::eps_tolerance<double>(45),
                                                      iterations);
  int k = static_cast<int>(std::ceil(root.first * 1000));
  // The bracket's ends may straddle a grid value: settle on the grid itself.
  while (power(dir * (k - 1) / 1000.0) >= target) --k;
  while (power(dir * k / 1000.0) < target) ++k;
  return dir * k / 1000.0;
}

TEST(Mdes, DEqualsTheRootFinderOnTheGridAcrossDesigns) {
  struct Case {
    int levels, assigned;
    double userD, target, tails;
    int which;
    double n1, top;
  };
  const Case cases[] = {
      {2, 2, 0.25, 0.8, 2, 1, 20, 4},    {2, 2, 0.25, 0.9, 2, 0, 20, 4},   {2, 2, -0.4, 0.8, 2, 1, 10, 30},
      {2, 2, 0, 0.8, 1, 1, 20, 10},      {2, 2, -0.3, 0.85, 1, 0, 20, 10}, {2, 1, 0.2, 0.8, 2, 1, 15, 12},
      {3, 3, 0.3, 0.8, 2, 1, 20, 4},     {3, 2, 0.5, 0.95, 2, 0, 8, 6},    {3, 1, 0.1, 0.8, 1, 1, 25, 3},
      {4, 4, 0.2, 0.8, 2, 1, 20, 4},     {4, 3, 3.0, 0.8, 2, 1, 5, 2},     {4, 1, 0.05, 0.7, 2, 0, 30, 5},
      {2, 2, 2.5, 0.8, 2, 1, 2, 2},
  };
  for (const Case &c : cases) {
    DesignInputs in = optimaltest::Means(c.levels, c.assigned);
    in.txtd = c.userD;
    in.txtTails = c.tails;
    in.txtNT[1] = in.txtNC[1] = in.txtNB[1] = c.n1;
    // Only the first and the top level take the case's counts; levels in between keep the
    // fixture's 4. All changes to in come before Make, which derives the variance inputs from it.
    in.txtNT[c.levels] = in.txtNC[c.levels] = in.txtNB[c.levels] = c.top;
    const EffectCase s = Make(in);
    PlainEffectTrial t = s.Trial();
    MdesRequest q = s.Request(c.which);
    q.ReqPower = c.target;
    const MdesOutcome o = FindMDES(t, q);
    ASSERT_EQ(o.kind, MdesOutcome::Kind::Reached) << c.levels << c.assigned << " d " << c.userD;
    // Works out the direction independently of the search. A user d of 0 counts as up, and -0.3
    // with which = 0 gives -1 * -1 = 1, which is why that one-tailed case is not refused.
    const int dir = (c.userD >= 0 ? 1 : -1) * (c.which == 0 ? -1 : 1);
    EXPECT_EQ(o.direction, dir);
    const double expected = GridAnswer([&](double d) { return PowerAt(s, d); }, c.target, dir);
    EXPECT_NEAR(o.effect, expected, 1e-12) << c.levels << c.assigned << " d " << c.userD;
    // The trial is left at the answer, as the report reads it.
    EXPECT_NEAR(o.power, PowerAt(s, expected), 1e-15);
    // A walk in steps of 0.001 would need hundreds of trials for these answers, so the limit holds
    // the search to jumping close to the root.
    EXPECT_LT(t.trials, 14) << c.levels << c.assigned;
  }
}

// A means design given as a power curve in d.
class DCurveTrial : public EffectTrial {
public:
  // Counts the trials and remembers the last effect set, so a test can check both the cost of a
  // search and where it leaves the trial. It offers no range end.
  explicit DCurveTrial(std::function<double(double)> f) : m_f(std::move(f)) {}
  void Set(double effect) override {
    ++trials;
    last = effect;
    m_cf.xValid = 1;
    m_cf.txtPower = m_f(effect);
  }
  const CalcFields &Fields() const override { return m_cf; }
  bool OkIccTreatment(double) const override { return true; }
  std::optional<double> RangeEnd(int) const override { return std::nullopt; }
  bool CountProblem() override { return false; }
  double TreatedRate() const override { return 0; }
  int trials = 0;
  double last = 0;

private:
  std::function<double(double)> m_f;
  CalcFields m_cf;
};

TEST(Mdes, DCurvesTheSearchMustSettleExactly) {
  MdesRequest q;
  q.DataType = 1;
  q.txtd = q.userValue = 0.3;
  // A power that never reaches the target stops at |d| = 100.
  DCurveTrial flat([](double d) { return 0.05 + 0.6 * (1 - std::exp(-std::fabs(d))); });
  MdesOutcome o = FindMDES(flat, q);
  EXPECT_EQ(o.kind, MdesOutcome::Kind::Missed);
  EXPECT_EQ(o.effect, 100.0);
  // The trial has to be left at the reported effect, not at some other value tried on the way.
  EXPECT_EQ(flat.last, 100.0);
  EXPECT_LT(flat.trials, 20);
  // Steps in the curve that no straight line of the deviate follows.
  const auto stairs = [](double d) { return std::min(0.99, 0.05 + 0.1 * std::floor(std::fabs(d) * 7.3)); };
  // The target needs eight full stairs, as seven give only 0.75. That happens at 8 / 7.3 = 1.0959,
  // so the answer is 1.096, where the power jumps to 0.85 without passing through 0.8.
  DCurveTrial stepped(stairs);
  o = FindMDES(stepped, q);
  ASSERT_EQ(o.kind, MdesOutcome::Kind::Reached);
  EXPECT_EQ(o.effect, GridAnswer(stairs, 0.8, 1));
  // A target reached only far out, and one just past 0.
  for (double scale : {0.02, 40.0}) {
    // The power reaches 0.8 where |d| * scale = ln 4.75 = 1.5581: at 77.907 for scale 0.02 and at
    // 0.03895 for scale 40. Searching downward, the grid answers are -77.908 and -0.039.
    const auto far = [scale](double d) { return 1 - 0.95 * std::exp(-std::fabs(d) * scale); };
    DCurveTrial trial(far);
    q.which = 0;
    o = FindMDES(trial, q);
    ASSERT_EQ(o.kind, MdesOutcome::Kind::Reached) << scale;
    EXPECT_EQ(o.effect, GridAnswer(far, 0.8, -1)) << scale;
  }
}

} // namespace

namespace {

// The risk difference as a walk out from 0 in steps of 0.001 would find it:
// the range end when it is valid and short of the target, else the first
// valid value above the target, or the last valid one up to the range end.
double WalkedRiskDifference(const EffectCase &s, double target, int dir) {
  PlainEffectTrial w = s.Trial();
  const double end = *w.RangeEnd(dir);
  w.Set(end);
  // The far end is tried first: when it is valid and still short of the target, it is itself the
  // expected answer and no walk is made.
  if (w.Fields().xValid == 1 && w.Fields().txtPower < target) return end;
  double last = 0;
  for (int k = 0;; ++k) {
    // Computed from k each time rather than summed, so no rounding error builds up and the caller
    // can compare exactly.
    const double x = dir * k / 1000.0;
    w.Set(x);
    if (w.Fields().xValid == 1 && w.Fields().txtPower > target) return x;
    if (w.Fields().xValid == 1) last = x;
    if (dir > 0 ? x > end : x < end) return last;
  }
}

TEST(Mdes, RiskDifferenceEqualsTheWalkAcrossDesigns) {
  // Designs of every kind drawn from a fixed seed: levels, assignment,
  // counts, ICCs, control rate, tails, direction and target.
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> u(0, 1);
  int reached = 0, missed = 0;
  for (int i = 0; i < 60; ++i) {
    const int L = 2 + static_cast<int>(u(rng) * 3), r = 1 + static_cast<int>(u(rng) * L);
    DesignInputs in = optimaltest::Binary(L, r);
    in.BinaryType = 3;
    in.txtTails = u(rng) < 0.3 ? 1 : 2;
    in.txtPrev = 0.05 + 0.9 * u(rng);
    for (int k = 1; k <= L; ++k) {
      // The first level gets 1 to 40 units and the upper ones 1 to 10, so very small designs that
      // miss their target occur as well.
      in.txtNT[k] = in.txtNC[k] = in.txtNB[k] = 1 + static_cast<int>(u(rng) * (k == 1 ? 40 : 10));
      if (k > 1) in.txtICC[k] = 0.01 + 0.2 * u(rng);
    }
    const double rd = (u(rng) - 0.5) * 0.2;
    EffectCase s = Make(in, 1, rd);
    s.vin.txtPrev = in.txtPrev;
    // Make has already run the variance steps once. The model is emptied before the second run so
    // that it is built from the present inputs alone.
    s.model = {};
    variance::RunVarianceSteps(s.vin, s.model, false);
    MdesRequest q = s.Request(u(rng) < 0.5 ? 1 : 0);
    q.ReqPower = 0.6 + 0.35 * u(rng);
    PlainEffectTrial t = s.Trial();
    const MdesOutcome o = FindMDES(t, q);
    // Refused one-tailed requests and invalid designs have no effect to compare; the counts after
    // the loop make sure that enough designs are left.
    if (o.kind != MdesOutcome::Kind::Reached && o.kind != MdesOutcome::Kind::Missed) continue;
    (o.kind == MdesOutcome::Kind::Reached ? reached : missed)++;
    EXPECT_EQ(o.effect, WalkedRiskDifference(s, q.ReqPower, o.direction)) << "design " << i;
    // Only reached targets are held to the trial limit; a missed one is checked for its value
    // alone.
    if (o.kind == MdesOutcome::Kind::Reached) EXPECT_LT(t.trials, 30) << "design " << i;
  }
  EXPECT_GT(reached, 10);
  EXPECT_GT(missed, 3);
}

} // namespace

namespace {

// The first odds ratio on the 0.001 grid out from 1 whose power lies above
// the target, from a bracketing root-finder on the same power function.
double OddsRatioGridAnswer(const EffectCase &s, double target, int dir) {
  // Takes fractional thousandths, because the root-finder moves between grid points; k = 1500
  // means an odds ratio of 2.5 going up.
  const auto value = [dir](double k) { return 1 + dir * k / 1000.0; };
  const auto power = [&](double k) { return PowerAt(s, value(k)); };
  double far = dir > 0 ? 1000 : 500; // thousandths out from 1
  for (int i = 0; power(far) <= target; ++i) {
    if (i == 20) return 0; // no bracket: the caller's comparison fails
    // Going down, the distance halves towards 1000 thousandths, so the odds ratio goes 0.5, 0.25,
    // 0.125 and stays above 0.
    far = dir > 0 ? far * 2 : (far + 1000) / 2;
  }
  boost::uintmax_t iterations = 200;
  const auto root = boost::math::tools::toms748_solve([&](double k) { return power(k) - target; }, 0.0, far,
                                                      boost::math::tools::eps_tolerance<double>(45), iterations);
  // The root's lower end may fall on either side of a grid point. The loops settle k on the first
  // value strictly above the target, and k > 0 keeps the way back from crossing 1.
  int k = static_cast<int>(std::ceil(root.first));
  while (k > 0 && power(k - 1) > target) --k;
  while (power(k) <= target) ++k;
  return value(k);
}

TEST(Mdes, OddsRatioEqualsTheRootFinderOnTheGrid) {
  struct Case {
    double n1, top, icc, prev, target;
    int which;
  };
  const Case cases[] = {
      {20, 30, 0.1, 0.3, 0.8, 1}, {20, 30, 0.1, 0.3, 0.8, 0}, {10, 12, 0.05, 0.2, 0.9, 1},
      {40, 8, 0.15, 0.5, 0.8, 0}, {15, 20, 0.02, 0.1, 0.7, 1}, {25, 50, 0.08, 0.6, 0.85, 0},
  };
  for (const Case &c : cases) {
    DesignInputs in = optimaltest::Binary(2, 2);
    in.txtNT[1] = in.txtNC[1] = in.txtNB[1] = c.n1;
    in.txtNT[2] = in.txtNC[2] = in.txtNB[2] = c.top;
    in.txtICC[2] = c.icc;
    in.txtPrev = c.prev;
    // The user's odds ratio of 2 makes up the default direction, so the cases with which = 0
    // search below 1.
    EffectCase s = Make(in, 2.0, 0);
    s.vin.txtPrev = c.prev;
    s.model = {};
    variance::RunVarianceSteps(s.vin, s.model, false);
    PlainEffectTrial t = s.Trial();
    MdesRequest q = s.Request(c.which);
    q.ReqPower = c.target;
    const MdesOutcome o = FindMDES(t, q);
    ASSERT_EQ(o.kind, MdesOutcome::Kind::Reached) << c.n1 << " " << c.which;
    // A small tolerance is needed because the helper builds its value as 1 plus an offset, which
    // can differ in the last bits from a value rounded to thousandths.
    EXPECT_NEAR(o.effect, OddsRatioGridAnswer(s, c.target, o.direction), 1e-9) << c.n1 << " " << c.which;
  }
}

} // namespace
