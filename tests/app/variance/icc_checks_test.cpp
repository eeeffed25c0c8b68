/*
 * Checks which entries SynchICC accepts and what the ICC window then shows: the flags per level,
 * the message with its colour, the number patterns and the sheet's example ranges. Each test fills
 * a VarianceInputs, passes it with an IccState to SynchICC and reads the returned view beside the
 * updated state. ValidICC[0] is the verdict on the whole design and the higher indexes belong to
 * the levels. Several tests run two passes on one state on purpose, because a refused pass must
 * leave earlier results in place.
 */
#include "app/variance/iccsync.h"
#include "helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace tw::variance;
using namespace tw::variance::test;
using C = IccSheetCols;

// A level-1 span of 4 means an SD of 1 and a variance of 1. With an ICC of 0.2 that is 80% of the
// total, so level 2 has a variance of 0.25, an SD of 0.5 and a span of 2.
TEST(IccChecks, UsableMeansDesign)
{
    VarianceInputs in = MeansDesign(2);
    in.txtMRange[1] = 4;
    in.txtICC[2] = 0.2;
    IccState st;
    const IccPassResult r = SynchICC(in, st);
    EXPECT_EQ(st.ValidICC, (LevelValues{1, 1, 1, 1, 1}));
    EXPECT_FALSE(r.view.MessageVisible);
    EXPECT_FALSE(r.view.Message.has_value());
    EXPECT_EQ(r.view.Height, 5000);
    EXPECT_EQ(st.txtICC[2], 0.2);
    EXPECT_EQ(st.txtSpan[2], 2);
    EXPECT_EQ(st.ValidSpan[1], 1);
    EXPECT_EQ(st.ValidSpan[2], 1);
    EXPECT_EQ(st.ShowICC, 1);
    EXPECT_EQ(st.ShowSpan, 1);
    EXPECT_FALSE(r.view.DeltaButtonVisible);
}

// Three ICCs of 0.33 reach the limit of 0.99 and still pass; raising one to 0.331 makes 0.991 and
// fails. The failure clears the overall flag and those of levels 2 and up, but not level 1, whose
// own span is fine.
TEST(IccChecks, SumAboveTheLimitLeavesTheSheet)
{
    VarianceInputs in = MeansDesign(4);
    in.txtMRange[1] = 4;
    in.txtICC = {0, 0, 0.33, 0.33, 0.33};
    IccState st;
    const IccPassResult ok = SynchICC(in, st);
    EXPECT_EQ(st.ValidICC[0], 1) << ok.view.Message.value_or("");
    // Kept from the good pass, to show below that the refused pass did not rewrite the sheet.
    const double varC = st.Sheet.Number(SheetRowOfLevel[1], C::VarC);

    in.txtICC[4] = 0.331;
    const IccPassResult r = SynchICC(in, st);
    EXPECT_EQ(*r.view.Message, "The sum of the ICCs must fall in the range of 0 to 0.99");
    EXPECT_EQ(st.ValidICC[0], 0);
    EXPECT_EQ(st.ValidICC[2], 0);
    EXPECT_EQ(st.ValidICC[3], 0);
    EXPECT_EQ(st.ValidICC[4], 0);
    EXPECT_EQ(st.ValidICC[1], 1);
    EXPECT_EQ(st.ShowSpan, 0);
    EXPECT_EQ(st.ShowICC, 1);
    EXPECT_EQ(st.Sheet.Number(SheetRowOfLevel[1], C::VarC), varC);
    EXPECT_EQ(r.view.Height, 6000);
    EXPECT_TRUE(r.view.MessageVisible);
    EXPECT_EQ(r.view.MessageColour, (Rgb{192, 0, 0}));
}

// The flags of levels 3 and 4 are cleared as well, although the design stops at level 2, so code
// that reads them must not take a 0 there as a sign of a bad entry at that level.
TEST(IccChecks, TwoLevelsClearHigherFlagsToo)
{
    VarianceInputs in = MeansDesign(2);
    in.txtMRange[1] = 4;
    in.txtICC[2] = 0.995;
    IccState st;
    SynchICC(in, st);
    EXPECT_EQ(st.ValidICC, (LevelValues{0, 1, 0, 0, 0}));
}

