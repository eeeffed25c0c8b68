/*
 * Checks the mean dialog's helpers: decimals stepping, rounding and the note on the span.
 */
#include "app/variance/meandialog.h"

#include <gtest/gtest.h>

using namespace tw::variance;

// A step past either end leaves the count where it is.
TEST(MeanDialog, DecimalsStayWithinZeroToFour)
{
    EXPECT_EQ(StepMeanDecimals(0, -1), 0);
    EXPECT_EQ(StepMeanDecimals(4, 1), 4);
    EXPECT_EQ(StepMeanDecimals(2, 1), 3);
    EXPECT_EQ(StepMeanDecimals(2, -1), 1);
    EXPECT_DOUBLE_EQ(RoundedToDecimals(12.34567, 3), 12.346);
    EXPECT_DOUBLE_EQ(RoundedToDecimals(12.6, 0), 13);
}

TEST(MeanDialog, SpanNoteWhileTypingAndAfter)
{
    // Without a span the note ends in dots; span 10 gives 10 / 4 = 2.5, with both names put in
    // lower case.
    EXPECT_EQ(SpanNote("Students", "Classes", std::nullopt),
              "The span is 4 standard deviations.  This span implies that the\r"
              "standard deviation of students scores within classes is ...");
    EXPECT_EQ(SpanNote("Students", "Classes", 10.0),
              "The span is 4 standard deviations.  This span implies that the\r"
              "standard deviation of students scores within classes is 2.5.");
}
