/*
 * Drives the level rows of a live main window and checks what they hold, show and do. Each test
 * calls start(), which builds the window, answers the start wizard with Cancel and loads the form,
 * leaving a two-level design with assignment at level 2. From there a test reads controls by name
 * and index, or fires their signals and spinners and then looks at the boxes, the panel captions
 * and the study behind the window. Index 0 of a control array is the template row; 1 to 4 are the
 * levels.
 */
#include "designfixture.h"

#include "forms/geometry.h"

#include <QMenu>

// One cell of the grid. The box and panel names are looked up as control arrays with the level as
// index. level1 is the starting value on row 1, and others is the one shared by rows 2 to 4, since
// the two can differ: txtNT starts at 20 on row 1 and at 2 above it.
struct CellCase {
    const char *box;
    double level1, others;
    int decimals;
    const char *panel;
    int clickCode;
};

// Initial values, decimals and click codes of the cells of every level row.
const CellCase kCells[] = {
    {"txtNT", 20, 2, 0, "pnlNT", 3},      {"txtNC", 20, 2, 0, "pnlNC", 3},
    {"txtNB", 20, 2, 0, "pnlNB", 3},      {"txtICC", 0, 0, 2, "pnlICC", 4},
    {"txtMRange", 10, 0, 0, "pnlMRange", 5}, {"txtTauSq", 0, 0, 4, "pnlTauSq", 6},
    {"txtDRange", 0, 0, 2, "pnlDRange", 7}, {"txtOmega", 0, 0, 2, "pnlOmega", 8},
    {"txtQ", 0, 0, 0, "pnlQ", 10},        {"txtRsq", 0, 0, 1, "pnlRsq", 10},
    {"txtModel", 0, 0, 0, "pnlModel", 9}, {"txtPop", 0, 0, 0, "pnlPop", 0},
    {"txtCostT", 0, 0, 0, "pnlCostT", 11}, {"txtCostC", 0, 0, 0, "pnlCostC", 11},
    {"txtCostB", 0, 0, 0, "pnlCostB", 11},
};

TEST_F(DesignTest, RowsOneToFourHoldTheirInitialValues)
{
    start();
    for (const CellCase &c : kCells) {
        for (int i = 1; i <= 4; ++i) {
            // The lookup goes by name, so the cast gives null both for a missing control and for
            // one of another type. ASSERT_NE then ends the test before the pointer is used.
            auto *box = qobject_cast<tw::NumBox *>(d->control(QString::fromLatin1(c.box), i));
            ASSERT_NE(box, nullptr) << c.box << i;
            EXPECT_DOUBLE_EQ(box->Value(), i == 1 ? c.level1 : c.others) << c.box << i;
            EXPECT_EQ(box->FmtDecDigits(), c.decimals) << c.box << i;
            auto *panel = qobject_cast<tw::CaptionPanel *>(d->control(QString::fromLatin1(c.panel), i));
            ASSERT_NE(panel, nullptr) << c.panel << i;
            // A box must be a child of its panel and the panel a child of the row: in Qt, hiding
            // the row then hides everything in it, and moving the row moves its cells along.
            EXPECT_EQ(box->parentWidget(), panel) << c.box << i;
            EXPECT_EQ(panel->parentWidget(), d->BpnlLevel(i)) << c.panel << i;
            EXPECT_EQ(panel->property("ClickCode").toInt(), c.clickCode) << c.panel;
        }
    }
    EXPECT_EQ(d->pnlLevel(1)->property("ClickCode").toInt(), 1);
    EXPECT_EQ(d->txtName(3)->property("ClickCode").toInt(), 2);
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(d->txtAssignName(i)->text(), QStringLiteral("Level ") + QString::number(i));
}

