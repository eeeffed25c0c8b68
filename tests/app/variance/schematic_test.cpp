// The two schematics against the worked coordinates: a 3855-twip panel at
// top 1560, rows 375 high placed 600 apart from 1600 down.
#include "app/variance/iccsync.h"
#include "app/variance/schematic.h"
#include "app/variance/tausync.h"
#include "helpers.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tw::variance;
using namespace tw::variance::test;

namespace {

// Puts the highest level at 1600 and each lower one 600 further down, so level 1 is the bottom
// row. With two rows, the line of level 2 lies at 1600 + 375 / 2 - 1560 = 227.5 and that of level
// 1 at 827.5.
SchematicFrame Frame(int levels, int rowsFrom)
{
    SchematicFrame f;
    for (int k = rowsFrom; k >= 1; --k)
        f.RowTop[k] = 1600 + 600 * (rowsFrom - k);
    (void)levels;
    return f;
}

// Both checks for missing values come before any dereference. A failed ASSERT ends this helper but
// not the calling test, which goes on to its next line.
void ExpectLine(const std::optional<RangeLine> &l, double x1, double x2, double y)
{
    ASSERT_TRUE(l.has_value());
    ASSERT_TRUE(l->X1 && l->X2);
    EXPECT_NEAR(*l->X1, x1, 1e-9);
    EXPECT_NEAR(*l->X2, x2, 1e-9);
    EXPECT_NEAR(l->Y, y, 1e-9);
}

} // namespace

TEST(IccSchematic, MeansWorkedExample)
{
    // mean 50 without decimals, level-1 span 20, level-2 span 10: axis 30..70,
    // 96.375 twips per point.
    VarianceInputs in = MeansDesign(2);
    in.txtMean = 50;
    in.MeanDecimals = 0;
    in.IccMetric = 2;
    in.MRangeDecimals = {0, 0, 0, 0, 0};
    in.txtMRange = {0, 20, 10, 0, 0};
    IccState st;
    // Fills the formats, the ICCs and the show flags in the state that the drawing reads.
    SynchICC(in, st);
    const IccDrawing d = DrawICC(in, st, Frame(2, 2));
    // The axis reaches one level-1 span to each side of the mean, while a line reaches half its
    // span: level 1 runs from 40 to 60, and (40 - 30) * 96.375 = 963.75. Level 2 runs from 45 to
    // 55.
    ExpectLine(d.LineRange[1], 963.75, 2891.25, 827.5);
    ExpectLine(d.LineRange[2], 1445.625, 2409.375, 227.5);
    ASSERT_TRUE(d.LineMeanX);
    EXPECT_NEAR(*d.LineMeanX, 1927.5, 1e-9);
    EXPECT_EQ(d.pnlVal[0], "30");
    EXPECT_EQ(d.pnlVal[1], "50");
    EXPECT_EQ(d.pnlVal[2], "70");
    EXPECT_FALSE(d.pnlFooter.has_value()); // the layout's text stays
    EXPECT_EQ(d.SchematicVisible, true);
    // span entry: spans right-aligned with 8 blanks, ICCs centred alone
    EXPECT_EQ(d.pnlWidth[2]->Text, "10        ");
    EXPECT_EQ(d.pnlWidth[2]->Align, AlignRightMiddle);
    // Variances 25 and 6.25 give 6.25 / 31.25 = 0.2.
    EXPECT_EQ(d.pnlICC[2]->Text, "0.2000");
    EXPECT_EQ(d.pnlICC[2]->Align, AlignCentred);
    // The limits show one decimal more than the span caption.
    EXPECT_EQ(d.pnlExample[2]->Text, "45.0 to 55.0");
}

// Scaling by the level-1 span would leave an axis of no width. The axis instead runs one unit to
// each side of the mean, 4 to 6, and the line shrinks to a point at 3855 / 2 = 1927.5.
TEST(IccSchematic, MeansZeroLevelOneSpanIsTwoUnitsWide)
{
    VarianceInputs in = MeansDesign(2);
    in.txtMean = 5;
    in.MeanDecimals = 1;
    in.txtMRange = {0, 0, 0, 0, 0};
    IccState st;
    const IccDrawing d = DrawICC(in, st, Frame(2, 2));
    ExpectLine(d.LineRange[1], 1927.5, 1927.5, 827.5); // a point at the centre
    EXPECT_EQ(d.pnlVal[0], "4.0");
    EXPECT_EQ(d.pnlVal[2], "6.0");
}

