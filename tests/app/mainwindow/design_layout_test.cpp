// The study design on the real main window: layout against the design
// model, assignment, blocked flags, the number of levels and the names.
#include "designfixture.h"

#include "forms/geometry.h"
#include "mainwindow/model/design_captions.h"
#include "mainwindow/model/design_layout_model.h"
#include "scenarios/scenarioforms.h"

#include <QAction>

#include <cmath>
#include <limits>

using namespace tw::design;

namespace {

// Asks for the widget's own hidden flag rather than isVisible(), which is also false when a parent
// is hidden. Panels can thus be checked even when the window or row that holds them is not on
// screen.
bool shows(const QWidget *w)
{
    return !w->isHidden();
}

void expectVis(const QWidget *w, Vis v, const char *what, int level)
{
    if (v == Vis::Keep)
        return;
    EXPECT_EQ(shows(w), v == Vis::Shown) << what << " of level " << level;
}

// What the window must show, written out from the layout rules of a design
// (levels, assignment level, outcome, entry modes) rather than taken from the
// layout code: rows stack from the top level down in steps of 600 from 1220,
// blocked levels show blocks and their cost, the entry mode decides the ICC
// and heterogeneity panels, and level 1 and the assignment level are random.
void expectLayoutOfTheRules(Design &w)
{
    // The expected layout is derived from the study's stored values, so a caller must first check
    // that the study holds the design it asked for, as ResetLaysOutEveryDesignByItsRules does.
    const int n = w.study().var.NumLevels, a = w.study().var.RandomizedAt;
    const bool means = w.study().var.DataType == 1;
    // Indexed by number of levels, then by assignment level, both counted from 1, hence the empty
    // entries. Only assignment at the top level is hierarchical: [3][3] is, [3][1] and [3][2] are
    // randomized blocks.
    static const char *const titles[5][5] = {
        {},
        {},
        {"", "Two-level randomized-blocks design", "Two-level hierarchical design"},
        {"", "Three-level randomized-blocks design", "Three-level randomized-blocks design",
         "Three-level hierarchical design"},
        {"", "Four-level randomized-blocks design", "Four-level randomized-blocks design",
         "Four-level randomized-blocks design", "Four-level hierarchical design"},
    };
    for (int i = 1; i <= 4; ++i) {
        SCOPED_TRACE(testing::Message() << "level " << i);
        EXPECT_EQ(shows(w.BpnlLevel(i)), i <= n);
        // Of a row beyond the levels in use only the hidden state is checked; its contents are
        // free to hold anything.
        if (i > n)
            continue;
        // With three levels, level 3 stands at 1220, level 2 at 1820 and level 1 at 2420.
        EXPECT_EQ(tw::Top(w.BpnlLevel(i)), 620 + 600 * (n - i + 1));
        const bool blocked = i > a;
        // A hidden box counts as unchecked. A blocked level must therefore show its box and have
        // it checked, while a free level passes with the box either hidden or cleared.
        EXPECT_EQ(shows(w.chkMatch(i)) ? w.chkMatch(i)->Value() != 0 : false, blocked && i > 1);
        for (const QWidget *p : {w.pnlNT(i), w.pnlNC(i), w.pnlCostT(i), w.pnlCostC(i)})
            EXPECT_EQ(shows(p), !blocked) << p->objectName().toStdString();
        for (const QWidget *p : {w.pnlNB(i), w.pnlCostB(i)})
            EXPECT_EQ(shows(p), blocked) << p->objectName().toStdString();
        EXPECT_EQ(shows(w.pnlICC(i)), i >= 2 && w.study().var.IccMetric == 1);
        // The span of means also applies to level 1, but only for a continuous outcome; the ICC
        // above starts at level 2 whatever the outcome.
        EXPECT_EQ(shows(w.pnlMRange(i)), w.study().var.IccMetric == 2 && (i >= 2 || means));
        // TauSqMetric picks one of three panels that exclude each other, and a level that is not
        // blocked shows none of them.
        EXPECT_EQ(shows(w.pnlTauSq(i)), blocked && w.study().var.TauSqMetric == 1);
        EXPECT_EQ(shows(w.pnlDRange(i)), blocked && w.study().var.TauSqMetric == 2);
        EXPECT_EQ(shows(w.pnlOmega(i)), blocked && w.study().var.TauSqMetric == 3);
        // These two levels offer no choice of model, so the spin control is hidden and the value
        // must be 0. With four levels assigned at 2, only levels 3 and 4 show the control.
        const bool random = i == 1 || i == a;
        EXPECT_EQ(shows(w.spnModel(i)), !random);
        if (random)
            EXPECT_EQ(w.txtModel(i)->Value(), 0);
        // The number boxes stay hidden in every design, even where their panel is shown.
        for (tw::NumBox *t : {w.txtNT(i), w.txtNC(i), w.txtNB(i), w.txtICC(i), w.txtTauSq(i), w.txtCostB(i)})
            EXPECT_FALSE(shows(t)) << t->objectName().toStdString();
    }
    EXPECT_FALSE(shows(w.chkMatch(1)));
    EXPECT_EQ(shows(w.pnlQ(1)), means);
    EXPECT_EQ(shows(w.pnlRsq(1)), means);
    // DesignTitles holds the titles for the current number of levels only, so the assignment level
    // alone is its index.
    EXPECT_EQ(w.DesignTitles[static_cast<std::size_t>(a)], QString::fromLatin1(titles[n][a]));
    EXPECT_TRUE(w.windowTitle().contains(QString::fromLatin1(titles[n][a])));
    // Effect-size rows: d within or total for means; the event rate and the
    // row of the binary index otherwise.
    const bool within = means && w.study().var.DType == 1, total = means && w.study().var.DType == 2;
    const bool odds = !means && w.study().var.BinaryType == 1, difference = !means && w.study().var.BinaryType == 3;
    // Entry 6 is a filler: the loop below leaves row 6 out. Rows 3 and 5 are expected to be hidden
    // in every design.
    const bool rows[9] = {false, !means, odds, false, difference, false, true, within, total};
    for (int k : {0, 1, 2, 3, 4, 5, 7, 8})
        EXPECT_EQ(shows(w.pnlesOuter(k)), rows[k]) << "effect row " << k;
    EXPECT_EQ(shows(w.pnlExplainES), !means);
    // There is one spin control for d, and it moves to whichever of the two rows is shown, so its
    // parent has to change with DType.
    if (means)
        EXPECT_EQ(w.spnD->parentWidget(), w.pnlesOuter(within ? 7 : 8));
    EXPECT_EQ(w.ActiveBar1->tool("mnuMain", "Counts")->Visible(), !means);
    // The lower area stands 400 below level 1, whose row is 420 high.
    const int B = 620 + 600 * n + 420 + 400;
    // With two levels, level 1 starts at 1820 and ends at 2240, which puts this area at 2640 and
    // the effect-size panel at 2520.
    EXPECT_EQ(tw::Top(w.pnlPower), B);
    EXPECT_EQ(tw::Top(w.pnlCost), B);
    EXPECT_EQ(tw::Top(w.pnlAlphaTails), B);
    EXPECT_EQ(tw::Top(w.pnlEffectSize), B - 120);
    // The right edges are compared, so the panel may change its width as long as it ends where
    // Line2 ends.
    EXPECT_EQ(tw::Left(w.pnlPower) + tw::Width(w.pnlPower), tw::Left(w.Line2) + tw::Width(w.Line2));
}

} // namespace

