/*
 * Turns a level's span of risks into limits and a logit-scale variance, and judges the ICCs of a
 * binary outcome. GetLogitV either tests typed limits through CheckTypedLimits or derives limits
 * from the span, and hands an accepted pair to LogitVarOfLimits. It reports failures as codes,
 * which GetErrMsg later reads back from the state and turns into text. The functions keep no state
 * of their own.
 */
#include "app/variance/binaryicc.h"

#include "app/variance/numfmt.h"
#include "app/variance/texts.h"

#include <cmath>

namespace tw::variance {

double LogitVarOfLimits(double LL, double UL)
{
    // Both limits must lie strictly between 0 and 1 for the logarithms to be finite. Limits 0.1
    // and 0.3 give d = 1.350 and a variance of 0.114.
    const double d = std::log(UL / (1 - UL)) - std::log(LL / (1 - LL));
    return d * d / 16;
}

int CheckTypedLimits(double LL, double UL, double p)
{
    int code = 0;
    if (!(LL > 0))
        code = 4;
    if (UL >= 1)
        code = 5;
    // Equal limits skip the rate tests. Reversed limits fail with 6, since no p lies above LL and
    // below UL at once.
    if (LL != UL && LL >= p)
        code = 6;
    if (LL != UL && UL <= p)
        code = 6;
    return code;
}

LogitResult GetLogitV(double Span, double p, double LL, double UL, double delta, int IccMetric, int RiskRangeMode)
{
    LogitResult r;
    r.LL = LL;
    r.UL = UL;
    const bool limitsTyped = IccMetric == 2 && RiskRangeMode == 2;
    if (IccMetric != 1 && IccMetric != 2)
        return r;
    if (IccMetric == 2 && RiskRangeMode != 1 && RiskRangeMode != 2)
        return r;

    if (limitsTyped) {
        r.ErrorLogit = CheckTypedLimits(LL, UL, p);
        r.ValidLogit = r.ErrorLogit == 0;
        if (r.ValidLogit) {
            r.LogitV = LogitVarOfLimits(LL, UL);
            r.HasLogitV = true;
        }
        return r;
    }

    r.LimitsWritten = true;
    r.LL = p - Span / 2;
    r.UL = p + Span / 2;
    // A span reaching below delta is shifted whole: p 0.1, Span 0.3 and delta 0.05 turn
    // -0.05..0.25 into 0.05..0.35.
    if (delta > r.LL) {
        r.LL = delta;
        r.UL = delta + Span;
        r.WarningLogit = 1;
    }
    if (r.UL > 1 - delta) {
        r.UL = 1 - delta;
        r.LL = r.UL - Span;
        r.WarningLogit = 2;
        if (r.LL < delta) {
            r.ValidLogit = false;
            r.ErrorLogit = 1;
        }
    }
    // Tested after the width, so a rate out of range replaces error 1 with 2 or 3.
    if (p <= delta) {
        r.ValidLogit = false;
        r.ErrorLogit = 2;
    }
    if (p >= 1 - delta) {
        r.ValidLogit = false;
        r.ErrorLogit = 3;
    }
    if (!r.ValidLogit)
        return r;
    // A span that exactly fills delta..1 - delta gets past the strict LL < delta test above and is
    // refused here.
    if (Span >= 1 - 2 * delta) {
        r.ValidLogit = false;
        r.ErrorLogit = 1;
        return r;
    }
    r.LogitV = LogitVarOfLimits(r.LL, r.UL);
    r.HasLogitV = true;
    return r;
}

RiskRange GetRange(double P1, double Span, double bound)
{
    RiskRange r{P1 - Span / 2, P1 + Span / 2};
    if (r.LL < bound) {
        r.UL += bound - r.LL;
        r.LL = bound;
    }
    if (r.UL > 1 - bound) {
        r.LL -= r.UL - (1 - bound);
        r.UL = 1 - bound;
    }
    return r;
}

double RiskBound(int BinaryType, double delta) { return BinaryType == 1 ? delta : 0.0; }

double GetICCTx(const VarianceInputs &in, double icc)
{
    const double p1 = in.txtPrev;
    double p2;
    if (in.BinaryType == 1) {
        const double x = in.txtOR * p1;
        p2 = x / (x + 1 - p1);
    } else if (in.BinaryType == 3) {
        p2 = p1 + in.txtRD;
    } else {
        return 0;
    }
    // Keeps the variance icc * p1 * (1 - p1) and restates it as a share of the treated group's: p1
    // 0.2 with odds ratio 2 gives p2 0.3333, so an ICC of 0.1 becomes 0.072.
    return icc * p1 * (1 - p1) / (p2 * (1 - p2));
}

bool GetOkICCTreatment(const VarianceInputs &in)
{
    if (in.DataType == 1)
        return true;
    double s = 0;
    if (in.NumLevels >= 2 && in.NumLevels <= 4)
        for (int k = 2; k <= in.NumLevels; ++k)
            s += GetICCTx(in, in.txtICC[k]);
    return s < 1;
}

double MaxICC(double p)
{
    // Solves 4 * sqrt(icc * p * (1 - p)) = 1 for icc: p 0.5 gives 0.25, while p 0.05 gives 1.32
    // and is cut to 1.
    const double a = 1 / ((1 - p) * 16 * p);
    return a > 1 ? 1 : a;
}

std::string LogitErrorText(int code, const std::string &levelName, double delta, double p)
{
    const std::string name = LowerCase(levelName);
    switch (code) {
    case 1: return Fill(Text::LogitErr1, {name, FormatNumber(1 - 2 * delta, "0.000")});
    case 2: return Fill(Text::LogitErr2, {FormatNumber(delta, "0.0000")});
    case 3: return Fill(Text::LogitErr3, {FormatNumber(1 - delta, "0.0000")});
    case 4: return Fill(Text::LogitErr4, {name});
    case 5: return Fill(Text::LogitErr5, {name});
    case 6: return Fill(Text::LogitErr6, {name, FormatNumber(p, "0.000")});
    default: return {};
    }
}

std::string GetErrMsg(const IccState &st, const VarianceInputs &in, int level)
{
    if (level < 2 || level > 4)
        return {};
    return LogitErrorText(st.LogitError[level - 1], in.LevelNames[level - 1], in.txtDelta, in.txtPrev);
}

} // namespace tw::variance
