#include "Cost.h"

#include <cfenv>
#include <cmath>
#include <limits>

#include "Format.h"

namespace tw {

namespace {

std::optional<std::int32_t> CheckedAdd(std::int32_t a, std::int32_t b) {
  const std::int64_t sum = static_cast<std::int64_t>(a) + b;
  if (sum < std::numeric_limits<std::int32_t>::min() || sum > std::numeric_limits<std::int32_t>::max())
    return std::nullopt;
  return static_cast<std::int32_t>(sum);
}

// round(n(k) x cost(k) x n(k+1) x ... x n(to) x blocks(to+1) x ... x blocks(L)),
// multiplied in exactly that order.
std::optional<std::int32_t> GroupAmount(const LevelValues &n, const LevelValues &cost, const LevelValues &blocks,
                                        int k, int to, int L) {
  double product = n[k] * cost[k];
  for (int j = k + 1; j <= to; ++j) product *= n[j];
  for (int j = to + 1; j <= L; ++j) product *= blocks[j];
  return RoundToInt32(product);
}

} // namespace

std::optional<std::int32_t> RoundToInt32(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  const int mode = std::fegetround();
  std::fesetround(FE_TONEAREST);
  const double rounded = std::nearbyint(value);
  std::fesetround(mode);
  if (rounded < -2147483648.0 || rounded > 2147483647.0) return std::nullopt;
  return static_cast<std::int32_t>(rounded);
}

void ComputeCost(const DesignInputs &in, CalcFields &cf, int L, int r) {
  std::optional<std::int32_t> total = 0;
  for (int k = L; k >= 1 && total; --k) {
    std::optional<std::int32_t> amount;
    if (k > r) {
      amount = GroupAmount(in.txtNB, in.txtCostB, in.txtNB, k, L, L);
    } else {
      const auto treated = GroupAmount(in.txtNT, in.txtCostT, in.txtNB, k, r, L);
      const auto control = GroupAmount(in.txtNC, in.txtCostC, in.txtNB, k, r, L);
      if (treated && control) amount = CheckedAdd(*treated, *control);
    }
    total = amount ? CheckedAdd(*total, *amount) : std::nullopt;
  }
  if (!total) {
    cf.txtCost = 0;
    cf.txtCostProblem = 1;
    return;
  }
  cf.txtCost = *total;
}

void ComputeTwoLevelHDCost(const DesignInputs &in, CalcFields &cf) { ComputeCost(in, cf, 2, 2); }
void ComputeTwoLevelRBStudentsCost(const DesignInputs &in, CalcFields &cf) { ComputeCost(in, cf, 2, 1); }
void ComputeThreeLevelHDCost(const DesignInputs &in, CalcFields &cf) { ComputeCost(in, cf, 3, 3); }
void ComputeThreeLevelRBStudentsCost(const DesignInputs &in, CalcFields &cf) { ComputeCost(in, cf, 3, 1); }
void ComputeThreeLevelRBClassesCost(const DesignInputs &in, CalcFields &cf) { ComputeCost(in, cf, 3, 2); }
void ComputeFourLevelHDCost(const DesignInputs &in, CalcFields &cf) { ComputeCost(in, cf, 4, 4); }
void ComputeFourLevelRBStudentsCost(const DesignInputs &in, CalcFields &cf) { ComputeCost(in, cf, 4, 1); }
void ComputeFourLevelRBClassesCost(const DesignInputs &in, CalcFields &cf) { ComputeCost(in, cf, 4, 2); }
void ComputeFourLevelRBTeachersCost(const DesignInputs &in, CalcFields &cf) { ComputeCost(in, cf, 4, 3); }

std::string ReFormatCurrency(std::int32_t amount, std::string_view currencySymbol, int currencyPosition,
                             std::string_view groupSeparator) {
  const std::string digits = FormatGrouped(amount, groupSeparator);
  if (currencyPosition == 1) return std::string(currencySymbol) + digits;
  if (currencyPosition == 2) return digits + std::string(currencySymbol);
  return {};
}

} // namespace tw
