// The details window, the guide panel and the graph guide panel on the real
// main window, with scripted answers for every modal window.
#include "guide/guideforms.h"
#include "mainwindow/designfixture.h"
#include "optimal/frmmdes.h"
#include "optimal/frmoptimal.h"

#include "forms/geometry.h"

#include <QFileInfo>
#include <QPushButton>
#include <QTabWidget>

using tw::Height;
using tw::Left;
using tw::Top;
using tw::Width;

class GuideUiTest : public DesignTest {
protected:
    frmDetails *details() { return qobject_cast<frmDetails *>(d->loadedForm(tw::WindowId::frmDetails)); }
    frmTips *tips() { return d->FormAs<frmTips>(tw::WindowId::frmTips); }
    void details(int col, int row, int force = 0)
    {
        QString t, x;
        d->satellites().guideGetDetails(col, row, t, x, force);
    }
    // Moves the guide to a frame as a section jump does, then draws it.
    void jump(int frame)
    {
        d->TipFrame = frame;
        d->satellites().guideDotips(0);
    }
    bool bold(int button) { return details()->Command1(button)->font().bold(); }
    // A wizard window and the guide panel side by side near the bottom,
    // either one first.
    void expectBesideGuide(QWidget *w)
    {
        frmTips *t = tips();
        EXPECT_EQ(Top(w), tw::ScreenHeight() - Height(w) - 1000);
        EXPECT_TRUE(Left(w) == Left(t) + Width(t) + 1000 || Left(t) == Left(w) + Width(w) + 1000);
    }
};

TEST_F(GuideUiTest, DetailsPagesFollowTheirTextsAndTheChosenPageStays)
{
    start();
    ASSERT_TRUE(d->ResetForDesign(3, 2, 1));
    details(4, 2, 0);
    frmDetails *w = details();
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->isVisible()); // not asked to show
    EXPECT_TRUE(w->xDesc(1)->Caption().startsWith(QStringLiteral("V(")));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(w->Command1(i)->isHidden(), w->xDesc(i)->Caption().isEmpty()) << i;
    EXPECT_FALSE(w->tabDetails->isTabEnabled(6)); // no builder fills the Report page
    w->Command1_Click(3);
    d->DoRefresh(-1); // a recomputation re-runs the same column
    EXPECT_EQ(w->tabDetails->currentIndex(), 3);
    EXPECT_TRUE(bold(3));
    EXPECT_FALSE(bold(0));
    details(4, 1, 0); // another row of the same column
    EXPECT_EQ(w->tabDetails->currentIndex(), 3);
    details(9, 1, -1); // a new column, shown
    EXPECT_EQ(w->tabDetails->currentIndex(), 0);
    EXPECT_TRUE(bold(0));
    EXPECT_EQ(d->WindowStates[3], 4);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->yDesc(0)->Caption(), QStringLiteral("Sampling model for ") + levelNameOf(d->study(), 1).toLower());
}

TEST_F(GuideUiTest, OmegaCellsHaveNoPageAndTheCoverReturnsWhenTheLevelGoes)
{
    start();
    ASSERT_TRUE(d->ResetForDesign(4, 3, 1));
    details(8, 4, -1);
    frmDetails *w = details();
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(w->Command1(i)->isHidden()) << i;
        EXPECT_TRUE(w->yDesc(i)->Caption().isEmpty());
    }
    for (int i = 0; i < 7; ++i)
        EXPECT_FALSE(w->tabDetails->isTabEnabled(i));
    details(1, 2, 0);
    EXPECT_DOUBLE_EQ(w->xDesc(1)->font().pointSizeF(), 10);
    details(2, 4, 0);
    EXPECT_DOUBLE_EQ(w->xDesc(1)->font().pointSizeF(), 11);
    ASSERT_TRUE(d->ResetForDesign(3, 3, 1)); // level 4 is gone
    EXPECT_EQ(d->DetailsCol, 0);
    EXPECT_EQ(d->DetailsLevel, 0);
    EXPECT_TRUE(w->pnlCover->isVisible());
    EXPECT_EQ(w->pnlCover->Caption(), QStringLiteral("Click any item on the main screen\rto see details for that item\r"));
    EXPECT_EQ(w->pnlCover->width(), w->width());
}

