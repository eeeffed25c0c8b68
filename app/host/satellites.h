// The requests the main window, its commands and one satellite make of the
// satellite windows. The composition implements it, so that nobody but the
// composition names a satellite: each request bears the name of the window
// that answers it, never the name of that window's own procedure.
#pragma once

#ifdef TW_SATELLITE_LIBRARY
#error "satellites.h is the main window's; a satellite reads the study and asks through its own port"
#endif

#include <QString>
#include <array>

namespace tw::powergraph {
class ScanLogSink;
} // namespace tw::powergraph
namespace tw::graphwin {
struct GraphTip;
} // namespace tw::graphwin
namespace tw::variance {
struct VarianceModel;
} // namespace tw::variance

class QWidget;

namespace tw {
class NumBox;
struct CellCounts;

class Satellites {
public:
    virtual ~Satellites() = default;

    // The interactive guide and the details (app/guide)
    virtual void guideDotips(int change) = 0;
    virtual void guideGetDetails(int col, int level, QString &title, QString &text, int force) = 0;
    // The first frame of each section of the guide.
    virtual const std::array<int, 12> &guideTipSectionStart() = 0;
    // The guide's effect-size option of an outcome marked, loading the guide.
    virtual void guideMarkOutcome(int option) = 0;

    // The optimal design and the detectable effect (app/optimal)
    // Lays the wizard out for the design and redisplays it.
    virtual void optimalDisplayOptions() = 0;
    virtual void optimalReDisplay() = 0;
    // The wizard's Compute and the MDES window's searches and paste.
    virtual void optimalComputeOptimalDesign() = 0;
    virtual void optimalFindMDES(int which) = 0;
    virtual void optimalPasteMDES() = 0;
    // An earlier result of the MDES window no longer answers a new target.
    virtual void optimalMdesStale() = 0;
    // Another project took the screen: the windows' results and their Paste go.
    virtual void optimalWithdrawResults() = 0;
    // What the guide reads of the wizard: whether Compute or Paste shows and
    // the message line; nothing changes while the wizard is not loaded.
    virtual void optimalWizardNextStep(bool &computeOrPasteVisible, QString &status) = 0;
    // The MDES window's first status line; nothing changes while it is not
    // loaded.
    virtual void optimalMdesStatusLine(QString &line0) = 0;

    // The reports (app/reports)
    virtual void reportMake(bool &cancel, const QString &fileName, int destination, int openFlag,
                            bool validate) = 0;
    // The path of the last RTF save, empty before one.
    virtual QString reportFileName() = 0;
    // The preview's page caption written again; the focus into its preview.
    virtual void reportDisplaypage() = 0;
    virtual void reportFocusPreview() = 0;

    // The power graph window (app/graphwindow)
    // The graph command: the graph of the X and series inputs built and
    // shown; GraphBuilt tells whether the last build drew one.
    virtual void graphMakeGraph(NumBox *xInput, NumBox *seriesInput, bool showCost) = 0;
    virtual bool graphBuilt() const = 0;
    // The series colours and line styles, set at start-up.
    virtual void graphSetcolors() = 0;
    // Where the valid-range scans log once the graph window is made; the
    // study carries it to its scans.
    virtual powergraph::ScanLogSink *graphScanLog() = 0;
    // A step of the graph guide drawn into the guide's panel (window 19).
    virtual void graphShowTip(const graphwin::GraphTip &tip) = 0;

    // The variance windows (app/variancewindow)
    // The work sheets filled at start-up.
    virtual void varianceLoadSpreadICC() = 0;
    virtual void varianceLoadSpreadTauSq() = 0;
    // The two schematic windows laid out for the design as it stands.
    virtual void varianceSetupfrmDisplayICC() = 0;
    virtual void varianceSetupfrmDisplayTauSq() = 0;
    virtual void varianceShowICC(bool show) = 0;
    virtual void varianceShowTauSq(bool show) = 0;
    // The tau-squared window widened or narrowed for the omega column.
    virtual void varianceShowOmegaColumn(bool on) = 0;
    virtual void varianceSynchTauSq() = 0;
    virtual void varianceComputeES(int redisplay) = 0;
    virtual void varianceSynchCellCounts() = 0;
    // The figures of a low-cell-count check, into the cell-count window.
    virtual void varianceWriteCellCounts(const tw::CellCounts &counts) = 0;
    // A caption of the cell-count window ("pnlN", "pnlRate", "pnlMean",
    // "pnlPctBad" with its index).
    virtual QString varianceCountsCaption(const QString &panel, int index) = 0;
    // The control-group mean dialog filled from the main window.
    virtual void varianceFillMeanDialog() = 0;
    // The lowest risk allowed for any cluster, as the risk-limits dialog holds it.
    virtual double varianceDelta() = 0;
    virtual void varianceSetDelta(double delta) = 0;
    virtual QString varianceGetInsertICC(int xrow, int xCol, bool AddPoints) = 0;
    virtual QString varianceGetInsertTauSq(int xrow, int xCol) = 0;
    // The ICC work sheet's within-level column follows a txtICC box.
    virtual void varianceSetIccColumnDecimals(int decimals) = 0;
    // "frmLimits", "frmSpreadICC" or "frmSpreadTauSq", created hidden.
    virtual QWidget *varianceWorkSheet(const QString &name) = 0;
    // The variance model kept between refreshes.
    virtual tw::variance::VarianceModel &varianceModel() = 0;

    // The scenarios and project files (app/scenarios)
    virtual void scenariosSetup() = 0;
    // Start-up puts the list window's button panel at its corner.
    virtual void scenariosPlacePanel() = 0;
    // Whether New, Open and Exit ask first.
    virtual bool scenariosProjectChanged() = 0;
    // Takes what Save would write now as the text the project holds on disk.
    virtual void scenariosTakeSavedText() = 0;
    virtual void scenariosGetFiles() = 0;
    virtual bool scenariosOpenFile(const QString &name) = 0;
    virtual void scenariosFileSave(int index, bool &success) = 0;
    virtual void scenariosSetCaption() = 0;
    virtual void scenariosEditLevelNames() = 0;
    // Each open names dialog with unapplied edits asks its question; false
    // when one of them stays open.
    virtual bool scenariosSettleNameEdits() = 0;
    // Presses a button of the scenario list as the user would.
    virtual void scenariosPress(int index) = 0;
    // What the level-names dialog's box of a level holds.
    virtual QString scenariosLevelNameBox(int level) = 0;
    // The group-names dialog's boxes filled from the group names.
    virtual void scenariosFillGroupNames() = 0;
};
} // namespace tw
