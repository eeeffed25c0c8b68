/*
 * Works the design window the way a user does, with spinner presses, mouse buttons, double clicks
 * and menu picks, and checks the boxes, captions and study state that result. The tests call
 * start() first and often set study fields or boxes directly to get a known starting point.
 * Answers for message boxes and modal windows are queued on script before the action that opens
 * them. Where a state could already hold from an earlier step, it is reset first, so that the
 * check shows the effect of the action under test.
 */
#include "../mainwindow/designfixture.h"

#include "forms/geometry.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QCoreApplication>

using tw::MsgAnswer;

namespace {
// Sends the event straight to the widget. sendEvent returns after the event is handled, so the
// effects can be checked on the next line without running an event loop.
void doubleClick(QWidget *w)
{
    QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                  Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}
} // namespace

// Follows one press through the pressed box, the recalculation, the caption and the linked box,
// then repeats it unlinked and at the limits of the range.
TEST_F(DesignTest, SpinPressChangesValueCaptionAndLinkedBox)
{
    start();
    // With step 10 a press goes to the next multiple and does not add 10: 23 becomes 30, not 33,
    // and the press down then gives 20.
    d->study().screen.NStep[2] = 10;
    d->txtNC(2)->setValue(23);
    // Set to a different value on purpose. It must end at 30, the control group's new value, and
    // not at a multiple counted from 5.
    d->txtNT(2)->setValue(5);
    // Cleared after the boxes are set, so that the later check has the edits that follow to
    // account for it.
    d->study().DataChanged = false;
    d->txtd->setValue(0.3);
    d->txtICC(2)->setValue(0.1);
    d->DisplayPowerMode(1);
    d->DoRefresh(-1);
    // Read after DoRefresh, since the power has to belong to the values just entered for the
    // comparison to mean anything.
    const double power = d->study().calc.txtPower;
    d->spnNC(2)->clickUp();
    EXPECT_EQ(d->txtNC(2)->Value(), 30);
    EXPECT_EQ(d->study().calc.xValid, 1);
    EXPECT_GT(d->study().calc.txtPower, power); // more clusters, more power
    EXPECT_EQ(d->pnlPower->Caption(), QStringLiteral("Power = ") + tw::formatNumber(d->study().calc.txtPower, u"0.0000"));
    EXPECT_EQ(d->txtNT(2)->Value(), 30);
    EXPECT_EQ(d->pnlNC(2)->Caption(), QStringLiteral("Control (30)"));
    EXPECT_TRUE(d->study().DataChanged);
    d->spnNC(2)->clickDown();
    EXPECT_EQ(d->txtNC(2)->Value(), 20);

    // Unlinked, the other group's box stays.
    d->ActiveBar1->click(QStringLiteral("Unlink N for Level 2"));
    // While linked, the press down brought both boxes to 20. Now only the treated box moves on to
    // 30.
    d->spnNT(2)->clickUp();
    EXPECT_EQ(d->txtNT(2)->Value(), 30);
    EXPECT_EQ(d->txtNC(2)->Value(), 20);

    // Costs follow the same rule: 45 goes up to 50, and the linked box receives 50.
    d->study().screen.CostStep[1] = 10;
    d->txtCostC(1)->setValue(45);
    d->spnCostC(1)->clickUp();
    EXPECT_EQ(d->txtCostC(1)->Value(), 50);
    EXPECT_EQ(d->txtCostT(1)->Value(), 50);

    // Two decimals make the step 0.01. From 0.99 that would reach 1, so the press is refused and
    // the value stays.
    d->txtICC(2)->setFmtDecDigits(2);
    d->txtICC(2)->setValue(0.99);
    d->spnIcc(2)->clickUp();
    EXPECT_EQ(d->txtICC(2)->Value(), 0.99);

    // The effect size stops at 10 going up, but can still go down by 0.01.
    d->txtd->setFmtDecDigits(2);
    d->txtd->setValue(10);
    d->spnD->clickUp();
    EXPECT_EQ(d->txtd->Value(), 10);
    d->spnD->clickDown();
    // Compared with a rounding tolerance, as 9.99 has no exact binary form.
    EXPECT_DOUBLE_EQ(d->txtd->Value(), 9.99);

    d->spnModel(3)->clickUp();
    EXPECT_EQ(d->txtModel(3)->Value(), 1);
    d->spnModel(3)->clickDown();
    EXPECT_EQ(d->txtModel(3)->Value(), 0);
}

