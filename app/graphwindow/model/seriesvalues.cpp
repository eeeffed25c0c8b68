/*
 * Decides which values an input may take as the lines of a graph, and checks, sorts and suggests
 * them. SeriesRulesFor turns an input's code into a SeriesRules, and the other functions take that
 * struct, so they hold no limits of their own. CheckSeries only reports, while SortSeries returns
 * a changed copy; no state is kept between calls.
 */
#include "seriesvalues.h"

#include "graph/model/graphvars.h"
#include "xrange.h"

#include <algorithm>
#include <cmath>

namespace tw::graphwindow {

using powergraph::KindOf;
using powergraph::VarKind;

SeriesRules SeriesRulesFor(int code)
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
    // A code of kind None gets the struct's defaults, whose limits 0 to 0 let only zero through.
    return {};
}

SeriesCheck CheckSeries(const std::vector<double> &values, const SeriesRules &rules)
{
    SeriesCheck c;
    c.refused.assign(values.size(), false);
    bool any = false;
    for (size_t i = 0; i < values.size(); ++i)
        if (values[i] < rules.lowest || values[i] > rules.highest)
            c.refused[i] = any = true;
    // A value out of range ends the check, so duplicates are looked for only when the range test
    // found nothing; an empty list passes both tests.
    if (any) {
        c.message = RangeMessage(rules.lowest, rules.highest, rules.decimals);
        return c;
    }
    for (size_t i = 0; i < values.size(); ++i)
        for (size_t j = i + 1; j < values.size(); ++j)
            if (values[i] == values[j])
                c.refused[i] = c.refused[j] = any = true;
    if (any) {
        c.message = "Each value must be unique.";
        return c;
    }
    c.accepted = true;
    c.message = kSeriesPrompt;
    return c;
}

std::vector<double> SortSeries(std::vector<double> values, const SeriesRules &rules)
{
    if (rules.descending)
        std::sort(values.begin(), values.end(), std::greater<double>());
    else
        std::sort(values.begin(), values.end());
    // unique drops only equal neighbours, so it has to follow the sort: 3, 5, 3 becomes 3, 3, 5
    // and then 3, 5.
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

double DefaultSecondValue(double current, const SeriesRules &rules)
{
    const double scale = std::pow(10.0, rules.decimals);
    const auto shown = [scale](double v) { return std::nearbyint(v * scale) / scale; };
    const auto passes = [&](double v) { return v >= rules.lowest && v <= rules.highest && v != current; };
    const double twice = shown(2 * current);
    if (passes(twice))
        return twice;
    // With limits 0.001 to 0.999 a current 0.6 gives 1.2, which is refused, so 0.5 comes back; a
    // current 0.5 rules out the middle too and gives 0.001.
    const double middle = shown((rules.lowest + rules.highest) / 2);
    return passes(middle) ? middle : shown(rules.lowest);
}

} // namespace tw::graphwindow
