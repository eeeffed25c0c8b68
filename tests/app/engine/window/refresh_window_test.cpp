// The refresh driver on a started main window: what it rewrites with and
// without redisplay, the MDES status, and the cell-count window.
#include "computefixture.h"

#include "forms/geometry.h"
#include "optimal/frmmdes.h"
#include "composition/windows.h"
#include "variancewindow/countswindow.h"
#include "variancewindow/variancewindows.h"
#include "variancewindow/varianceforms.h"

#include <QPushButton>
#include <QSignalBlocker>
#include <functional>

TEST_F(ComputeTest, RedisplayFalseUpdatesResultsButNoCaption)
{
    d->txtd->setValue(0.3);
    d->DoRefresh(-1);
    d->study().DataChanged = false;
    const QString nt = d->pnlNT(2)->Caption(), pw = power();
    const double p0 = d->study().calc.txtPower;

    setUnits(2, d->txtNT(2)->Value() + 10);
    d->DoRefresh(0);
    EXPECT_TRUE(d->study().DataChanged);
    EXPECT_GT(d->study().calc.txtPower, p0);
    EXPECT_EQ(d->study().calc.xValid, 1);
    EXPECT_EQ(d->pnlNT(2)->Caption(), nt);
    EXPECT_EQ(power(), pw);

    // Invalid without redisplay: the flags follow, the window stays closed
    // for the effect size.
    makeCovariateProblem();
    d->DoRefresh(0);
    EXPECT_EQ(d->study().calc.xValid, 0);
    EXPECT_EQ(d->study().calc.xValidQ[2], 0);
}

TEST_F(ComputeTest, UnitAndEventRateCaptions)
{
    setUnits(1, 20);
    d->DoRefresh(-1);
    EXPECT_EQ(d->pnlNT(1)->Caption(), "Treated (20)");
    EXPECT_EQ(d->pnlNC(1)->Caption(), "Control (20)");
    EXPECT_EQ(d->pnlesOuter(1)->Caption(), "Event rate in control group");
    EXPECT_EQ(d->pnlesOuter(5)->Caption(), "Event rate in treated group");
    d->study().SetGroupNames({"Coached", "Usual"});
    d->txtCostT(1)->setValue(12.5);
    d->DoRefresh(-1);
    EXPECT_EQ(d->pnlNT(1)->Caption(), "Coached (20)");
    EXPECT_EQ(d->pnlCostT(1)->Caption(), "Coached (12.5)");
    EXPECT_EQ(d->pnlesOuter(1)->Caption(), "Event rate in usual group");
}

TEST_F(ComputeTest, AssignmentLevelModelIsResetToRandom)
{
    ASSERT_EQ(d->study().var.RandomizedAt, 2);
    d->txtModel(2)->setValue(1);
    d->DoRefresh(-1);
    EXPECT_EQ(d->txtModel(2)->Value(), 0);
    EXPECT_TRUE(d->spnModel(2)->isHidden());
    EXPECT_EQ(d->pnlModel(2)->Caption(), "   Fixed");
    d->DoRefresh(-1);
    EXPECT_EQ(d->pnlModel(2)->Caption(), "   Random");
    EXPECT_TRUE(d->spnModel(1)->isHidden());
}

TEST_F(ComputeTest, AlphaCaptionByTails)
{
    struct Case {
        double tails;
        const char *caption;
    };
    const Case cases[] = {{2, "Alpha = 0.050, two-tailed"}, {1, "Alpha = 0.050, one-tailed"},
                          {3, "Alpha = 0.050, one-tailed"}}; // other tails keep the caption
    d->txtAlpha->setValue(0.05);
    for (const Case &c : cases) {
        d->txtTails->setValue(c.tails);
        d->DoRefresh(-1);
        EXPECT_EQ(d->pnlAlphaTails->Caption(), c.caption) << c.tails;
    }
}

