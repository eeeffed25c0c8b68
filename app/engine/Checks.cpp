/*
 * Tests single values against their limits and records a failure by clearing a flag in CalcFields.
 * Since nothing here restores a flag, results add up over a run and the caller must reset them
 * before it starts. InputsUsable stands apart: it returns its verdict and touches no flag.
 */
#include "Checks.h"

#include <cmath>

namespace tw {

namespace {

void Clear(LevelFlags &flags, int level) {
  // A level outside the flag array is ignored, not written past its end.
  if (level >= 0 && level < static_cast<int>(flags.size())) flags[level] = 0;
}

} // namespace

// Written as "not at least", so that NaN fails too.
void CheckDF(CalcFields &cf, double df, int level) {
  // The tolerance absorbs rounding: a df of -0.00000005 passes, -0.001 does not.
  if (!(df + kDfTolerance >= 0.0)) Clear(cf.xValidDF, level);
}

void CheckTestDF(CalcFields &cf, double df) {
  if (!(df + kDfTolerance >= 1.0)) cf.xValidTestdf = 0;
}

bool InputsUsable(const DesignInputs &in) {
  const int L = in.NumLevels, r = in.RandomizedAt;
  // Infinity would pass n >= 1, hence the separate finite test.
  const auto count = [](double n) { return std::isfinite(n) && n >= 1.0; };
  if (!std::isfinite(in.txtAlpha)) return false;
  if (in.DataType == 1 && !std::isfinite(in.txtd)) return false;
  for (int k = 1; k <= L && k <= 4; ++k) {
    if (k <= r) {
      if (!count(in.txtNT[k]) || !count(in.txtNC[k])) return false;
    } else if (!count(in.txtNB[k]) || !std::isfinite(in.txtTauSq[k])) {
      return false;
    }
    if (!std::isfinite(in.txtRsq[k])) return false;
    if (k >= 2 && !std::isfinite(in.txtICC[k])) return false;
  }
  return true;
}

void CheckQ(const DesignInputs &in, CalcFields &cf, double rsq, double q, int level) {
  if (level == 1 && in.DataType == 2) return;
  // Covariates said to explain variance must number at least one.
  if (rsq > 0.0 && q == 0.0) Clear(cf.xValidQ, level);
}

void CheckES(const DesignInputs &in, CalcFields &cf) {
  if (in.DataType == 1) {
    if (std::fabs(in.txtd) <= 0.001) cf.xValidES = 0;
  } else if (in.DataType == 2) {
    // Only an odds ratio of exactly 1 counts as no effect.
    if (in.ComputedOR == 1.0) cf.xValidES = 0;
  }
}

void CheckTotICC(const DesignInputs &in, CalcFields &cf) {
  double sum = 0.0;
  for (int k = 2; k <= in.NumLevels && k <= 4; ++k) sum += in.txtICC[k];
  if (sum > 0.999) cf.xValidTotICC = 0;
}

void CheckCost(CalcFields &cf, double cost, int level) {
  if (cost <= 0.0) Clear(cf.xValidCost, level);
}

void CheckICC(CalcFields &cf, double icc, int level) {
  if (icc <= 0.0) Clear(cf.xValidICC, level);
}

void CheckTauSq(CalcFields &cf, double tausq, int level) {
  if (tausq <= 0.0) Clear(cf.xValidTauSq, level);
}

void CheckModel(CalcFields &cf, int model, int level) {
  if (model == 1) Clear(cf.xValidModel, level);
}

} // namespace tw
