#include "charttext.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <QTextOption>

namespace tw::powergraph {

namespace {

// Room the chart's axis title items keep around their text (their
// document margin on both sides), with a pixel to spare for rounding.
constexpr double kTitleMargin = 2 * 4 + 2;

// Where each line of `line` laid out in `width` starts, and its length;
// `anywhere` breaks a word too wide for the line between its letters.
QList<QPair<qsizetype, qsizetype>> BreakLine(const QString &line, const QFont &font, double width, bool anywhere)
{
    QTextLayout layout(line, font);
    QTextOption option;
    option.setWrapMode(anywhere ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::WordWrap);
    layout.setTextOption(option);
    QList<QPair<qsizetype, qsizetype>> out;
    layout.beginLayout();
    for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
        l.setLineWidth(width);
        out.append({l.textStart(), l.textLength()});
    }
    layout.endLayout();
    return out;
}

} // namespace

QStringList FitLines(const QString &text, const QFont &font, double width)
{
    QStringList out;
    const QFontMetricsF fm(font);
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (width <= 0 || fm.horizontalAdvance(line) <= width) {
            out << line;
            continue;
        }
        const auto pieces = BreakLine(line, font, width, true);
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            QString piece = line.mid(pieces[i].first, pieces[i].second);
            // The blank a line was broken at ends no line.
            if (i + 1 < pieces.size())
                while (piece.endsWith(QLatin1Char(' ')))
                    piece.chop(1);
            out << piece;
        }
    }
    return out;
}

QString AxisTitleMarkup(const QString &title, const QFont &font, double length)
{
    const double room = length - kTitleMargin;
    // The chart reads its titles as markup, so a name's own "<" or "&" is
    // escaped to stay letters.
    if (title.isEmpty() || room <= 0 || QFontMetricsF(font).horizontalAdvance(title) <= room)
        return title.toHtmlEscaped();
    // Between words only (and between the letters of scripts without
    // blanks): a word too long for its axis is shortened, not split.
    const auto pieces = BreakLine(title, font, room, false);
    if (pieces.size() < 2)
        return title.toHtmlEscaped();
    const QString first = title.left(pieces[0].first + pieces[0].second).trimmed();
    const QString rest = title.mid(pieces[1].first).trimmed();
    return first.toHtmlEscaped() + QStringLiteral("<br>") + rest.toHtmlEscaped();
}

} // namespace tw::powergraph
