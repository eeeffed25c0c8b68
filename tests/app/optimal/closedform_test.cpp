/*
 * Checks the formulas that propose how many units to take at each level below the top, given
 * variances and costs. ComputeOptimalNumbers validates the inputs, then fills the levels: the case
 * code says which are set by hand and copied from the boxes, and the rest are calculated. The
 * expected values are worked by hand or taken from a second calculation of the same quantity. The
 * helpers around it, such as smallest allowed sizes, case codes and number words, are tested on
 * their own.
 */
#include "optimal/model/closedform.h"
#include "optimal/model/minimums.h"

#include "engine/CellCounts.h"
#include "fixtures.h"

#include <cmath>
#include <gtest/gtest.h>
#include <random>

using namespace tw;
using namespace tw::optimal;

namespace {

// Sets the explained variance to 0 at all levels, so the worked examples can use the variances
// directly.
DesignInputs Plain(int levels, int assigned) {
  DesignInputs in = optimaltest::Means(levels, assigned);
  for (int k = 1; k <= 4; ++k) in.txtRsq[k] = 0;
  return in;
}

struct Trial {
  ClosedFormOutcome outcome;
  CalcFields cf;
  LowerValues n{};
};

// reps holds the hand-set sizes and n the proposals before the call, which writes into them. The
// start value -7 cannot be a proposal, so it shows which entries were left alone. Index 0 is
// unused.
Trial Closed(const DesignInputs &in, int code, LowerValues reps = {0, 2, 2, 2}, LowerValues n = {0, -7, -7, -7}) {
  Trial r;
  r.n = n;
  r.outcome = ComputeOptimalNumbers(in, r.cf, code, reps, r.n);
  return r;
}

TEST(ClosedForm, TwoLevelHierarchicalWorkedExamples) {
  struct Case {
    double icc, cost1, cost2, expected;
  };
  // sqrt(4 * 9) = 6; sqrt(2.25) = 1.5 and sqrt(6.25) = 2.5 both round to the even 2.
  for (const Case c : {Case{0.2, 10, 90, 6}, Case{0.5, 4, 9, 2}, Case{0.5, 4, 25, 2}}) {
    // The size is the root of (1 - icc) / icc times cost 2 / cost 1. For the first case that is
    // 0.8 / 0.2 = 4 and 90 / 10 = 9.
    DesignInputs in = Plain(2, 2);
    in.txtICC[2] = c.icc;
    in.txtCostT[1] = in.txtCostC[1] = c.cost1;
    in.txtCostT[2] = in.txtCostC[2] = c.cost2;
    const Trial r = Closed(in, 1);
    EXPECT_EQ(r.cf.xValidOptimal, 1);
    EXPECT_EQ(r.n[1], c.expected) << c.cost2;
  }
}

TEST(ClosedForm, ThreeLevelHierarchical) {
  DesignInputs in = Plain(3, 3);
  in.txtICC[2] = 0.1;
  in.txtICC[3] = 0.05;
  const double costs[] = {0, 10, 100, 1000};
  for (int k = 1; k <= 3; ++k) in.txtCostT[k] = in.txtCostC[k] = costs[k];
  Trial r = Closed(in, 1);
  // Level 1 has the variance left over, 1 - 0.1 - 0.05 = 0.85, so 0.85 / 0.1 * 100 / 10 = 85. For
  // level 2 it is 0.1 / 0.05 * 1000 / 100 = 20. Unlike the two-level results these are not
  // rounded.
  EXPECT_DOUBLE_EQ(r.n[1], std::sqrt(85.0));
  EXPECT_DOUBLE_EQ(r.n[2], std::sqrt(20.0));
  // Level 1 held at 5: n2 = sqrt(1.35 * 1000 / (0.25 * 150)) = 6.
  r = Closed(in, 2, {0, 5, 2, 2});
  EXPECT_EQ(r.n[1], 5);
  // With 5 units held, a level-2 unit has variance 0.1 + 0.85 / 5 = 0.27 and costs 100 + 5 * 10 =
  // 150. So 0.27 * 1000 / (0.05 * 150) = 36, and its root is 6.
  EXPECT_NEAR(r.n[2], 6.0, 1e-12);
  // Code 4 does not exist with three levels: the boxes stand.
  r = Closed(in, 4, {0, 3, 7, 2});
  EXPECT_TRUE(r.outcome.unknownCase);
  EXPECT_EQ(r.n[1], 3);
  EXPECT_EQ(r.n[2], 7);
}

TEST(ClosedForm, FourLevelsEveryLevelByHandAndUnknownCode) {
  DesignInputs in = Plain(4, 1);
  Trial r = Closed(in, 8, {0, 3, 4, 5});
  EXPECT_FALSE(r.outcome.unknownCase);
  EXPECT_EQ(r.n, (LowerValues{0, 3, 4, 5}));
  // An unknown code is reported, yet the hand-set sizes are still copied over the -7 values,
  // unlike with invalid inputs.
  r = Closed(in, 0, {0, 3, 4, 5});
  EXPECT_TRUE(r.outcome.unknownCase);
  EXPECT_EQ(r.n, (LowerValues{0, 3, 4, 5}));
}

TEST(ClosedForm, InvalidInputsLeaveTheProposalsAlone) {
  DesignInputs in = Plain(3, 3);
  in.txtRsq[2] = 0.3; // covariance explained without covariates
  Trial r = Closed(in, 1);
  EXPECT_EQ(r.cf.xValidQ[2], 0);
  EXPECT_EQ(r.cf.xValidOptimal, 0);
  EXPECT_EQ(r.n, (LowerValues{0, -7, -7, -7}));
}

TEST(ClosedForm, RandomisedBlocksWorkedExamples) {
  DesignInputs in = Plain(2, 1);
  in.txtICC[2] = 0.1;
  in.txtTauSq[2] = 0.1;
  // Both arms cost 10, which gives the 20 in the formula below.
  in.txtCostT[1] = in.txtCostC[1] = 10;
  in.txtCostB[2] = 80;
  Trial r = Closed(in, 1); // sqrt(0.9 * 80 / (0.1 * 20)) = 6
  EXPECT_EQ(r.n[1], 6);
  in.txtCostB[2] = 0;
  r = Closed(in, 1);
  EXPECT_EQ(r.cf.xValidCost[2], 0);
  EXPECT_EQ(r.cf.xValidOptimal, 0);
  // A free block makes its cost invalid, and the proposal keeps its start value instead of
  // becoming 0.
  EXPECT_EQ(r.n[1], -7);
}

TEST(ClosedForm, RandomisedBlocksClassesLevelOneIgnoresTheBlocks) {
  DesignInputs in = Plain(3, 2);
  in.txtICC[2] = 0.1;
  in.txtICC[3] = 0.05;
  in.txtTauSq[3] = 0.04;
  const Trial a = Closed(in, 1);
  EXPECT_DOUBLE_EQ(a.n[1], std::sqrt(0.85 * 100 / (0.1 * 10)));
  // Both changes concern the blocks at level 3, so they may move the level-2 size but not level 1.
  in.txtTauSq[3] = 0.2;
  in.txtCostB[3] = 900;
  const Trial b = Closed(in, 1);
  EXPECT_DOUBLE_EQ(b.n[1], a.n[1]);
  EXPECT_NE(b.n[2], a.n[2]);
  // Doubling every cost changes nothing.
  for (int k = 1; k <= 3; ++k) {
    in.txtCostT[k] *= 2;
    in.txtCostC[k] *= 2;
    in.txtCostB[k] *= 2;
  }
  const Trial c = Closed(in, 1);
  // Costs enter as ratios, so a common factor cancels; the tolerance only allows for rounding.
  for (int k = 1; k <= 2; ++k) EXPECT_NEAR(c.n[k], b.n[k], 1e-12);
}

TEST(ClosedForm, FourLevelsEachInputMovesItsOwnLevel) {
  const DesignInputs in = Plain(4, 4);
  const Trial base = Closed(in, 1);
  DesignInputs dearer = in;
  // A cost at level 4 is weighed against level 3 only: dearer top units make it worth taking more
  // level-3 units in each.
  dearer.txtCostT[4] = dearer.txtCostC[4] = 400;
  const Trial a = Closed(dearer, 1);
  EXPECT_EQ(a.n[1], base.n[1]);
  EXPECT_EQ(a.n[2], base.n[2]);
  EXPECT_GT(a.n[3], base.n[3]);
  DesignInputs explained = in;
  explained.txtRsq[1] = 0.5;
  // Explained variance is valid only with at least one covariate; without this line the call would
  // leave the proposals alone.
  explained.txtQ[1] = 1;
  const Trial b = Closed(explained, 1);
  EXPECT_LT(b.n[1], base.n[1]);
  EXPECT_EQ(b.n[2], base.n[2]);
  EXPECT_EQ(b.n[3], base.n[3]);
}

// The per-code table and the general rule are the same arithmetic.
TEST(ClosedForm, RuleAndTableAgreeOnEveryCode) {
  // The fixed seed repeats the same draws in each run. The ranges stay above zero, so no variance,
  // cost or count can cause a division by zero.
  std::mt19937 gen(12);
  std::uniform_real_distribution<double> var(0.01, 0.5), cost(1, 500), count(1, 40);
  for (int L = 2; L <= 4; ++L) {
    for (int code = 1; code <= 8; ++code) {
      if (!CaseAccepted(L, code)) continue;
      for (int draw = 0; draw < 50; ++draw) {
        LevelValues v{}, c{};
        for (int k = 1; k <= L; ++k) {
          v[k] = var(gen);
          c[k] = cost(gen);
        }
        // These sizes matter for the levels the code holds by hand; the other levels are
        // calculated.
        const LowerValues n{0, count(gen), count(gen), count(gen)};
        const LowerValues rule = AllocationRule(L, v, c, ManualFromCase(L, code), n);
        const LowerValues table = AllocationTable(L, code, v, c, n);
        // The tolerance is relative to the size, because the random ratios make proposals of very
        // different magnitude.
        for (int k = 1; k < L; ++k) EXPECT_NEAR(rule[k], table[k], 1e-9 * table[k]) << L << " " << code << " " << k;
      }
    }
  }
}

TEST(ClosedForm, CaseCodesFromTheManualLevels) {
  // Entry k tells whether level k is set by hand. Code 1 means none, 2 level 1, 4 level 3, and 5
  // levels 1 and 2.
  EXPECT_EQ(CaseFromManual(3, {false, true, true, false}), 5);
  EXPECT_EQ(CaseFromManual(4, {false, false, false, true}), 4);
  EXPECT_EQ(CaseFromManual(2, {false, true, false, false}), 2);
  // The top level's own option never counts.
  EXPECT_EQ(CaseFromManual(3, {false, false, false, true}), 1);
  for (int L = 2; L <= 4; ++L)
    for (int code = 1; code <= 8; ++code)
      if (CaseAccepted(L, code) && code != 4) EXPECT_EQ(CaseFromManual(L, ManualFromCase(L, code)), code);
}

TEST(ResolveValidOptimal, HandSetLevelsAskNoCostOrComponents) {
  CalcFields cf;
  cf.xValidCost[1] = 0;
  // Code 2 sets level 1 by hand, so its invalid cost does not matter. The second call uses code 1
  // on the same fields: now the cost is needed, and entry 0, the overall mark, must fall to 0 with
  // the result.
  ResolveValidOptimal(cf, 2, 2, 1, 1);
  EXPECT_EQ(cf.xValidCost[1], 0);
  EXPECT_EQ(cf.xValidOptimal, 1);
  ResolveValidOptimal(cf, 2, 1, 1, 1);
  EXPECT_EQ(cf.xValidCost[0], 0);
  EXPECT_EQ(cf.xValidOptimal, 0);

  CalcFields icc;
  icc.xValidTotICC = 0;
  // Both lower levels are set by hand, but an invalid total ICC still blocks the result: only
  // costs and components are waived.
  ResolveValidOptimal(icc, 3, 5, 1, 1);
  EXPECT_EQ(icc.xValidOptimal, 0);
  CalcFields window;
  ResolveValidOptimal(window, 4, 8, 0, 1);
  EXPECT_EQ(window.xValidOptimal, 0);
}

TEST(Getmin, TableOfMinimums) {
  struct Case {
    int L, r, level;
    double q;
    double nt2, nb3;
    std::optional<double> expected;
  };
  // Each row gives the levels, the assigned level, the level searched, its covariates, and the
  // counts above it. In the row with 5 covariates, n = 2 gives 4, which is too few, and n = 3
  // gives 8, so the minimum is 3.
  const Case cases[] = {
      {2, 2, 1, 0, 4, 4, 1}, // threshold 0: df(1) = 0 suffices
      {2, 1, 2, 0, 4, 4, 2}, // top of a blocked design: n - 1 >= 1
      {2, 2, 2, 0, 4, 4, 2}, // top of a hierarchical design: 2n - 2 >= 1
      {3, 3, 3, 3, 4, 4, 3}, // 2n - 2 - 3 >= 1
      {2, 2, 1, 5, 2, 4, 3}, // (n - 1) * 4 >= 5
      {3, 1, 2, 0.00001, 4, 1, 1}, // (n - 1) * 1 - Q within the tolerance
      {3, 1, 2, 0.5, 4, 1, 2},
      {2, 3, 1, 0, 4, 4, std::nullopt}, // no rule
  };
  for (const Case &c : cases) {
    DesignInputs in = Plain(c.L, c.r);
    in.txtQ[c.level] = c.q;
    // Both arms get the count, so nt2 = 2 makes the factor 4 in that row.
    in.txtNT[2] = in.txtNC[2] = c.nt2;
    in.txtNB[3] = c.nb3;
    EXPECT_EQ(Getmin(in, c.level), c.expected) << c.L << c.r << c.level << " q " << c.q;
  }
  // A zero count above gives no slope: the cap ends the search.
  DesignInputs flat = Plain(3, 1);
  flat.txtNB[3] = 0;
  flat.txtQ[2] = 1;
  EXPECT_EQ(Getmin(flat, 2), std::nullopt);
  // The whole-number form has no empty result and returns 0 when there is no minimum.
  EXPECT_EQ(GetminWhole(flat, 2), 0);
}

TEST(MyStr, WordsAndNumbers) {
  EXPECT_EQ(MyStr(1), "One");
  EXPECT_EQ(MyStr(2.0), "Two");
  EXPECT_EQ(MyStr(20), "Twenty");
  // Words stop at twenty. Later numbers keep a leading space where a minus sign would stand, as
  // the -3 below shows.
  EXPECT_EQ(MyStr(21), " 21");
  EXPECT_EQ(MyStr(0), " 0");
  EXPECT_EQ(MyStr(2.5), " 2.5");
  EXPECT_EQ(MyStr(-3), "-3");
}

TEST(GetMinN, SmallestSizeFreeOfLowCounts) {
  DesignInputs in = optimaltest::Binary(2, 2);
  in.txtPrev = 0.5;
  in.txtEvent2 = 0.5;
  in.LogitVar[2] = 0.0001;
  in.txtNT[1] = 12.5;
  // Sizes up to 3.5 always count as low; at 4 a rate of one half is safe
  // only when the spread is tiny.
  const auto m = GetMinN(in);
  ASSERT_TRUE(m);
  EXPECT_GE(*m, 4);
  // Independent check: the size before fails, the size found passes.
  tw::CellCounts counts;
  DesignInputs probe = in;
  probe.txtNT[1] = probe.txtNC[1] = *m;
  // The function returns true when counts are low, so the size found must give false and the next
  // smaller one true.
  EXPECT_FALSE(AAAComputeTwoLevelHDEvents(probe, counts));
  probe.txtNT[1] = probe.txtNC[1] = *m - 1;
  EXPECT_TRUE(AAAComputeTwoLevelHDEvents(probe, counts));
}

} // namespace

