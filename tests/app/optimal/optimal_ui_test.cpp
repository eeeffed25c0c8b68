// The wizard and the MDES window on the real main window, with scripted
// answers for every message box.
#include "../mainwindow/designfixture.h"
#include "../guide/longnames.h"
#include "../guide/wholetext.h"
#include "windowfixture.h"

#include "host/studynames.h"

#include "composition/windows.h"
#include "optimal/frmmdes.h"
#include "optimal/frmoptimal.h"
#include "optimal/optimal.h"

#include "forms/geometry.h"

#include <QCloseEvent>
#include <QFontMetricsF>
#include <QCoreApplication>
#include <QPushButton>
#include <QSignalBlocker>
#include <cmath>

using tw::MsgAnswer;

namespace {

bool viewChecked(Design &d, const char *tool)
{
    return d.ActiveBar1->tool(QStringLiteral("Band1"), QString::fromLatin1(tool))->Checked();
}

struct Kind {
    int levels, assigned;
    const char *outcome; // nullptr: the means default
};

// Every design kind with each of the three outcome kinds.
const std::vector<Kind> &kinds()
{
    static const std::vector<Kind> all = [] {
        std::vector<Kind> v;
        for (const char *outcome : {static_cast<const char *>(nullptr), "Odds ratio", "Risk difference"})
            for (int levels = 2; levels <= 4; ++levels)
                for (int assigned = levels; assigned >= 1; --assigned)
                    v.push_back({levels, assigned, outcome});
        return v;
    }();
    return all;
}

QString describe(const Kind &k)
{
    return QStringLiteral("%1 levels at %2 %3").arg(k.levels).arg(k.assigned).arg(k.outcome ? k.outcome : "means");
}

class OptimalWindowTest : public DesignTest {
protected:
    void design(const Kind &k) { FillWorkingDesign(*d, k.levels, k.assigned, k.outcome); }
    frmOptimal *openWizard()
    {
        if (!viewChecked(*d, "gfrmOptimal"))
            d->ActiveBar1_ToolClick(QStringLiteral("gfrmOptimal"));
        return d->FormAs<frmOptimal>(tw::WindowId::frmOptimal);
    }
    std::vector<double> mainCounts()
    {
        std::vector<double> v;
        for (int k = 1; k <= d->study().var.NumLevels; ++k)
            for (auto *box : {d->txtNT(k), d->txtNC(k), d->txtNB(k)})
                v.push_back(box->Value());
        return v;
    }
    QString line0() { return d->FormAs<frmMDES>(tw::WindowId::frmMDES)->pnlMDES(0)->Caption(); }
    // The wizard's and the MDES window's controller, with what the last runs found.
    tw::optimal::Optimal &optimal() { return *tw::windows(*d).optimal; }
};

} // namespace

