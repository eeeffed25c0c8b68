// Every fixed text area of the real windows shows its whole text on the
// installed fonts: the guide panel over every frame of several designs, each
// details page, the wizards, the main window and the variance windows. One
// right-click opens one pop-up menu.
#include "longnames.h"
#include "wholetext.h"

#include "graphwindow/xplot.h"
#include "guide/guideforms.h"
#include "mainwindow/designfixture.h"
#include "optimal/frmmdes.h"
#include "optimal/frmoptimal.h"
#include "optimal/windowfixture.h"
#include "scenarios/scenarioforms.h"
#include "variancewindow/varianceforms.h"

#include "forms/commandbar.h"
#include "forms/geometry.h"
#include "composition/windows.h"

#include <QApplication>
#include <QDir>
#include <QFontInfo>
#include <QMenu>
#include <QTest>

#include <set>

using wholetext::CaptionReadable;
using wholetext::ExpectWholeTexts;

namespace {

struct DesignCase {
    const char *name;
    int levels, assigned;
    const char *outcome; // nullptr: means, d (within)
};

// Two to four levels; means and binary; hierarchical and blocked.
const DesignCase kDesigns[] = {
    {"2 levels, means, hierarchical", 2, 2, nullptr},
    {"3 levels, d total, blocked at 3", 3, 2, "Mean difference T"},
    {"3 levels, odds ratio, hierarchical", 3, 3, "Odds ratio"},
    {"4 levels, means, blocked at 3 and 4", 4, 2, nullptr},
    {"4 levels, risk difference, blocked at 4", 4, 3, "Risk difference"},
    {"2 levels, odds ratio, blocked", 2, 1, "Odds ratio"},
};

int visibleMenus()
{
    int n = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<QMenu *>(w) && w->isVisible())
            ++n;
    return n;
}

void closeMenus()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<QMenu *>(w) && w->isVisible())
            w->close();
}

} // namespace

class WholeTextTest : public DesignTest {
protected:
    frmTips *tips() { return d->FormAs<frmTips>(tw::WindowId::frmTips); }
    frmDetails *details() { return d->FormAs<frmDetails>(tw::WindowId::frmDetails); }
    void use(const DesignCase &c)
    {
        FillWorkingDesign(*d, c.levels, c.assigned, c.outcome);
        // Close what an earlier walk left open, as the guide opens them itself.
        closeMenus();
    }
    // Every frame from the first to the last, as Next goes; returns the frames seen.
    std::vector<int> walkGuide(const std::function<void(int frame)> &check)
    {
        std::vector<int> seen;
        d->TipFrame = 0;
        d->satellites().guideDotips(0);
        for (int guard = 0; guard < 400; ++guard) {
            seen.push_back(d->TipFrame);
            check(d->TipFrame);
            closeMenus();
            const int before = d->TipFrame;
            d->satellites().guideDotips(1);
            if (d->TipFrame == before)
                break;
        }
        return seen;
    }
};

TEST_F(WholeTextTest, EveryGuideFrameAndTheWindowsItOpensShowTheirWholeText)
{
    start();
    std::set<int> frames;
    for (const Names &names : kNames)
    for (const DesignCase &c : kDesigns) {
        // Long names on a means and a binary design.
        if (&names != &kNames[0] && &c != &kDesigns[0] && &c != &kDesigns[4])
            continue;
        SCOPED_TRACE(std::string(c.name) + ", " + names.script + " names");
        use(c);
        if (&names != &kNames[0])
            useNames(*d, names);
        ExpectWholeTexts(d.get(), std::string("main window, ") + c.name);
        for (int preset : {3, 2, 1}) {
            tips()->SetSize(preset);
            const auto seen = walkGuide([&](int f) {
                const std::string where = std::string(c.name) + ", preset " + std::to_string(preset) + ", frame " +
                                          std::to_string(f);
                ExpectWholeTexts(tips(), where);
                for (tw::WindowId form : {tw::WindowId::frmOptimal, tw::WindowId::frmMDES})
                    if (QWidget *w = d->loadedForm(form); w && w->isVisible())
                        ExpectWholeTexts(w, where + ", window " + std::to_string(tw::slot(form)));
            });
            frames.insert(seen.begin(), seen.end());
            if (preset == 3)
                EXPECT_GT(seen.size(), 60u);
        }
        tips()->SetSize(3);
    }
    // The walks reach the last section.
    EXPECT_TRUE(frames.count(2) && frames.count(33) && frames.count(308) && frames.count(329));
}

