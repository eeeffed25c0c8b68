// Continuous-outcome power: each procedure reduces the design to the
// noncentrality (xLambda) and degrees of freedom (xdf) of the t test of the
// treatment effect and clears the df and covariate flags that fall short.
#pragma once

#include "CalcFields.h"
#include "DesignInputs.h"

namespace tw {

// Hierarchical designs: assignment at the top level.
void ComputeTwoLevelHDMeans(const DesignInputs &in, CalcFields &cf);
void ComputeThreeLevelHDMeans(const DesignInputs &in, CalcFields &cf);
void ComputeFourLevelHDMeans(const DesignInputs &in, CalcFields &cf);

// Randomised blocks: assignment at level 1 (Students), 2 (Classes) or 3
// (Teachers) inside blocks formed by the levels above.
void ComputeTwoLevelRBStudentsMeans(const DesignInputs &in, CalcFields &cf);
void ComputeThreeLevelRBStudentsMeans(const DesignInputs &in, CalcFields &cf);
void ComputeThreeLevelRBClassesMeans(const DesignInputs &in, CalcFields &cf);
void ComputeFourLevelRBStudentsMeans(const DesignInputs &in, CalcFields &cf);
void ComputeFourLevelRBClassesMeans(const DesignInputs &in, CalcFields &cf);
void ComputeFourLevelRBTeachersMeans(const DesignInputs &in, CalcFields &cf);

// The shared forms behind the named procedures, for L levels and assignment
// at level r (r == L hierarchical, r < L blocked).
void ComputeHDMeans(const DesignInputs &in, CalcFields &cf, int L);
void ComputeRBMeans(const DesignInputs &in, CalcFields &cf, int L, int r);

} // namespace tw