TEST_F(DesignTest, RowsAboveTheNumberOfLevelsAreHidden)
{
    start();
    // isVisibleTo asks whether a control would show if the window did, so these checks do not
    // depend on the window itself being on the screen.
    EXPECT_FALSE(d->BpnlLevel(0)->isVisibleTo(d.get())); // the template never shows
    EXPECT_TRUE(d->BpnlLevel(1)->isVisibleTo(d.get()));
    EXPECT_TRUE(d->BpnlLevel(2)->isVisibleTo(d.get()));
    EXPECT_FALSE(d->BpnlLevel(3)->isVisibleTo(d.get()));
    EXPECT_FALSE(d->BpnlLevel(4)->isVisibleTo(d.get()));
    // The highest level in use stands at 1220 and each level below it 600 further down, so level 1
    // of two is at 1820.
    EXPECT_EQ(tw::Top(d->BpnlLevel(2)), 1220);
    EXPECT_EQ(tw::Top(d->BpnlLevel(1)), 1820);
    // Role captions, names, value boxes hidden behind their captions.
    EXPECT_EQ(d->pnlLevel(1)->Caption(), "(Nested)");
    EXPECT_EQ(d->pnlLevel(2)->Caption(), "(Randomized)");
    // Row 3 is hidden in a two-level design but still carries its role caption.
    EXPECT_EQ(d->pnlLevel(3)->Caption(), "(Blocked)");
    EXPECT_EQ(d->txtName(2)->Caption(), "Level 2s");
    EXPECT_FALSE(d->txtAssignName(2)->isVisibleTo(d.get()));
    EXPECT_FALSE(d->txtNT(2)->isVisibleTo(d.get()));
    EXPECT_FALSE(d->txtICC(2)->isVisibleTo(d.get()));
    EXPECT_FALSE(d->spnNT(1)->isVisibleTo(d.get())); // linked pairs: only the control spinner
    EXPECT_TRUE(d->spnNC(1)->isVisibleTo(d.get()));
    EXPECT_FALSE(d->spnCostT(2)->isVisibleTo(d.get()));
    EXPECT_FALSE(d->chkMatch(1)->isVisibleTo(d.get()));
    EXPECT_FALSE(d->pnlICC(1)->isVisibleTo(d.get()));
    EXPECT_TRUE(d->pnlICC(2)->isVisibleTo(d.get()));
    EXPECT_FALSE(d->pnlNB(2)->isVisibleTo(d.get()));
    EXPECT_FALSE(d->pnlDRange(2)->isVisibleTo(d.get()));
    EXPECT_FALSE(d->spnModel(2)->isVisibleTo(d.get())); // the assignment level is random
    // The caption repeats the value of the hidden box: 20 in txtNT(1) gives "Treated (20)".
    EXPECT_EQ(d->pnlNT(1)->Caption(), "Treated (20)");
    EXPECT_EQ(d->pnlNC(2)->Caption(), "Control (2)");
    // The trailing spaces are part of the expected text, as the comparison is exact.
    EXPECT_EQ(d->pnlICC(2)->Caption(), "0.00        ");
    EXPECT_EQ(d->pnlModel(1)->Caption(), "   Random");
}

TEST_F(DesignTest, TemplateGeometryAndHeaders)
{
    start();
    struct G {
        QWidget *w;
        int left, width;
    };
    // Index 0 reads the template, and the last entry checks that a real row has the template's
    // left edge and width. The block cells cover the pair they stand in for: pnlNT and pnlNC run
    // from 2860 to 6060, as does pnlNB with its 3200, and the cost cells all end at 15200.
    for (const G &g : {G{d->txtName(0), 360, 900}, G{d->chkMatch(0), 2560, 300}, G{d->pnlLevel(0), 1360, 1200},
                       G{d->pnlNT(0), 2860, 1600}, G{d->pnlNC(0), 4460, 1600}, G{d->pnlNB(0), 2860, 3200},
                       G{d->pnlICC(0), 6260, 900}, G{d->pnlOmega(0), 7260, 900}, G{d->pnlQ(0), 8360, 800},
                       G{d->pnlRsq(0), 9260, 800}, G{d->pnlModel(0), 10260, 1140}, G{d->pnlCostT(0), 11600, 1800},
                       G{d->pnlCostC(0), 13400, 1800}, G{d->pnlCostB(0), 11600, 3600},
                       G{d->SSPanel1(2), 360, 2235}, G{d->SSPanel1(0), 2860, 3200}, G{d->SSPanel1(1), 6260, 1000},
                       G{d->SSPanel1(10), 7260, 1000}, G{d->SSPanel1(4), 8360, 1700}, G{d->SSPanel1(8), 10260, 1140},
                       G{d->SSPanel1(13), 11600, 3600}, G{d->pnlNT(3), 2860, 1600}}) {
        EXPECT_EQ(tw::Left(g.w), g.left) << g.w->objectName().toStdString();
        EXPECT_EQ(tw::Width(g.w), g.width) << g.w->objectName().toStdString();
    }
    EXPECT_EQ(tw::Left(d->spnNT(0)), 1300);
    EXPECT_EQ(tw::Left(d->spnCostB(2)), 3300);
    EXPECT_EQ(tw::Left(d->lineHeader(2)), 6260);
    // The line ends at 8260, so it spans the two headers SSPanel1(1) and SSPanel1(10), each 1000
    // wide, from 6260 on.
    EXPECT_EQ(tw::Left(d->lineHeader(2)) + tw::Width(d->lineHeader(2)), 8260);
    EXPECT_TRUE(d->txtName(1)->isBold());
    EXPECT_TRUE(d->pnlICC(1)->isFlat());
    EXPECT_EQ(d->pnlICC(1)->Alignment(), 4);
}

