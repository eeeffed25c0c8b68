// Commands on the whole study: exit, new, open, save, scenarios, report,
// graph, the help documents and the about window.
#include "mainwindow/design.h"

#include "commandfamilies.h"
#include "mainwindow/grid/commandsupport.h"

#include "forms/commandbar.h"
#include "ui/ui.h"

#include <QDir>
#include <QPushButton>

using namespace tw;
using tw::commands::Cmd;
using tw::commands::CommandSpec;

namespace {

const QString kClearText = QStringLiteral("This will clear all data and saved scenarios. Ok to proceed?         ");

// "Clear" and "Open": confirm while the data have changed, then open.
void clearOrOpen(Design &d, const QString &file)
{
    if (d.satellites().scenariosProjectChanged()) {
        d.SuspendForms(1);
        const MsgAnswer a = MsgBox(kClearText, MsgButtons::OKCancel, MsgIcon::Information,
                                   QStringLiteral("Confirmation needed"));
        if (a != MsgAnswer::OK) {
            d.RestoreForms(1);
            return;
        }
    }
    // OpenFile takes the satellite windows over from here.
    d.satellites().scenariosOpenFile(file);
}

// Presses a button of the scenario window as the user would, so that its
// own handler runs.
void pressScenarios(Design &d, int index)
{
    d.satellites().scenariosPress(index);
}

void report(Design &d, const QString &tool)
{
    Tool *t = d.ActiveBar1->tool(tool);
    if (t && t->Checked()) {
        d.SynchForms(tw::WindowId::frmPrint, 1);
        // The satellites suspended while the preview showed come back, as
        // when the preview closes itself.
        d.RestoreForms(1);
        return;
    }
    bool cancel = false;
    Satellites &s = d.satellites();
    s.reportMake(cancel, s.reportFileName(), 1, 1, true);
    if (cancel)
        return;
    d.SynchForms(tw::WindowId::frmPrint, 4);
    s.reportDisplaypage();
    d.SuspendForms(1);
    s.reportFocusPreview();
}

void graph(Design &d)
{
    d.SuspendForms(1);
    d.DoGraph();
    d.RestoreForms(d.satellites().graphBuilt() ? 2 : 1);
}

} // namespace

void Design::DoGraph() { satellites().graphMakeGraph(XVar, SeriesVar, GraphCostFlag != 0); }

void cmdfamily::fileCommand(Design &d, const QString &tool, const CommandSpec &c)
{
    switch (c.cmd) {
    case Cmd::Exit:
        d.close();
        break;
    case Cmd::Clear:
        clearOrOpen(d, QDir(cmdsupport::dataFolder()).filePath(QStringLiteral("Template Means.Tallwick")));
        break;
    case Cmd::Open:
        clearOrOpen(d, QString());
        break;
    case Cmd::Save: {
        bool success = false;
        d.satellites().scenariosFileSave(c.arg, success);
        break;
    }
    case Cmd::AddScenario:
        pressScenarios(d, 0); // Add
        break;
    case Cmd::RestoreScenario:
        pressScenarios(d, 1); // Restore
        break;
    case Cmd::Report:
        report(d, tool);
        break;
    case Cmd::Graph:
        graph(d);
        break;
    case Cmd::HelpDocument:
        d.ShowdPDF(tool);
        break;
    case Cmd::About:
        d.ShowAbout();
        break;
    default:
        break;
    }
}