TEST_F(OptimalWindowTest, WizardFindsAndPastesADesignInEveryKind)
{
    start();
    for (const Kind &k : kinds()) {
        SCOPED_TRACE(describe(k).toStdString());
        design(k);
        ASSERT_EQ(d->study().calc.xValid, 1);
        frmOptimal *w = openWizard();
        ASSERT_TRUE(w->isVisible());
        const int heights[] = {0, 0, 5430, 6045, 6660};
        EXPECT_EQ(tw::Height(w), heights[k.levels]);
        for (int i = 1; i <= 4; ++i) {
            EXPECT_EQ(w->optPanelOuter(i)->isHidden(), i > k.levels);
            const bool blocked = i > k.assigned;
            if (i <= k.levels) {
                EXPECT_EQ(w->OptimalpnlNB(i)->isHidden(), !blocked);
                EXPECT_EQ(w->OptimalpnlNC(i)->isHidden(), blocked);
            }
        }
        EXPECT_EQ(w->OptimalpnlNC(k.levels)->Caption(), QStringLiteral("Find"));
        EXPECT_TRUE(w->pnlFindPower->Caption().endsWith(QStringLiteral(" needed for power of 80%, using the following settings")));

        const std::vector<double> before = mainCounts();
        w->cmdOpt(2)->click();
        EXPECT_EQ(mainCounts(), before);
        ASSERT_TRUE(w->pnlOptimalInner->Caption().startsWith(
            QStringLiteral("Numbers are shown here. Click <Paste> to copy to the main screen.")))
            << w->pnlOptimalInner->Caption().toStdString();
        EXPECT_TRUE(w->pnlOptimalCost->Caption().startsWith(QStringLiteral("Cost = ")));
        EXPECT_TRUE(w->cmdOpt(2)->isHidden());
        ASSERT_FALSE(w->cmdOpt(3)->isHidden());
        if (k.outcome)
            EXPECT_TRUE(w->optAuto(1)->isChecked()); // the user's choice is given back

        w->cmdOpt(3)->click();
        for (int lv = 1; lv <= k.levels; ++lv) {
            EXPECT_EQ(d->txtNT(lv)->Value(), optimal().ResultNT[static_cast<size_t>(lv - 1)]);
            EXPECT_EQ(d->txtNB(lv)->Value(), optimal().ResultNB[static_cast<size_t>(lv - 1)]);
        }
        EXPECT_EQ(d->study().calc.xValid, 1);
        EXPECT_GE(d->study().calc.txtPower, d->study().ReqPower);
        EXPECT_EQ(w->pnlOptimalInner->Caption(),
                  QStringLiteral("Click <Reset> to modify options or <Close> to close this panel"));
        EXPECT_TRUE(w->cmdOpt(3)->isHidden());
        EXPECT_TRUE(w->cmdOpt(1)->font().bold());
        EXPECT_TRUE(w->cmdOpt(4)->font().bold());

        // Any later change takes the window back to its set-up state.
        d->DoRefresh(-1);
        EXPECT_EQ(w->pnlOptimalInner->Caption(), QStringLiteral("Set options above, then click <Compute>"));
        EXPECT_TRUE(w->cmdOpt(3)->isHidden());
        EXPECT_FALSE(w->cmdOpt(2)->isHidden());
    }
    EXPECT_TRUE(script.allConsumed());
}

TEST_F(OptimalWindowTest, ProblemsAreNamedAndFramed)
{
    start();
    design({3, 3, nullptr});
    frmOptimal *w = openWizard();
    d->txtModel(2)->setValue(1); // a fixed effect at level 2
    d->DoRefresh(-1);
    w->cmdOpt(2)->click();
    EXPECT_EQ(w->pnlOptimalInner->Caption(),
              QStringLiteral("Optimal design cannot be computed when using a fixed-effect model at any level."));
    EXPECT_TRUE(w->cmdOpt(3)->isHidden());
    EXPECT_TRUE(w->cmdOpt(2)->font().bold());
    // The red frame of set 2 stands round the model cells.
    const int first = 4 * (2 - 1);
    ASSERT_TRUE(d->HighlightPanels.loaded(first));
    EXPECT_FALSE(d->HighlightPanels(first)->isHidden());
    // Reset takes the frame down again.
    w->cmdOpt(1)->click();
    EXPECT_TRUE(d->HighlightPanels(first)->isHidden());
}

TEST_F(OptimalWindowTest, AnInvalidDesignIsRefused)
{
    start();
    design({2, 2, nullptr});
    frmOptimal *w = openWizard();
    d->txtRsq(2)->setValue(0.5); // explained variance without a covariate
    d->DoRefresh(-1);
    ASSERT_EQ(d->study().calc.xValid, 0);
    const QString before = w->pnlOptimalInner->Caption();
    script.queueAnswer(MsgAnswer::OK);
    w->cmdOpt(2)->click();
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_EQ(script.messages().back().text, QStringLiteral("Please modify data and try again.            "));
    EXPECT_EQ(script.messages().back().title, QStringLiteral("  Optimal design wizard"));
    EXPECT_EQ(w->pnlOptimalInner->Caption(), before);
}

