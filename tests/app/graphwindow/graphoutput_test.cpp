// The header and footer as text and as RTF, compared verbatim.
#include "graphwindow/model/graphoutput.h"

#include <gtest/gtest.h>

namespace tw::graphwindow {
namespace {

TEST(GraphOutput, ClipboardTextOrder)
{
    HeaderLines h{"", "Power as a function of ", "Number of schools and ICC for Classes"};
    FooterLines f;
    f[1] = "Students - 10 per group, No covariates. ";
    f[2] = "Classes - 4 per group, ICC = 0.0500, No covariates. ";
    f[5] = "Two-level clustered design.";
    f[11] = "Effect size";
    EXPECT_EQ(HeaderFooterText(h, f), "Power as a function of \rNumber of schools and ICC for Classes\r\r"
                                      "Two-level clustered design.\rEffect size\r"
                                      "Classes - 4 per group, ICC = 0.0500, No covariates. \r"
                                      "Students - 10 per group, No covariates. \r");
    EXPECT_EQ(HeaderFooterText({}, {}), "\r");
    FooterLines levels;
    for (size_t i = 1; i <= 4; ++i)
        levels[i] = std::to_string(i);
    EXPECT_EQ(HeaderFooterText({}, levels), "\r4\r3\r2\r1\r");
}

TEST(GraphOutput, RtfEscapesAndParagraphs)
{
    const std::string rtf = RtfDocument({"a {b} \\c", "\r", "Écoles 5€ 😀"});
    EXPECT_EQ(rtf, "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\n\\f0\\fs22\\b0\n"
                   "\\pard a \\{b\\} \\\\c\\par\n"
                   "\\pard \\line \\par\n"
                   "\\pard \\u201?coles 5\\u8364? \\u-10179?\\u-8704?\\par\n"
                   "}\n");
}

} // namespace
} // namespace tw::graphwindow
