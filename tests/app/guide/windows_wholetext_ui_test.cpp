// Every other window with fixed text areas shows its whole text: one table of
// windows, each opened the way the program opens it, over designs with long
// level and group names; and the main window's captions over levels, entry
// modes and outcomes.
#include "longnames.h"
#include "wholetext.h"

#include "engine/EngineTexts.h"
#include "mainwindow/compute/computeforms.h"
#include "graph/chart/graphchart.h"
#include "graphwindow/frmlvar.h"
#include "graphwindow/frmxvar.h"
#include "graphwindow/xplot.h"
#include "guide/guideforms.h"
#include "mainwindow/designfixture.h"
#include "optimal/frmmdes.h"
#include "optimal/windowfixture.h"
#include "scenarios/scenarioforms.h"
#include "variancewindow/countswindow.h"
#include "variancewindow/varianceforms.h"

#include "forms/commandbar.h"
#include "composition/windows.h"
#include "scenarios/scenarios.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QSettings>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>

#include <functional>

using wholetext::CaptionReadable;
using wholetext::ExpectWholeTexts;

namespace {

struct Window {
    // The text is also matched by its start: the test skips rows beginning "expected cell counts"
    // on the risk-ratio design, so renaming those rows changes what is skipped.
    const char *name;
    // True for a window that is opened only on designs with a named outcome; the test passes over
    // the row when DesignCase::outcome is null.
    bool binaryOnly;
    // Opens the window; returns it, or nullptr when a scripted modal answer
    // checked it while it showed.
    std::function<QWidget *(Design &, tw::ScriptedUi &, const std::string &where)> open;
};

// Queues the check to run on the dialog while it is open, so it must be called before the call
// that opens the dialog. The null it returns tells the test that there is no window left to check.
QWidget *modal(tw::ScriptedUi &s, const char *name, const std::string &where)
{
    // The answer keeps its own copy of where, since it runs after this function has returned.
    s.queueModal(QString::fromLatin1(name), [where](QDialog *dlg) {
        ExpectWholeTexts(dlg, where);
        return 0;
    });
    return nullptr;
}

// The table is built on the first call and shared by later ones. Its rows capture nothing, so each
// works only on the design and script handed to it and carries nothing from one design to the
// next.
const std::vector<Window> &windows()
{
    static const std::vector<Window> w = {
        {"scenario list", false,
         [](Design &d, tw::ScriptedUi &, const std::string &) -> QWidget * {
             // Three scenarios are added first, so that the list has rows whose texts can be
             // checked.
             for (int i = 0; i < 3; ++i)
                 d.ActiveBar1->click(QStringLiteral("Add scenario"));
             // The 4 asks for the shown state. loadedForm then hands back the window, and the test
             // itself checks that it is visible.
             d.SynchForms(tw::WindowId::frmScenarios, 4);
             return d.loadedForm(tw::WindowId::frmScenarios);
         }},
        {"scenario name", false,
         [](Design &d, tw::ScriptedUi &, const std::string &) -> QWidget * {
             d.ActiveBar1->click(QStringLiteral("Add scenario"));
             d.SynchForms(tw::WindowId::frmScenarios, 4);
             auto *list = d.FormAs<frmScenarios>(tw::WindowId::frmScenarios);
             // The name window is reached through the list, so a row is selected before button 3
             // is clicked.
             list->selectListRows(1, 1);
             list->cmdScenarios(3)->click();
             return d.loadedForm(tw::WindowId::frmScenariosName);
         }},
        {"group names", false,
         [](Design &d, tw::ScriptedUi &, const std::string &) -> QWidget * {
             d.EditGroupNames();
             return d.loadedForm(tw::WindowId::frmGroupNames);
         }},
        {"level names", false,
         [](Design &d, tw::ScriptedUi &, const std::string &) -> QWidget * {
             tw::windows(d).scenarios->EditLevelNames();
             return d.loadedForm(tw::WindowId::frmLevelNames);
         }},
        {"about", false,
         [](Design &d, tw::ScriptedUi &s, const std::string &where) -> QWidget * {
             modal(s, "frmAbout", where);
             d.ShowAbout();
             return nullptr;
         }},
        {"design chooser", false,
         [](Design &d, tw::ScriptedUi &, const std::string &) -> QWidget * {
             d.ActiveBar1->click(QStringLiteral("StdDesigns"));
             // The chooser is found by its object name among the main window's children, not
             // through a WindowId.
             return d.findChild<QDialog *>(QStringLiteral("frmDesigns"));
         }},
        {"alpha", false,
         [](Design &d, tw::ScriptedUi &s, const std::string &where) -> QWidget * {
             // Unlike the other rows that use SynchForms, this one meets a modal dialog: the check
             // has to be queued before the call, and no window is returned afterwards.
             modal(s, "frmAlpha", where);
             d.SynchForms(tw::WindowId::frmAlpha, 4);
             return nullptr;
         }},
        {"risk limits for odds ratio", true,
         [](Design &d, tw::ScriptedUi &, const std::string &) -> QWidget * {
             d.SynchForms(tw::WindowId::frmDelta, 4);
             return d.loadedForm(tw::WindowId::frmDelta);
         }},
        {"risk limits work sheet", true,
         [](Design &d, tw::ScriptedUi &, const std::string &) -> QWidget * {
             d.ActiveBar1->click(QStringLiteral("Enter limits"));
             // The work sheet is fetched by name from the satellites, not through loadedForm.
             return d.satellites().varianceWorkSheet(QStringLiteral("frmLimits"));
         }},
        {"control-group mean", false,
         [](Design &d, tw::ScriptedUi &, const std::string &) -> QWidget * {
             d.EditMean();
             return d.loadedForm(tw::WindowId::frmSetMean);
         }},
        {"expected cell counts, no detail", true,
         [](Design &d, tw::ScriptedUi &, const std::string &) -> QWidget * {
             // The three counts rows share one order: schematic always on, then the level of
             // detail, then the window shown, then a refresh. The refresh comes last so that the
             // window is checked as filled for the chosen detail.
             d.ActiveBar1->click(QStringLiteral("Counts Schematic always on"));
             d.ActiveBar1->click(QStringLiteral("Level of detail - None"));
             d.SynchForms(tw::WindowId::frmCounts, 4);
             d.DoRefresh(-1);
             return d.loadedForm(tw::WindowId::frmCounts);
         }},
        {"expected cell counts, moderate", true,
         [](Design &d, tw::ScriptedUi &, const std::string &) -> QWidget * {
             d.ActiveBar1->click(QStringLiteral("Counts Schematic always on"));
             d.ActiveBar1->click(QStringLiteral("Level of detail - Moderate"));
             d.SynchForms(tw::WindowId::frmCounts, 4);
             d.DoRefresh(-1);
             return d.loadedForm(tw::WindowId::frmCounts);
         }},
        {"expected cell counts, full", true,
         [](Design &d, tw::ScriptedUi &, const std::string &) -> QWidget * {
             d.ActiveBar1->click(QStringLiteral("Counts Schematic always on"));
             d.ActiveBar1->click(QStringLiteral("Level of detail - Full"));
             d.SynchForms(tw::WindowId::frmCounts, 4);
             d.DoRefresh(-1);
             return d.loadedForm(tw::WindowId::frmCounts);
         }},
        {"problem with effect size", true,
         [](Design &d, tw::ScriptedUi &, const std::string &) -> QWidget * {
             // A risk beyond the limits on both sides: the longest remedy.
             d.txtPrev->setValue(0.999);
             d.txtOR->setValue(1e6);
             // The row never asks for the problem window. The refresh over the values just set has
             // to bring it up.
             d.DoRefresh(-1);
             return d.loadedForm(tw::WindowId::frmProblemES);
         }},
        {"problem with data", false,
         [](Design &d, tw::ScriptedUi &, const std::string &) -> QWidget * {
             // R-squared at a level without covariates.
             d.txtQ(2)->setValue(0);
             d.txtRsq(2)->setValue(0.3);
             // As with the effect size, the window must come up from the refresh alone.
             d.DoRefresh(-1);
             return d.loadedForm(tw::WindowId::frmProblems);
         }},
        {"maximum cost", false,
         [](Design &d, tw::ScriptedUi &, const std::string &) -> QWidget * {
             d.ActiveBar1->click(QStringLiteral("Set maximum cost"));
             // The cost entry is a member of the main window, so only this part is checked here,
             // not the whole main window.
             return d.pic(7);
         }},
        {"series values", false,
         [](Design &d, tw::ScriptedUi &, const std::string &) -> QWidget * {
             // The graph is made with the current variables before the series variable is changed.
             // Init follows the change, so that the values window is set up for txtICC(2) by the
             // time it is shown.
             tw::windows(d).graph->MakeGraph(d.XVar, d.SeriesVar, false);
             d.SeriesVar = d.txtICC(2);
             d.FormAs<frmLVar>(tw::WindowId::frmLVar)->Init();
             d.SynchForms(tw::WindowId::frmLVar, 4);
             return d.loadedForm(tw::WindowId::frmLVar);
         }},
        {"x-axis values", false,
         [](Design &d, tw::ScriptedUi &, const std::string &) -> QWidget * {
             // The same order as for the series values, with the x-axis variable changed instead.
             tw::windows(d).graph->MakeGraph(d.XVar, d.SeriesVar, false);
             d.XVar = d.txtICC(2);
             d.FormAs<frmXVar>(tw::WindowId::frmXVar)->Init();
             d.SynchForms(tw::WindowId::frmXVar, 4);
             return d.loadedForm(tw::WindowId::frmXVar);
         }},
        {"report preview", false,
         [](Design &d, tw::ScriptedUi &, const std::string &) -> QWidget * {
             d.ActiveBar1->click(QStringLiteral("gfrmPrint"));
             return d.loadedForm(tw::WindowId::frmPrint);
         }},
    };
    return w;
}

struct DesignCase {
    const char *name;
    // assigned is the level at which units are randomized, and levels above it are blocked. So 3
    // levels assigned at 2 is blocked at 3, while 3 assigned at 3 is hierarchical.
    int levels, assigned;
    // Null stands for the means design; the other entries name a binary outcome.
    const char *outcome;
};

// Order and wording both matter: the test picks entries 0 and 2 by position for the long names,
// and recognizes the risk-ratio design by its outcome text.
const DesignCase kDesigns[] = {
    {"2 levels, means, hierarchical", 2, 2, nullptr},
    {"3 levels, odds ratio, blocked at 3", 3, 2, "Odds ratio"},
    {"4 levels, risk difference, blocked at 4", 4, 3, "Risk difference"},
    {"4 levels, odds ratio, hierarchical", 4, 4, "Odds ratio"},
    {"3 levels, risk ratio, hierarchical", 3, 3, "Risk ratio"},
};

} // namespace

