#include "Format.h"

#include "app/variance/numfmt.h"

namespace tw {

// One rule for every fixed-decimals caption of the program: half away from
// zero on the value's 15-significant-digit decimal form.
std::string FormatFixed(double value, int decimals) { return variance::FormatFixed(value, decimals); }

std::string FormatGrouped(std::int64_t amount, std::string_view groupSeparator) {
  const bool negative = amount < 0;
  std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(amount) : static_cast<std::uint64_t>(amount);
  const std::string digits = std::to_string(magnitude);
  std::string out;
  if (negative) out += '-';
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += groupSeparator;
    out += digits[i];
  }
  return out;
}

} // namespace tw
