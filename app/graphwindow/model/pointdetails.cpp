/*
 * Writes the text that describes one point of a graph, picks the point to describe first, and
 * finds its neighbours. Points and series count from 1 throughout, and 0 from the picker means
 * that no point qualified. The functions share no state; the caller passes in powers, counts and
 * the current position.
 */
#include "pointdetails.h"

#include "study/graphvars.h"
#include "engine/Cost.h"
#include "engine/Format.h"
#include "platform/forms/numfmt.h"

#include <cmath>

namespace tw::graphwindow {

namespace {

std::string ValueText(int code, double v)
{
    switch (powergraph::KindOf(code)) {
    case powergraph::VarKind::NT: return FormatFixed(v, 0) + " x 2";
    case powergraph::VarKind::NB: return FormatFixed(v, 0);
    default: return FormatFixed(v, 4);
    }
}

const std::string kIndent(6, ' ');

} // namespace

std::string DetailsText(const PointDetails &p)
{
    std::string t = "Power = " + FormatFixed(p.power * 100, 1) + "%\r";
    t += kIndent + p.xTitle + " = " + ValueText(p.xCode, p.x) + kIndent + "\r";
    if (p.severalLines)
        t += kIndent + p.seriesTitle + " = " + ValueText(p.seriesCode, p.seriesValue) + kIndent + "\r";
    // Any other currency position leaves the cost out even when it is asked for.
    if (p.showCost && (p.currencyPosition == 1 || p.currencyPosition == 2))
        t += CostCaptionText(p.cost, p.currencySymbol, p.currencyPosition, p.groupSeparator);
    return t;
}

int InitialPoint(const std::vector<std::optional<double>> &powers)
{
    const int n = static_cast<int>(powers.size());
    // Maps the 1-based point to the vector; a missing power counts as 0 and so falls outside the
    // band.
    const auto p = [&powers](int i) { return powers[size_t(i - 1)].value_or(0); };
    const auto inBand = [&p](int i) { return p(i) > 0.01 && p(i) < 0.99; };
    int first = 0, last = 0;
    double y1 = 0, y2 = 0;
    // Stops one short of the end because the next point is read to see which way the curve runs.
    for (int i = 1; i <= n - 1; ++i)
        if (inBand(i)) {
            first = i;
            y1 = p(i);
            y2 = p(i + 1);
            break;
        }
    for (int i = n; i >= 1; --i)
        if (inBand(i)) {
            last = i;
            break;
        }
    // Rising powers take the first point at 0.80 or more: 0.30, 0.60, 0.85, 0.95 gives 3. Falling
    // ones take the last such point: 0.95, 0.85, 0.70, 0.50 gives 2.
    if (y2 > y1) {
        for (int i = 1; i <= n; ++i)
            if (p(i) >= 0.80)
                return i;
        return last;
    }
    if (y2 < y1) {
        for (int i = n; i >= 1; --i)
            if (p(i) >= 0.80)
                return i;
        return first;
    }
    return last;
}

std::optional<std::pair<int, int>> FindPoint(int index, int series, int point, int seriesCount, int pointCount)
{
    // Series 0 counts as the first, so a move to the next series from 0 leads to 2. Moves past an
    // edge give nothing and do not wrap.
    if (series == 0)
        series = 1;
    switch (index) {
    case 1: if (point <= 1) return std::nullopt; return std::pair{series, point - 1};
    case 2: if (point >= pointCount) return std::nullopt; return std::pair{series, point + 1};
    case 3: if (series <= 1) return std::nullopt; return std::pair{series - 1, point};
    case 4: if (series >= seriesCount) return std::nullopt; return std::pair{series + 1, point};
    default: return std::nullopt;
    }
}

} // namespace tw::graphwindow