TEST_F(ComputeTest, MdesStatusFollowsValidityWhileMdesRefreshIsSet)
{
    d->DoRefresh(-1);
    auto *mdes = qobject_cast<frmMDES *>(d->loadedForm(tw::WindowId::frmMDES));
    ASSERT_NE(mdes, nullptr);
    EXPECT_FALSE(mdes->isVisible());
    EXPECT_EQ(mdes->pnlMDES(0)->Caption(), "Parameters have been changed.");
    EXPECT_EQ(mdes->pnlMDES(1)->Caption(), "Click <Compute minimum effect size> below.");
    EXPECT_EQ(mdes->pnlMDESOuter->BackColor(), tw::fromRGB(d->PanelColors[0]));
    EXPECT_TRUE(mdes->cmdMDESClose(2)->isHidden());

    d->MdesRefresh = 0;
    makeCovariateProblem();
    d->DoRefresh(-1);
    EXPECT_EQ(mdes->pnlMDES(0)->Caption(), "Parameters have been changed.");

    d->MdesRefresh = -1;
    d->DoRefresh(-1);
    EXPECT_EQ(mdes->pnlMDES(0)->Caption(), "There is a problem with the design");
    EXPECT_EQ(mdes->pnlMDES(1)->Caption(), "Please correct the error and try again");
    EXPECT_EQ(mdes->pnlMDESOuter->BackColor(), tw::fromRGB(tw::RGB(192, 0, 0)));
}

TEST_F(ComputeTest, FewerLevelsKeepTheUpperRowsAndResetTheDetailsCell)
{
    d->AddLevel();
    d->AddLevel();
    ASSERT_EQ(d->study().var.NumLevels, 4);
    setUnits(4, 7);
    d->DoRefresh(-1);
    EXPECT_EQ(d->pnlNT(4)->Caption(), "Treated (7)");
    const QString row3 = d->pnlNT(3)->Caption();

    d->RemoveLevel();
    d->RemoveLevel();
    ASSERT_EQ(d->study().var.NumLevels, 2);
    setUnits(4, 9);
    setUnits(3, 9);
    d->DetailsLevel = 3;
    d->DetailsCol = 5;
    d->DoRefresh(-1);
    EXPECT_EQ(d->pnlNT(4)->Caption(), "Treated (7)");
    EXPECT_EQ(d->pnlNT(3)->Caption(), row3);
    EXPECT_EQ(d->DetailsLevel, 0);
    EXPECT_EQ(d->DetailsCol, 0);
}

TEST_F(ComputeTest, DScaleCaption)
{
    d->txtd->setValue(0.25);
    d->study().SetDType(2);
    d->DoRefresh(-1);
    EXPECT_EQ(d->pnldT->Caption(), "0.250");
    d->study().SetDType(1);
    d->DoRefresh(-1);
    EXPECT_EQ(d->pnldW->Caption(), "0.250");
}

// ---------------------------------------------------------------- cell counts

class CountsTest : public ComputeTest {
protected:
    void SetUp() override
    {
        ComputeTest::SetUp();
        d->study().SetDataType(2);
        d->study().SetBinaryType(1);
        d->txtPrev->setValue(0.5);
        d->txtEvent2->setValue(0.6);
        d->ComputedOR->setValue(1.5);
        d->study().model.icc.LogitVar.fill(0);
    }
    frmCounts *counts() const { return qobject_cast<frmCounts *>(d->loadedForm(tw::WindowId::frmCounts)); }
};

TEST_F(CountsTest, FiguresOfTheCheckReachTheWindow)
{
    setUnits(1, 20);
    d->docompute(-1);
    frmCounts *w = counts();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->pnlN(1)->Caption(), "20");
    EXPECT_EQ(w->pnlN(2)->Caption(), "20");
    EXPECT_EQ(w->pnlRate(1)->Caption(), "0.600");
    EXPECT_EQ(w->pnlRate(2)->Caption(), "0.400");
    EXPECT_EQ(w->pnlRate(3)->Caption(), "0.500");
    EXPECT_EQ(w->pnlMean(1)->Caption(), "12.0");
    EXPECT_EQ(w->pnlMean(4)->Caption(), "10.0");
    // N = 20, p = 0.5, no variance: 0.000263 of clusters are short.
    EXPECT_EQ(w->pnlPctBad(3)->Caption(), "0.03%");
    EXPECT_EQ(w->pnlPctBad(3)->BackColor(), w->BackColor());
    EXPECT_EQ(w->pnlInner->Caption(), "Cell counts are Ok");
    EXPECT_EQ(w->pnlA(5)->BackColor(), tw::fromRGB(d->PanelColors[0]));
    EXPECT_EQ(d->study().CellCountsLow, 0);
    EXPECT_EQ(w->pnlTitle(0)->Caption(), "Proportion of cells\rwhere expected n is small");
    EXPECT_EQ(w->pnlTitle(2)->Caption(), "Sample size");
    EXPECT_EQ(w->pnlTitle(4)->Caption(), "Proportions");
    EXPECT_EQ(w->pnlTitle(6)->Caption(), "Expected counts\rat mean risk and odds ratio");
}

