// The guide's frames and the details window as the main window calls them.
// Texts come with the guide; for now a frame shows only its number.
#include "mainwindow/design.h"

#include "guideforms.h"

void Design::dotips(int change)
{
    TipFrame += change;
    if (TipFrame < 0)
        TipFrame = 0;
    DrawHighlightBox(false, 1, 60, 60, 125, nullptr, nullptr);
    if (auto *tips = FormAs<frmTips>(12))
        tips->pnlTitle->setCaption(QStringLiteral("Interactive guide"));
}

void Design::GetDetails(int col, int level, QString &title, QString &text, int force)
{
    DetailsCol = col;
    DetailsLevel = level;
    title.clear();
    text.clear();
    if (force == -1 && col != 0)
        SynchForms(3, 4);
}