TEST_F(OptimalWindowTest, OptionsSpinnersAndClose)
{
    start();
    design({4, 4, nullptr});
    frmOptimal *w = openWizard();
    w->optManual(3)->click();
    EXPECT_EQ(optimal().OptimalCase, 4);
    EXPECT_EQ(w->OptimalpnlNC(3)->Caption(), QStringLiteral("Set at 2"));
    EXPECT_FALSE(w->OptimalspnNC(3)->isHidden());
    EXPECT_TRUE(w->OptimalspnNT(3)->isHidden());
    w->optManual(1)->click();
    w->optManual(2)->click();
    EXPECT_EQ(optimal().OptimalCase, 8);

    d->study().screen.NStep[2] = 10;
    w->txtNumReps(2)->setValue(5);
    w->OptimalspnNC(2)->clickUp(); // 15 snapped toward 5
    EXPECT_EQ(w->txtNumReps(2)->Value(), 10);
    w->OptimalspnNC(2)->clickDown(); // 0 is below the minimum 1; the snap climbs back
    EXPECT_EQ(w->txtNumReps(2)->Value(), 10);

    // The window's step tools set the main window's step too.
    w->ActiveBar1->click(QStringLiteral("Increment Level 2 by 100"));
    EXPECT_EQ(d->study().screen.NStep[2], 100);
    EXPECT_TRUE(d->ActiveBar1->tool(QStringLiteral("Increment Level 2 by 100"))->Checked());
    EXPECT_TRUE(w->ActiveBar1->tool(QStringLiteral("Increment Level 2 by 100"))->Checked());

    QCloseEvent close;
    QCoreApplication::sendEvent(w, &close);
    EXPECT_TRUE(w->isHidden());
    EXPECT_FALSE(viewChecked(*d, "gfrmOptimal"));
    EXPECT_TRUE(w->optManual(2)->isChecked());
    EXPECT_EQ(w->txtNumReps(2)->Value(), 10);
}

TEST_F(OptimalWindowTest, MdesOpensWithAResultInEveryKind)
{
    start();
    for (const Kind &k : kinds()) {
        SCOPED_TRACE(describe(k).toStdString());
        design(k);
        d->study().DataChanged = false;
        d->ActiveBar1_ToolClick(QStringLiteral("gfrmMDES"));
        auto *m = d->FormAs<frmMDES>(tw::WindowId::frmMDES);
        EXPECT_TRUE(m->isVisible());
        EXPECT_EQ(m->pnlMDESTop->Caption(),
                  QStringLiteral("Find the smallest effect size that can be detected with power of 80%"));
        EXPECT_TRUE(line0().startsWith(QStringLiteral("The m")) || line0().startsWith(QStringLiteral("The h")))
            << line0().toStdString();
        EXPECT_FALSE(d->study().DataChanged);
        // The user's effect stands on the main window.
        EXPECT_EQ(d->txtd->Value(), 0.4);
        EXPECT_EQ(d->txtOR->Value(), 2.5);
        d->ActiveBar1_ToolClick(QStringLiteral("gfrmMDES"));
        EXPECT_TRUE(m->isHidden());
    }
}

TEST_F(OptimalWindowTest, MdesPasteAsksAboutDecimalsAndChangesAreStale)
{
    start();
    design({2, 2, nullptr});
    d->txtd->setFmtDecDigits(2);
    d->ActiveBar1_ToolClick(QStringLiteral("gfrmMDES"));
    auto *m = d->FormAs<frmMDES>(tw::WindowId::frmMDES);
    ASSERT_TRUE(line0().startsWith(QStringLiteral("The minimum detectable effect size is")));
    ASSERT_FALSE(m->cmdMDESClose(2)->isHidden());

    script.queueAnswer(MsgAnswer::Cancel);
    m->cmdMDESClose(2)->click();
    EXPECT_EQ(script.messages().back().text,
              QStringLiteral("This will set the increment for the effect size to 0.001.            "));
    EXPECT_EQ(script.messages().back().title, QStringLiteral("Paste the effect size"));
    EXPECT_EQ(d->txtd->FmtDecDigits(), 2);
    EXPECT_EQ(d->txtd->Value(), 0.4);

    script.queueAnswer(MsgAnswer::OK);
    m->cmdMDESClose(2)->click();
    EXPECT_EQ(d->txtd->FmtDecDigits(), 3);
    EXPECT_EQ(d->txtd->Value(), optimal().MDES);
    EXPECT_GE(d->study().calc.txtPower, 0.8);
    // Lines and paste stay as the search left them.
    EXPECT_TRUE(line0().startsWith(QStringLiteral("The m")));
    EXPECT_FALSE(m->cmdMDESClose(2)->isHidden());

    // A second paste into a box with three decimals asks nothing.
    const size_t asked = script.messages().size();
    m->cmdMDESClose(2)->click();
    EXPECT_EQ(script.messages().size(), asked);

    d->txtd->setValue(0.5);
    d->DoRefresh(-1);
    EXPECT_EQ(line0(), QStringLiteral("Parameters have been changed."));
    EXPECT_TRUE(m->cmdMDESClose(2)->isHidden());
    EXPECT_TRUE(script.allConsumed());
}