class WindowsWholeTextTest : public DesignTest {};

// Each window gets a newly composed main window, so nothing set by one row reaches the next. Of
// the 19 rows, 6 are binary only: the means design opens 13, a binary design 19, and the
// risk-ratio design 16 without the three counts rows. The first set of names thus makes 13 + 3 x
// 19 + 16 = 86 passes, and each other set 13 + 19 = 32.
TEST_F(WindowsWholeTextTest, EveryWindowShowsItsWholeText)
{
    for (const Names &names : kNames)
    for (const DesignCase &c : kDesigns)
        for (const Window &w : windows()) {
            if (w.binaryOnly && !c.outcome)
                continue;
            // Long names on two designs, means and binary over four levels,
            // which between them show every name.
            if (&names != &kNames[0] && &c != &kDesigns[0] && &c != &kDesigns[2])
                continue;
            // A risk-ratio design keeps the counts window hidden.
            if (std::string(w.name).rfind("expected cell counts", 0) == 0 && std::string(c.outcome ? c.outcome : "") == "Risk ratio")
                continue;
            const std::string where = std::string(w.name) + ", " + c.name + ", " + names.script + " names";
            SCOPED_TRACE(where);
            // A script of its own for each window, in use before the main window is composed, so
            // that allConsumed below judges this window's answers alone.
            tw::ScriptedUi fresh;
            tw::ScopedUi useFresh(fresh);
            // The old main window goes first; the assignment below would otherwise build the new
            // one while the old one still existed.
            d.reset();
            // Queued ahead of Form_Load, so that the start window finds its answer waiting.
            fresh.queueModalResult(QStringLiteral("frmStart"), 0);
            d = ComposedDesign();
            // An empty function, so that a request to end the program does nothing to the test
            // run.
            d->EndProgram = [] {};
            d->Form_Load();
            FillWorkingDesign(*d, c.levels, c.assigned, c.outcome);
            // The names go in after the design is filled and before the window opens, so the
            // window is opened with them in place.
            useNames(*d, names);
            QWidget *shown = w.open(*d, fresh, where);
            // Lets pending layout and show events run before visibility and text sizes are judged.
            QApplication::processEvents();
            if (shown) {
                EXPECT_TRUE(shown->isVisible()) << where;
                ExpectWholeTexts(shown, where);
            }
            // An answer left over means that a modal window never came, and for the modal rows
            // that its texts were never checked.
            EXPECT_TRUE(fresh.allConsumed()) << where;
            // The main window is destroyed here, while the script it was opened under still
            // exists; fresh and useFresh end with this pass.
            d.reset();
        }
}