// The boundary value itself is accepted: 0.001 passes and 0.0009 does not.
TEST(IccChecks, LevelOneSpanAtItsLimit)
{
    VarianceInputs in = MeansDesign(2);
    in.txtMRange[1] = 0.001;
    IccState st;
    SynchICC(in, st);
    EXPECT_EQ(st.ValidICC[0], 1);
    in.txtMRange[1] = 0.0009;
    const IccPassResult r = SynchICC(in, st);
    EXPECT_EQ(st.ValidICC[0], 0);
    EXPECT_EQ(st.ShowICC, 1); // ICCs entered: always shown
    EXPECT_EQ(*r.view.Message, "The span for Students must exceed 0.001");
}

// The last number in the message is the largest ICC for the rate, capped at 1. For p = 0.05 a span
// of 1 would imply 0.0625 / 0.0475 = 1.316, hence 1.0000. With a risk difference the span limit is
// a plain 1.0.
TEST(IccChecks, RiskSpanOfOneWithRiskDifference)
{
    VarianceInputs in = BinaryDesign(2, 0.05);
    in.BinaryType = 3;
    in.txtRD = 0.01;
    in.IccMetric = 2;
    in.txtMRange[2] = 1;
    IccState st;
    const IccPassResult r = SynchICC(in, st);
    EXPECT_EQ(st.ValidICC[2], 0);
    EXPECT_EQ(st.ValidICC[0], 0);
    EXPECT_EQ(*r.view.Message,
              "The span for risks across Classes must be less than 1.0, and ICC must be less than 1.0000");
}

// With an odds ratio the span limit shrinks by the lowest risk at both ends, 1 - 2 * 0.01 = 0.98.
// Level 2 passes with 0.1, so the message names level 3.
TEST(IccChecks, RiskSpanOfOneWithOddsRatio)
{
    VarianceInputs in = BinaryDesign(3, 0.5);
    in.txtDelta = 0.01;
    in.IccMetric = 2;
    in.txtMRange = {0, 0, 0.1, 1, 0};
    IccState st;
    const IccPassResult r = SynchICC(in, st);
    EXPECT_EQ(*r.view.Message,
              "The span for risks across Schools must be less than 0.9800, and ICC must be less than 0.2500");
}

// The spans imply ICCs of 0.0625 / 0.25 = 0.25 and 0.225625 / 0.25 = 0.9025, so the sum fails too.
// The span check comes first, and it names the lower of the two failing levels.
TEST(IccChecks, SpanMessageBeforeSumMessage)
{
    VarianceInputs in = BinaryDesign(3, 0.5);
    in.BinaryType = 3;
    in.IccMetric = 2;
    in.txtMRange = {0, 0, 1, 1.9, 0}; // a span of 1 and ICCs far above 0.99
    IccState st;
    const IccPassResult r = SynchICC(in, st);
    EXPECT_GT(*r.txtICC[2] + *r.txtICC[3], 0.99);
    EXPECT_EQ(*r.view.Message,
              "The span for risks across Classes must be less than 1.0, and ICC must be less than 0.2500");
}

// A typed lower limit of 0 is code 4. The options button stays hidden here, unlike for codes 2 and
// 3, which concern the rate itself.
TEST(IccChecks, RiskLimitMessageShowsOptionsForRateCodes)
{
    VarianceInputs in = BinaryDesign(2, 0.3);
    in.IccMetric = 2;
    in.RiskRangeMode = 2;
    IccState st;
    st.Limits.txtLL[2] = 0;
    st.Limits.txtUL[2] = 0.5;
    const IccPassResult r = SynchICC(in, st);
    EXPECT_EQ(*r.view.Message, "The range of risks for classes cannot include 0.0");
    EXPECT_FALSE(r.view.DeltaButtonVisible);
}

// Both levels have their range moved up to start at 0.001, but only the lower level is named. The
// design stays valid: the notice has its own colour, not the red of a refusal, and index 0 of
// LogitWarning carries the warning for the whole design.
TEST(IccChecks, TruncationIsANoticeNotAFailure)
{
    VarianceInputs in = BinaryDesign(3, 0.05);
    in.txtICC = {0, 0, 0.1, 0.1, 0};
    IccState st;
    const IccPassResult r = SynchICC(in, st);
    EXPECT_EQ(st.LogitWarning[2], 1);
    EXPECT_EQ(st.LogitWarning[3], 1);
    EXPECT_EQ(*r.view.Message, "The span of risks for classes has been truncated at 0.0010");
    EXPECT_EQ(r.view.MessageColour, (Rgb{0, 0, 125}));
    EXPECT_TRUE(r.view.DeltaButtonVisible);
    EXPECT_TRUE(r.view.MessageVisible);
    EXPECT_EQ(r.view.Height, 6000);
    EXPECT_EQ(st.ValidICC[0], 1);
    EXPECT_EQ(st.LogitWarning[0], 1);
}