// Emits the panel's signal directly, with button 2 for the right button. Unit and cost cells lead
// to the popup of their own level, while the ICC, span and tau-squared cells shown here lead to
// popups without a level in the name.
TEST_F(DesignTest, RightClickOnACellPopsItsBand)
{
    start();
    struct Case {
        tw::CaptionPanel *panel;
        const char *band;
    };
    const Case cases[] = {
        {d->pnlNC(3), "popLinkN3"},   {d->pnlNB(3), "popLinkN3B"}, {d->pnlCostT(2), "popLinkCost2"},
        {d->pnlCostB(4), "popCostB4"}, {d->pnlICC(1), "popICC"},   {d->pnlMRange(2), "popMRange"},
        {d->pnlTauSq(2), "popTauSq"}, {d->pnlRsq(1), "popR-squared"}, {d->pnlLevel(2), "popRandomize"},
        {d->pnlD, "popd"},            {d->pnldW, "popd"},          {d->pnlExplainES, "popDesign"},
        {d->pnlOR, "popOR"},          {d->pnlPrev, "popPrevalence"}, {d->pnlPower, "popPowerMode"},
        {d->pnlCostBar, "popCostMode"}, {d->SSPanel1(10), "popTauSqView"}, {d->SSPanel1(1), "popICCView"},
        {d->pnlesOuter(0), "popDesign"},
    };
    for (const Case &c : cases) {
        // Stops before the signal is emitted through a null panel; the band name tells which row
        // of the table was at fault.
        ASSERT_NE(c.panel, nullptr) << c.band;
        emit c.panel->mouseDown(2, 0, QPoint(10, 10));
        EXPECT_EQ(d->ActiveBar1->lastPopup(), QString::fromLatin1(c.band));
        // Closes the popup so that the next case does not start with a menu open.
        d->ActiveBar1->band(QString::fromLatin1(c.band))->menu()->hide();
    }
    // The picked tool reaches the dispatcher.
    emit d->pnlNC(3)->mouseDown(2, 0, QPoint(10, 10));
    d->ActiveBar1->band(QStringLiteral("popLinkN3"))->menu()->hide();
    // The band is named because popLinkN3B has a tool of the same name.
    d->ActiveBar1->tool(QStringLiteral("popLinkN3"), QStringLiteral("Increment Level 3 by 10"))->action()->trigger();
    EXPECT_EQ(d->study().screen.NStep[3], 10);
}

TEST_F(DesignTest, OnlyTheLeftAndRightButtonsAnswer)
{
    start();
    // Opens popICC as a marker. lastPopup() keeps this name until another popup opens, so the
    // checks below show that nothing else came up.
    emit d->pnlICC(1)->mouseDown(2, 0, QPoint());
    d->ActiveBar1->band(QStringLiteral("popICC"))->menu()->hide();
    emit d->pnlNC(2)->mouseDown(3, 0, QPoint());
    EXPECT_EQ(d->ActiveBar1->lastPopup(), QStringLiteral("popICC"));
    // These headers have no popup, unlike headers 1 and 10 in the test above.
    for (int header : {0, 4, 8, 13}) {
        emit d->SSPanel1(header)->mouseDown(2, 0, QPoint());
        EXPECT_EQ(d->ActiveBar1->lastPopup(), QStringLiteral("popICC")) << header;
    }
    emit d->pnlCost->mouseDown(2, 0, QPoint());
    EXPECT_EQ(d->ActiveBar1->lastPopup(), QStringLiteral("popICC"));
    // A left press on this panel must leave the guide's frame where it was.
    const int frame = d->TipFrame;
    emit d->pnlOR->mouseDown(1, 0, QPoint());
    EXPECT_EQ(d->TipFrame, frame);
}

