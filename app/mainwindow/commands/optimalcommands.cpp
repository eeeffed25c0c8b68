// Commands of the optimal-design wizard and the minimum-detectable-effect
// window, and the options of their searches.
#include "mainwindow/design.h"

#include "commandfamilies.h"
#include "mainwindow/grid/commandsupport.h"

#include "forms/commandbar.h"
#include "forms/controls.h"
#include "forms/format.h"
#include "ui/ui.h"

#include <QFrame>
#include <QPushButton>

using namespace tw;
using tw::commands::Cmd;
using tw::commands::CommandSpec;

namespace {

// Carries out the optimal-design commands of the bar: optimalCommand picks the handler by the
// command's id. The two window commands flip their tool's mark and open or close the window to
// match the new state. The power, iteration and low-count choices mark their option group, store
// the value in the study and then refresh, so the refresh already works with the new setting.
void wizard(Design &d, const QString &tool)
{
    Tool *t = d.ActiveBar1->tool(tool);
    if (t && t->Checked())
        d.satellites().optimalReDisplay();
    // Invalid data stops the command before the mark is flipped, so mark and window stay in step;
    // RestoreForms pairs with SuspendForms around the message.
    if (d.study().calc.xValid == 0) {
        d.SuspendForms(1);
        MsgBox(QStringLiteral("Please modify data and try again.            "), MsgButtons::OK, MsgIcon::Information,
               QStringLiteral("  Optimal design wizard"));
        d.RestoreForms(1);
        return;
    }
    if (!t)
        return;
    t->setChecked(!t->Checked());
    if (t->Checked()) {
        d.satellites().optimalDisplayOptions();
        d.SynchForms(tw::WindowId::frmOptimal, 4);
    } else {
        d.SynchForms(tw::WindowId::frmOptimal, 1);
    }
}

void mdes(Design &d, const QString &tool)
{
    Tool *t = d.ActiveBar1->tool(tool);
    if (!t)
        return;
    // The mark is flipped first and then read as the wanted state: an unmarked tool becomes marked
    // and opens the window.
    t->setChecked(!t->Checked());
    if (t->Checked()) {
        d.SynchForms(tw::WindowId::frmMDES, 4);
        // As a press of "Compute mininum effect size" would.
        d.satellites().optimalFindMDES(1);
    } else {
        d.SynchForms(tw::WindowId::frmMDES, 1);
    }
}

void setPower(Design &d, const QString &tool, double power)
{
    cmdsupport::markOptionGroup(*d.ActiveBar1, tool);
    d.study().SetReqPower(power);
    if (Tool *bar = d.ActiveBar1->tool(QStringLiteral("Band1"), QStringLiteral("Set power")))
        if (Tool *clicked = d.ActiveBar1->tool(tool))
            bar->setCaption(clicked->Caption());
    if (Tool *clicked = d.ActiveBar1->tool(tool))
        clicked->setChecked(true);
    // The caption copied onto the "Set power" tool can change its width, so the layout is worked
    // out after it.
    d.ActiveBar1->RecalcLayout();
    d.satellites().optimalMdesStale();
    d.DoRefresh(-1);
}

} // namespace

void cmdfamily::optimalCommand(Design &d, const QString &tool, const CommandSpec &c)
{
    switch (c.cmd) {
    case Cmd::Optimal:
        wizard(d, tool);
        break;
    case Cmd::Mdes:
        mdes(d, tool);
        break;
    case Cmd::SetPower:
        setPower(d, tool, c.value);
        break;
    case Cmd::Iterations:
        cmdsupport::markOptionGroup(*d.ActiveBar1, tool);
        d.study().SetOptimalIterations(c.arg);
        d.DoRefresh(-1);
        break;
    case Cmd::LowCounts:
        cmdsupport::markOptionGroup(*d.ActiveBar1, tool);
        // Any nonzero argument allows low counts; 0 disallows them.
        d.study().SetAllowLowCounts(c.arg != 0);
        d.DoRefresh(-1);
        break;
    default:
        break;
    }
}
