// The main window `Design`: the study design grid, its shared state and the
// procedures every subsystem adds. One class, defined across the subsystem
// folders: each section below names the folder whose .cpp files define it.
#pragma once

// The main window's class is the main window's own: a satellite window sees
// it only through tw::Host (host/host.h), and the build holds that.
#ifndef TW_MAIN_WINDOW
#error "design.h is the main window's; a satellite window reaches it through tw::Host"
#endif

#include "host/announcement.h"
#include "host/gridcontrols.h"
#include "host/host.h"
#include "host/satellites.h"
#include "host/sharedstate.h"
#include "engine/DesignInputs.h"
#include "forms/commandbar.h"
#include "forms/controls.h"
#include "forms/format.h"
#include "forms/grid.h"
#include "graph/model/chartstyle.h"
#include "graph/model/graphstate.h"
#include "study/study.h"
#include "mainwindow/model/deferred_action.h"
#include "mainwindow/model/design_layout_model.h"
#include "mainwindow/model/design_outcome.h"

#include <QMainWindow>
#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QFrame;
class QPushButton;
class SatelliteForm;
class frmDesigns;
namespace tw::guide {
struct GuideDesign;
enum class Effect;
} // namespace tw::guide

class Design : public QMainWindow, public tw::Host, public tw::SharedState, public tw::GridControls {
    Q_OBJECT
public:
    explicit Design(QWidget *parent = nullptr);
    ~Design() override;

    // The host every satellite window is given.
    tw::SharedState &state() override { return *this; }
    tw::GridControls &controls() override { return *this; }
    QWidget *mainWindow() override { return this; }
    tw::Satellites &satellites() override { return *m_satellites; }
    // Set by the composition of the windows (app/composition).
    tw::Satellites *m_satellites = nullptr;
    std::unique_ptr<tw::Satellites> m_satellitesOwned;

    // Finds a control of the main window by its name and index ("txtNT", 3);
    // index -1 for a control that is no array.
    QWidget *control(const QString &name, int index = -1) const;

    // ================================================================
    // Start-up and defaults (app/mainwindow/startup.cpp)
    // ================================================================
    void Form_Load();
    void Form_Activate();

    // Level rows (app/mainwindow/levelrows.cpp)
    void TemplateRowGeometry();
    void DoLoad();
    // The level row number a control of a row carries, -1 for none.
    static int RowIndexOf(const QWidget *w);

    // ================================================================
    // Study design: grid layout, assignment level and blocked levels,
    // number of levels and names, outcome kind, display modes and input
    // formats, design chooser, about window (app/mainwindow/design_*.cpp;
    // the arithmetic and the tables in app/mainwindow/model/)
    // ================================================================
    void Reset();
    // The refresh that ends a layout change. Inside a group (each layout
    // operation opens one) the refreshes that the steps and every box's new
    // decimals ask for run once, when the outermost group ends.
    tw::design::DeferredAction layoutRefresh{[this] { DoRefresh(-1); }};
    tw::design::DeferredAction &LayoutRefresh() override { return layoutRefresh; }

    // False, with nothing changed, for a level outside 1 to NumLevels.
    bool DoRandomize(int level);
    void chkMatch_Click(int index, int value);
    void ApplyBlocked();
    // False, with nothing changed, when txtLevels is not 2, 3 or 4.
    bool ApplyNumLevels();
    void AddLevel();
    void RemoveLevel();
    void ApplyLevels();
    void ShowLevelNameBoxes();

    void SetDataType(const QString &name);
    bool NeedOk();
    void ClearVals();
    // The "Effect size" menu's route to SetDataType: asks before clearing
    // inputs that differ from their neutral values.
    void ChooseOutcome(const QString &name);
    void EditGroupNames();
    void EditMean() override;
    void DisplayPowerMode(int mode);
    void DisplayCostMode(int mode);
    void SETDECS(tw::NumBox *box, int decimals) override;

