// The one handler of every tool of the main window's bar: the command is
// found by the tool's name, never by its caption.
#include "mainwindow/design.h"

#include "commandfamilies.h"
#include "mainwindow/grid/commandsupport.h"

#include "forms/controls.h"

using namespace tw;
using tw::commands::Cmd;

void Design::ActiveBar1_ToolClick(const QString &toolName)
{
    // A click while another edit or a search is under way is refused: its
    // trial values sit in the boxes until it restores them.
    if (EditBusy)
        return;
    const tw::commands::CommandSpec *spec = tw::commands::FindCommand(cmdsupport::s(toolName));
    if (spec && spec->cmd == Cmd::About) {
        cmdfamily::fileCommand(*this, toolName, *spec);
        return;
    }
    {
        EditBusyScope busy(EditBusy);
        if (spec) {
            switch (spec->cmd) {
            case Cmd::Exit: case Cmd::Clear: case Cmd::Open: case Cmd::Save: case Cmd::AddScenario:
            case Cmd::RestoreScenario: case Cmd::Report: case Cmd::Graph: case Cmd::HelpDocument:
            case Cmd::About:
                cmdfamily::fileCommand(*this, toolName, *spec);
                break;
            case Cmd::ToggleWindow: case Cmd::ToggleSheet: case Cmd::KeptWindow: case Cmd::StdDesigns:
            case Cmd::Details: case Cmd::ShowOmega: case Cmd::IccView: case Cmd::TauView:
            case Cmd::CountsView: case Cmd::CountsDetail:
                cmdfamily::windowCommand(*this, toolName, *spec);
                break;
            case Cmd::PowerMode: case Cmd::CostMode: case Cmd::MaxCostPane: case Cmd::StepTool:
            case Cmd::DecimalsTool: case Cmd::LinkN: case Cmd::LinkCost: case Cmd::NStepTool:
            case Cmd::CostStepTool:
                cmdfamily::displayCommand(*this, toolName, *spec);
                break;
            case Cmd::IccEntry: case Cmd::TauEntry: case Cmd::Randomize: case Cmd::AddLevel:
            case Cmd::RemoveLevel: case Cmd::OutcomeIndex: case Cmd::Alpha: case Cmd::AlphaEdit:
            case Cmd::Tails: case Cmd::PowerOption:
                cmdfamily::designCommand(*this, toolName, *spec);
                break;
            case Cmd::Optimal: case Cmd::Mdes: case Cmd::SetPower: case Cmd::Iterations:
            case Cmd::LowCounts:
                cmdfamily::optimalCommand(*this, toolName, *spec);
                break;
            }
        }
    }
    ShowTreatedSpinners();
}

void Design::ShowTreatedSpinners()
{
    // A linked pair is moved by its control-group spinner alone.
    for (int i = 1; i <= 4; ++i) {
        if (spnNT.loaded(i))
            spnNT(i)->setVisible(!m_study.screen.LinkN[i]);
        if (spnCostT.loaded(i))
            spnCostT(i)->setVisible(!m_study.screen.LinkCost[i]);
    }
}