TEST_F(OptimalWindowTest, MdesRefusesTheLowerDirectionOfAOneTailedTest)
{
    start();
    design({2, 2, nullptr});
    d->txtTails->setValue(1);
    d->DoRefresh(-1);
    d->ActiveBar1_ToolClick(QStringLiteral("gfrmMDES"));
    auto *m = d->FormAs<frmMDES>(tw::WindowId::frmMDES);
    ASSERT_TRUE(line0().startsWith(QStringLiteral("The m")));
    const double found = optimal().MDES;
    m->cmdComputeMDES(0)->click();
    EXPECT_TRUE(line0().startsWith(QStringLiteral("There")));
    EXPECT_TRUE(m->cmdMDESClose(2)->isHidden());
    EXPECT_EQ(optimal().MDES, found);
}

TEST_F(OptimalWindowTest, SetPowerMarksTheMdesWindowStale)
{
    start();
    design({2, 2, nullptr});
    d->ActiveBar1_ToolClick(QStringLiteral("gfrmMDES"));
    auto *m = d->FormAs<frmMDES>(tw::WindowId::frmMDES);
    ASSERT_FALSE(m->cmdMDESClose(2)->isHidden());
    d->ActiveBar1_ToolClick(QStringLiteral("Set power 85"));
    EXPECT_TRUE(m->pnlMDESTop->Caption().endsWith(QStringLiteral("85%")));
    EXPECT_TRUE(m->cmdMDESClose(2)->isHidden());

    // Every target, with the window open on a result and with it closed: its
    // title names the new target and its lines say the result is stale.
    for (int power : {90, 95, 99, 80, 85}) {
        for (bool open : {true, false}) {
            SCOPED_TRACE(testing::Message() << power << (open ? ", open" : ", closed"));
            if (!m->isVisible())
                d->ActiveBar1_ToolClick(QStringLiteral("gfrmMDES"));
            m->cmdComputeMDES(1)->click();
            ASSERT_TRUE(line0().startsWith(QStringLiteral("The minimum detectable effect size is")));
            ASSERT_FALSE(m->cmdMDESClose(2)->isHidden());
            if (!open)
                d->ActiveBar1_ToolClick(QStringLiteral("gfrmMDES"));
            ASSERT_EQ(m->isVisible(), open);
            d->ActiveBar1_ToolClick(QStringLiteral("Set power %1").arg(power));
            EXPECT_EQ(m->pnlMDESTop->Caption(),
                      QStringLiteral("Find the smallest effect size that can be detected with power of %1%").arg(power));
            EXPECT_EQ(line0(), QStringLiteral("Parameters have been changed."));
            EXPECT_EQ(m->pnlMDES(1)->Caption(), QStringLiteral("Click <Compute minimum effect size> below."));
            EXPECT_TRUE(m->cmdMDESClose(2)->isHidden());
            EXPECT_EQ(m->isVisible(), open);
        }
    }
}

// The wizard's heading lies inside its window and shows the top level's name
// whole, wrapped in its own font, or cut with the whole text in its tooltip;
// with names as users give them and with a name at its bound.
namespace {

// Every line of the heading, laid out in its own font across its text area
// the way the panel aligns it, ends above the rule under it.
::testing::AssertionResult HeadingAboveItsRule(const tw::CaptionPanel *h, const QWidget *rule)
{
    const QString text = tw::captionDisplayText(h->Caption());
    const QRect area = h->textRect();
    const QFontMetricsF fm(h->font());
    double needWidth = 0, needHeight = 0;
    const int lines = wholetext::lineCount(h->font(), text, area.width(), h->wordWrap(), needWidth, needHeight);
    double top = area.top();
    if (needHeight <= area.height() && (h->qtAlignment() & Qt::AlignVCenter))
        top += (area.height() - needHeight) / 2;
    for (int i = 1; i <= lines; ++i) {
        const double bottom = top + i * fm.height();
        if (bottom > rule->y() + 0.5)
            return ::testing::AssertionFailure() << "line " << i << " of " << lines << " ends at " << bottom
                                                 << " px, the rule starts at " << rule->y() << ": \""
                                                 << h->Caption().toStdString() << "\"";
    }
    return ::testing::AssertionSuccess();
}

} // namespace

