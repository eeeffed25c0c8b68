/*
 * Checks the grid store that keeps scenarios as 100-row blocks under one header row. The tests
 * start from a grid holding just the header, append blocks with SaveScenario, and then look at the
 * result either as raw cell text, which pins the layout, or through ReadBlock, which turns a block
 * back into values. A block is addressed by its first store row: 1 for the first, 101 for the
 * second. Deleting and renaming are tried on stores where names repeat, because saving a name
 * twice appends a second block.
 */
#include "storefixture.h"

#include <gtest/gtest.h>

using namespace tw::scenarios;
using tw::FlexGrid;

namespace {

FlexGrid emptyStore() { return FlexGrid(1, StoreCols); }

// Store row of block row i of the block starting at start.
QString at(const FlexGrid &s, int start, int blockRow, int col) { return s.TextMatrix(start + blockRow - 1, col); }

} // namespace

TEST(ScenarioStore, BlocksFollowTheHeaderRowInHundreds)
{
    FlexGrid s = emptyStore();
    EXPECT_EQ(s.Rows(), 1);
    SaveScenario(s, QStringLiteral("A"), QString(), fixture::sampleValues());
    EXPECT_EQ(s.Rows(), 101);
    SaveScenario(s, QStringLiteral("B"), QString(), fixture::sampleValues());
    EXPECT_EQ(s.Rows(), 201);
    EXPECT_EQ(s.Cols(), 30);
    // The name stands in column 0 of all 100 rows of a block, not just its first.
    for (int r = 1; r <= 100; ++r)
        EXPECT_EQ(s.TextMatrix(r, 0), "A") << r;
    for (int r = 101; r <= 200; ++r)
        EXPECT_EQ(s.TextMatrix(r, 0), "B") << r;
    for (int c = 0; c < 30; ++c)
        EXPECT_TRUE(s.TextMatrix(0, c).isEmpty());
    // The result is the block's first row. Row 0 is the header and can start no block, so 0 means
    // not found.
    EXPECT_EQ(FindBlock(s, QStringLiteral("B")), 101);
    EXPECT_EQ(FindBlock(s, QStringLiteral("C")), 0);
}

TEST(ScenarioStore, CellsStandWhereTheLayoutPutsThem)
{
    FlexGrid s = emptyStore();
    SaveScenario(s, QStringLiteral("A"), QStringLiteral(" desc "), fixture::sampleValues());
    struct Cell {
        int row, col;
        const char *text;
    };
    // Rows count from 1 within the block, and rows 1 to 4 are the levels: {2, 3, "21"} is nt of
    // level 2, 10.5 * 2. The link rows run from level 4 down, so row 33 is level 2, the one link
    // the fixture turns off. True is written as -1 and false as 0.
    const Cell cells[] = {
        {1, 1, "Pupils"}, {4, 1, "Districts"}, {3, 2, "1"}, {2, 3, "21"}, {1, 3, "10.5"}, {2, 4, "22"},
        {1, 6, "0.1"}, {4, 18, "1"}, {1, 19, "100.25"}, {1, 20, "90"}, {1, 21, "1e+06"}, {1, 22, " desc "}, {1, 23, "812.34567890123"},
        {1, 24, "123456"}, {5, 1, "NumLevels"}, {5, 2, "3"}, {8, 1, "d"}, {8, 2, "0.25"}, {8, 3, "2"},
        {14, 2, "0.05"}, {19, 3, "1"}, {31, 1, "Link N4"}, {31, 2, "-1"}, {33, 2, "0"}, {34, 3, "10"},
        {38, 1, "Link Cost1"}, {39, 2, "90"}, {42, 1, "Cluster Group Names"}, {42, 2, "Treated"},
        {42, 3, "Control"}, {45, 4, "1"}, {47, 2, "7"}, {48, 2, "2"}, {50, 2, "$"}, {50, 3, "1"},
        {51, 2, "2"}, {52, 2, "0.001"}, {57, 1, "Iterations for optimal"}, {57, 2, "30"}, {58, 2, "0"},
        {61, 1, "ShowCosts"},
    };
    for (const Cell &c : cells)
        EXPECT_EQ(at(s, 1, c.row, c.col), QString::fromUtf8(c.text)) << c.row << "," << c.col;
    // Unnamed cells stay empty: the level rows' gap, the rows without a key.
    for (int col = 11; col <= 15; ++col)
        EXPECT_TRUE(at(s, 1, 1, col).isEmpty());
    for (int row : {23, 30, 49, 62, 100})
        for (int col = 1; col < 30; ++col)
            EXPECT_TRUE(at(s, 1, row, col).isEmpty()) << row << "," << col;
    for (int col = 25; col < 30; ++col)
        EXPECT_TRUE(at(s, 1, 1, col).isEmpty());
}

TEST(ScenarioStore, InvalidDesignAndMissingTargetPowerLeaveCellsEmpty)
{
    auto v = fixture::sampleValues();
    v.power1000.reset();
    v.reqPowerPercent.reset();
    FlexGrid s = emptyStore();
    SaveScenario(s, QStringLiteral("A"), QString(), v);
    EXPECT_TRUE(at(s, 1, 1, ColPower).isEmpty());
    EXPECT_TRUE(at(s, 1, RowReqPower, 2).isEmpty());
    const ScenarioValues back = ReadBlock(s, 1);
    EXPECT_FALSE(back.power1000.has_value());
    EXPECT_FALSE(back.reqPowerPercent.has_value());

    // Power is kept times 1000, so a power of 0.75 must come back as 750.
    v.power1000 = 0.75 * 1000.0;
    SaveScenario(s, QStringLiteral("B"), QString(), v);
    EXPECT_DOUBLE_EQ(*ReadBlock(s, 101).power1000, 750.0);
}

