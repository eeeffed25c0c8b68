/*
 * Gives the limits of the X-axis range for an input's code and checks a start and an end value
 * against them. LimitsFor supplies the XRangeLimits that CheckXRange expects, and RangeMessage
 * words a refusal from the same numbers. CheckXRange stores nothing; its caller gets flags and a
 * message.
 */
#include "xrange.h"

#include "graph/model/ranges.h"
#include "platform/forms/numfmt.h"

namespace tw::graphwindow {

using namespace powergraph;

XRangeLimits LimitsFor(Study &s, int code)
{
    switch (KindOf(code)) {
    case VarKind::NT:
    case VarKind::NB: return {0, 1, 1000000};
    case VarKind::ICC:
    case VarKind::MRange:
    case VarKind::TauSq:
    case VarKind::DRange:
    case VarKind::Omega:
    case VarKind::Prev: {
        XRangeLimits l{3, 0, 0};
        // These limits depend on the study and not on the code alone, so they are worked out at
        // each call.
        GetValidRange(s, code, l.lowest, l.highest);
        return l;
    }
    case VarKind::Rsq: return {2, 0, 0.99};
    case VarKind::D: return {3, -10, 10};
    case VarKind::OR:
    case VarKind::RR: return {3, 0.001, 1000};
    case VarKind::RD: return {3, -0.99, 0.99};
    case VarKind::P2: return {3, 0.001, 0.999};
    case VarKind::Alpha: return {3, 0.001, 0.5};
    case VarKind::None: break;
    }
    return {};
}

std::string RangeMessage(double lowest, double highest, int decimals)
{
    return "Values must fall in the range of " + FormatFixed(lowest, decimals) + " to " + FormatFixed(highest, decimals) +
           ".";
}

std::string ModeMessage(int mode)
{
    return mode == 1 ? "X-axis will use range shown above" : "X-axis will be set automatically";
}

XRangeCheck CheckXRange(int mode, double start, double end, const XRangeLimits &limits)
{
    XRangeCheck c;
    // Start and end are not looked at in this case, so they may hold anything.
    if (mode != 1) {
        c.accepted = true;
        c.message = "X-axis will be set automatically.";
        return c;
    }
    const auto outside = [&limits](double v) { return v < limits.lowest || v > limits.highest; };
    // Both ends are tested before returning, so that both can be flagged at once.
    c.startRefused = outside(start);
    c.endRefused = outside(end);
    if (c.startRefused || c.endRefused) {
        c.message = RangeMessage(limits.lowest, limits.highest, limits.decimals);
        return c;
    }
    // Only equality is refused here: 0.2 to 0.8 and 0.8 to 0.2 both pass.
    if (start == end) {
        c.startRefused = c.endRefused = true;
        c.message = "The start and end values cannot be the same.";
        return c;
    }
    c.accepted = true;
    c.message = ModeMessage(1);
    return c;
}

} // namespace tw::graphwindow
