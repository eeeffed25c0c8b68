/*
 * Checks how SynchTauSq turns the tau-squared, span or omega entered for the blocked levels into
 * the other two, and what it reports back. TauSqMetric picks the entered quantity: 1 for
 * tau-squared, 2 for span, 3 for omega. Window settings come back as optionals in a TauPassResult,
 * while values, formats, validity flags and the sheet stay in a TauState. Some tests run twice on
 * one TauState, because the second run uses what the first left there. GetInsertTauSq reads the
 * sheet and formats of that state, so a test either runs SynchTauSq before it or fills the cells
 * by hand.
 */
#include "app/variance/iccsync.h"
#include "app/variance/numfmt.h"
#include "app/variance/tausync.h"
#include "helpers.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tw::variance;
using namespace tw::variance::test;
using T = TauSheetCols;

namespace {

// The level is the index into icc, so {0, 0, 0.1, 0.2, 0} gives level 2 an ICC of 0.1 and level 3
// one of 0.2. The levels above at are the blocked ones; with at equal to levels there are none.
VarianceInputs Blocked(int levels, int at, LevelValues icc)
{
    VarianceInputs in = MeansDesign(levels);
    in.RandomizedAt = at;
    in.txtICC = icc;
    return in;
}

// Sheet rows do not follow level numbers: level 2 stands in row 4 and level 3 in row 3, so the
// lookup has to go through SheetRowOfLevel.
double Cell(const TauState &st, int level, int col) { return st.Sheet.Number(SheetRowOfLevel[level], col); }

} // namespace

// With at below L the first blocked level is at + 1 and HasBlocking is 2; otherwise the level is 0
// and HasBlocking is 1. For example, 4 levels randomized at 2 are blocked from level 3 up.
TEST(Blocking, EveryDesign)
{
    // The last row, randomized at 7 of 4 levels, shows that a value above the top level counts as
    // no blocking.
    struct Case {
        int L, at, blockedCase, first, has;
    } cases[] = {{2, 1, 0, 2, 2}, {3, 1, 2, 2, 2}, {3, 2, 1, 3, 2}, {4, 1, 5, 2, 2}, {4, 2, 4, 3, 2},
                 {4, 3, 3, 4, 2}, {2, 2, 0, 0, 1}, {3, 3, 0, 0, 1}, {4, 4, 0, 0, 1}, {4, 7, 0, 0, 1}};
    for (const auto &c : cases) {
        const BlockingOfDesign b = DeriveBlocking(c.L, c.at);
        EXPECT_EQ(b.BlockedCase, c.blockedCase);
        EXPECT_EQ(b.FirstBlockedLevel, c.first);
        EXPECT_EQ(b.HasBlocking, c.has);
    }
}

// With 3 levels randomized at 3 the run asks for the window to be hidden, marks everything valid
// and leaves the other settings without a value.
TEST(TauSq, WithoutBlockingOnlyHides)
{
    VarianceInputs in = Blocked(3, 3, {0, 0, 0.1, 0.2, 0});
    TauState st;
    // Row 4 belongs to level 2. The 9 is a marker: if the run wrote to the sheet, it would be
    // lost.
    st.Sheet.SetNumber(4, T::TauSqW, 9);
    st.Sheet.SetRedraw(2);
    const TauPassResult r = SynchTauSq(in, 1, st);
    EXPECT_TRUE(r.HideWindow);
    EXPECT_EQ(st.ValidTauSq, (LevelValues{1, 1, 1, 1, 1}));
    EXPECT_EQ(st.HasBlocking, 1);
    EXPECT_FALSE(r.Height.has_value());
    EXPECT_EQ(r.Message, "");
    EXPECT_EQ(st.Sheet.Number(4, T::TauSqW), 9);
    EXPECT_EQ(st.Sheet.Redraw(), 2); // a run that writes nothing does not leave the sheet frozen
    for (int k = 2; k <= 4; ++k)
        EXPECT_FALSE(r.txtDRange[k].has_value());
}

