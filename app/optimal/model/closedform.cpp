/*
 * Computes from each level's variance and cost how many units to take per unit of the level above,
 * while numbers set by hand stay fixed. ComputeOptimalNumbers builds the variances and costs, runs
 * the checks, lets ResolveValidOptimal sum up their flags and then takes the formula from
 * AllocationTable. A case code from 1 to 8 says which lower levels are manual; CaseFromManual and
 * ManualFromCase translate it. AllocationRule gives the same formulas in general form, and the two
 * must stay in agreement.
 */
#include "closedform.h"

#include <cfenv>
#include <cmath>

#include "engine/Checks.h"
#include "engine/DesignCounts.h"
#include "engine/Scales.h"

namespace tw::optimal {

// Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. The caller's rounding mode is put
// back afterwards.
double RoundHalfEven(double x) {
  const int mode = std::fegetround();
  std::fesetround(FE_TONEAREST);
  const double r = std::nearbyint(x);
  std::fesetround(mode);
  return r;
}

// Flags of levels the design lacks count as automatic. With four levels and numbers 1 and 3 manual
// the lookup is [1][0][1], which gives 6.
int CaseFromManual(int numLevels, const LowerFlags &manual) {
  const bool m1 = numLevels >= 2 && manual[1];
  const bool m2 = numLevels >= 3 && manual[2];
  const bool m3 = numLevels >= 4 && manual[3];
  static constexpr int kCode[2][2][2] = {{{1, 4}, {3, 7}}, {{2, 6}, {5, 8}}}; // [m1][m2][m3]
  return kCode[m1][m2][m3];
}

LowerFlags ManualFromCase(int numLevels, int optimalCase) {
  LowerFlags m{};
  switch (optimalCase) {
  case 2: m[1] = true; break;
  case 3: m[2] = true; break;
  case 4: m[3] = true; break;
  case 5: m[1] = m[2] = true; break;
  case 6: m[1] = m[3] = true; break;
  case 7: m[2] = m[3] = true; break;
  case 8: m[1] = m[2] = m[3] = true; break;
  default: break;
  }
  // The top level has no number of its own, so its flag and those above it are cleared. Case 6
  // with three levels keeps only flag 1 and would translate back to 2.
  for (int k = 1; k <= 3; ++k)
    if (k >= numLevels) m[k] = false;
  return m;
}

// A code is accepted when the levels it makes manual all lie below the top one. Three levels thus
// allow no code that involves number 3.
bool CaseAccepted(int numLevels, int optimalCase) {
  switch (numLevels) {
  case 2: return optimalCase == 1 || optimalCase == 2;
  case 3: return optimalCase == 1 || optimalCase == 2 || optimalCase == 3 || optimalCase == 5;
  case 4: return optimalCase >= 1 && optimalCase <= 8;
  default: return false;
  }
}

// Returns 0, which is no valid case, for an unsupported number of levels.
int AllManualCase(int numLevels) { return numLevels == 2 ? 2 : numLevels == 3 ? 5 : numLevels == 4 ? 8 : 0; }

namespace {

// n[from] * ... * n[to]; 1 when from > to.
double Prod(const LowerValues &n, int from, int to) {
  // The empty product of 1 matters: AllocationRule relies on it for the levels right next to the
  // split.
  double p = 1.0;
  for (int j = from; j <= to; ++j) p *= n[j];
  return p;
}

} // namespace

// Solves each automatic number by itself. It reads only the manual entries of n, which must not be
// zero, and the results come back unrounded.
LowerValues AllocationRule(int L, const LevelValues &v, const LevelValues &c, const LowerFlags &manual,
                           const LowerValues &n) {
  LowerValues out = n;
  for (int k = 1; k < L; ++k) {
    if (manual[k]) continue;
    // b is the nearest automatic level below k, or 0 if there is none; a is the nearest one above,
    // or L. Manual numbers tie the levels between them into two blocks, b+1 to k and k+1 to a.
    int b = 0;
    for (int j = k - 1; j >= 1; --j)
      if (!manual[j]) {
        b = j;
        break;
      }
    int a = L;
    for (int j = k + 1; j < L; ++j)
      if (!manual[j]) {
        a = j;
        break;
      }
    // With four levels, k = 2 and numbers 1 and 3 manual, the lower block has variance v1/n1 + v2
    // and cost c1*n1 + c2, and the upper one v3 + v4*n3 and c3 + c4/n3. Multiplied out, this is
    // case 6 of the table.
    double vDown = 0, cDown = 0, vUp = 0, cUp = 0;
    for (int j = b + 1; j <= k; ++j) {
      const double p = Prod(n, j, k - 1);
      vDown += v[j] / p;
      cDown += c[j] * p;
    }
    for (int j = k + 1; j <= a; ++j) {
      const double p = Prod(n, k + 1, j - 1);
      vUp += v[j] * p;
      cUp += c[j] / p;
    }
    out[k] = std::sqrt((vDown * cUp) / (vUp * cDown));
  }
  return out;
}

LowerValues AllocationTable(int L, int code, const LevelValues &v, const LevelValues &c, const LowerValues &n) {
  LowerValues out = n;
  // Each case reads only the numbers it holds fixed, so leftovers in the automatic entries do no
  // harm.
  const double n1 = n[1], n2 = n[2], n3 = n[3];
  // Used where both neighbouring blocks are single levels. Variances 0.8 and 0.2 with costs 1 and
  // 25 give the root of 0.8 * 25 / (0.2 * 1), which is 10.
  auto plain = [&](int k) { return std::sqrt(v[k] * c[k + 1] / (v[k + 1] * c[k])); };
  // n2 with n1 by hand, level 3 above.
  auto n2Given1 = [&](double cTop) {
    return std::sqrt((v[1] + v[2] * n1) * cTop / (v[3] * n1 * (c[1] * n1 + c[2])));
  };
  // n1 with n2 by hand, level 3 the next automatic or top level.
  auto n1Given2 = [&] { return std::sqrt(v[1] * (c[2] * n2 + c[3]) / (c[1] * n2 * (v[2] + v[3] * n2))); };
  if (L == 2) {
    if (code == 1) out[1] = plain(1);
  } else if (L == 3) {
    switch (code) {
    case 1: out[1] = plain(1); out[2] = plain(2); break;
    case 2: out[2] = n2Given1(c[3]); break;
    case 3: out[1] = n1Given2(); break;
    default: break;
    }
  } else if (L == 4) {
    switch (code) {
    case 1: out[1] = plain(1); out[2] = plain(2); out[3] = plain(3); break;
    case 2: out[2] = n2Given1(c[3]); out[3] = plain(3); break;
    case 3:
      out[1] = n1Given2();
      out[3] = std::sqrt((v[2] + v[3] * n2) * c[4] / (v[4] * n2 * (c[2] * n2 + c[3])));
      break;
    case 4:
      out[1] = plain(1);
      out[2] = std::sqrt(v[2] * (c[3] * n3 + c[4]) / (c[2] * n3 * (v[3] + v[4] * n3)));
      break;
    case 5:
      out[3] = std::sqrt((v[1] + v[2] * n1 + v[3] * n1 * n2) * c[4] /
                         (v[4] * n1 * n2 * (c[1] * n1 * n2 + c[2] * n2 + c[3])));
      break;
    case 6:
      out[2] = std::sqrt((v[1] + v[2] * n1) * (c[3] * n3 + c[4]) /
                         (n1 * n3 * (v[3] + v[4] * n3) * (c[1] * n1 + c[2])));
      break;
    case 7:
      out[1] = std::sqrt(v[1] * (c[2] * n2 * n3 + c[3] * n3 + c[4]) /
                         (c[1] * n2 * n3 * (v[2] + v[3] * n2 + v[4] * n2 * n3)));
      break;
    default: break;
    }
  }
  return out;
}

// Can only clear xValidOptimal, never set it, so the caller must bring it in nonzero.
void ResolveValidOptimal(CalcFields &cf, int numLevels, int optimalCase, int validIcc, int validTauSq) {
  const bool allManual = optimalCase == AllManualCase(numLevels) && optimalCase != 0;
  // Entry 0 becomes the verdict over entries 1 to 4, whatever the number of levels, so flags of
  // unused levels must come in nonzero.
  auto fold = [](LevelFlags &f) {
    for (int i = 0; i <= 4; ++i)
      if (f[i] == 0) f[0] = 0;
  };
  fold(cf.xValidQ);
  LevelFlags *const sets[] = {&cf.xValidModel, &cf.xValidCost, &cf.xValidICC, &cf.xValidOmega, &cf.xValidTauSq};
  // With every number set by hand nothing is optimised, so these five sets neither get folded nor
  // count towards the verdict.
  if (!allManual)
    for (LevelFlags *f : sets) fold(*f);
  bool ok = cf.xValidQ[0] != 0 && cf.xValidES != 0 && cf.xValidTotICC != 0 && validIcc != 0 && validTauSq != 0;
  if (!allManual)
    for (const LevelFlags *f : sets) ok = ok && (*f)[0] != 0;
  if (!ok) cf.xValidOptimal = 0;
}

ClosedFormOutcome ComputeOptimalNumbers(const DesignInputs &in, CalcFields &cf, int optimalCase,
                                        const LowerValues &numReps, LowerValues &OptimalN) {
  ClosedFormOutcome out;
  const int L = in.NumLevels, r = in.RandomizedAt;
  if (L < 2 || L > 4 || r < 1 || r > L) return out;
  out.ran = true;

  double iccSum = 0;
  for (int k = 2; k <= L; ++k) iccSum += in.txtICC[k];
  LevelValues v{}, c{};
  // Level 1 gets the variance the higher levels leave over. Above the assignment level the
  // variance comes from GetTauSq instead of the ICC.
  v[1] = (1.0 - iccSum) * (1.0 - in.txtRsq[1]);
  for (int k = 2; k <= L; ++k)
    v[k] = (k <= r ? in.txtICC[k] : GetTauSq(in, k)) * (1.0 - in.txtRsq[k]);
  // Every block holds both groups' units of the levels at or below the
  // assignment, so a hierarchical design's costs are all doubled alike.
  for (int k = 1; k <= L; ++k) c[k] = k <= r ? in.txtCostT[k] + in.txtCostC[k] : in.txtCostB[k];

  // All checks run before the verdict, so each one leaves its flag in cf even when an earlier one
  // has failed.
  for (int k = 1; k <= L; ++k) {
    CheckQ(in, cf, in.txtRsq[k], in.txtQ[k], k);
    CheckModel(cf, static_cast<int>(RoundHalfEven(in.txtModel[k])), k);
    if (k >= 2) CheckICC(cf, in.txtICC[k], k);
  }
  for (int k = r + 1; k <= L; ++k) CheckTauSq(cf, in.txtTauSq[k], k);
  // Up to the assignment level c is the sum of both groups' costs, so its half is checked: costs
  // of 10 and 30 are checked as 20.
  for (int k = 1; k <= L; ++k) CheckCost(cf, k <= r ? c[k] / 2.0 : c[k], k);
  CheckES(in, cf);
  CheckTotICC(in, cf);
  ResolveValidOptimal(cf, L, optimalCase, in.ValidICC, in.ValidTauSq);
  if (cf.xValidOptimal == 0) return out;

  // Copied before the case is examined, so an unknown or all-manual case hands back the user's own
  // numbers. After a failed check OptimalN is left untouched.
  for (int k = 1; k < L; ++k) OptimalN[k] = numReps[k];
  if (!CaseAccepted(L, optimalCase)) {
    out.unknownCase = true;
    return out;
  }
  if (optimalCase == AllManualCase(L)) return out;
  OptimalN = AllocationTable(L, optimalCase, v, c, OptimalN);
  // Only the two-level number is rounded here; designs with three or four levels return fractions.
  if (L == 2) OptimalN[1] = RoundHalfEven(OptimalN[1]);
  return out;
}

// Each wrapper returns a default outcome, with cf and OptimalN untouched, when the design does not
// have its levels and assignment level.
#define TW_OPTIMAL_PROCEDURE(name, levels, assigned)                                                          \
  ClosedFormOutcome name(const DesignInputs &in, CalcFields &cf, int optimalCase, const LowerValues &numReps, \
                         LowerValues &OptimalN) {                                                             \
    if (in.NumLevels != (levels) || in.RandomizedAt != (assigned)) return {};                                  \
    return ComputeOptimalNumbers(in, cf, optimalCase, numReps, OptimalN);                                     \
  }
// Together the nine wrappers cover every assignment level of the designs with two to four levels.
TW_OPTIMAL_PROCEDURE(ComputeTwoLevelHDOptimal, 2, 2)
TW_OPTIMAL_PROCEDURE(ComputeThreeLevelHDOptimal, 3, 3)
TW_OPTIMAL_PROCEDURE(ComputeFourLevelHDOptimal, 4, 4)
TW_OPTIMAL_PROCEDURE(ComputeTwoLevelRBStudentsOptimal, 2, 1)
TW_OPTIMAL_PROCEDURE(ComputeThreeLevelRBStudentsOptimal, 3, 1)
TW_OPTIMAL_PROCEDURE(ComputeThreeLevelRBClassesOptimal, 3, 2)
TW_OPTIMAL_PROCEDURE(ComputeFourLevelRBStudentsOptimal, 4, 1)
TW_OPTIMAL_PROCEDURE(ComputeFourLevelRBClassesOptimal, 4, 2)
TW_OPTIMAL_PROCEDURE(ComputeFourLevelRBTeachersOptimal, 4, 3)
#undef TW_OPTIMAL_PROCEDURE

} // namespace tw::optimal
