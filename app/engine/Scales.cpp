/*
 * Moves an effect size and a tau-squared between scales by way of the level-1 share W: d is
 * multiplied or divided by the square root of W, tau-squared is multiplied by W itself, and input
 * already on the wanted scale passes through.
 */
#include "Scales.h"

#include <cmath>
#include <limits>

namespace tw {

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
}

double LevelOneShare(const DesignInputs &in) {
  double w = 1.0;
  // With NumLevels 3 and ICCs of 0.1 and 0.2, W is 0.7.
  for (int k = 2; k <= in.NumLevels && k <= 4; ++k) w -= in.txtICC[k];
  return w;
}

double GetDT(const DesignInputs &in) {
  if (in.DType == 2) return in.txtd;
  const double w = LevelOneShare(in);
  return w > 0.0 ? in.txtd * std::sqrt(w) : kNaN;
}

double GetDW(const DesignInputs &in) {
  if (in.DType == 1) return in.txtd;
  const double w = LevelOneShare(in);
  return w > 0.0 ? in.txtd / std::sqrt(w) : kNaN;
}

double GetTauSqDT(const DesignInputs &in, double tausq) {
  if (in.DType == 2) return tausq;
  const double w = LevelOneShare(in);
  return w > 0.0 ? tausq * w : kNaN;
}

double GetTauSq(const DesignInputs &in, int level) {
  if (level < 0 || level > 4) return kNaN;
  const double tausq = in.txtTauSq[level];
  return in.DataType == 1 ? GetTauSqDT(in, tausq) : tausq;
}

} // namespace tw
