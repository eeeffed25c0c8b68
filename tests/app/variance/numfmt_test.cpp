/*
 * Checks number formatting by pattern and two text helpers. One test runs under a decimal-comma
 * locale that a guard class builds, switches on and removes again, to show that the output keeps
 * its point.
 */
#include "app/variance/numfmt.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using namespace tw::variance;

// Halves round away from zero, so 12.5 gives 13. The value 2.675 is stored slightly below the half
// yet must give 2.68, which plain printf rounding would miss. A negative that rounds to zero loses
// its sign, while -0.10 keeps it.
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

// The general form shows up to 15 significant digits; NaN gives a fixed text whatever the pattern.
TEST(NumberPatterns, EmptyPatternIsTheGeneralForm)
{
    EXPECT_EQ(FormatNumber(0.04, ""), "0.04");
    EXPECT_EQ(FormatNumber(1.0 / 3, ""), "0.333333333333333");
    EXPECT_EQ(FormatNumber(std::nan(""), "0.000"), "NaN");
}

// An empty pattern has no fixed decimals, reported as -1; asking for 6 decimals falls back to that
// empty pattern.
TEST(NumberPatterns, DecimalsAndPatterns)
{
    EXPECT_EQ(DecimalsOfPattern("0"), 0);
    EXPECT_EQ(DecimalsOfPattern("0.00000"), 5);
    EXPECT_EQ(DecimalsOfPattern(""), -1);
    EXPECT_EQ(PatternOfDecimals(3), "0.000");
    EXPECT_EQ(PatternOfDecimals(6), "");
}

namespace {

// A locale of a decimal comma (as German writes numbers) built for the test
// with the C library's own localedef from a definition and a character map
// of its own, so that neither an installed German locale nor the locale
// sources are needed.
class CommaLocale {
public:
    CommaLocale()
    {
        char dirTemplate[] = "/tmp/tallwick-locale-XXXXXX";
        // On failure m_dir stays empty and ok() stays false, so the destructor removes nothing.
        if (::mkdtemp(dirTemplate) == nullptr)
            return;
        m_dir = dirTemplate;
        const std::string source = m_dir + "/comma.def", charmap = m_dir + "/ascii.cm";
        std::ofstream(source) << "LC_NUMERIC\ndecimal_point \"<U002C>\"\nthousands_sep \"<U002E>\"\n"
                                 "grouping 3;3\nEND LC_NUMERIC\n";
        {
            // The enclosing block closes the stream, so the character map is complete on disk
            // before localedef reads it.
            std::ofstream map(charmap);
            map << "<code_set_name> TW_ASCII\n<mb_cur_min> 1\n<mb_cur_max> 1\nCHARMAP\n";
            for (int c = 0; c < 128; ++c) {
                char line[32];
                std::snprintf(line, sizeof line, "<U%04X> \\x%02x\n", c, c);
                map << line;
            }
            map << "END CHARMAP\n";
        }
        // Categories left out draw warnings and a nonzero exit; the numeric
        // one is written all the same.
        const std::string command = "localedef -c -f '" + charmap + "' -i '" + source + "' '" + m_dir +
                                    "/comma' >/dev/null 2>&1";
        [[maybe_unused]] const int rc = std::system(command.c_str());
        const char *old = std::setlocale(LC_NUMERIC, nullptr);
        // Copied, since a later setlocale call may overwrite the string behind the pointer.
        m_saved = old ? old : "C";
        ::setenv("LOCPATH", m_dir.c_str(), 1);
        m_ok = std::setlocale(LC_NUMERIC, "comma") != nullptr;
    }
    ~CommaLocale()
    {
        // The old locale is put back before its directory goes, so later tests format as before.
        std::setlocale(LC_NUMERIC, m_saved.c_str());
        ::unsetenv("LOCPATH");
        if (!m_dir.empty())
            std::filesystem::remove_all(m_dir);
    }
    bool ok() const { return m_ok; }

private:
    std::string m_dir, m_saved = "C";
    bool m_ok = false;
};

} // namespace

TEST(NumberPatterns, LocaleDoesNotChangeTheDecimalPoint)
{
    const CommaLocale comma;
    ASSERT_TRUE(comma.ok()) << "the decimal-comma locale could not be made";
    // Proves the comma is active for printf; without this the checks below could pass under an
    // ordinary locale.
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.2f", 1.5);
    ASSERT_STREQ(buf, "1,50"); // the comma is in force
    EXPECT_EQ(FormatNumber(1.5, "0.00"), "1.50");
    EXPECT_EQ(FormatNumber(1.0 / 3, ""), "0.333333333333333");
}

TEST(Names, LowerCaseKeepsOtherLetters)
{
    EXPECT_EQ(LowerCase("Treated"), "treated");
    // The literals are split because the c after the hex escape would be read as another hex
    // digit.
    EXPECT_EQ(LowerCase("\xC3\x89" "coles"), "\xC3\xA9" "coles");
    EXPECT_EQ(Trim("  8.0 "), "8.0");
}
