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
#include "variance/window/countswindow.h"
#include "variance/window/varianceforms.h"
#include "variance/window/varianceparts.h"
#include "variance/window/variancewindows.h"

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
    void LoadSpreadICC() override { windows.variance->LoadSpreadICC(); }
    void LoadSpreadTauSq() override { windows.variance->LoadSpreadTauSq(); }
    void SetupfrmDisplayICC() override { windows.variance->SetupfrmDisplayICC(); }
    void SetupfrmDisplayTauSq() override { windows.variance->SetupfrmDisplayTauSq(); }
    void ShowICC(bool show) override { windows.variance->ShowICC(show); }
    void ShowTauSq(bool show) override { windows.variance->ShowTauSq(show); }
    void ShowOmegaColumn(bool on) override { windows.variance->ShowOmegaColumn(on); }
    void SynchTauSq() override { windows.variance->SynchTauSq(); }
    void ComputeES(int redisplay) override { windows.variance->ComputeES(redisplay); }
    void SynchCellCounts() override { windows.variance->SynchCellCounts(); }
    void WriteCellCounts(const CellCounts &counts) override { windows.variance->WriteCellCounts(counts); }
    QString CountsCaption(const QString &panel, int index) override
    {
        return windows.variance->CountsCaption(panel, index);
    }
    void FillMeanDialog() override { windows.variance->FillMeanDialog(); }
    double Delta() override { return windows.variance->Delta(); }
    void SetDelta(double delta) override { windows.variance->SetDelta(delta); }
    QString GetInsertICC(int xrow, int xCol, bool AddPoints) override
    {
        return windows.variance->GetInsertICC(xrow, xCol, AddPoints);
    }
    QString GetInsertTauSq(int xrow, int xCol) override { return windows.variance->GetInsertTauSq(xrow, xCol); }
    void SetIccColumnDecimals(int decimals) override { windows.variance->SetIccColumnDecimals(decimals); }
    QWidget *WorkSheet(const QString &name) override { return windows.variance->WorkSheet(name); }
    variance::VarianceModel &varianceModel() override { return windows.variance->variance().model; }
    // (end of variance)

    // ---- the scenarios and project files (app/scenarios)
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
    w.variance = std::make_unique<variance::VarianceWindows>(d);
    d.setFormFactory(4, [](Design &d) -> SatelliteForm * { return new frmDisplayICC(d); });
    d.setFormFactory(5, [](Design &d) -> SatelliteForm * { return new frmDisplayTauSq(d); });
    d.setFormFactory(16, [](Design &d) -> SatelliteForm * { return new frmProblemES(d); });
    d.setFormFactory(23, [](Design &d) -> SatelliteForm * { return new frmDelta(d); });
    variance::VarianceWindows &vw = *w.variance;
    d.setFormFactory(25, [&vw](Design &d) -> SatelliteForm * { return new frmCounts(d, vw); });
    d.setFormFactory(24, [](Design &d) -> SatelliteForm * { return new frmSetMean(d); });
    // (end of variance)
    // scenarios
    d.setFormFactory(6, [](Design &d) -> SatelliteForm * { return new frmGroupNames(d); });
    d.setFormFactory(7, [](Design &d) -> SatelliteForm * { return new frmLevelNames(d); });
    d.setFormFactory(9, [](Design &d) -> SatelliteForm * { return new frmScenarios(d); });
    d.setFormFactory(10, [](Design &d) -> SatelliteForm * { return new frmScenariosName(d); });
    d.setFormFactory(20, [](Design &d) -> SatelliteForm * { return new frmStart(d); });
    // (end of scenarios)
}

Windows &windows(Design &d) { return static_cast<WindowSatellites &>(d.satellites()).windows; }

void ConnectWindows(Design &d)
{
    // The variance entries follow every refresh, in this order, and the
    // cell-count window the computation when it redisplays.
    variance::VarianceWindows &v = *windows(d).variance;
    d.Refreshing.connect("SynchICC", [&v](int) { v.SynchICC(); });
    d.Refreshing.connect("SynchTauSq", [&v](int) { v.SynchTauSq(); });
    d.Refreshing.connect("ComputeES", [&v](int redisplay) { v.ComputeES(redisplay); });
    d.Computed.connect("SynchCellCounts", [&v] { v.SynchCellCounts(); });
    // A redisplay ends with the windows that show its results, in this order.
    d.Redisplayed.connect("frmMDES status", [&d] { d.RefreshMdesStatus(); });
    d.Redisplayed.connect("dotips", [&d] { d.dotips(0); });
    d.Redisplayed.connect("ReDisplayOptimal", [&d] { d.ReDisplayOptimal(); });
    d.Redisplayed.connect("GetDetails", [&d] { d.RefreshDetails(); });
    d.FormSynched.connect("guide", [&d](int formNumber, int newState) { d.GuideFormSynched(formNumber, newState); });
}
} // namespace tw
