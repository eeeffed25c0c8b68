#include "app/variance/numfmt.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

using namespace tw::variance;

TEST(NumberPatterns, FixedDecimalsRoundLikeTheDisplay)
{
    struct Case {
        double x;
        const char *pattern;
        const char *text;
    } cases[] = {
        {0.001, "0.0000", "0.0010"}, {0.999, "0.0000", "0.9990"}, {0.998, "0.000", "0.998"},
        {1.1, "0.000", "1.100"},     {0.0380952, "0.0000", "0.0381"}, {2.675, "0.00", "2.68"},
        {-0.1, "0.00", "-0.10"},     {-0.0001, "0.000", "0.000"},   {0.9996, "0.000", "1.000"},
        {12.5, "0", "13"},           {0.0996, "0.000", "0.100"},    {0.00004, "0.0000", "0.0000"},
        {0.00005, "0.0000", "0.0001"}, {123456.7, "0.0", "123456.7"}, {0.4, "0", "0"},
        {0.5, "0", "1"},             {1.118034, "0.000", "1.118"},  {47.76393, "0.00", "47.76"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatNumber(c.x, c.pattern), c.text) << c.x << " " << c.pattern;
}

TEST(NumberPatterns, EmptyPatternIsTheGeneralForm)
{
    EXPECT_EQ(FormatNumber(0.04, ""), "0.04");
    EXPECT_EQ(FormatNumber(1.0 / 3, ""), "0.333333333333333");
    EXPECT_EQ(FormatNumber(std::nan(""), "0.000"), "NaN");
}

TEST(NumberPatterns, DecimalsAndPatterns)
{
    EXPECT_EQ(DecimalsOfPattern("0"), 0);
    EXPECT_EQ(DecimalsOfPattern("0.00000"), 5);
    EXPECT_EQ(DecimalsOfPattern(""), -1);
    EXPECT_EQ(PatternOfDecimals(3), "0.000");
    EXPECT_EQ(PatternOfDecimals(6), "");
}

TEST(NumberPatterns, LocaleDoesNotChangeTheDecimalPoint)
{
    const char *old = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = old ? old : "C";
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "no German locale installed";
    EXPECT_EQ(FormatNumber(1.5, "0.00"), "1.50");
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(Names, LowerCaseKeepsOtherLetters)
{
    EXPECT_EQ(LowerCase("Treated"), "treated");
    EXPECT_EQ(LowerCase("\xC3\x89" "coles"), "\xC3\xA9" "coles");
    EXPECT_EQ(Trim("  8.0 "), "8.0");
}
