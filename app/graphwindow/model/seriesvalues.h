// The rules of the series values dialog: decimals, sort order and allowed
// values of each input, the check of the values and their sorting.
#pragma once

#include <string>
#include <vector>

namespace tw::graphwindow {

struct SeriesRules {
    int decimals = 3;
    bool descending = false;
    double lowest = 0, highest = 0;
};
SeriesRules SeriesRulesFor(int code);

struct SeriesCheck {
    bool accepted = false;
    std::vector<bool> refused; // per value
    std::string message;
};
// Every value within the limits, no two alike.
SeriesCheck CheckSeries(const std::vector<double> &values, const SeriesRules &rules);

// Sorted in the input's order, a value equal to the one before it dropped.
std::vector<double> SortSeries(std::vector<double> values, const SeriesRules &rules);

// A second value beside the input's current one that the checks accept:
// twice the current value where that is allowed, else the middle of the
// allowed values.
double DefaultSecondValue(double current, const SeriesRules &rules);

inline constexpr char kSeriesPrompt[] = "Click <Add> and then enter a value.";

} // namespace tw::graphwindow
