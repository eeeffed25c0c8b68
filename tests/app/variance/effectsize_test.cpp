/*
 * Checks how the treated group's event rate is derived from the control rate and one effect
 * measure, what is reported when a rate leaves its limits, and how far an odds ratio or risk
 * difference can move before that happens. The ComputeES tests build an input record, change a few
 * boxes and read back optional fields, where an empty one means there is nothing to write. The
 * range tests hold GetRangeOR and GetRangeRD to a plain step-by-step walk, bit for bit where the
 * walk is short enough to run. Where it is not, the bound solved from the formula takes its place.
 */
#include "app/variance/effectsize.h"
#include "app/variance/iccsync.h"
#include "helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

using namespace tw::variance;
using namespace tw::variance::test;

// A design of means has no event rates, so the texts stay empty and the window request is None
// rather than Hide.
TEST(ComputeES, MeansOnlySetsTheFlag)
{
    VarianceInputs in = MeansDesign(2);
    const EsResult r = ComputeES(in, true);
    EXPECT_EQ(r.ValidES, 1);
    EXPECT_FALSE(r.ComputedOR || r.txtEvent2 || r.ExplainLabel || r.ValueCaption || r.ProblemText);
    EXPECT_EQ(r.ProblemWindow, WindowRequest::None);
}

TEST(ComputeES, OddsRatioOfOne)
{
    VarianceInputs in = BinaryDesign(2, 0.5);
    EsResult r = ComputeES(in, true);
    EXPECT_EQ(r.ValidES, 1);
    EXPECT_EQ(*r.txtEvent2, 0.5);
    EXPECT_EQ(*r.ComputedOR, 1);
    EXPECT_EQ(*r.ExplainLabel, "Event rate in treated group ");
    EXPECT_EQ(*r.ValueCaption, "0.500");
    EXPECT_EQ(*r.ValueColour, (Rgb{0, 0, 0}));
    EXPECT_EQ(r.ProblemWindow, WindowRequest::Hide);
    // CurrFmt is the number of decimals in the caption, so the same rate of one half gains a
    // digit.
    in.CurrFmt = 4;
    EXPECT_EQ(*ComputeES(in, true).ValueCaption, "0.5000");
}

TEST(ComputeES, DerivedRatesAndOddsRatio)
{
    struct Case {
        int type;
        double e;
        // With a control rate of 0.2, an odds ratio of 2 gives 0.2*2 / (0.2*2 + 0.8) = 0.4/1.2, a
        // risk ratio of 1.5 gives 0.2*1.5 = 0.3, a risk difference of 0.1 gives 0.2 + 0.1 = 0.3,
        // and type 4 takes the rate as entered.
        double p2;
    } cases[] = {{1, 2, 0.4 / 1.2}, {2, 1.5, 0.3}, {3, 0.1, 0.3}, {4, 0.35, 0.35}};
    for (const auto &c : cases) {
        VarianceInputs in = BinaryDesign(2, 0.2);
        in.BinaryType = c.type;
        // All four boxes get the value; BinaryType decides how it is read.
        in.txtOR = in.txtRR = in.txtRD = in.txtP2 = c.e;
        const EsResult r = ComputeES(in, true);
        ASSERT_EQ(r.ValidES, 1) << c.type;
        EXPECT_NEAR(*r.txtEvent2, c.p2, 1e-15);
        EXPECT_NEAR(*r.ComputedOR, c.p2 * 0.8 / (0.2 * (1 - c.p2)), 1e-12);
    }
}

TEST(ComputeES, RatesAtTheLimitsAreValid)
{
    for (double p2 : {0.001, 1 - 0.001}) {
        VarianceInputs in = BinaryDesign(2, 0.2);
        in.BinaryType = 4;
        in.txtP2 = p2;
        EXPECT_EQ(ComputeES(in, true).ValidES, 1) << p2;
        // The limits themselves are valid, so the next representable double beyond either one must
        // already fail.
        in.txtP2 = p2 < 0.5 ? std::nextafter(p2, 0.0) : std::nextafter(p2, 1.0);
        EXPECT_EQ(ComputeES(in, true).ValidES, 0) << p2;
    }
}

