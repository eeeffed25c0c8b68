// The rules of the X-axis range dialog: the decimals and the allowed values
// of each input, and the check of a range before it is stored.
#pragma once

#include "graph/model/study.h"

#include <string>

namespace tw::graphwindow {

struct XRangeLimits {
    int decimals = 3;
    double lowest = 0, highest = 0;
};

// For the variance inputs and the event rate the highest value is the top of
// the valid range that the input's scan finds on `s` (left as it was).
XRangeLimits LimitsFor(powergraph::Study &s, int code);

struct XRangeCheck {
    bool accepted = false;
    bool startRefused = false, endRefused = false;
    std::string message;
};

// Mode 0 is always accepted; mode 1 wants both values within the limits and
// apart from each other.
XRangeCheck CheckXRange(int mode, double start, double end, const XRangeLimits &limits);

// "Values must fall in the range of ... to ...." with the limits written
// with the dialog's decimals.
std::string RangeMessage(double lowest, double highest, int decimals);

// The mode message of the option buttons.
std::string ModeMessage(int mode);

} // namespace tw::graphwindow