TEST_F(OptimalWindowTest, TheWizardsHeadingIsWholeWithLongNames)
{
    std::vector<Names> names(std::begin(kNames), std::end(kNames));
    // Top levels of 300 characters, the most a name may hold.
    const std::string practices = QStringLiteral("Primary care practices ").repeated(14).left(300).toStdString();
    const std::string regions = QStringLiteral("Health regions ").repeated(21).left(300).toStdString();
    Names longest = kNames[1];
    longest.levels[1] = practices.c_str();
    longest.levels[3] = regions.c_str();
    names.push_back(longest);
    // And without a blank: the heading breaks them where its lines end.
    const std::string practicesUnbroken = QStringLiteral("Primarycarepractices").repeated(15).toStdString();
    const std::string regionsUnbroken = QStringLiteral("Healthregions").repeated(24).left(300).toStdString();
    Names unbroken = longest;
    unbroken.script = "unbroken Latin";
    unbroken.levels[1] = practicesUnbroken.c_str();
    unbroken.levels[3] = regionsUnbroken.c_str();
    names.push_back(unbroken);
    ASSERT_EQ(practicesUnbroken.size(), 300u);
    ASSERT_EQ(regionsUnbroken.size(), 300u);
    start();
    for (int levels : {2, 4})
        for (const Names &n : names) {
            const bool atBound = &n == &names.back() || &n == &names.back() - 1;
            SCOPED_TRACE(testing::Message() << levels << " levels, " << n.script << (atBound ? " at the bound" : ""));
            design({levels, levels, nullptr});
            useNames(*d, n);
            frmOptimal *w = openWizard();
            ASSERT_TRUE(w->isVisible());
            const tw::CaptionPanel *h = w->pnlFindPower;
            const QFrame *rule = w->Line9(1);
            const QString whole = h->Caption();
            ASSERT_TRUE(whole.contains(levelNameOf(d->study(), levels).toLower()));
            ASSERT_TRUE(whole.endsWith(QStringLiteral(" needed for power of 80%, using the following settings")));
            const QRect inWindow(h->mapTo(w, h->textRect().topLeft()), h->textRect().size());
            EXPECT_TRUE(w->rect().contains(inWindow)) << inWindow.right() << " past " << w->rect().right();
            if (h->isCut()) {
                EXPECT_EQ(h->toolTip(), whole);
            } else if (&n != &names.back()) {
                const QRectF area(h->textRect());
                const QFontMetricsF fm(h->font());
                const QRectF need = fm.boundingRect(area, Qt::TextWordWrap | Qt::AlignLeft, whole);
                const double lines = std::round(need.height() / fm.lineSpacing());
                EXPECT_LE(need.width(), area.width() + 0.5) << whole.toStdString();
                EXPECT_LE(lines * fm.height(), area.height() + 0.5) << whole.toStdString();
            }
            // Whole, in lines above its rule, the rule inside the heading and
            // the rows below both.
            EXPECT_FALSE(h->isCut()) << whole.toStdString();
            EXPECT_TRUE(wholetext::CaptionReadable(h));
            EXPECT_TRUE(wholetext::InsideItsHolders(h, w, wholetext::TextBlock(h)));
            EXPECT_TRUE(HeadingAboveItsRule(h, rule));
            EXPECT_TRUE(h->rect().contains(rule->geometry()));
            const QWidget *firstRow = w->optPanelOuter(levels);
            EXPECT_GE(firstRow->mapTo(w, QPoint(0, 0)).y(), h->mapTo(w, QPoint(0, h->height())).y());
            EXPECT_LE(w->pnlOptCommands->mapTo(w, QPoint(0, w->pnlOptCommands->height())).y(), w->height());
            // Ordinary names leave every place as it was designed, in twips.
            if (std::string_view(n.script) == "short Latin") {
                EXPECT_EQ(h->geometry(), QRect(tw::toPx(360), 0, tw::toPx(9360), tw::toPx(735)));
                EXPECT_EQ(rule->y(), tw::toPx(600));
                for (int i = levels, y = 800; i >= 1; --i, y += 615)
                    EXPECT_EQ(w->optPanelOuter(i)->y(), tw::toPx(y)) << "row " << i;
                const int below = 800 + levels * 615;
                EXPECT_EQ(w->pnlOptimalCost->y(), tw::toPx(below));
                EXPECT_EQ(w->pnlOptimalOuter->y(), tw::toPx(below + 800));
                EXPECT_EQ(w->pnlOptCommands->y(), tw::toPx(below + 2000));
                EXPECT_EQ(w->height(), tw::toPx(below + 3400));
            }
            d->ActiveBar1_ToolClick(QStringLiteral("gfrmOptimal"));
            ASSERT_FALSE(w->isVisible());
        }
    EXPECT_TRUE(script.allConsumed());
}

