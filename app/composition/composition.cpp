// The composition of the windows. A window that is not built yet is an empty
// placeholder with its number and name.
#include "composition.h"

#include "graph_port.h"
#include "guide_port.h"
#include "windows.h"

#include "host/satellites.h"
#include "mainwindow/design.h"
#include "mainwindow/satellite.h"

#include "mainwindow/grid/frmalpha.h"
#include "mainwindow/compute/computeforms.h"
#include "graphwindow/frmlvar.h"
#include "graphwindow/frmxvar.h"
#include "graphwindow/graphwindow.h"
#include "graphwindow/model/graphguide.h"
#include "graphwindow/xplot.h"
#include "guide/guide.h"
#include "guide/guideforms.h"
#include "optimal/frmmdes.h"
#include "optimal/frmoptimal.h"
#include "optimal/optimal.h"
#include "reports/printform.h"
#include "reports/reports.h"
#include "scenarios/scenarioforms.h"
#include "scenarios/scenarios.h"
#include "variancewindow/countswindow.h"
#include "variancewindow/varianceforms.h"
#include "variancewindow/varianceparts.h"
#include "variancewindow/variancewindows.h"

namespace tw {
namespace {
// What the main window and one satellite ask of the others.
class WindowSatellites final : public Satellites {
public:
    // Only the reference to the main window is set here. The parts in `windows` are still empty
    // and are filled one by one by ComposeWindows, while nearly all the overrides below go
    // straight through those pointers without a test. None of them may be called before its part
    // has been made.
    explicit WindowSatellites(Design &d) : d(d) {}

    // The interactive guide and the details (app/guide)
    void guideDotips(int change) override { windows.guide->dotips(change); }
    // The title and the text come back through the two reference arguments, so the caller's
    // strings are the ones the guide works on.
    void guideGetDetails(int col, int level, QString &title, QString &text, int force) override
    {
        windows.guide->GetDetails(col, level, title, text, force);
    }
    // Hands out the guide's own table and not a copy, so the reference is good only while the
    // guide exists. Its 12 entries match the 12 values of GuideSection that come before SecCount.
    const std::array<int, 12> &guideTipSectionStart() override { return windows.guide->TipSectionStart; }
    void guideMarkOutcome(int option) override { windows.guide->MarkGuideOutcome(option); }

    // The optimal design and the detectable effect (app/optimal)
    void optimalDisplayOptions() override { windows.optimal->DisplayOptimalOptions(); }
    void optimalReDisplay() override { windows.optimal->ReDisplayOptimal(); }
    void optimalComputeOptimalDesign() override { windows.optimal->ComputeOptimalDesign(); }
    void optimalFindMDES(int which) override { windows.optimal->FindMDES(which); }
    void optimalPasteMDES() override { windows.optimal->PasteMDES(); }
    void optimalMdesStale() override { windows.optimal->MdesStale(); }
    void optimalWithdrawResults() override { windows.optimal->WithdrawResults(); }
    // Both results return through the arguments: whether the compute or paste button is to be
    // visible, and the status text.
    void optimalWizardNextStep(bool &computeOrPasteVisible, QString &status) override
    {
        windows.optimal->WizardNextStep(computeOrPasteVisible, status);
    }
    void optimalMdesStatusLine(QString &line0) override { windows.optimal->MdesStatusLine(line0); }

    // The reports (app/reports)
    void reportMake(bool &cancel, const QString &fileName, int destination, int openFlag, bool validate) override
    {
        windows.reports->ReportMake(cancel, fileName, destination, openFlag, validate);
    }
    QString reportFileName() override { return windows.reports->ReportFileName; }
    void reportDisplaypage() override { windows.reports->Displaypage(); }
    void reportFocusPreview() override { windows.reports->FocusPreview(); }

    // The power graph window (app/graphwindow)
    void graphMakeGraph(NumBox *xInput, NumBox *seriesInput, bool showCost) override
    {
        windows.graph->MakeGraph(xInput, seriesInput, showCost);
    }
    bool graphBuilt() const override { return windows.graph->GraphBuilt; }
    void graphSetcolors() override { windows.graph->Setcolors(); }
    powergraph::ScanLogSink *graphScanLog() override { return windows.graph->Graph.ScanLog; }
    void graphShowTip(const graphwin::GraphTip &tip) override
    {
        auto *panel = d.FormAs<frmTipsGraph>(WindowId::frmTipsGraph);
        // An empty onStep marks a panel that has not been wired yet, so the callbacks are set once
        // per panel, and a newly built panel gets its own at its first tip. Both lambdas hold
        // `this`, so this object must outlive the panel's use of them.
        if (!panel->onStep) {
            // Back, Next and Modify come back to the graph window, which is never unloaded.
            panel->onStep = [this](int change) { d.FormAs<xPlot>(WindowId::xPlot)->dotips(change); };
            // The band is opened by the main window, since the panel itself has no access to the
            // command bar here.
            panel->onModify = [this](const QString &band) { d.PopupBand(band); };
        }
        // Shown only after the wiring above, so the buttons already work on the first tip.
        panel->Show(tip);
    }

