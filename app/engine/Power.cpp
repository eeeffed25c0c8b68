/*
 * Computes critical values and power from the distribution routines of distwell.h, which hand
 * results back through a reference argument. ComputePower asks TestOf for the test, then feeds it
 * the fields that a power procedure must have filled before: xdf and xLambda for the t test, the
 * two variances and the effect for the normal one.
 */
#include "Power.h"

#include <cmath>

#include "distwell.h"

namespace tw {

double NormalCdf(double x) {
  double result = 0.0;
  VBDNORDF(x, result);
  return result;
}

double MinOf(double a, double b) { return b < a ? b : a; }

double CriticalT(double p, double df) {
  double result = 0.0;
  VBDTIN(p, df, result);
  return std::fabs(result);
}

double CriticalZ(double p) {
  double result = 0.0;
  VBDNORIN(p, result);
  return std::fabs(result);
}

void AddLineBreaks(std::string &text, int n) {
  if (n == 1) text += '\r';
  else if (n == 2) text += "\r\r";
}

double Logit(double p) { return std::log(p / (1.0 - p)); }

double GetPowerT(double t, double df, double lambda) {
  double f = 0.0;
  VBDTNDF(t, df, lambda, f);
  return 1.0 - f;
}

void GetPowerTDist(double alpha, double tails, double df, double lambda, double &c, double &power) {
  c = std::fabs(CriticalT(alpha / tails, df));
  if (tails == 1.0) {
    power = GetPowerT(c, df, lambda);
  } else if (tails == 2.0) {
    // Adds both rejection regions, above c and below -c. At lambda 0 the sum is alpha itself. Any
    // other tails value leaves power untouched.
    power = GetPowerT(c, df, lambda) + 1.0 - GetPowerT(-c, df, lambda);
  }
}

void GetPowerBinary(int distribution, double alpha, double tails, double /*df*/, double vp, double vs,
                    double rd, double &c, double &power) {
  if (distribution != 2) return;
  const double d = std::fabs(rd);
  c = std::fabs(CriticalZ(alpha / tails));
  if (tails == 1.0) {
    // The critical value is scaled by the null variance, then standardised by the alternative one.
    // With vp = vs = 0.01, c = 1.96 and d = 0.3 this is (0.196 - 0.3) / 0.1 = -1.04, a power of
    // about 0.85.
    power = 1.0 - NormalCdf((std::sqrt(vp) * c - d) / std::sqrt(vs));
  } else if (tails == 2.0) {
    power = 1.0 - NormalCdf((std::sqrt(vp) * c - d) / std::sqrt(vs)) +
            NormalCdf((-c * std::sqrt(vp) - d) / std::sqrt(vs));
  }
}

PowerTest TestOf(const DesignInputs &in) {
  if (in.DataType == 1) return PowerTest::T;
  if (in.DataType == 2) {
    if (in.BinaryType == 1) return PowerTest::T;
    if (in.BinaryType == 3 && in.PowerOption == 1) return PowerTest::T;
    if (in.BinaryType == 3 && in.PowerOption == 2) return PowerTest::Normal;
  }
  return PowerTest::None;
}

bool ComputePower(const DesignInputs &in, CalcFields &cf) {
  const PowerTest test = TestOf(in);
  // True here does not mean a fresh power: both fields keep their former values.
  if (test == PowerTest::None) return true; // nothing written

  double c = 0.0, power = 0.0;
  if (test == PowerTest::T) {
    GetPowerTDist(in.txtAlpha, in.txtTails, cf.xdf, cf.xLambda, c, power);
  } else {
    GetPowerBinary(2, in.txtAlpha, in.txtTails, cf.xdf, cf.txtVarPooled, cf.txtVarSep, cf.txtBinaryES, c,
                   power);
  }
  if (!std::isfinite(c) || !std::isfinite(power)) return false;
  cf.txtCritT = c;
  cf.txtPower = power;
  return true;
}

} // namespace tw
