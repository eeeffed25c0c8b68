// The cell-count window as the commands ask for it: hidden for a means
// outcome, by its view mode otherwise; the low-count flag comes with the
// computation step.
#include "mainwindow/design.h"

void Design::SynchCellCounts()
{
    if (DataType != 2 || CountsViewMode == 1) {
        ShowCounts(0);
        return;
    }
    if (CountsViewMode == 3)
        ShowCounts(-1);
}
