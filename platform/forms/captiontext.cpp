/*
 * Lays out a caption as lines of text, measures them, shortens what does not fit and paints the
 * result. Measuring and drawing go through one layout helper, so a height measured beforehand
 * matches what is painted with the same font, width and flags. A text too long for its rect is
 * laid out the same way, but then the lines that fit are picked, elided and painted one by one,
 * each in its own band. Line breaking for tooltips stands apart and works on the text as given.
 */
#include "captiontext.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRectF>
#include <QRegularExpression>
#include <QStringList>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <limits>

namespace tw {

QString captionDisplayText(const QString &caption)
{
    QString text = caption;
    // The pair goes first: if lone carriage returns were replaced before it, one "\r\n" would turn
    // into two line breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    // Blanks at the ends of a line are part of the caption's placing.
    QStringList lines = text.split(u'\n');
    for (QString &line : lines) {
        // Blanks between words stay ordinary, so the layout can still wrap there: in "  a b " only
        // the first two and the last change. A line of blanks alone is used up by this first loop.
        for (qsizetype i = 0; i < line.size() && line[i] == u' '; ++i)
            line[i] = QChar(0x00A0);
        for (qsizetype i = line.size() - 1; i >= 0 && line[i] == u' '; --i)
            line[i] = QChar(0x00A0);
    }
    return lines.join(u'\n');
}

namespace {

// Lays the text out from y 0; returns the total height.
double layOut(QTextLayout &layout, const QString &caption, const QFont &font, double width, int flags)
{
    QString text = captionDisplayText(caption);
    // QTextLayout breaks a line at this character, not at a line feed. One character replaces one,
    // so positions in the text stay the same.
    text.replace(u'\n', QChar::LineSeparator);
    layout.setText(text);
    layout.setFont(font);
    QTextOption option(Qt::Alignment(flags) & Qt::AlignHorizontal_Mask);
    option.setWrapMode(flags & Qt::TextWordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    double y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height(); // ascent + descent: the font's own height
    }
    layout.endLayout();
    return y;
}

} // namespace

double captionTextHeight(const QString &caption, const QFont &font, double width, int flags)
{
    QTextLayout layout;
    return layOut(layout, caption, font, width, flags);
}

QRectF captionLetters(const QString &caption, const QFont &font, const QRectF &rect, int flags)
{
    const QString text = captionDisplayText(caption);
    const QFontMetricsF fm(font);
    const QString letters = QString(text).replace(QChar(0x00A0), u' ').trimmed();
    // No-break spaces are swapped one for one, so the index found here is also valid in text. A
    // caption of blanks alone gives 0 and a rectangle without width.
    const qsizetype lead = letters.isEmpty() ? 0 : QString(text).replace(QChar(0x00A0), u' ').indexOf(letters);
    const double all = fm.horizontalAdvance(text), leadW = fm.horizontalAdvance(text.left(lead));
    // The whole text is aligned, blanks included: in a rect from 0 to 100, a centred text 40 wide
    // with 6 of leading blanks starts at 30 and its letters at 36.
    double x = rect.left();
    if (flags & Qt::AlignRight)
        x = rect.right() - all;
    else if (flags & Qt::AlignHCenter)
        x = rect.left() + (rect.width() - all) / 2;
    double y = rect.top();
    if (flags & Qt::AlignBottom)
        y = rect.bottom() - fm.height();
    else if (flags & Qt::AlignVCenter)
        y = rect.top() + (rect.height() - fm.height()) / 2;
    return QRectF(x + leadW, y, fm.horizontalAdvance(letters), fm.height());
}

void drawCaptionText(QPainter &p, const QRectF &rect, const QString &caption, const QFont &font, int flags,
                     int scrollY)
{
    QTextLayout layout;
    const double h = layOut(layout, caption, font, rect.width(), flags);
    double top = rect.top();
    if (h <= rect.height()) {
        if (flags & Qt::AlignBottom)
            top = rect.bottom() - h;
        else if (flags & Qt::AlignVCenter)
            top = rect.top() + (rect.height() - h) / 2;
    }
    p.save();
    p.setClipRect(rect, Qt::IntersectClip);
    layout.draw(&p, QPointF(rect.left(), top - scrollY));
    p.restore();
}

} // namespace tw

