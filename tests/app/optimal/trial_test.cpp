// A trial whose power is only compared with the target decides the
// comparison from a quick evaluation where that lies clearly off the
// target: every decision must be the one the full evaluation gives, close
// to the target above all, and the fields a trial leaves, once settled,
// those of the engine's own computation.
#include "optimal/model/trial.h"
#include "../../support/calcfields_equal.h"

#include "engine/Power.h"
#include "fixtures.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

using namespace tw;
using namespace tw::optimal;

namespace {

// Steps off the target: inside the evaluations' margin, at its edge, and
// well outside it.
constexpr double kOffsets[] = {-1e-3, -1e-6, -1e-8, -2e-9, -1e-10, -1e-13, -1e-16, 0,
                               1e-16, 1e-13, 1e-10, 2e-9,  1e-8,   1e-6,   1e-3};

double FullPower(double alpha, double tails, double df, double lambda) {
  double c = 0, power = 0;
  GetPowerTDist(alpha, tails, df, lambda, c, power);
  return power;
}

TEST(QuickReach, DecidesAsTheFullEvaluationCloseToTheTarget) {
  int decided = 0, cases = 0;
  for (double alpha : {0.05, 0.01, 0.1})
    for (double tails : {1.0, 2.0})
      for (double df : {1.0, 2.0, 5.0, 18.0, 58.0, 198.0, 1998.0, 20000.0, 999998.0})
        // Noncentralities from a power near alpha to one near 1, 0.8 among them.
        for (double shift : {-1.5, 0.0, 0.5, 0.8416, 1.2816, 3.0}) {
          const double c = CriticalT(alpha / tails, df);
          const double lambda = std::max(0.0, c + shift);
          const double power = FullPower(alpha, tails, df, lambda);
          ASSERT_TRUE(std::isfinite(power));
          for (double offset : kOffsets) {
            const double target = power + offset;
            const std::optional<bool> d = QuickReach(alpha, tails, df, lambda, target);
            const std::string name = "alpha " + std::to_string(alpha) + " tails " + std::to_string(tails) + " df " +
                                     std::to_string(df) + " lambda " + std::to_string(lambda) + " offset " +
                                     std::to_string(offset);
            ++cases;
            if (d) {
              ++decided;
              EXPECT_EQ(*d, power >= target) << name;
            }
            // Within the margin only the full evaluation decides; well off
            // the target the quick one does.
            if (std::fabs(offset) <= 1e-10) EXPECT_FALSE(d.has_value()) << name;
            if (std::fabs(offset) >= 1e-8) EXPECT_TRUE(d.has_value()) << name;
          }
        }
  EXPECT_GT(decided, cases / 2);
}

TEST(QuickReach, LeavesWhatItCannotVouchForToTheFullEvaluation) {
  const double c = CriticalT(0.025, 4e6);
  // Past a million degrees of freedom the two evaluations drift apart.
  EXPECT_FALSE(QuickReach(0.05, 2, 4e6, c + 3, 0.5).has_value());
  // A test with other tails, a negative noncentrality, no critical value.
  EXPECT_FALSE(QuickReach(0.05, 3, 20, 5, 0.5).has_value());
  EXPECT_FALSE(QuickReach(0.05, 2, 20, -5, 0.5).has_value());
  EXPECT_FALSE(QuickReach(0.05, 2, 0, 5, 0.5).has_value());
  // A noncentrality beyond the quick series.
  EXPECT_FALSE(QuickReach(0.05, 2, 30, 1e5, 0.8).has_value());
}


void ExpectEngineFields(const CalcFields &got, const CalcFields &engine, const std::string &name) {
  EXPECT_TRUE(Bits(got.txtPower, engine.txtPower)) << name;
  EXPECT_TRUE(Bits(got.txtCritT, engine.txtCritT)) << name;
  EXPECT_TRUE(Bits(got.xLambda, engine.xLambda)) << name;
  EXPECT_TRUE(Bits(got.xdf, engine.xdf)) << name;
  EXPECT_EQ(got.txtCost, engine.txtCost) << name;
  EXPECT_EQ(got.xValid, engine.xValid) << name;
  EXPECT_EQ(got.xValidTestdf, engine.xValidTestdf) << name;
  EXPECT_EQ(got.xValidDF, engine.xValidDF) << name;
}

struct Step {
  double top;   // the top count; 1 leaves a hierarchical design no degrees of freedom
  bool compare; // the target asked after the trial
  bool settle;  // the fields read whole after it
};

// Sequences of trials against the engine run on the same counts in turn:
// every comparison, at a target a step off the engine's power, as the
// engine's power decides it; the fields, whenever settled, the engine's,
// the power an invalid trial carries over from the trials before included.
struct TrialCase {
  std::string name;
  DesignInputs in;
};

void ExpectTrialsAsTheEngine(const std::vector<TrialCase> &cases) {
  const std::vector<Step> steps = {{12, true, false}, {1, false, false}, {1, true, false}, {14, false, false},
                                   {1, true, true},   {13, true, false}, {12, true, false}, {40, false, false},
                                   {1, false, true},  {90, true, false}, {12, true, true},  {6, true, false}};
  for (const TrialCase &c : cases) {
    CountTrial t(c.in, optimaltest::Computed(c.in));
    CalcFields engine = t.cf;
    ComputeOptions o = t.options;
    DesignInputs plain = c.in;
    const int L = c.in.NumLevels;
    for (size_t i = 0; i < steps.size(); ++i) {
      const std::string name = c.name + ", step " + std::to_string(i);
      plain.txtNT[L] = plain.txtNC[L] = plain.txtNB[L] = steps[i].top;
      docompute(plain, engine, o);
      t.SetLevel(L, steps[i].top);
      t.RecomputeToCompare();
      if (steps[i].compare) {
        const double target = engine.txtPower + kOffsets[i % std::size(kOffsets)];
        EXPECT_EQ(t.Reached(target), engine.xValid == 1 && engine.txtPower >= target) << name;
      }
      if (steps[i].settle) {
        t.Settle();
        ExpectEngineFields(t.cf, engine, name);
      }
    }
    t.Settle();
    ExpectEngineFields(t.cf, engine, c.name + ", at the end");
    // Designs met again, computed whole.
    for (double top : {14.0, 1.0, 12.0}) {
      plain.txtNT[L] = plain.txtNC[L] = plain.txtNB[L] = top;
      docompute(plain, engine, o);
      t.SetLevel(L, top);
      t.Recompute();
      ExpectEngineFields(t.cf, engine, c.name + ", met again at " + std::to_string(top));
    }
  }
}

TEST(CountTrial, ComparingTrialsDecideAndLeaveWhatTheEngineLeaves) {
  std::vector<TrialCase> cases;
  cases.push_back({"means, two levels", optimaltest::Means(2, 2)});
  cases.push_back({"means, three levels, one tail", optimaltest::Means(3, 3)});
  cases.back().in.txtTails = 1;
  cases.push_back({"odds ratio, two levels", optimaltest::Binary(2, 2)});
  DesignInputs rd = optimaltest::Binary(2, 2);
  rd.BinaryType = 3;
  rd.PowerOption = 1;
  rd.txtEvent2 = 0.45;
  rd.ComputedOR = (0.45 / 0.55) / (0.3 / 0.7);
  cases.push_back({"risk difference, t test", rd});
  ExpectTrialsAsTheEngine(cases);
}

// Trials whose power waits whatever the test or alpha: the normal test of a
// risk difference, which no quick evaluation decides, and an alpha past 1/2.
TEST(CountTrial, PowersOfEveryTestAndAlphaWaitAndSettleAsTheEngine) {
  DesignInputs rd = optimaltest::Binary(3, 3);
  rd.BinaryType = 3;
  rd.PowerOption = 2;
  rd.txtEvent2 = 0.45;
  rd.ComputedOR = (0.45 / 0.55) / (0.3 / 0.7);
  DesignInputs wide = optimaltest::Means(2, 2);
  wide.txtAlpha = 0.6;
  DesignInputs wideOneTail = optimaltest::Binary(2, 2);
  wideOneTail.txtAlpha = 0.7;
  wideOneTail.txtTails = 1;
  ExpectTrialsAsTheEngine({{"risk difference, normal test", rd},
                           {"means, alpha 0.6", wide},
                           {"odds ratio, alpha 0.7, one tail", wideOneTail}});
}

} // namespace
