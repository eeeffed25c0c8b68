/*
 * Works out the noncentrality and degrees of freedom of a two-group test on a binary outcome, with
 * groups assigned at level r and the levels above it acting as blocks. One general routine does
 * all the work and the named procedures merely fix L and r, so a changed formula reaches every
 * design. Counts become unit totals, these feed a variance summed level by level, and the results
 * go to CalcFields. Validity flags are only cleared here, so the caller must reset them first.
 */
#include "BinaryPower.h"

#include <cmath>

#include "Checks.h"
#include "DesignCounts.h"
#include "Scales.h"

namespace tw {

namespace {

// Counts of one group: units of level k in the study and individuals per
// level-k unit, for the levels up to the assigned one.
struct GroupCounts {
  LevelValues units{};   // UA(k)
  LevelValues perUnit{}; // mA(k)
  double individuals = 0.0;
};

// With n[1] = 20, n[2] = 5, r = 2 and 10 blocks, units[1] = 1000, units[2] = 50 and perUnit[2] =
// 20.
GroupCounts CountGroup(const LevelValues &n, int r, double lowestBlocks) {
  GroupCounts g;
  for (int k = 1; k <= r; ++k) {
    g.units[k] = ProductOf(n, k, r) * lowestBlocks;
    g.perUnit[k] = ProductOf(n, 1, k - 1);
  }
  g.individuals = g.units[1];
  return g;
}

} // namespace

void ComputeBinary(const DesignInputs &in, CalcFields &cf, CellCounts &counts, int L, int r) {
  const LevelValues &nT = in.txtNT, &nC = in.txtNC, &nB = in.txtNB;
  const LevelValues &R = in.txtRsq, &Q = in.txtQ, &Pop = in.txtPop, &icc = in.txtICC, &V = in.LogitVar;

  // Blocks of level b in the whole study, B(b); B(L+1) = 1.
  std::array<double, 6> blocks{};
  // Filled from the top down because each entry multiplies the one above. With L = 4, r = 2, nB[4]
  // = 5 and nB[3] = 4, blocks[3] is 20. When r equals L the loop is skipped and lowestBlocks is 1.
  blocks[L + 1] = 1.0;
  for (int b = L; b >= r + 1; --b) blocks[b] = nB[b] * blocks[b + 1];
  const double lowestBlocks = blocks[r + 1];

  const GroupCounts T = CountGroup(nT, r, lowestBlocks), C = CountGroup(nC, r, lowestBlocks);
  const double NT = T.individuals, NC = C.individuals;
  const double pC = in.txtPrev, OR = in.ComputedOR;
  // Applies the odds ratio to the control odds: pC = 0.2 and OR = 2 give 0.4 / 1.2 = 0.333.
  const double pT = OR * pC / (1.0 - pC + OR * pC);
  const double pBar = (NT * pT + NC * pC) / (NT + NC);
  const double between = pC * (1.0 - pC);
  LevelValues rhoT{}, rhoP{};
  for (int k = 2; k <= r; ++k) {
    // Keeps the between-unit variance fixed at the control group's and re-expresses it against
    // another rate. With icc = 0.1, pC = 0.2 and pT = 0.333, 0.016 / 0.222 = 0.072.
    rhoT[k] = icc[k] * between / (pT * (1.0 - pT));
    rhoP[k] = icc[k] * between / (pBar * (1.0 - pBar));
  }
  // A nested level's terms vanish when its model is fixed; the assigned level's never do.
  auto levelFactor = [&](int k) { return (1.0 - R[k]) * (k < r ? 1.0 - Pop[k] : 1.0); };

  // Degrees of freedom: the topmost random block level, else the assigned level.
  auto blockDf = [&](int b) { return (nB[b] - 1.0) * blocks[b + 1] - Q[b]; };
  const double assignedDf = (nC[r] + nT[r] - 2.0) * lowestBlocks - (r > 1 ? Q[r] : 0.0);
  double df = assignedDf;
  for (int b = L; b >= r + 1; --b) {
    if (IsRandomModel(in.txtModel[b])) {
      df = blockDf(b);
      // Without the break a lower random level would overwrite the topmost one.
      break;
    }
  }

  double blockTerms = 0.0;
  for (int b = L; b >= r + 1; --b) {
    const double tausq = GetTauSq(in, b);
    // A Pop of 1 removes the term, which is how a fixed block level drops out; docompute sets
    // txtPop from txtModel beforehand.
    blockTerms += (1.0 - R[b]) * (1.0 - Pop[b]) * tausq / blocks[b];
  }

  // Type 1 leaves txtBinaryES and the two variance fields untouched.
  if (in.BinaryType == 1) {
    double var = 1.0 / (NT * pT * (1.0 - pT)) + 1.0 / (NC * pC * (1.0 - pC));
    for (int k = r; k >= 2; --k) var += levelFactor(k) * V[k] * (1.0 / T.units[k] + 1.0 / C.units[k]);
    var += blockTerms;
    cf.xLambda = std::log(OR) / std::sqrt(var);
  } else if (in.BinaryType == 3) {
    auto designEffect = [&](const GroupCounts &g, const LevelValues &rho) {
      double de = 1.0;
      // Clusters of 20 with rho = 0.05 and a level factor of 1 give 1 + 19 * 0.05 = 1.95. With r =
      // 1 the effect stays 1.
      for (int k = r; k >= 2; --k) de += (g.perUnit[k] - 1.0) * levelFactor(k) * rho[k];
      return de;
    };
    const double pooled = pBar * (1.0 - pBar);
    const double varPooled = designEffect(T, rhoP) * pooled / NT + designEffect(C, rhoP) * pooled / NC + blockTerms;
    const double varSep =
        designEffect(T, rhoT) * pT * (1.0 - pT) / NT + designEffect(C, icc) * pC * (1.0 - pC) / NC + blockTerms;
    const double effect = pT - pC;
    double lambda = effect / std::sqrt(varSep);
    if (L == 2 && r == 2) {
      // The two-level hierarchical design forms its noncentrality from the pooled rate.
      const double H = NT * NC / (NT + NC);
      // Each group's cluster size is weighted by the other group's total: NT = 400 in 20s and NC =
      // 200 in 10s give 13.33.
      const double m = (NT * nC[1] + NC * nT[1]) / (NT + NC);
      lambda = std::sqrt(H) * effect / std::sqrt((1.0 + (m - 1.0) * (1.0 - R[2]) * rhoP[2]) * pooled);
    }
    cf.txtBinaryES = effect;
    cf.xLambda = lambda;
    cf.txtVarPooled = varPooled;
    cf.txtVarSep = varSep;
  }

  cf.xdf = df;
  CheckTestDF(cf, cf.xdf);
  // Every block level is checked, including those that did not supply df.
  for (int b = L; b >= r + 1; --b) CheckDF(cf, blockDf(b), b);
  CheckDF(cf, assignedDf, r);
  for (int k = r - 1; k >= 1; --k) {
    const double kdf = (nC[k] - 1.0) * C.units[k + 1] + (nT[k] - 1.0) * T.units[k + 1] - (k > 1 ? Q[k] : 0.0);
    CheckDF(cf, kdf, k);
  }
  for (int k = L; k >= 2; --k) CheckQ(in, cf, R[k], Q[k], k);
  // The cell check takes the treated rate from txtEvent2, not from pT above, so the inputs must
  // keep txtEvent2 and ComputedOR in step.
  AAAComputeTwoLevelHDEvents(in, counts);
}

void ComputeTwoLevelHDBinary(const DesignInputs &in, CalcFields &cf, CellCounts &c) { ComputeBinary(in, cf, c, 2, 2); }
void ComputeThreeLevelHDBinary(const DesignInputs &in, CalcFields &cf, CellCounts &c) { ComputeBinary(in, cf, c, 3, 3); }
void ComputeFourLevelHDBinary(const DesignInputs &in, CalcFields &cf, CellCounts &c) { ComputeBinary(in, cf, c, 4, 4); }

// From here on r is below L, so levels r + 1 to L are blocks.
void ComputeTwoLevelRBStudentsBinary(const DesignInputs &in, CalcFields &cf, CellCounts &c) { ComputeBinary(in, cf, c, 2, 1); }
void ComputeThreeLevelRBStudentsBinary(const DesignInputs &in, CalcFields &cf, CellCounts &c) { ComputeBinary(in, cf, c, 3, 1); }
void ComputeThreeLevelRBClassesBinary(const DesignInputs &in, CalcFields &cf, CellCounts &c) { ComputeBinary(in, cf, c, 3, 2); }
void ComputeFourLevelRBStudentsBinary(const DesignInputs &in, CalcFields &cf, CellCounts &c) { ComputeBinary(in, cf, c, 4, 1); }
void ComputeFourLevelRBClassesBinary(const DesignInputs &in, CalcFields &cf, CellCounts &c) { ComputeBinary(in, cf, c, 4, 2); }
void ComputeFourLevelRBTeachersBinary(const DesignInputs &in, CalcFields &cf, CellCounts &c) { ComputeBinary(in, cf, c, 4, 3); }

} // namespace tw