namespace tw {

namespace {

// The number a line ends in, with the blanks before it: a group in brackets
// holding a digit ("(80)", "($1,500)") or a last word with a digit.
qsizetype numberTail(const QString &line)
{
    // The second form needs a blank before the word, so "A12" alone has no tail, while "Level 12"
    // has one from position 5, its blank included.
    static const QRegularExpression tail(
        QStringLiteral("(?:[\\s\\x{00A0}]*\\([^()]*\\d[^()]*\\)|[\\s\\x{00A0}]+[^\\s\\x{00A0}]*\\d[^\\s\\x{00A0}]*)"
                       "[\\s\\x{00A0}]*$"));
    const QRegularExpressionMatch m = tail.match(line);
    return m.hasMatch() ? m.capturedStart() : -1;
}

} // namespace

QString elideKeepingNumber(const QString &line, const QFont &font, double width)
{
    const QFontMetricsF fm(font);
    if (fm.horizontalAdvance(line) <= width)
        return line;
    const qsizetype at = numberTail(line);
    if (at > 0) {
        const QString tail = line.mid(at);
        // The text before the number gets what the number leaves: of a width of 100, a tail of 30
        // leaves 70. If that holds no more than an ellipsis, the whole line is elided instead.
        const double room = width - fm.horizontalAdvance(tail);
        if (room > fm.horizontalAdvance(QChar(0x2026)))
            return fm.elidedText(line.left(at), Qt::ElideRight, room) + tail;
    }
    return fm.elidedText(line, Qt::ElideRight, width);
}

std::vector<CutLine> cutCaptionLines(const QString &caption, const QFont &font, const QRectF &rect, int flags)
{
    QTextLayout layout;
    layOut(layout, caption, font, rect.width(), flags);
    const QString text = layout.text();
    int shown = 0;
    while (shown < layout.lineCount() && layout.lineAt(shown).rect().bottom() <= rect.height() + 0.5)
        ++shown;
    shown = std::max(shown, 1);
    double top = rect.top();
    const double h = layout.lineAt(shown - 1).rect().bottom();
    if (flags & Qt::AlignBottom)
        top = rect.bottom() - h;
    else if (flags & Qt::AlignVCenter)
        top = rect.top() + (rect.height() - h) / 2;
    std::vector<CutLine> out;
    for (int i = 0; i < shown; ++i) {
        const QTextLine line = layout.lineAt(i);
        const bool last = i == shown - 1 && shown < layout.lineCount();
        // When more lines follow, the last one shown takes all the remaining text (-1), so a
        // number at the very end of the caption is still found. Breaks inside it become blanks, as
        // it is drawn as one line.
        QString piece = text.mid(line.textStart(), last ? -1 : line.textLength());
        piece.replace(QChar::LineSeparator, u' ');
        const QRectF band(rect.left(), top + line.y(), rect.width(), line.height());
        out.push_back({elideKeepingNumber(piece.trimmed(), font, rect.width()), band});
    }
    return out;
}

QString captionWithin(const QString &caption, const QFont &smallest, const QSizeF &area)
{
    const double lineHeight = std::max(QFontMetricsF(smallest).height(), 1.0);
    // An area 100 wide and 50 high with lines of 10 gives 6 lines, the extra one for a line partly
    // visible, of 102 characters each. A caption of up to 714 is returned whole; a longer one
    // keeps about its first 612 and last 102.
    const qsizetype lines = static_cast<qsizetype>(std::max(area.height(), 0.0) / lineHeight) + 1;
    // A line's characters and the break that ends it.
    const qsizetype perLine = static_cast<qsizetype>(std::ceil(std::max(area.width(), 0.0))) + 2;
    const qsizetype head = lines * perLine;
    if (caption.size() <= head + perLine)
        return caption;
    qsizetype headEnd = head, tailStart = caption.size() - perLine;
    // A character outside the first plane stays whole on either side.
    if (caption[headEnd - 1].isHighSurrogate())
        --headEnd;
    if (caption[tailStart].isLowSurrogate())
        ++tailStart;
    return caption.left(headEnd) + QChar(0x2026) + caption.mid(tailStart);
}

namespace {

// The lines of wrappedLines, no more than `most` and one (which tells that
// more follow).
QStringList linesOf(const QString &text, const QFont &font, double width, qsizetype most)
{
    QStringList lines;
    const QStringList paragraphs = text.split(u'\n');
    for (const QString &paragraph : paragraphs) {
        if (lines.size() > most)
            break;
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        bool any = false;
        for (QTextLine line = layout.createLine(); line.isValid() && lines.size() <= most; line = layout.createLine()) {
            line.setLineWidth(std::max(width, 1.0));
            lines += paragraph.mid(line.textStart(), line.textLength());
            any = true;
        }
        layout.endLayout();
        if (!any)
            lines += QString();
    }
    return lines;
}

} // namespace

QString wrappedLines(const QString &text, const QFont &font, double width)
{
    return linesOf(text, font, width, std::numeric_limits<qsizetype>::max() - 1).join(u'\n');
}

QString boundedLines(const QString &text, const QFont &font, double width, int most)
{
    // Asked for 3, linesOf returns 4 when more follow, and that fourth line is the only sign that
    // something is cut.
    QStringList lines = linesOf(text, font, width, std::max(most, 1));
    if (lines.size() <= std::max(most, 1))
        return lines.join(u'\n');
    lines.resize(std::max(most, 1));
    QString &last = lines.last();
    const QFontMetricsF metrics(font);
    const QString ellipsis(QChar(0x2026));
    while (!last.isEmpty() && metrics.horizontalAdvance(last + ellipsis) > width) {
        last.chop(last.size() >= 2 && last.back().isLowSurrogate() ? 2 : 1);
    }
    last += ellipsis;
    return lines.join(u'\n');
}

void drawCutCaptionText(QPainter &p, const QRectF &rect, const QString &caption, const QFont &font, int flags)
{
    // cutCaptionLines has already used the vertical part of flags to place the bands, so only the
    // horizontal part counts inside a band.
    const Qt::Alignment horizontal = Qt::Alignment(flags) & Qt::AlignHorizontal_Mask;
    p.save();
    p.setClipRect(rect, Qt::IntersectClip);
    p.setFont(font);
    for (const CutLine &line : cutCaptionLines(caption, font, rect, flags))
        p.drawText(line.band, int(horizontal | Qt::AlignVCenter) | Qt::TextSingleLine, line.text);
    p.restore();
}

} // namespace tw
