/*
 * Runs the combined refresh and checks that its steps feed each other: ICCs derived in one step
 * reach the tau step, and effect size results reach the shared model.
 */
#include "app/variance/refresh.h"
#include "helpers.h"

#include <gtest/gtest.h>

using namespace tw::variance;
using namespace tw::variance::test;

TEST(VarianceRefresh, TauSqSeesTheIccsThePassDerived)
{
    VarianceInputs in = MeansDesign(3);
    in.RandomizedAt = 1;
    in.IccMetric = 2;
    // Variances 1 and 0.25 give ICC 0.2; span 0 at level 3 gives ICC 0.
    in.txtMRange = {0, 4, 2, 0, 0};
    in.TauSqMetric = 3;
    in.txtOmega = {0, 0, 1, 0, 0};
    VarianceModel m;
    const VarianceRefresh r = RunVarianceSteps(in, m, true);
    ASSERT_NEAR(r.boxes.txtICC[2], 0.2, 1e-15);
    EXPECT_NEAR(*r.tau.txtTauSq[2], 0.2 * 1 / 0.8, 1e-15); // tau = ICC * omega / W
    EXPECT_EQ(m.icc.ValidICC[0], 1);
    EXPECT_EQ(m.tau.ValidTauSq[0], 0); // level 3 has ICC 0 in omega entry
    EXPECT_EQ(r.tau.Message, "When ICC is zero, omega is undefined");
}

TEST(VarianceRefresh, EffectSizeWindowOnlyFromTheIccPassWithoutRedisplay)
{
    VarianceInputs in = BinaryDesign(2, 0.5);
    in.txtOR = 1e6;
    VarianceModel m;
    // A marker value that any recomputation would replace.
    m.es.ComputedOR = 3;
    // Without redisplay, just the ICC pass may request the window.
    const VarianceRefresh r = RunVarianceSteps(in, m, false);
    EXPECT_EQ(r.icc.es.ProblemWindow, WindowRequest::Show);
    EXPECT_EQ(r.es.ProblemWindow, WindowRequest::None);
    EXPECT_EQ(m.es.ValidES, 0);
    EXPECT_EQ(m.es.ComputedOR, 3); // kept while the pair is invalid
    EXPECT_EQ(m.es.txtEvent2, 0);
}
