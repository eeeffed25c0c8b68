/*
 * Checks how the ICCs or spans of risks of a binary design turn into risk limits and a variance on
 * the logit scale. The first tests run SynchICC and read both its result and the IccState, which
 * carries values from one pass to the next; the later ones mostly call the helper functions
 * directly. The state's arrays are not indexed alike: LogitVar, LogitError and LogitValid hold
 * level 2 at index 1, while Limits and LogitWarning hold it at index 2.
 */
#include "app/variance/binaryicc.h"
#include "app/variance/iccsync.h"
#include "helpers.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tw::variance;
using namespace tw::variance::test;
using C = IccSheetCols;

namespace {

double Cell(const IccState &st, int level, int col) { return st.Sheet.Number(SheetRowOfLevel[level], col); }

} // namespace

// The total variance is 0.2 * 0.8 = 0.16, so an ICC of 0.05 gives a variance of 0.008, an SD of
// 0.0894 and a span of 4 SDs, 0.3578. Half of that on each side of 0.2 gives the limits. Their
// logits, -3.836 and -0.494, lie 3.342 apart, and (3.342 / 4)^2 = 0.698.
TEST(BinaryIccMode, ExampleAtPointTwo)
{
    VarianceInputs in = BinaryDesign(2, 0.2);
    in.txtICC[2] = 0.05;
    IccState st;
    const IccPassResult r = SynchICC(in, st);
    ASSERT_TRUE(r.Converted);
    EXPECT_NEAR(*r.txtMRange[2], 0.3577709, 1e-7);
    EXPECT_NEAR(st.Limits.txtLL[2], 0.0211146, 1e-7);
    EXPECT_NEAR(st.Limits.txtUL[2], 0.3788854, 1e-7);
    EXPECT_NEAR(st.LogitVar[1], 0.6981313, 1e-7);
    EXPECT_EQ(st.Limits.txtVariance[2], st.LogitVar[1]);
    EXPECT_EQ(st.LogitWarning[2], 0);
    EXPECT_NEAR(Cell(st, 1, C::ICCW), 0.95, 1e-15);
    EXPECT_NEAR(Cell(st, 2, C::ICCW), 0.05, 1e-15);
    EXPECT_EQ(Cell(st, 1, C::SDW), 0);
    EXPECT_NEAR(Cell(st, 2, C::SDW), 0.0894427, 1e-7);
    // Index 5 is the total row: sqrt(0.16) = 0.4.
    EXPECT_NEAR(Cell(st, 5, C::SDW), 0.4, 1e-15);
    EXPECT_EQ(Cell(st, 1, C::SpanW), 1);
    EXPECT_EQ(Cell(st, 1, C::SpanC), 1);
    EXPECT_NEAR(Cell(st, 2, C::SpanW), 0.3577709, 1e-7);
    EXPECT_NEAR(Cell(st, 2, C::SpanC), 0.3577709, 1e-7);
    EXPECT_EQ(st.ValidICC[0], 1);
    EXPECT_FALSE(r.view.MessageVisible);
}

// Centred on 0.05, the span of 0.2757 would run from -0.088 to 0.188. The whole range is shifted,
// not cut, so it keeps its width and starts at the lowest risk, 0.001; warning 1 records the
// shift.
TEST(BinaryIccMode, LimitsMovedUpNearZero)
{
    VarianceInputs in = BinaryDesign(2, 0.05);
    in.txtICC[2] = 0.1;
    IccState st;
    const IccPassResult r = SynchICC(in, st);
    EXPECT_NEAR(*r.txtMRange[2], 0.2756810, 1e-7);
    EXPECT_EQ(st.Limits.txtLL[2], 0.001);
    EXPECT_NEAR(st.Limits.txtUL[2], 0.2766810, 1e-7);
    EXPECT_EQ(st.LogitWarning[2], 1);
    EXPECT_NEAR(st.LogitVar[1], 2.2095110, 1e-7);
}

