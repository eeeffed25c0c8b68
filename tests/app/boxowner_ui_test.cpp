// A message box opens above the window that showed it: the dialogs that stay
// on top own the boxes they show, the questions on their close included, and
// a box over a window that stays on top stays on top too. Each box is the
// one the program's seam builds, on the real windows.
#include "mainwindow/designfixture.h"

#include "composition/windows.h"
#include "graphwindow/graphwindow.h"
#include "graphwindow/xplot.h"
#include "mainwindow/grid/frmalpha.h"
#include "scenarios/scenarioforms.h"
#include "scenarios/scenarios.h"
#include "variancewindow/varianceforms.h"

#include <QApplication>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>

using tw::MsgAnswer;
using tw::WindowId;

namespace {

class BoxOwnerTest : public DesignTest {
protected:
    void SetUp() override
    {
        DesignTest::SetUp();
        QSettings(QStringLiteral("Tallwick"), QStringLiteral("Tallwick")).remove(QStringLiteral("Recent"));
        start();
    }
    // The window shows and takes the input, as a click on it does; the
    // platform without a screen is not waited for to make it active.
    static void activate(QWidget *w)
    {
        w->show();
        QApplication::setActiveWindow(w);
        ASSERT_EQ(QApplication::activeWindow(), w) << w->objectName().toStdString();
    }
    // Answers the box the action shows with `answer`; the box stood above
    // the window: owned by it and, as that window or `onTop` stays on top,
    // on top too.
    void expectBoxAbove(QWidget *window, const char *text, MsgAnswer answer, const std::function<void()> &action,
                        QWidget *onTop = nullptr)
    {
        SCOPED_TRACE(text);
        onTop = onTop ? onTop : window;
        ASSERT_TRUE(onTop->isVisible());
        ASSERT_TRUE(onTop->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        const size_t before = script.messages().size();
        script.queueAnswer(answer);
        action();
        ASSERT_EQ(script.messages().size(), before + 1);
        EXPECT_EQ(script.messages().back().text.trimmed(), QString::fromUtf8(text));
        const tw::ScriptedUi::BoxShown &box = script.boxes().back();
        EXPECT_EQ(box.owner.data(), window)
            << "owned by " << (box.owner ? box.owner->objectName().toStdString() : "nobody");
        EXPECT_TRUE(box.flags.testFlag(Qt::WindowStaysOnTopHint)) << "beneath the window that stays on top";
    }
};

} // namespace

TEST_F(BoxOwnerTest, TheNamesDialogsOwnTheirRefusalsAndTheirQuestionOnClose)
{
    Design &w = *d;
    tw::windows(w).scenarios->EditLevelNames();
    auto *levels = w.FormAs<frmLevelNames>(WindowId::frmLevelNames);
    activate(levels);
    levels->txtLevelNames(1)->setText(QStringLiteral("Pupils"));
    levels->txtLevelNames(2)->setText(QStringLiteral("Pupils"));
    expectBoxAbove(levels, "Please use a unique name for each level", MsgAnswer::OK,
                   [&] { levels->cmdLevelNames(1)->click(); });
    w.NamesDirty[0] = -1; // as typing does
    expectBoxAbove(levels, "Apply changes to names?", MsgAnswer::No, [&] { levels->close(); });

    w.EditGroupNames();
    auto *groups = w.FormAs<frmGroupNames>(WindowId::frmGroupNames);
    activate(groups);
    groups->txtGroupName(2)->setText(QStringLiteral("Treated"));
    expectBoxAbove(groups, "Please use a unique name for each group", MsgAnswer::OK,
                   [&] { groups->cmdGroupNames(1)->click(); });
    w.NamesDirty[1] = -1;
    expectBoxAbove(groups, "Apply changes to names?", MsgAnswer::No, [&] { groups->close(); });
    EXPECT_TRUE(script.allConsumed());
}

TEST_F(BoxOwnerTest, TheScenarioNameDialogOwnsItsRefusal)
{
    Design &w = *d;
    auto &list = *w.FormAs<frmScenarios>(WindowId::frmScenarios);
    list.cmdScenarios(0)->click();
    list.cmdScenarios(0)->click();
    list.selectListRows(2, 2);
    list.cmdScenarios(3)->click();
    auto *name = w.FormAs<frmScenariosName>(WindowId::frmScenariosName);
    activate(name);
    name->txtScenariosName->setText(QStringLiteral("Scenario 0001"));
    expectBoxAbove(name, "Name exists", MsgAnswer::OK, [&] { name->cmdScenarioNameOk(0)->click(); });
    EXPECT_TRUE(script.allConsumed());
}

TEST_F(BoxOwnerTest, TheAlphaDialogOwnsItsRefusalAndItsQuestionOnClose)
{
    Design &w = *d;
    script.queueModal(QStringLiteral("frmAlpha"), [&](QDialog *dlg) {
        auto *alpha = qobject_cast<frmAlpha *>(dlg);
        EXPECT_NE(alpha, nullptr);
        if (!alpha)
            return 0;
        activate(alpha);
        alpha->txtAlpha->setValue(0.6);
        expectBoxAbove(alpha, "Alpha must be .49 or lower", MsgAnswer::OK, [&] { alpha->cmdOk->click(); });
        expectBoxAbove(alpha, "Apply changes to alpha?", MsgAnswer::No, [&] { alpha->close(); });
        return 0;
    });
    w.ActiveBar1->click(QStringLiteral("gfrmAlpha"));
    EXPECT_TRUE(script.allConsumed());
}

TEST_F(BoxOwnerTest, TheRiskLimitDialogOwnsItsReset)
{
    Design &w = *d;
    w.SynchForms(WindowId::frmDelta, 4);
    auto *delta = w.FormAs<frmDelta>(WindowId::frmDelta);
    activate(delta);
    delta->txtDelta->setValue(0.00005);
    expectBoxAbove(delta, "Value has been reset to 0.0001", MsgAnswer::OK, [&] { delta->Command1[0]->click(); });
    EXPECT_TRUE(script.allConsumed());
}

TEST_F(BoxOwnerTest, TheGraphOwnsTheBoxOfItsGuardedTools)
{
    Design &w = *d;
    w.txtd->setValue(0.3);
    w.DoRefresh(-1);
    tw::windows(w).graph->MakeGraph(w.XVar, w.SeriesVar, false);
    ASSERT_TRUE(tw::windows(w).graph->GraphBuilt);
    auto *plot = qobject_cast<xPlot *>(w.loadedForm(WindowId::xPlot));
    ASSERT_NE(plot, nullptr);
    // The range dialog stays on top while the graph's tools are clicked.
    plot->ActiveBar1->click(QStringLiteral("Modify range for X-axis"));
    QWidget *range = w.loadedForm(WindowId::frmXVar);
    ASSERT_NE(range, nullptr);
    activate(plot);
    expectBoxAbove(
        plot, "Please close the dialog box and try again.", MsgAnswer::OK,
        [&] { plot->ActiveBar1->click(QStringLiteral("X Alpha")); }, range);
    expectBoxAbove(
        plot, "Please close the dialog box and try again.", MsgAnswer::OK, [&] { plot->close(); }, range);
    EXPECT_TRUE(script.allConsumed());
}