TEST(ComputeES, TwoEventRatesShowTheOddsRatio)
{
    VarianceInputs in = BinaryDesign(2, 0.2);
    in.BinaryType = 4;
    in.txtP2 = 0.5;
    const EsResult r = ComputeES(in, true);
    EXPECT_EQ(*r.ExplainLabel, "Odds ratio ");
    // The odds are 0.5/0.5 = 1 against 0.2/0.8 = 0.25, hence 4.
    EXPECT_EQ(*r.ValueCaption, "4.000");
    EXPECT_EQ(*r.txtEvent2, 0.5);
}

TEST(ComputeES, RiskDifferenceTooLarge)
{
    VarianceInputs in = BinaryDesign(2, 0.5);
    in.BinaryType = 3;
    in.txtRD = 0.6;
    in.txtDelta = 0.01;
    const EsResult r = ComputeES(in, true);
    EXPECT_EQ(r.ValidES, 0);
    // The derived rate 0.5 + 0.6 = 1.1 exceeds 1 - 0.01 = 0.99. The event rate handed back is then
    // 0, while the caption and the message still show the 1.100 that caused the problem.
    EXPECT_EQ(*r.txtEvent2, 0);
    EXPECT_FALSE(r.ComputedOR.has_value());
    EXPECT_EQ(*r.ProblemTitle, "Problem with risk difference");
    EXPECT_EQ(*r.ProblemText,
              "An event rate of 0.500 in the control group, coupled with risk difference of 0.60, implies that the "
              "event rate for the treated group is 1.100.\r\r"
              "Please modify these values so that the event rate in the treated group is less than 0.9900.\r\r"
              "To modify the limits click the <Options> menu.");
    EXPECT_EQ(*r.ExplainLabel, "Event rate in treated group ");
    EXPECT_EQ(*r.ValueCaption, "1.100");
    EXPECT_EQ(*r.ValueColour, (Rgb{200, 0, 0}));
    EXPECT_EQ(r.ProblemWindow, WindowRequest::Show);
}

TEST(ComputeES, OddsRatioTooSmall)
{
    VarianceInputs in = BinaryDesign(2, 0.05);
    // The treated rate is 0.05*0.001 / (0.05*0.001 + 0.95), about 0.00005, which the message
    // rounds to 0.0001.
    in.txtOR = 0.001;
    in.txtDelta = 0.01;
    const EsResult r = ComputeES(in, false);
    EXPECT_EQ(r.ProblemWindow, WindowRequest::None); // texts change, the window stays as it is
    EXPECT_EQ(*r.ProblemTitle, "Problem with odds ratio");
    EXPECT_EQ(*r.ProblemText,
              "An event rate of 0.0500 in the control group, coupled with an odds ratio of 0.0010, implies that the "
              "event rate for the treated group is 0.0001.\r\r"
              "Please modify these values so that the event rate in the treated group is greater than 0.0100.\r\r"
              "To modify the limits click the <Options> menu.");
}

TEST(ComputeES, RiskRatioTitleAndNames)
{
    VarianceInputs in = BinaryDesign(2, 0.5);
    in.BinaryType = 2;
    in.txtRR = 2.5;
    in.GroupNames = {"Intervention", "Usual Care"};
    const EsResult r = ComputeES(in, true);
    EXPECT_EQ(*r.ProblemTitle, "Problem with risk ratio");
    const std::string start = "An event rate of 0.500 in the usual care group, coupled with risk ratio of 2.50, implies "
                              "that the event rate for the intervention group is 1.250.";
    // rfind from position 0 matches only at the start, so this is a prefix test; the group names
    // appear in lower case inside the sentence.
    EXPECT_EQ(r.ProblemText->rfind(start, 0), 0u) << *r.ProblemText;
}

TEST(ComputeES, OnlyTheControlRateOutOfRangeGetsAWholeSentence)
{
    VarianceInputs in = BinaryDesign(2, 0.0005);
    in.BinaryType = 3;
    // The treated rate, 0.0005 + 0.1 = 0.1005, is within the limits, so its caption stays black
    // although the result is invalid.
    in.txtRD = 0.1;
    const EsResult r = ComputeES(in, true);
    EXPECT_EQ(r.ValidES, 0);
    const std::string text = *r.ProblemText;
    const std::string remedy = "Please modify these values so that the event rate in the treated group is between "
                               "0.0010 and 0.9990 and the event rate in the control group is greater than 0.0010.";
    EXPECT_NE(text.find(remedy), std::string::npos) << text;
    EXPECT_EQ(*r.ExplainLabel, "Event rate in treated group ");
    EXPECT_EQ(*r.ValueColour, (Rgb{0, 0, 0}));

    in.txtPrev = 0.9995;
    in.txtRD = -0.1;
    EXPECT_NE(ComputeES(in, true).ProblemText->find("control group is less than 0.9990."), std::string::npos);
}

