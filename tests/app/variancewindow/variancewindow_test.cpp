// The variance steps on a started main window, with scripted message boxes.
#include "variancefixture.h"

#include "variancewindow/varianceparts.h"
#include "forms/geometry.h"

#include <QPushButton>
#include <cmath>

namespace {

TEST_F(VarianceWindowTest, OddsRatioAndControlRateGiveTheTreatedRate)
{
    binary("Odds ratio", 0.3);
    d->txtOR->setValue(2);
    d->DoRefresh(-1);
    EXPECT_EQ(d->ValidES->wholeValue(), 1);
    EXPECT_NEAR(d->ComputedOR->Value(), 2, 1e-12);
    EXPECT_NEAR(d->txtEvent2->Value(), 0.6 / 1.3, 1e-12);
    EXPECT_EQ(d->pnlExplainES->Caption(), "Event rate in treated group ");
    EXPECT_EQ(d->SSPanel10->Caption(), "0.462");

    d->txtOR->setValue(3);
    d->DoRefresh(-1);
    EXPECT_NEAR(d->ComputedOR->Value(), 3, 1e-12);
    EXPECT_NEAR(d->txtEvent2->Value(), 0.9 / 1.6, 1e-12);

    d->txtPrev->setValue(0.5);
    d->DoRefresh(-1);
    EXPECT_NEAR(d->txtEvent2->Value(), 0.75, 1e-12);
    EXPECT_EQ(d->study().model.icc.ValidICC[0], 1);
    EXPECT_EQ(d->WindowStates[16], 0); // never needed
}

TEST_F(VarianceWindowTest, OutOfRangeRateOpensTheProblemWindow)
{
    binary("Risk difference", 0.5);
    delta()->txtDelta->setValue(0.01);
    d->txtRD->setValue(0.6);
    d->DoRefresh(-1);
    EXPECT_EQ(d->ValidES->wholeValue(), 0);
    EXPECT_EQ(d->txtEvent2->Value(), 0);
    EXPECT_EQ(d->WindowStates[16], 4);
    auto *w = d->FormAs<frmProblemES>(tw::WindowId::frmProblemES);
    EXPECT_EQ(w->pnlErrESTitle->Caption(), "Problem with risk difference");
    EXPECT_EQ(w->pnlErrES->Caption(),
              "An event rate of 0.500 in the control group, coupled with risk difference of 0.60, implies that "
              "the event rate for the treated group is 1.100.\r\rPlease modify these values so that the event "
              "rate in the treated group is less than 0.9900.\r\rTo modify the limits click the <Options> menu.");
    EXPECT_EQ(d->SSPanel10->Caption(), "1.100");
    EXPECT_EQ(d->SSPanel10->ForeColor(), QColor(200, 0, 0));
    EXPECT_EQ(d->study().model.icc.ValidICC[0], 0);
    EXPECT_EQ(icc()->msg.pnlMsgInner->Caption(), "There is a problem with the risk difference");

    // The user cannot close it; a valid pair hides it.
    w->close();
    EXPECT_EQ(d->WindowStates[16], 4);
    d->txtRD->setValue(0.1);
    d->DoRefresh(-1);
    EXPECT_EQ(d->ValidES->wholeValue(), 1);
    EXPECT_EQ(d->WindowStates[16], 1);
    EXPECT_NEAR(d->txtEvent2->Value(), 0.6, 1e-12);
}

TEST_F(VarianceWindowTest, SpanEntryWritesTheImpliedIcc)
{
    d->study().SetIccMetric(2);
    d->txtMRange(1)->setValue(4);
    d->txtMRange(2)->setValue(2);
    d->DoRefresh(-1);
    EXPECT_NEAR(d->txtICC(2)->Value(), 0.2, 1e-12);
    EXPECT_NEAR(icc()->txtICC(2)->Value(), 0.2, 1e-12);
    EXPECT_EQ(icc()->ValidICC(0)->wholeValue(), 1);
    EXPECT_NEAR(vw().GetSDW(), 1, 1e-12);
    EXPECT_NEAR(vw().GetSDT(), std::sqrt(1.25), 1e-3); // as the sheet shows it
    // Back in ICC entry the same spans come out again.
    d->study().SetIccMetric(1);
    d->txtMRange(2)->setValue(0);
    d->DoRefresh(-1);
    EXPECT_NEAR(d->txtMRange(2)->Value(), 2, 1e-9);
}

TEST_F(VarianceWindowTest, IccSumGateClearsTheOverallFlag)
{
    d->study().SetIccMetric(1);
    d->txtICC(2)->setValue(0.995);
    d->DoRefresh(-1);
    EXPECT_EQ(d->study().model.icc.ValidICC[0], 0);
    EXPECT_EQ(icc()->ValidICC(0)->wholeValue(), 0);
    EXPECT_EQ(icc()->msg.pnlMsgInner->Caption(), "The sum of the ICCs must fall in the range of 0 to 0.99");
    EXPECT_FALSE(icc()->msg.pnlMsgOuter->isHidden());
    EXPECT_EQ(tw::Height(icc()), d->study().var.IccWindowBaseHeight + 1000);

    d->txtICC(2)->setValue(0.05);
    d->DoRefresh(-1);
    EXPECT_EQ(d->study().model.icc.ValidICC[0], 1);
    EXPECT_TRUE(icc()->msg.pnlMsgOuter->isHidden());
    EXPECT_EQ(tw::Height(icc()), d->study().var.IccWindowBaseHeight);
}

TEST_F(VarianceWindowTest, TauSquaredEntryModesRoundTrip)
{
    d->study().SetRandomizedAt(1); // level 2 is blocked
    d->txtICC(2)->setValue(0.1);
    d->study().SetTauSqMetric(1);
    d->txtTauSq(2)->setValue(0.04);
    d->DoRefresh(-1);
    EXPECT_NEAR(d->txtDRange(2)->Value(), 0.8, 1e-12);
    EXPECT_NEAR(tau()->txtTauSq(2)->Value(), 0.04, 1e-12);
    EXPECT_EQ(d->study().model.tau.ValidTauSq[0], 1);

    d->study().SetTauSqMetric(2);
    d->txtTauSq(2)->setValue(0);
    d->DoRefresh(-1);
    EXPECT_NEAR(d->txtTauSq(2)->Value(), 0.04, 1e-12);
    const double omega = d->txtOmega(2)->Value();

    d->study().SetTauSqMetric(3);
    d->txtTauSq(2)->setValue(0);
    d->DoRefresh(-1);
    EXPECT_NEAR(d->txtTauSq(2)->Value(), 0.04, 1e-12);
    EXPECT_NEAR(d->txtOmega(2)->Value(), omega, 1e-12);
    // The tau-squared window steps only the entry column, as the entry mode's
    // command sets it.
    tauMode(3);
    EXPECT_FALSE(tau()->spnOmega(2)->isHidden());
    EXPECT_TRUE(tau()->spnTauSq(2)->isHidden());
}

TEST_F(VarianceWindowTest, DeltaOkClampsAndRewritesTheToolCaption)
{
    auto *w = delta();
    auto *tool = d->ActiveBar1->tool(QStringLiteral("popOptions"), QStringLiteral("gfrmDelta"));
    d->SynchForms(tw::WindowId::frmDelta, 4);
    w->txtDelta->setValue(0.00005);
    script.queueAnswer(tw::MsgAnswer::OK);
    w->Command1[0]->click();
    EXPECT_DOUBLE_EQ(w->txtDelta->Value(), 0.0001);
    EXPECT_EQ(tool->Caption(), "Modify limits for risks (currently 0.0001 to 0.9999)");
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_EQ(script.messages()[0].text, "Value has been reset to 0.0001");
    EXPECT_EQ(d->WindowStates[23], 4); // stays open after a reset

    w->txtDelta->setValue(0.02);
    w->Command1[1]->click(); // Apply
    EXPECT_EQ(tool->Caption(), "Modify limits for risks (currently 0.0200 to 0.9800)");
    EXPECT_TRUE(w->SSPanel2->Caption().startsWith("Risks below 0.0200 will be truncated at 0.0200\r"));
    EXPECT_EQ(d->WindowStates[23], 4);

    w->close(); // the close box is "Ok"
    EXPECT_EQ(d->WindowStates[23], 1);
    EXPECT_EQ(script.messages().size(), 1u);
}

TEST_F(VarianceWindowTest, LimitsClosedByTheCloseBoxKeepTheTypedLimits)
{
    binary("Odds ratio", 0.5);
    d->study().SetIccMetric(2);
    d->study().var.RiskRangeMode = 2;
    frmLimits *lim = vw().variance().Limits();
    lim->show();
    lim->txtLL(2)->setValue(0.3);
    lim->txtUL(2)->setValue(0.7);
    lim->close();
    d->DoRefresh(-1);
    const auto &model = vw().model().icc.Limits;
    EXPECT_DOUBLE_EQ(model.txtLL[2], 0.3);
    EXPECT_DOUBLE_EQ(model.txtUL[2], 0.7);
    frmLimits *again = vw().variance().Limits();
    EXPECT_DOUBLE_EQ(again->txtLL(2)->Value(), 0.3);
    EXPECT_DOUBLE_EQ(again->txtUL(2)->Value(), 0.7);
    // A span of 0.4 around 0.5: ICC = (0.4 / 4)^2 / 0.25.
    EXPECT_NEAR(d->txtICC(2)->Value(), 0.04, 1e-12);
}

// "Limits" and "Range" of the risk-limits sheet choose which the ICC pass
// reads, the typed limits or the span, and recompute at once.
TEST_F(VarianceWindowTest, LimitsAndRangeButtonsChooseTheRiskScale)
{
    binary("Odds ratio", 0.5);
    d->study().SetIccMetric(2);
    ASSERT_EQ(d->study().var.RiskRangeMode, 1);
    frmLimits *lim = vw().variance().Limits();
    lim->txtLL(2)->setValue(0.3);
    lim->txtUL(2)->setValue(0.7);
    lim->Command3->click(); // "Limits"
    EXPECT_EQ(d->study().var.RiskRangeMode, 2);
    EXPECT_TRUE(lim->Command3->font().bold());
    EXPECT_FALSE(lim->Command2->font().bold());
    // A span of 0.4 around 0.5: ICC = (0.4 / 4)^2 / 0.25.
    EXPECT_NEAR(d->txtICC(2)->Value(), 0.04, 1e-12);

    lim->Command2->click(); // "Range"
    EXPECT_EQ(d->study().var.RiskRangeMode, 1);
    EXPECT_TRUE(lim->Command2->font().bold());
    EXPECT_FALSE(lim->Command3->font().bold());
}

TEST_F(VarianceWindowTest, IccWindowStepsTheMainWindowAndHidesOnClose)
{
    d->study().SetIccMetric(1);
    d->txtICC(2)->setValue(0.05);
    d->DoRefresh(-1);
    const double before = d->txtICC(2)->Value();
    icc()->spnIcc(2)->clickUp();
    EXPECT_GT(d->txtICC(2)->Value(), before);
    EXPECT_NEAR(icc()->txtICC(2)->Value(), d->txtICC(2)->Value(), 1e-12);

    d->study().IccViewMode = 3;
    d->SynchForms(tw::WindowId::frmDisplayICC, 4);
    ASSERT_EQ(d->WindowStates[4], 4);
    icc()->close();
    EXPECT_EQ(d->WindowStates[4], 1);
    EXPECT_EQ(d->study().IccViewMode, 2);
    EXPECT_TRUE(d->loadedForm(tw::WindowId::frmDisplayICC) != nullptr); // hidden, not unloaded
}

// No box or caption of the main window or the variance windows shows a NaN.
void ExpectNoNaN(QWidget *root)
{
    for (auto *b : root->findChildren<tw::NumBox *>()) {
        EXPECT_TRUE(std::isfinite(b->Value())) << b->objectName().toStdString();
        EXPECT_FALSE(b->text().contains(QStringLiteral("nan"), Qt::CaseInsensitive)) << b->objectName().toStdString();
    }
    for (auto *p : root->findChildren<tw::CaptionPanel *>())
        EXPECT_FALSE(p->Caption().contains(QStringLiteral("nan"), Qt::CaseInsensitive)
                     || p->Caption().contains(QStringLiteral("inf"), Qt::CaseInsensitive))
            << p->objectName().toStdString() << ": " << p->Caption().toStdString();
}

TEST_F(VarianceWindowTest, EverySpanZeroLeavesNoNaN)
{
    for (int levels : {2, 3, 4}) {
        d->txtLevels->setValue(levels);
        d->ApplyNumLevels();
        for (int data : {1, 2}) {
            d->SetDataType(data == 1 ? QStringLiteral("Mean difference T") : QStringLiteral("Odds ratio"));
            d->study().SetIccMetric(2);
            d->study().SetRandomizedAt(1);
            d->study().SetTauSqMetric(3);
            for (int k = 1; k <= 4; ++k)
                d->txtMRange(k)->setValue(0);
            d->DoRefresh(-1);
            if (data == 1)
                EXPECT_EQ(d->study().model.icc.ValidICC[0], 0); // the level-1 span must exceed 0.001
            ExpectNoNaN(d.get());
        }
    }
}

// The refresh runs the ICC pass first, so the tau-squared pass converts with
// the ICCs that pass has just derived from the spans.
TEST_F(VarianceWindowTest, TauSqSeesTheIccsTheIccPassDerived)
{
    d->txtLevels->setValue(3);
    d->ApplyNumLevels();
    d->DoRandomize(1);
    d->study().SetIccMetric(2);
    d->txtMRange(1)->setValue(4);
    d->txtMRange(2)->setValue(2);
    d->txtMRange(3)->setValue(0);
    d->study().SetTauSqMetric(3);
    d->txtOmega(2)->setValue(1);
    d->DoRefresh(-1);
    // sd 1 and 0.5: ICC_2 = 0.25 / 1.25 = 0.2, W_2 = 0.8, tau = ICC * omega / W
    EXPECT_NEAR(d->txtICC(2)->Value(), 0.2, 1e-12);
    EXPECT_NEAR(d->txtTauSq(2)->Value(), 0.25, 1e-12);
    EXPECT_EQ(d->study().model.icc.ValidICC[0], 1);
    EXPECT_EQ(d->study().model.tau.ValidTauSq[0], 0); // level 3 has ICC 0 in omega entry
    EXPECT_EQ(tau()->msg.pnlMsgInner->Caption(), "When ICC is zero, omega is undefined");
}

// A graph sweep or a search (BatchMode) never opens the problem window.
TEST_F(VarianceWindowTest, NoProblemWindowDuringABatch)
{
    binary("Odds ratio", 0.5);
    d->txtOR->setValue(1e6);
    d->study().BatchMode = true;
    d->DoRefresh(0);
    EXPECT_EQ(d->ValidES->wholeValue(), 0);
    EXPECT_NE(d->WindowStates[16], 4);
    d->study().BatchMode = false;
    d->DoRefresh(-1);
    EXPECT_EQ(d->WindowStates[16], 4);
}

// "Command1" of the risk-limits sheet copies d on both scales, from the
// design's d and ICCs: d total 0.5 with ICC 0.2 is d within 0.5 / sqrt(0.8).
TEST_F(VarianceWindowTest, LimitsSheetCopiesBothScalesOfD)
{
    d->SetDataType(QStringLiteral("Mean difference T"));
    d->study().SetIccMetric(1);
    d->txtICC(2)->setValue(0.2);
    d->txtd->setValue(0.5);
    frmLimits *lim = vw().variance().Limits();
    lim->Command1->click();
    EXPECT_DOUBLE_EQ(lim->txtDT->Value(), 0.5);
    EXPECT_NEAR(lim->txtDW->Value(), 0.5 / std::sqrt(0.8), 1e-12);
}

// "Command1" of the risk-limits sheet copies the main window's variance
// entries after a refresh: tau-squared 0.04 is a span of effects 4 * 0.2.
TEST_F(VarianceWindowTest, LimitsSheetCopiesTheVarianceEntries)
{
    d->study().SetRandomizedAt(1); // level 2 is blocked
    d->txtICC(2)->setValue(0.1);
    d->study().SetTauSqMetric(1);
    d->txtTauSq(2)->setValue(0.04);
    d->txtOR->setValue(2.5);
    d->txtRD->setValue(0.15);
    frmLimits *lim = vw().variance().Limits();
    lim->Command1->click();
    EXPECT_NEAR(lim->txtICC(2)->Value(), 0.1, 1e-12);
    EXPECT_NEAR(lim->txtTauSq(2)->Value(), 0.04, 1e-12);
    EXPECT_NEAR(lim->txtDRange(2)->Value(), 0.8, 1e-12);
    EXPECT_DOUBLE_EQ(lim->txtOR->Value(), 2.5);
    EXPECT_DOUBLE_EQ(lim->txtRD->Value(), 0.15);
    for (int k = 1; k <= 4; ++k)
        EXPECT_DOUBLE_EQ(lim->txtSpan(k)->Value(), d->txtMRange(k)->Value()) << k;
    EXPECT_DOUBLE_EQ(lim->txtOmega(2)->Value(), d->txtOmega(2)->Value());
    EXPECT_GT(d->txtOmega(2)->Value(), 0);
    EXPECT_NE(d->txtOmega(2)->Value(), 0.8);
}

// The delta dialog's Help goes through the help opener, which reports a
// document the shell cannot open.
TEST_F(VarianceWindowTest, DeltaHelpReportsADocumentThatWillNotOpen)
{
    script.setShellResult(false);
    script.queueAnswer(tw::MsgAnswer::OK);
    delta()->cmdHelp->click();
    ASSERT_EQ(script.shellTargets().size(), 1u);
    EXPECT_TRUE(script.shellTargets()[0].endsWith(QStringLiteral("PDF-Files/Setting limits for range of risk.pdf")));
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_TRUE(script.messages()[0].text.startsWith(QStringLiteral("Sorry, that file could not be opened")));
}

TEST_F(VarianceWindowTest, WorkSheetWindowsCaptionsSizesAndOnTop)
{
    QWidget *icc = d->satellites().varianceWorkSheet(QStringLiteral("frmSpreadICC"));
    QWidget *tau = d->satellites().varianceWorkSheet(QStringLiteral("frmSpreadTauSq"));
    EXPECT_EQ(icc->windowTitle(), "Form4");
    EXPECT_EQ(tau->windowTitle(), "Form4");
    EXPECT_EQ(tw::Width(icc), 16905);
    EXPECT_EQ(tw::Width(tau), 9375);
    EXPECT_EQ(tw::Height(icc), 3795);
    EXPECT_EQ(tw::Height(tau), 3795);
    EXPECT_TRUE(icc->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(tau->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

} // namespace

// The variance windows' port reads the boxes' entries and decimals from the
// study, whatever the boxes still show, and a write lands in the study and
// then in its box.
TEST_F(VarianceWindowTest, ThePortReadsAndWritesTheStudy)
{
    using Box = tw::VariancePort::Box;
    tw::VariancePort &port = vw().port();
    tw::Study &s = d->study();
    s.SetICC(2, 0.0625);
    s.SetDecimals(tw::Study::Decimals::ICC, 2, 4);
    s.SetSD(2.5);
    EXPECT_EQ(port.BoxValue(Box::ICC, 2), 0.0625);
    EXPECT_EQ(port.BoxDecimals(Box::ICC, 2), 4);
    EXPECT_EQ(port.BoxValue(Box::SD), 2.5);

    port.SetBoxValue(Box::MRange, 2, 0.75);
    port.SetBoxDecimals(Box::MRange, 2, 2);
    EXPECT_EQ(s.var.txtMRange[2], 0.75);
    EXPECT_EQ(s.var.MRangeDecimals[2], 2);
    EXPECT_EQ(d->txtMRange(2)->Value(), 0.75);
    EXPECT_EQ(d->txtMRange(2)->FmtDecDigits(), 2);
    port.SetBoxValue(Box::OR, -1, 1.75);
    EXPECT_EQ(s.var.txtOR, 1.75);
    EXPECT_EQ(d->txtOR->Value(), 1.75);
}