TEST_F(DesignTest, ClicksAskForDetails)
{
    start();
    // Takes the details window out of state 4, the state the later checks look for. Repeated
    // before each action, so that a window left open by the previous one cannot satisfy the check.
    d->SynchForms(tw::WindowId::frmDetails, 1);
    emit d->pnlICC(2)->clicked();
    EXPECT_EQ(d->DetailsCol, 4);
    // The click on an ICC cell records the column but does not open the details window; the one on
    // tau-squared below does both.
    EXPECT_NE(d->WindowStates[3], 4);
    EXPECT_EQ(d->WindowStates[4], 4); // automatic: the ICC window opens
    emit d->pnlTauSq(2)->clicked();
    EXPECT_EQ(d->DetailsCol, 6);
    EXPECT_EQ(d->WindowStates[3], 4);
    d->SynchForms(tw::WindowId::frmDetails, 1);
    doubleClick(d->pnlOmega(2));
    EXPECT_EQ(d->DetailsCol, 8);
    EXPECT_EQ(d->DetailsLevel, 2);
    EXPECT_EQ(d->WindowStates[3], 4);
    d->SynchForms(tw::WindowId::frmDetails, 1);
    doubleClick(d->pnlesOuter(0));
    EXPECT_EQ(d->DetailsCol, 12);
    // The effect-size panel belongs to no level, hence 0, where the omega cell gives its level 2.
    EXPECT_EQ(d->DetailsLevel, 0);
    EXPECT_EQ(d->WindowStates[3], 4);
}

// A left press on a header sets the guide's frame and the details column together, and brings up
// the guide window, number 12.
TEST_F(DesignTest, HeadersMoveTheGuide)
{
    start();
    struct Case {
        int header, frame, code;
    };
    for (const Case &c : {Case{0, 301, 3}, Case{1, 30, 4}, Case{2, 20, 2}, Case{4, 79, 10}, Case{8, 89, 9},
                          Case{10, 59, 6}, Case{13, 93, 11}}) {
        // Resets the guide window for each header, so state 4 must come from this very press.
        d->SynchForms(tw::WindowId::frmTips, 1);
        emit d->SSPanel1(c.header)->mouseDown(1, 0, QPoint());
        EXPECT_EQ(d->TipFrame, c.frame) << c.header;
        EXPECT_EQ(d->DetailsCol, c.code) << c.header;
        EXPECT_EQ(d->WindowStates[12], 4) << c.header;
    }
    emit d->pnlesOuter(2)->mouseDown(1, 0, QPoint());
    EXPECT_EQ(d->TipFrame, 10);
    EXPECT_EQ(d->DetailsCol, 12);
}

// The tip is written when the mouse enters, so the signal has to come before the text is read.
// 0.8123456789123 is rounded to nine decimals on the power panel and to seven on the bar; the
// blanks around the text are part of it.
TEST_F(DesignTest, PowerTooltipsShowMoreDecimals)
{
    start();
    d->study().calc.txtPower = 0.8123456789123;
    emit d->pnlPower->mouseEnter(0, 0, QPoint());
    EXPECT_EQ(d->pnlPower->toolTip(), QStringLiteral("     Power = 0.812345679     "));
    emit d->pnlPowerBar->mouseEnter(0, 0, QPoint());
    EXPECT_EQ(d->pnlPowerBar->toolTip(), QStringLiteral("     Power = 0.8123457     "));
}

