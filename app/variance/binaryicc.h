#pragma once
// The binary ICC model: spans and limits of unit risks, their variance on the
// logit scale, and the treated-group ICCs.
#include "app/variance/variance_inputs.h"

#include <string>

namespace tw::variance {

// GetLogitV's result for one level. LL and UL are the limits after the call
// (derived from the span, or the typed ones passed through).
struct LogitResult {
    double LL = 0;
    double UL = 0;
    bool LimitsWritten = false; // LL and UL were derived (not typed limits)
    bool HasLogitV = false;     // LogitV was computed
    double LogitV = 0;
    bool ValidLogit = true;
    int ErrorLogit = 0;
    int WarningLogit = 0;
};

// ((logit UL - logit LL) / 4)^2
double LogitVarOfLimits(double LL, double UL);

// Limits of a level from its span (ICC mode, or span mode with spans) or the
// typed limits (span mode with RiskRangeMode 2) against delta and the
// control-group rate.
LogitResult GetLogitV(double Span, double Prevalence, double LL, double UL, double delta, int IccMetric,
                      int RiskRangeMode);

// The check of typed limits: 0, or code 4 (lower limit not above 0), 5 (upper
// limit not below 1), 6 (the rate not strictly between differing limits);
// the last failing test decides.
int CheckTypedLimits(double LL, double UL, double Prevalence);

struct RiskRange {
    double LL = 0;
    double UL = 0;
};
// A span around P1 moved, keeping its length, to lie within
// bound..1 - bound (the work sheet's example ranges and the schematic).
RiskRange GetRange(double P1, double Span, double bound = 0);
// The bound the power model keeps the risks of a level within: the lowest
// allowed risk for the odds ratio, 0 for any other effect size.
double RiskBound(int BinaryType, double delta);

// The ICC implied for the treated group (0 for an effect size other than an
// odds ratio or a risk difference).
double GetICCTx(const VarianceInputs &in, double icc);

// True when the implied treated-group ICCs sum to less than 1 (always for means).
bool GetOkICCTreatment(const VarianceInputs &in);

// The ICC at which a level's span of risks reaches 1, at most 1.
double MaxICC(double prevalence);

// Text of a level's error code (empty for 0 or an unknown code).
std::string LogitErrorText(int code, const std::string &levelName, double delta, double prevalence);
// GetErrMsg(level) with the codes of the last binary pass.
std::string GetErrMsg(const IccState &st, const VarianceInputs &in, int level);

} // namespace tw::variance