// Mirror image of the case above: 0.812 to 1.088 is moved down to end at 1 - 0.001, with warning
// 2.
TEST(BinaryIccMode, LimitsMovedDownNearOne)
{
    VarianceInputs in = BinaryDesign(2, 0.95);
    in.txtICC[2] = 0.1;
    IccState st;
    SynchICC(in, st);
    EXPECT_EQ(st.LogitWarning[2], 2);
    EXPECT_EQ(st.Limits.txtUL[2], 0.999);
}

// A span of 0 is a usable entry: both limits fall on p and the variance is exactly 0, with no
// error or warning.
TEST(BinarySpanMode, ZeroSpan)
{
    VarianceInputs in = BinaryDesign(2, 0.3);
    in.IccMetric = 2;
    in.txtMRange[2] = 0;
    IccState st;
    const IccPassResult r = SynchICC(in, st);
    EXPECT_EQ(*r.txtICC[2], 0);
    EXPECT_EQ(st.Limits.txtLL[2], 0.3);
    EXPECT_EQ(st.Limits.txtUL[2], 0.3);
    EXPECT_EQ(st.LogitVar[1], 0);
    EXPECT_EQ(st.LogitWarning[2], 0);
    EXPECT_TRUE(st.LogitValid[1]);
}

// In this mode the span is the upper minus the lower limit, 0.35 - 0.1 = 0.25, and the ICC follows
// as (span / 4)^2 / (p (1 - p)), about 0.0244.
TEST(BinarySpanMode, TypedLimitsGiveTheSpan)
{
    VarianceInputs in = BinaryDesign(3, 0.2);
    in.IccMetric = 2;
    in.RiskRangeMode = 2;
    IccState st;
    st.Limits.txtLL = {0, 0, 0.1, 0.15, 0};
    st.Limits.txtUL = {0, 0, 0.35, 0.25, 0};
    const IccPassResult r = SynchICC(in, st);
    EXPECT_NEAR(Cell(st, 2, C::SpanW), 0.25, 1e-15);
    EXPECT_NEAR(Cell(st, 3, C::SpanW), 0.1, 1e-15);
    EXPECT_NEAR(*r.txtICC[2], (0.25 / 4) * (0.25 / 4) / 0.16, 1e-15);
    EXPECT_NEAR(*r.txtMRange[2], 0.25, 1e-15);
    EXPECT_EQ(st.Limits.txtLL[2], 0.1); // typed limits stay as typed
    EXPECT_NEAR(st.LogitVar[1], LogitVarOfLimits(0.1, 0.35), 1e-15);
}

// RiskRangeMode 2 counts only when spans are the entered quantity. With ICCs entered, the limits
// in the state are overwritten by the ones derived from the ICC.
TEST(BinaryIccMode, TypedLimitsIgnoredWhileIccsEntered)
{
    VarianceInputs in = BinaryDesign(2, 0.2);
    in.txtICC[2] = 0.05;
    in.RiskRangeMode = 2;
    IccState st;
    st.Limits.txtLL[2] = 0.3;
    st.Limits.txtUL[2] = 0.5;
    SynchICC(in, st);
    EXPECT_NEAR(st.Limits.txtLL[2], 0.0211146, 1e-7);
    EXPECT_NEAR(st.LogitVar[1], 0.6981313, 1e-7);
}

struct LogitCase {
    const char *what;
    double span, p, LL, UL, delta;
    int metric, riskMode;
    bool valid;
    int error, warning;
    double wantLL, wantUL; // NaN: not checked
};

class GetLogitVCases : public testing::TestWithParam<LogitCase> {};

TEST_P(GetLogitVCases, CodesAndLimits)
{
    const LogitCase &c = GetParam();
    const LogitResult g = GetLogitV(c.span, c.p, c.LL, c.UL, c.delta, c.metric, c.riskMode);
    EXPECT_EQ(g.ValidLogit, c.valid);
    EXPECT_EQ(g.ErrorLogit, c.error);
    EXPECT_EQ(g.WarningLogit, c.warning);
    const bool modeKnown = c.metric == 1 || (c.metric == 2 && (c.riskMode == 1 || c.riskMode == 2));
    EXPECT_EQ(g.HasLogitV, c.valid && modeKnown);
    // Only wantLL is tested for NaN, so a row that gives a lower limit must give an upper one too.
    if (!std::isnan(c.wantLL)) {
        EXPECT_NEAR(g.LL, c.wantLL, 1e-12);
        EXPECT_NEAR(g.UL, c.wantUL, 1e-12);
    }
}

