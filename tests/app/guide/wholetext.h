// Whether every text of a window can be read whole, measured with each
// widget's own font metrics: a caption panel's text fits its text area at
// the font's height a line, or its shown scroll bar reaches the last line;
// an option's, check box's or button's caption fits beside its mark. A text
// too long for any readable size is reachable when the widget's tooltip holds
// it whole; painted, its letters never lie under a control, and no control
// with a text is cut by the edges of what holds it.
#pragma once

#include "forms/captiontext.h"
#include "forms/controls.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetricsF>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QTableWidget>
#include <QHeaderView>
#include <QAbstractScrollArea>
#include <QImage>
#include <QTextLayout>
#include <QPainter>
#include <QToolBar>
#include <QToolButton>
#include "forms/commandbar.h"

#include <gtest/gtest.h>
#include <cmath>

namespace wholetext {

inline QString nameOf(const QWidget *w)
{
    QString n = w->objectName();
    const QVariant i = w->property("Index");
    return i.isValid() ? QStringLiteral("%1(%2)").arg(n).arg(i.toInt()) : n;
}

// Lines the text takes at the given width, laid out by Qt's text engine as
// it breaks lines (between words, or inside a word longer than the line);
// the width the widest needs comes back in needWidth, their height in
// needHeight.
inline int lineCount(const QFont &font, const QString &text, double width, bool wrap, double &needWidth,
                     double &needHeight)
{
    QTextLayout layout(QString(text).replace(u'\n', QChar::LineSeparator), font);
    QTextOption option;
    option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    needWidth = needHeight = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine(), ++lines) {
        line.setLineWidth(width);
        needWidth = std::max(needWidth, line.naturalTextWidth());
        needHeight += line.height();
    }
    layout.endLayout();
    return lines;
}

