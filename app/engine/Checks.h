// Validity checks. Each compares one value with the bound of its range and,
// when it falls outside, clears one flag of CalcFields; none ever sets a
// flag back to 1 (callers reset what they rely on).
#pragma once

#include "CalcFields.h"
#include "DesignInputs.h"

namespace tw {

inline constexpr double kDfTolerance = 0.0000001;

void CheckDF(CalcFields &cf, double df, int level);
void CheckTestDF(CalcFields &cf, double df);
// False when a count the design uses is below 1 or not a number, or when
// alpha, d, an ICC, an R-squared or a tau-squared of the design is not finite.
// Restored files and searches can bring such values past the spin buttons.
bool InputsUsable(const DesignInputs &in);
// Level 1 is not checked for a binary outcome.
void CheckQ(const DesignInputs &in, CalcFields &cf, double rsq, double q, int level);
void CheckES(const DesignInputs &in, CalcFields &cf);
void CheckTotICC(const DesignInputs &in, CalcFields &cf);
void CheckCost(CalcFields &cf, double cost, int level);
void CheckICC(CalcFields &cf, double icc, int level);
void CheckTauSq(CalcFields &cf, double tausq, int level);
// model: the level's sampling-model code rounded to a whole number.
void CheckModel(CalcFields &cf, int model, int level);

} // namespace tw