// Goes through the 2 + 3 + 4 pairs of level count and assignment level with four outcomes each, 36
// layouts in all, on one window, so leftovers of the previous design would show up too.
TEST_F(DesignTest, ResetLaysOutEveryDesignByItsRules)
{
    start();
    Design &w = *d;
    for (int n = 2; n <= 4; ++n) {
        for (int a = 1; a <= n; ++a) {
            for (const char *outcome : {"Mean difference W", "Odds ratio", "Risk difference", "Mean difference T"}) {
                SCOPED_TRACE(testing::Message() << n << " levels, assigned at " << a << ", " << outcome);
                // Setting the box changes nothing in the study until ApplyNumLevels reads it. The
                // levels must come before DoRandomize, which refuses an assignment level above the
                // current count.
                w.txtLevels->setValue(n);
                ASSERT_TRUE(w.ApplyNumLevels());
                ASSERT_TRUE(w.DoRandomize(a));
                w.SetDataType(outcome);
                EXPECT_EQ(w.study().var.NumLevels, n);
                EXPECT_EQ(w.study().var.RandomizedAt, a);
                expectLayoutOfTheRules(w);
            }
        }
    }
}

TEST_F(DesignTest, SpanAndOmegaModesLayOutByTheirRules)
{
    start();
    Design &w = *d;
    w.txtLevels->setValue(4);
    w.ApplyNumLevels();
    // Four levels assigned at 2 give two free and two blocked levels, so both the shown and the
    // hidden state of each heterogeneity panel are met.
    w.DoRandomize(2);
    for (int icc : {1, 2}) {
        for (const char *mode : {"Enter tau-squared", "Enter range of effects", "Enter omega"}) {
            // Each of the three tools is set, not just the wanted one, so that exactly one is
            // checked when ApplyBlocked reads them into TauSqMetric.
            for (const char *m : {"Enter tau-squared", "Enter range of effects", "Enter omega"})
                w.ActiveBar1->tool("popTauSqView", m)->setChecked(QLatin1String(m) == QLatin1String(mode));
            w.ApplyBlocked();
            w.study().SetIccMetric(icc);
            // The ICC mode was written straight to the study, so the window has to be laid out
            // again before it can be compared.
            w.Reset();
            SCOPED_TRACE(testing::Message() << "ICC mode " << icc << ", " << mode);
            expectLayoutOfTheRules(w);
            const char *het = w.study().var.TauSqMetric == 1 ? "Tau-sq" : w.study().var.TauSqMetric == 2 ? "Span of\reffects" : "Omega";
            EXPECT_EQ(w.SSPanel1(10)->Caption(), QString::fromLatin1(het));
            EXPECT_EQ(w.SSPanel1(1)->Caption(), icc == 1 ? QStringLiteral("\rICC") : QStringLiteral("Span of\rmeans"));
        }
    }
}