// The main window's captions with long names on two to four levels, blocked,
// in each entry mode of the ICC and of the effects' spread, both outcomes.
TEST_F(WindowsWholeTextTest, MainWindowCaptionsInEveryEntryMode)
{
    start();
    // One main window serves all passes: 2 outcomes x 3 numbers of levels x 2 ICC modes x 3 modes
    // for the spread make 36 checks for each set of names.
    for (const Names &names : kNames)
    for (const char *outcome : {"Mean difference T", "Odds ratio"})
        for (int levels = 2; levels <= 4; ++levels) {
            // Assignment at level 1 leaves every higher level blocked: with 4 levels, levels 2, 3
            // and 4.
            FillWorkingDesign(*d, levels, 1, outcome);
            useNames(*d, names);
            for (const char *icc : {"Enter ICC", "Enter span for prevalence"})
                for (const char *tau : {"Enter tau-squared", "Enter range of effects", "Enter omega"}) {
                    const std::string where = std::string(outcome) + ", " + std::to_string(levels) + " levels, " +
                                              icc + ", " + tau + ", " + names.script + " names";
                    SCOPED_TRACE(where);
                    d->ActiveBar1->click(QString::fromLatin1(icc));
                    d->ActiveBar1->click(QString::fromLatin1(tau));
                    QApplication::processEvents();
                    ExpectWholeTexts(d.get(), "main window, " + where);
                }
        }
}

