// The computation step on a started main window: power and cost captions,
// the problem paths, frames and windows, the currency and the bars.
#include "computefixture.h"

#include "forms/geometry.h"

#include <cmath>

using tw::RGB;

// Sets value boxes or study fields on a started main window, runs the computation and checks what
// it leaves in the result fields, captions, bars, highlight frames and window states. Some tests
// go through DoRefresh; others call docompute directly, to test that step without the refresh
// around it. In both calls -1 asks for a redisplay and 0 for none. Setting a box does not compute
// by itself, so apart from the start-up figures, results are read after one of these calls. Both
// the study and the window keep state between steps, so a test that breaks an input mends it
// before it goes on.
TEST_F(ComputeTest, StartUpShowsPowerAndCostOfTheDefaultDesign)
{
    // d = 0 at start: the power of the two-tailed test is alpha itself.
    EXPECT_EQ(power(), "Power = 0.0500");
    EXPECT_NEAR(d->study().calc.txtPower, 0.05, 1e-9);
    EXPECT_EQ(d->study().calc.xValid, 1);
    // The bar holds the power in whole percent: 0.05 gives 5.
    EXPECT_EQ(d->pnlPowerBar->FloodPercent(), 5);
    EXPECT_EQ(d->pnlPower->Alignment(), 1);
    // Every unit cost is 0 at start.
    EXPECT_EQ(d->study().calc.txtCost, 0);
    EXPECT_EQ(cost(), "Cost = n/a");
    // Bar mode at start: the bar shows, the digits do not.
    EXPECT_FALSE(d->pnlPowerOuter->isHidden());
    EXPECT_TRUE(d->pnlPower->isHidden());
    // The problem window exists, hidden, with the valid text.
    ASSERT_NE(problems(), nullptr);
    EXPECT_EQ(problems()->pnlErr->Caption(), "Valid");
    EXPECT_EQ(problems()->pnlErrTitle->Caption(), "");
    // Entry 15 belongs to the problem window, and 4 is the state of a window that is shown.
    EXPECT_NE(d->WindowStates[15], 4);
}

TEST_F(ComputeTest, OneTailedPowerWithoutEffectIsAlpha)
{
    d->txtTails->setValue(1);
    // The effect size is still 0, so one tail rejects at the rate alpha itself, here 0.01.
    d->txtAlpha->setValue(0.01);
    d->DoRefresh(-1);
    EXPECT_EQ(power(), "Power = 0.0100");
}

TEST_F(ComputeTest, ChangingTheCountOfALevelChangesPowerAndCost)
{
    d->txtd->setValue(0.4);
    setCosts(1, 10);
    setCosts(2, 100);
    d->DoRefresh(-1);
    // Kept from before the change, because the next refresh overwrites both result fields.
    const double p0 = d->study().calc.txtPower;
    const int c0 = d->study().calc.txtCost;
    const QString powerBefore = power(), costBefore = cost();

    // Both groups go from 2 clusters to 12. The exact power and cost below rest on that starting
    // count, so another default design would change them, while the greater-than checks would
    // still hold.
    setUnits(2, d->txtNT(2)->Value() + 10);
    d->DoRefresh(-1);
    EXPECT_GT(d->study().calc.txtPower, p0);
    EXPECT_GT(d->study().calc.txtCost, c0);
    EXPECT_NE(power(), powerBefore);
    EXPECT_NE(cost(), costBefore);
    // 12 clusters of 20 a group, no ICC, d = 0.4: lambda = sqrt(120) * 0.4 on
    // 22 df, whose noncentral t gives 0.9869.
    EXPECT_EQ(power(), "Power = 0.9869");
    // 24 clusters at 100 and 480 individuals at 10.
    EXPECT_EQ(cost(), "Cost = $7,200");
    // The percentage is rounded, not cut: 98.69 shows as 99.
    EXPECT_EQ(d->pnlPowerBar->FloodPercent(), 99);
}