    // Presets levels, assignment level and outcome (1 continuous, 2 binary);
    // false, with nothing changed, for a design that cannot exist.
    bool ResetForDesign(int levels, int assignmentLevel, int outcome);
    // The design chooser, not modal; it unloads itself when closed.
    void ShowDesignChooser();
    QPointer<frmDesigns> designChooser;
    // The about window, modal.
    void ShowAbout();

    // ================================================================
    // Window manager and exit (app/mainwindow/windowmanager.cpp)
    // ================================================================
    struct FormInfo {
        int number;
        const char *name;
        const char *tool;
        const char *caption; // of its "View" tool, where it has one of its own
        bool modal;
        const char *title;   // the window's role, shown by a placeholder
    };
    static const FormInfo *formInfo(int number);
    void SynchForms(int formNumber, int newState) override;
    // Every request to a window (number, request), after the manager applied it.
    Announcement<int, int> FormSynched;
    void SuspendForms(int suspendType) override;
    void RestoreForms(int restoreType) override;
    // The window of that number, loading it hidden when it is not loaded.
    SatelliteForm *Form(int number) override;
    // The loaded window of that number, nullptr when closed.
    SatelliteForm *loadedForm(int number) const override;
    using tw::Host::FormAs;
    QString FormName(int number) const override;
    using FormFactory = std::function<SatelliteForm *(Design &)>;
    void setFormFactory(int number, FormFactory f) { m_factories[number] = std::move(f); }
    // Unloads a window: it is created anew on its next use.
    void UnloadForm(int number) override;
    // Ends the program (the exit confirmation's OK); tests replace it.
    std::function<void()> EndProgram;

    // ================================================================
    // Refresh and computation (app/engine/window/)
    // ================================================================
    void DoRefresh(int redisplay) override;
    // The variance entries brought up to date before the computation (with
    // the refresh's redisplay flag).
    Announcement<int> Refreshing;
    // A refresh that redisplays, right after the computation.
    Announcement<> Computed;
    // A refresh that redisplays, after the grid's captions are written.
    Announcement<> Redisplayed;
    void docompute(int redisplay);
    // The one reader of the screen: everything a computation reads, as the
    // controls and module state hold it; every subsystem takes its inputs
    // from the study this returns.
    tw::Study ReadStudy() override;
    // "###,###,###,##0" with the locale's grouping and the currency symbol.
    QString ReFormatCurrency(std::int32_t amount) const;
    // A result field by the name of its hidden box ("txtPower", "xValidDF"
    // with a level); nothing for an unknown name or index.
    std::optional<double> CalcField(const QString &name, int index = 0) const;

    // ================================================================
    // Commands and editing (app/commands/; the grid's services, app/grid/)
    // ================================================================
    // The bar built from the table of bands, and its one click handler.
    void CreateActiveBar1();
    void ActiveBar1_ToolClick(const QString &toolName);
    // Shows each treated-group spinner only while its pair is unlinked.
    void ShowTreatedSpinners();
    // True while an edit, a command or a search runs: trial values may sit in
    // the boxes, so a second edit is refused until it ends. The input handlers
    // (tools, spinners, mouse) refuse while it is set; a search or any routine
    // that yields holds it (EditBusyScope, grid/commandsupport.h) without
    // refusing, since commands start searches themselves.
    bool EditBusy = false;
    bool IsEditBusy() const override { return EditBusy; }

    // Spin buttons (app/grid/): one press of the stepping rule on a box, and
    // the handler of every spinner of the main window (level -1 for the single
    // ones).
    void Spin(int direction, tw::NumBox *q, double xMin, bool minOk, double xmax, bool maxOk, int mfac) override;
    void SpinCell(const QString &spinner, int level, int direction);
    void ModelSpin(int level, int direction);
    void WireSpinButtons();
    int GetCurrFmt();

    // Alpha and tails (app/grid/).
    void AlphaApply();
    void AlphaEdit();
    void TailsApply();

