/*
 * Supplies the report builders with their texts: catalogue sentences looked up by key, and numbers
 * turned into strings. Fixed-decimal output goes through one formatter, which pattern and the
 * non-finite case of plain also use. The work-sheet readers pass a request on to callbacks held in
 * the inputs.
 */
#include "textkit.h"

#include "Cost.h"
#include "platform/forms/numfmt.h"
#include "platform/texts/catalogue.h"
#include "platform/texts/textfill.h"

#include <QString>
#include <charconv>
#include <cmath>
#include <limits>

namespace tw::reports {

namespace {
const texts::Catalogue &catalogue()
{
    return texts::Catalogue::Shared(QStringLiteral(":/reports/reporttexts.json"));
}
} // namespace

const std::string &T(const std::string &key) { return catalogue().Get(key); }

std::string F(const std::string &key, std::initializer_list<std::string> values)
{
    return texts::Fill(T(key), values);
}

std::string lower(const std::string &s) { return QString::fromStdString(s).toLower().toStdString(); }

void AddLineBreaks(std::string &text, int count)
{
    if (count == 1)
        text += '\r';
    else if (count == 2)
        text += "\r\r";
}

std::string plain(double v)
{
    // Infinity and NaN take the same route as in the other number texts.
    if (!std::isfinite(v))
        return fixed(v, 0);
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    std::string s(buf, r.ptr);
    // Negative zero would otherwise print with its sign.
    return s == "-0" ? "0" : s;
}

std::string fixed(double v, int decimals) { return FormatFixed(v, decimals); }

std::string pattern(double v, const std::string &pat)
{
    // Only the characters after the point count: "0.000" gives 5 - 1 - 1 = 3 decimals, a pattern
    // without a point none.
    const auto dot = pat.find('.');
    return fixed(v, dot == std::string::npos ? 0 : int(pat.size() - dot - 1));
}

std::string money(const ReportInputs &in, double v)
{
    double r = std::nearbyint(v); // the default rounding mode takes halves to even
    const double top = std::numeric_limits<std::int32_t>::max();
    // Must come before the clamp, which would let NaN through to the integer cast.
    if (!std::isfinite(r))
        r = 0;
    r = std::clamp(r, -top, top);
    return ReFormatCurrency(static_cast<std::int32_t>(r), in.currencySymbol, in.currencyPosition,
                            in.groupSeparator);
}

std::string trimmed(const std::string &s) { return QString::fromStdString(s).trimmed().toStdString(); }

std::string IccText(const ReportInputs &in, int k, int col, bool points)
{
    return in.icc ? in.icc(k, col, points) : std::string();
}

std::string TauText(const ReportInputs &in, int k, int col) { return in.tau ? in.tau(k, col) : std::string(); }

// The tolerance is absolute, and NaN equals nothing.
bool same(double a, double b) { return std::fabs(a - b) < 1e-9; }

} // namespace tw::reports
