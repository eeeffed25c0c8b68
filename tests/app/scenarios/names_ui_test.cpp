// The group-names and level-names dialogs.
#include "scenariofixture.h"

#include "forms/geometry.h"
#include "composition/windows.h"
#include "scenarios/scenarios.h"
#include "variancewindow/displaywindows.h"

#include <QPushButton>

using namespace tw;

TEST_F(ScenarioTest, GroupNamesMustDifferAndApplyRewritesTheTools)
{
    start();
    Design &w = *d;
    w.EditGroupNames();
    auto *dlg = w.FormAs<frmGroupNames>(tw::WindowId::frmGroupNames);
    EXPECT_EQ(w.NamesDirty[1], 0);
    // Two empty names count as equal too, so they are refused like any other pair.
    for (const char *same : {"Teachers", ""}) {
        // The answer is queued before the click, since the click itself raises the message box
        // that takes it.
        script.queueAnswer(MsgAnswer::OK);
        dlg->txtGroupName(1)->setText(QString::fromLatin1(same));
        dlg->txtGroupName(2)->setText(QString::fromLatin1(same));
        dlg->cmdGroupNames(1)->click();
        EXPECT_EQ(script.messages().back().text, "Please use a unique name for each group              ");
        // A refused Apply leaves the study as it was. The text boxes count from 1 and the study's
        // names from 0, so box 1 is name 0.
        EXPECT_EQ(groupNameOf(w.study(), 0), "Treated");
    }
    dlg->txtGroupName(1)->setText(QStringLiteral("Teachers"));
    dlg->txtGroupName(2)->setText(QStringLiteral("Comparison"));
    dlg->cmdGroupNames(1)->click();
    EXPECT_EQ(groupNamesOf(w.study()), (std::array<QString, 2>{"Teachers", "Comparison"}));
    // One tool stands in both bands, so the last caption written shows in both.
    EXPECT_EQ(w.ActiveBar1->tool(QStringLiteral("popICCView"), QStringLiteral("gfrmControlMean"))->Caption(),
              "Comparison-group mean");
    // The state is 4 while the dialog is open and 0 once it has closed. Apply leaves it open.
    EXPECT_EQ(w.WindowStates[6], 4);
    // Cancel after Apply keeps what was applied.
    dlg->cmdGroupNames(0)->click();
    EXPECT_EQ(w.WindowStates[6], 0);
    EXPECT_EQ(groupNameOf(w.study(), 1), "Comparison");
    EXPECT_TRUE(script.allConsumed());
}

// The ICC window names the control group in its title: new names redraw it.
TEST_F(ScenarioTest, NewGroupNamesRedrawTheIccWindow)
{
    start();
    Design &w = *d;
    // The window is fetched before the names change, so the check at the end sees whether this
    // same window was redrawn.
    auto *icc = w.FormAs<frmDisplayICC>(tw::WindowId::frmDisplayICC);
    ASSERT_TRUE(icc->pnlTitle->Caption().startsWith("The control-group mean will vary across "));
    w.EditGroupNames();
    auto *dlg = w.FormAs<frmGroupNames>(tw::WindowId::frmGroupNames);
    dlg->txtGroupName(1)->setText(QStringLiteral("Teachers"));
    dlg->txtGroupName(2)->setText(QStringLiteral("Waiting list"));
    dlg->cmdGroupNames(2)->click();
    // The title puts the name in lower case: "Waiting list" becomes "waiting list".
    EXPECT_TRUE(icc->pnlTitle->Caption().startsWith("The waiting list-group mean will vary across "))
        << icc->pnlTitle->Caption().toStdString();
}