// On a common laptop screen (1366 x 768 pixels, at 100 % and 125 %) the main
// window's toolbar shows every tool it holds, in more rows where one is too
// short, and none behind an overflow button.
TEST_F(WindowsWholeTextTest, TheCommandBarShowsEveryToolOnALaptopScreen)
{
    start();
    // The screen size is in device pixels but resize takes logical ones. At a ratio of 1.25 the
    // window becomes 1366 / 1.25 = 1092.8, rounded to 1093, by 768 / 1.25 = 614.4, rounded to 614.
    const qreal dpr = d->devicePixelRatioF();
    // Leaves any maximized state first, so that the size set next is the one the window has.
    d->showNormal();
    d->resize(qRound(1366 / dpr), qRound(768 / dpr));
    QApplication::processEvents();
    // A second round for work posted during the first, such as a new layout of the toolbar rows,
    // before the tools are looked for.
    QApplication::processEvents();
    tw::Band *band = d->ActiveBar1->band(QStringLiteral("Band1"));
    ASSERT_TRUE(band);
    const int shown = wholetext::ExpectEveryToolInSight(band, d.get(), "main window");
    // The tools the guide's first page points to among them.
    for (const char *name : {"gfrmTips", "Graph", "gfrmPrint", "gfrmScenarios", "Add scenario"}) {
        tw::Tool *t = band->tool(QString::fromLatin1(name));
        ASSERT_TRUE(t) << name;
        EXPECT_TRUE(t->Visible()) << name;
    }
    // Keeps the check from passing on a nearly empty band: at least 11 tools must have been
    // counted in sight.
    EXPECT_GT(shown, 10);
}