TEST_F(OptimalWindowTest, BinaryLevelOneKeepsTheUsersChoice)
{
    start();
    design({2, 2, "Odds ratio"});
    frmOptimal *w = openWizard();
    w->optManual(1)->click();
    w->txtNumReps(1)->setValue(30);
    optimal().ReDisplayOptimal();
    w->cmdOpt(2)->click();
    EXPECT_TRUE(w->optManual(1)->isChecked());
    // The level-1 size the search held is the user's own, at least the
    // smallest free of low counts.
    EXPECT_GE(w->txtNumReps(1)->Value(), 30);
    EXPECT_EQ(optimal().ResultNT[0], w->txtNumReps(1)->Value());
}

TEST_F(OptimalWindowTest, ComputationFramesStayWhileTheWizardIsOpen)
{
    start();
    design({3, 3, nullptr});
    openWizard();
    d->txtRsq(2)->setValue(0.5); // covariance explained at level 2 without a covariate
    d->DoRefresh(-1);
    ASSERT_EQ(d->study().calc.xValid, 0);
    const int level2Frame = 4 * (3 - 1); // set 3: level 2
    ASSERT_TRUE(d->HighlightPanels.loaded(level2Frame));
    EXPECT_FALSE(d->HighlightPanels(level2Frame)->isHidden());
}

// The target power set once is what the wizard's heading and search and the
// detectable effect's title read.
TEST_F(OptimalWindowTest, TheTargetPowerSetOnceReachesTheWizardAndTheMdesWindow)
{
    start();
    design({2, 2, nullptr});
    d->ActiveBar1_ToolClick(QStringLiteral("Set power 90"));
    EXPECT_DOUBLE_EQ(d->study().ReqPower, 0.90);
    frmOptimal *w = openWizard();
    EXPECT_TRUE(w->pnlFindPower->Caption().endsWith(
        QStringLiteral(" needed for power of 90%, using the following settings")));
    w->cmdOpt(2)->click();
    w->cmdOpt(3)->click();
    EXPECT_GE(d->study().calc.txtPower, 0.90);
    d->ActiveBar1_ToolClick(QStringLiteral("gfrmMDES"));
    EXPECT_TRUE(d->FormAs<frmMDES>(tw::WindowId::frmMDES)->pnlMDESTop->Caption().endsWith(QStringLiteral("90%")));
}

// The wizard's options and manual counts are kept by the study: a widget
// changed behind its back is drawn over by the set-up and never read by a run.
TEST_F(OptimalWindowTest, TheRunAndTheSetUpReadTheWizardsChoicesFromTheStudy)
{
    start();
    design({3, 3, nullptr});
    frmOptimal *w = openWizard();
    w->optManual(1)->click();
    w->txtNumReps(1)->setValue(30);
    w->cmdOpt(2)->click();
    ASSERT_FALSE(w->cmdOpt(3)->isHidden());
    const auto nt = optimal().ResultNT, nc = optimal().ResultNC, nb = optimal().ResultNB;
    EXPECT_EQ(nt[0], 30);
    EXPECT_EQ(optimal().OptimalCase, 2);

    auto tamper = [w] {
        const QSignalBlocker reps(w->txtNumReps(1)), manual(w->optManual(2)), automatic(w->optAuto(2));
        w->txtNumReps(1)->setValue(7);
        w->optManual(2)->setChecked(true);
    };
    tamper();
    w->cmdOpt(1)->click(); // Reset
    EXPECT_EQ(w->OptimalpnlNC(1)->Caption(), QStringLiteral("Set at 30"));
    EXPECT_EQ(w->OptimalpnlNC(2)->Caption(), QStringLiteral("Use optimal"));
    EXPECT_TRUE(w->OptimalspnNC(2)->isHidden());
    EXPECT_EQ(optimal().OptimalCase, 2);
    EXPECT_EQ(w->txtNumReps(1)->Value(), 30);
    EXPECT_TRUE(w->optAuto(2)->isChecked());

    tamper();
    w->cmdOpt(2)->click(); // Compute, with no redisplay before the run
    EXPECT_EQ(optimal().OptimalCase, 2);
    EXPECT_EQ(optimal().ResultNT, nt);
    EXPECT_EQ(optimal().ResultNC, nc);
    EXPECT_EQ(optimal().ResultNB, nb);
}