// Follows one design forwards from tau-squared and then back from omega. A span is 4 *
// sqrt(tau-squared), so 0.04 gives 0.8 and 0.09 gives 1.2.
TEST(TauSq, WorkedExampleBothWays)
{
    VarianceInputs in = Blocked(3, 1, {0, 0, 0.1, 0.2, 0});
    in.txtTauSq = {0, 0, 0.04, 0.09, 0};
    TauState st;
    TauPassResult r = SynchTauSq(in, 1, st);
    EXPECT_NEAR(st.txtSpan[2], 0.8, 1e-15);
    EXPECT_NEAR(st.txtSpan[3], 1.2, 1e-15);
    // Omega is the within share times tau-squared over the ICC. The share is 1 less the ICCs of
    // this level and those above: level 2 has 1 - 0.1 - 0.2 = 0.7, so 0.7 * 0.04 / 0.1 = 0.28, and
    // level 3 has 0.8, so 0.8 * 0.09 / 0.2 = 0.36.
    EXPECT_NEAR(st.txtOmega[2], 0.28, 1e-15);
    EXPECT_NEAR(st.txtOmega[3], 0.36, 1e-15);
    EXPECT_NEAR(*r.txtDRange[2], 0.8, 1e-15);
    EXPECT_NEAR(*r.txtOmega[3], 0.36, 1e-15);
    // The entered quantity is not sent back; the derived ones are.
    EXPECT_FALSE(r.txtTauSq[2].has_value());
    EXPECT_NEAR(Cell(st, 3, T::TauSqA), 0.09, 1e-15);
    EXPECT_NEAR(Cell(st, 3, T::SpanA), 1.2, 1e-15);
    // The across columns add up tau-squared from the top level down: 0.09 at level 3, then 0.09 +
    // 0.04 = 0.13 at level 2. The span comes from that sum, 4 * sqrt(0.13) = 1.4422, and is not
    // the sum of the spans.
    EXPECT_NEAR(Cell(st, 2, T::TauSqA), 0.13, 1e-15);
    EXPECT_NEAR(Cell(st, 2, T::SpanA), 1.4422, 1e-4);
    EXPECT_EQ(Cell(st, 2, T::OmegaA), 0);
    EXPECT_EQ(st.ValidTauSq[0], 1);
    EXPECT_EQ(r.Height, 6000);
    EXPECT_EQ(r.MessageVisible, false);

    // Reverses the conversion: 0.28 * 0.1 / 0.7 = 0.04 and 0.36 * 0.2 / 0.8 = 0.09. The
    // tau-squared inputs are cleared so that the result must come from omega.
    in.TauSqMetric = 3;
    in.txtOmega = {0, 0, 0.28, 0.36, 0};
    in.txtTauSq = {};
    r = SynchTauSq(in, 1, st);
    EXPECT_NEAR(*r.txtTauSq[2], 0.04, 1e-15);
    EXPECT_NEAR(*r.txtTauSq[3], 0.09, 1e-15);
}

// tau-squared -> omega -> tau-squared and tau-squared -> span -> tau-squared
// on every blocked level of every blocking case.
TEST(TauSq, RoundTripsEveryBlockingCase)
{
    const int designs[][2] = {{2, 1}, {3, 1}, {3, 2}, {4, 1}, {4, 2}, {4, 3}};
    for (const auto &d : designs) {
        VarianceInputs in = Blocked(d[0], d[1], {0, 0, 0.05, 0.1, 0.15});
        in.txtTauSq = {0, 0, 0.02, 0.05, 0.11};
        // Kept apart as the expected values, because in is updated after the first run and its
        // copies have tau-squared cleared.
        const LevelValues tau = in.txtTauSq;
        TauState st;
        const BlockingOfDesign b = DeriveBlocking(d[0], d[1]);
        TauPassResult r = SynchTauSq(in, 1, st);
        // The reverse runs need the derived spans and omegas as their entries, so the result must
        // go into the inputs before they are copied.
        ApplyTo(r, in);
        for (int k = b.FirstBlockedLevel; k <= d[0]; ++k)
            EXPECT_NEAR(st.txtOmega[k], WithinShare(in.txtICC, k, d[0]) * tau[k] / in.txtICC[k], 1e-15);
        for (const int mode : {3, 2}) {
            VarianceInputs back = in;
            back.TauSqMetric = mode;
            back.txtTauSq = {};
            r = SynchTauSq(back, 1, st);
            for (int k = b.FirstBlockedLevel; k <= d[0]; ++k)
                EXPECT_NEAR(*r.txtTauSq[k], tau[k], 1e-15) << d[0] << "/" << d[1] << " mode " << mode << " k " << k;
        }
        if (d[0] == 4 && d[1] == 3)
            EXPECT_NEAR(st.txtOmega[4], (1 - 0.15) * 0.11 / 0.15, 1e-15); // W4 = 1 - ICC4
    }
}