    // Help documents from the program's data folder (app/grid/); the graph
    // command.
    void ShowdPDF(const QString &name) override;
    void DoGraph();

    // Highlight frames, sets 1 to 8 (app/grid/).
    void DrawHighlightBox(bool show, int frame, int margin, int thickness, int colour, QWidget *first,
                          QWidget *last);
    CtlArray<tw::CaptionPanel, 36> HighlightPanels; // set f edge e (1 top, 2 left, 3 bottom, 4 right) at 4*(f-1)+e-1

    // The mouse on grid cells, panels and headers; PopupBand shows a band
    // (app/grid/).
    void WireCommandControls();
    void WireCell(tw::CaptionPanel *cell, const QString &name, int level);
    void CellClick(const QString &cell, int level);
    void CellDblClick(const QString &cell, int level);
    void CellMouseDown(const QString &cell, int level, int button, int shift, QPoint posTwips);
    void PanelMouseDown(const QString &panel, int button);
    void PanelDblClick(const QString &panel);
    void HeaderMouseDown(int index, int button);
    void AlphaTailsMouseDown(int button);
    void PowerTooltip(tw::CaptionPanel *panel);
    void PopupBand(const QString &band) override;
    // The command helpers' option-group marks, for the satellites' own bars.
    void MarkOptionGroup(tw::CommandBar &bar, const QString &tool) override;
    void CopyGroupMarks(tw::CommandBar &from, tw::CommandBar *to, const QString &band, const QString &tool) override;
    void GuideStep(int section, int detailsCode);

    // The maximum-cost pane.
    void CreateMaxCostPane();
    void ShowMaxCostPane();
    void cmdSetMaxCost_Click(int index);
    void vs_Close(int index);
    CtlArray<QPushButton, 3> cmdSetMaxCost;

    // Services of other subsystems that the commands call; each is defined
    // in the folder named beside it.
    // (NeedOk, ClearVals, EditMean, EditGroupNames, ShowAbout and
    // ShowDesignChooser are the study design's, above.)
    void FileSave(int index, bool &success);        // app/scenarios
    void ScenariosAdd();                            // app/scenarios
    void ScenariosRestore();                        // app/scenarios
    void ReportMake(bool &cancel, const QString &fileName, int destination, int openFlag, bool validate); // app/reports
    QString ReportFileName;                         // app/reports
    void MakeGraph(tw::NumBox *xInput, tw::NumBox *seriesInput, bool showCost); // app/graphwindow
    bool GraphBuilt = false;                        // app/graphwindow
    std::array<int, 12> TipSectionStart{0, 10, 15, 20, 26, 30, 59, 79, 89, 93, 301, 324}; // app/guide

    // ================================================================
    // Optimal design and detectable effect (app/optimal/)
    // ================================================================
    void DisplayOptimalOptions();
    void ReDisplayOptimal();
    // The wizard's Compute and the MDES window's searches and paste; the
    // searches themselves are plain code (app/optimal/model).
    void ComputeOptimalDesign();
    void FindMDES(int which);
    void PasteMDES();
    // The MDES window's status lines after a refresh (while MdesRefresh is -1).
    void RefreshMdesStatus();
    // Omega of a blocked level as the tau-squared window holds it.
    double GetOmega(int level);
    int OptimalCase = 1;
    std::array<double, 4> OptimalN{};                       // by lower level 1..3
    std::array<double, 4> ResultNT{}, ResultNC{}, ResultNB{}; // element k - 1 for level k
    int OptimalLevel1Mode = 0;     // level-1 option at the last Compute: 1 automatic, 2 by hand
    bool OptimalFrameShown = false; // the wizard's red frame (set 2) is up
    double MDES = 0;               // the effect at which the last MDES search stopped
    tw::FlexGrid vsA{32, 7};       // the candidate table of the last least-cost search

