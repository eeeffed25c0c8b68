/*
 * Turns a continuous-outcome design into the noncentrality and degrees of freedom of its t test,
 * with one general form for assignment at the top level and one for assignment inside blocks. Both
 * add up a variance from the ICC shares left after covariates, set the effective sample size
 * against it, and then hand degrees of freedom and covariate counts to the checks. The variance
 * terms read txtPop while the blocked test's degrees of freedom read txtModel, so the two must
 * agree beforehand.
 */
#include "MeansPower.h"

#include <cmath>

#include "Checks.h"
#include "DesignCounts.h"
#include "Scales.h"

namespace tw {

void ComputeHDMeans(const DesignInputs &in, CalcFields &cf, int L) {
  const LevelValues &NT = in.txtNT, &NC = in.txtNC;
  const double nTotT = ProductOf(NT, 1, L), nTotC = ProductOf(NC, 1, L);
  const double H = 2.0 * nTotT * nTotC / (nTotT + nTotC);
  LevelValues m{};
  for (int k = 2; k <= L; ++k) {
    // With equal arms this is the number of level-1 units in one level-k unit: 20 per unit and 10
    // units in each arm give (200 x 20 + 200 x 20) / 400 = 20.
    m[k] = (nTotT * ProductOf(NC, 1, k - 1) + nTotC * ProductOf(NT, 1, k - 1)) / (nTotT + nTotC);
    if (k < L) m[k] *= 1.0 - in.txtPop[k];
  }

  const double dT = GetDT(in);
  double share = 1.0;
  for (int k = 2; k <= L; ++k) share -= in.txtICC[k];
  double D = share * (1.0 - in.txtRsq[1]);
  for (int k = 2; k <= L; ++k) {
    // The top level is the assigned one here, so its variance counts whatever its model code.
    const double fixedFactor = k < L ? 1.0 - in.txtPop[k] : 1.0;
    D += in.txtICC[k] * fixedFactor * m[k] * (1.0 - in.txtRsq[k]);
  }
  cf.xLambda = std::sqrt(H / 2.0) * std::sqrt(1.0 / D) * dT;

  const double topDf = NT[L] + NC[L] - 2.0 - in.txtQ[L];
  cf.xdf = topDf;
  CheckTestDF(cf, cf.xdf);

  CheckDF(cf, topDf, L);
  for (int k = L - 1; k >= 1; --k) {
    const double df = (NT[k] - 1.0) * ProductOf(NT, k + 1, L) + (NC[k] - 1.0) * ProductOf(NC, k + 1, L) - in.txtQ[k];
    CheckDF(cf, df, k);
  }
  for (int k = L; k >= 1; --k) CheckQ(in, cf, in.txtRsq[k], in.txtQ[k], k);
}

void ComputeRBMeans(const DesignInputs &in, CalcFields &cf, int L, int r) {
  const LevelValues &NT = in.txtNT, &NC = in.txtNC, &NB = in.txtNB;
  const double nT = ProductOf(NT, 1, r), nC = ProductOf(NC, 1, r);
  const double h = nT * nC / (nT + nC);
  LevelValues g{}, w{};
  for (int k = 2; k <= r; ++k) {
    g[k] = h * (1.0 / ProductOf(NT, k, r) + 1.0 / ProductOf(NC, k, r));
    if (k < r) g[k] *= 1.0 - in.txtPop[k];
  }
  // The product stops below b, so it is empty for the lowest block level and w is h there. The top
  // level's own block count enters only through sqrt(NB[L]) in xLambda.
  for (int b = r + 1; b <= L; ++b) w[b] = h * ProductOf(NB, r + 1, b - 1);
  const double W = w[L];
  const double B = ProductOf(NB, r + 1, L);

  const double dT = GetDT(in);
  double share = 1.0;
  for (int k = 2; k <= L; ++k) share -= in.txtICC[k];
  double S = share * (1.0 - in.txtRsq[1]);
  // Only levels up to r add their ICC back. The block levels' ICCs stay out of the sum after
  // leaving share, and blocks count through tau-squared instead.
  for (int k = 2; k <= r; ++k) S += in.txtICC[k] * g[k] * (1.0 - in.txtRsq[k]);
  for (int b = L; b >= r + 1; --b)
    S += (1.0 - in.txtPop[b]) * w[b] * GetTauSq(in, b) * (1.0 - in.txtRsq[b]);
  cf.xLambda = std::sqrt(NB[L]) * std::sqrt(W / S) * dT;

  // The test's degrees of freedom come from the topmost random block level,
  // or from the assigned level when every block level is fixed.
  auto blockDf = [&](int b) { return (NB[b] - 1.0) * ProductOf(NB, b + 1, L) - in.txtQ[b]; };
  const double assignedDf = (NT[r] + NC[r] - 2.0) * B - in.txtQ[r];
  double testDf = assignedDf;
  // Must run from the top down and stop at the first random level. With 5 random top blocks and no
  // covariates the test has 4 degrees of freedom, however many units lie below.
  for (int b = L; b >= r + 1; --b) {
    if (IsRandomModel(in.txtModel[b])) {
      testDf = blockDf(b);
      break;
    }
  }
  cf.xdf = testDf;
  CheckTestDF(cf, cf.xdf);

  for (int b = L; b >= r + 1; --b) CheckDF(cf, blockDf(b), b);
  CheckDF(cf, assignedDf, r);
  for (int k = r - 1; k >= 1; --k) {
    const double df = ((NT[k] - 1.0) * ProductOf(NT, k + 1, r) + (NC[k] - 1.0) * ProductOf(NC, k + 1, r)) * B - in.txtQ[k];
    CheckDF(cf, df, k);
  }
  for (int k = 1; k <= L; ++k) CheckQ(in, cf, in.txtRsq[k], in.txtQ[k], k);
}

void ComputeTwoLevelHDMeans(const DesignInputs &in, CalcFields &cf) { ComputeHDMeans(in, cf, 2); }
void ComputeThreeLevelHDMeans(const DesignInputs &in, CalcFields &cf) { ComputeHDMeans(in, cf, 3); }
void ComputeFourLevelHDMeans(const DesignInputs &in, CalcFields &cf) { ComputeHDMeans(in, cf, 4); }

// With r = 1 the loops over g and over the levels below r do no steps.
void ComputeTwoLevelRBStudentsMeans(const DesignInputs &in, CalcFields &cf) { ComputeRBMeans(in, cf, 2, 1); }
void ComputeThreeLevelRBStudentsMeans(const DesignInputs &in, CalcFields &cf) { ComputeRBMeans(in, cf, 3, 1); }
void ComputeThreeLevelRBClassesMeans(const DesignInputs &in, CalcFields &cf) { ComputeRBMeans(in, cf, 3, 2); }
void ComputeFourLevelRBStudentsMeans(const DesignInputs &in, CalcFields &cf) { ComputeRBMeans(in, cf, 4, 1); }
void ComputeFourLevelRBClassesMeans(const DesignInputs &in, CalcFields &cf) { ComputeRBMeans(in, cf, 4, 2); }
void ComputeFourLevelRBTeachersMeans(const DesignInputs &in, CalcFields &cf) { ComputeRBMeans(in, cf, 4, 3); }

} // namespace tw