TEST_F(DesignTest, HighlightFrameGeometry)
{
    start();
    // Children of the client area, which therefore owns and deletes them.
    auto *first = new QWidget(d->client);
    auto *last = new QWidget(d->client);
    tw::Move(first, 1000, 2000, 500, 200);
    tw::Move(last, 1500, 2200, 500, 200);
    d->DrawHighlightBox(true, 3, 60, 60, tw::RGB(200, 0, 0), first, last);
    struct Edge {
        int left, top, width, height;
    };
    // The frame lies 60 outside both widgets: left 1000 - 60 = 940, top 2000 - 60 = 1940, right
    // 1500 + 500 + 60 = 2060, bottom 2200 + 200 + 60 = 2460. Hence the widths of 1120 and the left
    // height of 520. The right edge is 60 longer, 580, to fill the lower right corner.
    const Edge want[4] = {{940, 1940, 1120, 60}, {940, 1940, 60, 520}, {940, 2460, 1120, 60}, {2060, 1940, 60, 580}};
    for (int e = 0; e < 4; ++e) {
        // Frame 3 is drawn with the four panels from 8 to 11, in the order top, left, bottom,
        // right.
        tw::CaptionPanel *p = d->HighlightPanels(8 + e);
        EXPECT_EQ(p->objectName(), QStringLiteral("CC"));
        EXPECT_EQ(tw::Left(p), want[e].left) << e;
        EXPECT_EQ(tw::Top(p), want[e].top) << e;
        EXPECT_EQ(tw::Width(p), want[e].width) << e;
        EXPECT_EQ(tw::Height(p), want[e].height) << e;
        // Asks for visibility relative to the window, which need not be on screen itself.
        EXPECT_TRUE(p->isVisibleTo(d.get()));
        EXPECT_EQ(p->BackColor(), tw::fromRGB(tw::RGB(200, 0, 0)));
    }
    // The code 125, and dark red 125 with it, draw the panel colour.
    d->DrawHighlightBox(true, 3, 60, 60, tw::RGB(125, 0, 0), first, last);
    EXPECT_EQ(d->HighlightPanels(8)->BackColor(), tw::fromRGB(d->PanelColors[0]));
    // A hide request while frames are kept leaves the frame on show.
    d->ResetFrames = false;
    // No widgets are needed to hide a frame, so both pointers are null.
    d->DrawHighlightBox(false, 3, 60, 60, 125, nullptr, nullptr);
    EXPECT_TRUE(d->HighlightPanels(8)->isVisibleTo(d.get()));
    d->ResetFrames = true;
    d->DrawHighlightBox(false, 3, 60, 60, 125, nullptr, nullptr);
    EXPECT_FALSE(d->HighlightPanels(8)->isVisibleTo(d.get()));
}

// Tries three ways to edit from inside a running command: a tool, a spinner and a right click.
// None of them may change anything.
TEST_F(DesignTest, NoSecondEditWhileOneIsUnderWay)
{
    start();
    // A tool clicked while a command holds a modal window waits its turn: it is refused.
    script.queueModal(QStringLiteral("frmAlpha"), [this](QDialog *) {
        d->ActiveBar1->click(QStringLiteral("Increment Level 2 by 100"));
        d->spnNC(2)->clickUp();
        emit d->pnlNC(2)->mouseDown(2, 0, QPoint());
        return 0;
    });
    // Read before the command starts, as the attempts run inside the click on gfrmAlpha below.
    const double nc = d->txtNC(2)->Value();
    const QString popup = d->ActiveBar1->lastPopup();
    d->ActiveBar1->click(QStringLiteral("gfrmAlpha"));
    // Still the start step of 1; the refused tool would have made it 100.
    EXPECT_EQ(d->study().screen.NStep[2], 1);
    EXPECT_EQ(d->txtNC(2)->Value(), nc);
    EXPECT_EQ(d->ActiveBar1->lastPopup(), popup);
    // Afterwards edits run again.
    d->ActiveBar1->click(QStringLiteral("Increment Level 2 by 100"));
    EXPECT_EQ(d->study().screen.NStep[2], 100);
}

