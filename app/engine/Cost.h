// Total cost: the sum over levels and groups of the number of units of the
// level in the study times the cost per unit, as a 32-bit whole number. An
// overflow leaves txtCost 0 and raises txtCostProblem; a sum that fits
// lowers it, so the flag tells the last computation's own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "CalcFields.h"
#include "DesignInputs.h"

namespace tw {

// Nearest whole number, halves to the even neighbour; empty when the result
// does not fit a 32-bit signed number (or the value is not a number).
std::optional<std::int32_t> RoundToInt32(double value);

void ComputeTwoLevelHDCost(const DesignInputs &in, CalcFields &cf);
void ComputeTwoLevelRBStudentsCost(const DesignInputs &in, CalcFields &cf);
void ComputeThreeLevelHDCost(const DesignInputs &in, CalcFields &cf);
void ComputeThreeLevelRBStudentsCost(const DesignInputs &in, CalcFields &cf);
void ComputeThreeLevelRBClassesCost(const DesignInputs &in, CalcFields &cf);
void ComputeFourLevelHDCost(const DesignInputs &in, CalcFields &cf);
void ComputeFourLevelRBStudentsCost(const DesignInputs &in, CalcFields &cf);
void ComputeFourLevelRBClassesCost(const DesignInputs &in, CalcFields &cf);
void ComputeFourLevelRBTeachersCost(const DesignInputs &in, CalcFields &cf);

// The shared scheme: L levels, assignment at level r.
void ComputeCost(const DesignInputs &in, CalcFields &cf, int L, int r);
// The same total, amounts and sums in 64 bits: the searches compare designs
// whose cost the main window's 32-bit field cannot hold. Empty where even
// 64 bits overflow.
std::optional<std::int64_t> WideCost(const DesignInputs &in, int L, int r);

// The total of the last computation; empty when its sum could not be added up.
std::optional<std::int32_t> TotalCost(const CalcFields &cf);

// A total wherever it is shown: "Cost = " and the amount with its currency
// (as ReFormatCurrency writes it), or "Cost = n/a" for none.
std::string CostCaptionText(std::optional<std::int32_t> total, std::string_view currencySymbol, int currencyPosition,
                            std::string_view groupSeparator = ",");
// The same total in a table cell: digit groups, no currency; "n/a" for none.
std::string CostCellText(std::optional<std::int32_t> total, std::string_view groupSeparator = ",");

// The amount in the format "###,###,###,##0" with the currency symbol
// directly before it (position 1) or after it (position 2); any other
// position gives an empty text.
std::string ReFormatCurrency(std::int32_t amount, std::string_view currencySymbol, int currencyPosition,
                             std::string_view groupSeparator = ",");

} // namespace tw