TEST_F(GuideUiTest, ClosingTheDetailsWindowHidesIt)
{
    start();
    details(3, 1, -1);
    frmDetails *w = details();
    ASSERT_TRUE(w->isVisible());
    w->close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(d->WindowStates[3], 1);
    EXPECT_EQ(d->loadedForm(tw::WindowId::frmDetails), w);
}

// The wizard's and the MDES frames tell the user to click the tool while it
// is not marked; moving on into the wizard's frames marks it and shows the wizard.
TEST_F(GuideUiTest, WizardFramesFollowTheToolbarMarks)
{
    start();
    ASSERT_TRUE(d->ResetForDesign(2, 2, 1));
    frmTips *t = tips();
    tw::Tool *optimal = d->ActiveBar1->tool(QStringLiteral("Band1"), QStringLiteral("gfrmOptimal"));
    tw::Tool *mdes = d->ActiveBar1->tool(QStringLiteral("Band1"), QStringLiteral("gfrmMDES"));
    ASSERT_TRUE(optimal && mdes);
    const QString next = QStringLiteral("\r\rClick <Next> to proceed.");
    optimal->setChecked(false);
    jump(307);
    EXPECT_EQ(t->frmClusterWizpnlTips->Caption(),
              QStringLiteral("To activate this wizard, click <") + optimal->Caption() + QStringLiteral("> on the toolbar.") + next);
    jump(308);
    EXPECT_TRUE(optimal->Checked());
    EXPECT_EQ(d->WindowStates[17], 4);
    jump(307);
    EXPECT_EQ(t->frmClusterWizpnlTips->Caption(), QStringLiteral("The next frames show how to use this wizard.") + next);

    mdes->setChecked(false);
    jump(316);
    EXPECT_TRUE(t->frmClusterWizpnlTips->Caption().endsWith(QStringLiteral("To use this feature, click <") + mdes->Caption() +
                                                             QStringLiteral("> on the toolbar. Then, click <Next> to proceed.")));
    mdes->setChecked(true);
    jump(316);
    EXPECT_TRUE(t->frmClusterWizpnlTips->Caption().endsWith(QStringLiteral("The next frames show how to use this feature.") + next));
}

TEST_F(GuideUiTest, PanelShowsTextFramesAndSectionPages)
{
    start();
    ASSERT_TRUE(d->ResetForDesign(2, 2, 1));
    frmTips *t = tips();
    jump(0);
    EXPECT_TRUE(t->pnlSection->isVisibleTo(t));
    EXPECT_EQ(t->pnlSection->Caption(), QStringLiteral("Welcome"));
    EXPECT_TRUE(t->frmClusterWizbutton(2)->isHidden()); // no Back on the first frame
    EXPECT_FALSE(t->cmdPDF->isHidden());
    d->satellites().guideDotips(1);
    EXPECT_EQ(d->TipFrame, 1);
    EXPECT_EQ(t->frmClusterWizpnlTitle->Caption(), QStringLiteral("Welcome"));
    EXPECT_TRUE(t->pnlSection->isHidden());
    EXPECT_TRUE(t->frmClusterWizbutton(0)->isHidden()); // no Modify on this frame
    EXPECT_TRUE(t->cmdDetails(1)->isHidden());
    jump(11);
    EXPECT_TRUE(t->pnlDataType(0)->isVisibleTo(t));
    EXPECT_EQ(Tag(t->frmClusterWizbutton(0)), QStringLiteral("popDesign"));
    EXPECT_EQ(Width(t->frmClusterWizbutton(0)), 3000);
    t->frmClusterWizbutton(0)->click();
    EXPECT_EQ(d->ActiveBar1->lastPopup(), QStringLiteral("popDesign"));
    d->satellites().guideDotips(1);
    EXPECT_TRUE(t->pnlDataType(0)->isHidden());
    t->frmClusterWizbutton(3)->click(); // Next
    EXPECT_EQ(d->TipFrame, 13);
    t->frmClusterWizbutton(2)->click(); // Back
    EXPECT_EQ(d->TipFrame, 12);
    jump(329);
    d->satellites().guideDotips(1);
    EXPECT_EQ(d->TipFrame, 329);
    EXPECT_FALSE(t->frmClusterWizbutton(3)->isHidden());
}