TEST_F(CountsTest, LowCountsOpenTheWindowInAutomaticMode)
{
    d->study().screen.CountsViewMode = 2;
    setUnits(1, 3);
    d->DoRefresh(-1);
    frmCounts *w = counts();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(d->study().CellCountsLow, -1);
    EXPECT_EQ(d->study().LowCountCells, (std::array<int, 5>{-1, -1, -1, -1, -1}));
    EXPECT_EQ(w->pnlPctBad(1)->Caption(), "100.00%");
    EXPECT_EQ(w->pnlPctBad(1)->BackColor(), tw::fromRGB(tw::RGB(255, 192, 192)));
    EXPECT_EQ(w->pnlInner->Caption(), "Cell counts are low");
    EXPECT_EQ(w->pnlA(5)->BackColor(), tw::fromRGB(d->PanelColors[1]));
    EXPECT_EQ(d->WindowStates[25], 4);
    EXPECT_EQ(tw::Width(w), 11805); // full detail

    // The batch flag keeps it as it is; its figures still follow.
    d->study().BatchMode = true;
    setUnits(1, 20);
    d->DoRefresh(-1);
    EXPECT_EQ(d->WindowStates[25], 4);
    EXPECT_EQ(w->pnlInner->Caption(), "Cell counts are Ok");
    d->study().BatchMode = false;
    d->DoRefresh(-1);
    EXPECT_NE(d->WindowStates[25], 4);

    // A means outcome always hides it; always on shows it when all is well.
    d->study().screen.CountsViewMode = 3;
    d->DoRefresh(-1);
    EXPECT_EQ(d->WindowStates[25], 4);
    d->study().SetDataType(1);
    d->DoRefresh(-1);
    EXPECT_NE(d->WindowStates[25], 4);
}

TEST_F(CountsTest, DetailDecidesTheColumnsAndSize)
{
    d->docompute(-1);
    frmCounts *w = counts();
    ASSERT_NE(w, nullptr);
    struct Case {
        int detail, width, height;
        std::array<bool, 6> shown;
    };
    const Case cases[] = {{3, 11805, 3800, {true, true, true, true, true, false}},
                          {2, 4440, 3800, {true, false, false, false, true, false}},
                          {1, 2700, 1745, {false, false, false, false, false, true}}};
    for (const Case &c : cases) {
        d->study().screen.CountsDetail = c.detail;
        tw::windows(*d).variance->FormatCounts();
        EXPECT_EQ(tw::Width(w), c.width) << c.detail;
        EXPECT_EQ(tw::Height(w), c.height) << c.detail;
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(!w->pnlA(k)->isHidden(), c.shown[k]) << c.detail << " column " << k;
    }
    d->study().screen.CountsDetail = 3;
    tw::windows(*d).variance->FormatCounts();
    EXPECT_EQ(tw::Left(w->pnlA(4)), 8940);
    EXPECT_EQ(tw::Left(w->pnlA(2)), 3210);
}

// ---------------------------------------------------------------- one read

