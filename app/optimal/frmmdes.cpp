/*
 * Builds the fixed-size window for the minimum detectable effect size and passes its button clicks
 * on. The constructor lays out nested panels, two text rows and two columns of buttons. Computing
 * and pasting are done by the Optimal object, which the window holds by reference and which must
 * therefore outlive it; closing goes through that object's port.
 */
#include "frmmdes.h"

#include "model/optimaltexts.h"
#include "optimal.h"
#include "qstrings.h"

#include "forms/fonts.h"
#include "forms/geometry.h"
#include "forms/placedpanel.h"

#include <QFrame>
#include <QPushButton>

using namespace tw;
namespace text = tw::optimal::text;
using tw::optimal::q;

namespace {

QPushButton *button(QWidget *parent, const QString &name, int index, int left, int top, std::string_view caption)
{
    auto *b = new QPushButton(q(caption), parent);
    b->setObjectName(name);
    // Buttons of one group share an object name, so this property tells them apart.
    b->setProperty("Index", index);
    // Wider where the font needs it; the next column starts at 4920.
    Move(b, left, top, widthToShow(b, 3400), 350);
    return b;
}

} // namespace

frmMDES::frmMDES(QWidget *parent, optimal::Optimal &optimal)
    : SatelliteForm(parent, tw::WindowId::frmMDES, q(text::MdesCaption)), m_optimal(optimal)
{
    // The customize hint drops the default title bar buttons, so the title and the close button
    // are asked for by name.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Set before the controls are made: they take it, and the bold ones keep its face.
    setFont(FormFont());
    Move(this, 0, 0, 8835, 3135);
    // Freezes the size that Move has just set, so it has to follow that call.
    setFixedSize(size());
    SSPanel20 = placedPanel(this, QStringLiteral("SSPanel20"), 0, 0, 9615, 4575);
    SSPanel20->setFlat(true);
    pnlMDESTop = placedPanel(SSPanel20, QStringLiteral("pnlMDESTop"), 360, 0, 8175, 735);
    pnlMDESTop->setFlat(true);
    pnlMDESTop->setBold(true);
    Line9.slot(2) = placedRule(pnlMDESTop, QStringLiteral("Line9"), 0, 600, 8040, 2);
    pnlMDESOuter = placedPanel(SSPanel20, QStringLiteral("pnlMDESOuter"), 240, 720, 8300, 1200);
    pnlMDESMid = placedPanel(pnlMDESOuter, QStringLiteral("pnlMDESMid"), 120, 120, 8060, 950);
    pnlMDESMid->setFlat(true);
    for (int i = 0; i < 2; ++i) {
        pnlMDES.slot(i) = placedPanel(pnlMDESMid, QStringLiteral("pnlMDES"), 0, i == 0 ? 120 : 480, 7935, 375, {}, i);
        pnlMDES(i)->setFlat(true);
        pnlMDES(i)->setAlignment(1);
    }
    Line12 = placedRule(SSPanel20, QStringLiteral("Line12"), 360, 1800, 8280 - 360);
    // Index 1 sits above index 0. The index is what FindMDES receives, so swapping the slots would
    // swap the meaning of the two buttons.
    cmdComputeMDES.slot(1) = button(SSPanel20, QStringLiteral("cmdComputeMDES"), 1, 360, 2160, text::ComputeMdes);
    cmdComputeMDES.slot(0) = button(SSPanel20, QStringLiteral("cmdComputeMDES"), 0, 360, 2520, text::OppositeDirection);
    cmdMDESClose.slot(2) = button(SSPanel20, QStringLiteral("cmdMDESClose"), 2, 4920, 2160, text::PasteEffect);
    cmdMDESClose.slot(1) = button(SSPanel20, QStringLiteral("cmdMDESClose"), 1, 4920, 2520, text::CloseThisPanel);
    QFont bold(QStringLiteral("MS Sans Serif"));
    bold.setPointSizeF(8.25);
    bold.setBold(true);
    cmdMDESClose(2)->setFont(bold);
    // The paste button starts hidden, and nothing in this class shows it.
    cmdMDESClose(2)->hide();
    for (int i = 0; i < 2; ++i)
        connect(cmdComputeMDES(i), &QPushButton::clicked, this, [this, i] { cmdComputeMDES_Click(i); });
    // Slot 0 of this group gets no button, so the loop starts at 1.
    for (int i = 1; i <= 2; ++i)
        connect(cmdMDESClose(i), &QPushButton::clicked, this, [this, i] { cmdMDESClose_Click(i); });
    pnlMDESOuter->setBackColor(fromRGB(optimal.port().PanelColour()));
    keepOnTop();
}

void frmMDES::cmdComputeMDES_Click(int index)
{
    if (index == 0 || index == 1)
        m_optimal.FindMDES(index);
}

void frmMDES::cmdMDESClose_Click(int index)
{
    // Request 1 has the window manager hide the window but keep it loaded, so it can be shown
    // again as it was.
    if (index == 0 || index == 1)
        m_optimal.port().SynchForms(tw::WindowId::frmMDES, 1);
    else if (index == 2)
        m_optimal.PasteMDES();
}
