// What the graph window's two value dialogs share: the colours of a box in
// order and of a refused one, and of the message frame on an error.
#pragma once

#include "xplot.h"

#include "forms/controls.h"
#include "forms/geometry.h"
#include "mainwindow/design.h"

#include <QColor>
#include <QPalette>
#include <QPushButton>
#include <QTimer>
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

// The fixed frame of a value dialog: no minimise or maximise box, the
// background panel and the title panel above its values.
struct Frame {
    tw::CaptionPanel *back = nullptr, *title = nullptr;
};
inline Frame DialogFrame(QWidget *w, int width, int height, int backHeight)
{
    w->setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    w->setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    tw::Move(w, 0, 0, width, height);
    Frame f;
    f.back = new tw::CaptionPanel(w, QStringLiteral("pnlLVAR"));
    tw::Move(f.back, 0, 0, 5415, backHeight);
    f.title = new tw::CaptionPanel(f.back, QStringLiteral("pnlTitle"));
    tw::Move(f.title, 240, 360, 4695, 495);
    return f;
}

// A button of the dialogs: Calibri 11.25, 350 twips high.
inline QPushButton *Button(QWidget *parent, const char *caption, int left, int top, int width)
{
    auto *b = new QPushButton(QString::fromLatin1(caption), parent);
    QFont f(QStringLiteral("Calibri"));
    f.setPointSizeF(11.25);
    b->setFont(f);
    tw::Move(b, left, top, width, 350);
    return b;
}

// The graph is drawn anew once the click that asked for it has finished.
inline void QueueRedraw(Design &d)
{
    Design *design = &d;
    QTimer::singleShot(0, design, [design] {
        if (auto *plot = qobject_cast<xPlot *>(design->loadedForm(14)))
            plot->GoRun();
    });
}

} // namespace graphdialogs