TEST(ComputeES, TwoEventRatesInvalidStartsWithTheRemedy)
{
    VarianceInputs in = BinaryDesign(2, 0.2);
    in.BinaryType = 4;
    in.txtP2 = 1;
    const EsResult r = ComputeES(in, true);
    // Both rates are entered directly, so there is no effect measure to name in a title or to
    // explain first.
    EXPECT_FALSE(r.ProblemTitle.has_value());
    EXPECT_EQ(r.ProblemText->rfind("Please modify these values", 0), 0u);
}

TEST(ComputeES, IccPassAlwaysAsksForTheWindow)
{
    VarianceInputs in = BinaryDesign(2, 0.5);
    // At a control rate of 0.5 this puts the treated rate at about 0.999999, above the upper
    // limit.
    in.txtOR = 1e6;
    IccState st;
    EXPECT_EQ(SynchICC(in, st).es.ProblemWindow, WindowRequest::Show);
}

// A graph sweep or a search tries values that fail; no window may open then,
// while the flag and the texts still say what is wrong.
TEST(ComputeES, NoProblemWindowInBatchMode)
{
    VarianceInputs in = BinaryDesign(2, 0.5);
    in.txtOR = 1e6;
    in.BatchMode = true;
    IccState st;
    const EsResult r = SynchICC(in, st).es;
    EXPECT_EQ(r.ProblemWindow, WindowRequest::None);
    EXPECT_EQ(r.ValidES, 0);
    EXPECT_TRUE(r.ProblemText.has_value());
    // Batch mode outweighs the argument that otherwise asks for the window.
    EXPECT_EQ(ComputeES(in, true).ProblemWindow, WindowRequest::None);
}

namespace {

// The walk as the range search takes it, step by step, with a cap.
template <class Out>
std::optional<double> ReferenceWalk(double start, double step, int dir, Out out, long cap)
{
    // The start is never tested, so a walk whose first step is out returns the start itself.
    // Adding the step repeatedly matters: start + i * step would round differently and break the
    // exact comparisons.
    double x = start, written = start;
    for (long i = 0; i < cap; ++i) {
        written = x;
        x = dir < 0 ? x - step : x + step;
        if (out(x))
            return written;
    }
    return std::nullopt; // did not end within the cap
}

auto OrOut(double p1, double delta)
{
    return [=](double x) {
        const double p2 = p1 * x / (p1 * x + 1 - p1);
        // Negating the inside test makes a NaN rate count as out, so 0/0 ends the walk.
        return !(p2 >= delta && p2 <= 1 - delta);
    };
}

// The limits are fixed here because GetRangeRD takes no delta.
auto RdOut(double p1)
{
    return [=](double x) {
        const double p2 = p1 + x;
        return !(p2 >= 0.001 && p2 <= 0.999);
    };
}

} // namespace

TEST(GetRangeOR, EqualsTheWalk)
{
    struct Case {
        double p1, delta;
        int dir;
    } cases[] = {
        {0.2, 0.001, 1},  {0.2, 0.001, -1},  {0.5, 0.001, -1}, {0.5, 0.001, 1},  {0.05, 0.01, 1},
        {0.05, 0.01, -1}, {0.1, 0.001, 1},   {0.9, 0.001, 1},  {0.3, 0.0001, -1}, {0.2, 0.0001, 1},
        {0.0005, 0.001, 1}, {0.9995, 0.001, -1}, {0.0, 0.001, 1}, {1.0, 0.001, -1},
    };
    for (const auto &c : cases) {
        // The cap must exceed the longest case: p1 0.2 with delta 0.0001 ends near 39996, about 40
        // million steps of 0.001.
        const auto want = ReferenceWalk(1.0, 0.001, c.dir, OrOut(c.p1, c.delta), 50'000'000);
        ASSERT_TRUE(want.has_value());
        const auto got = GetRangeOR(c.p1, c.delta, 0.001, c.dir);
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(*got, *want) << "p1 " << c.p1 << " delta " << c.delta << " dir " << c.dir;
    }
}

