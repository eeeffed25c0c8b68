#pragma once

#include <optional>

// The maximum cost that fills the cost bar.

namespace tw::commands {

// The maximum as typed, accepted only when it is a finite number above 0:
// the cost bar divides by it.
std::optional<double> AcceptMaxCost(double typed);

// The bar's fill: cost / maximum x 100, at most 100.
double CostBarPercent(double cost, double maxCost);

} // namespace tw::commands