// A refresh reads the controls once, whatever its steps redraw: the variance
// steps, the schematics, the computation, the grid's captions and the guide's
// tips all work on what that read gave and what the steps wrote into it.
TEST_F(ComputeTest, ARefreshReadsTheControlsOnce)
{
    struct Case {
        const char *name;
        int dataType, dType, redisplay;
    };
    const Case cases[] = {{"means, d within", 1, 1, -1},
                          {"means, d total", 1, 2, -1},
                          {"means, no redisplay", 1, 1, 0},
                          {"binary", 2, 1, -1}};
    for (const Case &c : cases) {
        d->study().SetDataType(c.dataType);
        d->study().SetDType(c.dType);
        if (c.dataType == 2) {
            d->study().SetBinaryType(1);
            d->txtPrev->setValue(0.5);
            d->txtOR->setValue(1.5);
        }
        d->DoRefresh(-1);
        const int before = d->ScreenReads;
        d->DoRefresh(c.redisplay);
        EXPECT_EQ(d->ScreenReads - before, 1) << c.name;
    }
}

// The counts and ICCs live in the study: whatever a box takes (a typed or set
// value, a rounding to its decimals) reaches the study, and a refresh
// computes and draws from the study, not from the boxes.
TEST_F(ComputeTest, CountsAndIccsLiveInTheStudy)
{
    ASSERT_GE(d->study().var.NumLevels, 2);
    struct Case {
        const char *name;
        LevelArray<tw::NumBox> *boxes;
        double (*held)(const tw::Study &);
        double value;
    };
    const Case cases[] = {
        {"treated", &d->txtNT, [](const tw::Study &s) { return s.engine.txtNT[2]; }, 17},
        {"control", &d->txtNC, [](const tw::Study &s) { return s.engine.txtNC[2]; }, 13},
        {"blocked", &d->txtNB, [](const tw::Study &s) { return s.engine.txtNB[2]; }, 9},
        {"icc", &d->txtICC, [](const tw::Study &s) { return s.var.txtICC[2]; }, 0.0375},
    };
    for (const Case &c : cases) {
        (*c.boxes)(2)->setValue(c.value);
        EXPECT_EQ(c.held(d->study()), c.value) << c.name;
    }
    // SETDECS rounds the box to two decimals: the study holds the rounding.
    d->SETDECS(d->txtICC(2), 2);
    EXPECT_DOUBLE_EQ(d->study().var.txtICC[2], 0.04);
    // The study rounds its own value, which the box shows after.
    d->study().SetICC(2, 0.0549);
    d->SETDECS(d->txtICC(2), 2);
    EXPECT_DOUBLE_EQ(d->study().var.txtICC[2], 0.05);
    EXPECT_DOUBLE_EQ(d->txtICC(2)->Value(), 0.05);

    // Set in the study alone, a count reaches the refresh and the box.
    d->txtd->setValue(0.3);
    setUnits(2, 20);
    d->DoRefresh(-1);
    const double at20 = d->study().calc.txtPower;
    d->study().SetNT(2, 30);
    d->study().SetNC(2, 30);
    d->DoRefresh(-1);
    EXPECT_EQ(d->pnlNT(2)->Caption(), "Treated (30)");
    EXPECT_EQ(d->txtNT(2)->Value(), 30);
    EXPECT_EQ(d->txtNC(2)->Value(), 30);
    EXPECT_GT(d->study().calc.txtPower, at20);
    const double at30 = d->study().calc.txtPower;
    // The same counts entered in the boxes give the same power.
    setUnits(2, 20);
    d->DoRefresh(-1);
    setUnits(2, 30);
    d->DoRefresh(-1);
    EXPECT_DOUBLE_EQ(d->study().calc.txtPower, at30);
}

