/*
 * Checks how a chosen outcome name turns into the three type codes, what the outcome menu offers,
 * and how inputs are compared with their neutral values. The cases are table-driven: each starts
 * from a fixed state or from neutralInputs(), changes one thing and compares the result, so a
 * failure points to a single name or input.
 */
#include "mainwindow/model/design_outcome.h"

#include <gtest/gtest.h>

using namespace tw::design;

TEST(Outcome, DesignNamesSetTheirPairOnly)
{
    // The before values are chosen so that an unwanted write shows: "Mean difference W" turns {2,
    // 2, 3} into {1, 1, 3}, and the 3 must survive.
    struct Case { const char *name; OutcomeState before, after; };
    const Case cases[] = {
        {"Mean difference W", {2, 2, 3}, {1, 1, 3}},
        {"Mean difference T", {2, 1, 1}, {1, 2, 1}},
        {"Odds ratio", {1, 1, 0}, {2, 1, 1}},
        {"Risk difference", {1, 2, 1}, {2, 2, 3}},
        {"Risk ratio", {1, 2, 0}, {1, 2, 0}},
        {"Two risks", {2, 1, 3}, {2, 1, 3}},
        {"odds ratio", {1, 2, 0}, {1, 2, 0}}, // names compare exactly
        {"", {1, 2, 0}, {1, 2, 0}},
    };
    for (const Case &c : cases) {
        const OutcomeState s = applyOutcome(c.before, QString::fromLatin1(c.name));
        EXPECT_EQ(s.dataType, c.after.dataType) << c.name;
        EXPECT_EQ(s.dType, c.after.dType) << c.name;
        EXPECT_EQ(s.binaryType, c.after.binaryType) << c.name;
    }
}

TEST(Outcome, MenuCaptionsAndGuideOptions)
{
    const auto &c = outcomeChoices();
    EXPECT_EQ(c[0].caption, "Standardized mean difference, d (within)");
    EXPECT_EQ(c[1].caption, "Standardized mean difference, d (total)");
    EXPECT_EQ(c[5].caption, "Event rate in each group");
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(c[static_cast<std::size_t>(k)].guideOption, k + 1);
    // "Risk ratio" can be found but has guide option 0, and applyOutcome leaves the state alone
    // for it.
    EXPECT_EQ(findOutcome("Risk ratio")->guideOption, 0);
    EXPECT_EQ(findOutcome("Nothing"), nullptr);
}

TEST(Outcome, NeedOkAgainstTheNeutralValues)
{
    EXPECT_FALSE(needOk(neutralInputs()));
    ClearableInputs v = neutralInputs();
    v.mRange[1] = 0; // the level-1 span is neutral at 10
    EXPECT_TRUE(needOk(v));
    // Every input, every level, also above the levels in use.
    using Field = double ClearableInputs::*;
    for (Field f : {&ClearableInputs::d, &ClearableInputs::rd, &ClearableInputs::oddsRatio, &ClearableInputs::prev}) {
        ClearableInputs w = neutralInputs();
        // A step of 1e-9 must already count as a change, so the comparison cannot use a coarser
        // tolerance.
        w.*f += 1e-9;
        EXPECT_TRUE(needOk(w));
    }
    using Array = std::array<double, 5> ClearableInputs::*;
    for (Array a : {&ClearableInputs::icc, &ClearableInputs::mRange, &ClearableInputs::tauSq, &ClearableInputs::dRange,
                    &ClearableInputs::omega, &ClearableInputs::q, &ClearableInputs::rsq}) {
        // Levels run from 1 to 4; index 0 is not tested.
        for (int i = 1; i <= 4; ++i) {
            ClearableInputs w = neutralInputs();
            (w.*a)[static_cast<std::size_t>(i)] += 0.2;
            EXPECT_TRUE(needOk(w)) << "level " << i;
        }
    }
    const ClearableInputs n = neutralInputs();
    EXPECT_EQ(n.oddsRatio, 1.0);
    EXPECT_EQ(n.prev, 0.5);
    EXPECT_EQ(n.mRange[2], 0.0);
}
