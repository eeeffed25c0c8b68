// Which class stands behind each numbered window. A window that is not built
// yet is an empty placeholder with its number and name.
#include "design.h"
#include "satellite.h"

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

// Stores one small function per window number; no window is created here, only when its function
// is called. The numbers are all different, so the order of the lines has no effect. Numbers 1 and
// 21 are given no function here.
void Design::InstallFormFactories()
{
    // The number must stand for the same window as the WindowId by which other code asks for it;
    // AlphaEdit, for example, requests this one as WindowId::frmAlpha. The return type is written
    // out because each function creates a different class, while the table deals in the common
    // base pointer.
    setFormFactory(2, [](Design &d) -> SatelliteForm * { return new frmAlpha(d); });
    setFormFactory(6, [](Design &d) -> SatelliteForm * { return new frmGroupNames(d); });
    setFormFactory(7, [](Design &d) -> SatelliteForm * { return new frmLevelNames(d); });
    setFormFactory(9, [](Design &d) -> SatelliteForm * { return new frmScenarios(d); });
    setFormFactory(10, [](Design &d) -> SatelliteForm * { return new frmScenariosName(d); });
    setFormFactory(12, [](Design &d) -> SatelliteForm * { return new frmTips(d); });
    setFormFactory(3, [](Design &d) -> SatelliteForm * { return new frmDetails(d); });
    setFormFactory(19, [](Design &d) -> SatelliteForm * { return new frmTipsGraph(d); });
    setFormFactory(20, [](Design &d) -> SatelliteForm * { return new frmStart(d); });
    setFormFactory(22, [](Design &d) -> SatelliteForm * { return new frmPrint(d); });
    // The numbers are keys and not positions, so a new window can be added anywhere in the list as
    // long as its number is still free.
    setFormFactory(4, [](Design &d) -> SatelliteForm * { return new frmDisplayICC(d); });
    setFormFactory(5, [](Design &d) -> SatelliteForm * { return new frmDisplayTauSq(d); });
    setFormFactory(16, [](Design &d) -> SatelliteForm * { return new frmProblemES(d); });
    setFormFactory(23, [](Design &d) -> SatelliteForm * { return new frmDelta(d); });
    setFormFactory(15, [](Design &d) -> SatelliteForm * { return new frmProblems(d); });
    setFormFactory(18, [](Design &d) -> SatelliteForm * { return new frmMDES(d); });
    setFormFactory(17, [](Design &d) -> SatelliteForm * { return new frmOptimal(d); });
    setFormFactory(25, [](Design &d) -> SatelliteForm * { return new frmCounts(d); });
    setFormFactory(24, [](Design &d) -> SatelliteForm * { return new frmSetMean(d); });
    // Power graph construction: the graph window and its data table.
    setFormFactory(14, [](Design &d) -> SatelliteForm * { return new xPlot(d); });
    // The data table has a number of its own, apart from the graph's, so the two windows are
    // created independently of each other.
    setFormFactory(11, [](Design &d) -> SatelliteForm * { return new frmTable(d); });
    setFormFactory(13, [](Design &d) -> SatelliteForm * { return new frmXVar(d); });
    setFormFactory(8, [](Design &d) -> SatelliteForm * { return new frmLVar(d); });
}
