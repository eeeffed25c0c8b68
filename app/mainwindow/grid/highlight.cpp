// Highlight frames: four flat edge panels round the span from one control to
// another, eight sets of them.
#include "mainwindow/design.h"

#include "grid/model/frames.h"

#include "forms/controls.h"
#include "forms/geometry.h"

#include <QCoreApplication>

using namespace tw;
namespace model = tw::commands;

namespace {

// A control's place in the window's client surface, in twips, summed over
// its containers.
QPoint placeInClient(const QWidget *w, const QWidget *client)
{
    int x = 0, y = 0;
    for (const QWidget *c = w; c && c != client; c = c->parentWidget()) {
        x += Left(c);
        y += Top(c);
    }
    return {x, y};
}

} // namespace

void Design::DrawHighlightBox(bool show, int frame, int margin, int thickness, int colour, QWidget *first,
                              QWidget *last)
{
    if (frame < 1 || frame > 8)
        return;
    colour = model::FrameColour(colour, PanelColors[0]);
    CaptionPanel *edge[4];
    for (int i = 1; i <= 4; ++i) {
        const int at = 4 * (frame - 1) + i - 1;
        if (!HighlightPanels.loaded(at)) {
            static const char *const names[] = {"AA", "BB", "CC", "DD", "EE", "FF", "GG", "HH"};
            auto *p = new CaptionPanel(client, QString::fromLatin1(names[frame - 1]));
            p->setProperty("Index", i);
            p->hide();
            HighlightPanels.slot(at) = p;
        }
        edge[i - 1] = HighlightPanels(at);
    }
    if (ResetFrames)
        for (CaptionPanel *e : edge) {
            e->hide();
            if (e->parentWidget() != client)
                e->setParent(client);
        }
    if (!show || !first || !last)
        return;

    const QPoint a = placeInClient(first, client);
    const QPoint b = placeInClient(last, client);
    const auto rects = model::FrameEdges(a.x(), a.y(), b.x() + Width(last), b.y() + Height(last), margin, thickness);
    for (int i = 0; i < 4; ++i) {
        edge[i]->setFlat(true);
        edge[i]->setBackColor(fromRGB(colour));
        Move(edge[i], rects[i].left, rects[i].top, rects[i].width, rects[i].height);
    }
    for (CaptionPanel *e : edge)
        e->raise();
    // Pending window messages run before the frame shows; input waits.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    for (CaptionPanel *e : edge)
        e->show();
}