TEST_F(DesignTest, RandomizeSetsRolesFlagsAndTheMenuMark)
{
    start();
    Design &w = *d;
    w.txtLevels->setValue(3);
    w.ApplyNumLevels();
    ASSERT_TRUE(w.DoRandomize(1));
    const char *roles[5] = {"", "(Randomized)", "(Blocked)", "(Blocked)", "(Blocked)"};
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(w.pnlLevel(i)->Caption(), roles[i]);
        EXPECT_EQ(w.chkMatch(i)->Value(), i > 1 ? 1 : 0);
    }
    // The lowest checked level in use, which is one above the assignment level.
    EXPECT_EQ(w.LowestBlockedLevel, 2);
    EXPECT_EQ(w.study().screen.RandomizedLevel, 1);
    EXPECT_EQ(w.study().var.RandomizedAt, 1);
    EXPECT_TRUE(w.windowTitle().contains("Three-level randomized-blocks design"));
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(w.ActiveBar1->tool("popRandomize", randomizeToolName(k))->Checked(), k == 1);

    ASSERT_TRUE(w.DoRandomize(3));
    EXPECT_EQ(w.pnlLevel(3)->Caption(), "(Randomized)");
    EXPECT_EQ(w.pnlLevel(4)->Caption(), "(Blocked)"); // the hidden row too
    EXPECT_EQ(w.chkMatch(4)->Value(), 1);
    // Zero stands for no blocked level. Box 4 is checked, but with three levels in use its hidden
    // row does not count.
    EXPECT_EQ(w.LowestBlockedLevel, 0);
    EXPECT_EQ(w.study().var.RandomizedAt, 3);
}

