// A caption panel placed on its parent in twips, the way the main window and
// the computation windows build theirs.
#pragma once

#include "forms/controls.h"
#include "forms/geometry.h"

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

} // namespace tw