TEST(IccChecks, TruncationAtTheTop)
{
    VarianceInputs in = BinaryDesign(2, 0.95);
    in.txtICC[2] = 0.1;
    IccState st;
    const IccPassResult r = SynchICC(in, st);
    EXPECT_EQ(*r.view.Message, "The span of risks for classes has been truncated at 0.9990");
}

// Most cases break one check, or two at once to fix their order: effect size, then level-1 span,
// then the sum of the ICCs. Each case starts from a fresh state, so nothing carries over.
TEST(IccChecks, FirstFailingCheckWins)
{
    struct Case {
        const char *what;
        VarianceInputs in;
        std::string message;
    };
    std::vector<Case> cases;
    {
        VarianceInputs in = BinaryDesign(2, 0.5);
        // Odds of 1 times 1e6 give a treated rate of 0.999999, above the highest risk of 0.999.
        in.txtOR = 1e6; // effect size unusable
        in.txtICC[2] = 0.995;
        cases.push_back({"effect size before sum", in, "There is a problem with the odds ratio"});
    }
    {
        VarianceInputs in = BinaryDesign(2, 0.5);
        in.BinaryType = 3;
        // 0.5 and 0.7 add up to 1.2, which cannot be a risk.
        in.txtRD = 0.7;
        cases.push_back({"risk difference", in, "There is a problem with the risk difference"});
    }
    {
        VarianceInputs in = BinaryDesign(2, 0.5);
        in.BinaryType = 2; // no effect-size message of its own
        in.txtRR = 5;
        cases.push_back({"risk ratio falls to the sum", in, "The sum of the ICCs must fall in the range of 0 to 0.99"});
    }
    {
        VarianceInputs in = MeansDesign(2);
        in.txtMRange[1] = 0;
        in.txtICC[2] = 0.995;
        cases.push_back({"level-1 span before sum", in, "The span for Students must exceed 0.001"});
    }
    {
        VarianceInputs in = BinaryDesign(2, 0.2);
        in.txtPrev = 0.5;
        in.txtOR = 0.05;
        in.txtICC[2] = 0.2; // treated rate 0.0476: treated ICC 1.10
        // The message takes the first group name, in lower case, as the treated group.
        in.GroupNames = {"Intervention", "Usual care"};
        cases.push_back({"treated sum", in, "The implied ICCs for the intervention group must sum to less than 1.0"});
    }
    {
        VarianceInputs in = BinaryDesign(3, 0.05);
        in.txtICC = {0, 0, 0.1, 0.9, 0}; // sum 1.0: refused before any truncation notice
        cases.push_back({"sum before notice", in, "The sum of the ICCs must fall in the range of 0 to 0.99"});
    }
    for (auto &c : cases) {
        IccState st;
        const IccPassResult r = SynchICC(c.in, st);
        // Stops the test before an empty message is dereferenced.
        ASSERT_TRUE(r.view.Message.has_value()) << c.what;
        EXPECT_EQ(*r.view.Message, c.message) << c.what;
        EXPECT_EQ(st.ValidICC[0], 0) << c.what;
    }
}

// The limits get one decimal more than the spans in each row. The ICCs get the chosen decimals
// when they are entered, and one more when they are derived from spans: 3 gives 0.000 or 0.0000.
TEST(IccChecks, NumberFormats)
{
    struct Case {
        int dataType, metric, iccDecs, spanDecs;
        std::string icc, span, limit;
    } cases[] = {
        {1, 1, 3, 1, "0.000", "0.0", "0.00"},   {2, 2, 3, 2, "0.0000", "0.00", "0.000"},
        {1, 2, 3, 0, "0.0000", "0", "0.0"},     {2, 1, 2, 0, "0.00", "0.00", "0.000"},
        {2, 2, 3, 0, "0.0000", "0.0", "0.00"}, // binary spans: 0 decimals keep the last pattern
    };
    for (const auto &c : cases) {
        VarianceInputs in = c.dataType == 1 ? MeansDesign(2) : BinaryDesign(2, 0.3);
        in.txtMRange = {0, 4, 0.1, 0, 0};
        in.txtICC[2] = 0.05;
        in.IccMetric = c.metric;
        in.IccDecimals[1] = c.iccDecs;
        in.MRangeDecimals[1] = c.spanDecs;
        IccState st;
        // Stands in for the pattern of an earlier pass, so that the last row can show it being
        // kept.
        st.MRangeFormat = "0.0";
        SynchICC(in, st);
        EXPECT_EQ(st.ICCFormat, c.icc);
        EXPECT_EQ(st.MRangeFormat, c.span);
        EXPECT_EQ(st.MRangeLimitFormat, c.limit);
        EXPECT_EQ(st.Sheet.Pattern(C::ICCC), c.icc);
        EXPECT_EQ(st.Sheet.Pattern(C::SpanC), c.span);
        EXPECT_EQ(st.Sheet.Pattern(C::ULC), c.limit);
    }
}