TEST(ScenarioStore, ReadingBackGivesTheValuesSaved)
{
    FlexGrid s = emptyStore();
    auto v = fixture::sampleValues();
    // The sum is the double 0.30000000000000004. Text cut to 15 digits would read back as 0.3, a
    // different double.
    v.levels[2].nt = 0.1 + 0.2; // no short decimal form
    v.levels[3].icc = 1.0 / 3.0;
    v.maxCost = -0.0;
    SaveScenario(s, QStringLiteral("A"), QString(), v);
    const ScenarioValues b = ReadBlock(s, 1);
    // EXPECT_EQ compares exactly, where EXPECT_DOUBLE_EQ would let a lost last digit pass.
    EXPECT_EQ(b.levels[2].nt, 0.1 + 0.2);
    EXPECT_EQ(b.levels[3].icc, 1.0 / 3.0);
    for (std::size_t k = 1; k <= 4; ++k) {
        EXPECT_EQ(b.levels[k].name, v.levels[k].name);
        EXPECT_EQ(b.levels[k].blocked, v.levels[k].blocked);
        EXPECT_EQ(b.levels[k].costB, v.levels[k].costB);
        EXPECT_EQ(b.linkN[k], v.linkN[k]);
        EXPECT_EQ(b.nStep[k], v.nStep[k]);
        EXPECT_EQ(b.costStep[k], v.costStep[k]);
    }
    EXPECT_EQ(b.d.value, 0.25);
    EXPECT_EQ(b.d.decimals, 2);
    EXPECT_EQ(b.sd.decimals, 1);
    EXPECT_EQ(b.reqPowerPercent, 90);
    EXPECT_EQ(b.groupNames, v.groupNames);
    EXPECT_EQ(b.scenarioNumber, 7);
    EXPECT_EQ(b.currencySymbol, "$");
    EXPECT_EQ(b.delta, 0.001);
    EXPECT_EQ(b.optimalIterations, 30);
    EXPECT_EQ(b.tauSqMetric, 2);
    EXPECT_EQ(b.randomizedLevel, 2);
}

TEST(ScenarioStore, EmptyOrTextCellsReadAsZero)
{
    FlexGrid s = emptyStore();
    SaveScenario(s, QStringLiteral("A"), QString(), fixture::sampleValues());
    // The fixture saved 2 here and 10.5 in the nt cell, so a zero below can come only from the
    // changed cells.
    s.setTextMatrix(RowDType, 2, QString());
    s.setTextMatrix(1, ColNT, QStringLiteral("many"));
    const ScenarioValues b = ReadBlock(s, 1);
    EXPECT_EQ(b.dType, 0);
    EXPECT_EQ(b.levels[1].nt, 0.0);
}

TEST(ScenarioStore, DeleteRemovesEveryBlockOfTheNameExactly)
{
    FlexGrid s = emptyStore();
    const auto v = fixture::sampleValues();
    // Two of the seven names match exactly. "twice" differs by case and "Twice " by its trailing
    // space, so five blocks must stay.
    for (const char *n : {"A", "Twice", "B", "Twice", "twice", "Twice ", "C"})
        SaveScenario(s, QString::fromLatin1(n), QString::fromLatin1(n), v);
    DeleteScenario(s, QStringLiteral("Twice"));
    EXPECT_EQ(s.Rows(), 1 + 5 * 100);
    const char *left[] = {"A", "B", "twice", "Twice ", "C"};
    // The blocks left close up in their old order: for b = 2 the first and last rows are 201 and
    // 300.
    for (int b = 0; b < 5; ++b) {
        EXPECT_EQ(s.TextMatrix(1 + 100 * b, 0), QString::fromLatin1(left[b]));
        EXPECT_EQ(s.TextMatrix(100 + 100 * b, 0), QString::fromLatin1(left[b]));
        EXPECT_EQ(s.TextMatrix(1 + 100 * b, ColDescription), QString::fromLatin1(left[b]));
    }
    const FlexGrid before = s;
    DeleteScenario(s, QStringLiteral("Nobody"));
    DeleteScenario(s, QString()); // the header row's empty name
    EXPECT_EQ(s.Rows(), before.Rows());
    for (int r = 0; r < s.Rows(); r += 37)
        EXPECT_EQ(s.TextMatrix(r, 0), before.TextMatrix(r, 0));
}

TEST(ScenarioStore, ReplaceNameRenamesTheFirstBlockOnly)
{
    FlexGrid s = emptyStore();
    const auto v = fixture::sampleValues();
    SaveScenario(s, QStringLiteral("A"), QString(), v);
    SaveScenario(s, QStringLiteral("A"), QString(), v);
    ReplaceName(s, QStringLiteral("A"), QStringLiteral("New"), QStringLiteral("  typed  "));
    for (int r = 1; r <= 100; ++r)
        EXPECT_EQ(s.TextMatrix(r, 0), "New");
    EXPECT_EQ(s.TextMatrix(1, ColDescription), "  typed  ");
    EXPECT_EQ(s.TextMatrix(101, 0), "A");
    // Renaming a name that is not stored must not create a block under the new one.
    ReplaceName(s, QStringLiteral("Missing"), QStringLiteral("X"), QString());
    EXPECT_EQ(FindBlock(s, QStringLiteral("X")), 0);
}
