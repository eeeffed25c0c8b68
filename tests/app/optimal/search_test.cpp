#include "optimal/model/driver.h"
#include "optimal/model/minimums.h"
#include "optimal/model/search.h"

#include "fixtures.h"
#include "randomdesigns.h"

#include <gtest/gtest.h>
#include <functional>
#include <limits>

using namespace tw;
using namespace tw::optimal;

namespace {

using optimaltest::Computed;

OptimalRequest Request(const DesignInputs &in) {
  OptimalRequest q;
  q.in = in;
  q.cf = Computed(in);
  q.numReps = {0, 2, 2, 2};
  q.LevelNames = {"Students", "Classes", "Schools", "Districts"};
  return q;
}

// The further search offers a design only when it is strictly cheaper than
// every solution among the tries: of equal costs the first, a try, stays.
void ExpectStrictlyCheaperOffer(const OptimalRun &run, double target, const std::string &name) {
  if (!run.search.cheaper) return;
  for (const Candidate &row : run.search.rows)
    if (row.valid == 1 && row.power >= target && row.cost > 0) EXPECT_LT(run.search.cheaper->cost, row.cost) << name;
}

// The cheapest valid design reaching the target over a full grid of counts,
// computed straight through the engine.
std::int32_t BruteForceCost(DesignInputs in, double target, int maxN1, int maxN2, int maxTop) {
  std::int32_t best = std::numeric_limits<std::int32_t>::max();
  const int L = in.NumLevels;
  for (int n1 = 1; n1 <= maxN1; ++n1)
    for (int n2 = 1; n2 <= (L == 3 ? maxN2 : 1); ++n2)
      for (int top = 2; top <= maxTop; ++top) {
        in.txtNT[1] = in.txtNC[1] = in.txtNB[1] = n1;
        if (L == 3) in.txtNT[2] = in.txtNC[2] = in.txtNB[2] = n2;
        in.txtNT[L] = in.txtNC[L] = in.txtNB[L] = top;
        const CalcFields cf = Computed(in);
        if (cf.xValid == 1 && cf.txtPower >= target && cf.txtCost > 0) {
          if (cf.txtCost < best) best = cf.txtCost;
          break; // more top units only cost more
        }
      }
  return best;
}

TEST(OptimalSearch, CostEqualsBruteForceMinimumOnSmallDesigns) {
  struct Case {
    DesignInputs in;
    int maxN1, maxN2, maxTop;
  };
  DesignInputs two = optimaltest::Means(2, 2);
  two.txtd = 0.4;
  two.txtICC[2] = 0.1;
  DesignInputs three = optimaltest::Means(3, 3);
  three.txtd = 0.6;
  three.txtICC[2] = 0.1;
  three.txtICC[3] = 0.08;
  three.txtCostT[3] = three.txtCostC[3] = 300;
  for (const Case &c : {Case{two, 80, 1, 400}, Case{three, 40, 12, 120}}) {
    const OptimalRun run = ComputeOptimalDesign(Request(c.in));
    ASSERT_EQ(run.state, OptimalRun::State::Result) << run.message;
    ASSERT_TRUE(run.pasteAllowed);
    EXPECT_EQ(run.cf.txtCost, BruteForceCost(c.in, 0.8, c.maxN1, c.maxN2, c.maxTop)) << c.in.NumLevels;
    EXPECT_GE(run.cf.txtPower, 0.8);
    ExpectStrictlyCheaperOffer(run, 0.8, std::to_string(c.in.NumLevels) + " levels");
  }
}

TEST(OptimalSearch, TopCountIsTheSmallestReachingTheTarget) {
  DesignInputs in = optimaltest::Means(2, 2);
  in.txtd = 0.3;
  CountTrial t(in, Computed(in));
  SearchSettings s;
  s.manual[1] = true; // keep level 1 for the comparison
  FindTopLevelCount(t, s);
  const int found = static_cast<int>(t.in.txtNT[2]);
  EXPECT_EQ(t.cf.Adjusteddf, 0);
  DesignInputs probe = in;
  probe.txtNT[2] = probe.txtNC[2] = probe.txtNB[2] = found;
  EXPECT_GE(Computed(probe).txtPower, 0.8);
  probe.txtNT[2] = probe.txtNC[2] = probe.txtNB[2] = found - 1;
  EXPECT_LT(Computed(probe).txtPower, 0.8);
  EXPECT_EQ(t.in.txtNT[1], 20);
}

TEST(OptimalSearch, DegreesOfFreedomThatNeverSufficeGiveUpAt110) {
  // One student per class leaves no degrees of freedom for level-1 covariates.
  DesignInputs in = optimaltest::Means(2, 2);
  in.txtNT[1] = in.txtNC[1] = in.txtNB[1] = 1;
  in.txtQ[1] = 5;
  in.txtRsq[1] = 0.2;
  CountTrial t(in, Computed(in));
  SearchSettings s;
  s.manual[1] = true;
  const LeastCostResult r = CallFindM(t, s);
  EXPECT_EQ(t.cf.Adjusteddf, 2);
  EXPECT_FALSE(r.Found());
  EXPECT_EQ(r.rows[0].counts[2], kDfCountLimit);
}

TEST(OptimalSearch, UnreachableTargetEndsAtTheCap) {
  DesignInputs in = optimaltest::Means(2, 2);
  in.txtd = 0.002;
  SearchSettings s;
  s.ReqPower = 0.99;
  s.OptimalIterations = 5;
  CountTrial t(in, Computed(in));
  const LeastCostResult r = CallFindM(t, s);
  EXPECT_EQ(t.cf.Adjusteddf, 2);
  EXPECT_FALSE(r.Found());
  EXPECT_GT(t.in.txtNT[2], kMaxTopCount - 500);
}

TEST(OptimalSearch, DescentKeepsTheMinimumAndManualLevels) {
  DesignInputs in = optimaltest::Means(3, 3);
  in.txtd = 0.6;
  in.txtNT[1] = in.txtNC[1] = in.txtNB[1] = 1; // at its minimum already
  in.txtNT[2] = in.txtNC[2] = in.txtNB[2] = 7;
  in.txtNT[3] = in.txtNC[3] = in.txtNB[3] = 60;
  CountTrial t(in, Computed(in));
  SearchSettings s;
  s.manual[2] = true;
  DoTweak(t, s);
  EXPECT_EQ(t.in.txtNT[1], 1);
  EXPECT_EQ(t.in.txtNT[2], 7);
  EXPECT_EQ(t.in.txtNT[3], 60);
}

TEST(OptimalDriver, RefusesAnInvalidDesign) {
  OptimalRequest q = Request(optimaltest::Means(2, 2));
  q.cf.xValid = 0;
  const OptimalRun run = ComputeOptimalDesign(q);
  EXPECT_EQ(run.state, OptimalRun::State::Refused);
}

TEST(OptimalDriver, NamesTheFirstProblem) {
  struct Case {
    std::function<void(DesignInputs &)> edit;
    const char *message;
    const char *from;
    int fromLevel;
  };
  const Case cases[] = {
      {[](DesignInputs &in) {
         in.txtModel[2] = 1;
         in.txtd = 0;
       },
       "Optimal design cannot be computed when using a fixed-effect model at any level.", "pnlModel", 3},
      {[](DesignInputs &in) { in.txtd = 0; }, "Enter an effect size. Then click <Compute>.", "pnlEffectSize", -1},
      {[](DesignInputs &in) { in.txtCostB[3] = 0; },
       "Set all costs to values greater than zero. Then click <Compute>.", "pnlCostT", 3},
      {[](DesignInputs &in) {
         in.txtICC[2] = 0.6;
         in.txtICC[3] = 0.5;
       },
       "The total of the ICC values, summed across levels, cannot exceed 0.999.", "pnlICC", 3},
  };
  for (const Case &c : cases) {
    DesignInputs in = optimaltest::Means(3, 2);
    c.edit(in);
    OptimalRequest q = Request(in);
    q.cf.xValid = 1;
    const OptimalRun run = ComputeOptimalDesign(q);
    EXPECT_EQ(run.state, OptimalRun::State::Problem);
    EXPECT_EQ(run.message, c.message);
    ASSERT_TRUE(run.frame);
    EXPECT_EQ(run.frame->first, c.from);
    EXPECT_EQ(run.frame->firstLevel, c.fromLevel);
  }
}

TEST(OptimalDriver, CovariatesRaiseTheLowerLevelsAndSayWhy) {
  DesignInputs in = optimaltest::Means(3, 2); // level 3 blocked
  in.txtd = 0.3;
  in.txtQ[2] = 1;
  in.txtRsq[2] = 0.3;
  in.txtCostT[2] = in.txtCostC[2] = 5000; // the closed form asks for few classes
  OptimalRequest q = Request(in);
  const OptimalRun run = ComputeOptimalDesign(q);
  ASSERT_EQ(run.state, OptimalRun::State::Result);
  EXPECT_TRUE(run.raised[2]);
  EXPECT_FALSE(run.raised[1]);
  EXPECT_GE(run.ResultNC[1], 2);
  // The note leads the top-level note when there is one; the message says
  // the numbers are shown.
  EXPECT_EQ(run.message.rfind("Numbers are shown here. Click <Paste> to copy to the main screen.", 0), 0u);
}

// Costs or components far apart make the closed form ask for astronomical
// numbers of lower units; the descent starts within the counts the search
// tries, so the run ends with an answer or its message.
TEST(OptimalDriver, ProposalsPastTheSearchedCountsStartTheDescentAtItsBound) {
  struct Case {
    const char *name;
    int levels, assigned;
    std::function<void(DesignInputs &)> edit;
  };
  const Case cases[] = {
      {"classes costing 1e200", 2, 2, [](DesignInputs &in) { in.txtCostT[2] = in.txtCostC[2] = 1e200; }},
      {"students costing 1e-300", 3, 3, [](DesignInputs &in) { in.txtCostT[1] = in.txtCostC[1] = 1e-300; }},
      {"a class ICC of 1e-300", 3, 2, [](DesignInputs &in) { in.txtICC[2] = 1e-300; }},
      {"a school ICC of 1e-300", 3, 3, [](DesignInputs &in) { in.txtICC[3] = 1e-300; }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    DesignInputs in = optimaltest::Means(c.levels, c.assigned);
    c.edit(in);
    OptimalRequest q = Request(in);
    const OptimalRun run = ComputeOptimalDesign(q);
    ASSERT_EQ(run.state, OptimalRun::State::Result) << run.message;
    for (int k = 1; k < c.levels; ++k) {
      EXPECT_GE(run.OptimalN[k], 1) << k;
      EXPECT_LE(run.OptimalN[k], kMaxTopCount) << k;
      EXPECT_LE(run.ResultNT[k - 1], kMaxTopCount) << k;
    }
  }
}

TEST(OptimalDriver, BinaryLevelOneStartsFreeOfLowCounts) {
  DesignInputs in = optimaltest::Binary(2, 2);
  in.txtCostT[1] = in.txtCostC[1] = 1000; // the closed form asks for one student
  in.txtNT[2] = in.txtNC[2] = in.txtNB[2] = 10;
  OptimalRequest q = Request(in);
  const OptimalRun run = ComputeOptimalDesign(q);
  ASSERT_TRUE(run.level1Count);
  const auto m = GetMinN(in);
  ASSERT_TRUE(m);
  EXPECT_EQ(*run.level1Count, *m);
  EXPECT_GE(*run.level1Count, 4);
  EXPECT_EQ(run.OptimalCase, 2);
  ASSERT_EQ(run.state, OptimalRun::State::Result);
  EXPECT_EQ(run.ResultNT[0], *m); // level 1 is held by hand during the search

  q.AllowLowCounts = true;
  const OptimalRun low = ComputeOptimalDesign(q);
  ASSERT_TRUE(low.level1Count);
  EXPECT_LT(*low.level1Count, *m);
}

} // namespace

namespace {

TEST(OptimalDriver, NoSolutionIsSaidAndNotOffered) {
  DesignInputs in = optimaltest::Means(2, 2);
  in.txtd = 0.002;
  OptimalRequest q = Request(in);
  q.search.ReqPower = 0.99;
  q.search.OptimalIterations = 5;
  const OptimalRun run = ComputeOptimalDesign(q);
  ASSERT_EQ(run.state, OptimalRun::State::Result);
  EXPECT_FALSE(run.pasteAllowed);
  ASSERT_TRUE(run.topNote);
  EXPECT_NE(run.topNote->find("The program has not been able to find a solution. "), std::string::npos);
  EXPECT_EQ(run.topTitle, "Solution not found. ");
  EXPECT_EQ(run.search.rows.size(), 6u); // the base design and five tries
}

TEST(OptimalDriver, TheTopCountRaisedForCovariatesIsNoted) {
  DesignInputs in = optimaltest::Means(2, 2);
  in.txtd = 1.5; // reached at the smallest count
  in.txtQ[2] = 1;
  in.txtRsq[2] = 0.3;
  OptimalRequest q = Request(in);
  const OptimalRun run = ComputeOptimalDesign(q);
  ASSERT_EQ(run.state, OptimalRun::State::Result);
  EXPECT_TRUE(run.pasteAllowed);
  // Q = 1 makes the top count at least 2 by its minimum, so no raise here;
  // the covariate at the top with few units still suggests removing it.
  EXPECT_NE(run.message.find("It may be possible to lower costs by removing some covariates."), std::string::npos);
}

} // namespace

namespace {

// The cheapest valid design reaching the target over whole numbers: every
// combination of the lower levels the search may move up to its bound (a
// level set by hand keeps its count), each with the smallest top count up to
// maxTop that reaches the target, straight through the engine.
std::int32_t GridMinimum(DesignInputs in, double target, const LowerFlags &manual, const std::array<int, 4> &most,
                         int maxTop) {
  const int L = in.NumLevels;
  auto set = [&](int k, double n) { in.txtNT[k] = in.txtNC[k] = in.txtNB[k] = n; };
  auto cost = [&](int top) -> std::int32_t {
    set(L, top);
    const CalcFields cf = Computed(in);
    return cf.xValid == 1 && cf.txtPower >= target && cf.txtCost > 0 ? cf.txtCost : 0;
  };
  std::array<int, 4> hi{1, 1, 1, 1};
  for (int k = 1; k < L; ++k) hi[k] = manual[k] ? 1 : most[k];
  const std::array<double, 4> held{0, in.txtNT[1], in.txtNT[2], in.txtNT[3]};
  std::int32_t best = std::numeric_limits<std::int32_t>::max();
  for (int a = 1; a <= hi[1]; ++a)
    for (int b = 1; b <= hi[2]; ++b)
      for (int c = 1; c <= hi[3]; ++c) {
        const int n[4] = {0, a, b, c};
        for (int k = 1; k < L; ++k) set(k, manual[k] ? held[k] : n[k]);
        if (cost(maxTop) == 0) continue;
        int lo = 0, top = maxTop; // the smallest top count reaching it
        while (top - lo > 1) {
          const int mid = (lo + top) / 2;
          (cost(mid) ? top : lo) = mid;
        }
        best = std::min(best, cost(top));
      }
  return best;
}

struct KindCase {
  int levels, assigned;
  int outcome; // 0 means, 1 odds ratio, 3 risk difference
  double effect;
  std::array<double, 5> icc, costT, costB;
  int covariateLevel; // 0 none
  double tauSq = 0.05;  // of the blocked levels
};

DesignInputs DesignOf(const KindCase &c) {
  DesignInputs in = c.outcome == 0 ? optimaltest::Means(c.levels, c.assigned)
                                   : optimaltest::Binary(c.levels, c.assigned);
  in.txtd = c.effect;
  if (c.outcome == 3) {
    in.BinaryType = 3;
    in.txtEvent2 = 0.45;
    in.ComputedOR = (0.45 / 0.55) / (0.3 / 0.7);
  }
  for (int k = 1; k <= 4; ++k) {
    in.txtICC[k] = k == 1 ? 0 : c.icc[k];
    in.txtCostT[k] = in.txtCostC[k] = c.costT[k];
    in.txtCostB[k] = c.costB[k];
    if (k > c.assigned) in.txtTauSq[k] = c.tauSq;
  }
  if (c.covariateLevel > 0) {
    in.txtQ[c.covariateLevel] = 1;
    in.txtRsq[c.covariateLevel] = 0.5;
  }
  return in;
}

TEST(OptimalSearch, NeverDearerThanTheGridMinimumNorThanTheTries) {
  const std::array<double, 5> icc{0, 0, 0.1, 0.05, 0.04};
  const KindCase cases[] = {
      // The closed form's worked examples: n1 = 6 for both; sqrt(85) and sqrt(20).
      {2, 2, 0, 0.4, {0, 0, 0.2}, {0, 10, 90}, {0, 0, 0}, 0},
      {2, 1, 0, 0.3, {0, 0, 0.1}, {0, 10, 0}, {0, 0, 80}, 0, 0.1},
      {3, 3, 0, 0.4, {0, 0, 0.1, 0.05}, {0, 10, 100, 1000}, {}, 0},
      {2, 2, 0, 0.4, icc, {0, 10, 90}, {0, 0, 0}, 0},
      {2, 1, 0, 0.35, {0, 0, 0.15}, {0, 3, 0}, {0, 0, 400}, 1},
      {3, 3, 0, 0.5, icc, {0, 10, 100, 1000}, {}, 0},
      {3, 3, 0, 0.45, icc, {0, 5, 60, 300}, {}, 2},
      {3, 2, 0, 0.4, icc, {0, 10, 150, 0}, {0, 0, 0, 500}, 0},
      {3, 2, 0, 0.35, {0, 0, 0.12, 0.06}, {0, 20, 40, 0}, {0, 0, 0, 900}, 1},
      {3, 1, 0, 0.3, icc, {0, 10, 0, 0}, {0, 0, 60, 400}, 0},
      {4, 4, 0, 0.5, icc, {0, 10, 80, 400, 2000}, {}, 0},
      {4, 3, 0, 0.45, icc, {0, 10, 60, 300, 0}, {0, 0, 0, 0, 1500}, 0},
      {4, 2, 0, 0.4, icc, {0, 15, 100, 0, 0}, {0, 0, 0, 600, 3000}, 3},
      {4, 1, 0, 0.35, icc, {0, 10, 0, 0, 0}, {0, 0, 50, 300, 1200}, 0},
      {2, 2, 1, 0, icc, {0, 10, 90}, {}, 0},
      {3, 2, 1, 0, icc, {0, 10, 150, 0}, {0, 0, 0, 500}, 0},
      {3, 3, 3, 0, icc, {0, 5, 60, 300}, {}, 2},
      {2, 1, 3, 0, {0, 0, 0.1}, {0, 10, 0}, {0, 0, 80}, 0},
  };
  int dearerTries = 0;
  for (const KindCase &c : cases) {
    const DesignInputs in = DesignOf(c);
    const OptimalRun run = ComputeOptimalDesign(Request(in));
    const std::string name = std::to_string(c.levels) + "/" + std::to_string(c.assigned) + " outcome " +
                             std::to_string(c.outcome);
    ASSERT_EQ(run.state, OptimalRun::State::Result) << name << run.message;
    ASSERT_TRUE(run.pasteAllowed) << name;
    EXPECT_EQ(run.cf.xValid, 1) << name;
    EXPECT_GE(run.cf.txtPower, 0.8) << name;
    // Binary outcomes hold level 1 by hand at the count the run chose.
    LowerFlags manual{};
    DesignInputs grid = in;
    if (run.level1Count) {
      manual[1] = true;
      grid.txtNT[1] = grid.txtNC[1] = grid.txtNB[1] = run.ResultNT[0];
    }
    const std::array<int, 4> most = c.levels == 4 ? std::array<int, 4>{0, 30, 10, 8}
                                                  : std::array<int, 4>{0, 60, 20, 1};
    const std::int32_t minimum = GridMinimum(grid, 0.8, manual, most, 600);
    EXPECT_LE(run.cf.txtCost, minimum) << name;
    std::int64_t tries = std::numeric_limits<std::int64_t>::max();
    for (const Candidate &row : run.search.rows)
      if (row.valid == 1 && row.power >= 0.8 && row.cost > 0) tries = std::min(tries, row.cost);
    EXPECT_LE(run.cf.txtCost, tries) << name;
    ExpectStrictlyCheaperOffer(run, 0.8, name);
    if (tries > minimum) ++dearerTries;
  }
  // The tries alone miss the least cost on some of these designs.
  EXPECT_GT(dearerTries, 0);
}

} // namespace

namespace {

TEST(FitCount, SmallestCountReachingFromAboveOrBelow) {
  struct Case {
    int from, least, most, threshold, expected;
  };
  const Case cases[] = {
      {50, 1, 1000, 7, 7},    // down from above
      {3, 1, 1000, 700, 700}, // up from below
      {7, 1, 1000, 7, 7},     // already the answer
      {9, 5, 1000, 2, 5},     // never below its least
      {4, 1, 600, 700, 0},    // out of reach
      {2000, 1, 600, 3, 3},   // a start past the most
  };
  for (const Case &c : cases) {
    int calls = 0;
    const int got = FitCount(c.from, c.least, c.most, [&](int n) {
      ++calls;
      return n >= c.threshold;
    });
    EXPECT_EQ(got, c.expected) << c.from << " " << c.threshold;
    EXPECT_LE(calls, 40) << c.from << " " << c.threshold;
  }
}

} // namespace

namespace {

// The total cost of equal counts per arm (or block) at every level, in 64
// bits: a level's units in the whole study times their cost, summed; whole
// costs keep every product exact.
std::int64_t WholeCost(const DesignInputs &in) {
  const int L = in.NumLevels;
  std::int64_t total = 0;
  for (int k = 1; k <= L; ++k) {
    std::int64_t units = 1;
    for (int j = k; j <= L; ++j) units *= static_cast<std::int64_t>(in.txtNT[j]);
    const double cost = k > in.RandomizedAt ? in.txtCostB[k] : in.txtCostT[k] + in.txtCostC[k];
    total += units * static_cast<std::int64_t>(cost);
  }
  return total;
}

// The least cost of a valid design reaching the target, by enumeration:
// every combination of the automatic lower levels from 1 up, each level's
// loop ended where even the cheapest design with that count (the levels
// inside it at 1, the top at its minimum) costs no less than the least met
// so far (or than `bound`); for each combination that reaches the target
// below that cost, the smallest top count that does. `bound` when no design
// is cheaper. Straight through the engine, costs by WholeCost.
std::int64_t EnumeratedLeastCost(DesignInputs in, const LowerFlags &manual, double target,
                                 std::int64_t bound = std::numeric_limits<std::int64_t>::max()) {
  const int L = in.NumLevels;
  auto set = [&](int k, int n) { in.txtNT[k] = in.txtNC[k] = in.txtNB[k] = n; };
  std::vector<int> free;
  for (int k = L - 1; k >= 1; --k)
    if (!manual[k]) free.push_back(k);
  const int floor = std::max(1, GetminWhole(in, L));
  auto reaches = [&](int top) {
    set(L, top);
    const CalcFields cf = Computed(in);
    return cf.xValid == 1 && cf.txtPower >= target;
  };
  std::int64_t least = bound;
  std::function<void(size_t)> walk = [&](size_t i) {
    if (i == free.size()) {
      // The dearest top count still cheaper than the least met, where power
      // is highest.
      int most = floor - 1, over = kMaxTopCount + 1;
      while (over - most > 1) {
        const int mid = (most + over) / 2;
        set(L, mid);
        (WholeCost(in) < least ? most : over) = mid;
      }
      if (most < floor || !reaches(most)) return;
      int lo = floor - 1, top = most;
      while (top - lo > 1) {
        const int mid = (lo + top) / 2;
        (reaches(mid) ? top : lo) = mid;
      }
      set(L, top);
      least = std::min(least, WholeCost(in));
      return;
    }
    for (int n = 1;; ++n) {
      set(free[i], n);
      for (size_t j = i + 1; j < free.size(); ++j) set(free[j], 1);
      set(L, floor);
      if (WholeCost(in) >= least) return;
      walk(i + 1);
    }
  };
  walk(0);
  return least;
}

// Whether any design strictly cheaper than `bound` reaches the target.
bool CheaperExists(const DesignInputs &in, const LowerFlags &manual, std::int64_t bound, double target) {
  return EnumeratedLeastCost(in, manual, target, bound) < bound;
}

// Seeded designs of every kind: the design offered is a solution, and no
// design of smaller cost reaches the target.
TEST(OptimalSearch, SeededDesignsGetTheExhaustiveMinimum) {
  int index = 0, checked = 0;
  for (const DesignInputs &in : optimaltest::SeededDesigns(31, 24)) {
    const OptimalRun run = ComputeOptimalDesign(Request(in));
    const std::string name = "design " + std::to_string(index++);
    if (run.state != OptimalRun::State::Result || !run.pasteAllowed) continue;
    ++checked;
    DesignInputs offered = in;
    for (int k = 1; k <= in.NumLevels; ++k) {
      offered.txtNT[k] = run.ResultNT[k - 1];
      offered.txtNC[k] = run.ResultNC[k - 1];
      offered.txtNB[k] = run.ResultNB[k - 1];
    }
    const CalcFields cf = Computed(offered);
    ASSERT_EQ(cf.xValid, 1) << name;
    EXPECT_GE(cf.txtPower, 0.8) << name;
    EXPECT_EQ(cf.txtCost, run.cf.txtCost) << name;
    // Binary outcomes hold level 1 by hand at the count the run chose.
    LowerFlags manual{};
    if (run.level1Count) manual[1] = true;
    EXPECT_FALSE(CheaperExists(offered, manual, cf.txtCost, 0.8)) << name;
    ExpectStrictlyCheaperOffer(run, 0.8, name);
  }
  EXPECT_GE(checked, 20);
}

} // namespace

namespace {

// Two tries of equal least cost: 2 x 10 x (10 + 2 x 10) = 2 x 15 x (10 + 2 x 5)
// = 600. The first, the base design, is the one kept and offered.
TEST(OptimalSearch, AmongEqualCostsTheFirstStays) {
  DesignInputs in = optimaltest::Means(2, 2);
  in.txtd = 0.55;
  in.txtICC[2] = 0.08;
  in.txtCostT[1] = in.txtCostC[1] = 2;
  in.txtCostT[2] = in.txtCostC[2] = 10;
  in.txtNT[1] = in.txtNC[1] = in.txtNB[1] = 10;
  CountTrial t(in, Computed(in));
  const LeastCostResult r = CallFindM(t, SearchSettings{});
  struct Row {
    size_t row;
    double n1, top;
  };
  for (const Row &row : {Row{0, 10, 10}, Row{5, 5, 15}}) {
    ASSERT_LT(row.row, r.rows.size());
    EXPECT_EQ(r.rows[row.row].counts[1], row.n1) << row.row;
    EXPECT_EQ(r.rows[row.row].counts[2], row.top) << row.row;
    DesignInputs probe = in;
    probe.txtNT[1] = probe.txtNC[1] = probe.txtNB[1] = row.n1;
    probe.txtNT[2] = probe.txtNC[2] = probe.txtNB[2] = row.top;
    const CalcFields cf = Computed(probe);
    EXPECT_EQ(cf.xValid, 1) << row.row;
    EXPECT_GE(cf.txtPower, 0.8) << row.row;
    EXPECT_EQ(cf.txtCost, 600) << row.row;
  }
  EXPECT_EQ(r.bestRow, 0);
  EXPECT_FALSE(r.cheaper);
  EXPECT_EQ(t.in.txtNT[1], 10);
  EXPECT_EQ(t.in.txtNT[2], 10);
  EXPECT_EQ(t.cf.txtCost, 600);
  // Nothing cheaper than the two exists.
  EXPECT_FALSE(CheaperExists(t.in, LowerFlags{}, 600, 0.8));
}

// Two designs of equal least cost met one after the other by the further
// search: a student costs 0.12 and a school 0.5, so with 5 schools per arm
// 6 students cost 2 x round(6 x 5 x 0.12 = 3.6) + 2 x round(5 x 0.5 = 2.5)
// = 2 x 4 + 2 x 2 = 12, and 7 students 2 x round(4.2) + 2 x 2 = 12 too.
// The walk of the lowest level goes up one count at a time when every trial
// is computed, and meets 6 first: it stays. (Remembering trials, the walk
// leaps from 6 to the first count that lets the top count fall, past 7.)
TEST(OptimalSearch, FurtherSearchKeepsTheFirstOfEqualCosts) {
  DesignInputs in = optimaltest::Means(2, 2);
  in.txtd = 0.9;
  in.txtICC[2] = 0.03;
  in.txtCostT[1] = in.txtCostC[1] = 0.12;
  in.txtCostT[2] = in.txtCostC[2] = 0.5;
  auto design = [&](double students, double schools) {
    DesignInputs d = in;
    d.txtNT[1] = d.txtNC[1] = d.txtNB[1] = students;
    d.txtNT[2] = d.txtNC[2] = d.txtNB[2] = schools;
    return Computed(d);
  };
  for (double students : {6, 7}) {
    const CalcFields cf = design(students, 5);
    EXPECT_EQ(cf.xValid, 1) << students;
    EXPECT_GE(cf.txtPower, 0.8) << students;
    EXPECT_EQ(cf.txtCost, 12) << students;
  }
  EXPECT_LT(design(5, 5).txtPower, 0.8);
  // The bound the search starts from: a dear design that reaches.
  in.txtNT[1] = in.txtNC[1] = in.txtNB[1] = 1;
  in.txtNT[2] = in.txtNC[2] = in.txtNB[2] = 32;
  const CalcFields start = Computed(in);
  ASSERT_GE(start.txtPower, 0.8);
  Candidate bound;
  bound.counts = {0, 1, 32};
  bound.cost = start.txtCost;
  bound.power = start.txtPower;
  bound.valid = 1;
  for (bool remember : {false, true}) {
    CountTrial t(in, start);
    t.remember = remember;
    const std::optional<Candidate> found = SearchFurther(t, SearchSettings{}, bound);
    ASSERT_TRUE(found) << remember;
    EXPECT_EQ(found->counts[1], 6) << remember;
    EXPECT_EQ(found->counts[2], 5) << remember;
    EXPECT_EQ(found->cost, 12) << remember;
  }
}

// A top unit so dear that 2 x 500 of them overflow the cost: the ascent's
// first trial (its floor + 500) cannot be costed, the design offered can.
TEST(OptimalDriver, AnOverflowOnTheWayIsNoOverflowOfTheDesign) {
  DesignInputs in = optimaltest::Binary(2, 2);
  in.txtCostT[2] = in.txtCostC[2] = 4400000;
  in.txtICC[2] = 0.05;
  DesignInputs far = in;
  far.txtNT[2] = far.txtNC[2] = far.txtNB[2] = 2 + 500;
  ASSERT_EQ(Computed(far).txtCostProblem, 1);

  const OptimalRun run = ComputeOptimalDesign(Request(in));
  ASSERT_EQ(run.state, OptimalRun::State::Result) << run.message;
  EXPECT_TRUE(run.pasteAllowed);
  EXPECT_EQ(run.cf.txtCostProblem, 0);
  EXPECT_NE(run.message, "Cannot compute because the cost has exceeded the computer's memory.");
  DesignInputs offered = in;
  for (int k = 1; k <= 2; ++k) {
    offered.txtNT[k] = run.ResultNT[k - 1];
    offered.txtNC[k] = run.ResultNC[k - 1];
    offered.txtNB[k] = run.ResultNB[k - 1];
  }
  const CalcFields cf = Computed(offered);
  EXPECT_EQ(cf.txtCostProblem, 0);
  EXPECT_GE(cf.txtPower, 0.8);
  // 2 x top x (4,400,000 + 10 x level-1 count), in the currency's format.
  const double expected = 2 * offered.txtNT[2] * (4400000 + 10 * offered.txtNT[1]);
  EXPECT_EQ(cf.txtCost, expected);
  std::string digits = std::to_string(static_cast<long long>(expected));
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<size_t>(at), ",");
  EXPECT_EQ(run.costLine, "Cost = $" + digits);
}

} // namespace

