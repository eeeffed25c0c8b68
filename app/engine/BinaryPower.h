// Binary-outcome power: the test of the log odds ratio (BinaryType 1) or of
// the risk difference (BinaryType 3). Each procedure writes xLambda and xdf
// (and for a risk difference txtBinaryES, txtVarPooled, txtVarSep), clears
// the df and covariate flags that fall short, and ends with the low-cell-count
// check, whose result lands in counts.
#pragma once

#include "CalcFields.h"
#include "CellCounts.h"
#include "DesignInputs.h"

namespace tw {

void ComputeTwoLevelHDBinary(const DesignInputs &in, CalcFields &cf, CellCounts &counts);
void ComputeThreeLevelHDBinary(const DesignInputs &in, CalcFields &cf, CellCounts &counts);
void ComputeFourLevelHDBinary(const DesignInputs &in, CalcFields &cf, CellCounts &counts);

void ComputeTwoLevelRBStudentsBinary(const DesignInputs &in, CalcFields &cf, CellCounts &counts);
void ComputeThreeLevelRBStudentsBinary(const DesignInputs &in, CalcFields &cf, CellCounts &counts);
void ComputeThreeLevelRBClassesBinary(const DesignInputs &in, CalcFields &cf, CellCounts &counts);
void ComputeFourLevelRBStudentsBinary(const DesignInputs &in, CalcFields &cf, CellCounts &counts);
void ComputeFourLevelRBClassesBinary(const DesignInputs &in, CalcFields &cf, CellCounts &counts);
void ComputeFourLevelRBTeachersBinary(const DesignInputs &in, CalcFields &cf, CellCounts &counts);

// The shared form: L levels, assignment at level r (r == L hierarchical).
void ComputeBinary(const DesignInputs &in, CalcFields &cf, CellCounts &counts, int L, int r);

} // namespace tw
