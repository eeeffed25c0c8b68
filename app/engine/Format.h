// Number-to-text formats of the results display.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tw {

// The value with a fixed number of decimals, as the formats "0", "0.0", ... show it.
std::string FormatFixed(double value, int decimals);
// A whole number in the format "###,###,###,##0" with the given grouping separator.
std::string FormatGrouped(std::int64_t amount, std::string_view groupSeparator);

} // namespace tw
