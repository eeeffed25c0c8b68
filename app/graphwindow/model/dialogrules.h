// The rules of the X-range and series-values dialogs: the decimals and the
// allowed values of each input, the checks of Ok and Apply with their
// messages, and the order in which series values are kept.
#pragma once

#include <array>
#include <string>

namespace tw::graphwin {

// Colours as RGB long values (red + 256 green + 65536 blue).
inline constexpr int kWhite = 0xFFFFFF;    // RGB(255, 255, 255)
inline constexpr int kRefused = 0x9B9BFF;  // RGB(255, 155, 155)
inline constexpr int kFrameRed = 0x0000FF; // RGB(255, 0, 0)

struct XRangeRule {
    int decimals = 3;
    double lowest = 0, highest = 0;
    bool scanned = false; // the highest value comes from the input's valid-range scan
};
XRangeRule XRangeRuleOf(int code);

struct SeriesRule {
    int decimals = 3;
    bool descending = false;
    double lowest = 0, highest = 0;
};
SeriesRule SeriesRuleOf(int code);

// A limit as the dialogs write it: "0", "0.0", "0.00" or "0.000".
std::string FormatLimit(double value, int decimals);
std::string RangeMessage(double lowest, double highest, int decimals);

extern const char *const kXAuto;         // "X-axis will be set automatically"
extern const char *const kXAutoAccepted; // the same with a full stop
extern const char *const kXManual;
extern const char *const kXSame;
extern const char *const kSeriesPrompt;
extern const char *const kSeriesUnique;

struct XRangeCheck {
    bool ok = true;
    std::array<bool, 3> refused{}; // boxes 1 and 2
    std::string message;
};
// Mode 1 only; mode 0 always passes.
XRangeCheck CheckXRange(int mode, double start, double end, const XRangeRule &rule);

struct SeriesCheck {
    bool ok = true;
    std::array<bool, 6> refused{}; // boxes 1..5
    std::string message;
};
// Boxes 1..count of values[1..5].
SeriesCheck CheckSeries(const std::array<double, 6> &values, int count, const SeriesRule &rule);
// Boxes 1..count sorted in the rule's order with repeats dropped; the new count.
int SortSeries(std::array<double, 6> &values, int count, bool descending);

// The second value shown for an input with no stored values: one that the
// checks pass beside the first.
double DefaultSecondValue(double first, const SeriesRule &rule);

} // namespace tw::graphwin
