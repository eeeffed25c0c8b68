// The catalogue: every key the texts ask for exists, every entry is asked for
// by some text of the fixture designs, and markers run 0..n-1.
#include "fixtures.h"
#include "guide/model/details.h"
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
    trackKeys(&used);
    EXPECT_NO_THROW(buildEverything(used));
    trackKeys(nullptr);
    for (const std::string &key : catalogue().Keys())
        EXPECT_TRUE(used.count(key)) << "unused text " << key;
}

inline void SweepFrames(const GuideDesign &) {}
#include "catalogue_sweep.inc"
