// The catalogue: every key the texts ask for exists, every entry is asked for
// by some text of the fixture designs, and markers run 0..n-1.
#include "fixtures.h"
#include "guide/model/details.h"
#include "guide/model/guide_frames.h"
#include "guide/model/guide_texts.h"
#include "texts/textfill.h"

#include <gtest/gtest.h>

#include <set>

using namespace tw::guide;

namespace {
// Builds every text of every fixture, with the variants the fixtures lack.
void buildEverything(std::set<std::string> &keys);
using guidetest::GuideDesign;
} // namespace

TEST(GuideCatalogue, MarkersAreNumberedFromZero)
{
    for (const std::string &key : catalogue().Keys()) {
        // The set drops repeats and sorts, so a text may use a marker twice and in any order.
        // Markers 0, 1, 1 pass; 0 and 2 fail, because 1 is expected where 2 comes.
        std::set<int> m;
        for (int i : tw::texts::Markers(catalogue().Get(key)))
            m.insert(i);
        int expect = 0;
        for (int i : m)
            EXPECT_EQ(i, expect++) << key;
    }
}

TEST(GuideCatalogue, EveryKeyIsUsedAndNoneIsMissing)
{
    std::set<std::string> used;
    // While this pointer is set, the keys asked for are collected in used. The builder has to run
    // in between, and tracking is switched off again because used is a local that ends with the
    // test.
    trackKeys(&used);
    // A key the catalogue lacks is expected to show up as an exception here. The loop below covers
    // the reverse case, an entry that no text asked for.
    EXPECT_NO_THROW(buildEverything(used));
    trackKeys(nullptr);
    for (const std::string &key : catalogue().Keys())
        EXPECT_TRUE(used.count(key)) << "unused text " << key;
}

// Takes the design by value, so the states set here do not reach the caller's fixture. Most frames
// are built just so that their keys are recorded; a few texts are compared as well.
void SweepFrames(GuideDesign d)
{
    // The window states that choose the wizard frames' texts.
    const char *optimal[] = {"Set options above, then click <Compute>",
                             "Numbers are shown here. Click <Paste> to copy to the main screen.",
                             "Enter an effect size. Then click <Compute>.", "other"};
    const char *mdes[] = {"The minimum detectable effect size is 0.2", "There is a problem with the design",
                          "Parameters have been changed.", "other"};
    // The four rounds pair the status texts with different settings: the tools are checked in
    // rounds 0 and 2, the tau-squared metric runs through 1, 2, 3, 1, and round 3 combines the
    // unknown statuses with the button hidden.
    for (int v = 0; v < 4; ++v) {
        d.optimalToolChecked = d.mdesToolChecked = v % 2 == 0;
        d.optimalComputeOrResetVisible = v < 3;
        d.optimalStatus = QString::fromUtf8(optimal[v]);
        d.mdesStatus = QString::fromUtf8(mdes[v]);
        d.iccMetric = v % 2 + 1;
        d.tauSqMetric = v % 3 + 1;
        d.tails = v % 2 + 1;
        for (int f = 0; f <= tw::guide::LastFrame; ++f)
            tw::guide::BuildFrame(d, f);
    }
    // Round 3 left this false, so it is set again before frame 310 is checked against the statuses
    // below.
    d.optimalComputeOrResetVisible = true;
    for (const char *status : {"Optimal design cannot be computed when using a fixed-effect model at any level.",
                               "Set all ICCs to values greater than zero. Then click <Compute>.",
                               "Set all costs to values greater than zero. Then click <Compute>.",
                               "Set all omegas to values greater than zero. Then click <Compute>.",
                               "Set all tau-squared to values greater than zero. Then click <Compute>.",
                               "Set the number of covariates to values greater than zero. Then click <Compute>.",
                               "The total of the ICC values, summed across levels, cannot exceed 0.999."}) {
        d.optimalStatus = QString::fromUtf8(status);
        // The first 26 characters cover the shared opening, whatever follows it for the particular
        // problem.
        EXPECT_EQ(tw::guide::BuildFrame(d, 310).text.substr(0, 26), "Please correct the error b");
    }
    // The wizard's own wording of its problems, and a result with its
    // second line, are read as well.
    for (const char *status : {"Set all omega to value greater than zero. Then click <Compute>.",
                               "Set the number of covariates to value greater than zero. Then click <Compute>.",
                               "Please fix problem with the ICCs. Then click <Compute>.",
                               "Set the range of risks to value greater than zero. Then click <Compute>."}) {
        d.optimalStatus = QString::fromUtf8(status);
        EXPECT_EQ(tw::guide::BuildFrame(d, 310).text.substr(0, 26), "Please correct the error b") << status;
    }
    d.optimalStatus = QStringLiteral("Numbers are shown here. Click <Paste> to copy to the main screen.\r"
                                     "It may be possible to lower costs by removing some covariates.");
    EXPECT_EQ(tw::guide::BuildFrame(d, 310).text.substr(0, 27), "The number of units for all");
    // Without the sentence about <Paste> the status is not taken for a result, and the frame stays
    // blank.
    d.optimalStatus = QStringLiteral("Numbers are shown here.");
    EXPECT_EQ(tw::guide::BuildFrame(d, 310).text, "");
    if (d.dataType == 1) {
        d.dType = 3; // neither scale: the plain word d
        EXPECT_EQ(tw::guide::BuildFrame(d, 59).text, "Part 6\r\rTau-squared or span of d");
    }
}
#include "catalogue_sweep.inc"
