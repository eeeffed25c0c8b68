/*
 * Checks the noncentrality, the test degrees of freedom and the validity flags that the procedures
 * for continuous outcomes write into CalcFields. Small builder functions give complete designs,
 * which tests use as they are or change in one field, so a difference in the result can be traced
 * to that field. Lambda depends on the variance of the treatment contrast, while the degrees of
 * freedom depend on which levels count as random, and the tests pin the two separately. Too few
 * degrees of freedom or an R-squared without covariates lowers a flag but does not stop lambda
 * from being written.
 */
#include "MeansPower.h"

#include <cmath>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "EngineFixtures.h"

namespace tw {
namespace {

using Proc = std::function<void(const DesignInputs &, CalcFields &)>;

// A procedure, its input and the expected result. Lambda is given to about four decimals and
// compared within 5e-5, whereas df is a whole number and must match exactly.
struct Worked {
  std::string name;
  Proc proc;
  DesignInputs in;
  double lambda, df;
};

// Ten clusters of 20 in each group. The variance is 0.9 x 2/200 + 0.1 x 2/10 = 0.029, so lambda is
// 0.5 / sqrt(0.029) = 2.9361, with 10 + 10 - 2 = 18 degrees of freedom.
DesignInputs TwoLevelHD() {
  DesignInputs in = test::BaseDesign(2, 2);
  test::SetGroups(in, 2, 10, 10);
  test::SetGroups(in, 1, 20, 20);
  in.txtICC[2] = 0.1;
  in.txtd = 0.5;
  return in;
}

// The groups differ in size at every level, 10 x 4 x 8 = 320 against 12 x 5 x 6 = 360 persons, so
// swapping them inside a formula shows. A pop2 of 1 makes level 2 fixed and takes its variance out
// of lambda.
DesignInputs ThreeLevelHD(double pop2) {
  DesignInputs in = test::BaseDesign(3, 3);
  test::SetGroups(in, 1, 10, 12);
  test::SetGroups(in, 2, 4, 5);
  test::SetGroups(in, 3, 8, 6);
  in.txtICC[2] = 0.05;
  in.txtICC[3] = 0.1;
  in.txtPop[2] = pop2;
  in.txtd = 0.4;
  return in;
}

// Ten blocks with 10 persons a group in each. A random block adds 0.05/10 to the variance 0.9 x
// 2/100, giving 0.3 / sqrt(0.023) = 1.9781 on 9 degrees of freedom. A fixed one (model 1) adds
// nothing, giving 2.2361 on (10 + 10 - 2) x 10 = 180.
DesignInputs TwoLevelRB(double model) {
  DesignInputs in = test::BaseDesign(2, 1);
  in.txtNB[2] = 10;
  test::SetGroups(in, 1, 10, 10);
  in.txtICC[2] = 0.1;
  in.txtTauSq[2] = 0.05;
  in.txtModel[2] = in.txtPop[2] = model;
  in.txtd = 0.3;
  return in;
}

// Fixing blocks from the top down removes 0.02/5 and then 0.03/20 from the variance. The degrees
// of freedom move down with it: 5 - 1 = 4, then (4 - 1) x 5 = 15, then (3 + 3 - 2) x 4 x 5 = 80.
DesignInputs FourLevelRBClasses(double model4, double model3) {
  DesignInputs in = test::BaseDesign(4, 2);
  in.txtNB[4] = 5;
  in.txtNB[3] = 4;
  test::SetGroups(in, 2, 3, 3);
  test::SetGroups(in, 1, 20, 20);
  in.txtICC[4] = in.txtICC[3] = 0.05;
  in.txtICC[2] = 0.1;
  in.txtTauSq[4] = 0.02;
  in.txtTauSq[3] = 0.03;
  in.txtModel[4] = in.txtPop[4] = model4;
  in.txtModel[3] = in.txtPop[3] = model3;
  in.txtd = 0.25;
  return in;
}

// Assignment is at level 3, so level 4 is the only block level. Random, it leaves 6 - 1 = 5
// degrees of freedom; fixed, (2 + 2 - 2) x 6 = 12.
DesignInputs FourLevelRBTeachers(double model4) {
  DesignInputs in = test::BaseDesign(4, 3);
  in.txtNB[4] = 6;
  test::SetGroups(in, 3, 2, 2);
  test::SetGroups(in, 2, 3, 3);
  test::SetGroups(in, 1, 10, 10);
  in.txtICC[4] = 0.02;
  in.txtICC[3] = 0.08;
  in.txtICC[2] = 0.1;
  in.txtTauSq[4] = 0.01;
  in.txtModel[4] = in.txtPop[4] = model4;
  in.txtd = 0.3;
  return in;
}

TEST(MeansPower, WorkedExamples) {
  // This is 320 x 360 / 680, the product of the two group sizes over their sum.
  const double h3 = 338.8235294117647 / 2;
  const Worked cases[] = {
      {"two-level HD", ComputeTwoLevelHDMeans, TwoLevelHD(), 2.9361, 18},
      {"three-level HD", ComputeThreeLevelHDMeans, ThreeLevelHD(0), 2.0680, 12},
      // Level 2 fixed: D = 0.85 + 0.1 * 49.4118 = 5.7912.
      {"three-level HD, level 2 fixed", ComputeThreeLevelHDMeans, ThreeLevelHD(1), std::sqrt(h3 / 5.7912) * 0.4, 12},
      {"two-level RB random", ComputeTwoLevelRBStudentsMeans, TwoLevelRB(0), 1.9781, 9},
      {"two-level RB fixed", ComputeTwoLevelRBStudentsMeans, TwoLevelRB(1), 2.2361, 180},
      {"four-level RB classes, both random", ComputeFourLevelRBClassesMeans, FourLevelRBClasses(0, 0), 2.4794, 4},
      {"four-level RB classes, 4 fixed", ComputeFourLevelRBClassesMeans, FourLevelRBClasses(1, 0), 3.1836, 15},
      {"four-level RB classes, both fixed", ComputeFourLevelRBClassesMeans, FourLevelRBClasses(1, 1), 3.6596, 80},
      {"four-level RB teachers", ComputeFourLevelRBTeachersMeans, FourLevelRBTeachers(0), 1.8974, 5},
      {"four-level RB teachers, 4 fixed", ComputeFourLevelRBTeachersMeans, FourLevelRBTeachers(1), 1.9640, 12},
  };
  for (const auto &c : cases) {
    CalcFields cf;
    c.proc(c.in, cf);
    EXPECT_NEAR(cf.xLambda, c.lambda, 5e-5) << c.name;
    EXPECT_EQ(cf.xdf, c.df) << c.name;
    EXPECT_EQ(cf.xValidTestdf, 1) << c.name;
    EXPECT_EQ(cf.xValidDF, kAllValid) << c.name;
    EXPECT_EQ(cf.xValidQ, kAllValid) << c.name;
  }
}

// The two checks have different limits. One cluster a group leaves 1 + 1 - 2 = 0, which the level
// check accepts and the test check refuses; a covariate at that level makes it -1, and then both
// refuse. Lambda must stay finite even without a usable test.
TEST(MeansPower, FewTopLevelUnits) {
  DesignInputs in = TwoLevelHD();
  test::SetGroups(in, 2, 1, 1);
  CalcFields cf;
  ComputeTwoLevelHDMeans(in, cf);
  EXPECT_EQ(cf.xdf, 0);
  EXPECT_EQ(cf.xValidTestdf, 0);
  EXPECT_EQ(cf.xValidDF[2], 1);
  EXPECT_TRUE(std::isfinite(cf.xLambda));

  in.txtQ[2] = 1;
  cf = {};
  ComputeTwoLevelHDMeans(in, cf);
  EXPECT_EQ(cf.xdf, -1);
  EXPECT_EQ(cf.xValidTestdf, 0);
  EXPECT_EQ(cf.xValidDF[2], 0);

  // One top-level random block and no covariates: no test df, lambda still written.
  DesignInputs rb = TwoLevelRB(0);
  rb.txtNB[2] = 1;
  cf = {};
  ComputeTwoLevelRBStudentsMeans(rb, cf);
  EXPECT_EQ(cf.xdf, 0);
  EXPECT_EQ(cf.xValidTestdf, 0);
  EXPECT_TRUE(std::isfinite(cf.xLambda));
}

// The flag falls only as a report; the reduction is still applied. With 0.3 at level 2 the
// variance drops from 0.029 to 0.009 + 0.014 = 0.023, so lambda rises from 2.9361 to about 3.297.
TEST(MeansPower, RSquaredWithoutCovariatesClearsTheLevel) {
  for (int level = 1; level <= 2; ++level) {
    DesignInputs in = TwoLevelHD();
    in.txtRsq[level] = 0.3;
    CalcFields plain, cf;
    ComputeTwoLevelHDMeans(TwoLevelHD(), plain);
    ComputeTwoLevelHDMeans(in, cf);
    EXPECT_EQ(cf.xValidQ[level], 0) << level;
    EXPECT_GT(cf.xLambda, plain.xLambda) << level; // (1 - R) still enters D
  }
  DesignInputs rb = TwoLevelRB(0);
  rb.txtRsq[1] = 0.2;
  CalcFields cf;
  ComputeTwoLevelRBStudentsMeans(rb, cf);
  EXPECT_EQ(cf.xValidQ[1], 0);
}

// The procedure keeps the sign of the effect in lambda, so code that needs a size must take the
// absolute value itself.
TEST(MeansPower, SignOfTheEffect) {
  DesignInputs in = TwoLevelHD();
  in.txtd = -0.5;
  CalcFields cf;
  ComputeTwoLevelHDMeans(in, cf);
  EXPECT_NEAR(cf.xLambda, -2.9361, 5e-5);
}

// With no block variance, lambda equals that of the fixed model, but the degrees of freedom stay
// at 10 - 1 = 9 and not 180: the model choice decides them, not the size of the variance.
TEST(MeansPower, RandomBlockWithoutVarianceStillDecidesDf) {
  DesignInputs in = TwoLevelRB(0);
  in.txtTauSq[2] = 0;
  CalcFields cf;
  ComputeTwoLevelRBStudentsMeans(in, cf);
  EXPECT_NEAR(cf.xLambda, 2.2361, 5e-5);
  EXPECT_EQ(cf.xdf, 9);
}

// Degrees of freedom of every blocked design and every combination of block
// models, with distinct counts and covariates at each level.
TEST(MeansPower, TestDegreesOfFreedomForEveryBlocking) {
  struct Case {
    int L, r;
    double model2, model3, model4; // block level models (ignored where not a block)
    double df;
  };
  // Counts: NB = 3 (level 2), 4 (level 3), 5 (level 4); NT/NC = 6/7 (level 1),
  // 2/3 (level 2), 4/2 (level 3); Q = 1, 1, 2, 1 at levels 1..4.
  const Case cases[] = {
      // Two levels, assigned at 1.
      {2, 1, 0, 0, 0, 3 - 1 - 1},
      {2, 1, 2, 0, 0, 3 - 1 - 1},
      {2, 1, 1, 0, 0, (6 + 7 - 2) * 3 - 1},
      // Three levels, assigned at 1.
      {3, 1, 0, 0, 0, 4 - 1 - 2},
      {3, 1, 0, 1, 0, (3 - 1) * 4 - 1},
      {3, 1, 1, 1, 0, (6 + 7 - 2) * 3 * 4 - 1},
      // Three levels, assigned at 2.
      {3, 2, 0, 0, 0, 4 - 1 - 2},
      {3, 2, 0, 1, 0, (2 + 3 - 2) * 4 - 1},
      // Four levels, assigned at 1.
      {4, 1, 0, 0, 0, 5 - 1 - 1},
      {4, 1, 0, 0, 1, (4 - 1) * 5 - 2},
      {4, 1, 0, 1, 1, (3 - 1) * 4 * 5 - 1},
      {4, 1, 1, 1, 1, (6 + 7 - 2) * 3 * 4 * 5 - 1},
      // Four levels, assigned at 2.
      {4, 2, 0, 0, 0, 5 - 1 - 1},
      {4, 2, 0, 0, 1, (4 - 1) * 5 - 2},
      {4, 2, 0, 1, 1, (2 + 3 - 2) * 4 * 5 - 1},
      // Four levels, assigned at 3.
      {4, 3, 0, 0, 0, 5 - 1 - 1},
      {4, 3, 0, 0, 1, (4 + 2 - 2) * 5 - 2},
  };
  // The arrays are filled even for levels a design lacks, so a count or covariate taken from the
  // wrong level gives a wrong result. The highest level not fixed supplies the degrees of freedom,
  // less its own covariates: with level 4 fixed and level 3 random, (4 - 1) x 5 - 2 = 13. Model 2
  // counts as random here, like 0.
  for (const auto &c : cases) {
    DesignInputs in = test::BaseDesign(c.L, c.r);
    in.txtNB = {0, 0, 3, 4, 5};
    in.txtNT = {0, 6, 2, 4, 1};
    in.txtNC = {0, 7, 3, 2, 1};
    in.txtQ = {0, 1, 1, 2, 1};
    in.txtRsq = {0, 0.1, 0.1, 0.1, 0.1};
    in.txtICC = {0, 0, 0.05, 0.05, 0.05};
    in.txtTauSq = {0, 0, 0.02, 0.02, 0.02};
    in.txtModel = {0, 0, c.model2, c.model3, c.model4};
    in.txtd = 0.3;
    CalcFields cf;
    ComputeRBMeans(in, cf, c.L, c.r);
    EXPECT_EQ(cf.xdf, c.df) << c.L << " levels at " << c.r << " models " << c.model2 << c.model3 << c.model4;
  }
}

// The per-level degrees of freedom of the four-level design assigned at 2:
// the level-1 check uses 4*5*3*19 + 4*5*3*19 = 2280.
TEST(MeansPower, LevelDegreesOfFreedom) {
  for (double q1 : {2280.0, 2281.0}) {
    // Making the blocks fixed or random must not alter the level-1 check.
    for (double m : {0.0, 1.0}) {
      DesignInputs in = FourLevelRBClasses(m, m);
      in.txtQ[1] = q1;
      CalcFields cf;
      ComputeFourLevelRBClassesMeans(in, cf);
      EXPECT_EQ(cf.xValidDF[1], q1 == 2280.0 ? 1 : 0);
    }
  }
  // Hierarchical: level 1 of the three-level design has
  // (10-1)*4*8 + (12-1)*5*6 = 618 degrees of freedom.
  for (double q1 : {618.0, 619.0}) {
    // Using up all 618 leaves 0, which is still valid; one covariate more is not. Level 2 keeps
    // its own flag and is unaffected.
    DesignInputs in = ThreeLevelHD(0);
    in.txtQ[1] = q1;
    CalcFields cf;
    ComputeThreeLevelHDMeans(in, cf);
    EXPECT_EQ(cf.xValidDF[1], q1 == 618.0 ? 1 : 0);
    EXPECT_EQ(cf.xValidDF[2], 1);
  }
}

} // namespace
} // namespace tw
