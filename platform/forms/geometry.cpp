/*
 * Keeps a widget's place and size in twips beside its real pixels. Each setter stores the twips as
 * a dynamic property and then moves or resizes the widget; the getters trust that property only
 * while it still converts to the widget's current pixels. All conversions use the primary screen's
 * dpi.
 */
#include "geometry.h"
#include "format.h"

#include <QGuiApplication>
#include <algorithm>
#include <cmath>
#include <QScreen>
#include <QVariant>
#include <QWidget>

namespace tw {

namespace {
const char *const kLeft = "twLeft";
const char *const kTop = "twTop";
const char *const kWidth = "twWidth";
const char *const kHeight = "twHeight";

// The stored twips when they still match the widget's pixels, else the pixels.
int stored(const QWidget *w, const char *key, int px)
{
    // At 96 dpi 100 twips become 7 pixels, which alone would read back as 105; the property
    // returns 100. Once something else makes it 8 pixels, the property no longer matches and 120
    // is returned.
    QVariant v = w->property(key);
    if (v.isValid() && toPx(v.toInt()) == px)
        return v.toInt();
    return static_cast<int>(std::lround(toTwips(px)));
}
// QWidget::move places a window by its outer frame, so its place is read from the frame too.
QPoint position(const QWidget *w) { return w->isWindow() ? w->frameGeometry().topLeft() : w->pos(); }
} // namespace

double screenDpi()
{
    if (auto *s = QGuiApplication::primaryScreen())
        return s->logicalDotsPerInch();
    return 96.0;
}

int toPx(double t) { return twips::toPixels(t, screenDpi()); }
double toTwips(int px) { return twips::fromPixels(px, screenDpi()); }

int Left(const QWidget *w) { return stored(w, kLeft, position(w).x()); }
int Top(const QWidget *w) { return stored(w, kTop, position(w).y()); }
int Width(const QWidget *w) { return stored(w, kWidth, w->width()); }
int Height(const QWidget *w) { return stored(w, kHeight, w->height()); }

void setLeft(QWidget *w, int t)
{
    // Stored before the move, so a move event handler that calls Left already gets the new twips.
    w->setProperty(kLeft, t);
    w->move(toPx(t), position(w).y());
}
void setTop(QWidget *w, int t)
{
    w->setProperty(kTop, t);
    w->move(position(w).x(), toPx(t));
}
void setWidth(QWidget *w, int t)
{
    // If the widget's size limits alter the requested width, Width finds a mismatch and reports
    // the real one.
    w->setProperty(kWidth, t);
    w->resize(toPx(t), w->height());
}
void setHeight(QWidget *w, int t)
{
    w->setProperty(kHeight, t);
    w->resize(w->width(), toPx(t));
}
void Move(QWidget *w, int left, int top)
{
    w->setProperty(kLeft, left);
    w->setProperty(kTop, top);
    w->move(toPx(left), toPx(top));
}
void Move(QWidget *w, int left, int top, int width, int height)
{
    Move(w, left, top);
    w->setProperty(kWidth, width);
    w->setProperty(kHeight, height);
    w->resize(toPx(width), toPx(height));
}

int widthToShow(const QWidget *w, int twips)
{
    // Rounded up so the result is not below the hint. A widget without a hint reports -1, and the
    // designed width wins.
    const int hinted = static_cast<int>(std::ceil(toTwips(w->sizeHint().width())));
    return std::max(twips, hinted);
}

int ScreenWidth()
{
    auto *s = QGuiApplication::primaryScreen();
    // Without a screen the size is 1280 by 960 pixels at the fallback 96 dpi.
    return s ? static_cast<int>(std::lround(toTwips(s->geometry().width()))) : 19200;
}
int ScreenHeight()
{
    auto *s = QGuiApplication::primaryScreen();
    return s ? static_cast<int>(std::lround(toTwips(s->geometry().height()))) : 14400;
}

// Red is the lowest byte, the reverse of RGB(): 65280 is pure green.
QColor fromRGB(int rgb) { return QColor(rgb & 0xff, (rgb >> 8) & 0xff, (rgb >> 16) & 0xff); }

} // namespace tw
