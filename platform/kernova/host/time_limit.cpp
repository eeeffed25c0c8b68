#include "host/time_limit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kernova {

int time_limit_ms()
{
    constexpr int kDefaultMs = 60000;
    // What the channel's deadline can hold.
    constexpr double kLongestMs = 2.0e9;
    const char *s = std::getenv("KERNOVA_TIME_LIMIT_S");
    if (!s || !*s)
        return kDefaultMs;
    char *end = nullptr;
    const double v = std::strtod(s, &end);
    while (end && (*end == ' ' || *end == '\t'))
        ++end;
    // A setting that cannot be read keeps the limit rather than dropping it.
    if (end == s || *end != '\0' || std::isnan(v))
        return kDefaultMs;
    if (v <= 0)
        return -1;
    return static_cast<int>(std::clamp(std::ceil(v * 1000.0), 1.0, kLongestMs));
}

} // namespace kernova