TEST(GetRangeOR, RareEventsEndAtTheBound)
{
    // Far too many steps for the walk: the end must still be the last grid
    // value inside the bound, the next addition outside it.
    struct Case {
        double p1, delta;
    } cases[] = {{0.001, 0.0001}, {0.0001, 0.0001}, {0.002, 0.0005}};
    for (const auto &c : cases) {
        const auto got = GetRangeOR(c.p1, c.delta, 0.001, 1);
        ASSERT_TRUE(got.has_value());
        const auto out = OrOut(c.p1, c.delta);
        EXPECT_FALSE(out(*got));
        EXPECT_TRUE(out(*got + 0.001));
        // This is p1*x / (p1*x + 1 - p1) = 1 - delta solved for x. For 0.0001 and 0.0001 it is
        // nearly 1e8, or about 1e11 steps.
        const double bound = (1 - c.delta) * (1 - c.p1) / (c.delta * c.p1);
        // Two steps of slack cover the grid, and the relative part covers rounding that builds up
        // over the additions.
        EXPECT_NEAR(*got, bound, 0.002 + bound * 1e-9);
    }
}

TEST(GetRangeOR, OtherDirectionsGiveNothing)
{
    // Only 1 and -1 are directions.
    EXPECT_FALSE(GetRangeOR(0.2, 0.001, 0.001, 0).has_value());
    EXPECT_FALSE(GetRangeRD(0.2, 0.001, 2).has_value());
}

TEST(GetRangeRD, EqualsTheWalk)
{
    for (double p1 : {0.3, 0.5, 0.001, 0.999, 0.9995, 0.0005, 0.123})
        for (int dir : {-1, 1}) {
            const auto want = ReferenceWalk(0.0, 0.001, dir, RdOut(p1), 10'000);
            ASSERT_TRUE(want.has_value());
            EXPECT_EQ(*GetRangeRD(p1, 0.001, dir), *want) << p1 << " " << dir;
        }
}

TEST(GetRangeRD, TextCases)
{
    const double low = *GetRangeRD(0.3, 0.001, -1);
    // On paper -0.299 still leaves a rate of 0.001, but the rounding of the summed steps puts it
    // just outside, so the walk ends one step earlier.
    EXPECT_NEAR(low, -0.298, 1e-12);
    // The first step already gives 1.0005, so the start comes back.
    EXPECT_EQ(*GetRangeRD(0.9995, 0.001, 1), 0);
}

TEST(GetRangeOR, ReadsTheBoxes)
{
    VarianceInputs in = BinaryDesign(2, 0.2);
    in.txtDelta = 0.01;
    EXPECT_EQ(*GetRangeOR(in, 0.001, 1), *GetRangeOR(0.2, 0.01, 0.001, 1));
    // The risk difference's range stays the same although txtDelta now holds 0.01.
    EXPECT_EQ(*GetRangeRD(in, 0.001, -1), *GetRangeRD(0.2, 0.001, -1));
}

TEST(GetRangeOR, EqualsTheWalkForOtherSteps)
{
    // Seeded, so every run checks the same cases.
    std::uint64_t seed = 0x9E3779B97F4A7C15ull;
    // A xorshift generator, whose state must not be zero or it would stay zero. The top 53 bits
    // divided by 2^53 give a value from 0 up to but not including 1.
    auto uniform = [&] {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return static_cast<double>(seed >> 11) / 9007199254740992.0;
    };
    const double steps[] = {0.001, 0.003, 0.01, 0.037, 0.1, 0.25};
    int compared = 0;
    for (int i = 0; i < 400; ++i) {
        const double p1 = 0.02 + 0.96 * uniform();
        const double delta = 0.0001 + 0.0999 * uniform();
        const double step = steps[i % 6];
        const int dir = i % 2 ? 1 : -1;
        const auto want = ReferenceWalk(1.0, step, dir, OrOut(p1, delta), 300'000);
        // A small delta with a small step can need more steps than the cap allows; such a case has
        // no reference and is passed over.
        if (!want)
            continue;
        ++compared;
        EXPECT_EQ(*GetRangeOR(p1, delta, step, dir), *want) << p1 << " " << delta << " " << step << " " << dir;
        const auto wantRd = ReferenceWalk(0.0, step, dir, RdOut(p1), 300'000);
        // This walk needs no such check: a rate crosses less than 1, so even steps of 0.001 end it
        // within about a thousand.
        EXPECT_EQ(*GetRangeRD(p1, step, dir), *wantRd) << p1 << " " << step << " " << dir;
    }
    // Keeps the test from passing with most of its 400 cases passed over.
    EXPECT_GT(compared, 300);
}
