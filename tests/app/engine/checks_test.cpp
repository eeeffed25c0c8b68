/*
 * Tests the single checks that clear validity flags in a CalcFields, mostly with values on either
 * side of each limit. A check only ever turns a flag from 1 to 0, so a case that expects 1 needs a
 * CalcFields whose flag is still set.
 */
#include "Checks.h"

#include <cmath>

#include <gtest/gtest.h>

#include "EngineFixtures.h"

namespace tw {
namespace {

// The test needs at least 1 degree of freedom, a level only 0, and a shortfall of 5e-8 from
// rounding is forgiven in both. NaN must fail, so the comparison has to ask whether df is large
// enough, not whether it is too small.
TEST(Checks, DegreesOfFreedomWithTolerance) {
  struct Case {
    double df;
    int testValid, levelValid;
  } const cases[] = {{1.0, 1, 1}, {0.5, 0, 1}, {1.0 - 5e-8, 1, 1}, {0.0, 0, 1}, {-5e-8, 0, 1}, {-1.0, 0, 0},
                     // no number is never enough degrees of freedom
                     {std::nan(""), 0, 0}};
  for (const auto &c : cases) {
    CalcFields cf;
    CheckTestDF(cf, c.df);
    CheckDF(cf, c.df, 3);
    EXPECT_EQ(cf.xValidTestdf, c.testValid) << c.df;
    EXPECT_EQ(cf.xValidDF[3], c.levelValid) << c.df;
    EXPECT_EQ(cf.xValidDF[0], 1);
  }
}

TEST(Checks, CovariatesNeedAtLeastOneCovariate) {
  DesignInputs means = test::BaseDesign(2, 2, 1), binary = test::BaseDesign(2, 2, 2);
  CalcFields cf;
  CheckQ(means, cf, 0.3, 0, 1);
  EXPECT_EQ(cf.xValidQ[1], 0);
  cf = {};
  // Level 1 is exempt for binary outcomes, whose power ignores R-squared there.
  CheckQ(binary, cf, 0.3, 0, 1);
  EXPECT_EQ(cf.xValidQ[1], 1);
  CheckQ(binary, cf, 0.3, 0, 2);
  EXPECT_EQ(cf.xValidQ[2], 0);
  cf = {};
  CheckQ(means, cf, 0, 0, 2);
  CheckQ(means, cf, 0.3, 2, 2);
  EXPECT_EQ(cf.xValidQ, kAllValid);
}

TEST(Checks, EffectSize) {
  DesignInputs in = test::BaseDesign(2, 2, 1);
  for (double d : {0.001, -0.001, 0.0}) {
    CalcFields cf;
    in.txtd = d;
    CheckES(in, cf);
    EXPECT_EQ(cf.xValidES, 0) << d;
  }
  CalcFields cf;
  in.txtd = 0.0011;
  CheckES(in, cf);
  EXPECT_EQ(cf.xValidES, 1);

  in.DataType = 2;
  in.ComputedOR = 1.0;
  CheckES(in, cf);
  EXPECT_EQ(cf.xValidES, 0);
  cf = {};
  // The 0.001 band applies to d only; an odds ratio fails at exactly 1.
  in.ComputedOR = 1.0000001;
  CheckES(in, cf);
  EXPECT_EQ(cf.xValidES, 1);
}

TEST(Checks, TotalIccAddsLevelsInOrder) {
  DesignInputs in = test::BaseDesign(3, 3);
  // 0.5 + 0.499 lies exactly on the limit of 0.999 and still passes; counting level 4 would give
  // 1.399.
  in.txtICC[2] = 0.5;
  in.txtICC[3] = 0.499;
  in.txtICC[4] = 0.4; // above NumLevels: not counted
  CalcFields cf;
  CheckTotICC(in, cf);
  EXPECT_EQ(cf.xValidTotICC, 1);
  in.txtICC[3] = 0.5;
  CheckTotICC(in, cf);
  EXPECT_EQ(cf.xValidTotICC, 0);
}

TEST(Checks, PositiveValuesAndModel) {
  CalcFields cf;
  CheckCost(cf, 0.0, 1);
  CheckICC(cf, -0.1, 2);
  CheckTauSq(cf, 0.0, 3);
  CheckModel(cf, 1, 4);
  EXPECT_EQ(cf.xValidCost[1], 0);
  EXPECT_EQ(cf.xValidICC[2], 0);
  EXPECT_EQ(cf.xValidTauSq[3], 0);
  EXPECT_EQ(cf.xValidModel[4], 0);

  CalcFields ok;
  CheckCost(ok, 0.01, 1);
  CheckICC(ok, 1e-6, 2);
  CheckTauSq(ok, 0.5, 3);
  CheckModel(ok, 0, 4);
  CheckModel(ok, 2, 4);
  EXPECT_EQ(ok.xValidCost, kAllValid);
  EXPECT_EQ(ok.xValidICC, kAllValid);
  EXPECT_EQ(ok.xValidTauSq, kAllValid);
  EXPECT_EQ(ok.xValidModel, kAllValid);
}

// A failure found earlier in a run survives later checks, so the flags must be reset between runs.
TEST(Checks, NeverSetAFlagBack) {
  CalcFields cf;
  cf.xValidDF[2] = 0;
  cf.xValidTestdf = 0;
  CheckDF(cf, 100, 2);
  CheckTestDF(cf, 100);
  EXPECT_EQ(cf.xValidDF[2], 0);
  EXPECT_EQ(cf.xValidTestdf, 0);
}

} // namespace
} // namespace tw
