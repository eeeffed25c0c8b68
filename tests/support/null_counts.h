// What a dispatch client's DISPPARAMS may hold: a count of arguments or of
// named ids beside a null pointer, and every kind of call it may come with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <span>
#include <vector>

#include "platform/automation/interfaces.h"
#include "platform/automation/variant.h"

namespace tw::testsupport {

struct NullCount {
    const char *what;
    std::size_t args, named;
    bool argsGiven; // else a null pointer beside the count
};

inline void PrintTo(const NullCount &c, std::ostream *os)
{
    *os << c.what;
}

inline constexpr NullCount kNullCounts[] = {
    {"two arguments without their array", 2, 0, false},
    {"one argument without its array", 1, 0, false},
    {"one named id without its array", 1, 1, true},
    {"two arguments and one named id, neither array given", 2, 1, false},
};

inline constexpr std::uint16_t kEveryCallKind[] = {
    automation::DISPATCH_METHOD, automation::DISPATCH_PROPERTYGET, automation::DISPATCH_PROPERTYPUT,
    automation::DISPATCH_PROPERTYPUTREF, automation::DISPATCH_METHOD | automation::DISPATCH_PROPERTYGET};

// The parameters of that shape; `given` holds the arguments when they are given.
inline automation::DispParams ParamsOf(const NullCount &c, std::vector<automation::Variant> &given)
{
    given.assign(c.args, automation::Variant::I4(1));
    return {std::span<automation::Variant>(c.argsGiven ? given.data() : nullptr, c.args),
            std::span<const automation::DISPID>(static_cast<const automation::DISPID *>(nullptr), c.named)};
}

} // namespace tw::testsupport
