// The main window `Design`: the study design grid over the held study, the
// window's own state and its procedures, defined across app/mainwindow's
// files: each section below names the files that define it.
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
#include "host/studynames.h"
#include "engine/DesignInputs.h"
#include "forms/commandbar.h"
#include "forms/controls.h"
#include "forms/format.h"
#include "forms/grid.h"
#include "study/study.h"
#include "host/deferred_action.h"
#include "mainwindow/model/design_layout_model.h"
#include "mainwindow/model/design_outcome.h"

#include <QMainWindow>
#include <QByteArray>
#include <QColor>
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

class Design : public QMainWindow, public tw::Host, public tw::SharedState, public tw::GridControls {
    Q_OBJECT
public:
    // The window shows and edits the study it is given, which outlives it.
    explicit Design(tw::Study &study, QWidget *parent = nullptr);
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
    QWidget *control(const QString &name, int index = -1) const override;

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
    void Reset() override;
    // The refresh that ends a layout change. Inside a group (each layout
    // operation opens one) the refreshes that the steps and every box's new
    // decimals ask for run once, when the outermost group ends.
    tw::design::DeferredAction layoutRefresh{[this] { DoRefresh(-1); }};
    tw::design::DeferredAction &LayoutRefresh() override { return layoutRefresh; }

    // False, with nothing changed, for a level outside 1 to NumLevels.
    bool DoRandomize(int level) override;
    void chkMatch_Click(int index, int value);
    void ApplyBlocked() override;
    // False, with nothing changed, when txtLevels is not 2, 3 or 4.
    bool ApplyNumLevels() override;
    void AddLevel();
    void RemoveLevel();
    void ApplyLevels() override;
    void ShowLevelNameBoxes();

