/*
 * Pins the number formatting, rounding, currency, twip and grid helpers to fixed expected results.
 * Pattern cases run as a parameterised suite with the C locale, and rounding cases run from a
 * table that gives both tie rules for each input. Where separators or currency signs matter, the
 * tests name their locale, so the machine's own settings do not decide the outcome. The grid tests
 * are sequences: each step works on the cells and size left by the steps before it, so reordering
 * them changes what is being checked.
 */
#include "forms/format.h"
#include "forms/grid.h"

#include <gtest/gtest.h>

using namespace tw;

struct FormatCase {
    double v;
    const char *pattern;
    const char *expected;
};

class FormatNumberTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatNumberTest, FormatsLikeTheRuntime)
{
    const auto &c = GetParam();
    EXPECT_EQ(formatNumber(c.v, QString::fromLatin1(c.pattern), QLocale::c()).toStdString(), c.expected);
}

// The less obvious rows: 2.675 is stored slightly below its decimal value yet must give 2.68, so
// ties are judged on the decimal digits, not the binary ones. A negative that rounds to zero loses
// its sign (-0.001 gives 0.00), and a carry can add a digit or a separator (9.9996 gives 10.000,
// 999.5 gives 1,000).
INSTANTIATE_TEST_SUITE_P(Patterns, FormatNumberTest,
                         ::testing::Values(FormatCase{0.001, "0.0000", "0.0010"}, FormatCase{0.999, "0.0000", "0.9990"},
                                           FormatCase{0.05, "0.000", "0.050"}, FormatCase{2.675, "0.00", "2.68"},
                                           FormatCase{0.125, "0.00", "0.13"}, FormatCase{-0.125, "0.00", "-0.13"},
                                           FormatCase{-0.001, "0.00", "0.00"}, FormatCase{20, "0", "20"},
                                           FormatCase{0.5, "0", "1"}, FormatCase{1.5, "0", "2"},
                                           FormatCase{9.9996, "0.000", "10.000"}, FormatCase{0, "0.00000", "0.00000"},
                                           FormatCase{1234567.4, "###,###,###,##0", "1,234,567"},
                                           FormatCase{999.5, "###,###,###,##0", "1,000"},
                                           FormatCase{0, "###,###,###,##0", "0"},
                                           FormatCase{100000, "###,###,###,##0", "100,000"},
                                           FormatCase{1e-7, "0.000", "0.000"}, FormatCase{123.456, "0.0", "123.5"}));

TEST(Format, DecFormatsAreTheSixPatterns)
{
    // The index into the patterns is the number of decimals, so f[3] has three zeros after the
    // point.
    const auto &f = decFormats();
    EXPECT_EQ(f[0], "0");
    EXPECT_EQ(f[3], "0.000");
    EXPECT_EQ(f[5], "0.00000");
    EXPECT_EQ(fmtDec(3.14159, 2, QLocale::c()), "3.14");
    EXPECT_EQ(fmtDec(3.14159, 4, QLocale::c()), "3.1416");
}

TEST(Format, LocaleSeparators)
{
    // Comma and point in a pattern are markers, not output: the locale supplies the characters, so
    // the same pattern groups with points in German.
    const QLocale de(QLocale::German, QLocale::Germany);
    EXPECT_EQ(formatNumber(1234567.891, u"###,###,###,##0", de), "1.234.568");
    EXPECT_EQ(formatNumber(0.5, u"0.00", de), "0,50");
}

struct RoundCase {
    double v;
    int decimals;
    // Expected results when a tie goes away from zero and when it goes to the even digit.
    double away, even;
};

