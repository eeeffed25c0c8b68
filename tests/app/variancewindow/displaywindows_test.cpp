// The ICC and tau-squared windows on a started main window: layouts per
// design and entry mode, the schematic as painted, spin rules and closing.
#include "variancefixture.h"

#include "variancewindow/countswindow.h"
#include "forms/commandbar.h"
#include "forms/geometry.h"
#include "variancewindow/varianceforms.h"

#include <QCoreApplication>
#include <QDir>
#include <QEnterEvent>
#include <QImage>
#include <QPixmap>
#include <QPushButton>

#include <cmath>

namespace {

using tw::Height;
using tw::Left;
using tw::Top;
using tw::Width;

using DisplayWindowsTest = VarianceWindowTest;

// isVisible would also be false while the window itself is not on screen. isHidden tells whether
// this widget was hidden, which is what a layout decides.
bool shown(const QWidget *w) { return !w->isHidden(); }

// Every design and outcome kind: the ICC window's base height, rows and
// captions, and the tau-squared window's for every entry mode.
TEST_F(DisplayWindowsTest, EveryDesignLaysOutBothWindows)
{
    const char *outcomes[3] = {"Mean difference T", "Odds ratio", "Risk difference"};
    const char *tauCaptions[3] = {"Tau-squared and distribution of effect sizes (d)",
                                  "Tau-squared and distribution of effect sizes (log odds ratio)",
                                  "Tau-squared and distribution of effect sizes (risk differences)"};
    // Nine pairs of levels and randomization times three outcomes make 27 designs. They run on one
    // main window, so each layout must also undo what the one before it left.
    for (int n = 2; n <= 4; ++n)
        for (int a = 1; a <= n; ++a)
            for (int o = 0; o < 3; ++o) {
                SCOPED_TRACE(testing::Message() << n << " levels at " << a << ", " << outcomes[o]);
                design(n, a, outcomes[o]);
                const bool means = o == 0;
                const int rows = means ? n : n - 1;
                // The 1760 is 800 down to the footer, 360 to the message and 600 below it. Three
                // levels of means give 1000 + 1800 + 1760 = 4560.
                EXPECT_EQ(Height(icc()), 1000 + 600 * rows + 1760);
                EXPECT_EQ(d->study().var.IccWindowBaseHeight, 1000 + 600 * rows + 1760);
                EXPECT_EQ(Width(icc()), 10635);
                EXPECT_EQ(icc()->windowTitle(), means ? "  ICC and range of means" : "  ICC and range of risks");
                EXPECT_EQ(shown(icc()->cmdOptions), means);
                for (int k = 1; k <= 4; ++k) {
                    // The schematic's line must be shown or hidden together with the row of its
                    // level.
                    const bool row = k <= n && (means || k >= 2);
                    EXPECT_EQ(shown(icc()->pnlUnit(k)), row) << "ICC row " << k;
                    EXPECT_EQ(icc()->pnlSchematic->LineRange(k).Visible, row) << "ICC line " << k;
                    if (row)
                        EXPECT_EQ(Top(icc()->pnlUnit(k)), 1600 + 600 * (n - k)) << "ICC row " << k;
                }
                if (a == n)
                    continue; // no blocked level: the tau-squared window keeps its last layout
                for (int mode = 1; mode <= 3; ++mode) {
                    tauMode(mode);
                    SCOPED_TRACE(testing::Message() << "tau mode " << mode);
                    // One row for each level above a: 4 levels at 1 give 1000 + 1800 = 2800 and so
                    // a base height of 4560.
                    const int T = 1000 + 600 * (n - a);
                    EXPECT_EQ(d->study().var.TauWindowBaseHeight, T + 800 + 360 + 600);
                    // the message panel adds 1000 while an entry is not valid
                    EXPECT_EQ(Height(tau()), T + 800 + 360 + 600 + (d->study().model.tau.ValidTauSq[0] == 1 ? 0 : 1000));
                    EXPECT_EQ(tau()->windowTitle(), tauCaptions[o]);
                    // The width is left unchecked in the other modes, because the mark on "Show
                    // omega" stays set after mode 3 and the next layouts follow it.
                    if (mode == 3) // omega entry checks "Show omega", which widens the window
                        EXPECT_EQ(Width(tau()), 11935);
                    for (int k = 2; k <= 4; ++k) {
                        // Rows keep the distance from the top level, so level 4 of 4 stands at
                        // 1600 whether or not the levels below it are blocked.
                        const bool row = k <= n && k > a;
                        EXPECT_EQ(shown(tau()->pnlUnit(k)), row) << "tau row " << k;
                        if (row)
                            EXPECT_EQ(Top(tau()->pnlUnit(k)), 1600 + 600 * (n - k)) << "tau row " << k;
                        // The spin buttons of a mode are switched for all three levels at once,
                        // even for those whose row is hidden.
                        EXPECT_EQ(shown(tau()->spnTauSq(k)), mode == 1);
                        EXPECT_EQ(shown(tau()->spnDRange(k)), mode == 2);
                        EXPECT_EQ(shown(tau()->spnOmega(k)), mode == 3);
                    }
                }
                // Puts tau-squared back as the entry, so that the next design does not start from
                // omega.
                tauMode(1);
            }
}

TEST_F(DisplayWindowsTest, MeansTwoLevelsPlacesEveryPart)
{
    design(2, 2, "Mean difference T");
    frmDisplayICC *w = icc();
    EXPECT_EQ(Top(w->pnlUnit(2)), 1600);
    EXPECT_EQ(Top(w->pnlUnit(1)), 2200);
    EXPECT_EQ(Height(w->pnlSchematic), 1015);
    EXPECT_EQ(w->Line13(6)->Y(), 2800);
    EXPECT_EQ(w->Line1(2)->Y(), 2800);
    EXPECT_EQ(w->Line1(2)->X2(), 8880);
    EXPECT_EQ(Top(w->pnlFooter(0)), 3000);
    EXPECT_EQ(Top(w->pnlVal(1)), 3000);
    EXPECT_EQ(Left(w->pnlVal(2)), 8400);
    EXPECT_EQ(Top(w->msg.pnlMsgOuter), 3360);
    EXPECT_EQ(Height(w), 3960);
    EXPECT_EQ(Left(w->spnMRange(1)), 1100);
    EXPECT_EQ(Left(w->spnIcc(2)), 600);
    // The level's name comes from the study, so the test does not depend on the fixture's names.
    EXPECT_EQ(w->pnlTitle->Caption(),
              "The control-group mean will vary across " + levelNameOf(d->study(), 2).toLower() + " as shown here.");
    EXPECT_EQ(w->pnlExample(0)->Caption(), "Range of means in the control group");
    EXPECT_EQ(w->pnlFooter(0)->Caption(), "Range includes 95% of units, shown centered on mean.");
    EXPECT_EQ(tool("popICCView", "Enter span for prevalence")->Caption(), "Enter span of means");
    EXPECT_DOUBLE_EQ(d->study().screen.MaxSpan, 1000000);
    EXPECT_TRUE(tool("popMRange", "Change MRange by 1")->Checked());
    EXPECT_TRUE(tool("popMRange", "Change MRange by 100")->Visible());
}

// Going from means to risks must replace the step and the decimals, since steps of 10 make no
// sense for a span that ends at 1.
TEST_F(DisplayWindowsTest, BinaryLayoutResetsTheSpanStep)
{
    design(4, 4, "Mean difference T");
    // Sets a step and a number of decimals that differ from those for risks, so that the checks
    // below can fail if the switch leaves them alone.
    d->study().screen.SpanStep = 10;
    d->txtMRange(2)->setFmtDecDigits(0);
    d->SetDataType(QStringLiteral("Odds ratio"));
    // The step counts units of the last decimal: with the 2 decimals set below, a step of 1 is
    // 0.01, which matches the tool that is checked.
    EXPECT_EQ(d->study().screen.SpanStep, 1);
    EXPECT_DOUBLE_EQ(d->study().screen.MaxSpan, 1);
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(d->txtMRange(k)->FmtDecDigits(), 2);
    EXPECT_TRUE(tool("popMRange", "Change MRange by .01")->Checked());
    EXPECT_FALSE(tool("popMRange", "Change MRange by 1")->Visible());
    EXPECT_TRUE(tool("popMRange", "Change MRange by .10")->Visible());
    // Four levels of risks have three rows: 1000 + 1800 + 1760 = 4560.
    EXPECT_EQ(Height(icc()), 4560);
    EXPECT_FALSE(shown(icc()->pnlUnit(1)));
    EXPECT_EQ(tool("popICCView", "Enter span for prevalence")->Caption(), "Enter span of risks");
}

// A layout re-rounds the boxes and then recomputes once, not once per box.
TEST_F(DisplayWindowsTest, OneLayoutOneRefresh)
{
    int refreshes = 0;
    // Takes the place of the refresh that follows a layout. It still calls DoRefresh, so the
    // windows stay in step with the boxes while the calls are counted.
    d->layoutRefresh.setAction([&] {
        ++refreshes;
        d->DoRefresh(-1);
    });
    vw().SetupfrmDisplayICC();
    EXPECT_EQ(refreshes, 1);
    design(3, 1, "Mean difference T");
    // Laying out the new design has called the action too, so the count has to start again.
    refreshes = 0;
    vw().SetupfrmDisplayTauSq();
    EXPECT_EQ(refreshes, 1);
    refreshes = 0;
    d->Reset();
    EXPECT_EQ(refreshes, 1);
}

// The schematic as the user sees it: the mean line stands where the geometry
// says, in black, and the level lines have the right lengths.
TEST_F(DisplayWindowsTest, IccSchematicPaintsItsLines)
{
    design(2, 2, "Mean difference T");
    // Metric 2 makes the spans the entry. In metric 1 the span of level 2 would be derived and the
    // 10 set below would not hold.
    d->study().SetIccMetric(2);
    d->txtMean->setFmtDecDigits(0);
    d->txtMean->setValue(50);
    d->txtMRange(1)->setFmtDecDigits(0);
    d->txtMRange(1)->setValue(20);
    d->txtMRange(2)->setValue(10);
    d->DoRefresh(-1);
    SchematicPanel *s = icc()->pnlSchematic;
    // The panel is 3855 wide and the axis runs from 30 to 70, which is 96.375 for each unit. The
    // mean of 50 falls at 20 * 96.375 = 1927.5.
    EXPECT_NEAR(s->LineMean().X1, 1927.5, 1e-9);
    // A span of 20 about 50 runs from 40 to 60: 10 * 96.375 = 963.75 and 30 * 96.375 = 2891.25.
    // The span of 10 starts at 45, which is 1445.625.
    EXPECT_NEAR(s->LineRange(1).X1, 963.75, 1e-9);
    EXPECT_NEAR(s->LineRange(1).X2, 2891.25, 1e-9);
    EXPECT_NEAR(s->LineRange(2).X1, 1445.625, 1e-9);
    EXPECT_NEAR(s->LineRange(2).Y1, 227.5, 1e-9);
    EXPECT_EQ(icc()->pnlVal(0)->Caption(), "30");
    EXPECT_EQ(icc()->pnlVal(2)->Caption(), "70");
    EXPECT_TRUE(shown(s));

    const QImage img = s->grab().toImage();
    // Positions are in twips, 1440 to the inch, and the image is in pixels, so the screen's
    // resolution has to convert them.
    const double px = tw::screenDpi() / 1440.0;
    const int meanX = static_cast<int>(std::floor(1927.5 * px));
    // The level-1 line lies one row of 600 below the level-2 line at 227.5.
    const int y = static_cast<int>(std::lround(827.5 * px));
    // a column of the mean line far below the level lines is black
    EXPECT_EQ(QColor(img.pixel(meanX, img.height() - 2)).rgb(), QColor(Qt::black).rgb());
    // the level-1 line covers x(45) but not the space left of x(40)
    EXPECT_EQ(QColor(img.pixel(static_cast<int>(1200 * px), y)).rgb(), QColor(Qt::black).rgb());
    EXPECT_NE(QColor(img.pixel(static_cast<int>(600 * px), y)).rgb(), QColor(Qt::black).rgb());
}

TEST_F(DisplayWindowsTest, TauSchematicShowsAnInvalidSpanInRed)
{
    design(2, 1, "Risk difference");
    d->txtPrev->setValue(0.5);
    d->txtRD->setValue(0.1);
    // The ICC has to be valid, or its own message would take the place of the one about the span.
    d->txtICC(2)->setValue(0.1);
    tauMode(2);
    d->txtDRange(2)->setValue(1.995); // above the 1.99 a risk difference allows
    d->DoRefresh(-1);
    EXPECT_EQ(d->study().model.tau.ValidTauSq[0], 0);
    const SchematicLine &l = tau()->pnlSchematic->LineRange(2);
    EXPECT_EQ(l.Colour, QColor(255, 0, 0));
    EXPECT_TRUE(l.Visible);
    // 0.1 -/+ 0.9975 runs past 1, so it is moved left to end there: -0.995 to 1.
    EXPECT_NEAR(l.X1, 0.005 * 1927.5, 1e-9);
    // The axis runs from -1 to 1 over 3855, 1927.5 for each unit, so a line ending at 1 reaches
    // the right edge.
    EXPECT_NEAR(l.X2, 3855, 1e-9);
    // The footer says nothing of centring here, because the line has been moved off the mean
    // effect.
    EXPECT_EQ(tau()->pnlFooter(0)->Caption(), "Range includes 95% of effects.");
    EXPECT_EQ(tau()->msg.pnlMsgInner->Caption(), "Range of effects must be less than 2");
    const QImage img = tau()->pnlSchematic->grab().toImage();
    const double px = tw::screenDpi() / 1440.0;
    // Reads a pixel at x = 1000, well between the ends of the line, so the rounding of its ends
    // cannot matter.
    const QColor at(img.pixel(static_cast<int>(1000 * px), static_cast<int>(std::lround(l.Y1 * px))));
    EXPECT_EQ(at.rgb(), QColor(255, 0, 0).rgb());
}

TEST_F(DisplayWindowsTest, OmegaColumnAndTheTitleRule)
{
    // Entering omega sets the mark on "Show omega" and so widens the window. The mark can then be
    // cleared by hand, and the width and the title rule follow it at once.
    design(2, 1, "Mean difference T");
    tauMode(3);
    EXPECT_EQ(Width(tau()), 11935);
    EXPECT_EQ(tau()->Line13(0)->X2(), 11550);
    EXPECT_TRUE(tool("popTauSqView", "Show omega")->Checked());
    d->ActiveBar1->click(QStringLiteral("Show omega")); // unchecks it
    EXPECT_EQ(Width(tau()), 10635);
    EXPECT_EQ(tau()->Line13(0)->X2(), 10200);
    tauMode(1);
    // Going back to tau-squared makes a new layout, which must not bring the cleared column back.
    EXPECT_EQ(Width(tau()), 10635); // the next layout follows the mark
}

TEST_F(DisplayWindowsTest, OddsRatioHeadIsTwoLinesHigh)
{
    design(3, 1, "Odds ratio");
    // The heads grow upwards and downwards for the second line, from 960 and 495 to 860 and 695,
    // while the first row stays at 1600.
    EXPECT_EQ(Top(tau()->pnlTauSq(0)), 860);
    EXPECT_EQ(Height(tau()->pnlTauSq(0)), 695);
    EXPECT_EQ(tau()->Line13(5)->Y(), 510);
    EXPECT_EQ(tau()->pnlTauSq(0)->Caption(), "Tau-sq\r(log scale)");
    EXPECT_EQ(tau()->pnlExample(0)->Caption(), "\rRange of the odds ratio (raw scale) across blocks");
    EXPECT_EQ(Top(tau()->pnlUnit(3)), 1600);
    EXPECT_EQ(tau()->pnlTitle->Caption(), "The effect size (the log odds ratio) will vary across "
                                              + levelNameOf(d->study(), 3).toLower() + " and " + levelNameOf(d->study(), 2).toLower()
                                              + " as shown here.");
}

TEST_F(DisplayWindowsTest, ClosingInAlwaysOnTurnsToAutomatic)
{
    // In this test a window state of 4 stands for shown and 1 for hidden but still loaded. View
    // mode 3 is always on, 2 automatic and 1 neither of these.
    design(2, 1, "Mean difference T");
    struct Case {
        // The pointer leads to the study's own field, so one loop can set and read the view mode
        // of either window.
        QWidget *w;
        tw::WindowId window;
        int *mode;
        const char *band, *automatic, *on;
    } cases[] = {{icc(), tw::WindowId::frmDisplayICC, &d->study().IccViewMode, "popICCView", "ICC Schematic automatic",
                  "ICC Schematic always on"},
                 {tau(), tw::WindowId::frmDisplayTauSq, &d->study().TauViewMode, "popTauSqView",
                  "TauSq Schematic automatic", "TauSq Schematic always on"}};
    for (const Case &c : cases) {
        *c.mode = 3;
        // The window has to be shown first, or the close would not change its state.
        d->SynchForms(c.window, 4);
        c.w->close();
        EXPECT_EQ(*c.mode, 2);
        EXPECT_EQ(d->WindowStates[tw::slot(c.window)], 1);
        EXPECT_TRUE(tool(c.band, c.automatic)->Checked());
        EXPECT_FALSE(tool(c.band, c.on)->Checked());
        // Closing hides the form and does not destroy it, so pointers to it stay valid.
        EXPECT_TRUE(d->loadedForm(c.window) != nullptr);
        *c.mode = 1;
        d->SynchForms(c.window, 4);
        c.w->close();
        EXPECT_EQ(*c.mode, 1); // other modes stay
    }
    d->study().IccViewMode = 2;
    d->satellites().varianceShowICC(true);
    EXPECT_EQ(d->WindowStates[4], 4);
    d->study().IccViewMode = 1;
    // Hides the window first. Otherwise the state of 4 from the check above would remain and say
    // nothing about view mode 1.
    d->satellites().varianceShowICC(false);
    d->satellites().varianceShowICC(true);
    EXPECT_EQ(d->WindowStates[4], 1);
}

TEST_F(DisplayWindowsTest, ShowTauSqMovesAHighWindowDown)
{
    design(2, 1, "Mean difference T");
    // In view mode 1 a request to show the window has no effect; in mode 2 it shows it.
    d->study().TauViewMode = 1;
    d->satellites().varianceShowTauSq(true);
    EXPECT_NE(d->WindowStates[5], 4);
    d->study().TauViewMode = 2;
    // A top of 500 is too high on the screen. Showing the window moves it down until 1000 remain
    // below its lower edge.
    tw::setTop(tau(), 500);
    d->satellites().varianceShowTauSq(true);
    EXPECT_EQ(d->WindowStates[5], 4);
    EXPECT_EQ(Top(tau()), tw::ScreenHeight() - Height(tau()) - 1000);
    // Randomizing at the top level leaves nothing blocked, and that outweighs both the view mode
    // and the request.
    d->DoRandomize(2); // no blocked level: hidden whatever is asked
    d->satellites().varianceShowTauSq(true);
    EXPECT_EQ(d->WindowStates[5], 1);
}

TEST_F(DisplayWindowsTest, IccWindowSpinRules)
{
    design(2, 2, "Mean difference T");
    d->study().SetIccMetric(2);
    d->Reset();
    d->txtMRange(2)->setFmtDecDigits(0);
    d->txtMRange(2)->setValue(1);
    icc()->spnMRange(2)->clickDown(); // a span of means keeps one step above 0
    EXPECT_DOUBLE_EQ(d->txtMRange(2)->Value(), 1);
    // With a step of 10 a click goes to the next multiple, not 10 further: 47 becomes 40 going
    // down and 50 going up.
    d->study().screen.SpanStep = 10;
    d->txtMRange(2)->setValue(47);
    icc()->spnMRange(2)->clickDown();
    EXPECT_DOUBLE_EQ(d->txtMRange(2)->Value(), 40);
    d->txtMRange(2)->setValue(47);
    icc()->spnMRange(2)->clickUp();
    EXPECT_DOUBLE_EQ(d->txtMRange(2)->Value(), 50);

    // The change to a binary outcome also resets the step of 10 set above. Without that, the click
    // below would not be a step of 0.01.
    d->SetDataType(QStringLiteral("Odds ratio"));
    d->study().SetIccMetric(2);
    d->txtMRange(2)->setValue(0.01);
    icc()->spnMRange(2)->clickDown(); // a span of risks can reach 0
    EXPECT_DOUBLE_EQ(d->txtMRange(2)->Value(), 0);
    d->study().SetIccMetric(1);
    // Two decimals make the step 0.01, so 0.99 is the highest ICC that the button can reach.
    d->txtICC(2)->setFmtDecDigits(2);
    d->txtICC(2)->setValue(0.99);
    icc()->spnIcc(2)->clickUp(); // an ICC stops one step below 1
    EXPECT_DOUBLE_EQ(d->txtICC(2)->Value(), 0.99);
}

TEST_F(DisplayWindowsTest, TauWindowSpinLimits)
{
    design(2, 1, "Mean difference T");
    tauMode(2);
    // A span can be 0 but not less, so a click down leaves it there.
    d->txtDRange(2)->setValue(0);
    tau()->spnDRange(2)->clickDown();
    EXPECT_DOUBLE_EQ(d->txtDRange(2)->Value(), 0);
    tauMode(3);
    d->txtOmega(2)->setFmtDecDigits(3);
    // The button for omega stops at 2, so a click up from there changes nothing.
    d->txtOmega(2)->setValue(2);
    tau()->spnOmega(2)->clickUp();
    EXPECT_DOUBLE_EQ(d->txtOmega(2)->Value(), 2);
}

TEST_F(DisplayWindowsTest, RightClicksOpenTheirBands)
{
    design(2, 1, "Mean difference T");
    // With spans as the entry, a right click on an ICC panel opens the view menu, and the width
    // panel opens the menu for values.
    d->study().SetIccMetric(2);
    emit icc()->pnlICC(2)->mouseDown(2, 0, {});
    EXPECT_EQ(d->ActiveBar1->lastPopup(), "popICCView");
    // Button 4 is the middle one, which opens the menu for widths as well.
    emit icc()->pnlWidth(2)->mouseDown(4, 0, {});
    EXPECT_EQ(d->ActiveBar1->lastPopup(), "popMRange");
    // Now tau-squared is the entry, so the two panels change roles: the width opens the view menu
    // and tau-squared the one for values.
    tauMode(1);
    emit tau()->pnlWidth(2)->mouseDown(2, 0, {});
    EXPECT_EQ(d->ActiveBar1->lastPopup(), "popTauSqView");
    emit tau()->pnlTauSq(2)->mouseDown(2, 0, {});
    EXPECT_EQ(d->ActiveBar1->lastPopup(), "popTauSq");
}

// One design per outcome kind, grabbed as the user would see it. The PNGs
// go to TW_SCREENSHOT_DIR when it is set.
TEST_F(DisplayWindowsTest, ScreenshotsOfEachOutcomeKind)
{
    // Without the variable the string is empty: the windows are still painted and measured, but no
    // file is written.
    const QString dir = qEnvironmentVariable("TW_SCREENSHOT_DIR");
    struct Shot {
        const char *outcome, *file;
    } shots[] = {{"Mean difference T", "means"}, {"Odds ratio", "oddsratio"}, {"Risk difference", "riskdiff"}};
    for (const Shot &s : shots) {
        design(3, 1, s.outcome);
        tauMode(1);
        // Fills the boxes of each outcome, whichever one the design uses. The values stay within
        // the limits: even 4 * sqrt(0.02 + 0.01) = 0.69 is far below the 1.99 allowed for a risk
        // difference.
        d->txtICC(2)->setValue(0.1);
        d->txtICC(3)->setValue(0.05);
        d->txtPrev->setValue(0.3);
        d->txtd->setValue(0.3);
        d->txtOR->setValue(2);
        d->txtRD->setValue(0.1);
        d->txtTauSq(2)->setValue(0.02);
        d->txtTauSq(3)->setValue(0.01);
        d->DoRefresh(-1);
        for (QWidget *w : {static_cast<QWidget *>(icc()), static_cast<QWidget *>(tau())}) {
            const QImage img = w->grab().toImage();
            EXPECT_EQ(img.width(), tw::toPx(Width(w)));
            if (!dir.isEmpty())
                img.save(QDir(dir).filePath(QStringLiteral("%1-%2.png").arg(QString::fromLatin1(s.file), w->objectName())));
        }
        // Both results must be valid, or the pictures would show message panels and taller
        // windows.
        EXPECT_EQ(d->study().model.icc.ValidICC[0], 1);
        EXPECT_EQ(d->study().model.tau.ValidTauSq[0], 1);
    }
    // The cell-count window of the last (binary) design, with its menu.
    QWidget *counts = d->FormAs<frmCounts>(tw::WindowId::frmCounts);
    // Lays out and fills the window for the design just set, before the picture is taken.
    vw().FormatCounts();
    if (!dir.isEmpty())
        counts->grab().toImage().save(QDir(dir).filePath(QStringLiteral("riskdiff-frmCounts.png")));
    EXPECT_EQ(Width(counts), 11805);
}

// The cell-count window's own menu: two radio groups whose marks the main
// window's band follows, and the help document.
TEST_F(DisplayWindowsTest, CountsMenuGroupsAndHelp)
{
    auto *w = d->FormAs<frmCounts>(tw::WindowId::frmCounts);
    // The window has a command bar of its own with the same object name as the main window's, so
    // it must be looked for below w.
    auto *bar = w->findChild<tw::CommandBar *>(QStringLiteral("ActiveBar1"));
    ASSERT_NE(bar, nullptr);
    const char *menus[3][2] = {{"popDisplay", "Display"}, {"popDetails", "Details"}, {"popHelp", "Help"}};
    for (const auto &m : menus)
        EXPECT_EQ(bar->tool(QStringLiteral("MnuBand1"), QString::fromLatin1(m[0]))->Caption(), m[1]);
    // Tools are found by name, and the name can differ from the caption: "None" is shown as
    // "Minimal".
    EXPECT_EQ(bar->tool(QStringLiteral("Level of detail - None"))->Caption(), "Level of detail - Minimal");
    EXPECT_EQ(bar->tool(QStringLiteral("Counts Schematic always on"))->Caption(), "Display always on");

    bar->click(QStringLiteral("Level of detail - Moderate"));
    EXPECT_EQ(d->study().screen.CountsDetail, 2);
    // Both bars must carry the same marks, with one tool of the group checked and the others
    // cleared.
    for (tw::CommandBar *b : {bar, d->ActiveBar1}) {
        EXPECT_TRUE(b->tool(QStringLiteral("popCountsView"), QStringLiteral("Level of detail - Moderate"))->Checked());
        EXPECT_FALSE(b->tool(QStringLiteral("popCountsView"), QStringLiteral("Level of detail - Full"))->Checked());
        EXPECT_FALSE(b->tool(QStringLiteral("popCountsView"), QStringLiteral("Level of detail - None"))->Checked());
    }
    bar->click(QStringLiteral("Counts Schematic always on"));
    EXPECT_EQ(d->study().screen.CountsViewMode, 3);
    EXPECT_TRUE(tool("popCountsView", "Counts Schematic always on")->Checked());

    bar->click(QStringLiteral("PDF Low cell counts"));
    // Stops the test if nothing was opened, since the next line reads the first entry.
    ASSERT_EQ(script.shellTargets().size(), 1u);
    EXPECT_TRUE(script.shellTargets()[0].endsWith(QStringLiteral("PDF-Files/PDF Low cell counts.pdf")));
}

TEST_F(DisplayWindowsTest, ClosingTheCountsWindowInAlwaysOn)
{
    design(2, 2, "Odds ratio");
    auto *w = d->FormAs<frmCounts>(tw::WindowId::frmCounts);
    auto *bar = w->findChild<tw::CommandBar *>(QStringLiteral("ActiveBar1"));
    // Choosing this tool also shows the window, so there is something to close.
    bar->click(QStringLiteral("Counts Schematic always on"));
    ASSERT_EQ(d->WindowStates[25], 4);
    w->close();
    // As with the ICC and tau-squared windows, closing turns always on into automatic and hides
    // the form without unloading it.
    EXPECT_EQ(d->study().screen.CountsViewMode, 2);
    EXPECT_EQ(d->WindowStates[25], 1);
    EXPECT_TRUE(tool("popCountsView", "Counts Schematic automatic")->Checked());
    EXPECT_FALSE(tool("popCountsView", "Counts Schematic always on")->Checked());
    // the window's own marks wait for its menu
    EXPECT_TRUE(bar->tool(QStringLiteral("Counts Schematic always on"))->Checked());
    EXPECT_TRUE(d->loadedForm(tw::WindowId::frmCounts) != nullptr);
    // View mode 1 is not touched by closing; just the change from 3 to 2 is made.
    d->study().screen.CountsViewMode = 1;
    d->SynchForms(tw::WindowId::frmCounts, 4);
    w->close();
    EXPECT_EQ(d->study().screen.CountsViewMode, 1);
}

// The control-group mean dialog: the decimal buttons move every box to the
// count next to the level-1 span's, Apply copies both values.
TEST_F(DisplayWindowsTest, MeanDialogDecimalsAndApply)
{
    design(2, 2, "Mean difference T");
    // The dialog takes its decimals from the level-1 span, so this count has to be set before the
    // dialog opens.
    d->txtMRange(1)->setFmtDecDigits(2);
    d->txtMRange(1)->setValue(10);
    d->txtMean->setValue(50);
    d->EditMean();
    auto *w = d->FormAs<frmSetMean>(tw::WindowId::frmSetMean);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Width(w), 7140);
    EXPECT_EQ(Height(w), 3975);
    EXPECT_EQ(w->Command1(0)->text(), "< Decimals");
    EXPECT_EQ(w->Command2(0)->text(), "Apply");
    w->txtMean->setValue(50.12345);
    w->txtSpan->setValue(12.34567);
    // Going from 2 to 3 decimals rounds 50.12345 to 50.123 and 12.34567 to 12.346, and passes the
    // mean on to the main window at once.
    w->Command1(1)->click(); // Decimals >
    EXPECT_EQ(w->txtMean->FmtDecDigits(), 3);
    EXPECT_DOUBLE_EQ(w->txtMean->Value(), 50.123);
    EXPECT_DOUBLE_EQ(w->txtSpan->Value(), 12.346);
    EXPECT_EQ(d->txtMean->FmtDecDigits(), 3);
    EXPECT_DOUBLE_EQ(d->txtMean->Value(), 50.123);
    EXPECT_EQ(d->txtMRange(1)->FmtDecDigits(), 3);
    EXPECT_EQ(d->txtMRange(2)->FmtDecDigits(), 3);
    EXPECT_DOUBLE_EQ(d->txtMRange(1)->Value(), 10); // the span itself waits for Apply
    // Of these three clicks the first goes from 3 to 4 decimals and the others have no effect.
    for (int i = 0; i < 3; ++i)
        w->Command1(1)->click();
    EXPECT_EQ(d->txtMRange(1)->FmtDecDigits(), 4); // no more than 4
    // Apply copies the span as already rounded: the fourth decimal does not bring back the digits
    // of 12.34567. The dialog stays open.
    w->Command2(0)->click(); // Apply
    EXPECT_DOUBLE_EQ(d->txtMRange(1)->Value(), 12.346);
    EXPECT_EQ(d->WindowStates[24], 4);