    // The variance windows (app/variancewindow)
    void varianceLoadSpreadICC() override { windows.variance->LoadSpreadICC(); }
    void varianceLoadSpreadTauSq() override { windows.variance->LoadSpreadTauSq(); }
    void varianceSetupfrmDisplayICC() override { windows.variance->SetupfrmDisplayICC(); }
    void varianceSetupfrmDisplayTauSq() override { windows.variance->SetupfrmDisplayTauSq(); }
    void varianceShowICC(bool show) override { windows.variance->ShowICC(show); }
    void varianceShowTauSq(bool show) override { windows.variance->ShowTauSq(show); }
    void varianceShowOmegaColumn(bool on) override { windows.variance->ShowOmegaColumn(on); }
    void varianceSynchTauSq() override { windows.variance->SynchTauSq(); }
    void varianceComputeES(int redisplay) override { windows.variance->ComputeES(redisplay); }
    void varianceSynchCellCounts() override { windows.variance->SynchCellCounts(); }
    void varianceWriteCellCounts(const CellCounts &counts) override { windows.variance->WriteCellCounts(counts); }
    QString varianceCountsCaption(const QString &panel, int index) override
    {
        return windows.variance->CountsCaption(panel, index);
    }
    void varianceFillMeanDialog() override { windows.variance->FillMeanDialog(); }
    double varianceDelta() override { return windows.variance->Delta(); }
    void varianceSetDelta(double delta) override { windows.variance->SetDelta(delta); }
    QString varianceGetInsertICC(int xrow, int xCol, bool AddPoints) override
    {
        return windows.variance->GetInsertICC(xrow, xCol, AddPoints);
    }
    QString varianceGetInsertTauSq(int xrow, int xCol) override { return windows.variance->GetInsertTauSq(xrow, xCol); }
    void varianceSetIccColumnDecimals(int decimals) override { windows.variance->SetIccColumnDecimals(decimals); }
    QWidget *varianceWorkSheet(const QString &name) override { return windows.variance->WorkSheet(name); }
    // Unlike the other variance calls, this one does not go through the variance windows: the
    // model belongs to the study. The caller gets a reference, so what it changes there is seen by
    // everything else that uses the study.
    variance::VarianceModel &varianceModel() override { return d.study().model; }

    // The scenarios and project files (app/scenarios)
    void scenariosSetup() override { windows.scenarios->ScenariosSetup(); }
    void scenariosPlacePanel() override { windows.scenarios->PlaceScenariosPanel(); }
    bool scenariosProjectChanged() override { return windows.scenarios->ProjectChanged(); }
    void scenariosTakeSavedText() override { windows.scenarios->TakeSavedText(); }
    void scenariosGetFiles() override { windows.scenarios->GetFiles(); }
    bool scenariosOpenFile(const QString &name) override { return windows.scenarios->OpenFile(name); }
    // OpenFile reports by its return value, but saving reports through `success`, which the caller
    // must supply and read afterwards.
    void scenariosFileSave(int index, bool &success) override { windows.scenarios->FileSave(index, success); }
    void scenariosSetCaption() override { windows.scenarios->SetCaption(); }
    void scenariosEditLevelNames() override { windows.scenarios->EditLevelNames(); }
    bool scenariosSettleNameEdits() override { return windows.scenarios->SettleNameEdits(); }
    void scenariosPress(int index) override { windows.scenarios->PressScenarios(index); }
    QString scenariosLevelNameBox(int level) override { return windows.scenarios->LevelNameBox(level); }
    void scenariosFillGroupNames() override { windows.scenarios->FillGroupNames(); }