// The other entries live in the study the same way: a level row's column or
// a single box sends what it takes, and a value set in the study alone is
// what the refresh computes with and what the box then shows.
TEST_F(ComputeTest, EveryEntryLivesInTheStudy)
{
    ASSERT_GE(d->study().var.NumLevels, 2);
    struct Level {
        const char *name;
        LevelArray<tw::NumBox> *boxes;
        double (*held)(const tw::Study &);
        double value;
    };
    const Level levels[] = {
        {"tau-squared", &d->txtTauSq, [](const tw::Study &s) { return s.var.txtTauSq[2]; }, 0.02},
        {"covariates", &d->txtQ, [](const tw::Study &s) { return s.engine.txtQ[2]; }, 3},
        {"r-squared", &d->txtRsq, [](const tw::Study &s) { return s.engine.txtRsq[2]; }, 0.25},
        {"treated cost", &d->txtCostT, [](const tw::Study &s) { return s.engine.txtCostT[2]; }, 125.5},
    };
    for (const Level &c : levels) {
        (*c.boxes)(2)->setValue(c.value);
        EXPECT_EQ(c.held(d->study()), c.value) << c.name;
    }
    struct Single {
        const char *name;
        tw::NumBox *box;
        double (*held)(const tw::Study &);
        double value;
    };
    const Single singles[] = {
        {"d", d->txtd, [](const tw::Study &s) { return s.var.txtd; }, 0.45},
        {"event rate", d->txtPrev, [](const tw::Study &s) { return s.var.txtPrev; }, 0.3},
        {"odds ratio", d->txtOR, [](const tw::Study &s) { return s.var.txtOR; }, 1.8},
        {"alpha", d->txtAlpha, [](const tw::Study &s) { return s.engine.txtAlpha; }, 0.01},
    };
    for (const Single &c : singles) {
        c.box->setValue(c.value);
        EXPECT_EQ(c.held(d->study()), c.value) << c.name;
    }

    // d set in the study alone reaches the refresh and the box.
    d->txtQ(2)->setValue(0);
    d->txtRsq(2)->setValue(0);
    d->txtAlpha->setValue(0.05);
    d->txtd->setValue(0.3);
    d->DoRefresh(-1);
    const double at3 = d->study().calc.txtPower;
    d->study().SetD(0.5);
    d->DoRefresh(-1);
    EXPECT_EQ(d->txtd->Value(), 0.5);
    EXPECT_GT(d->study().calc.txtPower, at3);
    const double at5 = d->study().calc.txtPower;
    d->txtd->setValue(0.3);
    d->DoRefresh(-1);
    d->txtd->setValue(0.5);
    d->DoRefresh(-1);
    EXPECT_DOUBLE_EQ(d->study().calc.txtPower, at5);
}

// Spans entered for the means become ICCs in the first step of the refresh;
// the computation of that same refresh uses them. Level 1 spans 4 (sd 1),
// each higher level 2 (sd 0.5): ICC = 0.25 / (1 + 0.25 (L - 1)).
TEST_F(ComputeTest, SpansConvertedInTheRefreshReachItsComputation)
{
    const int L = d->study().var.NumLevels;
    ASSERT_GE(L, 2);
    d->txtd->setValue(0.3);
    d->study().SetIccMetric(2);
    d->txtMRange(1)->setValue(4);
    for (int k = 2; k <= L; ++k)
        d->txtMRange(k)->setValue(2);
    d->DoRefresh(-1);
    const double icc = 0.25 / (1 + 0.25 * (L - 1));
    for (int k = 2; k <= L; ++k)
        EXPECT_NEAR(d->txtICC(k)->Value(), icc, 1e-12) << k;
    const double converted = d->study().calc.txtPower;
    ASSERT_EQ(d->study().calc.xValid, 1);

    // The same ICCs entered as ICCs give the same power.
    d->study().SetIccMetric(1);
    d->DoRefresh(-1);
    EXPECT_DOUBLE_EQ(d->study().calc.txtPower, converted);
}