// A level-1 span below 0 gives no axis: the lines keep their ends, while
// the captions are still written.
TEST(IccSchematic, MeansWithoutAnAxisLeavesTheLines)
{
    VarianceInputs in = MeansDesign(2);
    in.txtMRange = {0, -1, 2, 0, 0};
    IccState st;
    const IccDrawing d = DrawICC(in, st, Frame(2, 2));
    ASSERT_TRUE(d.LineRange[2]);
    // The line itself is present, so the row keeps its place, but its ends are empty to tell the
    // caller not to move them.
    EXPECT_FALSE(d.LineRange[2]->X1.has_value());
    EXPECT_FALSE(d.LineMeanX.has_value());
    EXPECT_FALSE(d.pnlVal[1].has_value());
    EXPECT_TRUE(d.pnlExample[2].has_value());
}

TEST(IccSchematic, MeansIccEntryCaptions)
{
    VarianceInputs in = MeansDesign(2);
    in.txtMRange[1] = 4;
    in.txtICC[2] = 0.2;
    IccState st;
    const IccPassResult r = SynchICC(in, st);
    // The drawing takes the spans from the boxes, so the derived level-2 span has to be written
    // back first.
    ApplyTo(r, in);
    const IccDrawing d = DrawICC(in, st, Frame(2, 2));
    // Entered quantities are right-aligned with eight blanks behind them. In ICC entry that covers
    // the ICCs and also the level-1 span, which is typed in both modes.
    EXPECT_EQ(d.pnlICC[2]->Text, "0.200        ");
    EXPECT_EQ(d.pnlICC[2]->Align, AlignRightMiddle);
    EXPECT_EQ(d.pnlWidth[1]->Text, "4.0        ");
    EXPECT_EQ(d.pnlWidth[1]->Align, AlignRightMiddle);
    EXPECT_FALSE(d.pnlICC[1].has_value()); // level 1 keeps its empty caption
}

// Binary: event rate 0.10 with span 0.30 is moved to start at the lowest risk
// the model allows; with span 0.10 it stays centred. Risk difference: no
// lowest risk, so the Part's own worked range 0 to 0.30 (x 0 to 1156.5).
TEST(IccSchematic, BinaryRangesMovedInside)
{
    // The axis is risk 0 to 1, so x is risk * 3855. For rate 0.90 and span 0.30 the centred range
    // 0.75 to 1.05 slides down to 0.70 to 1.0, keeping its width. Type 1 stops at the delta limits
    // instead, so delta 0.01 gives 0.69 to 0.99. A moved range also loses the words about being
    // centred from the footer.
    struct Case {
        int binaryType;
        double delta, p, span, lo, hi;
        const char *footer;
    } cases[] = {
        {3, 0.001, 0.10, 0.30, 0.0, 0.30, "Range includes 95% of units."},
        {3, 0.001, 0.10, 0.10, 0.05, 0.15, "Range includes 95% of units, shown centered on mean."},
        {3, 0.001, 0.90, 0.30, 0.70, 1.0, "Range includes 95% of units."},
        {1, 0.001, 0.10, 0.30, 0.001, 0.301, "Range includes 95% of units."},
        {1, 0.01, 0.90, 0.30, 0.69, 0.99, "Range includes 95% of units."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.binaryType << " p " << c.p << " span " << c.span);
        VarianceInputs in = BinaryDesign(2, c.p);
        in.BinaryType = c.binaryType;
        in.txtDelta = c.delta;
        in.IccMetric = 2;
        in.txtMRange[2] = c.span;
        IccState st;
        // No pass runs here, so the flag that lets spans be drawn is set by hand.
        st.ShowSpan = 1;
        const IccDrawing d = DrawICC(in, st, Frame(2, 2));
        ExpectLine(d.LineRange[2], c.lo * 3855, c.hi * 3855, 227.5);
        // The mean line stays at the event rate even when the range has been moved off centre.
        EXPECT_NEAR(*d.LineMeanX, c.p * 3855, 1e-9);
        EXPECT_EQ(*d.pnlFooter, c.footer);
        EXPECT_EQ(d.pnlVal[0], "0.00");
        EXPECT_EQ(d.pnlVal[1], "0.50"); // whatever the rate is
        EXPECT_EQ(d.pnlVal[2], "1.00");
        EXPECT_FALSE(d.LineRange[1].has_value()); // no level-1 row
    }
}

