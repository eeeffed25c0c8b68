#include "format.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace tw {

namespace {

// A finite double as sign, 15 significant digits and the power of ten of the
// first digit.
struct Decimal {
    bool negative = false;
    std::string digits; // 15 digits, first one nonzero unless the value is 0
    int exponent = 0;   // value = d0.d1d2... * 10^exponent
};

Decimal toDecimal(double v)
{
    Decimal d;
    d.negative = std::signbit(v);
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 14);
    std::string s(buf, res.ptr);
    auto e = s.find('e');
    std::string mant = s.substr(0, e);
    d.exponent = std::atoi(s.c_str() + e + 1);
    for (char c : mant)
        if (c != '.')
            d.digits.push_back(c);
    return d;
}

// The whole and fraction digits of |v| rounded to `decimals` places.
void roundedParts(double v, int decimals, Rounding mode, bool &negative, std::string &whole,
                  std::string &frac)
{
    Decimal d = toDecimal(v);
    negative = d.negative;
    // Digits laid out from position 10^(exponent) downwards; keep those down
    // to 10^-decimals.
    const int intDigits = d.exponent + 1;
    int keep = intDigits + decimals; // number of leading digits kept
    std::string kept;
    bool roundUp = false;
    if (keep < 0) {
        kept.clear();
    } else if (keep >= static_cast<int>(d.digits.size())) {
        kept = d.digits + std::string(keep - d.digits.size(), '0');
    } else {
        kept = d.digits.substr(0, keep);
        char next = d.digits[keep];
        bool restNonZero = d.digits.find_first_not_of('0', keep + 1) != std::string::npos;
        if (mode == Rounding::HalfAwayFromZero) {
            roundUp = next >= '5';
        } else if (next > '5' || (next == '5' && restNonZero)) {
            roundUp = true;
        } else if (next == '5') {
            int prev = keep > 0 ? kept.back() - '0' : 0;
            roundUp = (prev % 2) == 1;
        }
    }
    // Number with `decimals` fraction digits as a digit string.
    int total = intDigits + decimals; // digits of the kept number, may be <= 0
    std::string num;
    if (total <= 0)
        num = std::string(decimals + 1, '0');
    else
        num = kept;
    if (roundUp) {
        int i = static_cast<int>(num.size()) - 1;
        while (i >= 0 && num[i] == '9')
            num[i--] = '0';
        if (i >= 0)
            ++num[i];
        else
            num.insert(num.begin(), '1');
    }
    // Prefix zeros so there is at least one whole digit.
    if (static_cast<int>(num.size()) < decimals + 1)
        num.insert(0, decimals + 1 - num.size(), '0');
    whole = num.substr(0, num.size() - decimals);
    frac = num.substr(num.size() - decimals);
    auto nz = whole.find_first_not_of('0');
    whole = nz == std::string::npos ? std::string() : whole.substr(nz);
}

} // namespace

double roundDecimals(double v, int decimals, Rounding mode)
{
    if (!std::isfinite(v))
        return v;
    bool neg;
    std::string whole, frac;
    roundedParts(v, decimals, mode, neg, whole, frac);
    std::string s = (neg ? "-" : "") + (whole.empty() ? std::string("0") : whole);
    if (!frac.empty())
        s += "." + frac;
    return std::strtod(s.c_str(), nullptr);
}

std::int64_t toWhole(double v)
{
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
    const int maxFrac = minFrac + static_cast<int>(fracPat.count(u'#'));

    bool neg;
    std::string whole, frac;
    roundedParts(v, maxFrac, Rounding::HalfAwayFromZero, neg, whole, frac);
    while (static_cast<int>(frac.size()) > minFrac && !frac.empty() && frac.back() == '0')
        frac.pop_back();
    if (static_cast<int>(whole.size()) < minInt)
        whole.insert(0, minInt - whole.size(), '0');

    QString w = QString::fromStdString(whole);
    if (grouping) {
        const QString sep = loc.groupSeparator();
        for (qsizetype i = w.size() - 3; i > 0; i -= 3)
            w.insert(i, sep);
    }
    QString out = w;
    if (!frac.empty())
        out += loc.decimalPoint() + QString::fromStdString(frac);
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
    info.position = (zeroAt < 0 || symAt < zeroAt) ? 1 : 2;
    return info;
}

CurrencyInfo currencyFromLocale(const QLocale &loc)
{
    return currencyFromSample(loc.toCurrencyString(0.0, QString(), 0));
}

namespace twips {
int toPixels(double twips, double dpi)
{
    return static_cast<int>(std::lround(twips * dpi / PerInch));
}
double fromPixels(double pixels, double dpi)
{
    return pixels * PerInch / dpi;
}
} // namespace twips

} // namespace tw
