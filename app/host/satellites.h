// The requests the main window, its commands and one satellite make of the
// satellite windows. The composition implements it, so that nobody but the
// composition names a satellite.
#pragma once

#include <QString>

class QWidget;

namespace tw {
struct CellCounts;
namespace variance {
struct VarianceModel;
}

class Satellites {
public:
    virtual ~Satellites() = default;

    // ---- the interactive guide and the details (app/guide)
    // (end of guide)

    // ---- the optimal design and the detectable effect (app/optimal)
    // (end of optimal)

    // ---- the reports (app/reports)
    // (end of reports)

    // ---- the power graph window (app/graphwindow)
    // (end of graphwindow)

    // ---- the variance windows (app/variance/window)
    // The work sheets filled at start-up.
    virtual void LoadSpreadICC() = 0;
    virtual void LoadSpreadTauSq() = 0;
    // The two schematic windows laid out for the design as it stands.
    virtual void SetupfrmDisplayICC() = 0;
    virtual void SetupfrmDisplayTauSq() = 0;
    virtual void ShowICC(bool show) = 0;
    virtual void ShowTauSq(bool show) = 0;
    // The tau-squared window widened or narrowed for the omega column.
    virtual void ShowOmegaColumn(bool on) = 0;
    virtual void SynchTauSq() = 0;
    virtual void ComputeES(int redisplay) = 0;
    virtual void SynchCellCounts() = 0;
    // The figures of a low-cell-count check, into the cell-count window.
    virtual void WriteCellCounts(const tw::CellCounts &counts) = 0;
    // A caption of the cell-count window ("pnlN", "pnlRate", "pnlMean",
    // "pnlPctBad" with its index).
    virtual QString CountsCaption(const QString &panel, int index) = 0;
    // The control-group mean dialog filled from the main window.
    virtual void FillMeanDialog() = 0;
    // The lowest risk allowed for any cluster, as the risk-limits dialog holds it.
    virtual double Delta() = 0;
    virtual void SetDelta(double delta) = 0;
    virtual QString GetInsertICC(int xrow, int xCol, bool AddPoints) = 0;
    virtual QString GetInsertTauSq(int xrow, int xCol) = 0;
    // The ICC work sheet's within-level column follows a txtICC box.
    virtual void SetIccColumnDecimals(int decimals) = 0;
    // "frmLimits", "frmSpreadICC" or "frmSpreadTauSq", created hidden.
    virtual QWidget *WorkSheet(const QString &name) = 0;
    // The variance model kept between refreshes.
    virtual tw::variance::VarianceModel &varianceModel() = 0;
    // (end of variance)

    // ---- the scenarios and project files (app/scenarios)
    // (end of scenarios)
};
} // namespace tw