TEST_F(DesignTest, ClickOnACellAsksForItsDetails)
{
    start();
    // The signal is emitted directly, so the cell need not be visible. The panel's ClickCode
    // becomes DetailsCol and its index DetailsLevel: 4 and 2 here, 11 and 1 for pnlCostB(1) below.
    emit d->pnlICC(2)->clicked();
    EXPECT_EQ(d->DetailsCol, 4);
    EXPECT_EQ(d->DetailsLevel, 2);
    EXPECT_EQ(d->WindowStates[3], 0); // a click refreshes the details; only tau-squared opens them
    emit d->pnlCostB(1)->clicked();
    EXPECT_EQ(d->DetailsCol, 11);
    EXPECT_EQ(d->DetailsLevel, 1);
}

TEST_F(DesignTest, RightButtonOnARoleOpensTheRandomizeBand)
{
    start();
    emit d->pnlLevel(2)->mouseDown(2, 0, QPoint(10, 10));
    EXPECT_EQ(d->ActiveBar1->lastPopup(), "popRandomize");
    // The menu is closed again before the next right click opens another one.
    d->ActiveBar1->band(QStringLiteral("popRandomize"))->menu()->hide();
    emit d->pnlNB(3)->mouseDown(2, 0, QPoint(10, 10));
    EXPECT_EQ(d->ActiveBar1->lastPopup(), "popLinkN3B");
    d->ActiveBar1->band(QStringLiteral("popLinkN3B"))->menu()->hide();
}

TEST_F(DesignTest, AddingALevelShowsRowThree)
{
    start();
    d->AddLevel();
    EXPECT_EQ(d->study().var.NumLevels, 3);
    // The assignment level moves up with the new top level, from 2 to 3, so the design stays
    // hierarchical.
    EXPECT_EQ(d->study().var.RandomizedAt, 3);
    EXPECT_TRUE(d->BpnlLevel(3)->isVisibleTo(d.get()));
    // The new row takes the top place at 1220 and pushes the others down by 600 each, which brings
    // level 1 from 1820 to 2420.
    EXPECT_EQ(tw::Top(d->BpnlLevel(3)), 1220);
    EXPECT_EQ(tw::Top(d->BpnlLevel(1)), 2420);
    EXPECT_DOUBLE_EQ(d->txtNT(3)->Value(), 2);
    EXPECT_EQ(d->windowTitle(), "Three-level hierarchical design,  d (total)");
    EXPECT_TRUE(d->study().DataChanged);
}

TEST_F(DesignTest, SpinButtonsStepTheirCellWithinItsLimits)
{
    start();
    // Only the control group has a spinner while the pair is linked, so one step must raise both
    // boxes from 2 to 3 and refresh the treated caption too.
    d->spnNC(2)->clickUp();
    EXPECT_DOUBLE_EQ(d->txtNC(2)->Value(), 3);
    EXPECT_DOUBLE_EQ(d->txtNT(2)->Value(), 3); // linked pair
    EXPECT_EQ(d->pnlNT(2)->Caption(), "Treated (3)");
    // 1 is the lowest count, so a step down from it changes nothing.
    d->txtNC(1)->setValue(1);
    d->spnNC(1)->clickDown();
    EXPECT_DOUBLE_EQ(d->txtNC(1)->Value(), 1);
    d->txtICC(2)->setValue(0.99);
    d->spnIcc(2)->clickUp();
    EXPECT_DOUBLE_EQ(d->txtICC(2)->Value(), 0.99); // below 1 by one unit of the last decimal
    d->spnIcc(2)->clickDown();
    EXPECT_DOUBLE_EQ(d->txtICC(2)->Value(), 0.98);
    EXPECT_EQ(d->pnlICC(2)->Caption(), "0.98        ");
    // One click on a cost spinner adds 10, here from 0, and the linked treated cost follows.
    d->spnCostC(1)->clickUp();
    EXPECT_DOUBLE_EQ(d->txtCostC(1)->Value(), 10);
    EXPECT_DOUBLE_EQ(d->txtCostT(1)->Value(), 10);
    EXPECT_TRUE(d->study().DataChanged);
}