TEST_F(WholeTextTest, EveryGraphGuideStepShowsItsWholeText)
{
    start();
    for (const DesignCase &c : {kDesigns[0], kDesigns[4]}) {
        SCOPED_TRACE(c.name);
        use(c);
        tw::windows(*d).graph->MakeGraph(d->XVar, d->SeriesVar, false);
        ASSERT_TRUE(tw::windows(*d).graph->GraphBuilt);
        auto *plot = qobject_cast<xPlot *>(d->loadedForm(tw::WindowId::xPlot));
        ASSERT_TRUE(plot);
        auto *panel = d->FormAs<frmTipsGraph>(tw::WindowId::frmTipsGraph);
        plot->GraphTipStep = 0;
        plot->dotips(0);
        int steps = 0;
        for (int before = -1; plot->GraphTipStep != before && steps < 100; ++steps) {
            // The panel's text areas; the graph window's script places the buttons.
            for (tw::CaptionPanel *p : {panel->frmClusterWizpnlTitle, panel->frmClusterWizpnlTips, panel->pnlSection})
                if (p->isVisibleTo(panel) && !p->Caption().isEmpty())
                    EXPECT_TRUE(CaptionReadable(p)) << "graph guide step " << plot->GraphTipStep;
            closeMenus();
            before = plot->GraphTipStep;
            plot->dotips(1);
        }
        EXPECT_GT(steps, 10);
    }
}

TEST_F(WholeTextTest, EveryDetailsPageShowsItsWholeText)
{
    start();
    for (const Names &names : kNames)
    for (const DesignCase &c : kDesigns) {
        if (&names != &kNames[0] && &c != &kDesigns[0] && &c != &kDesigns[4])
            continue;
        SCOPED_TRACE(std::string(c.name) + ", " + names.script + " names");
        use(c);
        if (&names != &kNames[0])
            useNames(*d, names);
        for (int col = 1; col <= 12; ++col)
            for (int row = 0; row <= c.levels; ++row) {
                QString t, x;
                d->satellites().guideGetDetails(col, row, t, x, 0);
                frmDetails *w = details();
                ASSERT_TRUE(w);
                for (int i = 0; i < 7; ++i) {
                    const std::string where = "column " + std::to_string(col) + ", row " + std::to_string(row) +
                                              ", page " + std::to_string(i);
                    if (i < 6 && !w->yDesc(i)->Caption().isEmpty())
                        EXPECT_TRUE(CaptionReadable(w->yDesc(i))) << where;
                    if (!w->xDesc(i)->Caption().isEmpty())
                        EXPECT_TRUE(CaptionReadable(w->xDesc(i))) << where;
                }
                ExpectWholeTexts(w, "details, column " + std::to_string(col));
            }
    }
}

TEST_F(WholeTextTest, OptimalWizardAndVarianceWindowsShowTheirWholeText)
{
    start();
    for (const DesignCase &c : kDesigns) {
        SCOPED_TRACE(c.name);
        use(c);
        d->SynchForms(tw::WindowId::frmOptimal, 4);
        auto *w = qobject_cast<frmOptimal *>(d->loadedForm(tw::WindowId::frmOptimal));
        ASSERT_TRUE(w);
        ExpectWholeTexts(w, "optimal wizard set up");
        w->cmdOpt(2)->click(); // Compute
        ExpectWholeTexts(w, "optimal wizard computed");
        w->cmdOpt(1)->click();
        d->SynchForms(tw::WindowId::frmOptimal, 1);
    }
    // Entered tau-squared values with four decimals and the trailing blanks
    // that keep them clear of the spin button.
    auto *tau = d->FormAs<frmDisplayTauSq>(tw::WindowId::frmDisplayTauSq);
    auto *icc = d->FormAs<frmDisplayICC>(tw::WindowId::frmDisplayICC);
    for (const char *outcome : {"Mean difference T", "Odds ratio", "Risk difference"}) {
        SCOPED_TRACE(outcome);
        FillWorkingDesign(*d, 4, 1, outcome);
        d->ActiveBar1->tool(QStringLiteral("popTauSqView"), QStringLiteral("Enter tau-squared"))->setChecked(true);
        d->ActiveBar1->tool(QStringLiteral("popTauSqView"), QStringLiteral("Enter range of effects"))->setChecked(false);
        d->ActiveBar1->tool(QStringLiteral("popTauSqView"), QStringLiteral("Enter omega"))->setChecked(false);
        d->ApplyBlocked();
        for (int k = 2; k <= 4; ++k) {
            d->txtTauSq(k)->setFmtDecDigits(4);
            d->txtTauSq(k)->setValue(0.0125 * k);
            d->txtICC(k)->setFmtDecDigits(4);
            d->txtICC(k)->setValue(0.0125 * k);
        }
        d->DoRefresh(-1);
        ASSERT_EQ(tau->pnlTauSq(2)->Caption(), QStringLiteral("0.0250") + QString(8, u' '));
        ExpectWholeTexts(tau, "tau-squared window");
        ExpectWholeTexts(icc, "ICC window");
    }
}

