// Number-to-text formats of the results display.
#pragma once

#include "platform/forms/numfmt.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tw {

// A whole number in the format kGroupedFormat with the given grouping separator.
inline constexpr std::string_view kGroupedFormat = "###,###,###,##0";
std::string FormatGrouped(std::int64_t amount, std::string_view groupSeparator);

} // namespace tw