namespace {

TEST(ClosedForm, EachNamedProcedureServesItsOwnDesign) {
  struct Named {
    ClosedFormProcedure *procedure;
    int levels, assigned;
  };
  // Each procedure is paired with the number of levels and the assigned level of the one design it
  // serves.
  const Named named[] = {{ComputeTwoLevelHDOptimal, 2, 2},          {ComputeThreeLevelHDOptimal, 3, 3},
                         {ComputeFourLevelHDOptimal, 4, 4},         {ComputeTwoLevelRBStudentsOptimal, 2, 1},
                         {ComputeThreeLevelRBStudentsOptimal, 3, 1}, {ComputeThreeLevelRBClassesOptimal, 3, 2},
                         {ComputeFourLevelRBStudentsOptimal, 4, 1},  {ComputeFourLevelRBClassesOptimal, 4, 2},
                         {ComputeFourLevelRBTeachersOptimal, 4, 3}};
  for (const Named &p : named) {
    const DesignInputs own = optimaltest::Means(p.levels, p.assigned);
    CalcFields cf;
    LowerValues n{};
    EXPECT_TRUE(p.procedure(own, cf, 1, {0, 2, 2, 2}, n).ran);
    EXPECT_GT(n[1], 0);
    // The other design has a different number of levels in each case, so the procedure must
    // decline it and leave the zeros in place.
    const DesignInputs other = optimaltest::Means(p.levels == 2 ? 3 : 2, 1);
    LowerValues untouched{};
    EXPECT_FALSE(p.procedure(other, cf, 1, {0, 2, 2, 2}, untouched).ran);
    EXPECT_EQ(untouched, (LowerValues{}));
  }
}

} // namespace