TEST_F(ScenarioTest, ClosingANamesDialogWithEditsAsks)
{
    start();
    Design &w = *d;
    // Opened and closed at once: no question.
    w.EditGroupNames();
    w.FormAs<frmGroupNames>(tw::WindowId::frmGroupNames)->close();
    EXPECT_EQ(w.WindowStates[6], 0);
    EXPECT_TRUE(script.messages().empty());

    w.EditGroupNames();
    auto *dlg = w.FormAs<frmGroupNames>(tw::WindowId::frmGroupNames);
    // This equals the first group's name, so the pair cannot be accepted.
    dlg->txtGroupName(2)->setText(QStringLiteral("Treated"));
    w.NamesDirty[1] = -1; // as typing does
    // Yes with equal names is refused as Ok would refuse them.
    script.queueAnswer(MsgAnswer::Yes);
    // Answers are taken in the order queued: Yes goes to the question about applying, OK to the
    // refusal that follows.
    script.queueAnswer(MsgAnswer::OK);
    dlg->close();
    EXPECT_EQ(script.messages()[0].text, "Apply changes to names?          ");
    EXPECT_EQ(script.messages()[0].title, "Apply changes?");
    EXPECT_EQ(script.messages()[1].text, "Please use a unique name for each group              ");
    // The refusal also stops the close, so the dialog stays open with its edits.
    EXPECT_EQ(w.WindowStates[6], 4);
    EXPECT_EQ(groupNameOf(w.study(), 1), "Control");
    // The dirty mark is not set again here: it outlasts the refusal, and so the second close asks
    // once more.
    dlg->txtGroupName(2)->setText(QStringLiteral("Waiting list"));
    script.queueAnswer(MsgAnswer::Yes);
    dlg->close();
    EXPECT_EQ(groupNameOf(w.study(), 1), "Waiting list");
    EXPECT_EQ(w.WindowStates[6], 0);
    EXPECT_EQ(w.NamesDirty[1], 0);
    EXPECT_TRUE(script.allConsumed());
}

TEST_F(ScenarioTest, LevelDialogShowsTheLevelsInUse)
{
    start();
    Design &w = *d;
    tw::windows(w).scenarios->EditLevelNames();
    auto *dlg = w.FormAs<frmLevelNames>(tw::WindowId::frmLevelNames);
    ASSERT_EQ(w.study().var.NumLevels, 2);
    EXPECT_EQ(dlg->pnlLevelNamesInner(2)->Caption(), "Cluster");
    EXPECT_EQ(dlg->pnlLevelNamesInner(1)->Caption(), "Individual");
    EXPECT_TRUE(dlg->pnlLevelNamesOuter(3)->isHidden());
    // The highest level stands on top, so panel 2 lies above panel 1.
    EXPECT_LT(Top(dlg->pnlLevelNamesOuter(2)), Top(dlg->pnlLevelNamesOuter(1)));
    EXPECT_EQ(Top(dlg->pnlLevelNamesOuter(2)), 1200);
    // The height is 1200 above the panels, the two visible panels, and 1200 below them. The hidden
    // panels add nothing.
    EXPECT_EQ(Height(dlg), 1200 + Height(dlg->pnlLevelNamesOuter(1)) + Height(dlg->pnlLevelNamesOuter(2)) + 1200);
    // The hidden boxes are not compared, and are taken over unchanged.
    dlg->txtLevelNames(1)->setText(QStringLiteral("Pupils"));
    // Level 3 gets the same name as level 1 while its box is hidden. Ok accepts this, and the
    // clash matters only once a third level is in use.
    dlg->txtLevelNames(3)->setText(QStringLiteral("Pupils"));
    dlg->cmdLevelNames(2)->click();
    EXPECT_EQ(levelNameOf(w.study(), 1), "Pupils");
    EXPECT_EQ(levelNameOf(w.study(), 3), "Pupils");
    EXPECT_EQ(w.WindowStates[7], 0);

    w.AddLevel();
    tw::windows(w).scenarios->EditLevelNames();
    dlg = w.FormAs<frmLevelNames>(tw::WindowId::frmLevelNames);
    // The captions depend on the number of levels: with three, "Cluster" moves up to level 3 and
    // level 2 becomes "Next level".
    EXPECT_EQ(dlg->pnlLevelNamesInner(2)->Caption(), "Next level");
    EXPECT_EQ(dlg->pnlLevelNamesInner(3)->Caption(), "Cluster");
    script.queueAnswer(MsgAnswer::OK);
    dlg->cmdLevelNames(1)->click(); // levels 1 and 3 now equal
    EXPECT_EQ(script.messages().back().text, "Please use a unique name for each level              ");
    EXPECT_EQ(w.WindowStates[7], 4);
    EXPECT_TRUE(script.allConsumed());
}