TEST_F(GuideUiTest, SizePresets)
{
    start();
    frmTips *t = tips();
    t->SetSize(1);
    for (QPushButton *b : {t->frmClusterWizbutton(0), t->cmdDetails(1), t->frmClusterWizbutton(2),
                           t->frmClusterWizbutton(3)}) {
        EXPECT_NEAR(Width(b), 1000, 15);
        EXPECT_NEAR(Height(b), 300, 15);
        EXPECT_NEAR(Top(b), 3680, 15);
    }
    EXPECT_NEAR(Width(t), 5480, 15);
    EXPECT_NEAR(Height(t), 4680, 15);
    EXPECT_NEAR(Left(t->frmClusterWizbutton(3)), 360 + 4400 - 1000, 15);
    EXPECT_EQ(Left(t->pnlSection), 480); // the section page keeps its place
    // and, in the narrow window, stays inside it: its text is not cut.
    EXPECT_NEAR(Width(t->pnlSection), 5480 - 2 * 480, 15);
    t->SetSize(3);
    EXPECT_NEAR(Width(t->pnlSection), 6135, 15);
    EXPECT_NEAR(Width(t), 7280, 15);
    EXPECT_NEAR(Height(t), 5400, 15);
    EXPECT_NEAR(Top(t->frmClusterWizbutton(2)), 4200, 15);
    EXPECT_NEAR(Left(t->frmClusterWizbutton(2)), 4160, 15);
    jump(11);
    t->SetSize(2); // a preset hides the option group until the frame draws again
    EXPECT_TRUE(t->pnlDataType(0)->isHidden());
    EXPECT_NEAR(Width(t), 6480, 15);
}

TEST_F(GuideUiTest, TextMouseDownPopsAlphaOnlyInItsSection)
{
    start();
    frmTips *t = tips();
    jump(16);
    t->Showmenu();
    EXPECT_EQ(d->ActiveBar1->lastPopup(), QStringLiteral("popAlpha"));
    jump(21);
    const QString before = d->ActiveBar1->lastPopup();
    jump(22);
    t->Showmenu();
    EXPECT_EQ(d->ActiveBar1->lastPopup(), before);
}

TEST_F(GuideUiTest, FramesMoveTheDetailsWindowOnlyWhenTheUserMovesOntoThem)
{
    start();
    ASSERT_TRUE(d->ResetForDesign(3, 2, 1));
    jump(22);
    d->satellites().guideDotips(1); // onto frame 23
    EXPECT_EQ(d->DetailsCol, 2);
    EXPECT_EQ(d->DetailsLevel, 2);
    details(11, 1); // the user looks at another cell
    d->DoRefresh(-1); // redraws frame 23
    EXPECT_EQ(d->DetailsCol, 11);
    d->satellites().guideDotips(1); // 24
    d->satellites().guideDotips(1); // 25
    EXPECT_EQ(d->DetailsCol, 1);
}

TEST_F(GuideUiTest, WindowFramesActOncePerMove)
{
    start();
    ASSERT_TRUE(d->ResetForDesign(2, 2, 1));
    tw::Tool *wizard = d->ActiveBar1->tool(QStringLiteral("Band1"), QStringLiteral("gfrmOptimal"));
    ASSERT_TRUE(wizard);
    wizard->setChecked(false);
    jump(307);
    d->satellites().guideDotips(1); // 308 turns the wizard on and opens its window
    EXPECT_TRUE(wizard->Checked());
    EXPECT_EQ(d->WindowStates[17], 4);
    d->satellites().guideDotips(1);
    d->satellites().guideDotips(1);
    d->satellites().guideDotips(1); // 311 hides it
    EXPECT_EQ(d->TipFrame, 311);
    EXPECT_NE(d->WindowStates[17], 4);
    d->SynchForms(tw::WindowId::frmOptimal, 4); // the user opens it again
    d->DoRefresh(-1);     // a recomputation redraws 311 without hiding it
    EXPECT_EQ(d->WindowStates[17], 4);
    d->SynchForms(tw::WindowId::frmOptimal, 1); // closed by the user on frame 310...
    d->satellites().guideDotips(-1);        // ...and shown again when the user moves back onto it
    EXPECT_EQ(d->TipFrame, 310);
    EXPECT_EQ(d->WindowStates[17], 4);
    d->SynchForms(tw::WindowId::frmOptimal, 1);
    d->DoRefresh(-1); // no move: it stays closed
    EXPECT_EQ(d->WindowStates[17], 1);
}