TEST_F(ComputeTest, CostOfAKnownDesign)
{
    // 2 x 10 clusters of 20, 10 a subject and nothing a cluster: 4,000.
    setUnits(1, 20);
    setUnits(2, 10);
    setCosts(1, 10);
    setCosts(2, 0);
    d->study().screen.CurrencySymbol = "$";
    d->study().screen.CurrencyPosition = 1;
    d->DoRefresh(-1);
    EXPECT_EQ(d->study().calc.txtCost, 4000);
    EXPECT_EQ(cost(), "Cost = $4,000");
    EXPECT_EQ(d->pnlCostBar->FloodPercent(), 4); // of MaxCost 100000
    // The cost stays at 4,000, which is now 400 percent of the ceiling, and the bar stops at 100.
    // The bar follows the new ceiling at the next refresh.
    d->study().SetMaxCost(1000);
    d->DoRefresh(-1);
    EXPECT_EQ(d->pnlCostBar->FloodPercent(), 100);
}

TEST_F(ComputeTest, CostBelowOneIsNotAvailable)
{
    // Covers all four level rows, and the blocked costs too, which setCosts leaves alone, so that
    // no entry can add to the total.
    for (int k = 1; k <= 4; ++k) {
        setCosts(k, 0);
        d->txtCostB(k)->setValue(0);
    }
    d->DoRefresh(-1);
    EXPECT_EQ(d->study().calc.txtCost, 0);
    EXPECT_EQ(cost(), "Cost = n/a");
    EXPECT_EQ(d->pnlCostBar->FloodPercent(), 0);
}

TEST_F(ComputeTest, CurrencyPositionAndSymbol)
{
    struct Case {
        QString symbol;
        int position;
        std::int32_t amount;
        QString text;
    };
    const Case cases[] = {
        {QStringLiteral("\u20AC"), 2, 1234567, QStringLiteral("1,234,567\u20AC")},
        {QStringLiteral("\u20AC"), 1, 1234567, QStringLiteral("\u20AC1,234,567")},
        {QStringLiteral("$"), 1, 1, QStringLiteral("$1")},
        {QStringLiteral("$"), 1, 999, QStringLiteral("$999")},
        {QStringLiteral("$"), 3, 1000, QString()},
    };
    for (const Case &c : cases) {
        // The symbol is handed over as UTF-8, so the euro sign also tests the way back to a
        // QString. Position 1 puts the symbol before the amount and 2 after it; position 3 gives
        // an empty text.
        d->study().screen.CurrencySymbol = c.symbol.toStdString();
        d->study().screen.CurrencyPosition = c.position;
        EXPECT_EQ(d->ReFormatCurrency(c.amount), c.text) << c.position << " " << c.amount;
    }
    // The cost caption uses the same text.
    setUnits(1, 20);
    setUnits(2, 10);
    setCosts(1, 10);
    setCosts(2, 0);
    d->study().screen.CurrencySymbol = QStringLiteral("\u20AC").toStdString();
    d->study().screen.CurrencyPosition = 2;
    d->DoRefresh(-1);
    EXPECT_EQ(cost(), QStringLiteral("Cost = 4,000\u20AC"));
}

