#include "app/variance/effectsize.h"

#include "app/variance/numfmt.h"
#include "app/variance/texts.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tw::variance {

namespace {

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kRed{200, 0, 0};

double EffectOf(const VarianceInputs &in)
{
    switch (in.BinaryType) {
    case 1: return in.txtOR;
    case 2: return in.txtRR;
    case 3: return in.txtRD;
    case 4: return in.txtP2;
    default: return std::numeric_limits<double>::quiet_NaN();
    }
}

bool InBounds(double x, double lo, double hi) { return x >= lo && x <= hi; }

// The remedy paragraph: the treated-group clause, and for a control-group rate
// outside the limits the clause that names it.
std::string Remedy(const VarianceInputs &in, double p1, double p2, double delta)
{
    const double hi = 1 - delta;
    const std::string treated = LowerCase(in.GroupNames[0]);
    const std::string lo4 = FormatNumber(delta, "0.0000");
    const std::string hi4 = FormatNumber(hi, "0.0000");
    std::string s = Fill(Text::EsSecondStart, {treated});
    if (p2 < delta)
        return s + Fill(Text::EsGreaterThan, {lo4});
    if (p2 > hi)
        return s + Fill(Text::EsLessThan, {hi4});
    s += Fill(Text::EsBetween, {lo4, hi4});
    if (p1 < delta)
        return s + Fill(Text::EsControlToo, {LowerCase(in.GroupNames[1])}) + Fill(Text::EsControlGreater, {lo4});
    if (p1 > hi)
        return s + Fill(Text::EsControlToo, {LowerCase(in.GroupNames[1])}) + Fill(Text::EsControlLess, {hi4});
    return s + ".";
}

} // namespace

double TreatedRate(const VarianceInputs &in)
{
    const double p1 = in.txtPrev;
    const double e = EffectOf(in);
    switch (in.BinaryType) {
    case 1: return e * p1 / (e * p1 + 1 - p1);
    case 2: return e * p1;
    case 3: return p1 + e;
    case 4: return e;
    default: return std::numeric_limits<double>::quiet_NaN();
    }
}

EsResult ComputeES(const VarianceInputs &in, bool show)
{
    EsResult r;
    const double delta = in.txtDelta;
    if (in.DataType == 1) {
        r.ValidES = 1;
        return r;
    }
    const double p1 = in.txtPrev;
    const double e = EffectOf(in);
    const double p2 = TreatedRate(in);
    const double hi = 1 - delta;
    const std::string &fmt = DecFormats[(in.CurrFmt >= 0 && in.CurrFmt <= 5) ? in.CurrFmt : 3];
    const std::string treatedLabel = Fill(Text::EsTreatedRateLabel, {LowerCase(in.GroupNames[0])});
    std::string label;

    if (InBounds(p2, delta, hi) && InBounds(p1, delta, hi)) {
        const double odds = p2 * (1 - p1) / (p1 * (1 - p2));
        r.ComputedOR = odds;
        r.ValidES = 1;
        r.ValueColour = kBlack;
        r.ProblemWindow = WindowRequest::Hide;
        if (in.BinaryType >= 1 && in.BinaryType <= 3) {
            label = treatedLabel;
            r.ValueCaption = FormatNumber(p2, fmt);
            r.txtEvent2 = p2;
        } else if (in.BinaryType == 4) {
            label = TextOf(Text::EsOddsRatioLabel);
            r.ValueCaption = FormatNumber(odds, fmt);
            r.txtEvent2 = p2;
        }
    } else {
        r.txtEvent2 = 0;
        // A search or sweep trying values never stops on a window.
        if (show && !in.BatchMode)
            r.ProblemWindow = WindowRequest::Show;
        std::string message;
        const std::string control = LowerCase(in.GroupNames[1]);
        const std::string treated = LowerCase(in.GroupNames[0]);
        if (in.BinaryType == 1) {
            r.ProblemTitle = TextOf(Text::EsTitleOR);
            message = Fill(Text::EsFirstOR, {FormatNumber(p1, "0.0000"), control, FormatNumber(e, "0.0000"), treated,
                                             FormatNumber(p2, "0.0000")});
        } else if (in.BinaryType == 2 || in.BinaryType == 3) {
            r.ProblemTitle = TextOf(in.BinaryType == 2 ? Text::EsTitleRR : Text::EsTitleRD);
            message = Fill(in.BinaryType == 2 ? Text::EsFirstRR : Text::EsFirstRD,
                           {FormatNumber(p1, "0.000"), control, FormatNumber(e, "0.00"), treated,
                            FormatNumber(p2, "0.000")});
        }
        message += Remedy(in, p1, p2, delta) + TextOf(Text::EsOptions);
        r.ProblemText = message;
        if (p2 < delta || p2 > hi) {
            label = treatedLabel;
            r.ValueCaption = FormatNumber(p2, fmt);
            r.ValueColour = kRed;
        } else if (std::isfinite(p2) && in.BinaryType >= 1 && in.BinaryType <= 3) {
            // Only the control group's rate is out of range: the treated rate
            // itself is fine and shows as usual.
            label = treatedLabel;
            r.ValueCaption = FormatNumber(p2, fmt);
            r.ValueColour = kBlack;
        }
        r.ValidES = 0;
    }
    r.ExplainLabel = label;
    return r;
}

