/*
 * Holds the rules behind the X range and series dialogs, free of any window, so the forms only
 * pass numbers in and show the verdict. A rule is looked up by input code, and the check functions
 * compare typed values with it and return a message and a flag for each box. Values and flags are
 * numbered like the boxes, from 1, and slot 0 stays unused. SortSeries and DefaultSecondValue work
 * on series values that have been entered.
 */
#include "dialogrules.h"

#include "study/graphvars.h"
#include "platform/forms/numfmt.h"
#include "platform/texts/textfill.h"

#include <algorithm>
#include <functional>

namespace tw::graphwin {

using namespace tw::powergraph;

// The two automatic texts differ only in the full stop: this one is shown when the option is
// chosen, the next when the choice is accepted.
const char *const kXAuto = "X-axis will be set automatically";
const char *const kXAutoAccepted = "X-axis will be set automatically.";
const char *const kXManual = "X-axis will use range shown above";
const char *const kXSame = "The start and end values cannot be the same.";
const char *const kSeriesPrompt = "Click <Add> and then enter a value.";
const char *const kSeriesUnique = "Each value must be unique.";

XRangeRule XRangeRuleOf(int code)
{
    switch (KindOf(code)) {
    case VarKind::NT:
    case VarKind::NB: return {0, 1, 1000000, false};
    case VarKind::ICC:
    case VarKind::MRange:
    case VarKind::TauSq:
    case VarKind::DRange:
    // The limits of these kinds depend on the design. The zeros are placeholders, and the true at
    // the end tells the caller to find the real limits and fill them in before checking.
    case VarKind::Omega: return {3, 0, 0, true};
    case VarKind::Rsq: return {2, 0, 0.99, false};
    case VarKind::D: return {3, -10, 10, false};
    case VarKind::Prev: return {3, 0, 1, false};
    case VarKind::OR:
    case VarKind::RR: return {3, 0.001, 1000, false};
    case VarKind::RD: return {3, -0.99, 0.99, false};
    case VarKind::P2: return {3, 0.001, 0.999, false};
    case VarKind::Alpha: return {3, 0.001, 0.5, false};
    case VarKind::None: break;
    }
    return {};
}

// Unlike the X rules, each kind here has fixed limits, so no scan is needed before CheckSeries.
SeriesRule SeriesRuleOf(int code)
{
    switch (KindOf(code)) {
    case VarKind::NT:
    case VarKind::NB: return {0, true, 1, 1000000};
    case VarKind::ICC: return {3, false, 0, 0.99};
    case VarKind::MRange: return {3, false, 0, 1000};
    case VarKind::TauSq: return {3, false, 0, 1000000};
    case VarKind::DRange: return {3, false, 0, 1000};
    case VarKind::Omega: return {3, false, 0, 2};
    case VarKind::Rsq: return {2, true, 0, 0.99};
    case VarKind::D: return {3, true, -10, 10};
    case VarKind::Prev: return {3, false, 0.001, 0.999};
    case VarKind::OR: return {3, true, 0.001, 1000};
    case VarKind::RR: return {3, false, 0.001, 1000};
    case VarKind::RD: return {3, false, -0.99, 0.99};
    case VarKind::P2: return {3, false, 0.001, 0.999};
    case VarKind::Alpha: return {3, true, 0.001, 0.5};
    case VarKind::None: break;
    }
    return {};
}

// The decimals are held to 0 to 3, whatever the rule says.
std::string FormatLimit(double value, int decimals) { return FormatFixed(value, std::clamp(decimals, 0, 3)); }

std::string RangeMessage(double lowest, double highest, int decimals)
{
    return tw::texts::Fill("Values must fall in the range of {0} to {1}.",
                           {FormatLimit(lowest, decimals), FormatLimit(highest, decimals)});
}

// Automatic mode passes without a look at the numbers. In manual mode both limits are allowed
// values, and a start above the end is accepted.
XRangeCheck CheckXRange(int mode, double start, double end, const XRangeRule &rule)
{
    XRangeCheck c;
    c.message = mode == 1 ? kXManual : kXAutoAccepted;
    if (mode != 1)
        return c;
    const double v[3] = {0, start, end};
    for (int i = 1; i <= 2; ++i)
        c.refused[size_t(i)] = v[i] < rule.lowest || v[i] > rule.highest;
    // Range comes before equality: with limits of -10 and 10, a start and end of 12 give the range
    // message, not the one about equal values.
    if (c.refused[1] || c.refused[2]) {
        c.ok = false;
        c.message = RangeMessage(rule.lowest, rule.highest, rule.decimals);
    } else if (start == end) {
        c.ok = false;
        c.refused[1] = c.refused[2] = true;
        c.message = kXSame;
    }
    return c;
}

// Checks the first count values in two passes, range first and repeats second, so repeats are
// reported only once every value is in range. A passing check carries the prompt as its message.
SeriesCheck CheckSeries(const std::array<double, 6> &values, int count, const SeriesRule &rule)
{
    SeriesCheck c;
    c.message = kSeriesPrompt;
    count = std::clamp(count, 0, 5);
    for (int i = 1; i <= count; ++i)
        if (values[size_t(i)] < rule.lowest || values[size_t(i)] > rule.highest)
            c.refused[size_t(i)] = true;
    if (std::any_of(c.refused.begin(), c.refused.end(), [](bool b) { return b; })) {
        c.ok = false;
        c.message = RangeMessage(rule.lowest, rule.highest, rule.decimals);
        return c;
    }
    // Each pair is compared once and both sides are marked: 2, 5, 2 refuses boxes 1 and 3 and
    // leaves box 2 alone.
    for (int i = 1; i <= count; ++i)
        for (int j = i + 1; j <= count; ++j)
            if (values[size_t(i)] == values[size_t(j)])
                c.refused[size_t(i)] = c.refused[size_t(j)] = true;
    if (std::any_of(c.refused.begin(), c.refused.end(), [](bool b) { return b; })) {
        c.ok = false;
        c.message = kSeriesUnique;
    }
    return c;
}

// Sorts slots 1 to count in place, drops repeats and returns how many values are left. Ascending
// 5, 3, 5 becomes 3, 5, 0 with a return of 2, so the caller must take the returned count as the
// new one.
int SortSeries(std::array<double, 6> &values, int count, bool descending)
{
    count = std::clamp(count, 0, 5);
    auto first = values.begin() + 1, last = values.begin() + 1 + count;
    if (descending)
        std::sort(first, last, std::greater<>());
    else
        std::sort(first, last);
    // std::unique removes only neighbouring repeats, so it depends on the sort above.
    auto end = std::unique(first, last);
    const int kept = int(end - first);
    // The dropped repeats leave their places to the boxes beyond the count.
    std::fill(end, last, 0.0);
    return kept;
}

// Takes the first candidate that lies within the limits and differs from the first value. With
// limits of 0.001 and 1000, a first value of 2 gives 4, because 0 is too low; 600 gives 300,
// because 1200 is too high. With limits of 0 and 0.99, a first value of 0 rules out all candidates
// but the upper limit, 0.99.
double DefaultSecondValue(double first, const SeriesRule &rule)
{
    const auto passes = [&](double v) { return v >= rule.lowest && v <= rule.highest && v != first; };
    for (double v : {0.0, first * 2, first / 2, rule.lowest, rule.highest})
        if (passes(v))
            return v;
    // Reached only when no candidate passes, for example when both limits equal the first value.
    return 0.0;
}

} // namespace tw::graphwin
