// Which class stands behind each numbered window. A window that is not built
// yet is an empty placeholder with its number and name.
#include "design.h"
#include "satellite.h"

#include "engine/window/computeforms.h"
#include "guide/guideforms.h"
#include "scenarios/scenarioforms.h"
#include "variance/window/varianceforms.h"

void Design::InstallFormFactories()
{
    setFormFactory(6, [](Design &d) -> SatelliteForm * { return new frmGroupNames(d); });
    setFormFactory(7, [](Design &d) -> SatelliteForm * { return new frmLevelNames(d); });
    setFormFactory(9, [](Design &d) -> SatelliteForm * { return new frmScenarios(d); });
    setFormFactory(12, [](Design &d) -> SatelliteForm * { return new frmTips(d); });
    setFormFactory(20, [](Design &d) -> SatelliteForm * { return new frmStart(d); });
    setFormFactory(23, [](Design &d) -> SatelliteForm * { return new frmDelta(d); });
    setFormFactory(15, [](Design &d) -> SatelliteForm * { return new frmProblems(d); });
    setFormFactory(18, [](Design &d) -> SatelliteForm * { return new frmMDES(d); });
    setFormFactory(25, [](Design &d) -> SatelliteForm * { return new frmCounts(d); });
    setFormFactory(24, [](Design &d) -> SatelliteForm * { return new frmSetMean(d); });
}
