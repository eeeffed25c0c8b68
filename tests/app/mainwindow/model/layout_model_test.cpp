/*
 * Checks the layout rules of the main window without building a window. Settings go into
 * layoutFor, which answers with the cells to show in each row, the titles, the headers and the
 * state of the detail windows, or with nothing when the number of levels is not 2 to 4. One table
 * of designs feeds most of the tests, and smaller tests cover the row positions, the area below
 * the grid, the header texts and the rule that the blocked levels form a run up to the top level.
 */
#include "mainwindow/model/design_layout_model.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tw::design;

namespace {

// One expected row: units 'T' (treated and control) or 'B' (blocks); 'I' when
// the ICC cell shows; 'H' when the heterogeneity cell shows; 'M' when the
// model spinner shows, 'R' when the model is forced random.
struct DesignCase {
    int levels;
    int assigned;
    // Entries above the number of levels are null, so loops over them must stop at levels. The
    // roles string, in contrast, always has four letters.
    const char *rows[4]; // levels 1..n
    const char *roles;   // N, R, B for rows 1..4
    const char *title;
};

// Holds each assignment level for two, three and four levels, 2 + 3 + 4 = 9 designs. Later tests
// pick entries by index, for instance Designs[4] for three levels assigned at 1, so new entries
// belong at the end.
const DesignCase Designs[] = {
    {2, 2, {"T--R", "TI-R"}, "NRBB", "Two-level hierarchical design"},
    {2, 1, {"T--R", "BIHM"}, "RBBB", "Two-level randomized-blocks design"},
    {3, 3, {"T--R", "TI-M", "TI-R"}, "NNRB", "Three-level hierarchical design"},
    {3, 2, {"T--R", "TI-R", "BIHM"}, "NRBB", "Three-level randomized-blocks design"},
    {3, 1, {"T--R", "BIHM", "BIHM"}, "RBBB", "Three-level randomized-blocks design"},
    {4, 4, {"T--R", "TI-M", "TI-M", "TI-R"}, "NNNR", "Four-level hierarchical design"},
    {4, 3, {"T--R", "TI-M", "TI-R", "BIHM"}, "NNRB", "Four-level randomized-blocks design"},
    {4, 2, {"T--R", "TI-R", "BIHM", "BIHM"}, "NRBB", "Four-level randomized-blocks design"},
    {4, 1, {"T--R", "BIHM", "BIHM", "BIHM"}, "RBBB", "Four-level randomized-blocks design"},
};

// Hidden and Keep both count as not shown. Where the difference matters, the tests compare with
// the Vis value itself.
bool shown(Vis v)
{
    return v == Vis::Shown;
}

QString roleOf(char c)
{
    return c == 'N' ? QStringLiteral("(Nested)") : c == 'R' ? QStringLiteral("(Randomized)") : QStringLiteral("(Blocked)");
}

// The assignment level is passed on only as blocked flags, one for each level above it, and
// layoutFor has to work the level out from those. Entry is by ICC, and the heterogeneity entry
// mode is tau-squared unless the caller asks for another.
Settings settingsFor(const DesignCase &c, int dataType, int tauSqMetric = 1)
{
    Settings s;
    s.numLevels = c.levels;
    s.blocked = randomizationFor(c.assigned, c.levels).blocked;
    s.dataType = dataType;
    s.binaryType = dataType == 2 ? 1 : 0;
    s.iccMetric = 1;
    s.tauSqMetric = tauSqMetric;
    return s;
}

} // namespace

