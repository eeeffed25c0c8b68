/*
 * Runs docompute from a whole design to what the user would see: power, cost, captions, window
 * requests and framed cells. Inputs go in as a DesignInputs, numbers and flags come back in a
 * CalcFields, and the display requests in the returned ComputeOutcome. Many tests reuse one
 * CalcFields for several runs on purpose, because a failed run keeps the last power while flags
 * and captions must be judged anew. The remaining tests change one option or input of a valid
 * two-level design and look at which outputs react.
 */
#include "Compute.h"

#include <cmath>

#include <gtest/gtest.h>

#include "EngineFixtures.h"
#include "EngineTexts.h"

namespace tw {
namespace {

// Compared whole, with the trailing space: when two problems occur together their texts are joined
// without any separator of their own.
const std::string kDfText = "There are insufficient degrees of freedom.\r\rTry increasing the number of units and/or "
                            "decreasing the number of covariates. ";
const std::string kQText = "It is not possible for R-squared at any level to be greater than zero when there are no "
                           "covariates at that level. ";

// The variance factor is 0.1 x (1/10 + 1/10) + 0.9 x (1/200 + 1/200) = 0.029, so the noncentrality
// is 0.5/sqrt(0.029) = 2.9361. Costs are per unit of a level: 10 for an individual, 500 for a
// cluster.
DesignInputs ValidDesign() {
  DesignInputs in = test::BaseDesign(2, 2);
  test::SetGroups(in, 2, 10, 10);
  test::SetGroups(in, 1, 20, 20);
  in.txtICC[2] = 0.1;
  in.txtd = 0.5;
  in.txtCostT = in.txtCostC = {0, 10, 500, 0, 0};
  return in;
}

TEST(Compute, ValidDesignShowsPowerAndCost) {
  CalcFields cf;
  ComputeOptions opt;
  opt.currencySymbol = "$";
  const ComputeOutcome out = docompute(ValidDesign(), cf, opt);
  EXPECT_EQ(cf.xValid, 1);
  EXPECT_NEAR(cf.xLambda, 2.9361, 5e-5);
  // An assertion that stops the test, since the next lines dereference the optional.
  ASSERT_TRUE(out.display.powerCaption);
  // The noncentral t of the worked design: lambda 2.9361 on 18 df.
  EXPECT_EQ(*out.display.powerCaption, "Power = 0.7929");
  EXPECT_EQ(out.display.powerAlignment, 1);
  EXPECT_NEAR(*out.display.powerBarPercent, 79.29, 0.005);
  EXPECT_EQ(out.display.powerPanel, ShowRequest::Show);
  EXPECT_EQ(out.display.powerOuter, ShowRequest::Unchanged);
  EXPECT_EQ(out.display.problemWindow, ShowRequest::Hide);
  EXPECT_EQ(out.display.problemText, "Valid");
  EXPECT_EQ(out.display.problemTitle, "");
  EXPECT_TRUE(out.display.invalidCells.empty());
  // Per group 10 clusters x 500 and 200 individuals x 10. Against the default maximum the 14,000
  // fill 14 percent of the bar.
  EXPECT_EQ(cf.txtCost, (5000 + 5000) + (2000 + 2000));
  EXPECT_EQ(out.display.costCaption, "Cost = $14,000");
  EXPECT_NEAR(out.display.costBarPercent, 14.0, 1e-12);
  EXPECT_FALSE(out.counts);
}

TEST(Compute, NegativeEffectHasTheSamePower) {
  CalcFields a, b;
  DesignInputs in = ValidDesign();
  docompute(in, a);
  in.txtd = -0.5;
  docompute(in, b);
  // The binary procedures leave a negative sign in xLambda, but after docompute the field no
  // longer tells the direction of the effect.
  EXPECT_EQ(a.txtPower, b.txtPower);
  EXPECT_GT(b.xLambda, 0); // made absolute before power
}

TEST(Compute, InvalidEffectSizeWithoutRedisplay) {
  DesignInputs in = ValidDesign();
  in.ValidES = 0;
  CalcFields cf;
  // A stand-out old value: with the effect size marked invalid the power step is skipped and the
  // field keeps 0.33, so xValid has to be read before txtPower. The cost is still worked out.
  cf.txtPower = 0.33;
  ComputeOptions opt;
  opt.redisplay = false;
  const ComputeOutcome out = docompute(in, cf, opt);
  EXPECT_EQ(cf.xValid, 0);
  EXPECT_EQ(cf.txtPower, 0.33);
  EXPECT_EQ(*out.display.powerCaption, "Please modify effect size data");
  EXPECT_EQ(out.display.powerAlignment, 7);
  EXPECT_EQ(out.display.powerOuter, ShowRequest::Hide);
  EXPECT_EQ(out.display.effectSizeProblemWindow, ShowRequest::Unchanged);
  EXPECT_EQ(out.display.problemWindow, ShowRequest::Unchanged);
  EXPECT_EQ(out.display.problemTitle, "Problem with the effect size");
  EXPECT_EQ(out.display.problemText, "Please modify the effect size");
  EXPECT_FALSE(out.display.resetCovariateCells);
  EXPECT_EQ(out.display.costCaption, "Cost = $14,000");

  opt.redisplay = true;
  // Redisplay decides only whether the effect size window is asked to open; without it the title
  // and text are filled in but the window stays as it was.
  EXPECT_EQ(docompute(in, cf, opt).display.effectSizeProblemWindow, ShowRequest::Show);
}

// The metric chooses the wording, and for a span of the ICC kind the data type chooses between
// means and risks. Unlike the effect size window, these windows open even in batch mode and
// without redisplay, and they leave the general problem title and text empty.
TEST(Compute, InvalidVarianceEntriesOpenTheirWindows) {
  struct Case {
    int dataType, iccMetric, tauMetric;
    bool iccInvalid;
    std::string caption;
  } const cases[] = {
      {1, 1, 1, true, "Please modify ICC"},         {1, 2, 1, true, "Please modify span of means"},
      {2, 2, 1, true, "Please modify span of risks"}, {1, 1, 1, false, "Please modify tau-squared"},
      {1, 1, 2, false, "Please modify span of effects"}, {2, 1, 3, false, "Please modify omega"},
  };
  for (const auto &c : cases) {
    DesignInputs in = ValidDesign();
    in.DataType = c.dataType;
    in.IccMetric = c.iccMetric;
    in.TauSqMetric = c.tauMetric;
    (c.iccInvalid ? in.ValidICC : in.ValidTauSq) = 0;
    CalcFields cf;
    ComputeOptions opt;
    opt.batchMode = true;
    opt.redisplay = false;
    const ComputeOutcome out = docompute(in, cf, opt);
    EXPECT_EQ(cf.xValid, 0);
    EXPECT_EQ(*out.display.powerCaption, c.caption);
    EXPECT_EQ(out.display.iccWindow, c.iccInvalid ? ShowRequest::Show : ShowRequest::Unchanged);
    EXPECT_EQ(out.display.tauSqWindow, c.iccInvalid ? ShowRequest::Unchanged : ShowRequest::Show);
    EXPECT_EQ(out.display.problemTitle, "");
    EXPECT_EQ(out.display.problemText, "");
    EXPECT_EQ(cf.txtCost, 14000);
  }
}

TEST(Compute, DfAndCovariateProblemsAtTheSameLevel) {
  DesignInputs in = ValidDesign();
  test::SetGroups(in, 2, 1, 1); // no test df, level 2 df 0
  in.txtQ[2] = 1;               // level 2 df -1
  in.txtRsq[2] = 0.0;
  in.txtRsq[1] = 0.2; // R-squared without covariates at level 1
  in.txtQ[1] = 0;
  CalcFields cf;
  ComputeOptions opt;
  const ComputeOutcome out = docompute(in, cf, opt);
  EXPECT_EQ(cf.xValid, 0);
  EXPECT_EQ(*out.display.powerCaption, "Please modify data");
  // With both kinds of problem the covariate title wins, while the text carries both messages,
  // degrees of freedom first.
  EXPECT_EQ(out.display.problemTitle, "Problem with number of covariates");
  EXPECT_EQ(out.display.problemText, kDfText + kQText);
  EXPECT_EQ(out.display.problemWindow, ShowRequest::Show);
  // The first number is the level plus 1, the second the level. The last is true where the level's
  // degrees of freedom fall short and false where only R-squared lacks covariates.
  EXPECT_EQ(out.display.invalidCells,
            (std::vector<InvalidCell>{{2, 1, false}, {3, 2, true}}));

  // Both problems at one level (reachable only with counts below 1): the
  // frame surrounds the number of covariates only.
  DesignInputs same = ValidDesign();
  same.txtNT[1] = same.txtNC[1] = 0.5;
  same.txtRsq[1] = 0.2;
  CalcFields cf2;
  const auto out2 = docompute(same, cf2, opt);
  EXPECT_EQ(cf2.xValidQ[1], 0);
  EXPECT_EQ(cf2.xValidDF[1], 0);
  EXPECT_EQ(out2.display.invalidCells, (std::vector<InvalidCell>{{2, 1, true}}));

  // Only df: the degrees-of-freedom title and text.
  DesignInputs df = ValidDesign();
  // Without covariates level 2 has 1 + 1 - 2 = 0 degrees of freedom, which is enough for a level
  // but not for the test. So the message appears and no cell is framed.
  test::SetGroups(df, 2, 1, 1);
  CalcFields cf3;
  opt.batchMode = true;
  const auto out3 = docompute(df, cf3, opt);
  EXPECT_EQ(out3.display.problemTitle, "Problem with degrees of freedom");
  EXPECT_EQ(out3.display.problemText, kDfText);
  EXPECT_EQ(out3.display.problemWindow, ShowRequest::Unchanged); // batch mode keeps it closed
  EXPECT_TRUE(out3.display.invalidCells.empty()); // only the test df falls short
}

TEST(Compute, FlagsAreResetEveryRun) {
  CalcFields cf;
  DesignInputs bad = ValidDesign();
  bad.txtRsq[2] = 0.5;
  docompute(bad, cf);
  EXPECT_EQ(cf.xValidQ[2], 0);
  // Element 0 sums up the levels: it is cleared because level 2 failed. The single checks leave it
  // alone, so docompute fills it in.
  EXPECT_EQ(cf.xValidQ[0], 0);
  docompute(ValidDesign(), cf);
  EXPECT_EQ(cf.xValidQ, kAllValid);
  EXPECT_EQ(cf.xValid, 1);
}

TEST(Compute, TotalIccIsJudgedAfresh) {
  // Called without the ICC synchronisation (as the searches do), an ICC sum
  // above 0.999 words the message; a later, different problem gets its own.
  DesignInputs in = ValidDesign();
  // The design also has 0 degrees of freedom for the test in both runs. The ICC message takes
  // precedence in the first; once the sum is back at 0.1 the other problem comes to light.
  in.txtICC[2] = 0.9995;
  test::SetGroups(in, 2, 1, 1);
  CalcFields cf;
  auto out = docompute(in, cf);
  EXPECT_EQ(cf.xValidTotICC, 0);
  EXPECT_EQ(out.display.problemTitle, "Problem with the ICC");
  EXPECT_EQ(out.display.problemText, "The ICC for all levels cannot sum to more than 0.999");

  in.txtICC[2] = 0.1;
  out = docompute(in, cf);
  EXPECT_EQ(cf.xValidTotICC, 1);
  EXPECT_EQ(out.display.problemTitle, "Problem with degrees of freedom");
  EXPECT_EQ(out.display.problemText, kDfText);
}

TEST(Compute, NoAnswerFromTheDistributionsMakesTheDesignInvalid) {
  CalcFields cf;
  docompute(ValidDesign(), cf);
  const double lastPower = cf.txtPower;
  DesignInputs in = ValidDesign();
  in.txtAlpha = 0; // no quantile at probability 0
  auto out = docompute(in, cf);
  EXPECT_EQ(cf.xValid, 0);
  // A run without an answer leaves the previous power in place and marks it only through xValid.
  EXPECT_EQ(cf.txtPower, lastPower);
  EXPECT_EQ(*out.display.powerCaption, "Please modify data");
  EXPECT_EQ(out.display.problemTitle, std::string(Text(EngineText::ProblemPowerTitle)));
  EXPECT_EQ(out.display.problemText, std::string(Text(EngineText::ProblemPowerText)));
  EXPECT_EQ(out.display.problemWindow, ShowRequest::Show);

  // ICCs that leave no level-1 share (reached only without the ICC checks).
  in = ValidDesign();
  in.txtICC[2] = 1.0;
  in.DType = 1;
  out = docompute(in, cf);
  EXPECT_EQ(cf.xValid, 0);
  // Whatever goes wrong in the distributions, NaN is not stored as the power.
  EXPECT_FALSE(std::isnan(cf.txtPower));
  // R-squared of 1.5 makes the variance negative: NaN noncentrality.
  in = ValidDesign();
  // The factor 1 - 1.5 turns 0.029 into -0.0145, which has no real square root. One covariate at
  // each level keeps the covariate check satisfied, so the power problem is the one reported.
  in.txtRsq[1] = in.txtRsq[2] = 1.5;
  in.txtQ[1] = in.txtQ[2] = 1;
  out = docompute(in, cf);
  EXPECT_EQ(cf.xValid, 0);
  EXPECT_EQ(out.display.problemTitle, std::string(Text(EngineText::ProblemPowerTitle)));
}

TEST(Compute, VeryLargeTrialHasFullPower) {
  // 10^5 clusters of 10^6 per group, counts inside the boxes' limits, ICC 0:
  // N_T = N_C = 1e11, H = 1e11, D = 1, lambda = sqrt(5e10) * 0.5 = 111803.4,
  // df = 199998; power = 1 - F(1.96) + F(-1.96) = 1 - 0 + 0 = 1.
  DesignInputs in = ValidDesign();
  test::SetGroups(in, 2, 1e5, 1e5);
  test::SetGroups(in, 1, 1e6, 1e6);
  in.txtICC[2] = 0;
  // Clears the costs, which for 1e11 individuals per group would run to 1e12 and have no part in
  // this test.
  in.txtCostT = in.txtCostC = {};
  CalcFields cf;
  const auto out = docompute(in, cf);
  EXPECT_NEAR(cf.xLambda, 111803.3989, 1e-4);
  EXPECT_EQ(cf.xdf, 199998);
  EXPECT_EQ(cf.xValid, 1);
  EXPECT_NEAR(cf.txtPower, 1.0, 1e-15);
  ASSERT_TRUE(out.display.powerCaption);
  EXPECT_EQ(*out.display.powerCaption, "Power = 1.0000");
}

TEST(Compute, GraphSweepLeavesCaptionsAlone) {
  CalcFields cf;
  ComputeOptions opt;
  opt.graphSweep = true;
  const auto out = docompute(ValidDesign(), cf, opt);
  // A sweep gets its power from the CalcFields; the optional display values stay empty so that the
  // captions on screen are not overwritten at each point.
  EXPECT_GT(cf.txtPower, 0.0);
  EXPECT_FALSE(out.display.powerCaption);
  EXPECT_FALSE(out.display.powerBarPercent);
  EXPECT_EQ(out.display.powerAlignment, 1);
}

TEST(Compute, PowerDisplayModes) {
  CalcFields cf;
  ComputeOptions opt;
  opt.showPowerUsingGraph = true;
  opt.showPowerUsingDigits = false;
  const auto out = docompute(ValidDesign(), cf, opt);
  // The graph asks for the outer frame and leaves the panel alone, the reverse of the default
  // display with digits.
  EXPECT_EQ(out.display.powerOuter, ShowRequest::Show);
  EXPECT_EQ(out.display.powerPanel, ShowRequest::Unchanged);
}

// Each group's cost is rounded to a whole amount before the two are added, with halves going to
// the even number: 0.25 x 10 = 2.5 becomes 2, and 2 + 2 = 4. The bar stops at 100 percent, and a
// maximum of 0 gives a full bar for a positive cost.
TEST(Compute, CostCaptionAndBar) {
  struct Case {
    double costT2, costC2, maxCost;
    std::string caption;
    double bar;
  } const cases[] = {
      {0, 0, 100000, "Cost = n/a", 0},
      {0.25, 0.25, 100000, "Cost = \u20ac4", 0.004}, // 2.5 and 2.5 round to 2 each
      {0.1, 0, 100000, "Cost = \u20ac1", 0.001},
      {40000, 40000, 100000, "Cost = \u20ac800,000", 100},
      {2000, 2000, 0, "Cost = \u20ac40,000", 100},
  };
  for (const auto &c : cases) {
    DesignInputs in = ValidDesign();
    in.txtCostT = {0, 0, c.costT2, 0, 0};
    in.txtCostC = {0, 0, c.costC2, 0, 0};
    CalcFields cf;
    ComputeOptions opt;
    opt.currencySymbol = "\u20ac";
    opt.currencyPosition = 1;
    opt.maxCost = c.maxCost;
    const auto out = docompute(in, cf, opt);
    EXPECT_EQ(out.display.costCaption, c.caption) << c.costT2;
    EXPECT_NEAR(out.display.costBarPercent, c.bar, 1e-12) << c.costT2;
  }
  DesignInputs in = ValidDesign();
  // 3e9 x 10 clusters is too large to show, so the caption falls back to n/a and the problem flag
  // is set.
  in.txtCostT[2] = 3e9;
  CalcFields cf;
  EXPECT_EQ(docompute(in, cf).display.costCaption, "Cost = n/a");
  EXPECT_EQ(cf.txtCostProblem, 1);
  ComputeOptions after;
  after.currencySymbol = "\u20ac";
  after.currencyPosition = 2;
  // 123456.7 x 10 = 1,234,567 per group, twice that in total. Running on the same CalcFields shows
  // that a cost problem is cleared by the next good run.
  in.txtCostT = in.txtCostC = {0, 0, 123456.7, 0, 0};
  EXPECT_EQ(docompute(in, cf, after).display.costCaption, "Cost = 2,469,134\u20ac");
  EXPECT_EQ(cf.txtCostProblem, 0);
}

TEST(Compute, ModelCopiesAndCellCounts) {
  DesignInputs in = test::BaseDesign(3, 3, 2);
  test::SetGroups(in, 3, 10, 10);
  test::SetGroups(in, 2, 4, 4);
  test::SetGroups(in, 1, 10, 10);
  test::SetBinaryEffect(in, 0.2, 2.0);
  in.txtICC = {0, 0, 0.05, 0.05, 0};
  in.LogitVar = {0, 0, 0.1, 0.1, 0};
  // Codes 0 and 1 are copied to txtPop before the calculation, so level 2 changes from 0 to 1. The
  // copy is returned in the outcome.
  in.txtModel = {0, 0, 1, 2, 0};
  in.txtPop = {0, 0, 0, 1, 0}; // code 2 keeps the earlier copy
  CalcFields cf;
  const auto out = docompute(in, cf);
  EXPECT_EQ(out.txtPop, (LevelValues{0, 0, 1, 1, 0}));
  ASSERT_TRUE(out.counts);
  EXPECT_EQ(out.counts->pnlN[1], "10");
  EXPECT_EQ(cf.xValid, 1);

  // The same rows cost the same for means and binary outcomes.
  in.txtCostT = in.txtCostC = {0, 5, 50, 500, 0};
  DesignInputs means = in;
  means.DataType = 1;
  means.txtd = 0.3;
  CalcFields a, b;
  docompute(in, a);
  docompute(means, b);
  EXPECT_EQ(a.txtCost, b.txtCost);
  EXPECT_GT(a.txtCost, 0);
}

TEST(Compute, LevelsAboveTheDesignGetNoFrame) {
  DesignInputs in = ValidDesign();
  in.txtRsq[3] = in.txtRsq[4] = 0.5; // rows 3 and 4 are not part of a two-level design
  in.txtRsq[2] = 0.5;
  CalcFields cf;
  const auto out = docompute(in, cf);
  // Only level 2 is framed: the check stops at NumLevels, and the leftovers in rows 3 and 4
  // neither clear a flag nor make the design invalid.
  EXPECT_EQ(out.display.invalidCells, (std::vector<InvalidCell>{{3, 2, false}}));
  EXPECT_EQ(cf.xValidQ[3], 1);
  EXPECT_EQ(cf.xValidQ[4], 1);
}

// A design needs 2 to 4 levels and an assignment between level 1 and its top level. Outside that
// no procedure runs, the cost included.
TEST(Compute, OutsideTheTableRunsNothingAndShowsNoPower) {
  struct Case { int levels, assignedAt; } cases[] = {{2, 3}, {2, 0}, {5, 2}, {1, 1}, {3, 4}};
  for (const auto &c : cases) {
    DesignInputs in = ValidDesign();
    in.NumLevels = c.levels;
    in.RandomizedAt = c.assignedAt;
    CalcFields cf;
    docompute(ValidDesign(), cf); // a valid power shown before
    // A marker that shows the cost step was skipped; the valid run before it shows that an old
    // xValid of 1 does not survive.
    cf.txtCost = 77;
    const auto out = docompute(in, cf);
    EXPECT_FALSE(out.powerProcedureRan);
    EXPECT_EQ(cf.txtCost, 77);
    EXPECT_EQ(cf.xValid, 0) << c.levels << " " << c.assignedAt;
    EXPECT_EQ(out.display.powerCaption, std::optional<std::string>("Please modify data"));
    EXPECT_EQ(out.display.problemTitle, "Problem with the power");
    EXPECT_EQ(out.display.problemWindow, ShowRequest::Show);
  }
}

// Powers of the worked designs against the distributions computed apart.
TEST(Compute, WorkedDesignsGiveTheirPower) {
  DesignInputs oneTailed = ValidDesign();
  // The whole error probability now lies in one tail, which lowers the critical value and raises
  // the power for the same noncentrality.
  oneTailed.txtTails = 1;
  DesignInputs riskDifference = test::BaseDesign(2, 2, 2);
  test::SetGroups(riskDifference, 2, 10, 10);
  test::SetGroups(riskDifference, 1, 20, 20);
  test::SetBinaryEffect(riskDifference, 0.2, 2.0, 3);
  riskDifference.txtICC[2] = 0.05;
  riskDifference.LogitVar[2] = 0.1;
  // The critical distance uses the pooled variance and the spread under the effect the separate
  // one: (0.13333 - 1.96 x 0.058954)/0.058575 = 0.3036, and the normal distribution gives 0.6193
  // there. Using the noncentrality 2.2617 alone would give about 0.6186.
  riskDifference.PowerOption = 2; // the normal test
  const struct {
    const char *name;
    DesignInputs in;
    const char *caption;
  } cases[] = {
      {"two-tailed t", ValidDesign(), "Power = 0.7929"},
      {"one-tailed t", oneTailed, "Power = 0.8806"},
      {"risk difference, normal test", riskDifference, "Power = 0.6193"},
  };
  for (const auto &c : cases) {
    CalcFields cf;
    const auto out = docompute(c.in, cf);
    EXPECT_EQ(cf.xValid, 1) << c.name;
    EXPECT_EQ(out.display.powerCaption, std::optional<std::string>(c.caption)) << c.name;
  }
}

// Counts below 1 and values that are no number reach the engine from files
// and searches; none of them may show a power.
TEST(Compute, UnusableInputsShowTheProblemNeverAPower) {
  const double nan = std::nan(""), inf = HUGE_VAL;
  using Edit = void (*)(DesignInputs &, double);
  // Lambdas without captures convert to the plain function pointer Edit, so the value to set is
  // passed in as an argument.
  const struct {
    const char *name;
    Edit edit;
    double value;
  } cases[] = {
      {"no treated individuals", [](DesignInputs &in, double v) { in.txtNT[1] = v; }, 0.0},
      {"half a control cluster", [](DesignInputs &in, double v) { in.txtNC[2] = v; }, 0.5},
      {"negative count", [](DesignInputs &in, double v) { in.txtNT[2] = v; }, -3.0},
      {"count no number", [](DesignInputs &in, double v) { in.txtNC[1] = v; }, nan},
      {"count infinite", [](DesignInputs &in, double v) { in.txtNT[2] = v; }, inf},
      {"ICC no number", [](DesignInputs &in, double v) { in.txtICC[2] = v; }, nan},
      {"R-squared no number", [](DesignInputs &in, double v) { in.txtRsq[1] = v; }, nan},
      {"alpha no number", [](DesignInputs &in, double v) { in.txtAlpha = v; }, nan},
      {"d no number", [](DesignInputs &in, double v) { in.txtd = v; }, nan},
      {"d infinite", [](DesignInputs &in, double v) { in.txtd = v; }, inf},
  };
  for (const auto &c : cases) {
    DesignInputs in = ValidDesign();
    c.edit(in, c.value);
    CalcFields cf;
    // Starts from a valid result, so a run that merely left the fields untouched would fail the
    // test.
    docompute(ValidDesign(), cf);
    const auto out = docompute(in, cf);
    EXPECT_EQ(cf.xValid, 0) << c.name;
    // Even for a bad d the general caption appears: the wording about effect size data depends on
    // the ValidES entry flag, which is not cleared here.
    EXPECT_EQ(out.display.powerCaption, std::optional<std::string>("Please modify data")) << c.name;
    EXPECT_FALSE(out.display.problemTitle.empty()) << c.name;
    EXPECT_EQ(out.display.problemWindow, ShowRequest::Show) << c.name;
  }
  // The blocks of a randomised-blocks design count, and their tau-squared.
  for (double nb : {0.0, nan}) {
    DesignInputs in = test::BaseDesign(2, 1);
    test::SetGroups(in, 1, 10, 10);
    in.txtNB[2] = nb;
    in.txtd = 0.3;
    CalcFields cf;
    docompute(in, cf);
    EXPECT_EQ(cf.xValid, 0) << nb;
  }
  DesignInputs blocks = test::BaseDesign(2, 1);
  test::SetGroups(blocks, 1, 10, 10);
  blocks.txtNB[2] = 10;
  blocks.txtd = 0.3;
  blocks.txtTauSq[2] = nan;
  CalcFields cf;
  docompute(blocks, cf);
  EXPECT_EQ(cf.xValid, 0);
  // Counts of the unused group boxes of a blocked level are not read.
  blocks.txtTauSq[2] = 0.05;
  blocks.txtNT[2] = blocks.txtNC[2] = 0;
  docompute(blocks, cf);
  // The preceding run on this CalcFields was invalid, so this also shows that a usable design
  // recovers from a NaN run.
  EXPECT_EQ(cf.xValid, 1);
}

} // namespace
} // namespace tw
