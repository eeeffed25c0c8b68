// Power from the test statistic, and the small numeric and text utilities
// the rest of the application shares.
#pragma once

#include <string>

#include "CalcFields.h"
#include "DesignInputs.h"

namespace tw {

// Standard normal distribution function.
double NormalCdf(double x);
// The smaller of two numbers; a when they are equal.
double MinOf(double a, double b);
// |t quantile of probability p at df degrees of freedom|.
double CriticalT(double p, double df);
// |standard normal quantile of p|.
double CriticalZ(double p);
// Appends one carriage return for n 1, two for n 2; other n leave text alone.
void AddLineBreaks(std::string &text, int n);
// ln(p / (1 - p)); p strictly between 0 and 1.
double Logit(double p);

// 1 - F(t), F the noncentral t distribution function.
double GetPowerT(double t, double df, double lambda);
// The t test: critical value c and power at alpha and tails (1 or 2).
void GetPowerTDist(double alpha, double tails, double df, double lambda, double &c, double &power);
// The normal test of a risk difference rd with null variance vp and
// alternative variance vs; df plays no part. distribution 2 is the normal test.
void GetPowerBinary(int distribution, double alpha, double tails, double df, double vp, double vs,
                    double rd, double &c, double &power);

// The test of the treatment effect that the outcome kind takes; None where
// no test serves the combination.
enum class PowerTest { None, T, Normal };
PowerTest TestOf(const DesignInputs &in);

// Chooses the test by outcome kind and writes txtCritT and txtPower.
// Returns false, writing nothing, when the distribution routines give no
// finite answer; such a design cannot be shown as having a power.
bool ComputePower(const DesignInputs &in, CalcFields &cf);

} // namespace tw