// SDs of 0.025 and 1 give an ICC of 1 / 1.000625 = 0.9994, above 0.99. The spans stay visible all
// the same, since the user needs them to correct the entry.
TEST(IccChecks, EnteredQuantityStaysShown)
{
    VarianceInputs in = MeansDesign(2);
    in.IccMetric = 2;
    in.txtMRange = {0, 0.1, 4, 0, 0}; // sum fails in span mode
    IccState st;
    SynchICC(in, st);
    EXPECT_EQ(st.ShowSpan, 1);
}

// A level-1 span of 0.0005 is below the limit, so the derived ICCs are hidden while the typed
// spans remain.
TEST(IccChecks, SpanModeBlanksIccsOnlyForEffectSizeOrLevelOneSpan)
{
    VarianceInputs in = MeansDesign(2);
    in.IccMetric = 2;
    in.txtMRange = {0, 0.0005, 0.1, 0, 0};
    IccState st;
    SynchICC(in, st);
    EXPECT_EQ(st.ShowICC, 0);
    EXPECT_EQ(st.ShowSpan, 1);
}

// SetIccColumnDecimals changes only the sheet's pattern; the next pass sets it again from
// IccDecimals, here 3.
TEST(IccChecks, DecimalsOfTheIccBoxesUntilTheNextPass)
{
    VarianceInputs in = MeansDesign(2);
    in.txtMRange[1] = 4;
    in.txtICC[2] = 0.2;
    in.IccDecimals[1] = 3;
    IccState st;
    SynchICC(in, st);
    SetIccColumnDecimals(st, 1);
    EXPECT_EQ(st.Sheet.Pattern(C::ICCW), "0.0");
    SynchICC(in, st);
    EXPECT_EQ(st.Sheet.Pattern(C::ICCW), "0.000");
}

TEST(IccChecks, RateAtALimitOffersOptionsAndKeepsTheLogitVariance)
{
    // p = delta and p = 1 - delta pass the effect-size check but not the
    // level's limits: codes 2 and 3, with the "Options" button.
    struct Case {
        double p;
        int code;
        std::string message;
    } cases[] = {{0.001, 2, "The mean prevalence must be greater than 0.0010"},
                 {0.999, 3, "The mean prevalence must be less than 0.9990"}};
    for (const auto &c : cases) {
        VarianceInputs in = BinaryDesign(2, c.p);
        in.txtICC[2] = 0.05;
        IccState st;
        st.LogitVar[1] = 0.25; // from an earlier usable pass
        const IccPassResult r = SynchICC(in, st);
        EXPECT_EQ(r.es.ValidES, 1) << c.p;
        EXPECT_EQ(st.LogitError[1], c.code) << c.p;
        // Neither code yields a new variance, so the earlier 0.25 must survive in the state and be
        // the value shown with the limits.
        EXPECT_EQ(st.LogitVar[1], 0.25) << c.p;
        EXPECT_EQ(st.Limits.txtVariance[2], 0.25) << c.p;
        EXPECT_EQ(*r.view.Message, c.message);
        EXPECT_TRUE(r.view.DeltaButtonVisible) << c.p;
        EXPECT_EQ(st.ValidICC[0], 0) << c.p;
        EXPECT_EQ(r.view.MessageColour, (Rgb{192, 0, 0}));
    }
}

