// A caption panel placed on its parent in twips, the way the main window and
// the computation windows build theirs.
#pragma once

#include "forms/controls.h"
#include "forms/geometry.h"

#include <QFrame>
#include <QString>
#include <QVariant>

namespace tw {

// index >= 0 marks a member of a control array.
inline CaptionPanel *placedPanel(QWidget *parent, const QString &name, int left, int top, int width, int height,
                                 const QString &caption = {}, int index = -1)
{
    auto *p = new CaptionPanel(parent, name);
    Move(p, left, top, width, height);
    p->setCaption(caption);
    if (index >= 0)
        p->setProperty("Index", index);
    return p;
}

// A horizontal rule of two pixels placed in twips; index >= 0 as above.
inline QFrame *placedRule(QWidget *parent, const QString &name, int left, int top, int width, int index = -1)
{
    auto *l = new QFrame(parent);
    l->setObjectName(name);
    if (index >= 0)
        l->setProperty("Index", index);
    l->setFrameShape(QFrame::HLine);
    l->setFrameShadow(QFrame::Plain);
    l->setLineWidth(2);
    Move(l, left, top, width, 30);
    return l;
}

} // namespace tw