TEST_F(DesignTest, AnAssignmentLevelOutsideTheLevelsIsRefused)
{
    start();
    Design &w = *d;
    w.txtLevels->setValue(3);
    w.ApplyNumLevels();
    w.DoRandomize(2);
    // Level 4 has a row in the window but is refused because the study has three levels. Each
    // refusal must leave the study, the captions and the menu mark as DoRandomize(2) set them.
    for (int level : {0, -1, 4, 5, 1000}) {
        EXPECT_FALSE(w.DoRandomize(level)) << level;
        EXPECT_EQ(w.study().screen.RandomizedLevel, 2);
        EXPECT_EQ(w.study().var.RandomizedAt, 2);
        EXPECT_EQ(w.pnlLevel(2)->Caption(), "(Randomized)");
        EXPECT_TRUE(w.ActiveBar1->tool("popRandomize", "Randomize Level 2")->Checked());
    }
    // The arguments start with the number of levels and the assignment level: first level 3 of
    // two, then a count of five. Both are refused as a whole, so the valid count of 2 in the first
    // call is not applied either.
    EXPECT_FALSE(w.ResetForDesign(2, 3, 1));
    EXPECT_FALSE(w.ResetForDesign(5, 1, 1));
    EXPECT_EQ(w.study().var.NumLevels, 3);
    EXPECT_EQ(w.study().var.RandomizedAt, 2);
}

TEST_F(DesignTest, ANumberOfLevelsOutsideTwoToFourIsRefused)
{
    start();
    Design &w = *d;
    w.txtLevels->setValue(3);
    ASSERT_TRUE(w.ApplyNumLevels());
    w.DoRandomize(1);
    w.XVar = w.txtAlpha; // a graph input that a refused change must keep
    // 1e300 fits no integer type, so it tests the conversion of the box value as well as the
    // range.
    for (double bad : {0.0, 1.0, 5.0, -3.0, 1e300}) {
        w.txtLevels->setValue(bad);
        EXPECT_FALSE(w.ApplyNumLevels()) << bad;
        EXPECT_EQ(w.study().var.NumLevels, 3);
        // A refused number does not stay in the box; it goes back to the count in use.
        EXPECT_EQ(w.txtLevels->Value(), 3);
        EXPECT_EQ(w.study().var.RandomizedAt, 1);
        EXPECT_EQ(w.XVar, w.txtAlpha);
    }
    // A value that is no finite number never reaches the box.
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        // ApplyNumLevels is not called here: the box itself rejects the value and keeps the 3 it
        // had.
        w.txtLevels->setValue(bad);
        EXPECT_EQ(w.txtLevels->Value(), 3) << bad;
        EXPECT_EQ(w.study().var.NumLevels, 3);
    }
    // Half-way values round as the runtime rounds.
    w.txtLevels->setValue(3.5);
    EXPECT_TRUE(w.ApplyNumLevels());
    EXPECT_EQ(w.study().var.NumLevels, 4);
}