TEST(DesignLayout, EveryDesignShowsItsCells)
{
    for (const DesignCase &c : Designs) {
        for (int dataType : {1, 2}) {
            SCOPED_TRACE(testing::Message() << c.levels << " levels, assigned at " << c.assigned << ", outcome "
                                            << dataType);
            const auto g = layoutFor(settingsFor(c, dataType));
            ASSERT_TRUE(g);
            // Recovered from the blocked flags: with levels 3 and 4 blocked in a four-level design
            // it must be 2.
            EXPECT_EQ(g->randomizedAt, c.assigned);
            // Titles are indexed by the assignment level, and each is optional, so it is checked
            // before it is read.
            ASSERT_TRUE(g->titles[c.assigned]);
            EXPECT_EQ(*g->titles[c.assigned], QString::fromLatin1(c.title));
            for (int i = 1; i <= c.levels; ++i) {
                const char *e = c.rows[i - 1];
                const RowCells &r = g->rows[i];
                SCOPED_TRACE(testing::Message() << "level " << i << " expected " << e);
                // A row shows either the treated and control pair or the single block cell, for
                // counts and costs alike, never both.
                const bool groups = e[0] == 'T';
                EXPECT_EQ(shown(r.nt), groups);
                EXPECT_EQ(shown(r.nc), groups);
                EXPECT_EQ(shown(r.costT), groups);
                EXPECT_EQ(shown(r.costC), groups);
                EXPECT_EQ(shown(r.nb), !groups);
                EXPECT_EQ(shown(r.costB), !groups);
                EXPECT_EQ(shown(r.icc), e[1] == 'I');
                // Spans stay hidden because settingsFor chooses ICC entry; dRange and omega below
                // stay hidden because it chooses tau-squared.
                EXPECT_FALSE(shown(r.mRange));
                EXPECT_EQ(shown(r.tauSq), e[2] == 'H');
                EXPECT_FALSE(shown(r.dRange));
                EXPECT_FALSE(shown(r.omega));
                // The spinner shows only where the user may choose the model. Level 1 and the
                // assignment level are forced to random and have none, as in "TI-R" for level 2 of
                // the design with four levels assigned at 2.
                EXPECT_EQ(shown(r.spnModel), e[3] == 'M');
                EXPECT_EQ(r.modelRandom, e[3] == 'R');
                EXPECT_TRUE(r.rowShown);
            }
            for (int i = c.levels + 1; i <= 4; ++i)
                EXPECT_FALSE(g->rows[i].rowShown);
            // Covariates of level 1 only for means; the cell-count menu only for binary.
            EXPECT_EQ(shown(g->rows[1].q), dataType == 1);
            EXPECT_EQ(shown(g->rows[1].rsq), dataType == 1);
            EXPECT_EQ(g->countsMenuShown, dataType == 2);
            EXPECT_EQ(g->rows[1].chkMatch, Vis::Hidden);
        }
    }
}

TEST(DesignLayout, RolesAndLowestBlockedLevel)
{
    for (const DesignCase &c : Designs) {
        SCOPED_TRACE(testing::Message() << c.levels << " levels, assigned at " << c.assigned);
        const Randomization r = randomizationFor(c.assigned, c.levels);
        for (int i = 1; i <= 4; ++i) {
            EXPECT_EQ(r.roles[i], roleOf(c.roles[i - 1])) << "level " << i;
            // The flag is set for each level above the assignment level, even those beyond the
            // number of levels: two levels assigned at 2 still flag 3 and 4.
            EXPECT_EQ(r.blocked[i], i > c.assigned);
        }
        // 0 means that no level in use is blocked. Four levels assigned at 2 give 3.
        EXPECT_EQ(r.lowestBlockedLevel, c.assigned < c.levels ? c.assigned + 1 : 0);
    }
}

TEST(DesignLayout, RowTopsStackFromTheTopLevel)
{
    // tops is indexed by level, so entry 0 is unused. The top level stands at 1220 and each level
    // below it 600 lower: level 1 of four is at 1220 + 3 * 600 = 3020.
    struct Case { int levels; int tops[5]; };
    const Case cases[] = {
        {2, {0, 1820, 1220, 0, 0}},
        {3, {0, 2420, 1820, 1220, 0}},
        {4, {0, 3020, 2420, 1820, 1220}},
    };
    for (const Case &c : cases) {
        Settings s;
        s.numLevels = c.levels;
        const auto g = layoutFor(s);
        ASSERT_TRUE(g);
        for (int i = 1; i <= c.levels; ++i)
            EXPECT_EQ(g->rows[i].top, c.tops[i]) << c.levels << " levels, level " << i;
    }
}

