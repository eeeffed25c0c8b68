// A band of the main window's bar shown as a pop-up menu at the pointer: the
// grid cells, the schematics, the guide and the graph window open theirs by
// name.
#include "mainwindow/design.h"

#include "forms/commandbar.h"

namespace {

bool isViewBand(const QString &band)
{
    return band == QLatin1String("popICCView") || band == QLatin1String("popTauSqView");
}

} // namespace

void Design::PopupBand(const QString &band)
{
    if (band.isEmpty())
        return;
    ActiveBar1->PopupMenu(band);
    if (isViewBand(band))
        ActiveBar1->RecalcLayout();
}