TEST_F(DesignTest, AddAndRemoveLevels)
{
    start();
    Design &w = *d;
    auto tool = [&](const char *band, const QString &name) { return w.ActiveBar1->tool(band, name); };
    w.AddLevel();
    EXPECT_EQ(w.study().var.NumLevels, 3);
    // A new level also moves the assignment to the new top level, which leaves no level blocked.
    EXPECT_EQ(w.study().var.RandomizedAt, 3);
    EXPECT_TRUE(tool("popRandomize", "Randomize Level 3")->Visible());
    EXPECT_FALSE(tool("popRandomize", "Randomize Level 4")->Visible());
    EXPECT_TRUE(tool("popLinkN3", "Unlink N for Level 3")->Visible());
    EXPECT_TRUE(tool("popCostIncrements", "Increment Level 3 cost by 100")->Visible());
    EXPECT_FALSE(tool("popCosts", "Link cost for Level 4")->Visible());
    EXPECT_TRUE(tool("popLevels", "Remove a level")->Enabled());
    EXPECT_TRUE(tool("popLevels", "Add a level")->Enabled());

    w.AddLevel();
    // Assigning below the top creates blocks, so that the extra AddLevel further down has
    // something to clear.
    w.DoRandomize(2);
    EXPECT_FALSE(tool("popLevels", "Add a level")->Enabled());
    w.XVar = w.txtAlpha;
    // The menu tool is disabled by now; the direct call tests the limit in the method itself.
    w.AddLevel(); // at four: stays four, still clears the graph inputs and the blocks
    EXPECT_EQ(w.study().var.NumLevels, 4);
    EXPECT_EQ(w.study().var.RandomizedAt, 4);
    EXPECT_EQ(w.XVar, w.txtNone);
    EXPECT_TRUE(tool("popUnits", "Link N for Level 4")->Visible());

    w.DoRandomize(2);
    w.RemoveLevel();
    EXPECT_EQ(w.study().var.NumLevels, 3);
    // Removing a level assigns at the new top as well: 2 of four becomes 3 of three, and the check
    // boxes of all three levels are cleared.
    EXPECT_EQ(w.study().var.RandomizedAt, 3);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(w.chkMatch(i)->Value(), 0);
    w.RemoveLevel();
    // The first of these two calls goes from three levels to two; this one is already at the
    // minimum and must leave two.
    w.RemoveLevel();
    EXPECT_EQ(w.study().var.NumLevels, 2);
    EXPECT_FALSE(tool("popLevels", "Remove a level")->Enabled());
    EXPECT_FALSE(tool("popLinkN3", "Link N for Level 3")->Visible());
}

// Checking a box blocks that level and all above it, and clearing one frees that level and all
// below it. The assignment level is then the highest free level.
TEST_F(DesignTest, BlockedCheckBoxesStayARunUpToTheTop)
{
    start();
    Design &w = *d;
    w.txtLevels->setValue(4);
    w.ApplyNumLevels();
    // A person checks level 3: levels 3 and 4 become blocks.
    w.chkMatch(3)->click();
    EXPECT_EQ(w.study().var.RandomizedAt, 2);
    EXPECT_EQ(w.chkMatch(4)->Value(), 1);
    EXPECT_EQ(w.chkMatch(2)->Value(), 0);
    // Roles, the saved level and the menu mark wait for the next DoRandomize.
    EXPECT_EQ(w.pnlLevel(4)->Caption(), "(Randomized)");
    EXPECT_EQ(w.study().screen.RandomizedLevel, 4);
    // This holds although the role captions lag behind, because the expected layout is taken from
    // var.RandomizedAt and not from the saved screen level.
    expectLayoutOfTheRules(w);

    // Levels 2 to 4 blocked, then level 3 cleared: 1 to 3 free, 4 stays.
    w.chkMatch(2)->click();
    EXPECT_EQ(w.study().var.RandomizedAt, 1);
    // Freeing level 3 alone would leave level 2 blocked below a free level, so level 2 is cleared
    // along with it and the assignment moves from 1 to 3.
    w.chkMatch(3)->click();
    EXPECT_EQ(w.chkMatch(2)->Value(), 0);
    EXPECT_EQ(w.chkMatch(4)->Value(), 1);
    EXPECT_EQ(w.study().var.RandomizedAt, 3);
    expectLayoutOfTheRules(w);
}

