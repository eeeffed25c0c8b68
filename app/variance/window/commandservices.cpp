// The ICC window and the hidden work sheets as the commands ask for them.
#include "mainwindow/design.h"

#include "forms/geometry.h"

void Design::ShowICC(bool show)
{
    if (show) {
        if (IccViewMode == 2 || IccViewMode == 3)
            SynchForms(4, 4);
    } else {
        SynchForms(4, 1);
    }
}

QWidget *Design::WorkSheet(const QString &name)
{
    if (name != QLatin1String("frmLimits") && name != QLatin1String("frmSpreadICC")
        && name != QLatin1String("frmSpreadTauSq"))
        return nullptr;
    // The sheets are separate windows of the main window, created hidden.
    if (auto *sheet = findChild<QWidget *>(name, Qt::FindDirectChildrenOnly))
        return sheet;
    auto *sheet = new QWidget(this, Qt::Window);
    sheet->setObjectName(name);
    sheet->setWindowTitle(name);
    tw::Move(sheet, 0, 0, 6000, 3600);
    sheet->hide();
    return sheet;
}