const double N = std::nan("");

// The span must stay strictly below 1 - 2 delta; 0.875 and 0.0625 are exact in binary, so that row
// hits the boundary without rounding. The 0.999 span is first moved up to 0.001..1.0, then down to
// 0..0.999, which leaves warning 2. Typed limits of 0 and 1 report the upper one, and equal limits
// are accepted even when they leave out p.
INSTANTIATE_TEST_SUITE_P(
    Table, GetLogitVCases,
    testing::Values(LogitCase{"p at delta", 0.1, 0.001, 0, 0, 0.001, 1, 1, false, 2, 1, N, N},
                    LogitCase{"p at 1 - delta", 0.1, 0.999, 0, 0, 0.001, 1, 1, false, 3, 2, N, N},
                    LogitCase{"span of 1 - 2 delta", 0.875, 0.5, 0, 0, 0.0625, 1, 1, false, 1, 0, 0.0625, 0.9375},
                    LogitCase{"span 0.999", 0.999, 0.5, 0, 0, 0.001, 1, 1, false, 1, 2, 0.0, 0.999},
                    LogitCase{"span of 1", 1.0, 0.5, 0, 0, 0.001, 2, 1, false, 1, 2, N, N},
                    LogitCase{"lower limit 0", 0, 0.2, 0, 0.4, 0.001, 2, 2, false, 4, 0, 0, 0.4},
                    LogitCase{"upper limit 1", 0, 0.2, 0.1, 1, 0.001, 2, 2, false, 5, 0, 0.1, 1},
                    LogitCase{"0 and 1", 0, 0.3, 0, 1, 0.001, 2, 2, false, 5, 0, N, N},
                    LogitCase{"reversed", 0, 0.2, 0.3, 0.1, 0.001, 2, 2, false, 6, 0, N, N},
                    LogitCase{"above p", 0, 0.2, 0.3, 0.5, 0.001, 2, 2, false, 6, 0, N, N},
                    LogitCase{"equal limits", 0, 0.2, 0.4, 0.4, 0.001, 2, 2, true, 0, 0, 0.4, 0.4},
                    LogitCase{"other entry mode", 0.1, 0.2, 0, 0, 0.001, 3, 1, true, 0, 0, N, N},
                    LogitCase{"other range mode", 0.1, 0.2, 0, 0, 0.001, 2, 3, true, 0, 0, N, N}));

TEST(GetLogitV, EqualTypedLimitsHaveNoVariance)
{
    EXPECT_EQ(GetLogitV(0, 0.2, 0.4, 0.4, 0.001, 2, 2).LogitV, 0);
    // the other modes return before computing anything
    EXPECT_FALSE(GetLogitV(0.1, 0.2, 0, 0, 0.001, 3, 1).HasLogitV);
}

// A span of 0.999 exceeds the largest allowed, 0.998. The failed pass sets the error code but
// leaves the variance of the earlier pass in the state and in the limits.
TEST(BinaryModel, KeepsLastUsableLogitVar)
{
    VarianceInputs in = BinaryDesign(2, 0.2);
    in.txtICC[2] = 0.05;
    IccState st;
    SynchICC(in, st);
    const double usable = st.LogitVar[1];
    in.IccMetric = 2;
    in.txtMRange[2] = 0.999; // code 1
    SynchICC(in, st);
    EXPECT_EQ(st.LogitError[1], 1);
    EXPECT_EQ(st.LogitVar[1], usable);
    EXPECT_EQ(st.Limits.txtVariance[2], usable);
}

