// Result fields compared to the bit: the engine's runs must agree exactly,
// NaN included.
#pragma once

#include "../../app/engine/CalcFields.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

// Returns an AssertionResult rather than a bool, so that a failing EXPECT_TRUE prints both values.
inline ::testing::AssertionResult Bits(double a, double b)
{
    // Compared as integers because == on doubles would call NaN unequal to itself and 0.0 equal to
    // -0.0; here the same NaN matches and the two zeros differ.
    if (std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b))
        return ::testing::AssertionSuccess();
    // Two NaNs with different payloads also end here, though both print as nan.
    return ::testing::AssertionFailure() << a << " vs " << b;
}

// EXPECT rather than ASSERT lets one call report each differing field, with name telling the runs
// apart.
inline void ExpectSameCalcFields(const tw::CalcFields &a, const tw::CalcFields &b, const std::string &name)
{
    EXPECT_TRUE(Bits(a.txtPower, b.txtPower)) << name;
    EXPECT_TRUE(Bits(a.txtCritT, b.txtCritT)) << name;
    EXPECT_TRUE(Bits(a.xLambda, b.xLambda)) << name;
    EXPECT_TRUE(Bits(a.xdf, b.xdf)) << name;
    EXPECT_TRUE(Bits(a.txtBinaryES, b.txtBinaryES)) << name;
    EXPECT_TRUE(Bits(a.txtVarPooled, b.txtVarPooled)) << name;
    EXPECT_TRUE(Bits(a.txtVarSep, b.txtVarSep)) << name;
    // From here on, the fields' own == decides, not Bits.
    EXPECT_EQ(a.txtCost, b.txtCost) << name;
    EXPECT_EQ(a.txtCostProblem, b.txtCostProblem) << name;
    EXPECT_EQ(a.xValid, b.xValid) << name;
    EXPECT_EQ(a.xValidDF, b.xValidDF) << name;
    EXPECT_EQ(a.xValidQ, b.xValidQ) << name;
    EXPECT_EQ(a.xValidTestdf, b.xValidTestdf) << name;
    EXPECT_EQ(a.xValidTotICC, b.xValidTotICC) << name;
    EXPECT_EQ(a.xValidES, b.xValidES) << name;
    EXPECT_EQ(a.xValidCost, b.xValidCost) << name;
    EXPECT_EQ(a.xValidICC, b.xValidICC) << name;
    EXPECT_EQ(a.xValidTauSq, b.xValidTauSq) << name;
    EXPECT_EQ(a.xValidModel, b.xValidModel) << name;
    EXPECT_EQ(a.xValidOmega, b.xValidOmega) << name;
    EXPECT_EQ(a.xValidOptimal, b.xValidOptimal) << name;
    // The list is kept by hand: a field added to CalcFields goes uncompared until it gets a line
    // here.
    EXPECT_EQ(a.Adjusteddf, b.Adjusteddf) << name;
}