TEST(DesignLayout, LowerAreaOfThreeLevels)
{
    // Level 1 of three at 2420, rows 420 high: B = 3240, Line2 at 3000,
    // the effect-size panel at 3120.
    LowerAreaInput in;
    // Taken from rowTop rather than written as 2420, so the row positions and the area below them
    // are checked together.
    in.row1Top = rowTop(1, 3);
    in.row1Height = 420;
    in.line2Right = 15200;
    in.esOuter7Width = 4000;
    in.esOuter0Left = 120;
    in.powerWidth = 2000;
    in.costWidth = 1800;
    in.alphaWidth = 1500;
    const LowerArea a = lowerArea(in);
    EXPECT_EQ(a.B, 3240);
    EXPECT_EQ(a.line2Y, 3000);
    EXPECT_EQ(a.effectTop, 3120);
    EXPECT_EQ(a.effectLeft, 240);
    EXPECT_EQ(a.effectHeight, 2295);
    EXPECT_EQ(a.effectWidth, 4320);
    // The three panels are placed from the right end of Line2 leftwards. Power ends at 15200, so
    // it starts at 15200 - 2000 = 13200; cost ends 10 before that and starts at 11390; alpha ends
    // 500 before cost and starts at 9390.
    EXPECT_EQ(a.powerLeft, 13200);
    EXPECT_EQ(a.costLeft, 11390);
    EXPECT_EQ(a.alphaLeft, 9390);
}

TEST(DesignLayout, HeaderCaptionsByEntryMode)
{
    // A carriage return splits a caption over two lines. "ICC" starts with one, which puts it on
    // the second line.
    const QChar cr(13);
    EXPECT_EQ(*iccHeaderCaption(1, 1), QString(cr) + "ICC");
    EXPECT_EQ(*iccHeaderCaption(1, 2), QString(cr) + "ICC");
    EXPECT_EQ(*iccHeaderCaption(2, 1), "Span of" + QString(cr) + "means");
    EXPECT_EQ(*iccHeaderCaption(2, 2), "Span of" + QString(cr) + "risks");
    // An unknown entry mode gives no caption at all, not an empty one, so the caller can tell the
    // two apart.
    EXPECT_FALSE(iccHeaderCaption(3, 1));
    EXPECT_EQ(*hetHeaderCaption(1), "Tau-sq");
    EXPECT_EQ(*hetHeaderCaption(2), "Span of" + QString(cr) + "effects");
    EXPECT_EQ(*hetHeaderCaption(3), "Omega");
    EXPECT_FALSE(hetHeaderCaption(0));
}

TEST(DesignLayout, HeterogeneityColumnFollowsTheEntryMode)
{
    // Levels 2 and 3 are both blocked here, so both have a heterogeneity cell to switch.
    const DesignCase &c = Designs[4]; // three levels, assigned at 1
    for (int mode : {1, 2, 3}) {
        const auto g = layoutFor(settingsFor(c, 1, mode));
        ASSERT_TRUE(g);
        for (int i = 2; i <= 3; ++i) {
            EXPECT_EQ(shown(g->rows[i].tauSq), mode == 1);
            EXPECT_EQ(shown(g->rows[i].dRange), mode == 2);
            EXPECT_EQ(shown(g->rows[i].omega), mode == 3);
        }
        // The spinners of the tau window must follow the same mode as the cells in the grid.
        EXPECT_EQ(shown(g->tauWindow.tauSq), mode == 1);
        EXPECT_EQ(shown(g->tauWindow.dRange), mode == 2);
        EXPECT_EQ(shown(g->tauWindow.omega), mode == 3);
    }
    // Another mode leaves the blocked cells and the window's spinners alone.
    const auto g = layoutFor(settingsFor(c, 1, 7));
    // Keep is not Hidden: the control stays in whatever state it had before.
    EXPECT_EQ(g->rows[2].tauSq, Vis::Keep);
    EXPECT_EQ(g->tauWindow.tauSq, Vis::Keep);
    EXPECT_FALSE(g->hetHeader);
    // A hierarchical design leaves the window's spinners alone.
    const auto h = layoutFor(settingsFor(Designs[2], 1, 1));
    // Mode 1 would show the tau-squared spinner in a blocked design, but this one has no blocked
    // level.
    EXPECT_EQ(h->tauWindow.tauSq, Vis::Keep);
}

