// Number formats, rounding and twips arithmetic; QtCore only, so the
// arithmetic code and its tests can use them without widgets.
#pragma once

#include "numfmt.h"

#include <QLocale>
#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>

namespace tw {

// A double to a whole number the way the forms runtime converts (half to even).
std::int64_t toWhole(double v);

// The number formats for 0 to 5 decimals: "0" ... "0.00000".
const std::array<QString, 6> &decFormats();

// Formats v with a pattern of digit placeholders: '0' (always a digit), '#'
// (a digit when significant), ',' in the whole part (thousands grouping) and
// '.' (decimal point), e.g. "0.000" or "###,###,###,##0". Rounds half away
// from zero. Separators come from the locale.
QString formatNumber(double v, QStringView pattern, const QLocale &loc = QLocale());

// v with the given number of decimals (0 to 5 use DecFormats).
QString fmtDec(double v, int decimals, const QLocale &loc = QLocale());

// The runtime's default text of a double: a whole number without decimals,
// any other number with as many decimals as it needs (15 significant digits).
QString defaultText(double v);

struct CurrencyInfo {
    QString symbol;
    int position = 1; // 1 before the amount, 2 after
};

// From the locale's currency text of 0 with no decimals ("$0", "0 €").
CurrencyInfo currencyFromSample(const QString &sample);
CurrencyInfo currencyFromLocale(const QLocale &loc);

// The characters of a text as a person counts them: a pair of surrogates is one.
qsizetype characterCount(QStringView text);

namespace twips {
inline constexpr int PerInch = 1440;
// Whole pixels for a length in twips at dpi dots per inch.
int toPixels(double twips, double dpi);
double fromPixels(double pixels, double dpi);
} // namespace twips

} // namespace tw
