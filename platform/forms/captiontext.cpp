#include "captiontext.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRectF>
#include <QStringList>
#include <QTextLayout>
#include <algorithm>

namespace tw {

QString captionDisplayText(const QString &caption)
{
    QString text = caption;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    // Blanks at the ends of a line are part of the caption's placing.
    QStringList lines = text.split(u'\n');
    for (QString &line : lines) {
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
    const qsizetype lead = letters.isEmpty() ? 0 : QString(text).replace(QChar(0x00A0), u' ').indexOf(letters);
    const double all = fm.horizontalAdvance(text), leadW = fm.horizontalAdvance(text.left(lead));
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

void drawCutCaptionText(QPainter &p, const QRectF &rect, const QString &caption, const QFont &font, int flags)
{
    QTextLayout layout;
    layOut(layout, caption, font, rect.width(), flags);
    const QString text = layout.text();
    const QFontMetricsF fm(font);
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
    const Qt::Alignment horizontal = Qt::Alignment(flags) & Qt::AlignHorizontal_Mask;
    p.save();
    p.setClipRect(rect, Qt::IntersectClip);
    p.setFont(font);
    for (int i = 0; i < shown; ++i) {
        const QTextLine line = layout.lineAt(i);
        const bool last = i == shown - 1 && shown < layout.lineCount();
        QString piece = text.mid(line.textStart(), last ? -1 : line.textLength());
        piece.replace(QChar::LineSeparator, u' ');
        piece = fm.elidedText(piece.trimmed(), Qt::ElideRight, rect.width());
        const QRectF band(rect.left(), top + line.y(), rect.width(), line.height());
        p.drawText(band, int(horizontal | Qt::AlignVCenter) | Qt::TextSingleLine, piece);
    }
    p.restore();
}

} // namespace tw