TEST(DesignLayout, SpanModeShowsSpans)
{
    for (int dataType : {1, 2}) {
        Settings s = settingsFor(Designs[2], dataType);
        // Switches from ICC entry to span entry; the ICC cells give way to the mRange cells on the
        // levels above 1.
        s.iccMetric = 2;
        const auto g = layoutFor(s);
        ASSERT_TRUE(g);
        EXPECT_EQ(shown(g->rows[1].mRange), dataType == 1) << "no span on level 1 for binary";
        for (int i = 2; i <= 3; ++i) {
            EXPECT_TRUE(shown(g->rows[i].mRange));
            EXPECT_FALSE(shown(g->rows[i].icc));
        }
        EXPECT_EQ(g->iccWindow.icc1, Vis::Hidden);
        EXPECT_EQ(g->iccWindow.icc, Vis::Hidden);
        EXPECT_EQ(g->iccWindow.mRange1, Vis::Shown);
        EXPECT_EQ(g->iccWindow.mRange, Vis::Shown);
    }
    // The same design with ICC entry. In the ICC window only icc and mRange change places between
    // the modes; icc1 stays hidden and mRange1 shown in both.
    const auto g = layoutFor(settingsFor(Designs[2], 1));
    EXPECT_EQ(g->iccWindow.icc1, Vis::Hidden);
    EXPECT_EQ(g->iccWindow.icc, Vis::Shown);
    EXPECT_EQ(g->iccWindow.mRange1, Vis::Shown);
    EXPECT_EQ(g->iccWindow.mRange, Vis::Hidden);
}

TEST(DesignLayout, TauSquaredWindowOnlyForBlockedDesigns)
{
    // design is an index into Designs: 0 is a two-level hierarchical design, 3 has three levels
    // assigned at 2. call has three states: no value means that the window is not to be called,
    // while false and true are the argument it is called with. Mode 0 makes no call even for a
    // blocked design.
    struct Case { int design; int viewMode; std::optional<bool> call; };
    const Case cases[] = {
        {0, 2, std::nullopt}, {0, 3, std::nullopt}, // hierarchical: not called
        {3, 1, false}, {3, 2, false}, {3, 3, true}, {3, 0, std::nullopt},
    };
    for (const Case &c : cases) {
        Settings s = settingsFor(Designs[c.design], 1);
        s.tauViewMode = c.viewMode;
        EXPECT_EQ(layoutFor(s)->showTauSq, c.call) << "design " << c.design << " mode " << c.viewMode;
    }
}

TEST(DesignLayout, EffectSizeRowsByOutcome)
{
    // outer lists the numbers of the effect-size rows that must show; the other rows tested must
    // be hidden. spnD is the row that holds the d spinner, or 0 when there is none.
    struct Case { int dataType, dType, binaryType; std::vector<int> outer; bool prev, oddsRatio, riskDiff, explain; int spnD; };
    const Case cases[] = {
        {1, 1, 0, {7}, false, false, false, false, 7},
        {1, 2, 0, {8}, false, false, false, false, 8},
        {2, 2, 1, {1, 2}, true, true, false, true, 0},
        {2, 2, 3, {1, 4}, true, false, true, true, 0},
        {2, 2, 2, {1}, true, false, false, true, 0},
        {2, 2, 4, {1}, true, false, false, true, 0},
    };
    for (const Case &c : cases) {
        // The number of levels is left at the default of Settings, which layoutFor has to accept
        // for the effect rows to be read here.
        Settings s;
        s.dataType = c.dataType;
        s.dType = c.dType;
        s.binaryType = c.binaryType;
        const EffectRows e = layoutFor(s)->effect;
        SCOPED_TRACE(testing::Message() << c.dataType << "/" << c.dType << "/" << c.binaryType);
        for (int k : {0, 1, 2, 3, 4, 5, 7, 8}) {
            const bool want = std::find(c.outer.begin(), c.outer.end(), k) != c.outer.end();
            EXPECT_EQ(e.outer[static_cast<std::size_t>(k)], want) << "row " << k;
        }
        EXPECT_EQ(e.prev, c.prev);
        EXPECT_EQ(e.oddsRatio, c.oddsRatio);
        EXPECT_EQ(e.riskDiff, c.riskDiff);
        EXPECT_FALSE(e.riskRatio);
        EXPECT_FALSE(e.p2);
        EXPECT_EQ(e.explain, c.explain);
        EXPECT_EQ(e.spnDRow, c.spnD);
    }
    // The tops build on each other: the first row is at 800, the second at 800 + 405 = 1205 and
    // the explanation at 1205 + 375 = 1580. Rows 2 to 5 can share one place because no outcome
    // above shows more than one of them.
    const EffectRowTops t = effectRowTops(405, 375);
    EXPECT_EQ(t.outer[0], 800);
    EXPECT_EQ(t.outer[1], 800);
    for (int k = 2; k <= 5; ++k)
        EXPECT_EQ(t.outer[static_cast<std::size_t>(k)], 1205);
    EXPECT_EQ(t.outer[7], 800);
    EXPECT_EQ(t.outer[8], 800);
    EXPECT_EQ(t.explain, 1580);
}

