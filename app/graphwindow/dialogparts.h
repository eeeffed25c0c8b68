// What the graph window's two value dialogs share: the colours of a box in
// order and of a refused one, and of the message frame on an error.
#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>

namespace graphdialogs {

inline const QColor kWhite(255, 255, 255);
inline const QColor kRefused(255, 155, 155);
inline const QColor kErrorFrame(255, 0, 0);

inline void MarkBox(QWidget *box, bool refused)
{
    QPalette p = box->palette();
    p.setColor(QPalette::Base, refused ? kRefused : kWhite);
    box->setPalette(p);
}

} // namespace graphdialogs