TEST_F(WholeTextTest, StartingANewProjectOpensTheGuideWhole)
{
    d = ComposedDesign();
    d->EndProgram = [this] { ++ended; };
    script.queueModal(QStringLiteral("frmStart"), [](QDialog *dlg) {
        auto *s = qobject_cast<frmStart *>(dlg);
        ExpectWholeTexts(s, "start wizard");
        s->optStart(2)->click();
        ExpectWholeTexts(s, "start wizard, recent files");
        s->optStart(1)->click(); // "Start a new project"
        s->cmdOK(0)->click();
        return 1;
    });
    d->Form_Load();
    ASSERT_TRUE(script.allConsumed());
    ASSERT_TRUE(tips()->isVisible());
    ExpectWholeTexts(tips(), "guide after the start wizard");
    ExpectWholeTexts(d.get(), "main window after the start wizard");
    d->satellites().guideDotips(1);
    d->satellites().guideDotips(1);
    ASSERT_EQ(tips()->frmClusterWizpnlTitle->Caption(), QStringLiteral("Overview"));
    ExpectWholeTexts(tips(), "overview");
}

// The panel shows what the user can reach: the scroll bar's end shows the last line.
TEST_F(WholeTextTest, ScreenshotsOfLongFrames)
{
    start();
    FillWorkingDesign(*d, 2, 2, nullptr);
    const QString dir = qEnvironmentVariable("TW_SCREENSHOT_DIR");
    for (int frame : {2, 33, 308}) {
        walkGuide([&](int f) {
            if (f != frame)
                return;
            tw::CaptionPanel *p = tips()->frmClusterWizpnlTips;
            EXPECT_TRUE(CaptionReadable(p)) << frame;
            if (!dir.isEmpty())
                tips()->grab().save(QDir(dir).filePath(QStringLiteral("guide-frame-%1.png").arg(frame)));
            if (QScrollBar *bar = p->scrollBar(); bar && !bar->isHidden()) {
                bar->setValue(bar->maximum());
                if (!dir.isEmpty())
                    tips()->grab().save(QDir(dir).filePath(QStringLiteral("guide-frame-%1-end.png").arg(frame)));
            }
        });
    }
}

// Value panels sit inside the effect-size rows, which answer a right-click
// too: the click is the inner panel's alone. No panel of the effect-size
// frame opens more than one menu.
TEST_F(WholeTextTest, OneRightClickOpensOneMenu)
{
    start();
    closeMenus();
    int values = 0;
    for (tw::CaptionPanel *p : d->pnlEffectSize->findChildren<tw::CaptionPanel *>()) {
        if (!p->isVisible())
            continue;
        QTest::mousePress(p, Qt::RightButton, {}, QPoint(2, 2));
        const bool inRow = p->parentWidget()->objectName() == QLatin1String("pnlesOuter");
        values += inRow;
        if (inRow) // a value panel has its own menu
            EXPECT_EQ(visibleMenus(), 1) << wholetext::nameOf(p).toStdString();
        else
            EXPECT_LE(visibleMenus(), 1) << wholetext::nameOf(p).toStdString();
        closeMenus();
        QTest::mouseRelease(p, Qt::RightButton, {}, QPoint(2, 2));
    }
    EXPECT_GT(values, 0);
}

// The program's start-up fonts reach the windows: a caption in Calibri is
// drawn in Carlito, one in MS Sans Serif in Liberation Sans, never in the
// fallback that only lends other scripts.
TEST_F(WholeTextTest, TheWindowsDrawTheirLatinTextInTheMetricTwins)
{
    start();
    FillWorkingDesign(*d, 2, 2, nullptr);
    d->SynchForms(tw::WindowId::frmOptimal, 4);
    tips()->SetSize(1); // the small preset's texts are in MS Sans Serif
    int calibri = 0, sans = 0;
    for (QWidget *window : std::initializer_list<QWidget *>{d.get(), d->loadedForm(tw::WindowId::frmOptimal), tips()})
        for (const tw::CaptionPanel *p : window->findChildren<tw::CaptionPanel *>()) {
            const QString asked = p->font().family(), drawn = QFontInfo(p->font()).family();
            if (asked == QLatin1String("Calibri")) {
                EXPECT_EQ(drawn, QStringLiteral("Carlito")) << wholetext::nameOf(p).toStdString();
                ++calibri;
            } else if (asked.compare(QLatin1String("MS Sans Serif"), Qt::CaseInsensitive) == 0) {
                EXPECT_EQ(drawn, QStringLiteral("Liberation Sans")) << wholetext::nameOf(p).toStdString();
                ++sans;
            }
        }
    EXPECT_GT(calibri, 20);
    EXPECT_GT(sans, 0);
    tips()->SetSize(3);
}