// The entered quantity is right-aligned with trailing blanks, and the derived one is centred with
// two blanks in front; switching the metric swaps the two styles. Formats and flags are set by
// hand because no pass runs.
TEST(IccSchematic, BinaryCaptionsFollowTheEnteredQuantity)
{
    VarianceInputs in = BinaryDesign(2, 0.2);
    in.txtICC[2] = 0.05;
    in.txtMRange[2] = 0.16;
    IccState st;
    st.ICCFormat = "0.000";
    st.MRangeFormat = "0.00";
    st.ShowICC = st.ShowSpan = 1;
    in.IccMetric = 1;
    IccDrawing d = DrawICC(in, st, Frame(2, 2));
    EXPECT_EQ(d.pnlICC[2]->Text, "0.050        ");
    EXPECT_EQ(d.pnlWidth[2]->Text, "  0.16");
    EXPECT_EQ(d.pnlWidth[2]->Align, AlignCentred);
    in.IccMetric = 2;
    d = DrawICC(in, st, Frame(2, 2));
    EXPECT_EQ(d.pnlICC[2]->Text, "  0.050");
    EXPECT_EQ(d.pnlWidth[2]->Text, "0.16        ");
    EXPECT_EQ(d.pnlWidth[2]->Align, AlignRightMiddle);
}

// The span flag governs the schematic, the widths and the examples, and blanks all four rows even
// in a two-level design. The ICC captions follow their own flag and survive until that one is
// cleared too.
TEST(IccSchematic, BlankingByTheShowFlags)
{
    VarianceInputs in = MeansDesign(2);
    in.txtMRange = {0, 4, 2, 0, 0};
    IccState st;
    SynchICC(in, st);
    st.ShowSpan = 0;
    st.ShowICC = 1;
    IccDrawing d = DrawICC(in, st, Frame(2, 2));
    EXPECT_EQ(d.SchematicVisible, false);
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(d.pnlWidth[k]->Text, "");
        EXPECT_EQ(d.pnlExample[k]->Text, "");
    }
    EXPECT_NE(d.pnlICC[2]->Text, "");
    st.ShowICC = 0;
    d = DrawICC(in, st, Frame(2, 2));
    EXPECT_EQ(d.pnlICC[2]->Text, "");
}

namespace {

// A state with one valid, visible span at level k, set by hand so that the drawing is tested
// without the tau pass.
TauState TauWith(int k, double span, std::string format = "0.00")
{
    TauState st;
    st.txtSpan[k] = span;
    st.ValidSpan[k] = 1;
    st.ShowSpan[k] = 1;
    st.DRangeFormat = std::move(format);
    return st;
}

// Assignment at level 1 of two leaves level 2 as the one blocked level, so that is where the tests
// expect a line.
VarianceInputs TauDesign(int dataType, int binaryType)
{
    VarianceInputs in = MeansDesign(2);
    in.RandomizedAt = 1;
    in.DataType = dataType;
    in.BinaryType = binaryType;
    return in;
}

} // namespace

TEST(TauSchematic, MeansWorkedExample)
{
    VarianceInputs in = TauDesign(1, 1);
    in.txtd = 0.5;
    const TauDrawing d = DrawTauSq(in, TauWith(2, 0.4), Frame(2, 2));
    ASSERT_TRUE(d.LineRange[2]);
    // The axis runs from -1 to 1 at 1927.5 twips per unit. Effect 0.5 with span 0.4 covers 0.3 to
    // 0.7, and (0.3 + 1) * 1927.5 = 2505.75.
    ExpectLine(d.LineRange[2]->Line, 2505.75, 3276.75, 227.5);
    EXPECT_EQ(d.LineRange[2]->Colour, (Rgb{0, 0, 0}));
    EXPECT_TRUE(d.LineRange[2]->Visible);
    EXPECT_NEAR(*d.LineMeanX, 2891.25, 1e-9);
    EXPECT_EQ(d.pnlExample[2], "0.30 to 0.70");
    EXPECT_EQ(d.pnlVal[0], "-1.0");
    EXPECT_EQ(d.pnlVal[1], "0.0");
    EXPECT_EQ(d.pnlVal[2], "1.0");
    EXPECT_FALSE(d.pnlFooter.has_value());
}

