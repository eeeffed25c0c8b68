/*
 * Checks the stepping of numeric boxes in two layers. Spin takes one step and holds it within
 * limits, and SnapToStep moves a result onto a multiple of the step. PressSpinner joins these with
 * the step sizes and link flags of a level, and says which value results and whether it is to be
 * copied to the linked box. Two tables feed parameterised tests, one row for each press, and plain
 * tests cover what a tolerance would hide, such as landing on exactly 0.
 */
#include "grid/model/spin.h"
#include "grid/model/spinners.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace tw::commands;

namespace {

// One press of the stepping rule on its own.
struct SpinCase {
    const char *what;
    int direction;
    double value;
    int decimals;
    // Lower bound, whether it is included, upper bound, whether it is included: {0, true, 1,
    // false} allows 0 but not 1.
    SpinLimits limits;
    // Multiplies the step that the decimals give: 2 decimals and a factor of 10 make 0.01 * 10 =
    // 0.1, so 5 goes down to 4.9.
    int mfac;
    double expected;
};

const SpinCase kSpinCases[] = {
    {"up at an exclusive maximum stays", 1, 0.99, 2, {0, true, 1, false}, 1, 0.99},
    {"down at an inclusive minimum stays", -1, 0.0, 2, {0, true, 1, false}, 1, 0.0},
    {"down to an inclusive minimum is exact", -1, 0.01, 2, {0, true, 1, false}, 1, 0.0},
    {"exclusive minimum, one step inside", -1, 0.02, 2, {0, false, 1, false}, 1, 0.01},
    {"exclusive minimum holds", -1, 0.01, 2, {0, false, 1, false}, 1, 0.01},
    {"typed above the maximum, up", 1, 12, 0, {0, true, 10, true}, 1, 10},
    {"typed above the maximum, down ignores it", -1, 12, 0, {0, true, 10, true}, 1, 11},
    {"0 decimals step 1", 1, 5, 0, {0, true, 100, true}, 1, 6},
    {"1 decimal step 0.1", 1, 5, 1, {0, true, 100, true}, 1, 5.1},
    {"2 decimals step 0.01", 1, 5, 2, {0, true, 100, true}, 1, 5.01},
    {"0 decimals mfac 10", 1, 5, 0, {0, true, 100, true}, 10, 15},
    {"1 decimal mfac 10", 1, 5, 1, {0, true, 100, true}, 10, 6},
    {"2 decimals mfac 10", -1, 5, 2, {0, true, 100, true}, 10, 4.9},
    {"direction 0 writes nothing", 0, 0.5, 2, {0, true, 1, false}, 1, 0.5},
    {"direction 2 writes nothing", 2, 0.5, 2, {0, true, 1, false}, 1, 0.5},
    {"3 decimals up to 0.999", 1, 0.998, 3, {0, true, 1, false}, 1, 0.999},
};

// GoogleTest registers the table's tests as Cases/SpinRule, so the plain TEST(SpinRule, ...) tests
// below can use the same name without mixing two fixtures in one suite.
class SpinRule : public ::testing::TestWithParam<SpinCase> {};

TEST_P(SpinRule, OnePress)
{
    const SpinCase &c = GetParam();
    // The tolerance absorbs the binary rounding of values such as 5.1; ExactlyAtBounds makes the
    // comparisons that must hold without it.
    EXPECT_NEAR(Spin(c.direction, c.value, c.decimals, c.limits, c.mfac), c.expected, 1e-12) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, SpinRule, ::testing::ValuesIn(kSpinCases));

TEST(SpinRule, ExactlyAtBounds)
{
    // The bound itself, bit for bit, not merely close to it.
    EXPECT_EQ(Spin(-1, 0.01, 2, {0, true, 1, false}, 1), 0.0);
    EXPECT_EQ(Spin(1, 0.99, 2, {0, true, 1, false}, 1), 1.0 - 0.01);
    // Ten presses of 0.01 must use up 0.10 completely, so an error carried from one press to the
    // next would show at the end.
    double v = 0.10;
    for (int i = 0; i < 10; ++i)
        v = Spin(-1, v, 2, {0, true, 1, false}, 1);
    EXPECT_EQ(v, 0.0);
    // Plain arithmetic would not have got there.
    double plain = 0.10;
    for (int i = 0; i < 10; ++i)
        plain -= 0.01;
    EXPECT_NE(plain, 0.0);
}

TEST(SpinRule, RoundHalfEven)
{
    // A tie goes to the even neighbour: 2.5 falls to 2 while 3.5 rises to 4. std::round would give
    // 3 for the first.
    EXPECT_EQ(RoundHalfEven(2.5), 2.0);
    EXPECT_EQ(RoundHalfEven(3.5), 4.0);
    EXPECT_EQ(RoundHalfEven(-2.5), -2.0);
    EXPECT_EQ(RoundHalfEven(2.4), 2.0);
}

TEST(SpinRule, SnapMovesBackTowardTheOldValue)
{
    // The first argument is the value after the step. From 23, a step of 10 gives 33, which goes
    // back down to 30, so the press lands on the next multiple instead of passing it.
    EXPECT_EQ(SnapToStep(33, 10, 1), 30);  // up press on 23
    EXPECT_EQ(SnapToStep(13, 10, -1), 20); // down press on 23
    EXPECT_EQ(SnapToStep(40, 10, 1), 40);
    EXPECT_EQ(SnapToStep(-5, 10, 1), -5);  // negative: never snapped
    EXPECT_EQ(SnapToStep(7, 1, 1), 7);
    EXPECT_EQ(SnapToStep(250, 100, -1), 300);
}

// One press of a main-window spinner: step, snap and link.
struct PressCase {
    const char *what;
    const char *spinner;
    int direction;
    double value;
    int decimals;
    int nStep, costStep, spanStep;
    bool link;
    double maxSpan;
    double expected;
    bool copies;
};

// The rows follow step, limits and snap together: a span of 3 with step 10 goes to 13 and snaps
// back to 10. Units going down from 5 end at 10, while a cost going down from 5 may end at 0.
const PressCase kPressCases[] = {
    {"ICC 0.99 up stays", "spnIcc", 1, 0.99, 2, 1, 10, 1, true, 0.99, 0.99, false},
    {"ICC 0.998 up with 3 decimals", "spnIcc", 1, 0.998, 3, 1, 10, 1, true, 0.99, 0.999, false},
    {"units down on 5 step 10", "spnNC", -1, 5, 0, 10, 10, 1, true, 0.99, 10, true},
    {"units up on 999,995 step 10", "spnNC", 1, 999995, 0, 10, 10, 1, true, 0.99, 1000000, true},
    {"units up on 23 step 10", "spnNC", 1, 23, 0, 10, 10, 1, true, 0.99, 30, true},
    {"units down on 23 step 10", "spnNC", -1, 23, 0, 10, 10, 1, true, 0.99, 20, true},
    {"units up on 30 step 10", "spnNC", 1, 30, 0, 10, 10, 1, true, 0.99, 40, true},
    {"units down on 30 step 10", "spnNC", -1, 30, 0, 10, 10, 1, true, 0.99, 20, true},
    {"units unlinked", "spnNT", 1, 4, 0, 1, 10, 1, false, 0.99, 5, false},
    {"blocked units never copy", "spnNB", 1, 4, 0, 1, 10, 1, true, 0.99, 5, false},
    {"cost up on 45 step 10", "spnCostC", 1, 45, 0, 1, 10, 1, true, 0.99, 50, true},
    {"cost down on 5 step 10", "spnCostC", -1, 5, 0, 1, 10, 1, true, 0.99, 0, true},
    {"binary span 0.99 up stays", "spnMRange", 1, 0.99, 2, 1, 10, 1, true, 1, 0.99, false},
    {"means span snaps to its step", "spnMRange", 1, 3, 0, 1, 10, 10, true, 1000000, 10, false},
    {"prevalence down on 0.01 stays", "spnPrev", -1, 0.01, 2, 1, 10, 1, true, 0.99, 0.01, false},
    {"prevalence up on 0.99 stays", "spnPrev", 1, 0.99, 2, 1, 10, 1, true, 0.99, 0.99, false},
    {"odds ratio down on 0.01 stays", "spnOR", -1, 0.01, 2, 1, 10, 1, true, 0.99, 0.01, false},
    {"odds ratio up on 1000 stays", "spnOR", 1, 1000, 2, 1, 10, 1, true, 0.99, 1000, false},
    {"risk difference down on -0.90 stays", "spnRD", -1, -0.9, 2, 1, 10, 1, true, 0.99, -0.9, false},
    {"d up at 10 stays", "spnD", 1, 10, 2, 1, 10, 1, true, 0.99, 10, false},
    {"covariates at 99 stay", "spnQ", 1, 99, 0, 1, 10, 1, true, 0.99, 99, false},
    {"R-squared 0.99 up stays", "spnRsq", 1, 0.99, 2, 1, 10, 1, true, 0.99, 0.99, false},
    {"omega up at 2 stays", "spnOmega", 1, 2, 2, 1, 10, 1, true, 0.99, 2, false},
    {"span of effects below a million", "spnDRange", 1, 999999.9, 1, 1, 10, 1, true, 0.99, 999999.9, false},
};

class SpinnerPress : public ::testing::TestWithParam<PressCase> {};

TEST_P(SpinnerPress, StepSnapLink)
{
    const PressCase &c = GetParam();
    const SpinnerSpec *spec = FindSpinner(c.spinner);
    ASSERT_NE(spec, nullptr) << c.spinner;
    SpinSettings s;
    // Only this level gets the row's steps and link flags, so a press that read another level's
    // settings would work with the defaults.
    const int level = 2;
    s.NStep[level] = c.nStep;
    s.CostStep[level] = c.costStep;
    s.SpanStep = c.spanStep;
    s.LinkN[level] = c.link;
    // Both flags take the row's value, so a row need not say which of them its spinner follows.
    // The blocked units show that a link that is on does not by itself cause a copy.
    s.LinkCost[level] = c.link;
    s.MaxSpan = c.maxSpan;
    const SpinOutcome out = PressSpinner(*spec, c.direction, level, c.value, c.decimals, s);
    EXPECT_NEAR(out.value, c.expected, 1e-9) << c.what;
    EXPECT_EQ(out.copyToLinked, c.copies) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, SpinnerPress, ::testing::ValuesIn(kPressCases));

TEST(SpinnerPress, LinkedPairsPointAtEachOther)
{
    for (const auto &[a, b] : {std::pair{"spnNT", "spnNC"}, std::pair{"spnCostT", "spnCostC"}}) {
        const SpinnerSpec *x = FindSpinner(a);
        const SpinnerSpec *y = FindSpinner(b);
        ASSERT_TRUE(x && y);
        // The link is checked in both directions, because a press on either spinner of a pair has
        // to reach the other one's box.
        EXPECT_EQ(x->linkedBox, y->box);
        EXPECT_EQ(y->linkedBox, x->box);
    }
}

TEST(SpinnerPress, LinkIsPerLevel)
{
    SpinSettings s;
    // Only level 3 is unlinked. The copy expected at level 2 relies on links being on in a new
    // SpinSettings.
    s.LinkN[3] = false;
    const SpinnerSpec *nc = FindSpinner("spnNC");
    EXPECT_FALSE(PressSpinner(*nc, 1, 3, 4, 0, s).copyToLinked);
    EXPECT_TRUE(PressSpinner(*nc, 1, 2, 4, 0, s).copyToLinked);
}

TEST(SpinnerPress, ModelSpinner)
{
    // This spinner has just the positions 0 and 1, and a press past either end stays there instead
    // of wrapping round.
    EXPECT_EQ(PressModelSpinner(1, 0), 1);
    EXPECT_EQ(PressModelSpinner(1, 1), 1);
    EXPECT_EQ(PressModelSpinner(-1, 1), 0);
    EXPECT_EQ(PressModelSpinner(-1, 0), 0);
}

} // namespace
