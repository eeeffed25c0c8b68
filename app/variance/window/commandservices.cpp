// The ICC window and the hidden work sheets as the commands ask for them.
#include "mainwindow/design.h"

#include "variance/window/varianceforms.h"
#include "variance/window/varianceparts.h"

void Design::ShowICC(bool show)
{
    if (show) {
        if (IccViewMode == 2 || IccViewMode == 3) {
            SynchForms(4, 4);
            FormatCounts();
        }
    } else {
        SynchForms(4, 1);
    }
}

QWidget *Design::WorkSheet(const QString &name)
{
    // The sheets are separate windows of the main window, created hidden.
    if (name == QLatin1String("frmLimits"))
        return variance().Limits();
    if (name == QLatin1String("frmSpreadICC"))
        return variance().SpreadICC();
    if (name == QLatin1String("frmSpreadTauSq"))
        return variance().SpreadTauSq();
    return nullptr;
}