inline ::testing::AssertionResult CaptionReadable(const tw::CaptionPanel *p)
{
    const QString text = tw::captionDisplayText(p->Caption());
    const QFontMetricsF fm(p->font());
    const QRect r = p->textRect();
    const QScrollBar *bar = p->scrollBar();
    const bool scrolls = bar && !bar->isHidden();
    if (!p->contentsRect().contains(r))
        return ::testing::AssertionFailure() << "text area outside the panel";
    if (scrolls && bar->geometry().intersects(r))
        return ::testing::AssertionFailure() << "text area under the scroll bar";
    double needWidth = 0, needHeight = 0;
    const int lines = lineCount(p->font(), text, r.width(), p->wordWrap(), needWidth, needHeight);
    auto fail = [&] {
        return ::testing::AssertionFailure()
               << nameOf(p).toStdString() << " " << lines << " lines need " << needWidth << " x " << needHeight
               << " px, the area is " << r.width() << " x " << r.height() << (scrolls ? " with a scroll bar" : "")

               << ": \"" << p->Caption().toStdString() << "\"";
    };
    const double reach = r.height() + (scrolls ? bar->maximum() : 0);
    const bool fits = needWidth <= r.width() + 0.5 && needHeight <= reach + 0.5;
    // Too long to show: the tooltip holds it whole.
    if (!fits && p->toolTip() != text)
        return fail();
    // The lines of a wrapped caption are not under a control the panel holds.
    if (fits && lines > 1 && !scrolls) {
        const Qt::Alignment a = p->qtAlignment();
        double y = r.top();
        if (a & Qt::AlignBottom)
            y = r.top() + r.height() - needHeight;
        else if (a & Qt::AlignVCenter)
            y = r.top() + (r.height() - needHeight) / 2;
        const QRectF block(r.left() + 1, y + 1, r.width() - 2, needHeight - 2);
        for (const QWidget *c : p->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (c != bar && c->isVisibleTo(p) && QRectF(c->geometry()).intersects(block))
                return ::testing::AssertionFailure() << nameOf(p).toStdString() << " \"" << p->Caption().toStdString()
                                                     << "\" lies under " << nameOf(c).toStdString();
    }
    // Cut: each line it draws lies in its text area, clear of the controls
    // the panel holds.
    if (!fits && p->isCut())
        for (const tw::CutLine &line : tw::cutCaptionLines(p->Caption(), p->font(), r, p->textFlags())) {
            const QRectF letters =
                tw::captionLetters(line.text, p->font(), line.band, p->textFlags()).adjusted(1, 1, -1, -1);
            if (letters.left() < r.left() - 0.5 || letters.right() > r.right() + 1.5)
                return ::testing::AssertionFailure() << nameOf(p).toStdString() << " \"" << line.text.toStdString()
                                                     << "\" runs out of its text area";
            for (const QWidget *c : p->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                if (c != bar && c->isVisibleTo(p) && QRectF(c->geometry()).intersects(letters))
                    return ::testing::AssertionFailure() << nameOf(p).toStdString() << " \""
                                                         << line.text.toStdString() << "\" lies under "
                                                         << nameOf(c).toStdString();
        }
    if (!fits)
        return ::testing::AssertionSuccess();
    // A one-line caption: its letters are not under a control the panel holds
    // (a spin button beside a number).
    if (lines == 1) {
        const QString ink = text.trimmed();
        const qsizetype lead = text.indexOf(ink);
        const double inkW = fm.horizontalAdvance(ink), leadW = fm.horizontalAdvance(text.left(lead));
        const Qt::Alignment a = p->qtAlignment();
        double x = r.left() + leadW;
        if (a & Qt::AlignRight)
            x = r.left() + r.width() - needWidth + leadW;
        else if (a & Qt::AlignHCenter)
            x = r.left() + (r.width() - needWidth) / 2 + leadW;
        double y = r.top();
        if (a & Qt::AlignBottom)
            y = r.top() + r.height() - fm.height();
        else if (a & Qt::AlignVCenter)
            y = r.top() + (r.height() - fm.height()) / 2;
        // A pixel's grace at each edge: the font's box is wider than its ink.
        const QRectF letters(x + 1, y + 1, inkW - 2, fm.height() - 2);
        for (const QWidget *c : p->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (c != bar && c->isVisibleTo(p) && QRectF(c->geometry()).intersects(letters))
                return ::testing::AssertionFailure() << nameOf(p).toStdString() << " \"" << p->Caption().toStdString()
                                                     << "\" lies under " << nameOf(c).toStdString();
    }
    return ::testing::AssertionSuccess();
}

// The panel painted without the controls it holds: no letter of its caption
// falls where one of those controls lies.
inline ::testing::AssertionResult InkClearOfControls(const tw::CaptionPanel *p)
{
    if (p->FloodPercent() >= 0 || p->Caption().trimmed().isEmpty())
        return ::testing::AssertionSuccess();
    QList<const QWidget *> controls;
    for (const QWidget *c : p->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (c != p->scrollBar() && c->isVisibleTo(p))
            controls << c;
    if (controls.isEmpty())
        return ::testing::AssertionSuccess();
    const qreal dpr = p->devicePixelRatioF();
    QImage img((QSizeF(p->size()) * dpr).toSize(), QImage::Format_RGB32);
    img.setDevicePixelRatio(dpr);
    img.fill(p->BackColor());
    const_cast<tw::CaptionPanel *>(p)->render(&img, QPoint(), QRegion(), QWidget::RenderFlags());
    const QRgb back = p->BackColor().rgb();
    // The bevel's lines smear a pixel inward at a fractional scale.
    const QRect inner = p->contentsRect().adjusted(1, 1, -1, -1);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QPoint at(int(x / dpr), int(y / dpr));
            if (!inner.contains(at) || img.pixel(x, y) == back)
                continue;
            for (const QWidget *c : controls)
                if (c->geometry().adjusted(1, 1, -1, -1).contains(at)) // a pixel's grace for smoothing
                    return ::testing::AssertionFailure() << nameOf(p).toStdString() << " \""
                                                         << p->Caption().toStdString() << "\" paints at " << at.x()
                                                         << "," << at.y() << " under " << nameOf(c).toStdString();
        }
    return ::testing::AssertionSuccess();
}

// Where a caption panel's letters lie, in its own pixels: the letters of a
// one-line caption, the block of a wrapped one.
inline QRectF TextBlock(const tw::CaptionPanel *p)
{
    const QString text = tw::captionDisplayText(p->Caption());
    const QFontMetricsF fm(p->font());
    const QRect r = p->textRect();
    double needWidth = 0, laid = 0;
    const int lines = lineCount(p->font(), text, r.width(), p->wordWrap(), needWidth, laid);
    if (lines <= 1)
        return tw::captionLetters(p->Caption(), p->font(), r, p->textFlags()).adjusted(1, 1, -1, -1);
    const double needHeight = std::min<double>(laid, r.height());
    const Qt::Alignment a = p->qtAlignment();
    double x = r.left(), y = r.top();
    if (a & Qt::AlignRight)
        x = r.left() + r.width() - needWidth;
    else if (a & Qt::AlignHCenter)
        x = r.left() + (r.width() - needWidth) / 2;
    if (a & Qt::AlignBottom)
        y = r.top() + r.height() - needHeight;
    else if (a & Qt::AlignVCenter)
        y = r.top() + (r.height() - needHeight) / 2;
    return QRectF(x, y, std::min<double>(needWidth, r.width()), needHeight).adjusted(1, 1, -1, -1);
}

// What shows a text (a button, or a panel's letters, given in the widget's
// pixels) lies whole inside each widget that holds it, up to the window: an
// edge would cut it. Pages of a stack are laid out when shown, a scroll
// area's sheet reaches past its viewport, and a text wholly outside what
// holds it is not shown at all.
inline ::testing::AssertionResult InsideItsHolders(const QWidget *w, const QWidget *window, QRectF shown)
{
    for (const QWidget *c = w; c != window && c->parentWidget(); c = c->parentWidget()) {
        const QWidget *holder = c->parentWidget();
        if (holder->inherits("QStackedWidget"))
            break;
        // A scrolled sheet: what its viewport cuts, its scroll bars reach.
        if (holder->parentWidget() && qobject_cast<const QAbstractScrollArea *>(holder->parentWidget()) &&
            holder->objectName() == QLatin1String("qt_scrollarea_viewport"))
            break;
        shown.translate(c->pos());
        const QRectF room = QRectF(holder->rect()).adjusted(-0.5, -0.5, 0.5, 0.5);
        // Wholly outside, it is not shown there (a column the window's width leaves out).
        if (!room.intersects(shown))
            return ::testing::AssertionSuccess();
        if (!room.contains(shown))
            return ::testing::AssertionFailure()
                   << nameOf(w).toStdString() << " is cut by the edge of " << nameOf(holder).toStdString() << ": "
                   << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height() << " in "
                   << holder->width() << "x" << holder->height();
    }
    return ::testing::AssertionSuccess();
}

// A check box, option or push button: the caption fits where the style puts it.
inline ::testing::AssertionResult ButtonReadable(const QAbstractButton *b)
{
    QString text = b->text();
    text.remove(QLatin1Char('&'));
    const QFontMetricsF fm(b->font());
    const double need = fm.horizontalAdvance(text);
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    double room = b->width();
    if (qobject_cast<const QRadioButton *>(b))
        room = b->style()->subElementRect(QStyle::SE_RadioButtonContents, &opt, b).width();
    else if (qobject_cast<const QCheckBox *>(b))
        room = b->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, b).width();
    else if (qobject_cast<const QPushButton *>(b))
        room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b).width();
    if (need > room + 0.5 && b->toolTip() != text)
        return ::testing::AssertionFailure() << nameOf(b).toStdString() << " \"" << text.toStdString() << "\" needs "
                                             << need << " px, has " << room;
    // A push button centres its caption: one too wide loses both its ends,
    // whatever its tooltip holds.
    if (need > room + 0.5 && qobject_cast<const QPushButton *>(b))
        return ::testing::AssertionFailure() << nameOf(b).toStdString() << " \"" << text.toStdString()
                                             << "\" is cut at both ends: needs " << need << " px, has " << room;
    return ::testing::AssertionSuccess();
}

// A tool button that shows its caption is as wide as its caption needs:
// narrower, the style elides it.
inline ::testing::AssertionResult ToolButtonReadable(const QToolButton *b)
{
    if (b->toolButtonStyle() == Qt::ToolButtonIconOnly || b->text().isEmpty())
        return ::testing::AssertionSuccess();
    if (b->width() + 0.5 < b->sizeHint().width())
        return ::testing::AssertionFailure() << nameOf(b).toStdString() << " \"" << b->text().toStdString()
                                             << "\" needs " << b->sizeHint().width() << " px, has " << b->width();
    return ::testing::AssertionSuccess();
}

// Each line of a text needs its advance plus the margins the view draws
// inside a cell or a head.
inline double widestLine(const QFontMetricsF &fm, const QString &text)
{
    double w = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        w = std::max(w, fm.horizontalAdvance(line));
    return w;
}

// Every head and cell of the shown columns fits its column, and every head
// its header's height: a table cell or head is not elided.
inline ::testing::AssertionResult TableReadable(const QTableWidget *t)
{
    const QStyle *st = t->style();
    const int cellMargin = 2 * (st->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, t) + 1);
    const QHeaderView *head = t->horizontalHeader();
    const int headMargin = 2 * st->pixelMetric(QStyle::PM_HeaderMargin, nullptr, head);
    for (int c = 0; c < t->columnCount(); ++c) {
        if (t->isColumnHidden(c) || t->columnWidth(c) <= 0)
            continue;
        const double room = t->columnWidth(c);
        if (head->isVisible())
            if (const QTableWidgetItem *h = t->horizontalHeaderItem(c); h && !h->text().isEmpty()) {
                const QFontMetricsF fm(h->font().resolve(head->font()));
                const double need = widestLine(fm, h->text()) + headMargin;
                const double high = (h->text().count(QLatin1Char('\n')) + 1) * fm.height();
                if (need > room + 0.5 || high > head->height() + 0.5)
                    return ::testing::AssertionFailure()
                           << nameOf(t).toStdString() << " head " << c << " \"" << h->text().toStdString() << "\" needs "
                           << need << " x " << high << " px, has " << room << " x " << head->height();
            }
        for (int r = 0; r < t->rowCount(); ++r) {
            const QTableWidgetItem *it = t->item(r, c);
            if (!it || it->text().isEmpty() || t->isRowHidden(r) || t->rowHeight(r) <= 0)
                continue;
            const QFontMetricsF fm(it->font().resolve(t->font()));
            const double need = widestLine(fm, it->text()) + cellMargin;
            // Shortened by the view, the tooltip holds it whole.
            if (need > room + 0.5 && it->toolTip() != it->text())
                return ::testing::AssertionFailure() << nameOf(t).toStdString() << " cell " << r << "," << c << " \""
                                                     << it->text().toStdString() << "\" needs " << need
                                                     << " px, has " << room;
        }
    }
    return ::testing::AssertionSuccess();
}