TEST_F(DesignTest, ApplyBlockedInOmegaMode)
{
    start();
    Design &w = *d;
    // With two levels, assignment at 1 makes level 2 a block, the only kind of row that shows an
    // omega panel.
    w.DoRandomize(1);
    for (const char *m : {"Enter tau-squared", "Enter range of effects"})
        w.ActiveBar1->tool("popTauSqView", m)->setChecked(false);
    w.ActiveBar1->tool("popTauSqView", "Enter omega")->setChecked(true);
    w.ApplyBlocked();
    EXPECT_EQ(w.study().var.TauSqMetric, 3);
    EXPECT_TRUE(shows(w.pnlOmega(2)));
    EXPECT_FALSE(shows(w.pnlDRange(2)));
    EXPECT_EQ(w.SSPanel1(10)->Caption(), "Omega");
    EXPECT_TRUE(w.ActiveBar1->tool("popTauSqView", "Show omega")->Checked());
    // The heterogeneity window is sized for the mode too. The tolerance is there because a
    // widget's width is a whole number of pixels, not twips.
    EXPECT_NEAR(tw::Width(w.Form(tw::WindowId::frmDisplayTauSq)), 11935, 20);
    EXPECT_EQ(w.TauWindowSpinState.omega, Vis::Shown);
    EXPECT_EQ(w.TauWindowSpinState.tauSq, Vis::Hidden);

    // None of the three checked: the mode keeps its value.
    w.ActiveBar1->tool("popTauSqView", "Enter omega")->setChecked(false);
    w.ApplyBlocked();
    EXPECT_EQ(w.study().var.TauSqMetric, 3);
}

TEST_F(DesignTest, LevelNamesReachTheGridAndTheNinetySixCaptions)
{
    start();
    Design &w = *d;
    auto *dlg = w.FormAs<frmLevelNames>(tw::WindowId::frmLevelNames);
    // Entry 0 is the name of level 1, hence the i - 1 below. The names cover the awkward cases: an
    // empty one, one with an ampersand and one that looks like markup.
    const LevelNameList names = {"", "R&D Teams", "<b>High Schools</b>", "Districts"};
    for (int i = 1; i <= 4; ++i)
        dlg->txtLevelNames(i)->setText(names[static_cast<std::size_t>(i - 1)]);
    w.NamesDirty[0] = -1;
    w.ApplyLevels();
    EXPECT_EQ(levelNamesOf(w.study()), names);
    EXPECT_EQ(w.NamesDirty[0], 0);
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(w.txtName(i)->Caption(), names[static_cast<std::size_t>(i - 1)]);
        EXPECT_TRUE(shows(w.txtName(i)));
        EXPECT_FALSE(shows(w.txtAssignName(i)));
    }
    // The expected captions come from the model, so this loop proves that they reach the tools;
    // the literal strings after it pin down the wording.
    for (const ToolCaption &c : levelToolCaptions(names)) {
        const tw::Tool *t = w.ActiveBar1->tool(c.band, c.tool);
        ASSERT_NE(t, nullptr) << c.band.toStdString() << " / " << c.tool.toStdString();
        EXPECT_EQ(t->Caption(), c.caption);
        // Shown literally: an '&' of a name is no mnemonic.
        QString shown = t->action()->text();
        // Qt reads a single ampersand in an action's text as a mnemonic and a double one as the
        // character, so the doubling is undone before comparing.
        EXPECT_EQ(shown.replace("&&", "&"), c.caption);
    }
    EXPECT_EQ(w.ActiveBar1->tool("popRandomize", "Randomize Level 2")->action()->text(), "Randomize r&&d teams");
    // The empty name of level 1 is inserted as it is, which leaves the two spaces.
    EXPECT_EQ(w.ActiveBar1->tool("popLinkN1", "Link N for Level 1")->Caption(), "Link number of  for the two groups");
    // Hidden level-4 tools of a two-level design get their captions too.
    EXPECT_EQ(w.study().var.NumLevels, 2);
    EXPECT_EQ(w.ActiveBar1->tool("popCosts", "Unlink cost for Level 4")->Caption(),
              "Set cost of districts for each group separately");
}