// Pictures of the main window and the optimal wizard with long names, for a
// person to look at (TW_SCREENSHOT_DIR); the texts they show are whole.
TEST_F(WindowsWholeTextTest, ScreenshotsWithLongNames)
{
    start();
    // Empty when the variable is not set; the texts are then still checked, but no picture is
    // written.
    const QString dir = qEnvironmentVariable("TW_SCREENSHOT_DIR");
    // The braced list holds copies, so these names cannot be told apart by address as in the first
    // test. The first set is left out.
    for (const Names &names : {kNames[1], kNames[2], kNames[3]}) {
        const std::string where = std::string(names.script) + " names";
        FillWorkingDesign(*d, 4, 2, "Odds ratio");
        useNames(*d, names);
        QApplication::processEvents();
        ExpectWholeTexts(d.get(), "main window, " + where);
        // Spaces become hyphens for the file name, so a script called "a b" would give
        // main-a-b.png.
        const QString tag = QString::fromLatin1(names.script).replace(u' ', u'-');
        if (!dir.isEmpty())
            d->grab().save(QDir(dir).filePath(QStringLiteral("main-%1.png").arg(tag)));
        d->SynchForms(tw::WindowId::frmOptimal, 4);
        QWidget *wizard = d->loadedForm(tw::WindowId::frmOptimal);
        ASSERT_TRUE(wizard);
        ExpectWholeTexts(wizard, "optimal wizard, " + where);
        if (!dir.isEmpty())
            wizard->grab().save(QDir(dir).filePath(QStringLiteral("optimal-%1.png").arg(tag)));
        // Puts the wizard away, so that the next pass opens it again after its own names are set.
        d->SynchForms(tw::WindowId::frmOptimal, 1);
    }
}

// A desktop font of 11 points, which the windows that name no face of their
// own take: the optimal wizard and the MDES window still show every text whole.
TEST_F(WindowsWholeTextTest, AnElevenPointDesktopFont)
{
    const QFont desktop = QApplication::font();
    QFont larger = desktop;
    larger.setPointSizeF(11);
    // Set before start(), so that the main window and those opened from it are built under the
    // larger font.
    QApplication::setFont(larger);
    start();
    for (const Names &names : {kNames[0], kNames[1]})
        for (const char *outcome : {static_cast<const char *>(nullptr), "Odds ratio"}) {
            // outcome is null for means and must not be made into a std::string, hence the word in
            // its place.
            const std::string where = std::string(names.script) + " names, " + (outcome ? outcome : "means");
            FillWorkingDesign(*d, 3, 2, outcome);
            useNames(*d, names);
            for (tw::WindowId form : {tw::WindowId::frmOptimal, tw::WindowId::frmMDES}) {
                d->SynchForms(form, 4);
                QWidget *w = d->loadedForm(form);
                ASSERT_TRUE(w) << tw::slot(form);
                QApplication::processEvents();
                ExpectWholeTexts(w, where + ", window " + std::to_string(tw::slot(form)));
                // A button grown for its caption stays clear of the next column.
                if (auto *mdes = qobject_cast<frmMDES *>(w))
                    EXPECT_LT(mdes->cmdComputeMDES(0)->geometry().right(), mdes->cmdMDESClose(1)->x());
                // Each window is put away before the next is opened, so the two are measured one
                // at a time.
                d->SynchForms(form, 1);
            }
        }
    QApplication::setFont(desktop);
}