// Frames 308-311 and 317 open, place and read the real wizard and MDES
// windows: the text follows the wizard's buttons and message line.
TEST_F(GuideUiTest, WizardFramesWorkOnTheRealWindows)
{
    start();
    ASSERT_TRUE(d->ResetForDesign(2, 2, 1));
    d->txtd->setValue(0.4);
    d->txtICC(2)->setValue(0.05);
    for (int k = 1; k <= 2; ++k)
        for (auto *c : {d->txtCostT(k), d->txtCostC(k)})
            c->setValue(k == 1 ? 10 : 100);
    d->DoRefresh(-1);
    ASSERT_EQ(d->study().calc.xValid, 1);
    frmTips *t = tips();
    auto text = [t] { return t->frmClusterWizpnlTips->Caption(); };
    tw::Tool *wizard = d->ActiveBar1->tool(QStringLiteral("Band1"), QStringLiteral("gfrmOptimal"));
    wizard->setChecked(false);

    jump(307);
    d->satellites().guideDotips(1); // 308
    auto *w = qobject_cast<frmOptimal *>(d->loadedForm(tw::WindowId::frmOptimal));
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(wizard->Checked());
    expectBesideGuide(w);
    EXPECT_TRUE(text().startsWith(QStringLiteral("The wizard lists the two levels in the study design, ")));

    d->satellites().guideDotips(1); // 309
    EXPECT_TRUE(text().startsWith(QStringLiteral("The required power is currently set to 80%.")));
    d->satellites().guideDotips(1); // 310, the wizard in its set-up state
    EXPECT_EQ(d->TipFrame, 310);
    EXPECT_EQ(text(), QStringLiteral("Click the <Compute> button in the wizard."));

    w->cmdOpt(2)->click(); // Compute: Paste is the next step
    ASSERT_FALSE(w->cmdOpt(3)->isHidden());
    d->satellites().guideDotips(0);
    EXPECT_TRUE(text().startsWith(QStringLiteral("The number of units for all levels, as well as the cost")))
        << text().toStdString();
    w->cmdOpt(3)->click(); // Paste: only Reset is left
    d->satellites().guideDotips(0);
    EXPECT_TRUE(text().startsWith(QStringLiteral("To try another set of options, click <Reset> in the wizard.")))
        << text().toStdString();

    w->cmdOpt(1)->click(); // Reset
    d->txtICC(2)->setValue(0);
    d->DoRefresh(-1);
    w->cmdOpt(2)->click(); // an error the wizard shows
    ASSERT_EQ(w->pnlOptimalInner->Caption(), QStringLiteral("Set all ICCs to values greater than zero. Then click <Compute>."));
    d->satellites().guideDotips(0);
    EXPECT_TRUE(text().startsWith(QStringLiteral("Please correct the error being displayed by the wizard.")))
        << text().toStdString();
    d->txtICC(2)->setValue(0.05);
    d->DoRefresh(-1);

    d->satellites().guideDotips(1); // 311 closes the wizard and the MDES window
    EXPECT_EQ(d->TipFrame, 311);
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(wizard->Checked());
    EXPECT_NE(d->WindowStates[18], 4);

    tw::Tool *mdesTool = d->ActiveBar1->tool(QStringLiteral("Band1"), QStringLiteral("gfrmMDES"));
    jump(316);
    d->satellites().guideDotips(1); // 317 shows the MDES window beside the panel
    auto *m = qobject_cast<frmMDES *>(d->loadedForm(tw::WindowId::frmMDES));
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->isVisible());
    EXPECT_TRUE(mdesTool->Checked());
    expectBesideGuide(m);
    m->cmdComputeMDES(1)->click();
    ASSERT_TRUE(m->pnlMDES(0)->Caption().startsWith(QStringLiteral("The m")));
    d->satellites().guideDotips(0);
    EXPECT_TRUE(text().startsWith(QStringLiteral(
        "The wizard is showing the smallest effect size that can be detected with power of 80%.")))
        << text().toStdString();
    d->satellites().guideDotips(1); // 318 and on leave it to the user
    EXPECT_TRUE(script.allConsumed());
}