    // Public because ComposeWindows fills it and windows() hands it out, both after a cast from
    // the Satellites interface. It holds the parts that own the logic; the forms are made
    // separately by the factories and refer back to these parts.
    Windows windows;

private:
    Design &d;
};
} // namespace

// The wizard's and the MDES window's port over the main window (optimal_port.cpp).
std::unique_ptr<OptimalPort> MakeOptimalPort(Host &host);
// The variance windows' port over the main window (variance_port.cpp).
std::unique_ptr<VariancePort> MakeVariancePort(Host &host);
// The scenarios' port over the main window (scenarios_port.cpp).
std::unique_ptr<ScenariosPort> MakeScenariosPort(Host &host);
// The reports' port over the main window (reports_port.cpp).
std::unique_ptr<reports::ReportsPort> MakeReportsPort(Host &host);

namespace {
// Declared ahead because ComposeWindows calls it before its body appears.
void ConnectWindows(Design &d);
} // namespace

// Builds the satellites object, then each part over its own port, and registers for each window a
// factory that makes its form. A factory runs later, so it must capture only things that outlive
// this function: the study, or parts held on the heap by the satellites object. A part has to
// exist before its factories are registered, since they take its address, and all parts must exist
// before ConnectWindows. To add a window, make its part first and then register its factory beside
// the others.
void ComposeWindows(Study &study, Design &d)
{
    // Ownership sits in m_satellitesOwned, while m_satellites is the plain pointer to the same
    // object. Both are set before any part is made, so the object is already in place when the
    // ports are built.
    d.m_satellitesOwned = std::make_unique<WindowSatellites>(d);
    d.m_satellites = d.m_satellitesOwned.get();
    Windows &w = static_cast<WindowSatellites &>(*d.m_satellites).windows;
    (void)w;
    // main window
    d.setFormFactory(WindowId::frmAlpha, [](Design &d) -> SatelliteForm * { return new frmAlpha(d); });
    // These two forms take the Design itself; the forms further down take its main window, often
    // with a part or a port.
    d.setFormFactory(WindowId::frmProblems, [](Design &d) -> SatelliteForm * { return new frmProblems(d); });
    // guide
    w.guide = std::make_unique<Guide>(MakeGuidePort(d));
    d.setFormFactory(WindowId::frmTips, [g = w.guide.get()](Design &d) -> SatelliteForm * { return new frmTips(d.mainWindow(), *g); });
    d.setFormFactory(WindowId::frmDetails, [](Design &d) -> SatelliteForm * { return new frmDetails(d.mainWindow()); });
    // Made without a part: graphShowTip gives this panel its callbacks when it shows the first
    // tip.
    d.setFormFactory(WindowId::frmTipsGraph, [](Design &d) -> SatelliteForm * { return new frmTipsGraph(d.mainWindow()); });
    // optimal
    w.optimal = std::make_unique<optimal::Optimal>(MakeOptimalPort(d));
    // The capture binds to the Optimal object, not to the pointer in `w`. Putting another object
    // into w.optimal later would leave this factory, and the next one, with a dangling reference.
    d.setFormFactory(WindowId::frmMDES, [&o = *w.optimal](Design &d) -> SatelliteForm * { return new frmMDES(d.mainWindow(), o); });
    d.setFormFactory(WindowId::frmOptimal, [&o = *w.optimal](Design &d) -> SatelliteForm * { return new frmOptimal(d.mainWindow(), o); });
    // reports
    w.reports = std::make_unique<reports::Reports>(MakeReportsPort(d));
    // Here `w` itself is captured and w.reports is read when the form is made. That works after
    // this function returns because `w` refers to a member of the satellites object and not to a
    // local variable.
    d.setFormFactory(WindowId::frmPrint, [&w](Design &d) -> SatelliteForm * { return new frmPrint(d.mainWindow(), *w.reports); });
    // graphwindow
    w.graph = std::make_unique<graphwindow::GraphWindow>(MakeGraphPort(d));
    graphwindow::GraphWindow *graph = w.graph.get();
    d.setFormFactory(WindowId::xPlot, [graph](Design &d) -> SatelliteForm * { return new xPlot(d.mainWindow(), *graph); });
    // The table needs only the port, where the other graph forms get the whole GraphWindow.
    d.setFormFactory(WindowId::frmTable,
                     [graph](Design &d) -> SatelliteForm * { return new frmTable(d.mainWindow(), graph->port()); });
    d.setFormFactory(WindowId::frmXVar, [graph](Design &d) -> SatelliteForm * { return new frmXVar(d.mainWindow(), *graph); });
    d.setFormFactory(WindowId::frmLVar, [graph](Design &d) -> SatelliteForm * { return new frmLVar(d.mainWindow(), *graph); });
    // variance
    w.variance = std::make_unique<variance::VarianceWindows>(MakeVariancePort(d));
    variance::VarianceWindows &vw = *w.variance;
    // The port was handed over to the variance windows when they were made, so this reference
    // lasts as long as they do. Most variance forms work through the port; frmCounts takes the
    // windows object, and frmProblemES neither.
    VariancePort &vp = vw.port();
    d.setFormFactory(WindowId::frmDisplayICC, [&vp](Design &d) -> SatelliteForm * { return new frmDisplayICC(d.mainWindow(), vp); });
    d.setFormFactory(WindowId::frmDisplayTauSq, [&vp](Design &d) -> SatelliteForm * { return new frmDisplayTauSq(d.mainWindow(), vp); });
    d.setFormFactory(WindowId::frmProblemES, [](Design &d) -> SatelliteForm * { return new frmProblemES(d.mainWindow()); });
    d.setFormFactory(WindowId::frmDelta, [&vp, &study](Design &d) -> SatelliteForm * {
        // The starting value has to be sent by hand, because valueChanged reports only changes
        // made after the connection. Without it the study would keep its own limit until the user
        // edited the box.
        auto *f = new frmDelta(d.mainWindow(), vp);
        // The risk limit lives in the study: the box sends it what it takes.
        study.SetDelta(f->txtDelta->Value());
        // With the box as the context object, the connection ends when the box is destroyed. The
        // study is held by reference and must live at least as long as the box.
        QObject::connect(f->txtDelta, &NumBox::valueChanged, f->txtDelta, [&study](double v) { study.SetDelta(v); });
        return f;
    });
    d.setFormFactory(WindowId::frmCounts, [&vw](Design &d) -> SatelliteForm * { return new frmCounts(d.mainWindow(), vw); });
    d.setFormFactory(WindowId::frmSetMean, [&vp](Design &d) -> SatelliteForm * { return new frmSetMean(d.mainWindow(), vp); });
    // scenarios
    w.scenarios = std::make_unique<scenarios::Scenarios>(MakeScenariosPort(d));
    scenarios::Scenarios *sc = w.scenarios.get();
    d.setFormFactory(WindowId::frmGroupNames, [sc](Design &d) -> SatelliteForm * { return new frmGroupNames(d.mainWindow(), *sc); });
    d.setFormFactory(WindowId::frmLevelNames, [sc](Design &d) -> SatelliteForm * { return new frmLevelNames(d.mainWindow(), *sc); });
    d.setFormFactory(WindowId::frmScenarios, [sc](Design &d) -> SatelliteForm * { return new frmScenarios(d.mainWindow(), *sc); });
    d.setFormFactory(WindowId::frmScenariosName, [sc](Design &d) -> SatelliteForm * { return new frmScenariosName(d.mainWindow(), *sc); });
    d.setFormFactory(WindowId::frmStart, [sc](Design &d) -> SatelliteForm * { return new frmStart(d.mainWindow(), *sc); });
    // Has to come last, as it takes references to the guide, the optimal design and the variance
    // windows.
    ConnectWindows(d);
}

// The cast is unchecked, so this holds only for a Design whose satellites were set by
// ComposeWindows.
Windows &windows(Design &d) { return static_cast<WindowSatellites &>(d.satellites()).windows; }

namespace {
// Ties the parts to the main window's events. The handlers hold references to the parts, so the
// parts must not be replaced while the events can still fire. The text given to connect is a label
// and may differ from the method that runs: "SynchICC" calls ShowIccStep.
void ConnectWindows(Design &d)
{
    // The variance windows draw the study's variance steps, in this order,
    // and the cell-count window the computation when it redisplays.
    variance::VarianceWindows &v = *windows(d).variance;
    // The number that comes with Refreshing is dropped by all three handlers, so the variance
    // windows draw the same way whatever was refreshed.
    d.Refreshing.connect("SynchICC", [&v](int) { v.ShowIccStep(); });
    d.Refreshing.connect("SynchTauSq", [&v](int) { v.ShowTauStep(); });
    d.Refreshing.connect("ComputeES", [&v](int) { v.ShowEsStep(); });
    d.Computed.connect("SynchCellCounts", [&v] { v.SynchCellCounts(); });
    // A redisplay ends with the windows that show its results, in this order.
    Windows &w = windows(d);
    // The handlers are connected in the order they are meant to run: the MDES status, the guide,
    // the optimal design, then the details. Keep that order when adding one.
    d.Redisplayed.connect("frmMDES status", [&o = *w.optimal] { o.RefreshMdesStatus(); });
    d.Redisplayed.connect("dotips", [&g = *w.guide] { g.dotips(0); });
    d.Redisplayed.connect("ReDisplayOptimal", [&o = *w.optimal] { o.ReDisplayOptimal(); });
    d.Redisplayed.connect("GetDetails", [&g = *w.guide] { g.RefreshDetails(); });
    // Passes on both the window and its new state, so the guide can follow windows being opened or
    // closed elsewhere.
    d.FormSynched.connect("guide", [&g = *w.guide](WindowId window, int newState) {
        g.GuideFormSynched(window, newState);
    });
}
} // namespace
} // namespace tw