TEST(TauSchematic, OddsRatioOnTheLogAxis)
{
    VarianceInputs in = TauDesign(2, 1);
    in.txtOR = 2;
    const TauDrawing d = DrawTauSq(in, TauWith(2, 1), Frame(2, 2));
    // Twips per log unit on an axis from 0.1 to 10. The span is in log units too, so 1 means half
    // a unit each side of log 2, and the caption turns the ends back into ratios: 2 * exp(-0.5) =
    // 1.21 and 2 * exp(0.5) = 3.30.
    const double F = 3855 / (std::log(10.0) - std::log(0.1));
    ExpectLine(d.LineRange[2]->Line, (std::log(2.0) - 0.5 - std::log(0.1)) * F,
               (std::log(2.0) + 0.5 - std::log(0.1)) * F, 227.5);
    EXPECT_EQ(d.pnlExample[2], "1.21 to 3.30");
    EXPECT_EQ(d.pnlVal[0], "0.10");
    EXPECT_EQ(d.pnlVal[1], "1.0");
    EXPECT_EQ(d.pnlVal[2], "10.00");
    EXPECT_EQ(d.pnlFooter, "Range includes 95% of effects, shown centered on mean.");
}

TEST(TauSchematic, RiskDifferenceMovedInsideTheAxis)
{
    // A range that would leave -1 to 1 slides back with its width kept: 0.8 with span 0.6 covers
    // 0.5 to 1.1 and becomes 0.4 to 1.0. Span 0 gives a point that still counts as centred.
    struct Case {
        double rd, span, lo, hi;
        const char *footer;
    } cases[] = {{0.8, 0.6, 0.4, 1.0, "Range includes 95% of effects."},
                 {0.8, 0.2, 0.7, 0.9, "Range includes 95% of effects, shown centered on mean."},
                 {-0.9, 0.4, -1.0, -0.6, "Range includes 95% of effects."},
                 {0.1, 0, 0.1, 0.1, "Range includes 95% of effects, shown centered on mean."}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.rd << " span " << c.span);
        VarianceInputs in = TauDesign(2, 3);
        in.txtRD = c.rd;
        const TauDrawing d = DrawTauSq(in, TauWith(2, c.span), Frame(2, 2));
        ExpectLine(d.LineRange[2]->Line, (c.lo + 1) * 1927.5, (c.hi + 1) * 1927.5, 227.5);
        EXPECT_EQ(d.pnlFooter, c.footer);
        EXPECT_EQ(d.pnlVal[0], "-1.00");
        EXPECT_EQ(d.pnlVal[2], "1.00");
    }
}

// An invalid span is still drawn and captioned, but in red; clearing the show flag is what hides
// the line and empties the caption.
TEST(TauSchematic, ColourAndVisibilityFromTheFlags)
{
    VarianceInputs in = TauDesign(1, 1);
    TauState st = TauWith(2, 0.4);
    st.ValidSpan[2] = 0;
    TauDrawing d = DrawTauSq(in, st, Frame(2, 2));
    EXPECT_EQ(d.LineRange[2]->Colour, (Rgb{255, 0, 0}));
    EXPECT_TRUE(d.LineRange[2]->Visible);
    EXPECT_NE(d.pnlExample[2], "");
    st.ShowSpan[2] = 0;
    d = DrawTauSq(in, st, Frame(2, 2));
    EXPECT_FALSE(d.LineRange[2]->Visible);
    EXPECT_EQ(d.pnlExample[2], "");
}

TEST(TauSchematic, OnlyBlockedLevelsAreDrawn)
{
    // Four levels assigned at level 3: only level 4 is blocked; after a change
    // of the assignment level the old spans of the other levels play no part.
    VarianceInputs in = TauDesign(2, 3);
    in.NumLevels = 4;
    in.RandomizedAt = 3;
    in.txtRD = 0.8;
    TauState st = TauWith(4, 0.2);
    // Centred on 0.8 this span would reach 1.1, past the axis end. If level 2 were still
    // considered, the footer would drop its centred wording, which the last check would catch.
    st.txtSpan[2] = 0.6; // would move the range, and change the footer
    // All four rows get a place, so the missing lines at levels 2 and 3 come from the assignment
    // level and not from the frame.
    SchematicFrame f = Frame(4, 4);
    const TauDrawing d = DrawTauSq(in, st, f);
    EXPECT_FALSE(d.LineRange[2].has_value());
    EXPECT_FALSE(d.LineRange[3].has_value());
    ASSERT_TRUE(d.LineRange[4].has_value());
    EXPECT_EQ(d.pnlFooter, "Range includes 95% of effects, shown centered on mean.");
}
