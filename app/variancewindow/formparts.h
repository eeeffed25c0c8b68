// Small builders shared by the variance windows.
#pragma once

#include "forms/controls.h"
#include "forms/geometry.h"
#include "host/ctlarray.h"

#include <QPushButton>
#include <QString>

namespace varforms {

inline tw::CaptionPanel *panel(QWidget *parent, const QString &name, const QString &caption, int l, int t, int w,
                               int h, int index = -1)
{
    auto *p = new tw::CaptionPanel(parent, name);
    p->setCaption(caption);
    tw::Move(p, l, t, w, h);
    if (index >= 0)
        p->setProperty("Index", index);
    return p;
}

// Hidden state boxes sit on a page of their own that is never shown.
inline QWidget *hiddenPage(QWidget *owner)
{
    auto *page = new QWidget(owner);
    page->setObjectName(QStringLiteral("hiddenPage"));
    page->hide();
    return page;
}

template <class T, int N>
void makeBoxes(CtlArray<T, N> &arr, QWidget *page, const QString &name)
{
    for (int i = 0; i < N; ++i)
        arr.slot(i) = new T(page, name);
}

inline QPushButton *button(QWidget *parent, const QString &name, const QString &caption, int l, int t, int w, int h)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    tw::Move(b, l, t, w, h);
    return b;
}

} // namespace varforms
