// X ranges: the manual steps, the automatic ladders against the engine's own
// power at the trial values, and the variance ranges cut by their scans.
#include "graph/model/ranges.h"
#include "studyfixture.h"

#include "engine/Compute.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tw::powergraph {
namespace {

// The leading 1 is the mode that asks for a manual range. The two bounds are kept as given, so
// callers can pass them in descending order to exercise the swap.
XRangeEntry Manual(double from, double to) { return {1, from, to}; }

// Bounds and step are compared with a tolerance because they come from decimal arithmetic, but the
// count must match exactly. A call that leaves out the last argument still checks that xReverse is
// false.
void ExpectInterval(const XInterval &x, double start, double end, double inc, double count, bool reverse = false)
{
    SCOPED_TRACE(testing::Message() << "expected " << start << " to " << end << " by " << inc);
    EXPECT_NEAR(x.xStart, start, 1e-9);
    EXPECT_NEAR(x.xEnd, end, 1e-9);
    EXPECT_NEAR(x.xInc, inc, 1e-12);
    EXPECT_EQ(x.xIntervals, count);
    EXPECT_EQ(x.xReverse, reverse);
}

// A manual range needs both mode 1 and two bounds that differ enough: a gap of 0.0009 is treated
// as none, while 0.001 counts. Modes 0 and 2 stay automatic however far apart the bounds are.
TEST(GraphRanges, ModeChoice)
{
    EXPECT_FALSE(ChooseRange({1, 5, 5.0009}).manual);
    EXPECT_TRUE(ChooseRange({1, 5, 5.001}).manual);
    EXPECT_FALSE(ChooseRange({0, 5, 20}).manual);
    EXPECT_FALSE(ChooseRange({2, 5, 20}).manual);
    // Bounds entered high to low come back sorted, so later code can rely on start not being above
    // end.
    const RangeChoice c = ChooseRange({1, 20, 5});
    EXPECT_EQ(c.start, 5);
    EXPECT_EQ(c.end, 20);
}

// The count includes both ends: 10 to 250 by 10 is 240 / 10 + 1 = 25 points. With a step above 1
// the start moves to a multiple of the step, so 3 becomes 10 and, on the widest ranges, 1 becomes
// 1000 or 50000.
TEST(GraphRanges, ManualUnitCounts)
{
    Study s = test::MakeStudy(2, 2);
    struct Case {
        double from, to, start, end, inc, count;
    } cases[] = {
        {1, 100, 1, 100, 1, 100}, {3, 250, 10, 250, 10, 25}, {7, 13, 7, 13, 1, 7}, {20, 5, 5, 20, 1, 16},
        // Wider ranges step up the ladder so the table is never overrun.
        {1, 100000, 1000, 100000, 1000, 100}, {1, 5000000, 50000, 5000000, 50000, 100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
        ExpectInterval(GetIntervalsNT(s, 1, Manual(c.from, c.to)), c.start, c.end, c.inc, c.count);
        ExpectInterval(GetIntervalsNB(s, 2, Manual(c.from, c.to)), c.start, c.end, c.inc, c.count);
    }
    // Near-equal values are no manual range: the automatic one is the same as with mode 0.
    const XInterval a = GetIntervalsNT(s, 2, {1, 5, 5.0005});
    const XInterval b = GetIntervalsNT(s, 2, {0, 0, 0});
    EXPECT_EQ(a.xIntervals, b.xIntervals);
    EXPECT_EQ(a.xEnd, b.xEnd);
    // The starts and very wide ends are combined freely, since rounding the start to the step
    // could add a point at the edge. No combination may exceed kMaxPoints.
    for (double from : {1.0, 2.0, 3.0, 7.0})
        for (double to : {1e5, 1.2e6, 7e6, 3e7})
            EXPECT_LE(GetIntervalsNT(s, 1, Manual(from, to)).xIntervals, kMaxPoints) << from << " " << to;
}

// The first of 10, 20, ... 1000 units whose power passes 0.95, by the engine alone.
double FirstPassing(const Study &s, int code, bool moveControl)
{
    // Each trial works on a fresh copy, so the caller's study keeps its boxes and no trial sees
    // the values of the one before.
    for (int i = 1; i <= 100; ++i) {
        Study t = s;
        t.SetValue(code, 10.0 * i);
        if (moveControl)
            t.NC(LevelOf(code)) = 10.0 * i;
        CalcFields cf = t.calc;
        docompute(t.Inputs(), cf, {});
        // The power is read only when the engine marks the result valid, so a leftover or
        // meaningless figure cannot count as a pass.
        if (cf.xValid == 1 && cf.txtPower > 0.95)
            return 10.0 * i;
    }
    // 1000 stands both for a pass at the last trial and for no pass at all. The ladder test can
    // take either, because anything above 400 lands on its last rung.
    return 1000;
}

TEST(GraphRanges, AutomaticUnitCountsFollowTheLadder)
{
    // n is the highest passing count that still selects the rung. countNT counts both ends,
    // whereas countNB counts the steps between them: 2 to 10 by 1 gives 9 and 8.
    struct Rung {
        double n, start, end, inc, countNT, countNB;
    };
    const Rung ladder[] = {{10, 2, 10, 1, 9, 8},      {20, 2, 20, 1, 19, 18},    {30, 2, 30, 1, 29, 28},
                           {40, 2, 40, 1, 39, 38},    {50, 2, 50, 1, 49, 48},    {100, 2, 100, 1, 99, 49},
                           {200, 5, 200, 5, 40, 39},  {300, 5, 300, 5, 60, 59},  {400, 10, 400, 10, 40, 39},
                           {1e9, 10, 1000, 10, 100, 99}};
    for (double d : {3.0, 0.9, 0.5, 0.3, 0.2, 0.12, 0.01}) {
        Study s = test::MakeStudy(3, 2);
        // Refresh must follow the change of txtd so that the derived fields agree with it before
        // the power is computed and the snapshot is taken.
        s.var.txtd = d;
        s.Refresh();
        const Study before = s;
        const int nt = CodeOf(VarKind::NT, 2), nb = CodeOf(VarKind::NB, 3);
        const double passNT = FirstPassing(s, nt, true), passNB = FirstPassing(s, nb, false);
        const XInterval xt = GetIntervalsNT(s, 2, {});
        const XInterval xb = GetIntervalsNB(s, 3, {});
        SCOPED_TRACE(testing::Message() << "d " << d << " NT passes at " << passNT << ", NB at " << passNB);
        // The last rung doubles as the "not found yet" mark, so the first rung that is high enough
        // wins and later ones cannot replace it. A pass at 30 stops at the 30 rung even though 40
        // and above would match too.
        const Rung *rt = &ladder[9], *rb = &ladder[9];
        for (const Rung &r : ladder) {
            if (passNT <= r.n && rt == &ladder[9])
                rt = &r;
            if (passNB <= r.n && rb == &ladder[9])
                rb = &r;
        }
        ExpectInterval(xt, rt->start, rt->end, rt->inc, rt->countNT);
        // On the rung ending at 100 the NB range steps by 2 where NT steps by 1, which gives 98 /
        // 2 = 49.
        ExpectInterval(xb, rb->start, rb->end, rb->n == 100 ? 2 : rb->inc, rb->countNB);
        // The searched boxes are back, the control group's too.
        EXPECT_EQ(s.engine.txtNT, before.engine.txtNT);
        EXPECT_EQ(s.engine.txtNC, before.engine.txtNC);
        EXPECT_EQ(s.engine.txtNB, before.engine.txtNB);
    }
}

TEST(GraphRanges, StandardisedDifference)
{
    Study s = test::MakeStudy(2, 2);
    // The bounds are swapped, and a width of 2 at 0.04 gives 50 steps, hence 51 points.
    ExpectInterval(GetIntervalsd(s, Manual(1, -1)), -1, 1, 0.04, 51);

    // Automatic: the first d of 0, 0.1, ... 3 whose valid power passes 0.99.
    for (double d0 : {0.3, -0.3}) {
        for (double nt : {4.0, 10.0, 40.0}) {
            s = test::MakeStudy(2, 2);
            s.var.txtd = d0;
            s.engine.txtNT[2] = s.engine.txtNC[2] = nt;
            s.Refresh();
            double f = 30 * 0.1;
            // The trials use d from 0 upwards even when d0 is negative; the sign only decides
            // which side of zero the axis lies on.
            for (int k = 0; k <= 30; ++k) {
                Study t = s;
                t.var.txtd = k * 0.1;
                t.Refresh();
                if (t.Valid() && t.calc.txtPower > 0.99) {
                    // f has to be this product and not a rounded decimal. In doubles 3 * 0.1 is
                    // slightly above 0.3, so the comparison below passes over the 0.3 rung and the
                    // axis ends at 0.4.
                    f = k * 0.1;
                    break;
                }
            }
            double end = 3.0;
            for (double r : {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0, 1.2, 1.4, 1.6, 1.8, 2.0, 2.5, 3.0})
                if (f <= r) {
                    end = r;
                    break;
                }
            // The step follows the passing d itself, not the rung it was raised to.
            const double inc = f <= 1 ? 0.01 : f <= 2 ? 0.02 : 0.05;
            const XInterval x = GetIntervalsd(s, {});
            SCOPED_TRACE(testing::Message() << "d0 " << d0 << " n " << nt << " f " << f);
            // The count is end / inc without one more for the last point, rounded because the
            // quotient of two decimals may miss the whole number slightly. A negative d0 mirrors
            // the range and sets xReverse.
            if (d0 >= 0)
                ExpectInterval(x, 0, end, inc, std::nearbyint(end / inc));
            else
                ExpectInterval(x, -end, 0, inc, std::nearbyint(end / inc), true);
            EXPECT_EQ(s.var.txtd, d0);
        }
    }
}

// With so few units no trial passes 0.99, so the search ends at d = 3: the top rung, the coarsest
// step, and 3 / 0.05 = 60.
TEST(GraphRanges, AutomaticDWithoutAPassingTrial)
{
    Study s = test::MakeStudy(2, 2);
    s.engine.txtNT[2] = s.engine.txtNC[2] = 2;
    s.engine.txtNT[1] = s.engine.txtNC[1] = 1;
    s.Refresh();
    ExpectInterval(GetIntervalsd(s, {}), 0, 3.0, 0.05, 60);
}

TEST(GraphRanges, ManualRatiosAndRates)
{
    Study s = test::MakeStudy(2, 2, 2);
    // 1 to 1000 steps by 10 and draws nothing past the axis end.
    const XInterval odds = GetIntervalsOR(s, Manual(1, 1000));
    // The points run from 1 to 1 + 99 * 10 = 991; one more would be 1001, past the end.
    ExpectInterval(odds, 1, 1000, 10, 100);
    EXPECT_LE(odds.xStart + (odds.xIntervals - 1) * odds.xInc, odds.xEnd);
    ExpectInterval(GetIntervalsRR(s, Manual(0.5, 0.8)), 0.5, 0.8, 0.01, 31);
    ExpectInterval(GetIntervalsRR(s, Manual(0.5, 2)), 0.5, 2, 0.1, 16);
    ExpectInterval(GetIntervalsRR(s, Manual(1, 40)), 1, 40, 1, 40);
    // The bounds are sorted and 0.3496 is rounded to 0.35, so 0.25 / 0.01 + 1 gives 26 points.
    ExpectInterval(GetIntervalsP2(s, Manual(0.3496, 0.1)), 0.1, 0.35, 0.01, 26);
    ExpectInterval(GetIntervalsRD(s, Manual(-0.2, 0.3)), -0.2, 0.3, 0.01, 51);
}

TEST(GraphRanges, AutomaticOddsRatioBounds)
{
    // Too small to pass 0.95 at any ratio up to 10: the top rung.
    Study s = test::MakeStudy(2, 2, 2);
    s.engine.txtNT[2] = s.engine.txtNC[2] = 2;
    s.engine.txtNT[1] = s.engine.txtNC[1] = 2;
    s.Refresh();
    ExpectInterval(GetIntervalsOR(s, {}), 1, 10, 0.1, 91);
    // The current ratio chooses the side of 1: above it the axis starts at 1, below it the axis
    // covers 0 to 1. Unlike the risk ratio further down, this range is not marked as reversed.
    s.var.txtOR = 0.5;
    s.Refresh();
    ExpectInterval(GetIntervalsOR(s, {}), 0, 1, 0.01, 101);
    EXPECT_EQ(s.var.txtOR, 0.5);
    // Large enough that 1.1 already passes.
    s = test::MakeStudy(2, 2, 2);
    s.engine.txtNT[2] = s.engine.txtNC[2] = 400;
    s.engine.txtNT[1] = s.engine.txtNC[1] = 400;
    s.var.txtICC[2] = 0.0;
    s.Refresh();
    ExpectInterval(GetIntervalsOR(s, {}), 1, 1.1, 0.001, 101);
}

TEST(GraphRanges, AutomaticRiskDifferenceStopsAtTheRateLimit)
{
    Study s = test::MakeStudy(2, 2, 2);
    s.var.BinaryType = 3;
    s.var.txtPrev = 0.25;
    s.var.txtRD = 0.1;
    s.engine.txtNT[2] = s.engine.txtNC[2] = 2;
    s.engine.txtNT[1] = s.engine.txtNC[1] = 2;
    s.Refresh();
    // With txtPrev at 0.25 a difference of 0.75 already brings the second rate to 1, and the axis
    // ends just beyond that, at 0.8. The 80 counts steps, so the end itself is not a point.
    ExpectInterval(GetIntervalsRD(s, {}), 0, 0.8, 0.01, 80);
    EXPECT_EQ(s.var.txtRD, 0.1);
}

// Inputs no power procedure reads leave power as it is: the searches run to
// their bounds, and the ranges come from the ladders' ends.
TEST(GraphRanges, AutomaticRatiosAndRatesAtTheirBounds)
{
    Study s = test::MakeStudy(2, 2, 2);
    s.engine.txtNT[2] = s.engine.txtNC[2] = 2;
    s.engine.txtNT[1] = s.engine.txtNC[1] = 2;
    s.var.txtPrev = 0.3;
    s.var.txtRR = 0.8;
    s.Refresh();
    // The end of 1.01 is not counted: 101 points by 0.01 from 0 finish exactly at a ratio of 1.
    ExpectInterval(GetIntervalsRR(s, {}), 0, 1.01, 0.01, 101, true);
    EXPECT_EQ(s.var.txtRR, 0.8);
    // 0.3 times a ratio above 3.4 leaves the valid rates: the last trial is
    // 3.5, so the ladder reads 3.4.
    s.var.txtRR = 1.5;
    ExpectInterval(GetIntervalsRR(s, {}), 1, 4, 0.1, 30);
    s.var.txtP2 = 0.4;
    // txtPrev is the fixed end of the P2 axis. A txtP2 above 0.3 gives the range from 0.3 up to 1,
    // one below it the range from 0 to 0.3, reversed.
    ExpectInterval(GetIntervalsP2(s, {}), 0.3, 1.0, 0.01, 70);
    s.var.txtP2 = 0.2;
    ExpectInterval(GetIntervalsP2(s, {}), 0, 0.3, 0.01, 30, true);
    s.var.BinaryType = 3;
    s.var.txtRD = -0.1;
    s.Refresh();
    ExpectInterval(GetIntervalsRD(s, {}), -0.4, 0, 0.01, 40, true);
    EXPECT_EQ(s.var.txtRD, -0.1);
    EXPECT_EQ(s.var.txtP2, 0.2);
}

TEST(GraphRanges, VarianceRangesAndTheirCuts)
{
    Study s = test::MakeStudy(3, 3);
    ExpectInterval(GetIntervalsICC(s, 2, {}), 0, 0.3, 0.01, 31);
    ExpectInterval(GetIntervalsPrev(s, {}), 0.1, 0.9, 0.01, 81);
    // The span of means reaches 3 SD at most, cut to what its scan allows.
    {
        double lo = 0, hi = 0;
        // The scan runs on a copy, so the expected end is worked out without touching the study
        // that the range function receives next.
        Study copy = s;
        GetValidRangeMRange(copy, 2, lo, hi);
        const double end = std::min(3 * copy.var.txtSD, hi);
        ExpectInterval(GetIntervalsMrange(s, 2, {}), 0, end, SpanStep(end), std::nearbyint(end / SpanStep(end)) + 1);
    }
    // The automatic range leaves its last point out, 0.99 / 0.01 = 99, while the manual one below
    // counts both ends: 0.34 / 0.01 + 1 = 35.
    ExpectInterval(GetIntervalsRsq({}), 0, 0.99, 0.01, 99);
    ExpectInterval(GetIntervalsAlpha({}), 0.01, 0.2, 0.01, 20);
    ExpectInterval(GetIntervalsRsq(Manual(0.123, 0.456)), 0.12, 0.46, 0.01, 35);
    // Alpha bounds round to two decimals here, 0.0104 to 0.01 and 0.0496 to 0.05, but the narrow
    // width brings the finer step: 0.04 / 0.001 + 1 = 41.
    ExpectInterval(GetIntervalsAlpha(Manual(0.0104, 0.0496)), 0.01, 0.05, 0.001, 41);
    ExpectInterval(GetIntervalsICC(s, 2, Manual(0.2, 0.1)), 0.1, 0.2, 0.002, 51);

    // The other ICCs sum to 0.5: the level's ICC is valid up to 0.49.
    Study four = test::MakeStudy(4, 4);
    four.var.txtICC = {0, 0, 0.05, 0.25, 0.25};
    four.Refresh();
    double lo = 0, hi = 0;
    ASSERT_TRUE(GetValidRangeICC(four, 2, lo, hi));
    EXPECT_EQ(lo, 0);
    EXPECT_NEAR(hi, 0.49, 1e-12);
    EXPECT_EQ(four.var.txtICC[2], 0.05);
    // The manual end of 0.6 is cut to the valid 0.49, which leaves 0.49 / 0.01 + 1 = 50 points.
    ExpectInterval(GetIntervalsICC(four, 2, Manual(0, 0.6)), 0, 0.49, 0.01, 50);
    // A manual range wholly past the valid values becomes the valid range.
    ExpectInterval(GetIntervalsICC(four, 2, Manual(0.6, 0.8)), 0, 0.49, 0.01, 50);

    Study blocked = test::MakeStudy(3, 2);
    ExpectInterval(GetIntervalsTausq(blocked, 3, {}), 0, 0.05, 0.001, 51);
    blocked.var.TauSqMetric = 3;
    blocked.var.txtOmega[3] = 0.1;
    blocked.Refresh();
    {
        double lo = 0, hi = 0;
        Study copy = blocked;
        GetValidRangeOmega(copy, 3, lo, hi);
        // Omega reaches 0.5 at most, or less where the scan finds a lower valid limit. Step and
        // count are derived from the cut end.
        const double end = std::min(0.5, hi);
        ExpectInterval(GetIntervalsOmega(blocked, 3, {}), 0, end, FineStep(end), std::nearbyint(end / FineStep(end)) + 1);
    }
    Study binary = test::MakeStudy(3, 2, 2);
    ExpectInterval(GetIntervalsTausq(binary, 3, {}), 0, 0.03, 0.001, 31);
    ExpectInterval(GetIntervalsMrange(binary, 2, {}), 0, 0.5, 0.01, 51);
}

// The widths sit on both sides of the switches. At 0.1 a step of 0.001 would already make 100
// steps, so it becomes 0.002. From 0.2 on FineStep stays at 0.01, while SpanStep keeps growing
// with the width: 4999999 still takes 50000, 5000000 takes 100000.
TEST(GraphRanges, StepRules)
{
    struct Case {
        double w, fine, span;
    } cases[] = {{0.05, 0.001, 0.001}, {0.0999, 0.001, 0.001}, {0.1, 0.002, 0.002}, {0.19, 0.002, 0.002},
                 {0.2, 0.01, 0.005},   {1, 0.01, 0.02},         {3, 0.01, 0.05},     {4999999, 0.01, 50000},
                 {5000000, 0.01, 100000}, {12e6, 0.01, 200000}};
    for (const Case &c : cases) {
        EXPECT_DOUBLE_EQ(FineStep(c.w), c.fine) << c.w;
        EXPECT_DOUBLE_EQ(SpanStep(c.w), c.span) << c.w;
    }
}

TEST(GraphRanges, ScansPutTheBoxBack)
{
    Study s = test::MakeStudy(3, 2);
    const Study before = s;
    double lo = 0, hi = 0;
    // The scans are held in one braced list, so all five must keep the same signature or the loop
    // no longer compiles.
    for (auto scan : {GetValidRangeICC, GetValidRangeMRange, GetValidRangeTausq, GetValidRangeDRange,
                      GetValidRangeOmega}) {
        lo = hi = 0;
        scan(s, 3, lo, hi);
        EXPECT_EQ(s.var.txtICC, before.var.txtICC);
        EXPECT_EQ(s.var.txtMRange, before.var.txtMRange);
        EXPECT_EQ(s.var.txtTauSq, before.var.txtTauSq);
        // The derived validity values are compared as well as the boxes, so a scan that restored
        // its box but left the model at the last trial value would fail here.
        EXPECT_EQ(s.model.icc.ValidICC[0], before.model.icc.ValidICC[0]);
        EXPECT_EQ(s.model.tau.ValidTauSq[0], before.model.tau.ValidTauSq[0]);
    }
    // Level 0 has no range of its own, and the scan reports that by returning false.
    EXPECT_FALSE(GetValidRangeICC(s, 0, lo, hi));
    // lo and hi start at values outside the expected answer, which shows that the call itself
    // writes the 0 and the 1.
    lo = 5;
    hi = 7;
    GetValidRangePrev(lo, hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 1);
}

} // namespace
} // namespace tw::powergraph
