/*
 * Supplies the common parts of the graph dialogs: small makers that create a control and place it
 * in twips, and a base form that uses them to build its background, title and message line.
 * Derived dialogs put their own controls on pnlLVAR and can then call GrowToHold to make room for
 * them.
 */
#include "dialogparts.h"

#include "model/dialogrules.h"

#include "forms/fonts.h"
#include "forms/controls.h"
#include "forms/geometry.h"

#include <QPushButton>
#include <algorithm>

namespace tw::graphwin {

void SetBoxColor(NumBox *box, int rgb)
{
    // The palette is copied, changed in one role and set back, so the other colours of the box
    // survive.
    QPalette p = box->palette();
    p.setColor(QPalette::Base, fromRGB(rgb));
    box->setPalette(p);
}

QColor BoxColor(const NumBox *box) { return box->palette().color(QPalette::Base); }

QPushButton *DialogButton(QWidget *parent, const QString &caption, int left, int top)
{
    auto *b = new QPushButton(caption, parent);
    QFont f(QStringLiteral("Calibri"));
    f.setPointSizeF(11.25);
    b->setFont(f);
    Move(b, left, top, 1100, 350);
    return b;
}

QFrame *Rule(QWidget *parent, int left, int right, int top)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    Move(line, left, top, right - left, 30);
    return line;
}

// Only direct children are measured, so call this after they have been placed. The search starts
// from the present height, so the panel never shrinks. Qt's bottom() is top + height - 1, hence
// the + 1: a control at 100 that is 30 high ends at 130.
void GrowToHold(QWidget *back)
{
    const int margin = toPx(120);
    int bottom = back->height();
    for (const QWidget *c : back->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        bottom = std::max(bottom, c->geometry().bottom() + 1 + margin);
    back->resize(back->width(), bottom);
    QWidget *window = back->window();
    // The panel's geometry is relative to its parent, so this comparison suits a panel lying
    // directly in the window.
    if (window != back && back->geometry().bottom() + 1 > window->height())
        window->setFixedSize(window->width(), back->geometry().bottom() + 1);
}

CaptionPanel *Panel(QWidget *parent, const QString &name, const QString &caption, int left, int top, int width,
                    int height)
{
    auto *p = new CaptionPanel(parent, name);
    p->setCaption(caption);
    Move(p, left, top, width, height);
    return p;
}

void ShowMessage(CaptionPanel *outer, CaptionPanel *msg, const std::string &text, bool error)
{
    msg->setCaption(QString::fromStdString(text));
    // Without an error the frame takes the message's own colour and so blends into it.
    outer->setBackColor(error ? fromRGB(kFrameRed) : msg->BackColor());
}

} // namespace tw::graphwin

GraphDialog::GraphDialog(QWidget *parent, tw::graphwindow::GraphWindow &graph, tw::WindowId window, const QString &title,
                         int width, int height, int backHeight, int msgLeft, int msgTop, int msgWidth)
    : SatelliteForm(parent, window, title, 0), m_graph(graph)
{
    using namespace tw::graphwin;
    setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
    // Set before the controls are made: they take it, and the bold ones keep its face.
    setFont(tw::FormFont());
    tw::Move(this, 0, 0, width, height);
    setFixedSize(size());
    pnlLVAR = Panel(this, QStringLiteral("pnlLVAR"), {}, 0, 0, 5415, backHeight);
    pnlTitle = Panel(pnlLVAR, QStringLiteral("pnlTitle"), {}, 240, 360, 4695, 495);
    pnlTitle->setBold(true);
    Line1[0] = Rule(pnlLVAR, 240, 4935, 855);
    pnlMsgOuter = Panel(pnlLVAR, QStringLiteral("pnlMsgOuter"), {}, msgLeft, msgTop, msgWidth, 735);
    // Inset by 60 twips on each side, which leaves the frame visible: 735 - 2 * 60 = 615.
    pnlMsg = Panel(pnlMsgOuter, QStringLiteral("pnlMsg"), {}, 60, 60, msgWidth - 120, 615);
    pnlMsg->setBackColor(QColor(240, 240, 240));
    pnlMsgOuter->setBackColor(pnlMsg->BackColor());
    keepOnTop();
}
