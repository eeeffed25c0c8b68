/*
 * Turns doubles into text and finds a currency's symbol and side. formatNumber does the main work:
 * it counts placeholders, lets roundedParts split the number into digit strings, then trims, pads,
 * groups and signs them. fmtDec picks a pattern for it, while defaultText goes to it just for
 * values that are not finite.
 */
#include "format.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace tw {

std::int64_t toWhole(double v)
{
    // Exact halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    return static_cast<std::int64_t>(roundDecimals(v, 0, Rounding::HalfToEven));
}

const std::array<QString, 6> &decFormats()
{
    static const std::array<QString, 6> f{"0", "0.0", "0.00", "0.000", "0.0000", "0.00000"};
    return f;
}

QString formatNumber(double v, QStringView pattern, const QLocale &loc)
{
    if (std::isnan(v))
        return QStringLiteral("NaN");
    if (std::isinf(v))
        return v < 0 ? QStringLiteral("-Inf") : QStringLiteral("Inf");
    const qsizetype point = pattern.indexOf(u'.');
    QStringView intPat = point < 0 ? pattern : pattern.left(point);
    QStringView fracPat = point < 0 ? QStringView() : pattern.mid(point + 1);
    const int minInt = static_cast<int>(intPat.count(u'0'));
    const bool grouping = intPat.contains(u',');
    const int minFrac = static_cast<int>(fracPat.count(u'0'));
    // "0.0##" allows 1 to 3 decimals: 1.25 comes back from rounding with 250, which the loop below
    // trims to 25.
    const int maxFrac = minFrac + static_cast<int>(fracPat.count(u'#'));

    DecimalParts p = roundedParts(v, maxFrac, Rounding::HalfAwayFromZero);
    const bool neg = p.negative;
    std::string &whole = p.whole, &frac = p.frac;
    while (static_cast<int>(frac.size()) > minFrac && !frac.empty() && frac.back() == '0')
        frac.pop_back();
    if (static_cast<int>(whole.size()) < minInt)
        whole.insert(0, minInt - whole.size(), '0');

    QString w = QString::fromStdString(whole);
    if (grouping) {
        const QString sep = loc.groupSeparator();
        // Working from the right keeps the places still to come valid: 1234567 gets separators at
        // 4, then at 1.
        for (qsizetype i = w.size() - 3; i > 0; i -= 3)
            w.insert(i, sep);
    }
    QString out = w;
    if (!frac.empty())
        out += loc.decimalPoint() + QString::fromStdString(frac);
    // Judged on the rounded digits, so -0.04 with "0.0" shows as 0.0 without a minus.
    const bool allZero = whole.find_first_not_of('0') == std::string::npos
                         && frac.find_first_not_of('0') == std::string::npos;
    if (neg && !allZero)
        out.prepend(u'-');
    return out;
}

QString fmtDec(double v, int decimals, const QLocale &loc)
{
    if (decimals < 0)
        decimals = 0;
    if (decimals <= 5)
        return formatNumber(v, decFormats()[decimals], loc);
    return formatNumber(v, QStringLiteral("0.") + QString(decimals, QLatin1Char('0')), loc);
}

QString defaultText(double v)
{
    if (!std::isfinite(v))
        return formatNumber(v, u"0");
    // Below 1e15 a whole value fits 15 digits and prints plainly; 1e15 itself goes on to the 'g'
    // format and becomes 1e+15.
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(static_cast<qint64>(v));
    QString s = QString::number(v, 'g', 15);
    return s;
}

CurrencyInfo currencyFromSample(const QString &sample)
{
    CurrencyInfo info;
    QString sym = sample;
    sym.remove(u'0');
    // Only ordinary blanks are trimmed; a no-break space stays in the symbol.
    qsizetype b = 0, e = sym.size();
    while (b < e && sym[b] == u' ')
        ++b;
    while (e > b && sym[e - 1] == u' ')
        --e;
    info.symbol = sym.mid(b, e - b);
    const qsizetype symAt = info.symbol.isEmpty() ? 0 : sample.indexOf(info.symbol);
    const qsizetype zeroAt = sample.indexOf(u'0');
    // In "$0" the symbol is at 0 and the zero at 1, giving 1; in "0 €" they are at 2 and 0, giving
    // 2.
    info.position = (zeroAt < 0 || symAt < zeroAt) ? 1 : 2;
    return info;
}

CurrencyInfo currencyFromLocale(const QLocale &loc)
{
    return currencyFromSample(loc.toCurrencyString(0.0, QString(), 0));
}

qsizetype characterCount(QStringView text)
{
    qsizetype n = text.size();
    // A surrogate without its partner still counts as one.
    for (qsizetype i = 0; i + 1 < text.size(); ++i)
        if (text[i].isHighSurrogate() && text[i + 1].isLowSurrogate())
            --n;
    return n;
}

namespace twips {
int toPixels(double twips, double dpi)
{
    // At 96 dpi a pixel is 15 twips, so 7 twips round to 0 and 8 to 1.
    return static_cast<int>(std::lround(twips * dpi / PerInch));
}
double fromPixels(double pixels, double dpi)
{
    return pixels * PerInch / dpi;
}
} // namespace twips

} // namespace tw