// What the run of a binary outcome fixes at level 1 and what it gives back
// afterwards reach the study, so the next set-up draws the same.
TEST_F(OptimalWindowTest, TheBinaryRunLeavesItsLevelOneChoiceInTheStudy)
{
    start();
    design({2, 2, "Odds ratio"});
    frmOptimal *w = openWizard();
    w->cmdOpt(2)->click();
    ASSERT_FALSE(w->cmdOpt(3)->isHidden());
    w->cmdOpt(1)->click();
    EXPECT_TRUE(w->optAuto(1)->isChecked());
    EXPECT_EQ(w->OptimalpnlNC(1)->Caption(), QStringLiteral("Use optimal"));

    // A manual count below the smallest free of low counts is raised by the
    // run; the raised count is the one the set-up shows next.
    w->optManual(1)->click();
    w->txtNumReps(1)->setValue(1);
    w->cmdOpt(2)->click();
    ASSERT_FALSE(w->cmdOpt(3)->isHidden());
    const double raised = optimal().ResultNT[0];
    ASSERT_GT(raised, 1);
    w->cmdOpt(1)->click();
    EXPECT_TRUE(w->optManual(1)->isChecked());
    EXPECT_EQ(w->txtNumReps(1)->Value(), raised);
    EXPECT_EQ(w->OptimalpnlNC(1)->Caption(), QStringLiteral("Set at ") + QString::number(raised));
}

// The wizard's port reads the effect, the tails and the rate from the study,
// whatever its boxes still show, and what the wizard pastes lands in the
// study first and then in the boxes.
TEST_F(OptimalWindowTest, ThePortReadsAndWritesTheStudy)
{
    start();
    using Effect = tw::OptimalPort::Effect;
    tw::OptimalPort &port = optimal().port();
    tw::Study &s = d->study();
    const double shownD = d->txtd->Value();
    s.SetD(shownD + 0.125);
    s.SetDecimals(tw::Study::Decimals::D, 0, 4);
    s.SetTails(1);
    s.SetPrev(0.3125);
    EXPECT_EQ(port.EffectValue(Effect::d), shownD + 0.125);
    EXPECT_EQ(port.EffectDecimals(Effect::d), 4);
    EXPECT_EQ(port.Tails(), 1);
    EXPECT_EQ(port.Prevalence(), 0.3125);

    const int L = s.var.NumLevels;
    port.ApplyCounts({31, 7, 5, 3}, {29, 6, 4, 2}, {1, 2, 3, 4});
    for (int k = 1; k <= L; ++k) {
        const auto i = static_cast<size_t>(k);
        const std::array<double, 4> nt{31, 7, 5, 3}, nc{29, 6, 4, 2};
        EXPECT_EQ(s.engine.txtNT[i], nt[i - 1]) << k;
        EXPECT_EQ(s.engine.txtNC[i], nc[i - 1]) << k;
        EXPECT_EQ(s.engine.txtNB[i], double(k)) << k;
        EXPECT_EQ(d->txtNT(k)->Value(), s.engine.txtNT[i]) << k;
    }
    port.PasteEffect(Effect::RD, 0.15);
    EXPECT_EQ(s.var.txtRD, 0.15);
    EXPECT_EQ(s.screen.rdDecimals, 3);
    EXPECT_EQ(d->txtRD->Value(), 0.15);
    EXPECT_EQ(d->txtRD->FmtDecDigits(), 3);
}