// Every tool a toolbar band holds shows whole inside its row, in a row
// inside the window, none behind an overflow button; gives the number of
// tools shown.
inline int ExpectEveryToolInSight(tw::Band *band, const QWidget *window, const std::string &where)
{
    std::vector<QToolBar *> rows{band->toolBar()};
    rows.insert(rows.end(), band->moreRows().begin(), band->moreRows().end());
    for (QToolBar *row : rows) {
        if (!row->isVisible())
            continue;
        EXPECT_LE(row->geometry().right(), window->width()) << where << ": a row passes the window's edge";
        for (auto *ext : row->findChildren<QToolButton *>(QStringLiteral("qt_toolbar_ext_button")))
            EXPECT_FALSE(ext->isVisible()) << where << ": overflow button shown";
    }
    int shown = 0;
    for (tw::Tool *t : band->tools()) {
        if (!t->Visible())
            continue;
        const std::string name = where + ": " + t->Name().toStdString();
        QWidget *button = nullptr;
        for (QToolBar *row : rows)
            if (row->actions().contains(t->action()))
                button = row->widgetForAction(t->action());
        EXPECT_TRUE(button) << name;
        if (!button)
            continue;
        EXPECT_TRUE(button->isVisible()) << name;
        EXPECT_TRUE(button->parentWidget()->rect().contains(button->geometry())) << name;
        if (auto *tb = qobject_cast<QToolButton *>(button))
            EXPECT_TRUE(ToolButtonReadable(tb)) << name;
        ++shown;
    }
    return shown;
}

