/*
 * Checks the lookups that turn a click on a grid cell, panel or header into the name of a popup
 * band. Some tests fix single entries, and one walks the tables to see that the names they give
 * exist as bands. An empty name means there is no band to look up, and a header index without an
 * entry gives null.
 */
#include "commands/model/bands.h"
#include "commands/model/mousemap.h"

#include <gtest/gtest.h>

using namespace tw::commands;

TEST(MouseMap, CellBandsByLevel)
{
    EXPECT_EQ(CellBand(*FindGridCell("pnlNC"), 3), "popLinkN3");
    EXPECT_EQ(CellBand(*FindGridCell("pnlNT"), 3), "popLinkN3");
    // The level goes before the last letter here, popLinkN3B, but at the very end for pnlCostB,
    // popCostB4.
    EXPECT_EQ(CellBand(*FindGridCell("pnlNB"), 3), "popLinkN3B");
    EXPECT_EQ(CellBand(*FindGridCell("pnlCostC"), 1), "popLinkCost1");
    EXPECT_EQ(CellBand(*FindGridCell("pnlCostB"), 4), "popCostB4");
    // Cell levels run from 1 to 4, so 5 and 0 both give an empty name.
    EXPECT_EQ(CellBand(*FindGridCell("pnlNB"), 5), "");
    EXPECT_EQ(CellBand(*FindGridCell("pnlNB"), 0), "");
    EXPECT_EQ(CellBand(*FindGridCell("pnlICC"), 2), "popICC");
    EXPECT_EQ(CellBand(*FindGridCell("pnlModel"), 2), "");
    EXPECT_TRUE(FindGridCell("txtName")->rightEditsNames);
}

TEST(MouseMap, OnlyTheTauSquaredClickForcesTheDetails)
{
    for (const auto &c : GridCells())
        EXPECT_EQ(c.clickForces, c.cell == "pnlTauSq") << c.cell;
}

TEST(MouseMap, EveryBandExists)
{
    for (const auto &c : GridCells())
        for (int k = 1; k <= 4; ++k) {
            const std::string b = CellBand(c, k);
            if (!b.empty())
                EXPECT_NE(FindBand(b), nullptr) << b;
        }
    for (const auto &p : Panels())
        if (!p.band.empty())
            EXPECT_NE(FindBand(p.band), nullptr) << p.band;
    // The range takes in gaps such as 3 and 9, where FindHeader gives null, so the pointer is
    // tested before its band is read.
    for (int i = 0; i < 14; ++i)
        if (const HeaderMouse *h = FindHeader(i); h && !h->band.empty())
            EXPECT_NE(FindBand(h->band), nullptr) << h->band;
}

TEST(MouseMap, Headers)
{
    EXPECT_EQ(FindHeader(0)->section, SecSampleSize);
    EXPECT_EQ(FindHeader(0)->detailsCode, 3);
    EXPECT_TRUE(FindHeader(2)->rightEditsNames);
    EXPECT_EQ(FindHeader(10)->band, "popTauSqView");
    EXPECT_EQ(FindHeader(3), nullptr);
    EXPECT_EQ(FindHeader(9), nullptr);
    EXPECT_TRUE(FindHeader(4)->band.empty());
    EXPECT_TRUE(FindPanel("pnlCost")->band.empty());
    EXPECT_FALSE(FindPanel("pnlOR")->effectSizeRow);
    EXPECT_TRUE(FindPanel("pnlExplainES")->effectSizeRow);
}
