/*
 * Works out where a graph's X axis starts and ends, its step and its number of points.
 * GetIntervals picks the routine for the kind of X input, and ChooseRange decides whether the
 * user's two values are used. If not, counts and effect sizes are searched for by writing trial
 * values into the shared Study and recomputing until the power crosses a threshold; the stopping
 * value then picks a rung of round numbers. Variance inputs clip a default range to the valid span
 * instead. The searches disturb the study as they run, so guards write the input back on the way
 * out.
 */
#include "ranges.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <iterator>

namespace tw::powergraph {

// Under the default rounding mode ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
double RoundEven(double x) { return std::nearbyint(x); }

RangeChoice ChooseRange(const XRangeEntry &e)
{
    RangeChoice c;
    // Values closer than 0.001 fall back to automatic, since they leave no width to divide into
    // steps.
    c.manual = e.mode == 1 && std::fabs(e.from - e.to) >= 0.001;
    c.start = std::min(e.from, e.to);
    c.end = std::max(e.from, e.to);
    return c;
}

namespace {

// Puts one number back on every way out of a search.
class Keep {
public:
    // Holds a reference, so the slot must outlive the guard.
    explicit Keep(double &slot) : m_slot(slot), m_value(slot) {}
    ~Keep() { m_slot = m_value; }
    Keep(const Keep &) = delete;
    Keep &operator=(const Keep &) = delete;
    double value() const { return m_value; }

private:
    double &m_slot;
    double m_value;
};

// The searches write their input back and recompute the design as shown.
class KeepInput {
public:
    // The value is read here, so the guard must be built before the first trial is written.
    KeepInput(Study &s, int code, bool refreshAfter) : m_s(s), m_code(code), m_value(s.Value(code)), m_refresh(refreshAfter) {}
    ~KeepInput()
    {
        // The input has to be back before the refresh, or the results would still belong to the
        // last trial.
        m_s.SetValue(m_code, m_value);
        if (m_refresh)
            m_s.Refresh();
    }
    KeepInput(const KeepInput &) = delete;
    KeepInput &operator=(const KeepInput &) = delete;
    double value() const { return m_value; }

private:
    Study &m_s;
    int m_code;
    double m_value;
    bool m_refresh;
};

// A trial counts only when its inputs were valid: an invalid one leaves the
// power of an earlier design behind.
bool PowerAbove(const Study &s, double threshold) { return s.Valid() && s.calc.txtPower > threshold; }

// The quotient is rounded because steps such as 0.01 are inexact in binary. This counts gaps; a
// caller that wants the end as a point adds 1.
double Steps(double start, double end, double inc) { return RoundEven((end - start) / inc); }

// Sets the input to trial(1), trial(2), ... (at most `tries`, 0 for no limit)
// until a value as set passes `beyond` or the power passes `power`; the last
// value as set.
template <class Trial, class Beyond>
double StepUntilPowered(Study &s, int code, int tries, double power, Trial trial, Beyond beyond)
{
    double x = 0;
    for (int i = 1; tries == 0 || i <= tries; ++i) {
        s.SetValue(code, trial(i));
        // Read back rather than taken from trial(i), so the limit and the result use the value the
        // study really holds.
        x = s.Value(code);
        // Tested before the refresh: a value past the limit ends the search without being
        // computed, yet it is still the one returned.
        if (beyond(x))
            break;
        s.Refresh();
        if (PowerAbove(s, power))
            break;
    }
    return x;
}

// The first rung whose bound `f` does not exceed, else the last.
template <class Rung>
Rung FirstAtLeast(std::initializer_list<Rung> rungs, double f)
{
    // The rungs must be in ascending order and the list must not be empty, as the fallback reads
    // its last element.
    for (const Rung &r : rungs)
        if (f <= r.bound)
            return r;
    return *(rungs.end() - 1);
}

double FirstTenthAtLeast(double f)
{
    for (double t : {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0})
        if (f <= t)
            return t;
    return 1.0;
}

// ------------------------------------------------------------ unit counts

XInterval ManualCount(const RangeChoice &c)
{
    // A twentieth of the width picks the step. For 7 to 213 it is 10, so the step is 5, the ends
    // move out to 5 and 215, and there are 43 points.
    const double w = std::trunc(std::fabs(c.end - c.start) / 20);
    double inc = w <= 5 ? 1 : w <= 10 ? 5 : w <= 50 ? 10 : w <= 100 ? 50 : w <= 500 ? 100 : w <= 1000 ? 500
                 : w <= 5000 ? 1000 : 5000;
    // A step that would give more points than the table holds grows along
    // the same 1-5 ladder.
    for (;;) {
        // Each pass starts again from the user's values, so a larger step is not applied to ends
        // already moved for a smaller one.
        double start = c.start, end = c.end;
        while (std::fmod(RoundEven(start), inc) != 0)
            start -= 1;
        // The axis of a count begins at the first step, not at zero or below.
        if (RoundEven(start) <= 0)
            start = inc;
        while (std::fmod(RoundEven(end), inc) != 0)
            end += 1;
        const double n = std::fabs(Steps(start, end, inc)) + 1;
        if (n <= kMaxPoints)
            return XInterval{start, end, inc, n, false};
        // The leading digit picks the factor: 1 goes to 5, and 5 goes to 10. For 0 to 2000000 a
        // step of 5000 gives 400 points, so it becomes 10000 and gives 200.
        const double mantissa = inc / std::pow(10.0, std::floor(std::log10(inc)));
        inc *= mantissa < 2 ? 5 : 2;
    }
}

struct CountRung {
    double bound, start, end, inc;
};

// The ladder of unit counts; blocks step by 2 on the rung of 100.
CountRung CountLadder(double n, bool blocks)
{
    CountRung r = FirstAtLeast<CountRung>({{10, 2, 10, 1}, {20, 2, 20, 1}, {30, 2, 30, 1}, {40, 2, 40, 1},
                                           {50, 2, 50, 1}, {100, 2, 100, 1}, {200, 5, 200, 5}, {300, 5, 300, 5},
                                           {400, 10, 400, 10}, {1e300, 10, 1000, 10}},
                                          n);
    // The bound identifies the rung, so this test must change together with the 100 in the table.
    if (blocks && r.bound == 100)
        r.inc = 2;
    return r;
}

// Tries 10, 20, ... 1000 units until power passes 0.95 and reads the range
// off the ladder. Units per group count the ladder's end as a point, blocks
// do not.
XInterval CountSearch(Study &s, VarKind kind, int level)
{
    const int code = CodeOf(kind, level);
    const bool blocks = kind == VarKind::NB;
    double n = 0;
    {
        // Guards are destroyed in reverse order, so the input is written back first and NC last;
        // whatever writing the input does to NC is then overruled.
        Keep keepControl(s.NC(level));
        KeepInput keep(s, code, false);
        for (int i = 1; i <= 100; ++i) {
            n = 10.0 * i;
            // If no trial reaches the power, n stays at 1000 and the last rung, 10 to 1000 by 10,
            // is used.
            s.SetMoving(code, n);
            s.Compute();
            if (PowerAbove(s, 0.95))
                break;
        }
    }
    const CountRung r = CountLadder(n, blocks);
    // A search that stops at 60 lands on the rung of 100: groups get 2 to 100 by 1, which is 99
    // points, while blocks get 49 points by 2, the last at 98.
    return XInterval{r.start, r.end, r.inc, Steps(r.start, r.end, r.inc) + (blocks ? 0 : 1), false};
}

XInterval UnitCounts(Study &s, VarKind kind, int level, const XRangeEntry &entry)
{
    const RangeChoice c = ChooseRange(entry);
    return c.manual ? ManualCount(c) : CountSearch(s, kind, level);
}

} // namespace

XInterval GetIntervalsNT(Study &s, int level, const XRangeEntry &entry)
{
    return UnitCounts(s, VarKind::NT, level, entry);
}

XInterval GetIntervalsNB(Study &s, int level, const XRangeEntry &entry)
{
    return UnitCounts(s, VarKind::NB, level, entry);
}

// -------------------------------------------------------------------- d

XInterval GetIntervalsd(Study &s, const XRangeEntry &entry)
{
    const RangeChoice c = ChooseRange(entry);
    if (c.manual) {
        // Fifty equal steps whatever the width, hence 51 points with both ends included.
        const double inc = (c.end - c.start) / 50;
        return XInterval{c.start, c.end, inc, std::fabs(Steps(c.start, c.end, inc)) + 1, false};
    }
    const int code = CodeOf(VarKind::D);
    double f = 0, d0 = 0;
    {
        KeepInput keep(s, code, true);
        // The original value is kept because its sign decides the side of zero; the trials
        // themselves run only from 0 to 3.
        d0 = keep.value();
        for (int k = 0; k <= 30; ++k) {
            s.SetValue(code, k * 0.1);
            s.Refresh();
            if (PowerAbove(s, 0.99))
                break;
        }
        // Must be read inside this block, before the guard puts the original value back.
        f = s.Value(code);
    }
    const double inc = f <= 1 ? 0.01 : f <= 2 ? 0.02 : 0.05;
    struct Rung {
        double bound;
    };
    // The end is the first bound not below f. Stopping at 0.5 gives 0 to 0.5 by 0.01.
    const double end = FirstAtLeast<Rung>({{0.1}, {0.2}, {0.3}, {0.4}, {0.5}, {0.6}, {0.7}, {0.8}, {0.9}, {1.0},
                                           {1.2}, {1.4}, {1.6}, {1.8}, {2.0}, {2.5}, {3.0}},
                                          f)
                           .bound;
    XInterval x{0, end, inc, 0, false};
    // A negative effect gets the mirrored range, ending at 0 and marked as reversed.
    if (d0 < 0)
        x = XInterval{-end, 0, inc, 0, true};
    // No point is added for the end: 0 to 0.5 by 0.01 has 50 points, the last at 0.49.
    x.xIntervals = std::fabs(Steps(x.xStart, x.xEnd, x.xInc));
    return x;
}

// ------------------------------------------------ binary effect sizes

namespace {

struct RatioRung {
    double bound, end, inc;
};

// The rungs of odds and risk ratios of 1 and above; risk ratios go on past
// 10, odds ratios stop there.
RatioRung RatioLadder(double f, bool pastTen)
{
    static constexpr RatioRung kRungs[] = {{1.1, 1.1, 0.001}, {1.2, 1.2, 0.01}, {1.3, 1.3, 0.01}, {1.4, 1.4, 0.01},
                                           {1.5, 1.5, 0.01},  {1.6, 1.6, 0.01}, {1.8, 1.8, 0.01}, {2, 2, 0.01},
                                           {3, 3, 0.1},       {4, 4, 0.1},      {5, 5, 0.1},      {6, 6, 0.1},
                                           {8, 8, 0.1},       {10, 10, 0.1},    {20, 20, 1},      {30, 30, 1},
                                           {40, 40, 1},       {80, 80, 1}};
    // The rungs ascend, so the first match is the tightest. Without pastTen the walk stops after
    // 10, and a larger f gets the rung of 10.
    for (const RatioRung &r : kRungs) {
        if (!pastTen && r.bound > 10)
            break;
        if (f <= r.bound)
            return r;
    }
    return pastTen ? kRungs[std::size(kRungs) - 1] : RatioRung{10, 10, 0.1};
}

XInterval ManualRatio(const RangeChoice &c, bool ratio)
{
    const double start = RoundEven(c.start * 1000) / 1000;
    const double end = RoundEven(c.end * 1000) / 1000;
    // A ratio range that reaches above 1 takes the coarser step; differences and rates keep 0.01.
    double inc = ratio && (start > 1 || end > 1) ? 0.1 : 0.01;
    double n = std::fabs(Steps(start, end, inc)) + 1;
    if (ratio) {
        // Coarsens tenfold until at most 200 points remain: 1 to 50 by 0.1 would be 491 points, so
        // the step becomes 1 and 50 remain.
        while (n > 200) {
            inc *= 10;
            n = std::fabs(Steps(start, end, inc)) + 1;
        }
        // The last point stays on the axis.
        while (n > 1 && start + (n - 1) * inc > end + inc * 1e-9)
            n -= 1;
    }
    return XInterval{start, end, inc, n, false};
}

} // namespace

XInterval GetIntervalsOR(Study &s, const XRangeEntry &entry)
{
    const int code = CodeOf(VarKind::OR);
    KeepInput keep(s, code, true);
    const RangeChoice c = ChooseRange(entry);
    if (c.manual)
        return ManualRatio(c, true);
    const bool above = keep.value() >= 1;
    double f = 0;
    if (above) {
        // With no limit on tries, the bound of 10 is what ends a search that never reaches the
        // power. Stopping at 2.5 picks the rung of 3, which gives 21 points by 0.1.
        f = StepUntilPowered(s, code, 0, 0.95, [](int i) { return 1 + 0.1 * i; }, [](double x) { return x > 10; });
        const RatioRung r = RatioLadder(f, false);
        return XInterval{1, r.end, r.inc, Steps(1, r.end, r.inc) + 1, false};
    }
    // Walks from 0.99 down to 0. If nothing reaches the power, f stays 0 and the range starts at
    // 0.
    for (int i = 1; i <= 100; ++i) {
        s.SetValue(code, 1 - 0.01 * i);
        s.Refresh();
        if (PowerAbove(s, 0.95)) {
            f = s.Value(code);
            break;
        }
    }
    struct Rung {
        double bound, start;
    };
    // The start lies one rung below the stopping value: 0.55 falls in the rung of 0.6 and gives
    // 0.5 to 1, 51 points.
    const double start =
        FirstAtLeast<Rung>({{0.2, 0}, {0.4, 0.2}, {0.5, 0.4}, {0.6, 0.5}, {0.8, 0.6}, {1, 0.8}}, f).start;
    return XInterval{start, 1, 0.01, Steps(start, 1, 0.01) + 1, false};
}

XInterval GetIntervalsRR(Study &s, const XRangeEntry &entry)
{
    const RangeChoice c = ChooseRange(entry);
    if (c.manual)
        return ManualRatio(c, true);
    const int code = CodeOf(VarKind::RR);
    KeepInput keep(s, code, true);
    const double p = s.var.txtPrev;
    // The ratio times the base rate must itself be a usable rate, between 0.001 and 0.999.
    const auto outside = [p](double r) { return p * r > 0.999 || p * r < 0.001; };
    if (keep.value() >= 1) {
        double highest = 1;
        while (!(outside(highest) || highest > 100))
            highest += 0.1;
        const double last = StepUntilPowered(s, code, 400, 0.99, [](int i) { return 1 + 0.1 * i; },
                                             [highest](double x) { return x > highest; });
        // Steps back to the trial before the one that stopped the search, which may already lie
        // past the valid bound. Stopping at 2.5 gives 2.4, so the rung of 3.
        const double f = last - 0.1;
        const RatioRung r = RatioLadder(f, true);
        return XInterval{1, r.end, r.inc, Steps(1, r.end, r.inc), false};
    }
    double lowest = 1;
    while (!(outside(lowest) || lowest < 0))
        lowest -= 0.01;
    // From the strongest effect toward the null; ratios below the valid bound
    // are passed over.
    double f = 0.99;
    for (int i = 100; i >= 1; --i) {
        s.SetValue(code, 1 - 0.01 * i);
        const double x = s.Value(code);
        if (x < lowest)
            continue;
        s.Refresh();
        // Negating PowerAbove would not do here: it is also false for an invalid trial, which
        // would then end the walk.
        if (s.Valid() && s.calc.txtPower < 0.99) {
            f = x;
            break;
        }
    }
    // Rounds f down to a tenth, so 0.63 starts at 0.6. The start stays 0 when f is below 0.1 or no
    // weaker trial was found.
    double start = 0;
    if (f < 0.99)
        for (double t : {0.9, 0.8, 0.7, 0.6, 0.5, 0.4, 0.3, 0.2, 0.1})
            if (t <= f) {
                start = t;
                break;
            }
    // Ending at 1.01 makes 1.00 the last point, since the end is not counted: from 0.6 there are
    // 41 points.
    return XInterval{start, 1.01, 0.01, Steps(start, 1.01, 0.01), true};
}

XInterval GetIntervalsRD(Study &s, const XRangeEntry &entry)
{
    const RangeChoice c = ChooseRange(entry);
    if (c.manual)
        return ManualRatio(c, false);
    const int code = CodeOf(VarKind::RD);
    KeepInput keep(s, code, true);
    const double p = s.var.txtPrev;
    const bool above = keep.value() >= 0;
    // Steps by a tenth away from zero, on the side of the current value, until the base rate plus
    // the difference would leave 0 to 1.
    const double f = StepUntilPowered(s, code, 100, 0.99, [above](int k) { return (above ? 0.1 : -0.1) * k; },
                                      [above, p](double x) { return above ? x > 1 - p : x < -p; });
    if (above) {
        const double inc = f <= 0.1 ? 0.001 : 0.01;
        const double end = FirstTenthAtLeast(f);
        return XInterval{0, end, inc, Steps(0, end, inc), false};
    }
    const double inc = f >= -0.1 ? 0.001 : 0.01;
    double start = -0.1;
    // Rounds away from zero to a tenth: -0.5 is not below -0.5 but is below -0.4, so the start is
    // -0.5.
    if (f < -0.9)
        start = -1;
    else
        for (double t : {0.8, 0.7, 0.6, 0.5, 0.4, 0.3, 0.2, 0.1})
            if (f < -t) {
                start = -(t + 0.1);
                break;
            }
    // Clears the floating-point residue of adding tenths, so that the axis starts on a clean
    // tenth.
    start = RoundEven(start * 10) / 10;
    return XInterval{start, 0, inc, Steps(start, 0, inc), true};
}

XInterval GetIntervalsP2(Study &s, const XRangeEntry &entry)
{
    const RangeChoice c = ChooseRange(entry);
    if (c.manual)
        return ManualRatio(c, false);
    const int code = CodeOf(VarKind::P2);
    KeepInput keep(s, code, true);
    const double p = s.var.txtPrev;
    const bool above = keep.value() >= p;
    double f = p;
    // Moves away from the base rate in hundredths and stays within 0.01 to 0.99. If the base rate
    // is already past that limit, no trial runs and f stays at p.
    for (double q = p; above ? q <= 0.99 : q >= 0.01; q += above ? 0.01 : -0.01) {
        s.SetValue(code, q);
        f = s.Value(code);
        s.Refresh();
        if (PowerAbove(s, 0.99))
            break;
    }
    // A nearby stop gets the finer step. With p at 0.2, stopping near 0.45 gives 0.2 to 0.5 by
    // 0.01, while stopping near 0.15 gives 0.1 to 0.2 by 0.001.
    const double inc = std::fabs(f - p) <= 0.1 ? 0.001 : 0.01;
    if (above) {
        const double end = FirstTenthAtLeast(f);
        return XInterval{p, end, inc, Steps(p, end, inc), false};
    }
    double start = 0;
    if (f > 0.1)
        start = FirstTenthAtLeast(f) - 0.1;
    start = RoundEven(start * 10) / 10;
    return XInterval{start, p, inc, Steps(start, p, inc), true};
}

// ------------------------------------------- variance components and more

double FineStep(double width) { return width < 0.1 ? 0.001 : width < 0.2 ? 0.002 : 0.01; }

// The comparison is strict: a width of 3 is below 5 and gives 0.05, while a width of exactly 5
// moves on to 10 and gives 0.1. Widths from 0.01 up come to about 40 to 100 steps.
double SpanStep(double width)
{
    // One hundredth of the first of 0.01, 0.02, 0.05, 0.1, ... above the
    // width; the series goes on as far as a width needs.
    for (int e = -2; e < 300; ++e)
        for (double m : {1.0, 2.0, 5.0}) {
            // Negative exponents divide by a whole power of ten, which avoids the extra error of
            // multiplying by an inexact fraction.
            const double rung = e < 0 ? m / std::pow(10.0, -e) : m * std::pow(10.0, e);
            if (width < rung)
                return e - 2 < 0 ? m / std::pow(10.0, 2 - e) : m * std::pow(10.0, e - 2);
        }
    return 1e298;
}

namespace {

using Scan = bool (*)(Study &, int, double &, double &);

// The scan runs first, on every call; the automatic end is read after it.
XInterval WithinValid(Study &s, int level, const XRangeEntry &entry, Scan scan, double (*autoEnd)(const Study &),
                      double (*step)(double), double autoStart = 0)
{
    double lowest = 0, highest = 0;
    if (scan)
        scan(s, level, lowest, highest);
    else
        GetValidRangePrev(lowest, highest);
    const RangeChoice c = ChooseRange(entry);
    double start = c.manual ? c.start : autoStart;
    double end = c.manual ? c.end : autoEnd(s);
    // Clipping applies to manual and automatic ranges alike. A manual 0.4 to 0.8 with valid values
    // 0 to 0.3 leaves the end below the start, and the result is 0 to 0.3.
    if (lowest > start)
        start = lowest;
    if (highest < end)
        end = highest;
    // A range wholly past the valid values (the design changed after it was
    // entered) becomes the valid range itself.
    if (end < start)
        start = std::min(lowest, end);
    // The step follows the clipped width, so a range cut short by the valid span can get a finer
    // one.
    const double w = end - start;
    const double inc = step(w);
    return XInterval{start, end, inc, std::fabs(Steps(start, end, inc)) + 1, false};
}

} // namespace

XInterval GetIntervalsICC(Study &s, int level, const XRangeEntry &entry)
{
    return WithinValid(s, level, entry, GetValidRangeICC, [](const Study &) { return 0.3; }, FineStep);
}

XInterval GetIntervalsMrange(Study &s, int level, const XRangeEntry &entry)
{
    // The default end scales with txtSD unless DataType is 2, so the step must scale too: with
    // txtSD at 10 the unclipped range is 0 to 30 by 0.5, 61 points.
    return WithinValid(
        s, level, entry, GetValidRangeMRange,
        [](const Study &st) { return st.var.DataType == 2 ? 0.5 : 3 * st.var.txtSD; }, SpanStep);
}

XInterval GetIntervalsTausq(Study &s, int level, const XRangeEntry &entry)
{
    // Both default widths are under 0.1, so FineStep gives 0.001: 31 or 51 points before any
    // clipping.
    return WithinValid(
        s, level, entry, GetValidRangeTausq, [](const Study &st) { return st.var.DataType == 2 ? 0.03 : 0.05; },
        FineStep);
}

XInterval GetIntervalsDrange(Study &s, int level, const XRangeEntry &entry)
{
    return WithinValid(s, level, entry, GetValidRangeDRange, [](const Study &) { return 0.5; }, FineStep);
}

XInterval GetIntervalsOmega(Study &s, int level, const XRangeEntry &entry)
{
    return WithinValid(s, level, entry, GetValidRangeOmega, [](const Study &) { return 0.5; }, FineStep);
}

XInterval GetIntervalsPrev(Study &s, const XRangeEntry &entry)
{
    // The null scan selects GetValidRangePrev, and the level is then unused. Unclipped, 0.1 to 0.9
    // by 0.01 gives 81 points.
    return WithinValid(s, 0, entry, nullptr, [](const Study &) { return 0.9; }, FineStep, 0.1);
}

XInterval GetIntervalsRsq(const XRangeEntry &entry)
{
    const RangeChoice c = ChooseRange(entry);
    // The end is not counted here, so the 99 points stop at 0.98.
    if (!c.manual)
        return XInterval{0, 0.99, 0.01, Steps(0, 0.99, 0.01), false};
    // Ends are rounded to the step size so that points fall on whole hundredths. Two close values,
    // such as 0.201 and 0.204, can round together and leave one point.
    const double start = RoundEven(c.start * 100) / 100, end = RoundEven(c.end * 100) / 100;
    return XInterval{start, end, 0.01, std::fabs(Steps(start, end, 0.01)) + 1, false};
}

XInterval GetIntervalsAlpha(const XRangeEntry &entry)
{
    const RangeChoice c = ChooseRange(entry);
    // Here the end is a point: 19 steps and 20 points.
    if (!c.manual)
        return XInterval{0.01, 0.2, 0.01, Steps(0.01, 0.2, 0.01) + 1, false};
    const double start = RoundEven(c.start * 1000) / 1000, end = RoundEven(c.end * 1000) / 1000;
    const double inc = FineStep(end - start);
    return XInterval{start, end, inc, std::fabs(Steps(start, end, inc)) + 1, false};
}

XInterval GetIntervals(Study &s, int xCode, const XRangeTable &ranges)
{
    // The bounds check comes before the table is indexed; a code outside it gets a default row,
    // which means automatic.
    const XRangeEntry entry = xCode >= 0 && xCode < kVarCodes ? ranges[static_cast<size_t>(xCode)] : XRangeEntry{};
    const int level = LevelOf(xCode);
    switch (KindOf(xCode)) {
    case VarKind::NT: return GetIntervalsNT(s, level, entry);
    case VarKind::NB: return GetIntervalsNB(s, level, entry);
    case VarKind::D: return GetIntervalsd(s, entry);
    case VarKind::ICC: return GetIntervalsICC(s, level, entry);
    case VarKind::MRange: return GetIntervalsMrange(s, level, entry);
    case VarKind::TauSq: return GetIntervalsTausq(s, level, entry);
    case VarKind::DRange: return GetIntervalsDrange(s, level, entry);
    case VarKind::Omega: return GetIntervalsOmega(s, level, entry);
    case VarKind::Rsq: return GetIntervalsRsq(entry);
    case VarKind::Prev: return GetIntervalsPrev(s, entry);
    case VarKind::OR: return GetIntervalsOR(s, entry);
    case VarKind::RR: return GetIntervalsRR(s, entry);
    case VarKind::RD: return GetIntervalsRD(s, entry);
    case VarKind::P2: return GetIntervalsP2(s, entry);
    case VarKind::Alpha: return GetIntervalsAlpha(entry);
    case VarKind::None: break;
    }
    // Zero intervals, so a caller has no points to compute.
    return {};
}

} // namespace tw::powergraph