TEST(Format, HalfToEvenAndHalfAway)
{
    // The two rules differ only on a tie after an even digit: 2.5 gives 3 or 2, while 1.5 gives 2
    // under both. 0.451 lies past the tie, so both give 0.5, where 0.45 gives 0.5 or 0.4.
    const RoundCase cases[] = {{0.5, 0, 1, 0},       {1.5, 0, 2, 2},      {2.5, 0, 3, 2},
                               {-2.5, 0, -3, -2},    {0.125, 2, 0.13, 0.12}, {0.135, 2, 0.14, 0.14},
                               {0.1234, 2, 0.12, 0.12}, {2.675, 2, 2.68, 2.68}, {0.45, 1, 0.5, 0.4},
                               {0.451, 1, 0.5, 0.5}};
    for (const auto &c : cases) {
        EXPECT_DOUBLE_EQ(roundDecimals(c.v, c.decimals, Rounding::HalfAwayFromZero), c.away) << c.v;
        EXPECT_DOUBLE_EQ(roundDecimals(c.v, c.decimals, Rounding::HalfToEven), c.even) << c.v;
    }
    // Ties go to the even whole number here: 2.5 falls to 2 but 3.5 rises to 4.
    EXPECT_EQ(toWhole(2.5), 2);
    EXPECT_EQ(toWhole(3.5), 4);
    EXPECT_EQ(toWhole(-2.5), -2);
    EXPECT_EQ(toWhole(2.0000001), 2);
}

TEST(Format, DefaultTextOfADouble)
{
    EXPECT_EQ(defaultText(20), "20");
    EXPECT_EQ(defaultText(0), "0");
    EXPECT_EQ(defaultText(0.05), "0.05");
    EXPECT_EQ(defaultText(-3), "-3");
    // Fifteen significant digits, one fewer than the shortest text that reads back as the same
    // double.
    EXPECT_EQ(defaultText(1.0 / 3.0), "0.333333333333333");
}

TEST(Format, CurrencyFromTheLocaleText)
{
    // Position 1 means the symbol stands before the digit, 2 after it; an ordinary blank between
    // them is dropped from the symbol.
    auto dollar = currencyFromSample(QStringLiteral("$0"));
    EXPECT_EQ(dollar.symbol, "$");
    EXPECT_EQ(dollar.position, 1);
    auto euro = currencyFromSample(QStringLiteral("0 €"));
    EXPECT_EQ(euro.symbol, "€");
    EXPECT_EQ(euro.position, 2);
    // A no-break space is no blank: it stays in the symbol.
    auto nbsp = currencyFromSample(QString::fromUtf8("0\u00a0€"));
    EXPECT_EQ(nbsp.symbol, QString::fromUtf8("\u00a0€"));
    EXPECT_EQ(nbsp.position, 2);
    // An empty symbol is found at the first character, which is no earlier
    // than the digit there.
    auto none = currencyFromSample(QStringLiteral("0"));
    EXPECT_TRUE(none.symbol.isEmpty());
    EXPECT_EQ(none.position, 2);
    auto us = currencyFromLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(us.symbol, "$");
    EXPECT_EQ(us.position, 1);
    auto fr = currencyFromLocale(QLocale(QLocale::French, QLocale::France));
    // Only the end is compared, because a no-break space from the locale's text would stay in
    // front of the sign.
    EXPECT_TRUE(fr.symbol.endsWith(QString::fromUtf8("€")));
    EXPECT_EQ(fr.position, 2);
}

TEST(Format, TwipsAndPixels)
{
    // An inch is 1440 twips, so a pixel is 15 twips at 96 dots per inch and 12 at 120: 19035 / 15
    // = 1269.
    EXPECT_EQ(twips::toPixels(1440, 96), 96);
    EXPECT_EQ(twips::toPixels(15, 96), 1);
    EXPECT_EQ(twips::toPixels(19035, 96), 1269);
    EXPECT_EQ(twips::toPixels(1440, 120), 120);
    EXPECT_DOUBLE_EQ(twips::fromPixels(96, 96), 1440);
    EXPECT_DOUBLE_EQ(twips::fromPixels(1, 120), 12);
}

