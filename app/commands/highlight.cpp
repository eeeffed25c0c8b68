// Highlight frames round spans of grid cells, and the effect-size format.
#include "mainwindow/design.h"

#include "forms/geometry.h"

#include <QCoreApplication>

using namespace tw;

// Draws one of eight frames as four thin panels laid round the rectangle that covers both widgets.
// The panels are made on first use and kept for later calls.
void Design::DrawHighlightBox(bool show, int frame, int margin, int thickness, int colour, QWidget *first,
                              QWidget *last)
{
    if (frame < 1 || frame > 8)
        return;
    // Each frame owns four consecutive slots: frame 3 uses 8 to 11, so frames never share a panel.
    auto side = [this, frame](int s) {
        const int at = 4 * (frame - 1) + s;
        if (!HighlightPanels.loaded(at)) {
            auto *p = new CaptionPanel(client, QStringLiteral("Highlight"));
            p->setProperty("Index", at);
            p->setFlat(true);
            p->hide();
            HighlightPanels.slot(at) = p;
        }
        return HighlightPanels(at);
    };
    // With ResetFrames set, the old frame goes away even if show is false or a widget is null.
    if (ResetFrames)
        for (int s = 0; s < 4; ++s)
            side(s)->hide();
    if (!show || !first || !last)
        return;
    // The span in the window's twips.
    const QRect a(first->mapTo(client, QPoint(0, 0)), first->size());
    const QRect b(last->mapTo(client, QPoint(0, 0)), last->size());
    // The union makes the order of first and last irrelevant. QRect::right() and bottom() name the
    // last pixel inside, hence the + 1 below.
    const QRect u = a.united(b);
    const int l = static_cast<int>(toTwips(u.left())) - margin, t = static_cast<int>(toTwips(u.top())) - margin;
    const int r = static_cast<int>(toTwips(u.right() + 1)) + margin, bt = static_cast<int>(toTwips(u.bottom() + 1)) + margin;
    const QColor c = fromRGB(colour == 125 ? PanelColors[0] : colour);
    // The top and bottom strips carry the corners: with l = 100, r = 500 and thickness 30, the top
    // strip starts at 70 and is 460 wide. The side strips fit between them.
    Move(side(0), l - thickness, t - thickness, r - l + 2 * thickness, thickness);
    Move(side(1), l - thickness, bt, r - l + 2 * thickness, thickness);
    Move(side(2), l - thickness, t, thickness, bt - t);
    Move(side(3), r, t, thickness, bt - t);
    for (int s = 0; s < 4; ++s) {
        side(s)->setBackColor(c);
        side(s)->setFocus();
    }
    // Pending window messages run before the frame shows; user input waits.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    for (int s = 0; s < 4; ++s) {
        side(s)->show();
        side(s)->raise();
    }
}

int Design::GetCurrFmt()
{
    // A single box with four decimals is enough to give 4.
    for (NumBox *b : {txtPrev, txtP2, txtOR, txtRD})
        if (b->FmtDecDigits() == 4)
            return 4;
    return 3;
}
