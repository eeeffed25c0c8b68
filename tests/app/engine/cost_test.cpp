/*
 * Checks how the price of a design is rounded, added up, range-checked and turned into text.
 * Amounts are rounded to 32-bit integers before they are added; when an amount or the sum does not
 * fit, the total becomes 0 and a problem flag is raised. That flag separates a real total of 0
 * from a failed one, and TotalCost turns the pair into a number or nothing for the text functions.
 * Several tests pass one CalcFields through successive calls, so a result or flag left over from
 * an earlier design would show.
 */
#include "Cost.h"

#include <cmath>

#include <gtest/gtest.h>

#include "EngineFixtures.h"

namespace tw {
namespace {

// Ties go to the even neighbour, so 2.5 gives 2 but 3.5 gives 4. The range is judged after
// rounding: 2147483647.4 still fits because it rounds down to the largest value.
TEST(Cost, RoundsHalvesToEven) {
  struct Case {
    double value;
    std::int32_t expected;
  } const cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {0.5, 0}, {1.5, 2}, {2.4999, 2}, {2147483647.4, 2147483647},
                     {-2147483648.4, -2147483647 - 1}};
  for (const auto &c : cases) {
    const auto r = RoundToInt32(c.value);
    ASSERT_TRUE(r.has_value()) << c.value;
    EXPECT_EQ(*r, c.expected) << c.value;
  }
  // 2147483647.5 is a tie whose even neighbour is 2147483648, one past the range, so it has no
  // result; neither does NaN.
  for (double bad : {2147483647.5, -2147483648.6, 1e300, std::nan("")}) EXPECT_FALSE(RoundToInt32(bad)) << bad;
}

// The amounts 1.5 and 2.5 both round to 2, which gives 4; rounding halves away from zero would
// give 2 + 3 = 5.
TEST(Cost, RoundingPerLevelAndGroup) {
  DesignInputs in = test::BaseDesign(2, 2);
  in.txtCostT[2] = 1.5;
  in.txtCostC[2] = 2.5;
  CalcFields cf;
  ComputeTwoLevelHDCost(in, cf);
  EXPECT_EQ(cf.txtCost, 4);
  EXPECT_EQ(cf.txtCostProblem, 0);

  DesignInputs zero = test::BaseDesign(4, 2);
  zero.txtNT = zero.txtNC = zero.txtNB = {0, 10, 10, 10, 10};
  CalcFields z;
  // Starting from 99 shows that a total of 0 is really written and not just left alone.
  z.txtCost = 99;
  ComputeFourLevelRBClassesCost(zero, z);
  EXPECT_EQ(z.txtCost, 0);
}

TEST(Cost, WorkedForms) {
  DesignInputs in = test::BaseDesign(3, 2);
  // The 99s fill boxes this design must not charge for, so reading a wrong level or group changes
  // the total.
  in.txtNB = {0, 99, 99, 7, 99};
  in.txtNT = {0, 12, 3, 99, 99};
  in.txtNC = {0, 11, 4, 99, 99};
  in.txtCostB = {0, 99, 99, 1000, 99};
  in.txtCostT = {0, 2.25, 300, 99, 99};
  in.txtCostC = {0, 1.75, 250, 99, 99};
  CalcFields cf;
  ComputeThreeLevelRBClassesCost(in, cf);
  // round(NB3 x CostB3) + [round(NC2 x CostC2 x NB3) + round(NT2 x CostT2 x NB3)]
  //   + [round(NT1 x CostT1 x NT2 x NB3) + round(NC1 x CostC1 x NC2 x NB3)]
  const std::int32_t expected = 7000 + (7000 + 6300) + (567 + 539);
  EXPECT_EQ(cf.txtCost, expected);

  DesignInputs hd = test::BaseDesign(2, 2);
  hd.txtNT = {0, 20, 10, 0, 0};
  hd.txtNC = {0, 25, 12, 0, 0};
  hd.txtCostT = {0, 10.5, 1000, 0, 0};
  hd.txtCostC = {0, 8, 900, 0, 0};
  ComputeTwoLevelHDCost(hd, cf);
  EXPECT_EQ(cf.txtCost, (10000 + 10800) + (2100 + 2400));
}

// With assignment at level 3, only level 4 has blocks, priced at 5 x 100 = 500. Both groups then
// add 30, 60 and 120 for levels 3, 2 and 1, which makes 920 before and after the unused boxes are
// filled.
TEST(Cost, UnusedBoxesDoNotCount) {
  DesignInputs in = test::BaseDesign(4, 3);
  in.txtNB[4] = 5;
  in.txtCostB[4] = 100;
  in.txtNT = {0, 4, 3, 2, 0};
  in.txtNC = {0, 4, 3, 2, 0};
  in.txtCostT = in.txtCostC = {0, 1, 2, 3, 0};
  CalcFields a, b;
  ComputeFourLevelRBTeachersCost(in, a);
  in.txtNT[4] = in.txtNC[4] = 1000; // group counts of the blocked level
  in.txtCostT[4] = in.txtCostC[4] = 1000;
  in.txtNB[1] = in.txtNB[2] = in.txtNB[3] = 77; // block counts of the other levels
  in.txtCostB[3] = 55;
  ComputeFourLevelRBTeachersCost(in, b);
  EXPECT_EQ(a.txtCost, b.txtCost);
  EXPECT_EQ(a.txtCost, 500 + 2 * (2 * 3 * 5) + 2 * (3 * 2 * 2 * 5) + 2 * (4 * 1 * 3 * 2 * 5));
}

TEST(Cost, OverflowGivesZeroAndRaisesTheProblem) {
  DesignInputs in = test::BaseDesign(2, 2);
  in.txtCostT[2] = 2147483647.4;
  CalcFields cf;
  ComputeTwoLevelHDCost(in, cf);
  EXPECT_EQ(cf.txtCost, 2147483647);
  EXPECT_EQ(cf.txtCostProblem, 0);

  in.txtCostT[2] = 2147483647.5;
  ComputeTwoLevelHDCost(in, cf);
  EXPECT_EQ(cf.txtCost, 0);
  EXPECT_EQ(cf.txtCostProblem, 1);

  // Two amounts that fit but not their sum.
  in.txtCostT[2] = 1200000000;
  in.txtCostC[2] = 1200000000;
  // Clearing the fields drops the flag of the previous overflow, so the 1 expected below must come
  // from this sum of 2,400,000,000.
  cf = {};
  ComputeTwoLevelHDCost(in, cf);
  EXPECT_EQ(cf.txtCost, 0);
  EXPECT_EQ(cf.txtCostProblem, 1);

  // A later small design gets its total, and the flag tells its own sum.
  in.txtCostT[2] = in.txtCostC[2] = 10;
  ComputeTwoLevelHDCost(in, cf);
  EXPECT_EQ(cf.txtCost, 20);
  EXPECT_EQ(cf.txtCostProblem, 0);
}

// 123,456,789 a cluster, level 1 free: 16 clusters fit 32 bits, 18 do not.
TEST(Cost, EachSumIsJudgedOnItsOwn) {
  // Both groups cost the same, so 8 clusters a group give 16 x 123,456,789 = 1,975,308,624, while
  // 9 give 2,222,222,202, above 2,147,483,647. The steps return to 8 after two failures to show
  // that the total recovers.
  DesignInputs in = test::BaseDesign(2, 2);
  in.txtCostT = in.txtCostC = {0, 0, 123456789, 0, 0};
  struct Step {
    double clusters;
    std::optional<std::int32_t> total;
    const char *caption, *cell;
  } const steps[] = {
      {8, 1975308624, "Cost = $1,975,308,624", "1,975,308,624"},
      {9, std::nullopt, "Cost = n/a", "n/a"},
      {10, std::nullopt, "Cost = n/a", "n/a"},
      {8, 1975308624, "Cost = $1,975,308,624", "1,975,308,624"},
      {1, 246913578, "Cost = $246,913,578", "246,913,578"},
  };
  CalcFields cf;
  for (const Step &s : steps) {
    in.txtNT[2] = in.txtNC[2] = s.clusters;
    ComputeTwoLevelHDCost(in, cf);
    EXPECT_EQ(TotalCost(cf), s.total) << s.clusters;
    EXPECT_EQ(CostCaptionText(TotalCost(cf), "$", 1), s.caption) << s.clusters;
    EXPECT_EQ(CostCellText(TotalCost(cf)), s.cell) << s.clusters;
  }
}

// Position 1 puts the symbol before the amount and 2 after it. Position 3 leaves the caption
// without an amount, while the cell, which takes no symbol, still shows 1,234. A missing total
// reads n/a whatever the symbol or position.
TEST(Cost, TextsOfATotal) {
  struct Case {
    std::optional<std::int32_t> total;
    const char *symbol;
    int position;
    const char *separator, *caption, *cell;
  } const cases[] = {
      {0, "$", 1, ",", "Cost = $0", "0"},
      {2147483647, "\u20ac", 2, ".", "Cost = 2.147.483.647\u20ac", "2.147.483.647"},
      {1234, "$", 3, ",", "Cost = ", "1,234"},
      {std::nullopt, "\u20ac", 2, ".", "Cost = n/a", "n/a"},
      {std::nullopt, "$", 1, ",", "Cost = n/a", "n/a"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(CostCaptionText(c.total, c.symbol, c.position, c.separator), c.caption) << c.caption;
    EXPECT_EQ(CostCellText(c.total, c.separator), c.cell) << c.cell;
  }
}

TEST(Cost, CurrencyCaption) {
  EXPECT_EQ(ReFormatCurrency(1234567, "\u20ac", 2), "1,234,567\u20ac");
  EXPECT_EQ(ReFormatCurrency(1234567, "\u20ac", 1), "\u20ac1,234,567");
  EXPECT_EQ(ReFormatCurrency(1, "$", 1), "$1");
  EXPECT_EQ(ReFormatCurrency(0, "$", 1), "$0");
  EXPECT_EQ(ReFormatCurrency(999, "$", 1), "$999");
  EXPECT_EQ(ReFormatCurrency(1000, "$", 1), "$1,000");
  EXPECT_EQ(ReFormatCurrency(2147483647, "$", 1), "$2,147,483,647");
  // The minus sign belongs to the number, so it follows a leading symbol and is not counted when
  // digits are grouped.
  EXPECT_EQ(ReFormatCurrency(-1234, "$", 1), "$-1,234");
  EXPECT_EQ(ReFormatCurrency(1234567, "kr", 2, "."), "1.234.567kr");
  EXPECT_EQ(ReFormatCurrency(1234567, "$", 3), "");
}

} // namespace
} // namespace tw
