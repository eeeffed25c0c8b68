// Commands that change the design itself: entry modes, the randomised
// level, the number of levels, the outcome, alpha, tails and the test of a
// risk difference.
#include "mainwindow/design.h"

#include "commandfamilies.h"
#include "mainwindow/grid/commandsupport.h"

#include "forms/commandbar.h"
#include "forms/controls.h"
#include "ui/ui.h"

using namespace tw;
using tw::commands::Cmd;
using tw::commands::CommandSpec;

namespace {

// Mode 1 sets ICC metric 1 and any other mode sets metric 2. Modes 2 and 3 differ only in the
// risk-range mode and in whether frmLimits shows: mode 3 sets metric 2, resets, sets risk-range
// mode 2 and opens the sheet.
void iccEntry(Design &d, const QString &tool, int mode)
{
    cmdsupport::markOptionGroup(*d.ActiveBar1, tool);
    QWidget *limits = d.satellites().varianceWorkSheet(QStringLiteral("frmLimits"));
    if (mode == 1) {
        d.study().SetIccMetric(1);
        if (limits)
            d.ShowSheet(limits, false);
    } else {
        d.study().SetIccMetric(2);
    }
    // Reset runs with the new metric already in the study but before the risk-range mode is set.
    d.Reset();
    if (mode == 2) {
        d.study().SetRiskRangeMode(1);
        if (limits)
            d.ShowSheet(limits, false);
    } else if (mode == 3) {
        d.study().SetRiskRangeMode(2);
        if (limits)
            d.ShowSheet(limits, true);
    }
}

} // namespace

void cmdfamily::designCommand(Design &d, const QString &tool, const CommandSpec &c)
{
    switch (c.cmd) {
    case Cmd::IccEntry:
        iccEntry(d, tool, c.arg);
        break;
    // The choice is not written to the study here; the mark is set before ApplyBlocked runs.
    case Cmd::TauEntry:
        cmdsupport::markOptionGroup(*d.ActiveBar1, tool);
        d.ApplyBlocked();
        break;
    case Cmd::Randomize:
        d.DoRandomize(c.arg);
        break;
    case Cmd::AddLevel:
        d.AddLevel();
        break;
    case Cmd::RemoveLevel:
        d.RemoveLevel();
        break;
    case Cmd::OutcomeIndex:
        d.ChooseOutcome(tool);
        break;
    // AlphaApply takes no argument, so the value goes into the box first; Tails below works the
    // same way.
    case Cmd::Alpha:
        d.txtAlpha->setValue(c.value);
        d.AlphaApply();
        break;
    case Cmd::AlphaEdit:
        d.AlphaEdit();
        break;
    case Cmd::Tails:
        d.txtTails->setValue(c.arg);
        d.TailsApply();
        break;
    case Cmd::PowerOption:
        cmdsupport::markOptionGroup(*d.ActiveBar1, tool);
        d.study().SetPowerOption(c.arg);
        // The option must be in the study before the recompute.
        d.docompute(-1);
        break;
    default:
        break;
    }
}
