#include "commands/model/maxcost.h"

#include <cmath>

namespace tw::commands {

std::optional<double> AcceptMaxCost(double typed)
{
    if (!std::isfinite(typed) || !(typed > 0.0))
        return std::nullopt;
    return typed;
}

double CostBarPercent(double cost, double maxCost)
{
    const double p = cost / maxCost * 100.0;
    // The smaller of the two, the first when they are equal.
    return p <= 100.0 ? p : 100.0;
}

} // namespace tw::commands
