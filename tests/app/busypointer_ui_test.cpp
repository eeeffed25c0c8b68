// The busy pointer on the real main window: on while a project is saved or
// opened from the start wizard, while a graph is built and while the
// least-cost search runs; off again after every way out, refusals included.
// The scripted seam counts the guards and notes whether one was open when
// each message box or dialog came up.
#include "mainwindow/designfixture.h"
#include "optimal/windowfixture.h"

#include "mainwindow/grid/commandsupport.h"
#include "optimal/frmoptimal.h"
#include "scenarios/scenarioforms.h"
#include "composition/windows.h"
#include "scenarios/scenarios.h"

#include <QDir>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>

using tw::MsgAnswer;

namespace {

class BusyPointerTest : public DesignTest {
protected:
    void SetUp() override
    {
        DesignTest::SetUp();
        QSettings(QStringLiteral("Tallwick"), QStringLiteral("Tallwick")).remove(QStringLiteral("Recent"));
    }
    // Every guard that was opened was closed again.
    void expectRestored()
    {
        EXPECT_EQ(script.busyDepth(), 0);
        EXPECT_EQ(script.busyBegins(), script.busyEnds());
    }
    int lastMessageBusy() { return script.messageBusyDepths().back(); }
};

TEST_F(BusyPointerTest, SavingIsBusyUntilItsEndOnEveryWayOut)
{
    QTemporaryDir dir;
    start();
    const int begins = script.busyBegins();
    bool ok = true;

    // Cancel in the save dialog: the dialog came up during the save.
    script.queueSave(std::nullopt);
    tw::windows(*d).scenarios->FileSave(1, ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(script.fileBusyDepths().back(), 1);
    expectRestored();

    // The template is refused with a message.
    const QString templ = QDir(cmdsupport::dataFolder()).filePath(QStringLiteral("Template Means.Tallwick"));
    script.queueSave(templ);
    script.queueAnswer(MsgAnswer::OK);
    tw::windows(*d).scenarios->FileSave(1, ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(script.messages().back().title, "File not saved");
    EXPECT_EQ(lastMessageBusy(), 1);
    expectRestored();

    // A write that fails.
    script.queueSave(QStringLiteral("/no/such/folder/study.Tallwick"));
    script.queueAnswer(MsgAnswer::OK);
    tw::windows(*d).scenarios->FileSave(1, ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(lastMessageBusy(), 1);
    expectRestored();

    // A save that succeeds confirms while busy and ends normal.
    script.queueSave(dir.filePath(QStringLiteral("trial")));
    script.queueAnswer(MsgAnswer::OK);
    tw::windows(*d).scenarios->FileSave(1, ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(script.messages().back().title, "File saved");
    EXPECT_EQ(lastMessageBusy(), 1);
    expectRestored();
    EXPECT_EQ(script.busyBegins(), begins + 4);
    EXPECT_TRUE(script.allConsumed());
}

TEST_F(BusyPointerTest, TheWizardsOpenIsBusyAndEndsNormal)
{
    QTemporaryDir dir;
    start();
    // A project for the wizard's recent list, and one that has gone.
    bool ok = false;
    script.queueSave(dir.filePath(QStringLiteral("trial")));
    script.queueAnswer(MsgAnswer::OK);
    tw::windows(*d).scenarios->FileSave(1, ok);
    ASSERT_TRUE(ok);
    const QString saved = d->CurrentFile;
    d.reset();

    for (const bool gone : {false, true}) {
        SCOPED_TRACE(gone ? "a file that has gone" : "a saved file");
        if (gone) {
            QSettings s(QStringLiteral("Tallwick"), QStringLiteral("Tallwick"));
            s.setValue(QStringLiteral("Recent/ 0"), QStringLiteral("/gone/away.Tallwick"));
            script.queueAnswer(MsgAnswer::OK); // the refusal names the problem
        }
        const int begins = script.busyBegins();
        const size_t messages = script.messages().size();
        int busyAfterOk = -1;
        d = ComposedDesign();
        d->EndProgram = [] {};
        script.queueModal(QStringLiteral("frmStart"), [&](QDialog *dlg) {
            auto *wizard = qobject_cast<frmStart *>(dlg);
            wizard->optStart(2)->click();
            wizard->flex->setCurrentCell(2, 2);
            wizard->cmdOK(0)->click();
            busyAfterOk = script.busyDepth();
            return 1;
        });
        d->Form_Load();
        EXPECT_EQ(busyAfterOk, 0);
        EXPECT_EQ(script.busyBegins(), begins + 1);
        expectRestored();
        if (gone) {
            ASSERT_EQ(script.messages().size(), messages + 1);
            EXPECT_EQ(lastMessageBusy(), 1);
            EXPECT_TRUE(d->CurrentFile.isEmpty());
        } else {
            EXPECT_EQ(script.messages().size(), messages);
            EXPECT_EQ(d->CurrentFile, saved);
        }
        d.reset();
    }
    EXPECT_TRUE(script.allConsumed());
}

TEST_F(BusyPointerTest, AGraphBuildIsBusyUntilItsWindowShows)
{
    start();
    FillWorkingDesign(*d, 2, 2, nullptr);
    ASSERT_EQ(d->study().calc.xValid, 1);
    const int begins = script.busyBegins();

    // A refusal before the build never shows the pointer.
    d->study().calc.xValid = 0;
    script.queueAnswer(MsgAnswer::OK);
    tw::windows(*d).graph->MakeGraph(d->XVar, d->SeriesVar, false);
    EXPECT_FALSE(tw::windows(*d).graph->GraphBuilt);
    EXPECT_EQ(lastMessageBusy(), 0);
    EXPECT_EQ(script.busyBegins(), begins);

    // R-squared of a level without covariates: the graph is drawn and the
    // warning comes with the normal pointer.
    d->DoRefresh(-1);
    d->XVar = d->txtRsq(2);
    d->SeriesVar = d->txtNone;
    script.queueAnswer(MsgAnswer::OK);
    tw::windows(*d).graph->MakeGraph(d->XVar, d->SeriesVar, false);
    EXPECT_TRUE(tw::windows(*d).graph->GraphBuilt);
    EXPECT_TRUE(script.messages().back().text.startsWith(
        QStringLiteral("You are trying to specify an R-squared value for ")));
    EXPECT_EQ(lastMessageBusy(), 0);
    EXPECT_EQ(script.busyBegins(), begins + 1);
    expectRestored();
    EXPECT_TRUE(script.allConsumed());
}

TEST_F(BusyPointerTest, TheLeastCostSearchIsBusyOnlyWhileItRuns)
{
    start();
    FillWorkingDesign(*d, 3, 3, nullptr);
    d->ActiveBar1_ToolClick(QStringLiteral("gfrmOptimal"));
    auto *w = d->FormAs<frmOptimal>(tw::WindowId::frmOptimal);
    const int begins = script.busyBegins();
    w->cmdOpt(2)->click();
    EXPECT_TRUE(w->pnlOptimalInner->Caption().startsWith(QStringLiteral("Numbers are shown here.")));
    EXPECT_EQ(script.busyBegins(), begins + 1);
    expectRestored();

    // An invalid design is refused before the search begins.
    d->txtNT(3)->setValue(1);
    d->txtNC(3)->setValue(1);
    d->DoRefresh(-1);
    ASSERT_EQ(d->study().calc.xValid, 0);
    w = d->FormAs<frmOptimal>(tw::WindowId::frmOptimal);
    script.queueAnswer(MsgAnswer::OK);
    d->satellites().optimalComputeOptimalDesign();
    EXPECT_EQ(lastMessageBusy(), 0);
    EXPECT_EQ(script.busyBegins(), begins + 1);
    expectRestored();
    EXPECT_TRUE(script.allConsumed());
}

} // namespace