TEST(DesignLayout, TitlesLeaveHigherEntriesAlone)
{
    const auto two = designTitles(2);
    EXPECT_EQ(*two[1], "Two-level randomized-blocks design");
    // Entries above the number of levels have no value, so a title set earlier is not overwritten.
    EXPECT_FALSE(two[3]);
    EXPECT_FALSE(two[4]);
    const auto three = designTitles(3);
    EXPECT_EQ(*three[2], "Three-level randomized-blocks design");
    EXPECT_FALSE(three[4]);
}

TEST(DesignLayout, MatchClicksKeepBlockedLevelsARun)
{
    using F = std::array<bool, 5>;
    // Four levels, hierarchical; checking level 3 blocks 3 and 4.
    F f = afterMatchClick(F{}, 3, 1, 4);
    // Index i stands for level i and entry 0 is unused. The third argument is the new state of the
    // box, 1 for checked, and the fourth the number of levels. Blocking spreads upwards from the
    // clicked level, and the assignment level is the one just below the lowest blocked level, here
    // 2.
    EXPECT_EQ(f, (F{false, false, false, true, true}));
    EXPECT_EQ(randomizedAtFor(f, 4), 2);
    // Levels 2 to 4 blocked; clearing 3 unblocks 1 to 3, 4 stays.
    f = afterMatchClick(F{false, false, true, true, true}, 3, 0, 4);
    // Clearing spreads downwards instead, so what remains blocked is still an unbroken run that
    // ends at the top level.
    EXPECT_EQ(f, (F{false, false, false, false, true}));
    EXPECT_EQ(randomizedAtFor(f, 4), 3);
    // Checking level 2 of three blocks 2 and 3 only.
    f = afterMatchClick(F{}, 2, 1, 3);
    // Level 4 is not in use in a three-level design, so its flag stays clear.
    EXPECT_EQ(f, (F{false, false, true, true, false}));
    EXPECT_EQ(randomizedAtFor(f, 3), 1);
    // An index outside 1 to 4 changes nothing.
    EXPECT_EQ(afterMatchClick(F{false, false, true, true, true}, 7, 0, 4), (F{false, false, true, true, true}));
}

TEST(DesignLayout, RefusesLevelsOutsideTheGrid)
{
    // 1 and 5 lie just outside the accepted range of 2 to 4.
    for (int n : {-1, 0, 1, 5, 100}) {
        Settings s;
        s.numLevels = n;
        EXPECT_FALSE(layoutFor(s)) << n;
        EXPECT_FALSE(validNumLevels(n));
    }
    EXPECT_TRUE(validAssignmentLevel(1, 2));
    EXPECT_TRUE(validAssignmentLevel(4, 4));
    // The assignment level may not be above the number of levels, nor below 1 as in the next
    // check. The last check refuses level 2 because five levels are themselves not valid.
    EXPECT_FALSE(validAssignmentLevel(3, 2));
    EXPECT_FALSE(validAssignmentLevel(0, 3));
    EXPECT_FALSE(validAssignmentLevel(2, 5));
}