void ApplyTo(const EsResult &r, EsState &st)
{
    st.ValidES = r.ValidES;
    WriteBack(st.ComputedOR, r.ComputedOR);
    WriteBack(st.txtEvent2, r.txtEvent2);
}

namespace {

// Exponent e with 2^(e-1) <= |x| < 2^e.
int Binade(double x)
{
    int e;
    std::frexp(x, &e);
    return e;
}

// The end of the walk "write x; x := x + s; stop when out(x)" from `start`,
// without taking its steps one by one: inside one binade every addition of s
// moves x by the same amount (after a first step that may round a tie), so a
// run of equal steps is checked at its end and searched only where it
// crosses a bound. A walk that can no longer move x (s below half an ulp)
// would never end; it ends where x stops.
template <class Out>
double WalkEnd(double start, double s, Out out)
{
    double x = start;
    double lastInc = 0;
    constexpr int kCrossed = std::numeric_limits<int>::min();
    int lastBinade = kCrossed; // binade of the last step when it stayed inside one
    for (;;) {
        const double xn = x + s;
        if (out(xn) || xn == x)
            return x;
        const double inc = xn - x;
        const int bin = (x != 0 && Binade(x) == Binade(xn)) ? Binade(x) : kCrossed;
        const bool steady = bin != kCrossed && bin == lastBinade && inc == lastInc;
        x = xn;
        lastInc = inc;
        lastBinade = bin;
        // Two equal steps inside one binade: all further ones there are equal.
        if (!steady)
            continue;
        // Steps x + j*inc, j = 1..m, stay inside the binade of x with a
        // margin of one step, so each of them is the addition the walk makes.
        const int e = bin;
        const double ax = std::fabs(x);
        const double room = (inc > 0) == (x > 0) ? std::ldexp(1.0, e) - ax : ax - std::ldexp(1.0, e - 1);
        const double mD = std::floor(room / std::fabs(inc)) - 2;
        if (!(mD >= 2))
            continue;
        const double m = std::min(mD, 9.0e15);
        if (!out(x + m * inc)) {
            x = x + m * inc;
            continue;
        }
        // First j with out(x + j*inc): bisect on the bound, then look back a
        // little so that rounding in the rate cannot hide an earlier exit.
        double lo = 0, hi = m; // out(lo) false, out(hi) true
        while (hi - lo > 1) {
            const double mid = std::floor((lo + hi) / 2);
            (out(x + mid * inc) ? hi : lo) = mid;
        }
        double first = hi;
        for (double j = std::max(1.0, hi - 4096); j < hi; ++j)
            if (out(x + j * inc)) {
                first = j;
                break;
            }
        return x + (first - 1) * inc;
    }
}

std::optional<double> RangeEnd(double start, double step, int direction, auto out)
{
    if (direction != -1 && direction != 1)
        return std::nullopt;
    const double s = direction == 1 ? step : -step;
    return WalkEnd(start, s, out);
}

} // namespace

std::optional<double> GetRangeOR(double p1, double delta, double step, int direction)
{
    const double hi = 1 - delta;
    return RangeEnd(1.0, step, direction, [&](double x) {
        const double p2 = p1 * x / (p1 * x + 1 - p1);
        return !(p2 >= delta && p2 <= hi);
    });
}

std::optional<double> GetRangeRD(double p1, double step, int direction)
{
    return RangeEnd(0.0, step, direction, [&](double x) {
        const double p2 = p1 + x;
        return !(p2 >= 0.001 && p2 <= 0.999);
    });
}

std::optional<double> GetRangeOR(const VarianceInputs &in, double step, int direction)
{
    return GetRangeOR(in.txtPrev, in.txtDelta, step, direction);
}

std::optional<double> GetRangeRD(const VarianceInputs &in, double step, int direction)
{
    return GetRangeRD(in.txtPrev, step, direction);
}

} // namespace tw::variance