// The display state a refresh draws with lives in the study: a control
// changed behind the study's back (its signals blocked) changes nothing a
// refresh draws or a window reads, while the same change made the ordinary
// way is what the next refresh draws.
TEST_F(ComputeTest, ARefreshReadsNoWidget)
{
    ASSERT_GE(d->study().var.NumLevels, 2);
    d->txtd->setValue(0.3);
    d->DoRefresh(-1);
    const QString icc = d->pnlICC(2)->Caption(), effect = d->pnlD->Caption();
    const double pop1 = d->txtPop(1)->Value();
    const tw::Study was = d->ReadStudy();
    struct Case {
        const char *name;
        QObject *control;
        std::function<void()> change;
    };
    tw::NumBox *delta = d->FormAs<frmDelta>(tw::WindowId::frmDelta)->txtDelta;
    tw::Tool *mark95 = d->ActiveBar1->tool(QStringLiteral("popSetPower"), QStringLiteral("Set power 95"));
    const Case cases[] = {
        {"icc decimals", d->txtICC(2), [&] { d->txtICC(2)->setFmtDecDigits(1); }},
        {"rate decimals", d->txtPrev, [&] { d->txtPrev->setFmtDecDigits(4); }},
        {"blocked", d->chkMatch(2), [&] { d->chkMatch(2)->setValue(1 - d->chkMatch(2)->Value()); }},
        {"risk limit", delta, [&] { delta->setValue(0.2); }},
        {"model", d->txtModel(1), [&] { d->txtModel(1)->setValue(1 - d->txtModel(1)->Value()); }},
        {"covariates caption", d->pnlQ(2), [&] { d->pnlQ(2)->setCaption(QStringLiteral("x")); }},
        {"effect caption", d->pnlD, [&] { d->pnlD->setCaption(QStringLiteral("x")); }},
        {"target power mark", mark95, [&] { mark95->setChecked(true); }},
    };
    for (const Case &c : cases) {
        const QSignalBlocker behindItsBack(c.control);
        c.change();
    }
    const tw::Study now = d->ReadStudy();
    EXPECT_EQ(now.var.IccDecimals[2], was.var.IccDecimals[2]);
    EXPECT_EQ(now.var.CurrFmt, was.var.CurrFmt);
    EXPECT_EQ(now.Blocked[2], was.Blocked[2]);
    EXPECT_EQ(now.var.txtDelta, was.var.txtDelta);
    EXPECT_EQ(now.reportCaptions.pnlQ[2], was.reportCaptions.pnlQ[2]);
    EXPECT_EQ(now.pnlD, was.pnlD);
    EXPECT_EQ(now.screen.ReqPowerPercent, was.screen.ReqPowerPercent);
    d->pnlD->setCaption(effect);
    d->DoRefresh(-1);
    EXPECT_EQ(d->pnlICC(2)->Caption(), icc);
    EXPECT_EQ(d->pnlD->Caption(), effect);
    EXPECT_EQ(d->txtPop(1)->Value(), pop1);

    // The ordinary way, the study takes each change at once.
    d->SETDECS(d->txtICC(2), 1);
    d->txtPrev->setFmtDecDigits(4);
    mark95->setChecked(false);
    d->ActiveBar1->tool(QStringLiteral("popSetPower"), QStringLiteral("Set power 90"))->setChecked(true);
    EXPECT_EQ(d->study().var.IccDecimals[2], 1);
    EXPECT_EQ(d->study().CurrFmt(), 4);
    EXPECT_EQ(d->study().screen.ReqPowerPercent, 90);
    d->DoRefresh(-1);
    EXPECT_EQ(d->pnlICC(2)->Caption(), tw::formatNumber(d->study().var.txtICC[2], u"0.0") + QString(8, u' '));
    EXPECT_EQ(d->pnlD->Caption(), tw::formatNumber(d->study().var.txtd, u"0.0000"));
}

// A redisplay writes the boxes whose entry the study changed and no other:
// a box being typed into keeps its text while the study did not change it.
TEST_F(ComputeTest, ARedisplayWritesTheBoxesTheStudyChanged)
{
    ASSERT_GE(d->study().var.NumLevels, 2);
    d->txtd->setValue(0.3);
    setUnits(2, 20);
    d->txtNB(2)->setValue(4);
    d->DoRefresh(-1);
    struct Typed {
        const char *name;
        tw::NumBox *box;
        QString text;
    };
    const Typed typed[] = {{"treated", d->txtNT(2), QStringLiteral("3")},
                           {"r-squared", d->txtRsq(2), QStringLiteral("0.")},
                           {"alpha", d->txtAlpha, QStringLiteral("0.0")}};
    for (const Typed &t : typed)
        t.box->setText(t.text); // not yet taken
    d->study().SetNB(2, 7);
    d->study().SetD(0.5);
    d->DoRefresh(-1);
    for (const Typed &t : typed)
        EXPECT_EQ(t.box->text(), t.text) << t.name;
    EXPECT_EQ(d->txtNB(2)->Value(), 7);
    EXPECT_EQ(d->txtd->Value(), 0.5);
    EXPECT_EQ(d->txtNT(2)->Value(), 20);
}
