// The maximum-cost pane: hidden until the maximum-cost command shows it.
#include "mainwindow/design.h"

#include "forms/geometry.h"

#include <QPushButton>

using namespace tw;

// Builds the pane inside a holder on hiddenPage and files the two under the same index, 7, in pic
// and vs.
void Design::CreateMaxCostPane()
{
    auto *holder = new QWidget(hiddenPage);
    holder->setObjectName(QStringLiteral("pic"));
    holder->setProperty("Index", 7);
    Move(holder, 0, 0, 4400, 1700);
    pic.slot(7) = holder;
    auto *pane = new InFormPane(holder, QStringLiteral("vs"));
    pane->setProperty("Index", 7);
    pane->setTitle(QStringLiteral("Maximum cost"));
    Move(pane, 0, 0, 4400, 1700);
    vs.slot(7) = pane;
    SSPanel13 = new CaptionPanel(pane->body(), QStringLiteral("SSPanel13"));
    Move(SSPanel13, 0, 0, 4300, 1300);
    SSPanel13->setFlat(true);
    txtMaxCost = new WholeBox(SSPanel13, QStringLiteral("txtMaxCost"));
    Move(txtMaxCost, 120, 120, 1800, 375);
    int left = 120;
    // Each step of 1350 leaves a gap of 150 between buttons: the left edges fall at 120, 1470 and
    // 2820, so the last button ends at 4020, inside the 4300-wide panel. The buttons share one
    // object name and differ by text.
    for (const char *b : {"Apply", "Ok", "Cancel"}) {
        auto *btn = new QPushButton(QString::fromLatin1(b), SSPanel13);
        btn->setObjectName(QStringLiteral("cmdMaxCost"));
        Move(btn, left, 700, 1200, 400);
        left += 1350;
    }
}
