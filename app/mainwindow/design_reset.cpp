// Grid layout per design: the design model decides what shows where; this
// file writes that onto the main window's controls.
#include "design.h"

#include "mainwindow/model/design_layout_model.h"

#include "forms/geometry.h"

using namespace tw;
using namespace tw::design;

namespace {

// Keep matches neither branch, so the widget stays as it was. The layout uses this for cells on
// which it has no say.
void apply(QWidget *w, Vis v)
{
    if (v == Vis::Shown)
        w->show();
    else if (v == Vis::Hidden)
        w->hide();
}

} // namespace

// Computes the whole layout from one reading of the study and then only writes it out. Without a
// layout it returns before touching a control. The order matters further down: rows are placed
// before the area below is measured, and panels are moved before others copy their position.
void Design::Reset()
{
    const std::optional<GridLayout> layout = layoutFor(settingsOf(ReadStudy()));
    if (!layout)
        return; // the number of levels is checked where it is set
    const GridLayout &g = *layout;
    DeferredAction::Group refreshOnce(layoutRefresh);

    pnlesOuter(6)->setCaption(QStringLiteral("Effect size"));

    // ICC or span column, the heterogeneity header, the roles of the levels.
    for (int i = 1; i <= m_study.var.NumLevels; ++i) {
        const RowCells &r = g.rows[i];
        apply(pnlICC(i), r.icc);
        apply(pnlMRange(i), r.mRange);
    }
    // The headers are optional; an empty one leaves the present caption in place.
    if (g.iccHeader)
        SSPanel1(1)->setCaption(*g.iccHeader);
    if (g.hetHeader)
        SSPanel1(10)->setCaption(*g.hetHeader);
    IccWindowSpinState = g.iccWindow;
    for (int i = 1; i <= m_study.var.NumLevels; ++i) {
        const RowCells &r = g.rows[i];
        apply(pnlNT(i), r.nt);
        apply(pnlNC(i), r.nc);
        apply(pnlNB(i), r.nb);
        apply(pnlCostT(i), r.costT);
        apply(pnlCostC(i), r.costC);
        apply(pnlCostB(i), r.costB);
        apply(pnlTauSq(i), r.tauSq);
        apply(pnlDRange(i), r.dRange);
        apply(pnlOmega(i), r.omega);
        // The entry boxes of the rows in use are hidden whatever the cells show; visibility from
        // the layout applies to the panels around them.
        for (NumBox *t : {txtNT(i), txtNC(i), txtNB(i), txtCostT(i), txtCostC(i), txtCostB(i)})
            t->hide();
    }
    for (int i = 1; i <= m_study.var.NumLevels; ++i)
        for (NumBox *t : {txtICC(i), txtMRange(i), txtOmega(i), txtTauSq(i), txtDRange(i)})
            t->hide();
    // The tau-squared field speaks for the whole window state: if it is Keep, none of the state is
    // copied.
    if (g.tauWindow.tauSq != Vis::Keep)
        TauWindowSpinState = g.tauWindow;

    // Assignment level, titles, the tau-squared window and the caption.
    m_study.SetRandomizedAt(g.randomizedAt);
    for (int k = 1; k <= MaxLevels; ++k)
        if (g.titles[k])
            DesignTitles[k] = *g.titles[k];
    // There are three cases: no value leaves the window's setting alone, while true or false is
    // passed on. The test asks whether a value exists, not whether it is true.
    if (g.showTauSq)
        satellites().varianceShowTauSq(*g.showTauSq);
    satellites().scenariosSetCaption();

    // Blocked flag of level 1, sampling models, level-1 covariates.
    apply(chkMatch(1), g.rows[1].chkMatch);
    for (int i = 1; i <= m_study.var.NumLevels; ++i) {
        // Only a row the layout marks as random is set to 0; in other rows the user's choice
        // stays.
        if (g.rows[i].modelRandom)
            txtModel(i)->setValue(0);
        apply(spnModel(i), g.rows[i].spnModel);
    }
    apply(pnlQ(1), g.rows[1].q);
    apply(pnlRsq(1), g.rows[1].rsq);

    // Rows from the top level down.
    for (int i = MaxLevels; i >= 1; --i) {
        // A hidden row is not moved. It gets a new top when it is next shown.
        if (!g.rows[i].rowShown) {
            BpnlLevel(i)->hide();
            continue;
        }
        setTop(BpnlLevel(i), g.rows[i].top);
        BpnlLevel(i)->show();
    }

    satellites().varianceSetupfrmDisplayICC();
    satellites().varianceSetupfrmDisplayTauSq();

    // The area under the grid.
    LowerAreaInput in;
    // Measured only now, because the loop above has just set the top of row 1, from which the area
    // below is placed.
    in.row1Top = Top(BpnlLevel(1));
    in.row1Height = Height(BpnlLevel(1));
    in.line2Right = Left(Line2) + Width(Line2);
    in.esOuter7Width = Width(pnlesOuter(7));
    in.esOuter0Left = Left(pnlesOuter(0));
    in.powerWidth = Width(pnlPower);
    in.costWidth = Width(pnlCost);
    in.alphaWidth = Width(pnlAlphaTails);
    const LowerArea a = lowerArea(in);
    // Only the vertical position changes; left edge, width and height are handed back as they are.
    Move(Line2, Left(Line2), a.line2Y, Width(Line2), Height(Line2));
    Move(pnlEffectSize, a.effectLeft, a.effectTop, a.effectWidth, a.effectHeight);
    Move(pnlPower, a.powerLeft, a.B);
    // Copies the place pnlPower was given one line earlier, so the two panels coincide and
    // switching between digits and graph does not shift the display. Reversing the two moves would
    // use the old position. The cost panels follow the same pattern.
    Move(pnlPowerOuter, Left(pnlPower), Top(pnlPower), Width(pnlPower), Height(pnlPower));
    pnlPowerOuter->raise();
    Move(pnlCost, a.costLeft, a.B);
    Move(pnlCostOuter, Left(pnlCost), Top(pnlCost), Width(pnlCost), Height(pnlCost));
    pnlCostOuter->raise();
    Move(pnlAlphaTails, a.alphaLeft, a.B);
    pnlAlphaTails->show();

    // Effect-size rows: all hidden and stacked, then those of the outcome.
    for (QWidget *w : {static_cast<QWidget *>(pnlPrev), static_cast<QWidget *>(pnlOR),
                       static_cast<QWidget *>(pnlRR), static_cast<QWidget *>(pnlRD), static_cast<QWidget *>(pnlP2)})
        w->hide();
    const EffectRowTops tops = effectRowTops(Height(pnlesOuter(1)), Height(pnlesOuter(2)));
    // Number 6 is left out here and in the loop that shows the rows; it is the panel captioned
    // "Effect size" at the start of Reset.
    for (int k : {0, 1, 2, 3, 4, 5, 7, 8}) {
        setTop(pnlesOuter(k), tops.outer[static_cast<std::size_t>(k)]);
        pnlesOuter(k)->hide();
    }
    setTop(pnlExplainES, tops.explain);
    pnlExplainES->hide();
    const EffectRows &e = g.effect;
    // The spin control is shared by rows 7 and 8 and moves into the one named. Qt hides a widget
    // when its parent changes, hence the show. Any other row number leaves it where it is.
    if (e.spnDRow == 7 || e.spnDRow == 8) {
        spnD->setParent(pnlesOuter(e.spnDRow));
        spnD->show();
    }
    // The flags are indexed by panel number, so this list must stay the same as the one that
    // stacked and hid the panels.
    for (int k : {0, 1, 2, 3, 4, 5, 7, 8})
        pnlesOuter(k)->setVisible(e.outer[static_cast<std::size_t>(k)]);
    pnlPrev->setVisible(e.prev);
    pnlOR->setVisible(e.oddsRatio);
    pnlRR->setVisible(e.riskRatio);
    pnlRD->setVisible(e.riskDiff);
    pnlP2->setVisible(e.p2);
    pnlExplainES->setVisible(e.explain);

    if (Tool *t = ActiveBar1->tool(QStringLiteral("mnuMain"), QStringLiteral("Counts")))
        t->setVisible(g.countsMenuShown);

    layoutRefresh.request();
}
