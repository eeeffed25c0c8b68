// The marks around texts handed to Octave's gnuplot driver, and the escapes
// they become on the way to gnuplot, against escapes worked out by hand.
#include "engine/gnuplot_marks.h"

#include <gtest/gtest.h>

#include <string>

using kernova::marked;
using kernova::unmarked;

TEST(KernovaGnuplotMarks, MarkedTextsComeOutEscapedForDoubleQuotes)
{
    const struct
    {
        const char *what;
        std::string typed;
        std::string escaped;
    } table[] = {
        {"plain", "abc", "abc"},
        {"double quotes", "a\"b\"", "a\\\"b\\\""},
        {"backslash", "x\\alpha", "x\\\\alpha"},
        {"back quotes", "`id`", "\\140id\\140"},
        {"line break and tab", "a\nb\tc", "a\\nb\\tc"},
        {"other control characters", std::string("a\rb\x7f", 4), "a\\015b\\177"},
        {"the marks' own bytes", std::string("\x01\x02\x03", 3), "\\001\\002\\003"},
        {"UTF-8 passes", "caf\xc3\xa9", "caf\xc3\xa9"},
    };
    for (const auto &row : table) {
        EXPECT_EQ(unmarked("set title \"" + marked(row.typed) + "\";\n"), "set title \"" + row.escaped + "\";\n")
            << row.what;
        // A text that comes out as typed is left unmarked.
        EXPECT_EQ(kernova::needs_marks(row.typed), row.typed != row.escaped) << row.what;
    }
}

TEST(KernovaGnuplotMarks, WhatLiesOutsideTheMarksPassesAsItIs)
{
    // Binary data and the driver's own escapes are not touched.
    const std::string outside("set label \"\\n\" `x`\n\x01", 20);
    EXPECT_EQ(unmarked(outside.substr(0, 19)), outside.substr(0, 19));
    EXPECT_EQ(marked(""), "");
    // The driver puts a marked font name inside a marked text: escaped once.
    const std::string nested = std::string(kernova::start_mark()) + "{/" + marked("Sa\"ns") + ":Bold \\x}" +
                               std::string(kernova::end_mark());
    EXPECT_EQ(unmarked(nested), "{/Sa\\\"ns:Bold \\\\x}");
    // The window's name hides its quotes from the driver's own escaping.
    EXPECT_EQ(marked("a\"b", true).find('"'), std::string::npos);
    EXPECT_EQ(unmarked(marked("a\"b", true)), "a\\\"b");
}
