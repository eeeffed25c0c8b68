// Closed-form cost-optimal numbers of units per lower level, from the
// variance components, covariates and unit costs of the design, and the
// validity verdict they rest on.
#pragma once

#include <array>

#include "engine/CalcFields.h"
#include "engine/DesignInputs.h"

namespace tw::optimal {

// Per lower level 1..3 (element 0 unused).
using LowerValues = std::array<double, 4>;
using LowerFlags = std::array<bool, 4>;

// The code of the lower levels set by hand: 1 none, 2 level 1, 3 level 2,
// 4 level 3, 5 levels 1 and 2, 6 levels 1 and 3, 7 levels 2 and 3, 8 all.
int CaseFromManual(int numLevels, const LowerFlags &manual);
// The lower levels a code sets by hand (levels at or above numLevels never).
LowerFlags ManualFromCase(int numLevels, int optimalCase);
// The codes a design of that many levels accepts, and its code of "all by hand".
bool CaseAccepted(int numLevels, int optimalCase);
int AllManualCase(int numLevels);

// The allocation rule: every automatic lower level k gets
// sqrt(Vdown * Cup / (Vup * Cdown)) over the blocks of hand-set levels
// around it. v and c are indexed by level 1..L; n holds the hand-set counts.
LowerValues AllocationRule(int numLevels, const LevelValues &v, const LevelValues &c, const LowerFlags &manual,
                           const LowerValues &n);
// The same rule written out per code, as the design's procedures evaluate it.
LowerValues AllocationTable(int numLevels, int optimalCase, const LevelValues &v, const LevelValues &c,
                            const LowerValues &n);

// Folds the per-level flags into element 0 and into xValidOptimal; only
// ever clears. validIcc and validTauSq are the variance windows' element 0.
void ResolveValidOptimal(CalcFields &cf, int numLevels, int optimalCase, int validIcc, int validTauSq);

struct ClosedFormOutcome {
  bool ran = false;          // a procedure serves the design
  bool unknownCase = false;  // the code is not accepted: "Could not locate function"
};

// The closed-form procedure of the design (NumLevels, RandomizedAt): checks
// the inputs (clearing flags), and when xValidOptimal stays 1 seeds
// OptimalN from numReps and computes the automatic levels into it.
using ClosedFormProcedure = ClosedFormOutcome(const DesignInputs &in, CalcFields &cf, int optimalCase,
                                              const LowerValues &numReps, LowerValues &OptimalN);
ClosedFormProcedure ComputeOptimalNumbers;

// The named procedures, each serving its own design kind only.
ClosedFormProcedure ComputeTwoLevelHDOptimal, ComputeThreeLevelHDOptimal, ComputeFourLevelHDOptimal;
ClosedFormProcedure ComputeTwoLevelRBStudentsOptimal, ComputeThreeLevelRBStudentsOptimal,
    ComputeThreeLevelRBClassesOptimal, ComputeFourLevelRBStudentsOptimal, ComputeFourLevelRBClassesOptimal,
    ComputeFourLevelRBTeachersOptimal;

// Nearest whole number, an exact half to the even neighbour.
double RoundHalfEven(double x);

} // namespace tw::optimal
