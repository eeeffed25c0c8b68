/*
 * Checks the step from a finished noncentrality or effect to power, along with the small numeric
 * helpers and the conversions between effect scales that feed it. ComputePower chooses between a t
 * test on xLambda and xdf and a normal test on the effect and its two variances, depending on the
 * outcome type and PowerOption. Its return value says whether the evaluation succeeded, and a
 * failure must leave the earlier power and critical value in place. Tests fill CalcFields by hand,
 * so the procedures that normally produce those inputs are not involved.
 */
#include "Power.h"

#include <cmath>

#include <gtest/gtest.h>

#include "EngineFixtures.h"
#include "Scales.h"

namespace tw {
namespace {

TEST(Utilities, MinOfLineBreaksLogit) {
  EXPECT_EQ(MinOf(100.5, 100), 100);
  EXPECT_EQ(MinOf(80, 100), 80);
  EXPECT_EQ(MinOf(100, 100), 100);
  EXPECT_TRUE(std::signbit(MinOf(-0.0, 0.0))); // equal: the first argument

  std::string text = "a";
  AddLineBreaks(text, 1);
  EXPECT_EQ(text, "a\r");
  // The count is how many breaks to append, and only 1 and 2 have an effect; 3 and 0 leave the
  // text alone.
  AddLineBreaks(text, 2);
  EXPECT_EQ(text, "a\r\r\r");
  AddLineBreaks(text, 3);
  AddLineBreaks(text, 0);
  EXPECT_EQ(text, "a\r\r\r");

  EXPECT_EQ(Logit(0.5), 0.0);
  EXPECT_NEAR(Logit(0.2), std::log(0.25), 1e-15);
  EXPECT_NEAR(NormalCdf(1.959963984540054), 0.975, 1e-14);
  EXPECT_NEAR(CriticalZ(0.025), 1.959963984540054, 1e-12);
  // CriticalZ returns a magnitude, so probabilities 0.025 and 0.975 give the same positive value.
  EXPECT_NEAR(CriticalZ(0.975), 1.959963984540054, 1e-12);
  EXPECT_NEAR(CriticalT(0.025, 10), 2.228138851986, 1e-9);
}

// The level-1 share is 1 - 0.1 - 0.15 = 0.75. With DType 1 the entered 0.5 is on the within scale,
// so the total-scale effect is 0.5 x sqrt(0.75) = 0.4330 and the variance 0.04 becomes 0.03. With
// DType 2 it is already on the total scale, and the within value is 0.5 / sqrt(0.75) = 0.5774.
TEST(Scales, WithinAndTotal) {
  DesignInputs in = test::BaseDesign(3, 3);
  in.txtICC[2] = 0.1;
  in.txtICC[3] = 0.15;
  in.txtICC[4] = 0.3; // above NumLevels: ignored
  in.txtd = 0.5;
  in.txtTauSq[2] = 0.04;
  in.DType = 1;
  EXPECT_NEAR(GetDT(in), 0.4330, 5e-5);
  EXPECT_EQ(GetDW(in), 0.5);
  EXPECT_NEAR(GetTauSq(in, 2), 0.03, 1e-12);
  in.DType = 2;
  EXPECT_EQ(GetDT(in), 0.5);
  EXPECT_NEAR(GetDW(in), 0.5774, 5e-5);
  EXPECT_EQ(GetTauSq(in, 2), 0.04);
  // A binary outcome leaves the block variance unscaled even with DType 1.
  in.DataType = 2;
  in.DType = 1;
  EXPECT_EQ(GetTauSq(in, 2), 0.04);

  DesignInputs flat = test::BaseDesign(4, 4);
  flat.txtd = 0.3;
  flat.txtTauSq[3] = 0.2;
  for (int dtype : {1, 2}) {
    flat.DType = dtype;
    EXPECT_EQ(GetDT(flat), 0.3);
    EXPECT_EQ(GetDW(flat), 0.3);
    EXPECT_EQ(GetTauSqDT(flat, 0.2), 0.2);
  }
  // Without a level-1 share there is no conversion.
  flat.txtICC[2] = 0.6;
  flat.txtICC[3] = 0.4;
  flat.DType = 1;
  EXPECT_TRUE(std::isnan(GetDT(flat)));
}

// Power of a t-test design with noncentrality lambda and df degrees of freedom.
CalcFields TDesign(double lambda, double df) {
  CalcFields cf;
  cf.xLambda = lambda;
  cf.xdf = df;
  return cf;
}

// Without an effect the chance of rejection is alpha itself, whatever the tails or degrees of
// freedom, which checks critical value and distribution together.
TEST(ComputePower, ZeroEffectGivesAlpha) {
  DesignInputs in = test::BaseDesign(2, 2);
  for (double alpha : {0.05, 0.01, 0.2}) {
    for (double tails : {1.0, 2.0}) {
      for (double df : {1.0, 4.0, 18.0, 500.0}) {
        in.txtAlpha = alpha;
        in.txtTails = tails;
        CalcFields cf = TDesign(0.0, df);
        ASSERT_TRUE(ComputePower(in, cf));
        EXPECT_NEAR(cf.txtPower, alpha, 1e-10) << alpha << " " << tails << " " << df;
      }
    }
  }
  // The normal test of a null risk difference with equal variances.
  in = test::BaseDesign(2, 2, 2);
  in.BinaryType = 3;
  in.PowerOption = 2;
  in.txtAlpha = 0.05;
  for (double tails : {1.0, 2.0}) {
    in.txtTails = tails;
    CalcFields cf;
    cf.txtBinaryES = 0;
    // The normal test sets its limit with one variance and measures the spread with the other, so
    // power equals alpha only when the two agree.
    cf.txtVarPooled = cf.txtVarSep = 0.004;
    ASSERT_TRUE(ComputePower(in, cf));
    EXPECT_NEAR(cf.txtPower, 0.05, 1e-12);
  }
}

// One tail puts the whole 0.05 on one side and two tails put 0.025 on each, which raises the
// critical value at 18 degrees of freedom from 1.734 to 2.101.
TEST(ComputePower, OneAndTwoTails) {
  DesignInputs in = test::BaseDesign(2, 2);
  in.txtAlpha = 0.05;
  in.txtTails = 1;
  CalcFields one = TDesign(2.9361, 18);
  ASSERT_TRUE(ComputePower(in, one));
  EXPECT_NEAR(one.txtCritT, 1.734063607, 1e-8);
  in.txtTails = 2;
  CalcFields two = TDesign(2.9361, 18);
  ASSERT_TRUE(ComputePower(in, two));
  EXPECT_NEAR(two.txtCritT, 2.100922040, 1e-8);
  // Boost's noncentral t at lambda 2.9361, 18 df, computed apart.
  EXPECT_NEAR(one.txtPower, 0.8806, 5e-5);
  EXPECT_NEAR(two.txtPower, 0.7929, 5e-5);
  // Any other number of tails leaves power 0.
  in.txtTails = 3;
  CalcFields three = TDesign(2.9361, 18);
  ASSERT_TRUE(ComputePower(in, three));
  EXPECT_EQ(three.txtPower, 0.0);
}

TEST(ComputePower, RiskDifferenceSignAndTest) {
  DesignInputs in = test::BaseDesign(2, 2, 2);
  in.BinaryType = 3;
  for (double tails : {1.0, 2.0}) {
    in.txtTails = tails;
    CalcFields up, down;
    up.txtVarPooled = down.txtVarPooled = 0.0035;
    // The two variances differ so that exchanging them would change the power.
    up.txtVarSep = down.txtVarSep = 0.0034;
    up.txtBinaryES = 0.1;
    down.txtBinaryES = -0.1;
    ASSERT_TRUE(ComputePower(in, up));
    ASSERT_TRUE(ComputePower(in, down));
    EXPECT_EQ(up.txtPower, down.txtPower);
    // Normal test ignores df.
    CalcFields otherDf = up;
    otherDf.xdf = 2;
    ASSERT_TRUE(ComputePower(in, otherDf));
    EXPECT_EQ(otherDf.txtPower, up.txtPower);
  }
  // PowerOption 1: the t test on xLambda and xdf; an odds ratio always uses it.
  CalcFields t = TDesign(2.5, 18);
  t.txtVarPooled = t.txtVarSep = 1.0;
  in.txtTails = 2;
  in.PowerOption = 1;
  ASSERT_TRUE(ComputePower(in, t));
  const double tPower = t.txtPower;
  in.BinaryType = 1;
  // PowerOption 2 selects the normal test only for the risk difference; the odds ratio must still
  // match the t result above.
  in.PowerOption = 2;
  CalcFields orDesign = TDesign(2.5, 18);
  ASSERT_TRUE(ComputePower(in, orDesign));
  EXPECT_EQ(orDesign.txtPower, tPower);
  // No test for the risk ratio: nothing written.
  in.BinaryType = 2;
  CalcFields none = TDesign(2.5, 18);
  none.txtPower = 0.42;
  // A return of true does not prove that a power was written: with no test to run the call
  // succeeds and the old 0.42 stays.
  ASSERT_TRUE(ComputePower(in, none));
  EXPECT_EQ(none.txtPower, 0.42);
}

// The stored 0.5 and 1.0 must survive the failed call, so a caller can go on using the earlier
// answer.
TEST(ComputePower, NoAnswerWritesNothing) {
  DesignInputs in = test::BaseDesign(2, 2);
  CalcFields cf = TDesign(std::nan(""), 18);
  cf.txtPower = 0.5;
  cf.txtCritT = 1.0;
  EXPECT_FALSE(ComputePower(in, cf));
  EXPECT_EQ(cf.txtPower, 0.5);
  EXPECT_EQ(cf.txtCritT, 1.0);
  in.txtAlpha = 0; // no quantile at probability 0
  cf = TDesign(2.0, 18);
  EXPECT_FALSE(ComputePower(in, cf));
  cf = TDesign(2.0, 0.0); // no t distribution with 0 degrees of freedom
  in.txtAlpha = 0.05;
  EXPECT_FALSE(ComputePower(in, cf));
}

} // namespace
} // namespace tw
