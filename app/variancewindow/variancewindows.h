// The variance windows' controller: the steps that bring the ICC, the
// tau-squared and the effect-size entries up to date, the layouts of the two
// schematic windows and the cell-count window, over the variance model it
// keeps between refreshes. It reaches the main window through its port.
#pragma once

#include "varianceport.h"

#include <QString>
#include <memory>

class QWidget;
class VarianceParts;

namespace tw {
struct CellCounts;

namespace variance {
struct VarianceModel;

class VarianceWindows {
public:
    explicit VarianceWindows(std::unique_ptr<VariancePort> port);
    VarianceWindows(const VarianceWindows &) = delete;
    VarianceWindows &operator=(const VarianceWindows &) = delete;

    // What the variance windows read and ask of the main window.
    VariancePort &port() const { return *m_port; }

    void LoadSpreadICC();
    void LoadSpreadTauSq();
    // What each step of the study's refresh wrote, drawn in this order
    // before the computation.
    void ShowIccStep();
    void ShowTauStep();
    void ShowEsStep();
    // One step on its own, then drawn.
    void SynchTauSq();
    void ComputeES(int redisplay);
    void SetupfrmDisplayICC();
    void SetupfrmDisplayTauSq();
    void ShowICC(bool show);
    void ShowTauSq(bool show);
    void ShowCounts(int show);
    // Shows or hides the cell-count window by the display mode.
    void SynchCellCounts();
    // Arranges the cell-count window's columns by CountsDetail.
    void FormatCounts();
    // Writes the figures of one low-cell-count check into the cell-count
    // window, whether the window is shown or not.
    void WriteCellCounts(const tw::CellCounts &counts);
    // A caption of the cell-count window ("pnlN", "pnlRate", "pnlMean",
    // "pnlPctBad" with its index), empty for another name.
    QString CountsCaption(const QString &panel, int index);
    // The control-group mean dialog (window 24) filled from the main window.
    void FillMeanDialog();
    // The tau-squared window widened or narrowed for the omega column.
    void ShowOmegaColumn(bool on);
    // The lowest risk allowed for any cluster, as the risk-limits dialog holds it.
    double Delta();
    void SetDelta(double delta);
    // The work sheets and the risk-limits sheet.
    VarianceParts &variance();
    // The variance model the study keeps between refreshes.
    VarianceModel &model();
    QString GetInsertICC(int xrow, int xCol, bool AddPoints);
    QString GetInsertTauSq(int xrow, int xCol);
    double GetSDW();
    double GetSDT();
    // SETDECS on a txtICC box: the work sheet's ICCW column follows it.
    void SetIccColumnDecimals(int decimals);
    // The two schematics, drawn from the last pass.
    void DrawICC();
    void DrawTauSq();
    QWidget *WorkSheet(const QString &name);

private:
    std::unique_ptr<VariancePort> m_port;
    VarianceParts *m_variance = nullptr;
};

} // namespace variance
} // namespace tw