    // While the span is being typed the standard deviation is shown as "...". It is worked out
    // when the editing ends: 10 / 4 = 2.5.
    emit w->txtSpan->textEdited(QStringLiteral("1"));
    EXPECT_TRUE(w->pnlAnnotate->Caption().endsWith(" is ..."));
    EXPECT_TRUE(w->pnlAnnotate->Caption().startsWith("The span is 4 standard deviations.  This span"));
    w->txtSpan->setValue(10);
    emit w->txtSpan->editingFinished();
    EXPECT_TRUE(w->pnlAnnotate->Caption().endsWith(" is 2.5."));
    // Ok unloads the dialog, which leaves its state at 0, not at 1 as for a hidden window.
    w->Command2(1)->click(); // Ok closes
    EXPECT_EQ(d->WindowStates[24], 0);
}

// The ICC window's ways to the control-group mean: its button, a click on an
// axis value, and the centre value lighting up for means only.
TEST_F(DisplayWindowsTest, IccWindowLeadsToTheMeanDialog)
{
    design(2, 2, "Mean difference T");
    icc()->cmdOptions->click();
    EXPECT_EQ(d->WindowStates[24], 4);
    // Closes the dialog first, so that a state of 4 after the next click can come from that click
    // alone.
    d->SynchForms(tw::WindowId::frmSetMean, 0);
    emit icc()->pnlVal(2)->clicked();
    EXPECT_EQ(d->WindowStates[24], 4);

    // sendEvent delivers the events at once, so the property can be read on the next line without
    // a real mouse or an event loop.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(icc()->pnlVal(1), &enter);
    EXPECT_EQ(icc()->pnlVal(1)->property("Highlight").toInt(), 2);
    QCoreApplication::sendEvent(icc()->pnlVal(1), &leave);
    EXPECT_EQ(icc()->pnlVal(1)->property("Highlight").toInt(), 0);
    // The leave event above has cleared the mark, so a value of 0 after this enter shows that a
    // binary outcome does not light the panel up.
    d->SetDataType(QStringLiteral("Odds ratio"));
    QCoreApplication::sendEvent(icc()->pnlVal(1), &enter);
    EXPECT_EQ(icc()->pnlVal(1)->property("Highlight").toInt(), 0);
}

} // namespace