    void SetDataType(const QString &name);
    bool NeedOk();
    void ClearVals();
    // The "Effect size" menu's route to SetDataType: asks before clearing
    // inputs that differ from their neutral values.
    void ChooseOutcome(const QString &name) override;
    void EditGroupNames();
    void EditMean() override;
    void DisplayPowerMode(int mode) override;
    void DisplayCostMode(int mode) override;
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
        tw::WindowId window;
        const char *name;
        const char *tool;
        const char *caption; // of its "View" tool, where it has one of its own
        bool modal;
        const char *title;   // the window's role, shown by a placeholder
    };
    static const FormInfo *formInfo(tw::WindowId window);
    void SynchForms(tw::WindowId window, int newState) override;
    // Every request to a window (window, request), after the manager applied it.
    Announcement<tw::WindowId, int> FormSynched;
    void SuspendForms(int suspendType) override;
    // A satellite's first show: where it stands when it was given a place,
    // else beside its owner or centred on it below its bars; then off the
    // owner's menu bar and toolbars and on the screen, title bar and all.
    void PlaceSatellite(QWidget *window, bool givenPlace);
    // Shows or hides a work sheet, placed as a satellite on its first show.
    void ShowSheet(QWidget *sheet, bool visible);
    void RestoreForms(int restoreType) override;
    // The window, loading it hidden when it is not loaded.
    SatelliteForm *Form(tw::WindowId window) override;
    // The window when loaded, nullptr when closed.
    SatelliteForm *loadedForm(tw::WindowId window) const override;
    template <class T>
    T *FormAs(tw::WindowId window)
    {
        return qobject_cast<T *>(Form(window));
    }
    using FormFactory = std::function<SatelliteForm *(Design &)>;
    void setFormFactory(tw::WindowId window, FormFactory f) { m_factories[window] = std::move(f); }
    // Unloads a window: it is created anew on its next use.
    void UnloadForm(tw::WindowId window) override;
    // Ends the program (the exit confirmation's OK); tests replace it.
    std::function<void()> EndProgram;

    // ================================================================
    // Refresh and computation (compute/)
    // ================================================================
    // The study's refresh, then the screen drawn from it.
    void DoRefresh(int redisplay) override;
    // The study's variance steps are done: the windows that show them draw
    // (with the refresh's redisplay flag), before the computation.
    Announcement<int> Refreshing;
    // A refresh that redisplays, right after the computation.
    Announcement<> Computed;
    // A refresh that redisplays, after the grid's captions are written.
    Announcement<> Redisplayed;
    void docompute(int redisplay);
    // What the computation's display reads of the window's settings.
    tw::ComputeOptions ComputationOptions(int redisplay);
    // A copy of the held study for a subsystem to compute from, with the
    // engine's copies of the variance entries brought in line.
    tw::Study ReadStudy() override;
    tw::Study &study() override { return m_study; }
    // The held study as a step computes from it: inside a refresh as the
    // steps leave it, otherwise with its derived copies brought in line first.
    tw::Study &CurrentStudy() override;
    // How often the held study's derived copies were brought in line.
    int ScreenReads = 0;
    // "###,###,###,##0" with the locale's grouping and the currency symbol.
    QString ReFormatCurrency(std::int32_t amount) const;
    // A result field by the name of its hidden box ("txtPower", "xValidDF"
    // with a level); nothing for an unknown name or index.
    std::optional<double> CalcField(const QString &name, int index = 0) const;

    // ================================================================
    // Commands and editing (commands/; the grid's services, grid/)
    // ================================================================
    // The bar built from the table of bands, and its one click handler.
    void CreateActiveBar1();
    void ActiveBar1_ToolClick(const QString &toolName) override;
    // Shows each treated-group spinner only while its pair is unlinked.
    void ShowTreatedSpinners();
    // True while an edit, a command or a search runs: trial values may sit in
    // the boxes, so a second edit is refused until it ends. The input handlers
    // (tools, spinners, mouse) refuse while it is set; a search or any routine
    // that yields holds it (EditBusyScope, grid/commandsupport.h) without
    // refusing, since commands start searches themselves.
    bool EditBusy = false;

    // Spin buttons (grid/): one press of the stepping rule on a box, and
    // the handler of every spinner of the main window (level -1 for the single
    // ones).
    void Spin(int direction, tw::NumBox *q, double xMin, bool minOk, double xmax, bool maxOk, int mfac) override;
    void SpinCell(const QString &spinner, int level, int direction);
    void ModelSpin(int level, int direction);
    void WireSpinButtons();
    int GetCurrFmt();

    // Alpha and tails (grid/).
    void AlphaApply() override;
    void AlphaEdit();
    void TailsApply() override;

    // Help documents from the program's data folder (grid/); the graph
    // command.
    void ShowdPDF(const QString &name) override;
    void DoGraph();

    // Highlight frames, sets 1 to 8 (grid/).
    void DrawHighlightBox(bool show, int frame, int margin, int thickness, int colour, QWidget *first,
                          QWidget *last) override;
    CtlArray<tw::CaptionPanel, 36> HighlightPanels; // set f edge e (1 top, 2 left, 3 bottom, 4 right) at 4*(f-1)+e-1

    // The mouse on grid cells, panels and headers; PopupBand shows a band
    // (grid/).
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

    // ================================================================
    // What the optimal design and the detectable effect (app/optimal/) ask
    // of the main window
    // ================================================================
    bool &editBusy() override { return EditBusy; }
    QString appTitle() const override;

    // ================================================================
    // What the scenarios and project files (app/scenarios/) ask beyond the
    // layout steps above
    // ================================================================
    QString DataFolder() override;

    // ================================================================
    // Interactive guide and details: app/guide, reached through tw::Satellites
    // ================================================================
    // A help document or video of the program's data folder, handed to the
    // desktop's opener; a missing file or one the opener could not open is
    // reported (grid/).
    void ShowHelpFile(const QString &folder, const QString &name, const QString &extension) override;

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

    // The held study's values into a study, with the engine's copies of the
    // variance entries and the captions the reports quote brought in line;
    // the target's variance model and target power stay as they are.
    void ReadScreen(tw::Study &s);
    // The boxes that show an entry of the study: the level rows' (levels
    // 1..4) and the single ones.
    struct StudyBox {
        LevelArray<tw::NumBox> *boxes;
        tw::Study::Entry entry;
    };
    struct StudyField {
        tw::NumBox *box;
        tw::Study::Entry entry;
    };
    std::vector<StudyBox> studyBoxes();
    std::vector<StudyField> studyFields();
    // The single boxes send the study what they take from now on.
    void KeepStudyFields();
    // A box's decimals kept in the study from now on.
    void keepDecimals(tw::NumBox *box, tw::Study::Decimals which, int level);
    struct BoxDecimals {
        tw::Study::Decimals which;
        int level;
    };
    std::map<const tw::NumBox *, BoxDecimals> m_boxDecimals;
    // The boxes whose entry a setter changed, redrawn from the study.
    void ShowStudyBoxes();
    // The last computation of the study drawn: captions, bars, frames and
    // the windows it asks for.
    void ShowComputation();
    tw::Study &m_study;
    // The level rows' colour, which a covariate cell takes back when its
    // problem is gone.
    QColor m_rowColour;
    int m_refreshDepth = 0;
        std::map<tw::WindowId, FormFactory> m_factories;
    std::map<tw::WindowId, SatelliteForm *> m_forms;
    bool m_exitConfirmed = false;
};
