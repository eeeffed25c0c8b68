// The graph window's port over a started main window: each graph code is its
// own box of the grid and back, the checks read the boxes they name, and the
// changes the graph window asks for land in the main window's state.
#include "graphfixture.h"

#include "composition/graph_port.h"

#include "forms/controls.h"

using namespace tw;
using namespace tw::powergraph;

namespace {

using GraphPortOverTheGrid = CostedDesign;

TEST_F(GraphPortOverTheGrid, EachCodeIsItsOwnBoxAndBack)
{
    ASSERT_GE(d->study().var.NumLevels, 2);
    const auto port = MakeGraphPort(*d);
    EXPECT_EQ(port->noInput(), d->txtNone);
    EXPECT_EQ(port->inputOf(0), d->txtNone);
    EXPECT_EQ(port->inputCode(d->txtNone), 0);
    EXPECT_EQ(port->inputCode(nullptr), 0);
    // Four codes a level from 1 (units, blocks, ICC, its span, tau-squared,
    // its span, omega, R-squared), then the single boxes from 33.
    const struct {
        int code;
        NumBox *box;
    } cases[] = {{1, d->txtNT(1)},  {6, d->txtNB(2)},  {10, d->txtICC(2)}, {17, d->txtTauSq(1)},
                 {30, d->txtRsq(2)}, {33, d->txtd},     {35, d->txtOR},     {37, d->txtRD},
                 {39, d->txtAlpha}};
    for (const auto &c : cases) {
        EXPECT_EQ(port->inputOf(c.code), c.box) << c.code;
        EXPECT_EQ(port->inputCode(c.box), c.code) << c.code;
    }
    // A box no graph varies has no code.
    EXPECT_EQ(port->inputCode(d->txtCostT(1)), 0);

    EXPECT_EQ(port->effectSizeBox(VarKind::D), d->txtd);
    EXPECT_EQ(port->effectSizeBox(VarKind::OR), d->txtOR);
    EXPECT_EQ(port->effectSizeBox(VarKind::RD), d->txtRD);
    EXPECT_DOUBLE_EQ(port->valueOf(d->txtd), 0.3);
    EXPECT_EQ(port->effectSizeCaption(), d->SSPanel10->Caption());
    EXPECT_EQ(port->sdCaption(), d->pnlSD->Caption());
}

// What the graph computes from is the study's, whatever a box still shows:
// an input's value, a level's blocked check, its covariates and the effect
// size's caption as last drawn.
TEST_F(GraphPortOverTheGrid, ValuesComeFromTheStudy)
{
    ASSERT_GE(d->study().var.NumLevels, 2);
    const auto port = MakeGraphPort(*d);
    Study &s = d->study();
    s.SetICC(2, 0.0625);
    s.SetNT(1, 37);
    s.SetD(0.4375);
    s.SetBlocked(2, !s.Blocked[2]);
    s.SetQ(2, 3);
    s.SSPanel10 = "0.1875";
    EXPECT_EQ(port->valueOf(d->txtICC(2)), 0.0625);
    EXPECT_EQ(port->valueOf(d->txtNT(1)), 37);
    EXPECT_EQ(port->valueOf(d->txtd), 0.4375);
    EXPECT_EQ(port->levelBlocked(2), s.Blocked[2]);
    EXPECT_EQ(port->covariates(2), 3);
    EXPECT_EQ(port->effectSizeCaption(), QStringLiteral("0.1875"));
}

TEST_F(GraphPortOverTheGrid, ChangesLandInTheMainWindowsState)
{
    const auto port = MakeGraphPort(*d);
    // What the port reads is the main window's state as it stands.
    EXPECT_EQ(port->NumLevels(), d->study().var.NumLevels);
    EXPECT_EQ(port->DataType(), d->study().var.DataType);
    EXPECT_EQ(port->DType(), d->study().var.DType);
    EXPECT_EQ(port->BinaryType(), d->study().var.BinaryType);
    EXPECT_EQ(port->IccMetric(), d->study().var.IccMetric);
    EXPECT_EQ(port->TauSqMetric(), d->study().var.TauSqMetric);
    for (int level = 1; level <= 4; ++level)
        EXPECT_EQ(port->LevelName(level), levelNameOf(d->study(), level)) << level;
    EXPECT_EQ(port->GroupName(0), groupNameOf(d->study(), 0));
    EXPECT_EQ(port->GroupName(1), groupNameOf(d->study(), 1));
    EXPECT_EQ(port->CurrencySymbol(), QString::fromStdString(d->study().screen.CurrencySymbol));
    EXPECT_EQ(port->CurrencyPosition(), d->study().screen.CurrencyPosition);
    EXPECT_EQ(port->PanelColour(0), d->PanelColors[0]);
    EXPECT_EQ(port->DesignValid(), d->study().calc.xValid != 0);
    port->setXVar(d->txtICC(2));
    port->setSeriesVar(d->txtd);
    port->setBatchMode(true);
    port->setLabelCorner(3);
    EXPECT_EQ(d->XVar, d->txtICC(2));
    EXPECT_EQ(d->SeriesVar, d->txtd);
    EXPECT_TRUE(d->study().BatchMode);
    EXPECT_EQ(d->LabelCorner, 3);
    EXPECT_EQ(port->XVar(), d->txtICC(2));
    EXPECT_EQ(port->SeriesVar(), d->txtd);
    EXPECT_EQ(port->LabelCorner(), 3);
    port->setBatchMode(false);
    EXPECT_FALSE(d->study().BatchMode);
}

} // namespace
