// A design met again during the least-cost search is taken from what its
// first computation left, and in the further search one above a computed
// design that reaches is decided without a trial, and the walk of
// the lowest level leaps over counts at which the top count cannot fall: the
// run must come out the same to the bit as the one that computes every
// trial.
#include "optimal/model/driver.h"
#include "../../support/calcfields_equal.h"

#include "fixtures.h"
#include "randomdesigns.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

using namespace tw;
using namespace tw::optimal;

namespace {

OptimalRequest Request(const DesignInputs &in, bool remember) {
  OptimalRequest q;
  q.in = in;
  q.cf = optimaltest::Computed(in);
  q.numReps = {0, 2, 2, 2};
  q.LevelNames = {"Students", "Classes", "Schools", "Districts"};
  q.rememberTrials = remember;
  return q;
}



void ExpectSameCandidate(const Candidate &a, const Candidate &b, const std::string &name) {
  for (int k = 1; k <= 4; ++k) EXPECT_TRUE(Bits(a.counts[k], b.counts[k])) << name << " level " << k;
  EXPECT_EQ(a.cost, b.cost) << name;
  EXPECT_TRUE(Bits(a.power, b.power)) << name;
  EXPECT_EQ(a.valid, b.valid) << name;
}

struct Tally {
  long computedRemembering = 0, computedAll = 0;
  int invalidRows = 0, designs = 0;
};

// Both runs of one design, compared in everything the window shows, pastes
// or reads back, the tries' table with the powers of invalid rows included.
void ExpectSameRun(const DesignInputs &in, const std::string &name, Tally &tally) {
  std::vector<int> triesRemembering, triesAll;
  const OptimalRun a =
      ComputeOptimalDesign(Request(in, true), [&](int k) { triesRemembering.push_back(k); });
  const OptimalRun b = ComputeOptimalDesign(Request(in, false), [&](int k) { triesAll.push_back(k); });
  ++tally.designs;
  tally.computedRemembering += a.trials;
  tally.computedAll += b.trials;
  EXPECT_LE(a.trials, b.trials) << name;
  EXPECT_EQ(triesRemembering, triesAll) << name;
  EXPECT_EQ(a.state, b.state) << name;
  EXPECT_EQ(a.message, b.message) << name;
  EXPECT_EQ(a.frame.has_value(), b.frame.has_value()) << name;
  EXPECT_EQ(a.unknownCase, b.unknownCase) << name;
  EXPECT_EQ(a.level1Count, b.level1Count) << name;
  EXPECT_EQ(a.OptimalCase, b.OptimalCase) << name;
  EXPECT_EQ(a.raised, b.raised) << name;
  EXPECT_EQ(a.topNote, b.topNote) << name;
  EXPECT_EQ(a.topTitle, b.topTitle) << name;
  EXPECT_EQ(a.costLine, b.costLine) << name;
  for (int k = 1; k <= 3; ++k) EXPECT_TRUE(Bits(a.OptimalN[k], b.OptimalN[k])) << name;
  for (int k = 0; k < 4; ++k) {
    EXPECT_TRUE(Bits(a.ResultNT[k], b.ResultNT[k])) << name;
    EXPECT_TRUE(Bits(a.ResultNC[k], b.ResultNC[k])) << name;
    EXPECT_TRUE(Bits(a.ResultNB[k], b.ResultNB[k])) << name;
  }
  EXPECT_EQ(a.pasteAllowed, b.pasteAllowed) << name;
  EXPECT_EQ(a.searchProblem, b.searchProblem) << name;
  ExpectSameCalcFields(a.cf, b.cf, name);
  const LeastCostResult &x = a.search, &y = b.search;
  EXPECT_EQ(x.bestRow, y.bestRow) << name;
  EXPECT_EQ(x.invalidCandidate, y.invalidCandidate) << name;
  ASSERT_EQ(x.rows.size(), y.rows.size()) << name;
  for (size_t i = 0; i < x.rows.size(); ++i) {
    ExpectSameCandidate(x.rows[i], y.rows[i], name + " row " + std::to_string(i));
    if (y.rows[i].valid == 0) ++tally.invalidRows;
  }
  ASSERT_EQ(x.cheaper.has_value(), y.cheaper.has_value()) << name;
  if (x.cheaper) ExpectSameCandidate(*x.cheaper, *y.cheaper, name + " cheaper");
}

TEST(RememberedTrials, SeededAndBenchDesignsComeOutTheSame) {
  Tally tally;
  int index = 0;
  for (const DesignInputs &in : optimaltest::SeededDesigns(20261215, 200))
    ExpectSameRun(in, "seeded design " + std::to_string(index++), tally);
  index = 0;
  for (const DesignInputs &in : optimaltest::SeededDesigns(31, 24))
    ExpectSameRun(in, "exhaustive-check design " + std::to_string(index++), tally);
  index = 0;
  for (const DesignInputs &in : optimaltest::BenchDesigns())
    ExpectSameRun(in, "bench design " + std::to_string(index++), tally);
  EXPECT_EQ(tally.designs, 228);
  EXPECT_LT(tally.computedRemembering, tally.computedAll);
}

// Trials whose cost overflows on the way, designs the engine marks invalid,
// and designs with no solution: the flags and powers they leave behind are
// carried the same way.
TEST(RememberedTrials, OverflowsInvalidAndUnreachableDesignsComeOutTheSame) {
  Tally tally;
  DesignInputs dear = optimaltest::Binary(2, 2);
  dear.txtCostT[2] = dear.txtCostC[2] = 4400000;
  dear.txtICC[2] = 0.05;
  ExpectSameRun(dear, "overflow on the way", tally);

  DesignInputs unreachable = optimaltest::Means(3, 3);
  unreachable.txtd = 0.01;
  ExpectSameRun(unreachable, "unreachable", tally);

  DesignInputs covariates = optimaltest::Means(3, 2);
  covariates.txtQ[3] = 4;
  covariates.txtRsq[3] = 0.5;
  covariates.txtQ[1] = 1;
  covariates.txtRsq[1] = 0.4;
  covariates.txtNT[3] = covariates.txtNC[3] = covariates.txtNB[3] = 10;
  ExpectSameRun(covariates, "covariates", tally);

  DesignInputs riskDifference = optimaltest::Binary(4, 2);
  riskDifference.BinaryType = 3;
  riskDifference.txtEvent2 = 0.45;
  riskDifference.ComputedOR = (0.45 / 0.55) / (0.3 / 0.7);
  for (int option : {1, 2}) {
    riskDifference.PowerOption = option;
    ExpectSameRun(riskDifference, "risk difference, test " + std::to_string(option), tally);
  }

  // 5000 student-level covariates: at the optimal class size no top count up
  // to 110 gives them their degrees of freedom, so every row is invalid and
  // shows the power a computation before it left.
  DesignInputs noDf = optimaltest::Means(2, 2);
  noDf.txtQ[1] = 5000;
  noDf.txtRsq[1] = 0.2;
  noDf.txtNT[1] = noDf.txtNC[1] = noDf.txtNB[1] = 300; // valid where the design starts
  noDf.txtNT[2] = noDf.txtNC[2] = noDf.txtNB[2] = 10;
  ExpectSameRun(noDf, "no degrees of freedom", tally);
  EXPECT_GT(tally.invalidRows, 0);
}

} // namespace