// Button 1 applies and leaves the pane open, button 2 applies and closes it, button 0 cancels.
TEST_F(DesignTest, MaximumCostPane)
{
    start();
    d->study().calc.txtCost = 20000;
    d->ActiveBar1->click(QStringLiteral("Set maximum cost"));
    ASSERT_FALSE(d->pic(7)->isHidden());
    d->txtMaxCost->setValue(100000);
    d->cmdSetMaxCost(1)->click();
    EXPECT_EQ(d->study().screen.MaxCost, 100000);
    // A cost of 20000 against a maximum of 100000 fills the bar to 20 percent.
    EXPECT_EQ(d->pnlCostBar->FloodPercent(), 20);
    EXPECT_FALSE(d->pic(7)->isHidden()); // Apply leaves the pane open

    // Zero, below zero and no number are refused; the maximum stays.
    for (double bad : {0.0, -5.0}) {
        // Each refusal shows a message, so its answer has to be queued before the button is
        // clicked.
        script.queueAnswer(MsgAnswer::OK);
        d->txtMaxCost->setValue(bad);
        d->cmdSetMaxCost(2)->click();
        EXPECT_EQ(d->study().screen.MaxCost, 100000);
        EXPECT_FALSE(d->pic(7)->isHidden());
    }
    script.queueAnswer(MsgAnswer::OK);
    d->txtMaxCost->setText(QStringLiteral("lots"));
    // Qt's line edits clear the modified flag in setText, so it is set by hand to make the text
    // count as typed.
    d->txtMaxCost->setModified(true);
    d->cmdSetMaxCost(1)->click();
    EXPECT_EQ(d->study().screen.MaxCost, 100000);
    // Two refused numbers and one refused text; the accepted value before them gave no message.
    EXPECT_EQ(script.messages().size(), 3u);

    d->txtMaxCost->setValue(10000);
    d->cmdSetMaxCost(2)->click();
    EXPECT_EQ(d->study().screen.MaxCost, 10000);
    // 20000 is twice the new maximum, and the bar stops at 100.
    EXPECT_EQ(d->pnlCostBar->FloodPercent(), 100);
    EXPECT_TRUE(d->pic(7)->isHidden());

    // Cancel keeps the typed value in the box and the maximum as it was.
    d->ShowMaxCostPane();
    d->txtMaxCost->setValue(50000);
    d->cmdSetMaxCost(0)->click();
    EXPECT_TRUE(d->pic(7)->isHidden());
    EXPECT_EQ(d->study().screen.MaxCost, 10000);
    EXPECT_EQ(d->txtMaxCost->Value(), 50000);
    // The close button behaves as Cancel.
    d->ShowMaxCostPane();
    emit d->vs(7)->closeClicked();
    EXPECT_TRUE(d->pic(7)->isHidden());
    EXPECT_EQ(d->study().screen.MaxCost, 10000);
    // Every queued answer was used, so no expected message failed to appear.
    EXPECT_TRUE(script.allConsumed());
}

TEST_F(DesignTest, EffectSizeSpinnersStepTheBinaryEffect)
{
    start();
    d->SetDataType(QStringLiteral("Odds ratio"));
    auto *spnOR = qobject_cast<tw::SpinButton *>(d->control(QStringLiteral("spnOR")));
    // The cast gives null both for a missing control and for one of another type, so this covers
    // the two cases.
    ASSERT_NE(spnOR, nullptr);
    EXPECT_TRUE(d->pnlesOuter(2)->isVisibleTo(d.get())); // the odds-ratio row
    EXPECT_TRUE(spnOR->isVisibleTo(d.get()));
    d->txtOR->setFmtDecDigits(2);
    d->txtOR->setValue(2);
    // Refreshes first, so the odds ratio and power kept for comparison belong to the value 2.
    d->DoRefresh(-1);
    const double orBefore = d->ComputedOR->Value();
    const double power = d->study().calc.txtPower;
    spnOR->clickUp();
    EXPECT_DOUBLE_EQ(d->txtOR->Value(), 2.01);
    EXPECT_GT(d->ComputedOR->Value(), orBefore);
    EXPECT_GT(d->study().calc.txtPower, power); // a larger effect, more power

    auto *spnPrev = qobject_cast<tw::SpinButton *>(d->control(QStringLiteral("spnPrev")));
    ASSERT_NE(spnPrev, nullptr);
    const double prev = d->txtPrev->Value();
    spnPrev->clickDown();
    // Only the direction is checked, because the number of decimals for this box, and with it the
    // step, was not set here.
    EXPECT_LT(d->txtPrev->Value(), prev);
    for (const char *name : {"spnRR", "spnRD", "spnP2"})
        EXPECT_NE(d->control(QString::fromLatin1(name)), nullptr) << name;
}
