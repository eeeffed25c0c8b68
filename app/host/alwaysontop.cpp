/*
 * Sets or clears the stay-on-top flag, leaving a null window or one already in the wanted state
 * untouched.
 */
#include "alwaysontop.h"

#include <QWidget>

void SetAlwaysOnTop(QWidget *w, int topmost)
{
    if (!w)
        return;
    const bool on = topmost == -1;
    if (w->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on)
        return;
    const bool visible = w->isVisible();
    w->setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (visible)
        w->show(); // changing the flags hides the window
}