// Every shown text of the window; the failures name the window and the stage.
inline void ExpectWholeTexts(const QWidget *window, const std::string &where)
{
    for (const auto *p : window->findChildren<tw::CaptionPanel *>())
        if (!p->Caption().isEmpty() && p->isVisibleTo(window)) {
            EXPECT_TRUE(CaptionReadable(p)) << where;
            EXPECT_TRUE(InkClearOfControls(p)) << where;
            if (p->toolTip() != tw::captionDisplayText(p->Caption()))
                EXPECT_TRUE(InsideItsHolders(p, window, TextBlock(p))) << where;
        }
    for (const auto *b : window->findChildren<QAbstractButton *>())
        if (!b->text().isEmpty() && b->isVisibleTo(window) && b->width() > 0) {
            EXPECT_TRUE(ButtonReadable(b)) << where;
            EXPECT_TRUE(InsideItsHolders(b, window, b->rect())) << where;
        }
    for (const auto *b : window->findChildren<QToolButton *>())
        if (b->isVisibleTo(window) && b->width() > 0)
            EXPECT_TRUE(ToolButtonReadable(b)) << where;
    for (const auto *t : window->findChildren<QTableWidget *>())
        if (t->isVisibleTo(window))
            EXPECT_TRUE(TableReadable(t)) << where;
}

} // namespace wholetext