    // ================================================================
    // Scenarios and project files (app/scenarios/)
    // ================================================================
    void ScenariosSetup();
    // Whether New, Open and Exit ask first: the data are marked changed, or
    // what Save would write differs from the text last saved, opened or
    // started with. Derived, so that no command can change the project
    // unmarked.
    bool ProjectChanged();
    // What Save would write now.
    QByteArray ProjectText();
    // Takes what Save would write now as the text the project holds on disk.
    void TakeSavedText();
    QByteArray SavedProjectText;
    void GetFiles();
    bool OpenFile(const QString &name);
    void SetCaption();
    void EditLevelNames();
    // The store's blocks, the list window, saving and the recent files.
    void SaveScenario(const QString &name, const QString &description);
    void DeleteScenario(const QString &name);
    // False, with nothing changed, when no block bears the name.
    bool RestoreScenario(const QString &name);
    void ScenariosDelete();
    void ScenariosEdit();
    void ShowProgress(int row, int direction);
    void ReplaceName(const QString &oldName, const QString &newName, const QString &description);
    bool SaveFlexFile(const QString &path);
    void SaveFiles();
    void SetFlex();
    void ApplyGroupNames();
    // Each open names dialog with unapplied edits asks its question, as its
    // close box would; false when one of them stays open.
    bool SettleNameEdits();
    int ScenarioRow = 0;
    int ScenarioNameDirty = 0;   // -1 while the name dialog holds unapplied edits
    bool RecentFilesRead = false; // GetFiles ran in this run

    // ================================================================
    // Power graph construction (app/graphwindow/, over the sweep and chart of app/graph/)
    // ================================================================
    void Setcolors();
    std::array<std::array<int, 5>, 3> SeriesColors{}; // scheme, series
    std::array<std::array<int, 5>, 3> SeriesStyles{};
    tw::powergraph::ColorTables GraphColors;  // what Setcolors fills
    tw::powergraph::GraphState Graph;         // the graph window's choices and the last build
    // The graph input code of a main-window box (0 for txtNone or any other),
    // and the box of a code.
    int GraphCode(const tw::NumBox *box) const;
    tw::NumBox *GraphInput(int code) const;
    void GraphCompute();
    QString GetTitleX(const tw::NumBox *var) const;
    QString GetTitleL(const tw::NumBox *var) const;
    void GraphAddHeader();
    void GraphAddFooter();
    void GraphAddLabels();
    void GraphPositionLabel();
    void GraphSetFonts();
    void GraphAddLegend();
    void GraphSetPosition();
    void GraphSetSize();
    void GraphDisplayCost();
    void GraphSetColors();
    void GraphFormatTable();

    // ================================================================
    // Interactive guide and details (app/guide/)
    // ================================================================
    void dotips(int change);
    void GetDetails(int col, int level, QString &title, QString &text, int force);
    void GetTip(int &currTip, int &change);
    // The details window refilled for the cell last explained, after a refresh.
    void RefreshDetails();
    // The guide's frame redrawn or its highlight hidden when its window changes.
    void GuideFormSynched(int formNumber, int newState);
    // The design, names, values and captions the guide and the details read.
    tw::guide::GuideDesign guideDesign();
    void runGuideEffect(tw::guide::Effect e);
    // A help document or video of the program's data folder, opened by the
    // shell; a missing file or a refusal is reported (app/grid/).
    void ShowHelpFile(const QString &folder, const QString &name, const QString &extension);
    int TipStyle = 0;       // 1 text frame, 2 section page, during one drawing
    int TipFrameDrawn = -1; // the frame drawn last: a redraw of it is no move

protected:
    void closeEvent(QCloseEvent *e) override;
    void changeEvent(QEvent *e) override;
    bool event(QEvent *e) override;

private:
    void buildWindowDefinition();
    void buildHeader();
    void buildTemplateRow();
    void buildEffectSizePanel();
    void buildResultPanels();
    void buildHiddenPage();
    bool QueryUnload();

    std::map<int, FormFactory> m_factories;
    std::map<int, SatelliteForm *> m_forms;
    bool m_exitConfirmed = false;
};