// The second argument says whether the ICC is valid. With 0 the run converts nothing: it marks the
// blocked levels and the overall slot 0 invalid, and shows a message.
TEST(TauSq, IccNotValid)
{
    VarianceInputs in = Blocked(3, 1, {0, 0, 0.1, 0.2, 0});
    in.txtTauSq = {0, 0, 0.04, 0.09, 0};
    TauState st;
    // This valid run leaves a span of 0.8 in the state. The entry of 0.5 below would give about
    // 2.83, so finding 0.8 again proves that no conversion took place.
    SynchTauSq(in, 1, st);
    in.txtTauSq[2] = 0.5;
    const TauPassResult r = SynchTauSq(in, 0, st);
    EXPECT_EQ(r.Message, "Values cannot be validated because the ICC is not valid");
    EXPECT_EQ(st.ValidTauSq, (LevelValues{0, 1, 0, 0, 0}));
    EXPECT_EQ(st.ValidSpan[2], 0);
    EXPECT_EQ(st.ShowOmega[4], 0);
    // The base height of 6000 plus 1000 for the message panel.
    EXPECT_EQ(*r.Height, 7000);
    EXPECT_TRUE(*r.MessageVisible);
    EXPECT_NEAR(*r.txtDRange[2], 0.8, 1e-15); // the values of the last converting run
    EXPECT_EQ(*r.pnlTauSq[2], "0.500        "); // the entered value stays on its panel
    EXPECT_EQ(*r.pnlWidth[2], "");
}

// Omega divides by the ICC, so it is undefined at level 3. With tau-squared entered that spoils
// the omega alone, and the entry as a whole stays valid.
TEST(TauSq, ZeroIcc)
{
    VarianceInputs in = Blocked(3, 1, {0, 0, 0.1, 0, 0});
    in.txtTauSq = {0, 0, 0.04, 0.09, 0};
    TauState st;
    TauPassResult r = SynchTauSq(in, 1, st);
    EXPECT_EQ(st.txtOmega[3], 0);
    EXPECT_EQ(st.ValidOmega[3], 0);
    EXPECT_EQ(st.ValidTauSq[0], 1);
    EXPECT_EQ(r.Message, "");

    // With omega entered, tau-squared cannot be found for level 3. Its values become 0 and
    // invalid, and that one level makes the overall slot 0 invalid although level 2 can be
    // converted.
    in.TauSqMetric = 3;
    in.txtOmega = {0, 0, 0.28, 0.5, 0};
    r = SynchTauSq(in, 1, st);
    EXPECT_EQ(st.txtTauSq[3], 0);
    EXPECT_EQ(st.txtSpan[3], 0);
    EXPECT_EQ(st.ValidTauSq[3], 0);
    EXPECT_EQ(st.ValidSpan[3], 0);
    EXPECT_EQ(st.ValidTauSq[0], 0);
    EXPECT_EQ(r.Message, "When ICC is zero, omega is undefined");
}

// The limit on the span applies to BinaryType 3: 1.99 passes and 1.995 is refused, while
// BinaryType 1 accepts 2.5.
TEST(TauSq, RiskDifferenceSpanLimit)
{
    struct Case {
        int binaryType;
        double span;
        bool valid;
    } cases[] = {{3, 1.99, true}, {3, 1.995, false}, {1, 2.5, true}};
    for (const auto &c : cases) {
        VarianceInputs in = Blocked(2, 1, {0, 0, 0.1, 0, 0});
        in.DataType = 2;
        in.BinaryType = c.binaryType;
        in.TauSqMetric = 2;
        in.txtDRange[2] = c.span;
        TauState st;
        const TauPassResult r = SynchTauSq(in, 1, st);
        EXPECT_EQ(st.ValidTauSq[0] == 1, c.valid) << c.span;
        EXPECT_EQ(r.Message, c.valid ? "" : "Range of effects must be less than 2");
    }
}

TEST(TauSq, OmegaMessageBeforeRiskDifferenceMessage)
{
    VarianceInputs in = Blocked(3, 1, {0, 0, 0.1, 0, 0});
    in.DataType = 2;
    in.BinaryType = 3;
    in.TauSqMetric = 3;
    // Level 2 gives 200 * 0.1 / 0.9 = 22.2 for tau-squared and so a span near 18.9, while level 3
    // has an omega but a zero ICC. Both messages apply, and the omega one wins.
    in.txtOmega = {0, 0, 200, 1, 0}; // level 2 span far above 2
    TauState st;
    const TauPassResult r = SynchTauSq(in, 1, st);
    EXPECT_GT(st.txtSpan[2], 1.99);
    EXPECT_EQ(r.Message, "When ICC is zero, omega is undefined");
}

