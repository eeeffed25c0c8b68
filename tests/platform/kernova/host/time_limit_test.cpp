// The engine's call time limit as KERNOVA_TIME_LIMIT_S sets it, read by the
// function the library reads it with. The expected values are the README's:
// seconds, 60 when unset, 0 for none.
#include "host/time_limit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>

namespace {

struct Setting
{
    std::optional<std::string> value; // nullopt: unset
    int ms;                           // -1: no limit
};

void PrintTo(const Setting &s, std::ostream *os)
{
    *os << (s.value ? "\"" + *s.value + "\"" : std::string("unset")) << " -> " << s.ms << " ms";
}

class TimeLimitSetting : public ::testing::TestWithParam<Setting>
{
};

TEST_P(TimeLimitSetting, GivesTheDocumentedLimit)
{
    const Setting &s = GetParam();
    if (s.value)
        setenv("KERNOVA_TIME_LIMIT_S", s.value->c_str(), 1);
    else
        unsetenv("KERNOVA_TIME_LIMIT_S");
    EXPECT_EQ(kernova::time_limit_ms(), s.ms);
    unsetenv("KERNOVA_TIME_LIMIT_S");
}

// The longest limit the channel's deadline holds: about 23 days.
constexpr int kLongest = 2000000000;

INSTANTIATE_TEST_SUITE_P(KernovaTimeLimit, TimeLimitSetting,
                         ::testing::Values(Setting{std::nullopt, 60000}, Setting{"", 60000}, Setting{"5", 5000},
                                           Setting{"0", -1}, Setting{"0.5", 500}, Setting{" 7 ", 7000},
                                           Setting{"-3", -1}, Setting{"1e300", kLongest}, Setting{"inf", kLongest},
                                           Setting{"2000000", kLongest},
                                           // A setting that cannot be read keeps the default
                                           // limit rather than dropping it.
                                           Setting{"abc", 60000}, Setting{"5s", 60000}, Setting{"nan", 60000}));

} // namespace
