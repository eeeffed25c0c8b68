// The composition of the windows. A window that is not built yet is an empty
// placeholder with its number and name.
#include "composition.h"

#include "windows.h"

#include "host/satellites.h"
#include "mainwindow/design.h"
#include "mainwindow/satellite.h"

#include "grid/frmalpha.h"
#include "engine/window/computeforms.h"
#include "graphwindow/frmlvar.h"
#include "graphwindow/frmxvar.h"
#include "graphwindow/xplot.h"
#include "guide/guideforms.h"
#include "optimal/frmmdes.h"
#include "optimal/frmoptimal.h"
#include "reports/printform.h"
#include "scenarios/scenarioforms.h"
#include "scenarios/scenarios.h"
#include "variance/window/countswindow.h"
#include "variance/window/varianceforms.h"

namespace tw {
namespace {
// What the main window and one satellite ask of the others.
class WindowSatellites final : public Satellites {
public:
    explicit WindowSatellites(Design &d) : d(d) {}

    // ---- the interactive guide and the details (app/guide)
    // (end of guide)

    // ---- the optimal design and the detectable effect (app/optimal)
    // (end of optimal)

    // ---- the reports (app/reports)
    // (end of reports)

    // ---- the power graph window (app/graphwindow)
    // (end of graphwindow)

    // ---- the variance windows (app/variance/window)
    // (end of variance)

    // ---- the scenarios and project files (app/scenarios)
    void ScenariosSetup() override { windows.scenarios->ScenariosSetup(); }
    void PlaceScenariosPanel() override { windows.scenarios->PlaceScenariosPanel(); }
    bool ProjectChanged() override { return windows.scenarios->ProjectChanged(); }
    void TakeSavedText() override { windows.scenarios->TakeSavedText(); }
    void GetFiles() override { windows.scenarios->GetFiles(); }
    bool OpenFile(const QString &name) override { return windows.scenarios->OpenFile(name); }
    void FileSave(int index, bool &success) override { windows.scenarios->FileSave(index, success); }
    void SetCaption() override { windows.scenarios->SetCaption(); }
    void EditLevelNames() override { windows.scenarios->EditLevelNames(); }
    bool SettleNameEdits() override { return windows.scenarios->SettleNameEdits(); }
    void PressScenarios(int index) override { windows.scenarios->PressScenarios(index); }
    QString LevelNameBox(int level) override { return windows.scenarios->LevelNameBox(level); }
    void FillGroupNames() override { windows.scenarios->FillGroupNames(); }
    // The variance windows' own, until they have a controller of their own.
    void RestoreIccColumnDecimals(int decimals) override { d.SetIccColumnDecimals(decimals); }
    void RestoreDelta(double delta) override { d.FormAs<frmDelta>(23)->txtDelta->setValue(delta); }
    void SetupVarianceWindows() override
    {
        d.SetupfrmDisplayICC();
        d.SetupfrmDisplayTauSq();
    }
    // (end of scenarios)

    Windows windows;

private:
    Design &d;
};
} // namespace

void ComposeWindows(Design &d)
{
    d.m_satellitesOwned = std::make_unique<WindowSatellites>(d);
    d.m_satellites = d.m_satellitesOwned.get();
    Windows &w = static_cast<WindowSatellites &>(*d.m_satellites).windows;
    (void)w;
    // main window
    d.setFormFactory(2, [](Design &d) -> SatelliteForm * { return new frmAlpha(d); });
    d.setFormFactory(15, [](Design &d) -> SatelliteForm * { return new frmProblems(d); });
    // (end of main window)
    // guide
    d.setFormFactory(12, [](Design &d) -> SatelliteForm * { return new frmTips(d); });
    d.setFormFactory(3, [](Design &d) -> SatelliteForm * { return new frmDetails(d); });
    d.setFormFactory(19, [](Design &d) -> SatelliteForm * { return new frmTipsGraph(d); });
    // (end of guide)
    // optimal
    d.setFormFactory(18, [](Design &d) -> SatelliteForm * { return new frmMDES(d); });
    d.setFormFactory(17, [](Design &d) -> SatelliteForm * { return new frmOptimal(d); });
    // (end of optimal)
    // reports
    d.setFormFactory(22, [](Design &d) -> SatelliteForm * { return new frmPrint(d); });
    // (end of reports)
    // graphwindow
    d.setFormFactory(14, [](Design &d) -> SatelliteForm * { return new xPlot(d); });
    d.setFormFactory(11, [](Design &d) -> SatelliteForm * { return new frmTable(d); });
    d.setFormFactory(13, [](Design &d) -> SatelliteForm * { return new frmXVar(d); });
    d.setFormFactory(8, [](Design &d) -> SatelliteForm * { return new frmLVar(d); });
    // (end of graphwindow)
    // variance
    d.setFormFactory(4, [](Design &d) -> SatelliteForm * { return new frmDisplayICC(d); });
    d.setFormFactory(5, [](Design &d) -> SatelliteForm * { return new frmDisplayTauSq(d); });
    d.setFormFactory(16, [](Design &d) -> SatelliteForm * { return new frmProblemES(d); });
    d.setFormFactory(23, [](Design &d) -> SatelliteForm * { return new frmDelta(d); });
    d.setFormFactory(25, [](Design &d) -> SatelliteForm * { return new frmCounts(d); });
    d.setFormFactory(24, [](Design &d) -> SatelliteForm * { return new frmSetMean(d); });
    // (end of variance)
    // scenarios
    w.scenarios = std::make_unique<scenarios::Scenarios>(d);
    scenarios::Scenarios *sc = w.scenarios.get();
    d.setFormFactory(6, [sc](Design &d) -> SatelliteForm * { return new frmGroupNames(d, *sc); });
    d.setFormFactory(7, [sc](Design &d) -> SatelliteForm * { return new frmLevelNames(d, *sc); });
    d.setFormFactory(9, [sc](Design &d) -> SatelliteForm * { return new frmScenarios(d, *sc); });
    d.setFormFactory(10, [sc](Design &d) -> SatelliteForm * { return new frmScenariosName(d, *sc); });
    d.setFormFactory(20, [sc](Design &d) -> SatelliteForm * { return new frmStart(d, *sc); });
    // (end of scenarios)
}

Windows &windows(Design &d) { return static_cast<WindowSatellites &>(d.satellites()).windows; }

void ConnectWindows(Design &d)
{
    // A redisplay ends with the windows that show its results, in this order.
    d.Redisplayed.connect("frmMDES status", [&d] { d.RefreshMdesStatus(); });
    d.Redisplayed.connect("dotips", [&d] { d.dotips(0); });
    d.Redisplayed.connect("ReDisplayOptimal", [&d] { d.ReDisplayOptimal(); });
    d.Redisplayed.connect("GetDetails", [&d] { d.RefreshDetails(); });
    d.FormSynched.connect("guide", [&d](int formNumber, int newState) { d.GuideFormSynched(formNumber, newState); });
}
} // namespace tw
