// Every other window with fixed text areas shows its whole text: one table of
// windows, each opened the way the program opens it, over designs with long
// level and group names; and the main window's captions over levels, entry
// modes and outcomes.
#include "wholetext.h"

#include "engine/EngineTexts.h"
#include "engine/window/computeforms.h"
#include "graph/chart/graphchart.h"
#include "graphwindow/frmlvar.h"
#include "graphwindow/frmxvar.h"
#include "graphwindow/xplot.h"
#include "guide/guideforms.h"
#include "mainwindow/designfixture.h"
#include "optimal/windowfixture.h"
#include "scenarios/scenarioforms.h"
#include "variance/window/countswindow.h"
#include "variance/window/varianceforms.h"

#include "forms/commandbar.h"

#include <QApplication>
#include <QDialog>
#include <QSettings>
#include <QTableWidget>

#include <functional>

using wholetext::CaptionReadable;
using wholetext::ExpectWholeTexts;

namespace {

// Names as long as users give them; the Parts put them into captions.
void useLongNames(Design &d)
{
    d.EditLevelNames();
    auto *levels = d.FormAs<frmLevelNames>(7);
    const char *names[] = {"Patients", "General practices", "Municipalities", "Health regions"};
    for (int i = 1; i <= 4; ++i)
        levels->txtLevelNames(i)->setText(QString::fromLatin1(names[i - 1]));
    levels->cmdLevelNames(2)->click();
    d.EditGroupNames();
    auto *groups = d.FormAs<frmGroupNames>(6);
    groups->txtGroupName(1)->setText(QStringLiteral("Intervention practices"));
    groups->txtGroupName(2)->setText(QStringLiteral("Usual care practices"));
    groups->cmdGroupNames(2)->click();
    d.DoRefresh(-1);
}

struct Window {
    const char *name;
    bool binaryOnly;
    // Opens the window; returns it, or nullptr when a scripted modal answer
    // checked it while it showed.
    std::function<QWidget *(Design &, tw::ScriptedUi &, const std::string &where)> open;
};

QWidget *modal(tw::ScriptedUi &s, const char *name, const std::string &where)
{
    s.queueModal(QString::fromLatin1(name), [where](QDialog *dlg) {
        ExpectWholeTexts(dlg, where);
        return 0;
    });
    return nullptr;
}

const std::vector<Window> &windows()
{
    static const std::vector<Window> w = {
        {"scenario list", false,
         [](Design &d, tw::ScriptedUi &, const std::string &) -> QWidget * {
             for (int i = 0; i < 3; ++i)
                 d.ActiveBar1->click(QStringLiteral("Add scenario"));
             d.SynchForms(9, 4);
             return d.loadedForm(9);
         }},
        {"scenario name", false,
         [](Design &d, tw::ScriptedUi &, const std::string &) -> QWidget * {
             d.ActiveBar1->click(QStringLiteral("Add scenario"));
             d.SynchForms(9, 4);
             auto *list = d.FormAs<frmScenarios>(9);
             list->selectListRows(1, 1);
             list->cmdScenarios(3)->click();
             return d.loadedForm(10);
         }},
        {"group names", false,
         [](Design &d, tw::ScriptedUi &, const std::string &) -> QWidget * {
             d.EditGroupNames();
             return d.loadedForm(6);
         }},
        {"level names", false,
         [](Design &d, tw::ScriptedUi &, const std::string &) -> QWidget * {
             d.EditLevelNames();
             return d.loadedForm(7);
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
             return d.findChild<QDialog *>(QStringLiteral("frmDesigns"));
         }},
        {"alpha", false,
         [](Design &d, tw::ScriptedUi &s, const std::string &where) -> QWidget * {
             modal(s, "frmAlpha", where);
             d.SynchForms(2, 4);
             return nullptr;
         }},
        {"risk limits for odds ratio", true,
         [](Design &d, tw::ScriptedUi &, const std::string &) -> QWidget * {
             d.SynchForms(23, 4);
             return d.loadedForm(23);
         }},
        {"risk limits work sheet", true,
         [](Design &d, tw::ScriptedUi &, const std::string &) -> QWidget * {
             d.ActiveBar1->click(QStringLiteral("Enter limits"));
             return d.WorkSheet(QStringLiteral("frmLimits"));
         }},
        {"control-group mean", false,
         [](Design &d, tw::ScriptedUi &, const std::string &) -> QWidget * {
             d.EditMean();
             return d.loadedForm(24);
         }},
        {"expected cell counts, no detail", true,
         [](Design &d, tw::ScriptedUi &, const std::string &) -> QWidget * {
             d.ActiveBar1->click(QStringLiteral("Counts Schematic always on"));
             d.ActiveBar1->click(QStringLiteral("Level of detail - None"));
             d.SynchForms(25, 4);
             d.DoRefresh(-1);
             return d.loadedForm(25);
         }},
        {"expected cell counts, moderate", true,
         [](Design &d, tw::ScriptedUi &, const std::string &) -> QWidget * {
             d.ActiveBar1->click(QStringLiteral("Counts Schematic always on"));
             d.ActiveBar1->click(QStringLiteral("Level of detail - Moderate"));
             d.SynchForms(25, 4);
             d.DoRefresh(-1);
             return d.loadedForm(25);
         }},
        {"expected cell counts, full", true,
         [](Design &d, tw::ScriptedUi &, const std::string &) -> QWidget * {
             d.ActiveBar1->click(QStringLiteral("Counts Schematic always on"));
             d.ActiveBar1->click(QStringLiteral("Level of detail - Full"));
             d.SynchForms(25, 4);
             d.DoRefresh(-1);
             return d.loadedForm(25);
         }},
        {"problem with effect size", true,
         [](Design &d, tw::ScriptedUi &, const std::string &) -> QWidget * {
             // A risk beyond the limits on both sides: the longest remedy.
             d.txtPrev->setValue(0.999);
             d.txtOR->setValue(1e6);
             d.DoRefresh(-1);
             return d.loadedForm(16);
         }},
        {"problem with data", false,
         [](Design &d, tw::ScriptedUi &, const std::string &) -> QWidget * {
             // R-squared at a level without covariates.
             d.txtQ(2)->setValue(0);
             d.txtRsq(2)->setValue(0.3);
             d.DoRefresh(-1);
             return d.loadedForm(15);
         }},
        {"maximum cost", false,
         [](Design &d, tw::ScriptedUi &, const std::string &) -> QWidget * {
             d.ActiveBar1->click(QStringLiteral("Set maximum cost"));
             return d.pic(7);
         }},
        {"report preview", false,
         [](Design &d, tw::ScriptedUi &, const std::string &) -> QWidget * {
             d.ActiveBar1->click(QStringLiteral("gfrmPrint"));
             return d.loadedForm(22);
         }},
    };
    return w;
}

struct DesignCase {
    const char *name;
    int levels, assigned;
    const char *outcome;
};

const DesignCase kDesigns[] = {
    {"2 levels, means, hierarchical", 2, 2, nullptr},
    {"3 levels, odds ratio, blocked at 3", 3, 2, "Odds ratio"},
    {"4 levels, risk difference, blocked at 4", 4, 3, "Risk difference"},
    {"4 levels, odds ratio, hierarchical", 4, 4, "Odds ratio"},
    {"3 levels, risk ratio, hierarchical", 3, 3, "Risk ratio"},
};

} // namespace

