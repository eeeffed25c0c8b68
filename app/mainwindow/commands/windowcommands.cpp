// Commands that open, close and size the satellite windows and choose when
// the schematic windows appear.
#include "mainwindow/design.h"

#include "commandfamilies.h"
#include "mainwindow/grid/commandsupport.h"

#include "forms/commandbar.h"
#include "forms/geometry.h"
#include "mainwindow/satellite.h"

#include <QFrame>

using namespace tw;
using tw::commands::Cmd;
using tw::commands::CommandSpec;

namespace {

// Flips the tool's own mark and answers the new state.
bool flip(Design &d, const QString &tool)
{
    Tool *t = d.ActiveBar1->tool(tool);
    if (!t)
        return false;
    t->setChecked(!t->Checked());
    return t->Checked();
}

bool marked(Design &d, const QString &tool)
{
    Tool *t = d.ActiveBar1->tool(tool);
    return t && t->Checked();
}

QWidget *sheet(Design &d, int which)
{
    switch (which) {
    case tw::commands::SheetLimits: return d.satellites().varianceWorkSheet(QStringLiteral("frmLimits"));
    case tw::commands::SheetSpreadICC: return d.satellites().varianceWorkSheet(QStringLiteral("frmSpreadICC"));
    case tw::commands::SheetSpreadTauSq: return d.satellites().varianceWorkSheet(QStringLiteral("frmSpreadTauSq"));
    default: return nullptr;
    }
}

void showOmega(Design &d, const QString &tool)
{
    flip(d, tool);
    Tool *t = d.ActiveBar1->tool(QStringLiteral("popTauSqView"), QStringLiteral("Show omega"));
    const bool on = t && t->Checked();
    // The heading rule ends where the widened or narrowed window does.
    d.satellites().varianceShowOmegaColumn(on);
}

// A variance window's schematic mode: always off (1) hides the window,
// always on (3) shows it, automatic leaves it as it is.
void schematicMode(Design &d, void (tw::Study::*set)(int), int mode, void (tw::Satellites::*show)(bool))
{
    (d.study().*set)(mode);
    if (mode == 1)
        (d.satellites().*show)(false);
    else if (mode == 3)
        (d.satellites().*show)(true);
}

// One schematic-mode group: marks in its band, and for the cell-count
// window's two groups the same marks in that window's own bar.
void viewMode(Design &d, const QString &tool, const CommandSpec &c)
{
    cmdsupport::markOptionGroup(*d.ActiveBar1, tool);
    switch (c.cmd) {
    case Cmd::IccView:
        schematicMode(d, &tw::Study::SetIccViewMode, c.arg, &tw::Satellites::varianceShowICC);
        break;
    case Cmd::TauView:
        schematicMode(d, &tw::Study::SetTauViewMode, c.arg, &tw::Satellites::varianceShowTauSq);
        break;
    case Cmd::CountsView:
    case Cmd::CountsDetail:
        cmdsupport::copyGroupMarks(*d.ActiveBar1, cmdsupport::barOf(d.Form(tw::WindowId::frmCounts)), QStringLiteral("popCountsView"),
                                   tool);
        if (c.cmd == Cmd::CountsView)
            d.study().SetCountsViewMode(c.arg);
        else
            d.study().SetCountsDetail(c.arg);
        d.satellites().varianceSynchCellCounts();
        break;
    default:
        break;
    }
}

} // namespace

void cmdfamily::windowCommand(Design &d, const QString &tool, const CommandSpec &c)
{
    switch (c.cmd) {
    case Cmd::ToggleWindow: {
        const WindowId window = *c.window;
        const bool on = flip(d, tool);
        if (!on)
            d.SynchForms(window, 1);
        else if (window == WindowId::frmSetMean)
            d.EditMean();
        else
            d.SynchForms(window, 4);
        break;
    }
    case Cmd::ToggleSheet:
        if (QWidget *w = sheet(d, c.arg))
            d.ShowSheet(w, flip(d, tool));
        break;
    case Cmd::KeptWindow: {
        const WindowId window = *c.window;
        // A window that is unloaded on closing closes as by its close box,
        // so that a names dialog asks about its unapplied edits first.
        if (SatelliteForm *f = d.loadedForm(window); marked(d, tool) && f && c.arg2 == 0)
            f->close();
        else if (marked(d, tool))
            d.SynchForms(window, c.arg2);
        else if (window == WindowId::frmLevelNames)
            d.satellites().scenariosEditLevelNames();
        else if (window == WindowId::frmGroupNames)
            d.EditGroupNames();
        else
            d.SynchForms(window, 4);
        break;
    }
    case Cmd::StdDesigns:
        d.ShowDesignChooser();
        break;
    case Cmd::Details: {
        QString title, text;
        d.satellites().guideGetDetails(c.arg, 1, title, text, -1);
        break;
    }
    case Cmd::ShowOmega:
        showOmega(d, tool);
        break;
    case Cmd::IccView:
    case Cmd::TauView:
    case Cmd::CountsView:
    case Cmd::CountsDetail:
        viewMode(d, tool, c);
        break;
    default:
        break;
    }
}
