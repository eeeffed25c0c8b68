/*
 * Checks the wording that meanDialogTexts builds from a group name, two level names, a span, its
 * decimals and a locale.
 */
#include "variancewindow/meandialogtexts.h"

#include <gtest/gtest.h>

using namespace tw::variance;

TEST(MeanDialogTexts, CaptionsNameTheGroupAndLevels)
{
    // Names go in capitalised and come back lower-cased inside sentences, while the caption keeps
    // "Comparison"; 10 / 4 with 1 + 1 decimals gives 2.50.
    const MeanDialogTexts t = meanDialogTexts("Comparison", "Pupils", "Classes", 10, 1, QLocale::c());
    EXPECT_EQ(t.caption, "Set Comparison group mean and span");
    EXPECT_EQ(t.title, "Enter values for the comparison group");
    EXPECT_EQ(t.mean, "Overall mean");
    EXPECT_EQ(t.span, "Span of scores for pupils within classes");
    EXPECT_EQ(t.annotate, QString("The span is 4 standard deviations. This span implies that the") + QChar(13)
                              + "standard deviation of pupils scores within classes is 2.50.");
}

TEST(MeanDialogTexts, QuarterSpanHasOneDecimalMoreThanTheSpan)
{
    // Each tail includes the closing full stop, so a surplus zero fails: "is 2.50." does not end
    // with "is 2.5.". From 4 decimals up, the quarter is expected without padding zeros.
    struct Case { double span; int decimals; const char *tail; };
    const Case cases[] = {
        {10, 0, "is 2.5."}, {10, 1, "is 2.50."}, {10, 2, "is 2.500."}, {10, 3, "is 2.5000."},
        {10, 4, "is 2.5."}, {7, 5, "is 1.75."}, {12, 0, "is 3.0."},
    };
    for (const Case &c : cases) {
        const MeanDialogTexts t = meanDialogTexts("Control", "Subjects", "Level 2s", c.span, c.decimals, QLocale::c());
        EXPECT_TRUE(t.annotate.endsWith(QString::fromLatin1(c.tail))) << t.annotate.toStdString();
    }
    // The locale decides the decimal separator.
    const MeanDialogTexts de = meanDialogTexts("Control", "A", "B", 10, 1, QLocale(QLocale::German));
    EXPECT_TRUE(de.annotate.endsWith("is 2,50.")) << de.annotate.toStdString();
}