TEST_F(ComputeTest, InvalidDesignFramesItsCellsAndOpensTheProblemWindow)
{
    makeCovariateProblem();
    d->DoRefresh(-1);
    // xValid is the verdict on the whole design; xValidQ[2] is the covariate check of level 2 that
    // brought it down.
    EXPECT_EQ(d->study().calc.xValid, 0);
    EXPECT_EQ(d->study().calc.xValidQ[2], 0);
    EXPECT_EQ(power(), "Please modify data");
    // The message takes the place of the digits, with alignment 7 where the power has 1. The
    // digits panel shows although the window is in bar mode, because the bar cannot carry a text.
    EXPECT_EQ(d->pnlPower->Alignment(), 7);
    EXPECT_FALSE(d->pnlPower->isHidden());
    EXPECT_TRUE(d->pnlPowerOuter->isHidden());
    // Frame 3 (level 2) round the covariates and their R-squared, in red.
    EXPECT_TRUE(frameShown(3));
    EXPECT_FALSE(frameShown(2));
    // Frame n owns the panels from 4 * (n - 1) on, so frame 3 has 8 to 11, and 8 is its top edge.
    EXPECT_EQ(d->HighlightPanels(8)->BackColor(), tw::fromRGB(RGB(200, 0, 0)));
    // Cells and frame panels need not share a parent, so their corners are mapped to the client
    // area before they are compared.
    const QRect q(d->pnlQ(2)->mapTo(d->client, QPoint()), d->pnlQ(2)->size());
    const QRect r(d->pnlRsq(2)->mapTo(d->client, QPoint()), d->pnlRsq(2)->size());
    const QRect top(d->HighlightPanels(8)->mapTo(d->client, QPoint()), d->HighlightPanels(8)->size());
    // The top edge starts left of the covariates cell and ends right of the R-squared cell, so one
    // frame takes in both.
    EXPECT_LT(top.left(), q.left());
    EXPECT_GT(top.right(), r.right());
    // The problem window: shown, titled, with the covariates text.
    ASSERT_NE(problems(), nullptr);
    EXPECT_EQ(d->WindowStates[15], 4);
    EXPECT_TRUE(problems()->isVisible());
    EXPECT_EQ(problems()->pnlErrTitle->Caption(), "Problem with number of covariates");
    EXPECT_EQ(problems()->pnlErr->Caption(),
              "It is not possible for R-squared at any level to be greater than zero when there are no covariates "
              "at that level. ");

    // Mended: the frames go, the window hides, the power shows again.
    clearCovariateProblem();
    // Setting R-squared back to 0 is enough: level 2 may have no covariates as long as nothing is
    // claimed for them.
    d->DoRefresh(-1);
    EXPECT_EQ(d->study().calc.xValid, 1);
    EXPECT_FALSE(frameShown(3));
    EXPECT_NE(d->WindowStates[15], 4);
    EXPECT_FALSE(problems()->isVisible());
    EXPECT_EQ(problems()->pnlErr->Caption(), "Valid");
    EXPECT_TRUE(power().startsWith("Power = "));
}

TEST_F(ComputeTest, BatchModeKeepsTheProblemWindowClosedButUpdatesItsTexts)
{
    d->study().BatchMode = true;
    makeCovariateProblem();
    d->docompute(-1);
    EXPECT_EQ(power(), "Please modify data");
    // Batch mode holds back the opening alone: the form is loaded and its title is already the new
    // one.
    EXPECT_NE(d->WindowStates[15], 4);
    ASSERT_NE(problems(), nullptr);
    EXPECT_FALSE(problems()->isVisible());
    EXPECT_EQ(problems()->pnlErrTitle->Caption(), "Problem with number of covariates");
    d->study().BatchMode = false;
}

