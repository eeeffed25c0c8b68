/*
 * Tests the noncentrality (xLambda), variances and degrees of freedom that the binary power
 * procedures write into a CalcFields, either against hand-worked numbers or against a second run
 * with one input changed. The builders return a fresh DesignInputs for a hierarchical or a blocked
 * design, and the tests pass it on as it is or after an edit. The procedures are called directly,
 * without docompute, so signs, flags and leftover values appear just as the procedures leave them.
 * Input arrays are indexed by level, which leaves element 0 without a level.
 */
#include "BinaryPower.h"

#include <cmath>

#include <gtest/gtest.h>

#include "EngineFixtures.h"

namespace tw {
namespace {

// A control rate of 0.2 has odds 0.25; the ratio of 2 doubles them to 0.5, a treated rate of 1/3.
// The expected values below rest on these two rates.
DesignInputs TwoLevelHDBinary(int binaryType) {
  DesignInputs in = test::BaseDesign(2, 2, 2);
  test::SetGroups(in, 2, 10, 10);
  test::SetGroups(in, 1, 20, 20);
  test::SetBinaryEffect(in, 0.2, 2.0, binaryType);
  in.txtICC[2] = 0.05;
  in.LogitVar[2] = 0.1;
  return in;
}

DesignInputs TwoLevelRBBinary(double model) {
  DesignInputs in = test::BaseDesign(2, 1, 2);
  in.txtNB[2] = 10;
  test::SetGroups(in, 1, 10, 10);
  test::SetBinaryEffect(in, 0.2, 2.0);
  in.txtTauSq[2] = 0.05;
  in.txtModel[2] = in.txtPop[2] = model;
  return in;
}

DesignInputs ThreeLevelHDBinary(int binaryType) {
  DesignInputs in = test::BaseDesign(3, 3, 2);
  test::SetGroups(in, 1, 15, 12);
  test::SetGroups(in, 2, 3, 4);
  test::SetGroups(in, 3, 8, 9);
  test::SetBinaryEffect(in, 0.3, 1.8, binaryType);
  in.txtICC[2] = 0.04;
  in.txtICC[3] = 0.02;
  in.LogitVar[2] = 0.15;
  in.LogitVar[3] = 0.08;
  return in;
}

TEST(BinaryPower, WorkedExamples) {
  {
    CellCounts counts;
    CalcFields cf;
    ComputeTwoLevelHDBinary(TwoLevelHDBinary(1), cf, counts);
    // Level 1 gives 1/(200 x 0.2 x 0.8) + 1/(200 x 1/3 x 2/3) = 0.03125 + 0.0225, and level 2
    // gives 0.1 x (1/10 + 1/10) = 0.02, in total 0.07375.
    EXPECT_NEAR(cf.xLambda, std::log(2.0) / std::sqrt(0.07375), 1e-12);
    EXPECT_NEAR(cf.xLambda, 2.5524, 5e-5);
    EXPECT_EQ(cf.xdf, 18);
  }
  {
    CellCounts counts;
    CalcFields cf;
    ComputeTwoLevelHDBinary(TwoLevelHDBinary(3), cf, counts);
    // The two variances differ only in the level-1 part: pooled uses the mean rate 0.26667 for
    // both groups, 2 x 0.19556/200 = 0.0019556, while separate uses (0.16 + 0.22222)/200 =
    // 0.0019111. Both then add the same 0.00152.
    EXPECT_NEAR(cf.txtVarPooled, 0.0034756, 5e-8);
    EXPECT_NEAR(cf.txtVarSep, 0.0034311, 5e-8);
    EXPECT_NEAR(cf.txtBinaryES, 0.13333, 5e-6);
    // The noncentrality divides by the pooled variance, 0.13333/sqrt(0.0034756); the next check
    // shows that the separate variance would give 2.2763 instead.
    EXPECT_NEAR(cf.xLambda, 2.2617, 5e-4);
    EXPECT_NEAR(cf.txtBinaryES / std::sqrt(cf.txtVarSep), 2.2763, 5e-4);
    EXPECT_EQ(cf.xdf, 18);
  }
  {
    CellCounts counts;
    CalcFields cf;
    ComputeTwoLevelRBStudentsBinary(TwoLevelRBBinary(0), cf, counts);
    // With 100 individuals per group level 1 gives 0.0625 + 0.045 = 0.1075, and the random blocks
    // add tau-squared over their number, 0.05/10 = 0.005.
    EXPECT_NEAR(cf.xLambda, std::log(2.0) / std::sqrt(0.1125), 1e-12);
    EXPECT_NEAR(cf.xLambda, 2.0666, 5e-5);
    EXPECT_EQ(cf.xdf, 9);
  }
  {
    CellCounts counts;
    CalcFields cf;
    ComputeTwoLevelRBStudentsBinary(TwoLevelRBBinary(1), cf, counts);
    EXPECT_NEAR(cf.xLambda, std::log(2.0) / std::sqrt(0.1075), 1e-12);
    EXPECT_NEAR(cf.xLambda, 2.1141, 5e-5);
    // Fixed blocks take their degrees of freedom from the individuals, (10 + 10 - 2) x 10 = 180,
    // where random blocks leave 10 - 1 = 9.
    EXPECT_EQ(cf.xdf, 180);
  }
}

TEST(BinaryPower, CovariatesAndModels) {
  // R-squared at level 2 without covariates clears that level's flag.
  DesignInputs in = TwoLevelHDBinary(1);
  in.txtRsq[2] = 0.5;
  CellCounts counts;
  CalcFields cf, plain;
  ComputeTwoLevelHDBinary(in, cf, counts);
  ComputeTwoLevelHDBinary(TwoLevelHDBinary(1), plain, counts);
  // The flag only reports the problem: R-squared still shrinks the level-2 variance, so the
  // noncentrality rises all the same.
  EXPECT_EQ(cf.xValidQ[2], 0);
  EXPECT_GT(cf.xLambda, plain.xLambda);

  // Level-1 covariates do not change binary power.
  for (int type : {1, 3}) {
    DesignInputs base = ThreeLevelHDBinary(type), withQ1 = base;
    withQ1.txtRsq[1] = 0.4;
    withQ1.txtQ[1] = 0;
    CalcFields a, b;
    ComputeThreeLevelHDBinary(base, a, counts);
    ComputeThreeLevelHDBinary(withQ1, b, counts);
    EXPECT_EQ(a.xLambda, b.xLambda);
    EXPECT_EQ(b.xValidQ[1], 1);
  }

  // A fixed nested level drops out of both tests; the top level never does.
  for (int type : {1, 3}) {
    DesignInputs fixed = ThreeLevelHDBinary(type), noLevel2 = fixed;
    // Dropping out means giving the same result as a level with no variance, so the comparison
    // design sets both its ICC and its logit variance to 0.
    fixed.txtPop[2] = 1;
    noLevel2.txtICC[2] = 0;
    noLevel2.LogitVar[2] = 0;
    CalcFields a, b;
    ComputeThreeLevelHDBinary(fixed, a, counts);
    ComputeThreeLevelHDBinary(noLevel2, b, counts);
    EXPECT_NEAR(a.xLambda, b.xLambda, 1e-12) << type;
    DesignInputs topFixed = ThreeLevelHDBinary(type);
    topFixed.txtPop[3] = 1;
    CalcFields c, d;
    ComputeThreeLevelHDBinary(topFixed, c, counts);
    ComputeThreeLevelHDBinary(ThreeLevelHDBinary(type), d, counts);
    EXPECT_EQ(c.xLambda, d.xLambda) << type;
  }
}

TEST(BinaryPower, NullAndNegativeEffects) {
  CellCounts counts;
  for (int type : {1, 3}) {
    DesignInputs in = TwoLevelHDBinary(type);
    test::SetBinaryEffect(in, 0.2, 1.0, type);
    CalcFields cf;
    ComputeTwoLevelHDBinary(in, cf, counts);
    // Equal rates must give exactly 0, and an odds ratio below 1 keeps its minus sign, since these
    // procedures do not take the absolute value.
    EXPECT_EQ(cf.xLambda, 0.0);
    if (type == 3) EXPECT_EQ(cf.txtBinaryES, 0.0);
    test::SetBinaryEffect(in, 0.2, 0.5, type);
    ComputeTwoLevelHDBinary(in, cf, counts);
    EXPECT_LT(cf.xLambda, 0.0);
    if (type == 3) EXPECT_LT(cf.txtBinaryES, 0.0);
  }
}

TEST(BinaryPower, OtherBinaryTypeWritesOnlyDf) {
  DesignInputs in = TwoLevelHDBinary(2);
  CalcFields cf;
  // Marker values no calculation here would give, so an unwanted write shows. A caller with such a
  // type keeps whatever an earlier run left in these fields.
  cf.xLambda = 9.5;
  cf.txtVarSep = 7.0;
  cf.xdf = 0;
  CellCounts counts;
  ComputeTwoLevelHDBinary(in, cf, counts);
  EXPECT_EQ(cf.xLambda, 9.5);
  EXPECT_EQ(cf.txtVarSep, 7.0);
  EXPECT_EQ(cf.xdf, 18);
}

TEST(BinaryPower, OneTopLevelUnitPerGroup) {
  DesignInputs in = TwoLevelHDBinary(1);
  test::SetGroups(in, 2, 1, 1);
  CalcFields cf;
  CellCounts counts;
  ComputeTwoLevelHDBinary(in, cf, counts);
  // 1 + 1 - 2 = 0, below the 1 degree of freedom the test needs. The procedure itself clears the
  // flag.
  EXPECT_EQ(cf.xdf, 0);
  EXPECT_EQ(cf.xValidTestdf, 0);
}

TEST(BinaryPower, BlocksAndDegreesOfFreedom) {
  CellCounts counts;
  // Three levels assigned at 1, level 3 fixed and level 2 random.
  DesignInputs in = test::BaseDesign(3, 1, 2);
  test::SetBinaryEffect(in, 0.25, 1.7);
  in.txtNB = {0, 0, 6, 4, 0};
  test::SetGroups(in, 1, 12, 11);
  in.txtQ = {0, 5, 1, 2, 0};
  in.txtModel = {0, 0, 0, 1, 0};
  in.txtPop = in.txtModel;
  in.txtTauSq = {0, 0, 0.03, 0.04, 0};
  CalcFields cf;
  ComputeThreeLevelRBStudentsBinary(in, cf, counts);
  EXPECT_EQ(cf.xdf, (6 - 1) * 4 - 1);
  // Both fixed: the assigned level without a covariate term.
  in.txtModel[2] = in.txtPop[2] = 1;
  ComputeThreeLevelRBStudentsBinary(in, cf, counts);
  // The 5 covariates at level 1 are not subtracted here: 21 x 24 = 504.
  EXPECT_EQ(cf.xdf, (12 + 11 - 2) * 6 * 4);

  // The ICC of a blocked level changes nothing; assigned at level 1 no ICC enters at all.
  for (int type : {1, 3}) {
    DesignInputs a = TwoLevelRBBinary(0);
    a.BinaryType = type;
    DesignInputs b = a;
    b.txtICC[2] = 0.3;
    CalcFields ca, cb;
    ComputeTwoLevelRBStudentsBinary(a, ca, counts);
    ComputeTwoLevelRBStudentsBinary(b, cb, counts);
    EXPECT_EQ(ca.xLambda, cb.xLambda);
  }

  // R-squared of a blocked level scales its tau-squared term.
  DesignInputs r2 = TwoLevelRBBinary(0);
  r2.txtRsq[2] = 0.5;
  CalcFields c2;
  ComputeTwoLevelRBStudentsBinary(r2, c2, counts);
  EXPECT_NEAR(c2.xLambda, std::log(2.0) / std::sqrt(0.1075 + 0.0025), 1e-12);
  EXPECT_EQ(c2.xValidQ[2], 0);

  // The risk difference adds the same block terms to both variances.
  DesignInputs rd = TwoLevelRBBinary(0);
  rd.BinaryType = 3;
  DesignInputs rdFixed = rd;
  // Only txtPop changes, which is enough to remove the block term 0.05/10 = 0.005 from the
  // variances.
  rdFixed.txtPop[2] = 1;
  CalcFields withBlocks, without;
  ComputeTwoLevelRBStudentsBinary(rd, withBlocks, counts);
  ComputeTwoLevelRBStudentsBinary(rdFixed, without, counts);
  EXPECT_NEAR(withBlocks.txtVarPooled - without.txtVarPooled, 0.005, 1e-15);
  EXPECT_NEAR(withBlocks.txtVarSep - without.txtVarSep, 0.005, 1e-15);
}

TEST(BinaryPower, DegreesOfFreedomForEveryBlocking) {
  // The highest random level supplies the units, less 1 if blocked or 2 if assigned, times the
  // blocks of the fixed levels above it, less its own Q. With every blocked level fixed the
  // assigned level takes that role, but Q at level 1 is not subtracted. Four levels at 1 with only
  // level 4 fixed: (4 - 1) x 5 - 2 = 13.
  struct Case {
    int L, r;
    double model2, model3, model4;
    double df;
  };
  // NB = 3, 4, 5 at levels 2..4; nT/nC = 6/7, 2/3, 4/2 at levels 1..3; Q = 1, 1, 2, 1.
  const Case cases[] = {
      {2, 1, 0, 0, 0, 3 - 1 - 1},          {2, 1, 1, 0, 0, (7 + 6 - 2) * 3},
      {3, 1, 0, 0, 0, 4 - 1 - 2},          {3, 1, 0, 1, 0, (3 - 1) * 4 - 1},
      {3, 1, 1, 1, 0, (7 + 6 - 2) * 12},   {3, 2, 0, 0, 0, 4 - 1 - 2},
      {3, 2, 0, 1, 0, (3 + 2 - 2) * 4 - 1}, {4, 1, 0, 0, 0, 5 - 1 - 1},
      {4, 1, 0, 0, 1, (4 - 1) * 5 - 2},    {4, 1, 0, 1, 1, (3 - 1) * 20 - 1},
      {4, 1, 1, 1, 1, (7 + 6 - 2) * 60},   {4, 2, 0, 0, 0, 5 - 1 - 1},
      {4, 2, 0, 0, 1, (4 - 1) * 5 - 2},    {4, 2, 0, 1, 1, (3 + 2 - 2) * 20 - 1},
      {4, 3, 0, 0, 0, 5 - 1 - 1},          {4, 3, 0, 0, 1, (2 + 4 - 2) * 5 - 2},
      {2, 2, 0, 0, 0, 2 + 3 - 2 - 1},          {3, 3, 0, 0, 0, 6 - 2 - 2},
      {4, 4, 0, 0, 0, 2 - 2 - 1},
  };
  for (const auto &c : cases) {
    DesignInputs in = test::BaseDesign(c.L, c.r, 2);
    test::SetBinaryEffect(in, 0.3, 1.5, 1);
    in.txtNB = {0, 0, 3, 4, 5};
    in.txtNT = {0, 6, 2, 4, 1};
    in.txtNC = {0, 7, 3, 2, 1};
    in.txtQ = {0, 1, 1, 2, 1};
    in.txtModel = {0, 0, c.model2, c.model3, c.model4};
    in.txtPop = in.txtModel;
    CalcFields cf;
    CellCounts counts;
    ComputeBinary(in, cf, counts, c.L, c.r);
    // The last case expects 2 - 2 - 1 = -1: a negative result is passed on and not raised to 0.
    EXPECT_EQ(cf.xdf, c.df) << c.L << " levels at " << c.r << " models " << c.model2 << c.model3 << c.model4;
  }
}

} // namespace
} // namespace tw