// Values the editing rules never produce but a file or a typed "nan" can:
// each is refused with a message, never with an empty message panel.
TEST(TauSq, NegativeOrNotANumberIsRefusedWithAMessage)
{
    const double nan = std::nan("");
    struct Case {
        const char *what;
        int mode;
        double value;
    } cases[] = {{"negative tau-squared", 1, -0.01}, {"NaN tau-squared", 1, nan},
                 {"NaN span of effects", 2, nan},    {"negative span of effects", 2, -0.4},
                 {"NaN omega", 3, nan},              {"negative omega", 3, -0.5}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        VarianceInputs in = Blocked(2, 1, {0, 0, 0.1, 0, 0});
        in.TauSqMetric = c.mode;
        // The boxes that are not the entry hold a matching set: 0.01 gives a span of 4 * 0.1 = 0.4
        // and an omega of 0.9 * 0.01 / 0.1 = 0.09. The refusal can then come from the entered
        // value alone.
        in.txtTauSq[2] = c.mode == 1 ? c.value : 0.01;
        in.txtDRange[2] = c.mode == 2 ? c.value : 0.4;
        in.txtOmega[2] = c.mode == 3 ? c.value : 0.09;
        TauState st;
        const TauPassResult r = SynchTauSq(in, 1, st);
        EXPECT_EQ(st.ValidTauSq[2], 0);
        EXPECT_EQ(st.ValidTauSq[0], 0);
        EXPECT_EQ(r.Message, "Tau-squared, span of effects and omega must be 0 or more");
        EXPECT_TRUE(*r.MessageVisible);
        EXPECT_EQ(*r.Height, in.TauWindowBaseHeight + 1000);
    }
    // A level that is fine passes the same check.
    VarianceInputs ok = Blocked(2, 1, {0, 0, 0.1, 0, 0});
    // Zero is the lowest value accepted.
    ok.txtTauSq[2] = 0;
    TauState st;
    EXPECT_EQ(SynchTauSq(ok, 1, st).Message, "");
    EXPECT_EQ(st.ValidTauSq[0], 1);
}

TEST(TauSq, FormatsAndCaptions)
{
    VarianceInputs in = Blocked(2, 1, {0, 0, 0.1, 0, 0});
    in.txtTauSq[2] = 0.04;
    in.TauSqDecimals = {3, 3, 3, 3, 3};
    TauState st;
    TauPassResult r = SynchTauSq(in, 1, st);
    EXPECT_EQ(st.TauSqFormat, "0.000");
    EXPECT_EQ(st.EffectSpanFormat, "0.00");
    EXPECT_EQ(st.DRangeFormat, "0.000");
    // the derived captions of the first run still use the empty (general) formats
    EXPECT_EQ(*r.pnlWidth[2], "0.8");
    EXPECT_EQ(*r.pnlTauSq[2], "0.040        ");
    EXPECT_FALSE(r.pnlOmega[2].has_value());
    EXPECT_EQ(r.AlignTauSq[2], AlignRightMiddle);
    EXPECT_EQ(r.AlignWidth[2], AlignCentred);
    // The first run stored its formats after making the captions, so it takes a second run on the
    // same state for 0.8 to appear as 0.80.
    r = SynchTauSq(in, 1, st);
    EXPECT_EQ(*r.pnlWidth[2], "0.80");
    EXPECT_EQ(st.Sheet.Pattern(T::SpanW), "0.00");
    EXPECT_EQ(st.Sheet.Pattern(T::LLA), "0.000");

    in.DataType = 2;
    in.BinaryType = 1;
    in.TauSqMetric = 2;
    in.txtDRange[2] = 0.5;
    // The decimals are set in slot 1, although level 2 is the blocked level.
    in.DRangeDecimals[1] = 3;
    SynchTauSq(in, 1, st);
    EXPECT_EQ(st.EffectSpanFormat, "0.000");
    EXPECT_EQ(st.TauSqFormat, "0.00000");
    EXPECT_EQ(st.DRangeFormat, "0.000");

    in.TauSqMetric = 3;
    in.txtOmega[2] = 0.3;
    SynchTauSq(in, 1, st);
    EXPECT_EQ(st.EffectSpanFormat, "0.000");
    EXPECT_EQ(st.TauSqFormat, "0.00000");
}

