/*
 * Builds the wording of the control-group mean dialog from the names and span passed in; names are
 * put in lower case inside the sentences, while the caption keeps the group name as typed.
 */
#include "variancewindow/meandialogtexts.h"

#include "forms/format.h"

namespace tw::variance {

MeanDialogTexts meanDialogTexts(const QString &controlGroup, const QString &level1, const QString &level2,
                                double span, int spanDecimals, const QLocale &loc)
{
    // One decimal more than the span shows; the general format beyond 3.
    static const QString formats[4] = {QStringLiteral("0.0"), QStringLiteral("0.00"), QStringLiteral("0.000"),
                                       QStringLiteral("0.0000")};
    // A span of 2 gives 0.5, which with spanDecimals 1 goes through formats[1], the two-decimal
    // pattern.
    const double sd = span / 4;
    // The range test also protects the array index; a count below 0 or above 3 takes defaultText
    // instead.
    const QString sdText = spanDecimals >= 0 && spanDecimals <= 3 ? formatNumber(sd, formats[spanDecimals], loc)
                                                                   : defaultText(sd);
    const QString l1 = level1.toLower(), l2 = level2.toLower();
    MeanDialogTexts t;
    t.caption = QStringLiteral("Set ") + controlGroup + QStringLiteral(" group mean and span");
    t.title = QStringLiteral("Enter values for the ") + controlGroup.toLower() + QStringLiteral(" group");
    t.mean = QStringLiteral("Overall mean");
    t.span = QStringLiteral("Span of scores for ") + l1 + QStringLiteral(" within ") + l2;
    // The carriage return is all that separates "the" from "standard".
    t.annotate = QStringLiteral("The span is 4 standard deviations. This span implies that the") + QChar(13)
                 + QStringLiteral("standard deviation of ") + l1 + QStringLiteral(" scores within ") + l2
                 + QStringLiteral(" is ") + sdText + QStringLiteral(".");
    return t;
}

} // namespace tw::variance