namespace {

// Designs whose trials, or whose least cost itself, pass 2^31: the search
// finds the enumerated least cost; a design within 32 bits is offered with
// its cost, one past them is shown with the message that the cost passes
// what the program holds, and not pasted.
TEST(OptimalSearch, CostsPastThirtyTwoBitsGetTheEnumeratedLeastCost) {
  struct Case {
    const char *name;
    DesignInputs in;
  };
  // Four levels, odds ratio 1.22: dear students and classes, cheap schools.
  DesignInputs oddsRatio = optimaltest::Binary(4, 4);
  oddsRatio.txtICC[2] = 0.04;
  oddsRatio.txtICC[3] = 0.05;
  oddsRatio.txtICC[4] = 0.08;
  oddsRatio.ComputedOR = 1.22;
  oddsRatio.txtEvent2 = 0.3 / 0.7 * 1.22 / (1 + 0.3 / 0.7 * 1.22);
  const double orCosts[] = {0, 45346, 489035, 790, 162047};
  for (int k = 1; k <= 4; ++k) oddsRatio.txtCostT[k] = oddsRatio.txtCostC[k] = orCosts[k];
  DesignInputs oddsRatioDearer = oddsRatio;
  for (int k = 1; k <= 4; ++k) oddsRatioDearer.txtCostT[k] = oddsRatioDearer.txtCostC[k] = 2 * orCosts[k];
  // Two levels, d = 0.1: classes of four million.
  DesignInputs two = optimaltest::Means(2, 2);
  two.txtd = 0.1;
  two.txtCostT[1] = two.txtCostC[1] = 80000;
  two.txtCostT[2] = two.txtCostC[2] = 4000000;
  // Three levels, assigned at classes, schools as blocks.
  DesignInputs blocked = optimaltest::Means(3, 2);
  blocked.txtd = 0.15;
  blocked.txtCostT[1] = blocked.txtCostC[1] = 150000;
  blocked.txtCostT[2] = blocked.txtCostC[2] = 2000000;
  blocked.txtCostB[3] = 25000000;
  const Case cases[] = {
      {"four-level odds ratio near 1.2e9", oddsRatio},
      {"four-level odds ratio near 2.4e9", oddsRatioDearer},
      {"two-level means near 2.6e9", two},
      {"three-level blocked means near 2.7e9", blocked},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const OptimalRun run = ComputeOptimalDesign(Request(c.in));
    ASSERT_EQ(run.state, OptimalRun::State::Result) << run.message;
    if (!run.search.Found()) {
      ADD_FAILURE() << "none offered";
      continue;
    }
    const Candidate &chosen = run.search.cheaper ? *run.search.cheaper : run.search.rows[run.search.bestRow];
    DesignInputs offered = c.in;
    for (int k = 1; k <= c.in.NumLevels; ++k)
      offered.txtNT[k] = offered.txtNC[k] = offered.txtNB[k] = run.ResultNT[k - 1];
    LowerFlags manual{};
    if (run.level1Count) manual[1] = true;
    const std::int64_t least = EnumeratedLeastCost(offered, manual, 0.8);
    EXPECT_EQ(chosen.cost, least);
    EXPECT_EQ(WholeCost(offered), least);
    const CalcFields cf = Computed(offered);
    EXPECT_EQ(cf.xValid, 1);
    EXPECT_GE(cf.txtPower, 0.8);
    if (least <= std::numeric_limits<std::int32_t>::max()) {
      EXPECT_TRUE(run.pasteAllowed);
      EXPECT_EQ(run.cf.txtCost, least);
    } else {
      EXPECT_FALSE(run.pasteAllowed);
      EXPECT_EQ(run.cf.txtCostProblem, 1);
      EXPECT_EQ(run.message, "Cannot compute because the cost has exceeded the computer's memory.");
      EXPECT_EQ(run.costLine, "");
    }
  }
}

} // namespace
