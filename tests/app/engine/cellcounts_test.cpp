#include "CellCounts.h"

#include <gtest/gtest.h>

#include "EngineFixtures.h"

namespace tw {
namespace {

TEST(CellCounts, ProbabilitiesOfSmallCounts) {
  struct Case {
    int group;
    double N, p, v, tau, events, nonEvents, tolerance;
  } const cases[] = {
      {1, 20, 0.5, 0, 0, 0.000263, 0.000263, 5e-7},
      {1, 20, 0.1, 0, 0, 0.807177, 0.0, 1e-6},
      {1, 20, 0.1, 0.5, 0, 0.735450, 0.000132, 5e-7},
      {1, 4, 0.5, 0, 0, 0.974167, 0.974167, 5e-7},
      {1, 3, 0.5, 0, 0, 1.0, 1.0, 0},
      {2, 3.5, 0.5, 0, 0, 1.0, 1.0, 0},
      // The treated group adds the effect's variance; the control group does not.
      {2, 20, 0.1, 0.3, 0.2, 0.735450, 0.000132, 5e-7},
      {1, 20, 0.1, 0.5, 0.9, 0.735450, 0.000132, 5e-7},
      // A rate of 0 or 1 leaves no doubt, whatever the variance.
      {1, 20, 0.0, 0.5, 0, 1.0, 0.0, 0},
      {2, 20, 1.0, 0.5, 0.2, 0.0, 1.0, 0},
  };
  for (const auto &c : cases) {
    double e = -1, ne = -1;
    GetProbs(c.group, kCountDelta, c.N, c.p, c.v, c.tau, e, ne);
    EXPECT_NEAR(e, c.events, c.tolerance) << c.N << " " << c.p;
    EXPECT_NEAR(ne, c.nonEvents, c.tolerance) << c.N << " " << c.p;
  }
}

TEST(CellCounts, RatesOfZeroOrOneGiveNumbersInEveryCaption) {
  for (double pC : {0.0, 1.0}) {
    DesignInputs in = test::BaseDesign(2, 2, 2);
    test::SetGroups(in, 1, 20, 20);
    in.txtPrev = pC;
    in.txtEvent2 = pC;
    in.LogitVar[2] = 0.2;
    CellCounts counts;
    AAAComputeTwoLevelHDEvents(in, counts);
    for (int cell = 1; cell <= 4; ++cell)
      EXPECT_EQ(counts.pnlPctBad[cell].caption.find("nan"), std::string::npos) << pC << " " << cell;
    // Certain small counts: of events at 0, of non-events at 1.
    EXPECT_EQ(counts.pnlPctBad[pC == 0.0 ? kControlEvents : kControlNonEvents].caption, "100.00%");
    EXPECT_EQ(counts.pnlPctBad[pC == 0.0 ? kControlNonEvents : kControlEvents].caption, "0.00%");
    EXPECT_EQ(counts.CellCountsLow, -1);
  }
}

TEST(CellCounts, CellColour) {
  EXPECT_EQ(CellColor(0.000263).caption, "0.03%");
  EXPECT_FALSE(CellColor(0.000263).low);
  EXPECT_EQ(CellColor(0.807177).caption, "80.72%");
  EXPECT_TRUE(CellColor(0.807177).low);
  EXPECT_TRUE(CellColor(0.1).low);
  EXPECT_FALSE(CellColor(0.0999).low);
  EXPECT_EQ(CellColor(1.0).caption, "100.00%");
  EXPECT_EQ(CellColor(1e-9).caption, "0.00%");
}

TEST(CellCounts, CheckOfADesign) {
  DesignInputs in = test::BaseDesign(2, 2, 2);
  test::SetGroups(in, 1, 20, 20);
  in.txtPrev = 0.1;   // control: events cell low
  in.txtEvent2 = 0.5; // treated: fine
  CellCounts counts;
  EXPECT_TRUE(AAAComputeTwoLevelHDEvents(in, counts));
  EXPECT_EQ(counts.LowCountCells, (std::array<int, 5>{-1, 0, 0, -1, 0}));
  EXPECT_EQ(counts.CellCountsLow, -1);
  EXPECT_EQ(counts.pnlPctBad[kControlEvents].caption, "80.72%");
  EXPECT_TRUE(counts.pnlPctBad[kControlEvents].low);
  EXPECT_EQ(counts.pnlPctBad[kControlNonEvents].caption, "0.00%");
  EXPECT_EQ(counts.pnlPctBad[kTreatedEvents].caption, "0.03%");
  EXPECT_EQ(counts.pnlN[1], "20");
  EXPECT_EQ(counts.pnlN[2], "20");
  EXPECT_EQ(counts.pnlRate[kControlEvents], "0.100");
  EXPECT_EQ(counts.pnlRate[kControlNonEvents], "0.900");
  EXPECT_EQ(counts.pnlRate[kTreatedEvents], "0.500");
  EXPECT_EQ(counts.pnlMean[kControlEvents], "2.0");
  EXPECT_EQ(counts.pnlMean[kControlNonEvents], "18.0");
  EXPECT_EQ(counts.pnlMean[kTreatedNonEvents], "10.0");
  EXPECT_EQ(counts.pnlInner, "Cell counts are low");
  EXPECT_TRUE(counts.statusLow);

  in.txtPrev = 0.5;
  EXPECT_FALSE(AAAComputeTwoLevelHDEvents(in, counts));
  EXPECT_EQ(counts.LowCountCells, (std::array<int, 5>{0, 0, 0, 0, 0}));
  EXPECT_EQ(counts.pnlInner, "Cell counts are Ok");

  // A cluster of 3 in one group: both its cells are certain to be small.
  test::SetGroups(in, 1, 3, 20);
  AAAComputeTwoLevelHDEvents(in, counts);
  EXPECT_EQ(counts.LowCountCells, (std::array<int, 5>{-1, -1, -1, 0, 0}));
  EXPECT_EQ(counts.pnlPctBad[kTreatedEvents].caption, "100.00%");
}

// Without captions the check finds the same low cells and leaves every
// caption empty.
TEST(CellCounts, TheCheckWithoutCaptionsFindsTheSameCells) {
  DesignInputs in = test::BaseDesign(2, 2, 2);
  for (double n : {3.0, 20.0, 200.0})
    for (double prev : {0.1, 0.5}) {
      test::SetGroups(in, 1, n, 20);
      in.txtPrev = prev;
      in.txtEvent2 = 0.5;
      CellCounts whole, bare;
      bare.withCaptions = false;
      EXPECT_EQ(AAAComputeTwoLevelHDEvents(in, bare), AAAComputeTwoLevelHDEvents(in, whole)) << n << " " << prev;
      EXPECT_EQ(bare.pct, whole.pct);
      EXPECT_EQ(bare.LowCountCells, whole.LowCountCells);
      EXPECT_EQ(bare.CellCountsLow, whole.CellCountsLow);
      EXPECT_EQ(bare.statusLow, whole.statusLow);
      EXPECT_EQ(bare.pnlInner, "");
      EXPECT_EQ(bare.pnlN[1], "");
      EXPECT_EQ(bare.pnlPctBad[kControlEvents].caption, "");
      EXPECT_EQ(whole.pnlN[1], n == 3.0 ? "3" : n == 20.0 ? "20" : "200");
    }
}

TEST(CellCounts, CaptionsRoundHalvesAwayFromZero) {
  // Ten individuals per cluster, pC = 0.125, pT = 0.1235: the control events
  // mean is 10 x 0.125 = 1.25, shown "1.3"; the non-events mean 0.875 x 10 =
  // 8.75, shown "8.8"; the treated rate 0.1235 shown "0.124" and its
  // complement 0.8765 "0.877", each half rounded up as the other captions do.
  DesignInputs in = test::BaseDesign(2, 2, 2);
  test::SetGroups(in, 1, 10, 10);
  in.txtPrev = 0.125;
  in.txtEvent2 = 0.1235;
  CellCounts counts;
  AAAComputeTwoLevelHDEvents(in, counts);
  EXPECT_EQ(counts.pnlMean[kControlEvents], "1.3");
  EXPECT_EQ(counts.pnlMean[kControlNonEvents], "8.8");
  EXPECT_EQ(counts.pnlRate[kControlEvents], "0.125");
  EXPECT_EQ(counts.pnlRate[kTreatedEvents], "0.124");
  EXPECT_EQ(counts.pnlRate[kTreatedNonEvents], "0.877");
}

TEST(CellCounts, VariancesByDesign) {
  // Between-cluster variance from every level above 1, effect variance from
  // the blocked levels for the treated group only.
  DesignInputs in = test::BaseDesign(4, 2, 2);
  test::SetGroups(in, 1, 20, 20);
  in.txtPrev = in.txtEvent2 = 0.1;
  in.LogitVar = {0, 0, 0.2, 0.2, 0.1};
  in.txtTauSq = {0, 0.7, 0.7, 0.1, 0.1}; // levels 3 and 4 are blocked
  CellCounts counts;
  AAAComputeTwoLevelHDEvents(in, counts);
  double e = 0, ne = 0, et = 0, net = 0;
  GetProbs(1, 3.5, 20, 0.1, 0.5, 0, e, ne);
  GetProbs(1, 3.5, 20, 0.1, 0.7, 0, et, net);
  EXPECT_DOUBLE_EQ(counts.pct[kControlEvents], e);
  EXPECT_DOUBLE_EQ(counts.pct[kTreatedEvents], et);

  // Hierarchical: no effect variance, so equal groups give equal cells.
  in.RandomizedAt = 4;
  AAAComputeTwoLevelHDEvents(in, counts);
  EXPECT_DOUBLE_EQ(counts.pct[kTreatedEvents], counts.pct[kControlEvents]);
  EXPECT_DOUBLE_EQ(counts.pct[kTreatedNonEvents], counts.pct[kControlNonEvents]);
}

TEST(CellCounts, WindowFollowsTheViewMode) {
  using A = CountsWindowAction;
  struct Case {
    int dataType, mode, low;
    A action;
  } const cases[] = {{1, 3, -1, A::Hide}, {2, 1, -1, A::Hide}, {2, 2, -1, A::Show},
                     {2, 2, 0, A::Hide},  {2, 3, 0, A::Show},  {2, 4, -1, A::None}};
  for (const auto &c : cases) EXPECT_EQ(SynchCellCounts(c.dataType, c.mode, c.low), c.action);
}

} // namespace
} // namespace tw