TEST_F(GuideUiTest, HelpDocumentsOpenByTagAndAMissingOneIsReported)
{
    start();
    frmTips *t = tips();
    jump(30);
    EXPECT_EQ(Tag(t->cmdPDF), QStringLiteral("ICC or span Means"));
    EXPECT_EQ(Tag(t->cmdVideo), QStringLiteral("ICC or span Means"));
    // The guide's documents are not shipped: the click says so and asks the
    // shell nothing.
    script.queueAnswer(tw::MsgAnswer::OK);
    t->cmdVideo_Click();
    EXPECT_TRUE(script.shellTargets().empty());
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_TRUE(script.messages().back().text.startsWith(
        QStringLiteral("Sorry, that file could not be opened             \n")));
    EXPECT_TRUE(script.messages().back().text.endsWith(QStringLiteral("MP4-Files/ICC or span Means.mp4")));
    // A document that is there but that the shell refuses is reported too.
    script.setShellResult(false);
    script.queueAnswer(tw::MsgAnswer::OK);
    d->ShowHelpFile(QStringLiteral("PDF-Files"), QStringLiteral("Program manual"), QStringLiteral(".pdf"));
    ASSERT_EQ(script.shellTargets().size(), 1u);
    EXPECT_TRUE(script.shellTargets().back().endsWith(QStringLiteral("PDF-Files/Program manual.pdf")));
    EXPECT_EQ(script.messages().size(), 2u);
}

TEST_F(GuideUiTest, OptionClickAsksBeforeClearingValues)
{
    start();
    ASSERT_TRUE(d->ResetForDesign(2, 2, 1));
    d->txtICC(2)->setValue(0.2); // an entered value
    frmTips *t = tips();
    jump(11);
    script.queueAnswer(tw::MsgAnswer::Cancel);
    t->optdatatype(3)->click();
    EXPECT_EQ(d->study().var.DataType, 1); // kept
    EXPECT_FALSE(t->optdatatype(3)->Value());
    EXPECT_TRUE(t->optdatatype(d->study().var.DType == 2 ? 2 : 1)->Value());
    ASSERT_FALSE(script.messages().empty());
    script.queueAnswer(tw::MsgAnswer::OK);
    t->optdatatype(3)->click();
    EXPECT_EQ(d->study().var.DataType, 2);
    EXPECT_EQ(d->study().var.BinaryType, 1);
    EXPECT_TRUE(t->optdatatype(3)->Value());
}

TEST_F(GuideUiTest, GraphGuidePanelHooksAndClose)
{
    start();
    auto *g = d->FormAs<frmTipsGraph>(tw::WindowId::frmTipsGraph);
    ASSERT_TRUE(g);
    EXPECT_NEAR(Width(g), 7280, 15);
    EXPECT_NEAR(Left(g->frmClusterWizbutton(3)), 5360, 15);
    std::vector<int> steps;
    QString band;
    int closes = 0;
    g->onStep = [&](int c) { steps.push_back(c); };
    g->onModify = [&](const QString &b) { band = b; };
    g->onUserClose = [&] { ++closes; };
    setTag(g->frmClusterWizbutton(0), QStringLiteral("popXAxis"));
    g->frmClusterWizbutton(0)->click();
    g->frmClusterWizbutton(3)->click();
    g->frmClusterWizbutton(2)->click();
    EXPECT_EQ(band, QStringLiteral("popXAxis"));
    EXPECT_EQ(steps, (std::vector<int>{1, -1}));
    d->SynchForms(tw::WindowId::frmTipsGraph, 4);
    g->close();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(d->WindowStates[19], 1);
    EXPECT_TRUE(g->cmdDetails(1)->isHidden());
}

TEST_F(GuideUiTest, ClosingThePanelHidesItAndShowingItAgainRedrawsTheSameFrame)
{
    start();
    d->SynchForms(tw::WindowId::frmTips, 4);
    frmTips *t = tips();
    jump(16);
    t->close();
    EXPECT_FALSE(t->isVisible());
    EXPECT_EQ(d->WindowStates[12], 1);
    EXPECT_EQ(d->TipFrame, 16);
    t->frmClusterWizpnlTitle->setCaption(QString());
    d->SynchForms(tw::WindowId::frmTips, 4);
    EXPECT_TRUE(t->isVisible());
    EXPECT_EQ(d->TipFrame, 16);
    EXPECT_EQ(t->frmClusterWizpnlTitle->Caption(), QStringLiteral("Alpha and tails"));
}