TEST(GetRange, KeptWithinZeroAndOne)
{
    struct Case {
        double p, span, LL, UL;
    } cases[] = {{0.2, 0.6, 0, 0.6}, {0.9, 0.4, 0.6, 1}, {0.5, 1.2, -0.2, 1}, {0.5, 0.2, 0.4, 0.6}};
    for (const auto &c : cases) {
        const RiskRange r = GetRange(c.p, c.span);
        EXPECT_NEAR(r.LL, c.LL, 1e-15);
        EXPECT_NEAR(r.UL, c.UL, 1e-15);
    }
    // With a lowest risk the range is moved to start at it or end at 1 - it.
    const RiskRange lo = GetRange(0.05, 0.3, 0.01);
    EXPECT_NEAR(lo.LL, 0.01, 1e-15);
    EXPECT_NEAR(lo.UL, 0.31, 1e-15);
    const RiskRange hi = GetRange(0.95, 0.3, 0.01);
    EXPECT_NEAR(hi.LL, 0.69, 1e-15);
    EXPECT_NEAR(hi.UL, 0.99, 1e-15);
    // The lowest risk applies to the odds ratio (type 1) but not to the risk difference (type 3).
    EXPECT_EQ(RiskBound(1, 0.01), 0.01);
    EXPECT_EQ(RiskBound(3, 0.01), 0);
}

TEST(TreatedGroupIcc, ImpliedIccAndItsSum)
{
    VarianceInputs in = BinaryDesign(2, 0.2);
    in.txtOR = 2;
    EXPECT_NEAR(GetICCTx(in, 0.05), 0.036, 1e-12);
    in.BinaryType = 3;
    in.txtRD = 0.1;
    EXPECT_NEAR(GetICCTx(in, 0.05), 0.0380952, 1e-7);
    in.BinaryType = 2;
    EXPECT_EQ(GetICCTx(in, 0.05), 0);
    EXPECT_TRUE(GetOkICCTreatment(in));

    in.BinaryType = 3;
    in.txtRD = 0;
    // With no risk difference the treated ICC equals the entered one, so 1 is refused and 0.999
    // passes.
    in.txtICC[2] = 1;
    EXPECT_FALSE(GetOkICCTreatment(in));
    in.txtICC[2] = 0.999;
    EXPECT_TRUE(GetOkICCTreatment(in));
    in.DataType = 1;
    in.txtICC[2] = 5;
    EXPECT_TRUE(GetOkICCTreatment(in));
}

// The largest ICC is the one a span of 1 implies, (1 / 4)^2 / (p (1 - p)), capped at 1: 0.0625 /
// 0.16 = 0.390625, while p = 0.05 would give 1.316.
TEST(MaxIcc, LargestIccOfARate)
{
    EXPECT_DOUBLE_EQ(MaxICC(0.2), 0.390625);
    EXPECT_DOUBLE_EQ(MaxICC(0.5), 0.25);
    EXPECT_EQ(MaxICC(0.05), 1);
}

TEST(ErrorTexts, EveryCode)
{
    const std::string name = "Classes";
    EXPECT_EQ(LogitErrorText(1, name, 0.001, 0.2), "The span of risks for classes cannot exceed 0.998");
    EXPECT_EQ(LogitErrorText(2, name, 0.001, 0.2), "The mean prevalence must be greater than 0.0010");
    EXPECT_EQ(LogitErrorText(3, name, 0.001, 0.2), "The mean prevalence must be less than 0.9990");
    EXPECT_EQ(LogitErrorText(4, name, 0.001, 0.2), "The range of risks for classes cannot include 0.0");
    EXPECT_EQ(LogitErrorText(5, name, 0.001, 0.2), "The range of risks for classes cannot include 1.0");
    EXPECT_EQ(LogitErrorText(6, name, 0.001, 0.2),
              "The range of risks for classes must include the overall prevalence, 0.200");
    EXPECT_EQ(LogitErrorText(0, name, 0.001, 0.2), "");
    EXPECT_EQ(LogitErrorText(9, name, 0.001, 0.2), "");
}