// Values the spin buttons never produce but a typed "nan" or a file can: the
// checks refuse them with the message the range check already has.
TEST(IccChecks, NotANumberOrNegativeIsRefused)
{
    // Every ordered comparison with NaN is false, so a check that asks whether a value is too
    // large would let it through. A check has to ask whether the value lies within its range.
    const double nan = std::nan("");
    struct Case {
        const char *what;
        VarianceInputs in;
        const char *message;
    };
    std::vector<Case> cases;
    {
        VarianceInputs in = MeansDesign(2);
        in.IccMetric = 2;
        in.txtMRange = {0, nan, 1, 0, 0};
        cases.push_back({"NaN level-1 span, span entry", in, "The span for Students must exceed 0.001"});
    }
    {
        VarianceInputs in = MeansDesign(3);
        in.txtMRange[1] = 4;
        // The sum is 0.05 and within range, so the negative ICC has to be refused on its own.
        in.txtICC = {0, 0, -0.05, 0.1, 0};
        cases.push_back({"negative ICC, ICC entry", in, "The sum of the ICCs must fall in the range of 0 to 0.99"});
    }
    {
        VarianceInputs in = MeansDesign(2);
        in.txtMRange[1] = 4;
        in.txtICC[2] = nan;
        cases.push_back({"NaN ICC, ICC entry", in, "The sum of the ICCs must fall in the range of 0 to 0.99"});
    }
    {
        VarianceInputs in = BinaryDesign(2, 0.05);
        in.BinaryType = 3;
        in.txtRD = 0.01;
        in.IccMetric = 2;
        in.txtMRange[2] = nan;
        cases.push_back({"NaN span of risks, span entry", in,
                         "The span for risks across Classes must be less than 1.0, and ICC must be less than 1.0000"});
    }
    for (const Case &c : cases) {
        // Names the case in each failure message, as all cases share the same assertions.
        SCOPED_TRACE(c.what);
        IccState st;
        const IccPassResult r = SynchICC(c.in, st);
        EXPECT_EQ(st.ValidICC[0], 0);
        EXPECT_TRUE(r.view.MessageVisible);
        ASSERT_TRUE(r.view.Message.has_value());
        EXPECT_EQ(*r.view.Message, c.message);
    }
}

// A lowest risk typed as "nan" is clamped, so a good binary design stays good.
TEST(IccChecks, NotANumberDeltaLeavesBinaryDesignsUsable)
{
    VarianceInputs in = BinaryDesign(2, 0.2);
    in.txtOR = 2;
    in.txtICC[2] = 0.05;
    in.txtDelta = std::nan("");
    IccState st;
    const IccPassResult r = SynchICC(in, st);
    EXPECT_EQ(r.es.ValidES, 1);
    EXPECT_EQ(st.ValidICC[0], 1);
    // The fallback of -1 makes the test fail if the pass returns no corrected value. The clamp
    // ends at 0.0001, not at the 0.001 used in other tests.
    EXPECT_EQ(r.txtDelta.value_or(-1), 0.0001);
}

// The example ranges of the sheet keep to the risks the power model uses:
// for p = 0.05 and an ICC of 0.1 the span is 4 sqrt(0.1 * 0.05 * 0.95) =
// 0.27568; the model moves it to start at delta = 0.001, so the sheet shows
// 0.001 to 0.277, not 0.000 to 0.276.
TEST(IccSheet, BinaryExampleRangeUsesTheModelsBounds)
{
    VarianceInputs in = BinaryDesign(2, 0.05);
    in.txtOR = 1.5;
    in.txtICC[2] = 0.1;
    in.txtDelta = 0.001;
    IccState st;
    SynchICC(in, st);
    const double span = 4 * std::sqrt(0.1 * 0.05 * 0.95);
    EXPECT_NEAR(st.Limits.txtLL[2], 0.001, 1e-12);
    EXPECT_NEAR(st.Limits.txtUL[2], 0.001 + span, 1e-12);
    EXPECT_NEAR(st.Sheet.Number(SheetRow(2), C::LLW), 0.001, 1e-12);
    EXPECT_NEAR(st.Sheet.Number(SheetRow(2), C::ULW), 0.001 + span, 1e-12);
    EXPECT_EQ(GetInsertICC(st, 2, 2, C::ExampleW, true), "0.001 to 0.277");
    // The risk difference has no lowest risk: its range starts at 0.
    in.BinaryType = 3;
    in.txtRD = 0.05;
    // The same state is used again, so this pass must also replace the range that the odds ratio
    // left in the sheet.
    SynchICC(in, st);
    EXPECT_EQ(GetInsertICC(st, 2, 2, C::ExampleW, true), "0.000 to 0.276");
}
