#include "Cost.h"

#include <cmath>
#include <limits>

#include "EngineTexts.h"
#include "Format.h"

namespace tw {

namespace {

template <typename Int> std::optional<Int> CheckedAdd(Int a, Int b) {
  Int sum = 0;
  if (__builtin_add_overflow(a, b, &sum)) return std::nullopt;
  return sum;
}

// Nearest whole number, halves to the even neighbour; empty when the result
// does not fit Int (or the value is not a number).
template <typename Int> std::optional<Int> RoundToWhole(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  // Halves to even whatever the rounding mode, without switching it: a
  // search costs thousands of designs.
  const double rounded = __builtin_roundeven(value);
  // Both limits are powers of two, exact as doubles: the greatest Int lies
  // just below the first.
  constexpr double kBeyond = -static_cast<double>(std::numeric_limits<Int>::min());
  if (rounded < -kBeyond || rounded >= kBeyond) return std::nullopt;
  return static_cast<Int>(rounded);
}

// round(n(k) x cost(k) x n(k+1) x ... x n(to) x blocks(to+1) x ... x blocks(L)),
// multiplied in exactly that order.
template <typename Int>
std::optional<Int> GroupAmount(const LevelValues &n, const LevelValues &cost, const LevelValues &blocks, int k, int to,
                               int L) {
  double product = n[k] * cost[k];
  for (int j = k + 1; j <= to; ++j) product *= n[j];
  for (int j = to + 1; j <= L; ++j) product *= blocks[j];
  return RoundToWhole<Int>(product);
}

// The total in Int, empty when an amount or a sum on the way leaves it.
template <typename Int> std::optional<Int> SumCost(const DesignInputs &in, int L, int r) {
  std::optional<Int> total = 0;
  for (int k = L; k >= 1 && total; --k) {
    std::optional<Int> amount;
    if (k > r) {
      amount = GroupAmount<Int>(in.txtNB, in.txtCostB, in.txtNB, k, L, L);
    } else {
      const auto treated = GroupAmount<Int>(in.txtNT, in.txtCostT, in.txtNB, k, r, L);
      const auto control = GroupAmount<Int>(in.txtNC, in.txtCostC, in.txtNB, k, r, L);
      if (treated && control) amount = CheckedAdd(*treated, *control);
    }
    total = amount ? CheckedAdd(*total, *amount) : std::nullopt;
  }
  return total;
}

} // namespace

std::optional<std::int32_t> RoundToInt32(double value) { return RoundToWhole<std::int32_t>(value); }

void ComputeCost(const DesignInputs &in, CalcFields &cf, int L, int r) {
  const std::optional<std::int32_t> total = SumCost<std::int32_t>(in, L, r);
  if (!total) {
    cf.txtCost = 0;
    cf.txtCostProblem = 1;
    return;
  }
  cf.txtCost = *total;
  cf.txtCostProblem = 0;
}

std::optional<std::int64_t> WideCost(const DesignInputs &in, int L, int r) { return SumCost<std::int64_t>(in, L, r); }

void ComputeTwoLevelHDCost(const DesignInputs &in, CalcFields &cf) { ComputeCost(in, cf, 2, 2); }
void ComputeTwoLevelRBStudentsCost(const DesignInputs &in, CalcFields &cf) { ComputeCost(in, cf, 2, 1); }
void ComputeThreeLevelHDCost(const DesignInputs &in, CalcFields &cf) { ComputeCost(in, cf, 3, 3); }
void ComputeThreeLevelRBStudentsCost(const DesignInputs &in, CalcFields &cf) { ComputeCost(in, cf, 3, 1); }
void ComputeThreeLevelRBClassesCost(const DesignInputs &in, CalcFields &cf) { ComputeCost(in, cf, 3, 2); }
void ComputeFourLevelHDCost(const DesignInputs &in, CalcFields &cf) { ComputeCost(in, cf, 4, 4); }
void ComputeFourLevelRBStudentsCost(const DesignInputs &in, CalcFields &cf) { ComputeCost(in, cf, 4, 1); }
void ComputeFourLevelRBClassesCost(const DesignInputs &in, CalcFields &cf) { ComputeCost(in, cf, 4, 2); }
void ComputeFourLevelRBTeachersCost(const DesignInputs &in, CalcFields &cf) { ComputeCost(in, cf, 4, 3); }

std::optional<std::int32_t> TotalCost(const CalcFields &cf) {
  if (cf.txtCostProblem == 1) return std::nullopt;
  return cf.txtCost;
}

std::string CostCaptionText(std::optional<std::int32_t> total, std::string_view currencySymbol, int currencyPosition,
                            std::string_view groupSeparator) {
  std::string caption(Text(EngineText::CostPrefix));
  if (!total) return caption + std::string(Text(EngineText::CostNotAvailable));
  return caption + ReFormatCurrency(*total, currencySymbol, currencyPosition, groupSeparator);
}

std::string CostCellText(std::optional<std::int32_t> total, std::string_view groupSeparator) {
  if (!total) return std::string(Text(EngineText::CostNotAvailable));
  return FormatGrouped(*total, groupSeparator);
}

std::string ReFormatCurrency(std::int32_t amount, std::string_view currencySymbol, int currencyPosition,
                             std::string_view groupSeparator) {
  const std::string digits = FormatGrouped(amount, groupSeparator);
  if (currencyPosition == 1) return std::string(currencySymbol) + digits;
  if (currencyPosition == 2) return digits + std::string(currencySymbol);
  return {};
}

} // namespace tw
