// The variance conversions as the main window calls them. Until they are
// wired, the entries stand as entered and are taken as valid.
#include "mainwindow/design.h"

void Design::LoadSpreadICC() {}
void Design::LoadSpreadTauSq() {}

void Design::SynchICC()
{
    ValidICC.fill(1);
}

void Design::SynchTauSq()
{
    ValidTauSq.fill(1);
}

void Design::ComputeES(int redisplay)
{
    (void)redisplay;
    ValidES->setValue(1);
}

void Design::SetupfrmDisplayICC() {}
void Design::SetupfrmDisplayTauSq() {}

void Design::ShowTauSq(bool show)
{
    if (RandomizedAt == NumLevels) {
        SynchForms(5, 1);
        return;
    }
    if (show) {
        if (TauViewMode == 2 || TauViewMode == 3)
            SynchForms(5, 4);
    } else {
        SynchForms(5, 1);
    }
}

void Design::ShowCounts(int show)
{
    if (BatchMode)
        return;
    if (show == -1) {
        SynchForms(25, 4);
        FormatCounts();
    }
    else if (show == 0)
        SynchForms(25, 1);
}
