// A computation asked for every field but the power leaves each of them as
// the whole computation does, and ComputePower afterwards gives the power
// and critical value the whole one gives: over designs of every outcome
// kind and test, both tails, and designs that fail before, at and after the
// power.
#include "Compute.h"
#include "../../support/calcfields_equal.h"
#include "Power.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EngineFixtures.h"

namespace tw {
namespace {



struct Kind {
  std::string name;
  int dataType, binaryType, powerOption;
};

// The designs of one outcome kind: two levels assigned at the top, three
// with blocks, four assigned at the top.
std::vector<DesignInputs> DesignsOf(const Kind &k) {
  DesignInputs two = test::BaseDesign(2, 2, k.dataType);
  test::SetGroups(two, 2, 10, 10);
  test::SetGroups(two, 1, 20, 20);
  two.txtICC[2] = 0.05;
  DesignInputs three = test::BaseDesign(3, 2, k.dataType);
  test::SetGroups(three, 2, 6, 5);
  test::SetGroups(three, 1, 15, 12);
  three.txtNB[3] = 8;
  three.txtICC = {0, 0, 0.06, 0.03, 0};
  three.txtTauSq[3] = 0.04;
  DesignInputs four = test::BaseDesign(4, 4, k.dataType);
  for (int l = 1; l <= 4; ++l) test::SetGroups(four, l, 5 + l, 4 + l);
  four.txtICC = {0, 0, 0.05, 0.04, 0.02};
  std::vector<DesignInputs> out = {two, three, four};
  for (DesignInputs &in : out) {
    in.txtd = 0.4;
    if (k.dataType == 2) {
      test::SetBinaryEffect(in, 0.25, 1.9, k.binaryType);
      in.LogitVar = {0, 0, 0.12, 0.08, 0.05};
    }
    in.PowerOption = k.powerOption;
    in.txtCostT = in.txtCostC = {0, 3, 40, 300, 900};
    in.txtCostB = {0, 0, 0, 500, 0};
  }
  return out;
}

// A variant of a design, and where it fails.
struct Variant {
  std::string name;
  void (*edit)(DesignInputs &);
};

const Variant kVariants[] = {
    {"as it is", [](DesignInputs &) {}},
    // One unit of each group at the top leaves no degrees of freedom.
    {"no degrees of freedom",
     [](DesignInputs &in) {
       if (in.RandomizedAt == in.NumLevels) test::SetGroups(in, in.NumLevels, 1, 1);
       else in.txtNB[in.NumLevels] = 1;
     }},
    // A noncentrality the power takes as its absolute value.
    {"effect the other way",
     [](DesignInputs &in) {
       if (in.DataType == 2) test::SetBinaryEffect(in, in.txtPrev, 1 / in.ComputedOR, in.BinaryType);
       else in.txtd = -in.txtd;
     }},
    {"R-squared without covariates", [](DesignInputs &in) { in.txtRsq[2] = 0.3; }},
    {"covariates", [](DesignInputs &in) {
       in.txtRsq[2] = 0.3;
       in.txtQ[2] = 1;
     }},
    // No quantile at probability 0: the power evaluation gives no answer.
    {"alpha 0", [](DesignInputs &in) { in.txtAlpha = 0; }},
    {"alpha 0.6", [](DesignInputs &in) { in.txtAlpha = 0.6; }},
    {"ICC entries refused", [](DesignInputs &in) { in.ValidICC = 0; }},
    {"a count below 1", [](DesignInputs &in) { in.txtNT[1] = 0.5; }},
    {"a very large trial", [](DesignInputs &in) {
       test::SetGroups(in, in.RandomizedAt, 1e5, 1e5);
       test::SetGroups(in, 1, 1e6, 1e6);
     }},
};

TEST(PowerLater, EveryOtherFieldAsTheWholeComputationAndThenThePower) {
  const Kind kinds[] = {{"means", 1, 1, 2},
                        {"odds ratio", 2, 1, 2},
                        {"risk difference, t test", 2, 3, 1},
                        {"risk difference, normal test", 2, 3, 2},
                        {"risk difference, no test", 2, 3, 0}};
  int pending = 0, pendingInvalid = 0, computedWhole = 0, invalid = 0;
  for (const Kind &k : kinds) {
    for (const DesignInputs &design : DesignsOf(k)) {
      for (double tails : {1.0, 2.0}) {
        for (const Variant &v : kVariants) {
          DesignInputs in = design;
          in.txtTails = tails;
          v.edit(in);
          const std::string name = k.name + ", " + std::to_string(in.NumLevels) + " levels, " +
                                   std::to_string(static_cast<int>(tails)) + " tails, " + v.name;
          // The fields an earlier, different design left.
          CalcFields before;
          DesignInputs earlier = design;
          earlier.txtAlpha = 0.1;
          earlier.txtCostT[1] = 1e9; // an overflow the flag keeps
          docompute(earlier, before);
          ComputeOptions whole;
          whole.redisplay = false;
          whole.batchMode = true;
          ComputeOptions later = whole;
          later.powerLater = true;

          CalcFields a = before, b = before;
          const ComputeOutcome full = docompute(in, a, whole);
          const ComputeOutcome rest = docompute(in, b, later);
          EXPECT_FALSE(full.powerPending) << name;
          EXPECT_EQ(rest.txtPop, full.txtPop) << name;
          EXPECT_EQ(rest.powerProcedureRan, full.powerProcedureRan) << name;
          EXPECT_EQ(rest.display.costCaption, full.display.costCaption) << name;
          EXPECT_EQ(rest.display.invalidCells, full.display.invalidCells) << name;
          if (a.xValid == 0) ++invalid;
          if (!rest.powerPending) {
            // Failed before the power, or no test to give one: nothing left.
            ExpectSameCalcFields(a, b, name);
            EXPECT_EQ(rest.display.problemText, full.display.problemText) << name;
            EXPECT_TRUE(a.xValid == 0 || TestOf(in) == PowerTest::None) << name;
            continue;
          }
          ++pending;
          EXPECT_NE(TestOf(in), PowerTest::None) << name;
          EXPECT_EQ(b.xValid, 1) << name;
          EXPECT_TRUE(std::isnan(b.txtPower) && std::isnan(b.txtCritT)) << name;
          // The caller's step: the power, or the design made invalid with
          // the power it had.
          if (ComputePower(in, b)) {
            ++computedWhole;
            EXPECT_EQ(a.xValid, 1) << name;
          } else {
            ++pendingInvalid;
            EXPECT_EQ(a.xValid, 0) << name;
            b.xValid = 0;
            b.txtPower = before.txtPower;
            b.txtCritT = before.txtCritT;
          }
          ExpectSameCalcFields(a, b, name);
        }
      }
    }
  }
  // Every path is met: powers left and given, left and refused, and designs
  // invalid before the power.
  EXPECT_GT(computedWhole, 50);
  EXPECT_GT(pendingInvalid, 5);
  EXPECT_GT(invalid - pendingInvalid, 50);
  EXPECT_EQ(pending, computedWhole + pendingInvalid);
}

} // namespace
} // namespace tw