TEST_F(ComputeTest, GateFailuresShowTheirCaptionAndWindow)
{
    // docompute alone: the refresh's ComputeES would set the flags again.
    d->ValidES->setValue(0);
    // Without redisplay the failure still reaches the power caption and the problem texts; opening
    // the effect size window, entry 16, waits for the call with -1.
    d->docompute(0);
    EXPECT_EQ(power(), "Please modify effect size data");
    EXPECT_NE(d->WindowStates[16], 4); // not with redisplay false
    EXPECT_EQ(problems()->pnlErrTitle->Caption(), "Problem with the effect size");
    EXPECT_EQ(problems()->pnlErr->Caption(), "Please modify the effect size");
    d->docompute(-1);
    EXPECT_EQ(d->WindowStates[16], 4);
    // The effect size window opens in place of the problem window, which stays closed although its
    // texts are set.
    EXPECT_NE(d->WindowStates[15], 4);
    // Mended before the next group, so that the ICC check is the one that fails there.
    d->ValidES->setValue(1);

    struct Case {
        int iccMetric, dataType;
        const char *caption;
    };
    // Metric 1 names the ICC whatever is being entered as a span; metric 2 names the span, of
    // means for data type 1 and of risks for data type 2.
    const Case cases[] = {{1, 1, "Please modify ICC"},
                          {2, 1, "Please modify span of means"},
                          {2, 2, "Please modify span of risks"}};
    d->study().BatchMode = true; // the ICC window shows all the same
    for (const Case &c : cases) {
        d->study().SetIccMetric(c.iccMetric);
        d->study().SetDataType(c.dataType);
        d->study().model.icc.ValidICC[0] = 0;
        d->SynchForms(tw::WindowId::frmDisplayICC, 1);
        d->docompute(-1);
        EXPECT_EQ(power(), c.caption);
        EXPECT_EQ(d->study().calc.xValid, 0);
        EXPECT_EQ(d->WindowStates[4], 4);
        // Unlike the effect size failure, this one leaves the problem text empty; the caption and
        // the ICC window, entry 4, tell the user what to mend.
        EXPECT_EQ(problems()->pnlErr->Caption(), "");
    }
    d->study().BatchMode = false;
    // The ICC flag must be good again, or its failure could hide the tau-squared captions tested
    // next.
    d->study().model.icc.ValidICC[0] = 1;
    d->study().SetIccMetric(1);
    d->study().SetDataType(1);

    const char *tau[] = {"Please modify tau-squared", "Please modify span of effects", "Please modify omega"};
    // The metrics count from 1 and the captions from 0, so metric 3 expects tau[2], the omega
    // text.
    for (int m = 1; m <= 3; ++m) {
        d->study().SetTauSqMetric(m);
        d->study().model.tau.ValidTauSq[0] = 0;
        d->docompute(-1);
        EXPECT_EQ(power(), tau[m - 1]);
        EXPECT_EQ(d->WindowStates[5], 4);
    }
    d->study().model.tau.ValidTauSq[0] = 1;
}

TEST_F(ComputeTest, DisplayModeDecidesTheOneDisplayAfterAProblem)
{
    // Mode 2 is the bar, mode 1 the digits.
    for (int mode : {2, 1}) {
        d->DisplayPowerMode(mode);
        makeCovariateProblem();
        d->DoRefresh(-1);
        // While the design is invalid both modes look alike, since the message needs the digits
        // panel. The mode has to survive this, as the checks after the mending show.
        EXPECT_FALSE(d->pnlPower->isHidden());
        EXPECT_TRUE(d->pnlPowerOuter->isHidden());
        clearCovariateProblem();
        d->DoRefresh(-1);
        EXPECT_EQ(d->pnlPower->isHidden(), mode == 2) << mode;
        EXPECT_EQ(d->pnlPowerOuter->isHidden(), mode == 1) << mode;
    }
}

TEST_F(ComputeTest, DistributionWithoutAnAnswerShowsAProblemNotNaN)
{
    d->txtd->setValue(0.3);
    d->DoRefresh(-1);
    // The bar and the power of the last valid design, which the failed computation must leave as
    // they are.
    const int bar = d->pnlPowerBar->FloodPercent();
    const double last = d->study().calc.txtPower;
    d->txtAlpha->setValue(0); // no t quantile of probability 0
    d->DoRefresh(-1);
    EXPECT_EQ(d->study().calc.xValid, 0);
    EXPECT_EQ(power(), "Please modify data");
    EXPECT_FALSE(power().contains("nan", Qt::CaseInsensitive));
    EXPECT_EQ(d->pnlPowerBar->FloodPercent(), bar);
    EXPECT_DOUBLE_EQ(d->study().calc.txtPower, last);
    // A NaN stored here would spread to whatever reads the result field, so the old finite value
    // stays and xValid alone tells that it is out of date.
    EXPECT_TRUE(std::isfinite(d->study().calc.txtPower));
    EXPECT_EQ(d->WindowStates[15], 4);
    EXPECT_FALSE(problems()->pnlErrTitle->Caption().isEmpty());
}