TEST(TauSheet, WithinAndAcrossColumns)
{
    VarianceInputs in = Blocked(3, 1, {0, 0, 0.1, 0.2, 0});
    in.txtTauSq = {0, 0, 0.04, 0.09, 0};
    in.txtd = 0.3;
    TauState st;
    SynchTauSq(in, 1, st);
    // Half the within span lies on each side of d: 0.8 / 2 = 0.4 gives -0.1 to 0.7. At level 3,
    // the top, the across span is its own 1.2, so the lower limit is 0.3 - 0.6.
    EXPECT_NEAR(Cell(st, 2, T::LLW), 0.3 - 0.4, 1e-15);
    EXPECT_NEAR(Cell(st, 2, T::ULW), 0.3 + 0.4, 1e-15);
    EXPECT_NEAR(Cell(st, 3, T::LLA), 0.3 - 0.6, 1e-15);
    EXPECT_EQ(st.Sheet.DisplayText(SheetRowOfLevel[3], T::LevelA), "Schools");
    EXPECT_EQ(GetInsertTauSq(st, 1, 1, 2, T::ExampleW), "-0.100 to 0.700");
    EXPECT_EQ(GetInsertTauSq(st, 1, 1, 2, T::LevelW), "Classes");
}

TEST(TauSheet, OnlyBlockedRowsAreWritten)
{
    VarianceInputs in = Blocked(2, 1, {0, 0, 0.1, 0, 0});
    in.txtTauSq[2] = 0.04;
    TauState st;
    SynchTauSq(in, 1, st);
    EXPECT_NEAR(Cell(st, 2, T::TauSqW), 0.04, 1e-15);
    // Asks for the type held in the cell, because Number gives 0 for a cell without a number and
    // could not tell an unwritten row from a zero.
    EXPECT_FALSE(std::holds_alternative<double>(st.Sheet.At(SheetRowOfLevel[3], T::TauSqW)));
    EXPECT_FALSE(std::holds_alternative<double>(st.Sheet.At(SheetRowOfLevel[1], T::TauSqW)));
}

TEST(GetInsertTauSq, Texts)
{
    TauState st;
    const int row = SheetRowOfLevel[2];
    st.Sheet.SetNumber(row, T::LLW, -0.1);
    st.Sheet.SetNumber(row, T::ULW, 0.3);
    st.Sheet.SetPattern(T::LLW, "0.00");
    st.Sheet.SetPattern(T::ULW, "0.00");
    EXPECT_EQ(GetInsertTauSq(st, 1, 1, 2, T::ExampleW), "-0.10 to 0.30");

    // For an odds ratio the sheet holds the limits as logs and the text shows them raised back. It
    // uses DRangeFormat, not the column pattern: "0.00" would give 0.80, not 0.800.
    st.Sheet.SetNumber(row, T::LLW, std::log(0.8));
    st.Sheet.SetNumber(row, T::ULW, std::log(1.25));
    st.DRangeFormat = "0.000";
    EXPECT_EQ(GetInsertTauSq(st, 2, 1, 2, T::ExampleW), "0.800 to 1.250");

    st.Sheet.SetText(row, T::LevelW, "Classes");
    st.Sheet.SetNumber(row, T::TauSqW, 0.04);
    st.Sheet.SetNumber(row, T::OmegaW, 0.28);
    // For these two binary types the level, tau-squared, span and range texts are empty even
    // though cells are filled; omega is still given.
    for (int type : {2, 4}) {
        EXPECT_EQ(GetInsertTauSq(st, 2, type, 2, T::LevelW), "");
        EXPECT_EQ(GetInsertTauSq(st, 2, type, 2, T::TauSqW), "");
        EXPECT_EQ(GetInsertTauSq(st, 2, type, 2, T::SpanA), "");
        EXPECT_EQ(GetInsertTauSq(st, 2, type, 2, T::ExampleA), "");
        EXPECT_EQ(GetInsertTauSq(st, 2, type, 2, T::OmegaW), "0.280");
    }
}

TEST(TauSheet, OddsRatioRangeOnTheLogScale)
{
    VarianceInputs in = Blocked(2, 1, {0, 0, 0.1, 0, 0});
    in.DataType = 2;
    in.BinaryType = 1;
    in.txtOR = 2;
    in.TauSqMetric = 2;
    in.txtDRange[2] = 0.4;
    in.DRangeDecimals[1] = 2;
    TauState st;
    SynchTauSq(in, 1, st);
    // The entered span is on the log scale: 0.4 / 2 = 0.2 on each side of log(2). Raised back, the
    // text reads 1.637 to 2.443, which is not symmetrical about 2.
    EXPECT_NEAR(Cell(st, 2, T::LLW), std::log(2.0) - 0.2, 1e-15);
    EXPECT_EQ(GetInsertTauSq(st, 2, 1, 2, T::ExampleW),
              FormatNumber(2 * std::exp(-0.2), "0.000") + " to " + FormatNumber(2 * std::exp(0.2), "0.000"));
}