TEST(Grid, CellsRowsAndColumns)
{
    FlexGrid g(1, 1);
    g.setCols(30);
    g.setRows(3);
    g.setTextMatrix(2, 29, QStringLiteral("0.25"));
    g.setTextMatrix(5, 0, QStringLiteral("ignored")); // outside the grid
    EXPECT_EQ(g.TextMatrix(2, 29), "0.25");
    EXPECT_DOUBLE_EQ(g.ValueMatrix(2, 29), 0.25);
    // A cell without text has the value zero.
    EXPECT_DOUBLE_EQ(g.ValueMatrix(0, 0), 0.0);
    EXPECT_EQ(g.TextMatrix(5, 0), "");
    // Clearing empties the cells but keeps the grid's size.
    g.Clear();
    EXPECT_EQ(g.Cols(), 30);
    EXPECT_EQ(g.TextMatrix(2, 29), "");
    g.setTextMatrix(1, 1, QStringLiteral("x"));
    // Column 1 is the last one kept at two columns, so its text must survive the narrowing.
    g.setCols(2);
    EXPECT_EQ(g.TextMatrix(1, 1), "x");
}

// Rows keep only the cells written; what lies past them reads empty, and a
// grid that shrinks and grows again never shows a dropped cell.
TEST(Grid, RowsGivenWholeOrCellByCell)
{
    FlexGrid g(4, 5);
    // Six texts for five columns: the sixth is dropped, not stored past the edge.
    g.setRowCells(1, {QStringLiteral("a"), QString(), QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("e"),
                      QStringLiteral("past the columns")});
    g.setRowCells(7, {QStringLiteral("outside")});
    ASSERT_EQ(g.RowCells(1).size(), 5u);
    const char *row1[] = {"a", "", "c", "d", "e"};
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(g.TextMatrix(1, c), QString::fromLatin1(row1[c])) << c;
    EXPECT_EQ(g.TextMatrix(1, 5), "");
    EXPECT_TRUE(g.RowCells(7).empty());
    EXPECT_TRUE(g.RowCells(-1).empty());

    // An empty text past a row's cells adds none; one within empties it.
    g.setTextMatrix(2, 4, QString());
    EXPECT_TRUE(g.RowCells(2).empty());
    g.setTextMatrix(2, 3, QStringLiteral("x"));
    g.setTextMatrix(2, 3, QString());
    EXPECT_EQ(g.TextMatrix(2, 3), "");
    // Writing the last column of an untouched row must leave the cells before it reading empty.
    g.setTextMatrix(3, 4, QStringLiteral("last"));
    EXPECT_EQ(g.TextMatrix(3, 4), "last");
    EXPECT_EQ(g.TextMatrix(3, 0), "");

    // A whole row given again replaces all of it.
    g.setRowCells(1, {QStringLiteral("z")});
    EXPECT_EQ(g.TextMatrix(1, 0), "z");
    EXPECT_EQ(g.TextMatrix(1, 2), "");

    // Narrowing to three columns discards "last" in column 4, so widening again must find that
    // cell empty.
    g.setCols(3);
    EXPECT_LE(g.RowCells(3).size(), 3u);
    g.setCols(5);
    EXPECT_EQ(g.TextMatrix(3, 4), "");
    // Rows 2 and 3 go, while row 1 lies within the smaller size and keeps its text.
    g.setRows(2);
    g.setRows(4);
    EXPECT_EQ(g.TextMatrix(2, 3), "");
    EXPECT_EQ(g.TextMatrix(1, 0), "z");

    // Copies are their own.
    FlexGrid copy = g;
    copy.setTextMatrix(1, 0, QStringLiteral("changed"));
    EXPECT_EQ(g.TextMatrix(1, 0), "z");
    g.Clear();
    EXPECT_EQ(g.Rows(), 4);
    EXPECT_EQ(g.TextMatrix(1, 0), "");
    EXPECT_EQ(copy.TextMatrix(1, 0), "changed");
}
