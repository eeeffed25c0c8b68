// Grid layout per design: which cells of each row show, where the rows and
// the lower panels sit, and the assignment level.
#include "design.h"

#include "forms/geometry.h"

#include <cmath>

using namespace tw;

// Rebuilds the whole grid from the current metrics, data type and blocked flags, in an order that
// matters: the assignment level is found before the steps that depend on it, and the rows are
// placed before the lower area, which hangs under row 1. The recompute comes last, when the layout
// is settled.
void Design::Reset()
{
    // 1
    pnlesOuter(6)->setCaption(QStringLiteral("Effect size"));

    // 2: ICC column by entry mode
    for (int i = 1; i <= NumLevels; ++i) {
        // With metric 1 the column starts at level 2. With metric 2 the span cells take its place,
        // and level 1 has one only when DataType is 1.
        if (IccMetric == 1) {
            pnlICC(i)->setVisible(i >= 2);
            pnlMRange(i)->setVisible(false);
        } else if (IccMetric == 2) {
            pnlICC(i)->setVisible(false);
            pnlMRange(i)->setVisible(i >= 2 || DataType == 1);
        }
    }
    if (IccMetric == 1)
        SSPanel1(1)->setCaption(QStringLiteral("\rICC"));
    else if (IccMetric == 2)
        SSPanel1(1)->setCaption(QStringLiteral("Span of\r") + (DataType == 1 ? QStringLiteral("means") : QStringLiteral("risks")));

    // 3
    if (TauSqMetric == 1)
        SSPanel1(10)->setCaption(QStringLiteral("Tau-sq"));
    else if (TauSqMetric == 2)
        SSPanel1(10)->setCaption(QStringLiteral("Span of\reffects"));
    else if (TauSqMetric == 3)
        SSPanel1(10)->setCaption(QStringLiteral("Omega"));

    // 4: role of each level
    for (int i = 1; i <= NumLevels; ++i) {
        // A blocked level shows one joint cell for its number and one for its cost; an unblocked
        // level shows the T and C pairs, which lie in the same place.
        const bool blocked = chkMatch(i)->Value() != 0;
        pnlNT(i)->setVisible(!blocked);
        pnlNC(i)->setVisible(!blocked);
        pnlNB(i)->setVisible(blocked);
        pnlCostT(i)->setVisible(!blocked);
        pnlCostC(i)->setVisible(!blocked);
        pnlCostB(i)->setVisible(blocked);
        // Only a blocked level from 2 up shows one of these three cells, picked by TauSqMetric. A
        // metric outside 1 to 3 leaves a blocked level's cells as they were.
        if (i >= 2) {
            if (!blocked) {
                pnlTauSq(i)->hide();
                pnlDRange(i)->hide();
                pnlOmega(i)->hide();
            } else if (TauSqMetric >= 1 && TauSqMetric <= 3) {
                pnlTauSq(i)->setVisible(TauSqMetric == 1);
                pnlDRange(i)->setVisible(TauSqMetric == 2);
                pnlOmega(i)->setVisible(TauSqMetric == 3);
            }
        }
        for (auto *t : {txtNT(i), txtNC(i), txtNB(i), txtCostT(i), txtCostC(i), txtCostB(i)})
            t->hide();
    }
    // The loop above skips level 1 for the tau-squared, span and omega cells, so they are hidden
    // here.
    pnlICC(1)->hide();
    pnlTauSq(1)->hide();
    pnlDRange(1)->hide();
    pnlOmega(1)->hide();
    for (int i = 1; i <= NumLevels; ++i)
        for (auto *t : {txtICC(i), txtMRange(i), txtOmega(i), txtTauSq(i), txtDRange(i)})
            t->hide();

    // 5: assignment level and design titles
    RandomizedAt = NumLevels;
    // Searches downwards, so the highest unblocked level wins. With three levels and only level 3
    // blocked, RandomizedAt becomes 2; with all of them blocked it keeps NumLevels from the line
    // above.
    for (int i = NumLevels; i >= 1; --i)
        if (chkMatch(i)->Value() == 0) {
            RandomizedAt = i;
            break;
        }
    // The titles are indexed by assignment level: the entry at NumLevels is the hierarchical
    // title, those below it the randomized-blocks one.
    if (NumLevels == 2) {
        DesignTitles[1] = QStringLiteral("Two-level randomized-blocks design");
        DesignTitles[2] = QStringLiteral("Two-level hierarchical design");
    } else if (NumLevels == 3) {
        DesignTitles[1] = DesignTitles[2] = QStringLiteral("Three-level randomized-blocks design");
        DesignTitles[3] = QStringLiteral("Three-level hierarchical design");
    } else if (NumLevels == 4) {
        DesignTitles[1] = DesignTitles[2] = DesignTitles[3] = QStringLiteral("Four-level randomized-blocks design");
        DesignTitles[4] = QStringLiteral("Four-level hierarchical design");
    }

    // 6, 7
    if (RandomizedAt < NumLevels) {
        // Reached only when the top level is blocked, that is, when there is at least one
        // tau-squared cell to speak of.
        if (TauViewMode == 1 || TauViewMode == 2)
            ShowTauSq(false);
        else if (TauViewMode == 3)
            ShowTauSq(true);
    }
    SetCaption();

    // 8, 9, 10
    chkMatch(1)->hide();
    for (int i = 1; i <= NumLevels; ++i) {
        // These two levels offer no model choice, so an earlier choice is set back to 0 as well as
        // hidden. With three levels assigned at 2, only level 3 keeps its spinner.
        if (i == 1 || i == RandomizedAt) {
            txtModel(i)->setValue(0);
            spnModel(i)->hide();
        } else {
            spnModel(i)->show();
        }
    }
    pnlQ(1)->setVisible(DataType == 1);
    pnlRsq(1)->setVisible(DataType == 1);

    // 11: rows from the top level down
    int top = 620;
    for (int i = 4; i >= 1; --i) {
        if (i > NumLevels) {
            BpnlLevel(i)->hide();
        } else {
            // Hidden rows take no space. With three levels, level 3 sits at 1220, level 2 at 1820
            // and level 1 at 2420.
            top += 600;
            setTop(BpnlLevel(i), top);
            BpnlLevel(i)->show();
        }
    }

    // 12
    SetupfrmDisplayICC();
    SetupfrmDisplayTauSq();

    // 13: the lower area
    const int B = static_cast<int>(std::lround(Top(BpnlLevel(1)) + Height(BpnlLevel(1)) + 400.0));
    // B is 400 twips under the bottom of row 1, so the lower area follows the number of levels.
    // The line's ends are read before it moves, to keep its width and to align the power panel.
    const int lineLeft = Left(Line2), lineRight = Left(Line2) + Width(Line2);
    Move(Line2, lineLeft, B - 240, lineRight - lineLeft, Height(Line2));
    Move(pnlEffectSize, 240, B - 120, Width(pnlesOuter(7)) + Left(pnlesOuter(0)) + 200, 2295);
    setTop(pnlPower, B);
    // Placed from right to left: power ends where the line ends, cost goes to its left and alpha
    // to the left of cost. Each step reads the position set by the one before it.
    setLeft(pnlPower, lineRight - Width(pnlPower));
    // The outer panel takes exactly the same rectangle and is raised, so it lies over the inner
    // one.
    Move(pnlPowerOuter, Left(pnlPower), Top(pnlPower), Width(pnlPower), Height(pnlPower));
    pnlPowerOuter->raise();
    setTop(pnlCost, B);
    setLeft(pnlCost, Left(pnlPower) - Width(pnlCost) - 10);
    Move(pnlCostOuter, Left(pnlCost), Top(pnlCost), Width(pnlCost), Height(pnlCost));
    pnlCostOuter->raise();
    setTop(pnlAlphaTails, B);
    setLeft(pnlAlphaTails, Left(pnlCost) - Width(pnlAlphaTails) - 500);
    pnlAlphaTails->show();

    // 14: effect-size rows
    for (QWidget *w : {static_cast<QWidget *>(pnlPrev), static_cast<QWidget *>(pnlesOuter(0)),
                       static_cast<QWidget *>(pnlesOuter(7)), static_cast<QWidget *>(pnlesOuter(8)),
                       static_cast<QWidget *>(pnlOR), static_cast<QWidget *>(pnlRR), static_cast<QWidget *>(pnlRD),
                       static_cast<QWidget *>(pnlP2)})
        w->hide();
    setTop(pnlesOuter(0), 800);
    setTop(pnlesOuter(1), Top(pnlesOuter(0)));
    // Rows 2 to 5 share one place right under row 1, so no more than one of them may be shown at a
    // time.
    for (int k = 2; k <= 5; ++k)
        setTop(pnlesOuter(k), Top(pnlesOuter(1)) + Height(pnlesOuter(1)));
    setTop(pnlesOuter(7), Top(pnlesOuter(0)));
    setTop(pnlesOuter(8), Top(pnlesOuter(0)));
    for (int k = 0; k <= 5; ++k)
        pnlesOuter(k)->hide();
    setTop(pnlExplainES, Top(pnlesOuter(2)) + Height(pnlesOuter(2)));
    pnlExplainES->hide();
    if (DataType == 1) {
        const int row = DType == 1 ? 7 : 8;
        if (DType == 1 || DType == 2) {
            // The two effect panels share this one spinner. Qt hides a widget when its parent
            // changes, so it has to be shown again.
            spnD->setParent(pnlesOuter(row));
            spnD->show();
            pnlesOuter(7)->setVisible(DType == 1);
            pnlesOuter(8)->setVisible(DType == 2);
            pnldW->setVisible(DType == 1);
            pnldT->setVisible(DType == 2);
        }
    } else if (DataType == 2) {
        pnlExplainES->show();
        pnlesOuter(1)->show();
        pnlPrev->show();
        if (BinaryType == 1) {
            pnlesOuter(2)->show();
            pnlOR->show();
        } else if (BinaryType == 3) {
            pnlesOuter(4)->show();
            pnlRD->show();
        }
    }

    // 15
    if (Tool *t = ActiveBar1->tool(QStringLiteral("mnuMain"), QStringLiteral("Counts")))
        t->setVisible(DataType == 2);

    // 16
    DoRefresh(-1);
}
