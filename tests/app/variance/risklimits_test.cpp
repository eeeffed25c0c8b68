/*
 * Checks the limits placed on risks, first in the dialog that sets the lowest risk and its texts,
 * then as ranges typed per level. Typed ranges are stored in the state object and judged when the
 * pass runs, so a test changes a limit and runs the pass again to see the new codes and message.
 */
#include "app/variance/iccsync.h"
#include "app/variance/risklimits.h"
#include "helpers.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tw::variance;
using namespace tw::variance::test;

// Both ends, 0.0001 and 0.1, are allowed. A value outside goes to the nearer end and NaN to the
// lower one, with a message and the dialog kept open.
TEST(DeltaDialog, ResetOutsideTheRange)
{
    struct Case {
        double typed;
        int index;
        double kept;
        bool reset;
        // Expected just for an accepted value with index 0; with index 1 an accepted 0.02 leaves
        // the dialog open.
        bool hide;
        const char *message;
    } cases[] = {
        {0.00005, 0, 0.0001, true, false, "Value has been reset to 0.0001"},
        {0.25, 1, 0.1, true, false, "Value has been reset to 0.1000"},
        {0.1, 0, 0.1, false, true, nullptr},
        {0.0001, 0, 0.0001, false, true, nullptr},
        {0.02, 1, 0.02, false, false, nullptr},
        {std::nan(""), 0, 0.0001, true, false, "Value has been reset to 0.0001"},
    };
    for (const auto &c : cases) {
        const DeltaApplyResult r = ApplyDelta(c.typed, c.index);
        EXPECT_EQ(r.Delta, c.kept);
        EXPECT_EQ(r.Reset, c.reset);
        EXPECT_EQ(r.Hide, c.hide);
        EXPECT_EQ(r.ResetMessage.has_value(), c.message != nullptr);
        if (c.message)
            EXPECT_EQ(*r.ResetMessage, c.message);
    }
    // The caption shows the value after the reset, with its mirror 1 - 0.0001 = 0.9999.
    EXPECT_EQ(ApplyDelta(0.00005, 0).MenuCaption, "Modify limits for risks (currently 0.0001 to 0.9999)");
}

TEST(DeltaDialog, Texts)
{
    const DeltaTexts t = GoDisplay(0.02);
    EXPECT_EQ(t.Consequences, "Risks below 0.0200 will be truncated at 0.0200\r"
                              "Risks above 0.9800 will be truncated at 0.9800\r\r"
                              "When risks approach zero this setting will have\r"
                              "a very substantial impact on power.");
    EXPECT_EQ(t.Instruction, "Specify the lowest risk (0.0001 to 0.1000) allowed for any cluster or sub-cluster.");
    EXPECT_EQ(t.OddsRatioOnly, "These limits apply only when the effect size is the odds ratio");
    EXPECT_EQ(t.Title, "Risk limits for odds ratio");
    EXPECT_EQ(DeltaInProcessText(), "In process ... ");
    EXPECT_EQ(DeltaMenuCaption(0.001), "Modify limits for risks (currently 0.0010 to 0.9990)");
}

// Typed limits are judged by the pass itself: each level gets its code and
// the lowest failing level's text is the window's message.
TEST(TypedLimits, ChecksAndTexts)
{
    VarianceInputs in = BinaryDesign(4, 0.2);
    in.IccMetric = 2;
    // With spans entered, mode 2 makes the pass take each level's range from the typed limits.
    in.RiskRangeMode = 2;
    IccState st;
    // Limits are indexed by level: 0.1 to 0.3 fits prevalence 0.2 at level 2, 0 to 0.5 touches
    // zero at level 3, and 0.3 to 0.1 is reversed at level 4.
    st.Limits.txtLL = {0, 0, 0.1, 0, 0.3};
    st.Limits.txtUL = {0, 0, 0.3, 0.5, 0.1};
    IccPassResult r = SynchICC(in, st);
    // Codes sit one slot below their level, so slot 1 is level 2 and slot 3 is level 4.
    EXPECT_EQ(st.LogitError[1], 0);
    EXPECT_EQ(st.LogitError[2], 4); // includes 0
    EXPECT_EQ(st.LogitError[3], 6); // leaves out the prevalence
    EXPECT_EQ(st.ValidICC[0], 0);
    EXPECT_EQ(*r.view.Message, "The range of risks for schools cannot include 0.0");
    // With level 3 mended, the message moves on to level 4.
    st.Limits.txtLL[3] = 0.1;
    r = SynchICC(in, st);
    EXPECT_EQ(st.LogitError[2], 0);
    EXPECT_EQ(*r.view.Message, "The range of risks for districts must include the overall prevalence, 0.200");
    st.Limits.txtUL[4] = 1;
    st.Limits.txtLL[4] = 0.1;
    r = SynchICC(in, st);
    EXPECT_EQ(st.LogitError[3], 5);
    EXPECT_EQ(*r.view.Message, "The range of risks for districts cannot include 1.0");
}

TEST(TypedLimits, KeptWhenTheWindowCloses)
{
    // The limits live in the model: whatever was typed before the window
    // closed is what the next pass uses.
    VarianceInputs in = BinaryDesign(2, 0.2);
    in.IccMetric = 2;
    in.RiskRangeMode = 2;
    IccState st;
    EXPECT_TRUE(StoreTypedLimit(st.Limits, 2, 0.1, 0.35));
    // Neither NaN nor level 1 is accepted, and the pair stored for level 2 stays as it was.
    EXPECT_FALSE(StoreTypedLimit(st.Limits, 2, std::nan(""), 0.5));
    EXPECT_FALSE(StoreTypedLimit(st.Limits, 1, 0.1, 0.5));
    EXPECT_TRUE(StoreTypedLimit(st.Limits, 3, 0.3, 0.1)); // failing limits are kept and reported later
    // The reversed pair at level 3 does no harm here, because the design has two levels.
    const IccPassResult r = SynchICC(in, st);
    EXPECT_EQ(st.Limits.txtLL[2], 0.1);
    EXPECT_EQ(st.Limits.txtUL[2], 0.35);
    // The span is the width of the typed range, 0.35 - 0.1.
    EXPECT_NEAR(*r.txtMRange[2], 0.25, 1e-15);
    EXPECT_EQ(st.ValidICC[0], 1);
}