TEST_F(ComputeTest, GraphSweepLeavesThePowerCaption)
{
    d->txtd->setValue(0.3);
    d->DoRefresh(-1);
    const QString before = power();
    d->study().GraphSweep = true;
    setUnits(2, d->txtNT(2)->Value() + 5);
    // Read after the units were set and before docompute, so a difference below can come only from
    // the computation and not from entering the units.
    const double p0 = d->study().calc.txtPower;
    d->docompute(-1);
    EXPECT_NE(d->study().calc.txtPower, p0);
    EXPECT_EQ(power(), before);
    d->study().GraphSweep = false;
}

TEST_F(ComputeTest, CovariateCellsTakeTheTemplateRowColour)
{
    // Red stands for a colour left over from earlier; the computation must paint it over with that
    // of row 0, the template.
    d->pnlQ(2)->setBackColor(Qt::red);
    d->pnlRsq(1)->setBackColor(Qt::red);
    d->docompute(-1);
    EXPECT_EQ(d->pnlQ(2)->BackColor(), d->BpnlLevel(0)->BackColor());
    EXPECT_EQ(d->pnlRsq(1)->BackColor(), d->BpnlLevel(0)->BackColor());
}

TEST_F(ComputeTest, ProblemWindowRefusesToBeClosed)
{
    makeCovariateProblem();
    d->DoRefresh(-1);
    frmProblems *w = problems();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Problem with data");
    EXPECT_EQ(tw::Width(w), 5370);
    EXPECT_EQ(tw::Height(w), 3225);
    EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(w->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    // QWidget::close returns false when the window refuses the close event.
    EXPECT_FALSE(w->close());
    // In a Qt dialog the Escape key ends in reject, which does not pass through close, so it needs
    // its own refusal.
    w->reject();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(d->WindowStates[15], 4);
}

TEST_F(ComputeTest, ResultFieldsByName)
{
    makeCovariateProblem();
    d->DoRefresh(-1);
    EXPECT_EQ(d->CalcField("txtPower"), d->study().calc.txtPower);
    EXPECT_EQ(d->CalcField("txtCost"), double(d->study().calc.txtCost));
    EXPECT_EQ(d->CalcField("xValid"), 0.0);
    // The second argument is the level. Level 2 fails and level 1 passes, so a wrong index would
    // show.
    EXPECT_EQ(d->CalcField("xValidQ", 2), 0.0);
    EXPECT_EQ(d->CalcField("xValidQ", 1), 1.0);
    // An index outside the array and an unknown name both give an empty result and not a number
    // that could pass for a real one.
    EXPECT_EQ(d->CalcField("xValidQ", 5), std::nullopt);
    EXPECT_EQ(d->CalcField("txtNoSuchField"), std::nullopt);
}

TEST_F(ComputeTest, TooFewDegreesOfFreedomFrameTheCovariatesAlone)
{
    // Two clusters in both groups make 4, less 2 for the groups leaves 2 degrees of freedom, and
    // the 5 covariates below ask for more than that.
    setUnits(2, 2);
    d->txtQ(2)->setValue(5);
    // Allowed here because level 2 has covariates, so the R-squared rule stays out of the way and
    // the degrees of freedom are what fails.
    d->txtRsq(2)->setValue(0.2);
    d->DoRefresh(-1);
    ASSERT_EQ(d->study().calc.xValidDF[2], 0);
    EXPECT_EQ(power(), "Please modify data");
    EXPECT_EQ(problems()->pnlErrTitle->Caption(), "Problem with degrees of freedom");
    EXPECT_EQ(problems()->pnlErr->Caption(), "There are insufficient degrees of freedom.\r\rTry increasing the number "
                                             "of units and/or decreasing the number of covariates. ");
    EXPECT_TRUE(frameShown(3));
    // Panel 11 is the last of frame 3, its right edge.
    const QRect right(d->HighlightPanels(11)->mapTo(d->client, QPoint()), d->HighlightPanels(11)->size());
    const QRect rsq(d->pnlRsq(2)->mapTo(d->client, QPoint()), d->pnlRsq(2)->size());
    // The right edge lies before the R-squared cell, so the same frame is narrower than for the
    // covariate problem, where it takes in both cells.
    EXPECT_LT(right.left(), rsq.left());
}
