// The requests the main window, its commands and one satellite make of the
// satellite windows. The composition implements it, so that nobody but the
// composition names a satellite.
#pragma once

#include <QString>
#include <array>

namespace tw::powergraph {
struct GraphState;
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

    // ---- the interactive guide and the details (app/guide)
    virtual void dotips(int change) = 0;
    virtual void GetDetails(int col, int level, QString &title, QString &text, int force) = 0;
    // The first frame of each section of the guide.
    virtual const std::array<int, 12> &TipSectionStart() = 0;
    // The guide's effect-size option of an outcome marked, loading the guide.
    virtual void MarkGuideOutcome(int option) = 0;
    // (end of guide)

    // ---- the optimal design and the detectable effect (app/optimal)
    // Lays the wizard out for the design and redisplays it.
    virtual void DisplayOptimalOptions() = 0;
    virtual void ReDisplayOptimal() = 0;
    // The wizard's Compute and the MDES window's searches and paste.
    virtual void ComputeOptimalDesign() = 0;
    virtual void FindMDES(int which) = 0;
    virtual void PasteMDES() = 0;
    // An earlier result of the MDES window no longer answers a new target.
    virtual void MdesStale() = 0;
    // What the guide reads of the wizard: whether Compute or Paste shows and
    // the message line; nothing changes while the wizard is not loaded.
    virtual void WizardNextStep(bool &computeOrPasteVisible, QString &status) = 0;
    // The MDES window's first status line; nothing changes while it is not
    // loaded.
    virtual void MdesStatusLine(QString &line0) = 0;
    // (end of optimal)

    // ---- the reports (app/reports)
    virtual void ReportMake(bool &cancel, const QString &fileName, int destination, int openFlag,
                            bool validate) = 0;
    // The path of the last RTF save, empty before one.
    virtual QString ReportFileName() = 0;
    // The preview's page caption written again; the focus into its preview.
    virtual void ReportDisplaypage() = 0;
    virtual void ReportFocusPreview() = 0;
    // (end of reports)

    // ---- the power graph window (app/graphwindow)
    // The graph command: the graph of the X and series inputs built and
    // shown; GraphBuilt tells whether the last build drew one.
    virtual void MakeGraph(NumBox *xInput, NumBox *seriesInput, bool showCost) = 0;
    virtual bool GraphBuilt() const = 0;
    // The series colours and line styles, set at start-up.
    virtual void Setcolors() = 0;
    // The graph window's choices and its last build; the study carries its
    // scans' log.
    virtual powergraph::GraphState &graphState() = 0;
    // A step of the graph guide drawn into the guide's panel (window 19).
    virtual void ShowGraphTip(const graphwin::GraphTip &tip) = 0;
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
    virtual void ScenariosSetup() = 0;
    // Start-up puts the list window's button panel at its corner.
    virtual void PlaceScenariosPanel() = 0;
    // Whether New, Open and Exit ask first.
    virtual bool ProjectChanged() = 0;
    // Takes what Save would write now as the text the project holds on disk.
    virtual void TakeSavedText() = 0;
    virtual void GetFiles() = 0;
    virtual bool OpenFile(const QString &name) = 0;
    virtual void FileSave(int index, bool &success) = 0;
    virtual void SetCaption() = 0;
    virtual void EditLevelNames() = 0;
    // Each open names dialog with unapplied edits asks its question; false
    // when one of them stays open.
    virtual bool SettleNameEdits() = 0;
    // Presses a button of the scenario list as the user would.
    virtual void PressScenarios(int index) = 0;
    // What the level-names dialog's box of a level holds.
    virtual QString LevelNameBox(int level) = 0;
    // The group-names dialog's boxes filled from the group names.
    virtual void FillGroupNames() = 0;
    // (end of scenarios)
};
} // namespace tw
