// Places and sizes in twips for widgets. The twips a caller set are kept on
// the widget, so reading a place back gives exactly what was written.
#pragma once

#include <QColor>
#include <QRect>

class QWidget;

namespace tw {

// Logical DPI of the primary screen (96 without a screen).
double screenDpi();
int toPx(double twips);
double toTwips(int px);

// Twips of a control inside its container, or of a window on the screen.
int Left(const QWidget *w);
int Top(const QWidget *w);
int Width(const QWidget *w);
int Height(const QWidget *w);
void setLeft(QWidget *w, int twips);
void setTop(QWidget *w, int twips);
void setWidth(QWidget *w, int twips);
void setHeight(QWidget *w, int twips);
void Move(QWidget *w, int left, int top);
void Move(QWidget *w, int left, int top, int width, int height);

// The designed width, or the twips the widget's own size hint asks for
// when that is more, so its caption shows whole.
int widthToShow(const QWidget *w, int twips);

// Whole screen in twips.
int ScreenWidth();
int ScreenHeight();

// The runtime's RGB(r, g, b) long value and its colour.
constexpr int RGB(int r, int g, int b) { return r + 256 * g + 65536 * b; }
QColor fromRGB(int rgb);

} // namespace tw