class WindowsWholeTextTest : public DesignTest {};

TEST_F(WindowsWholeTextTest, EveryWindowShowsItsWholeText)
{
    for (const DesignCase &c : kDesigns)
        for (const Window &w : windows()) {
            if (w.binaryOnly && !c.outcome)
                continue;
            // A risk-ratio design keeps the counts window hidden.
            if (std::string(w.name).rfind("expected cell counts", 0) == 0 && std::string(c.outcome ? c.outcome : "") == "Risk ratio")
                continue;
            const std::string where = std::string(w.name) + ", " + c.name;
            SCOPED_TRACE(where);
            tw::ScriptedUi fresh;
            tw::ScopedUi useFresh(fresh);
            d.reset();
            fresh.queueModalResult(QStringLiteral("frmStart"), 0);
            d = std::make_unique<Design>();
            d->EndProgram = [] {};
            d->Form_Load();
            FillWorkingDesign(*d, c.levels, c.assigned, c.outcome);
            useLongNames(*d);
            QWidget *shown = w.open(*d, fresh, where);
            QApplication::processEvents();
            if (shown) {
                EXPECT_TRUE(shown->isVisible()) << where;
                ExpectWholeTexts(shown, where);
            }
            EXPECT_TRUE(fresh.allConsumed()) << where;
            d.reset();
        }
}

// The main window's captions with long names on two to four levels, blocked,
// in each entry mode of the ICC and of the effects' spread, both outcomes.
TEST_F(WindowsWholeTextTest, MainWindowCaptionsInEveryEntryMode)
{
    start();
    for (const char *outcome : {"Mean difference T", "Odds ratio"})
        for (int levels = 2; levels <= 4; ++levels) {
            FillWorkingDesign(*d, levels, 1, outcome);
            useLongNames(*d);
            for (const char *icc : {"Enter ICC", "Enter span for prevalence"})
                for (const char *tau : {"Enter tau-squared", "Enter range of effects", "Enter omega"}) {
                    const std::string where = std::string(outcome) + ", " + std::to_string(levels) + " levels, " +
                                              icc + ", " + tau;
                    SCOPED_TRACE(where);
                    d->ActiveBar1->click(QString::fromLatin1(icc));
                    d->ActiveBar1->click(QString::fromLatin1(tau));
                    QApplication::processEvents();
                    ExpectWholeTexts(d.get(), "main window, " + where);
                }
        }
}
