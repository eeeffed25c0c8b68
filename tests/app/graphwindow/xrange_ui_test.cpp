// The X-axis range dialog on a started main window: refusals in the dialog
// with their colours, storing, and the redraw after Apply.
#include "graphfixture.h"

#include "forms/controls.h"
#include "graphwindow/frmxvar.h"
#include "graphwindow/xplot.h"

#include <QApplication>
#include <QPushButton>

using namespace tw;
using namespace tw::powergraph;

namespace {

class XRangeDialog : public BuiltGraph {
protected:
    // Opens the dialog through Design::XVar for the input box x. That box decides the title, the
    // limits and the graph code under which the range is stored.
    frmXVar *open(NumBox *x) { return openDialog<frmXVar>(tw::WindowId::frmXVar, &Design::XVar, x); }
};

TEST_F(XRangeDialog, RefusedValuesTurnRedAndStoreNothing)
{
    frmXVar *dialog = open(d->txtd);
    EXPECT_EQ(dialog->pnlTitle->Caption(), QStringLiteral("Standard difference (d)"));
    EXPECT_EQ(dialog->pnlMsg->Caption(), QStringLiteral("X-axis will be set automatically"));
    EXPECT_FALSE(dialog->txtXVar[1]->isVisibleTo(dialog));
    // Option 1 is the manual mode; the value boxes stay hidden until it is chosen.
    dialog->optManual[1]->click();
    EXPECT_TRUE(dialog->txtXVar[1]->isVisibleTo(dialog));
    dialog->txtXVar[1]->setValue(0.5);
    dialog->txtXVar[2]->setValue(12);
    // Command1[1] is Ok and Command1[0] is Apply. Both run the checks, and a refused Ok leaves the
    // dialog open: window state 4 means open, 0 closed.
    dialog->Command1[1]->click();
    EXPECT_EQ(base(dialog->txtXVar[1]), QColor(255, 255, 255));
    EXPECT_EQ(base(dialog->txtXVar[2]), QColor(255, 155, 155));
    EXPECT_EQ(dialog->pnlMsg->Caption(), QStringLiteral("Values must fall in the range of -10.000 to 10.000."));
    EXPECT_EQ(dialog->pnlMsgOuter->BackColor(), QColor(255, 0, 0));
    EXPECT_EQ(d->WindowStates[13], 4); // still open after Ok
    // Mode 0 here shows that the refused range did not reach the graph's stored entry.
    EXPECT_EQ(tw::windows(*d).graph->Graph.XRange[size_t(tw::windows(*d).graph->GraphCode(d->txtd))].mode, 0);

    // Start and end are now both 0.5, so the start box, white a moment ago, must turn red as well.
    dialog->txtXVar[2]->setValue(0.5);
    dialog->Command1[0]->click();
    EXPECT_EQ(base(dialog->txtXVar[1]), QColor(255, 155, 155));
    EXPECT_EQ(dialog->pnlMsg->Caption(), QStringLiteral("The start and end values cannot be the same."));
}

TEST_F(XRangeDialog, ApplyStoresInTheOrderTypedAndRedraws)
{
    frmXVar *dialog = open(d->txtICC(2));
    dialog->optManual[1]->click();
    dialog->txtXVar[1]->setValue(0.25);
    dialog->txtXVar[2]->setValue(0.05);
    dialog->Command1[0]->click();
    // The entry is copied before the redraw has run, so these checks see exactly what Apply
    // stored.
    const XRangeEntry e = tw::windows(*d).graph->Graph.XRange[size_t(tw::windows(*d).graph->GraphCode(d->txtICC(2)))];
    EXPECT_EQ(e.mode, 1);
    EXPECT_EQ(e.from, 0.25);
    EXPECT_EQ(e.to, 0.05);
    EXPECT_EQ(dialog->pnlMsg->Caption(), QStringLiteral("X-axis will use range shown above"));
    EXPECT_EQ(d->WindowStates[13], 4);
    // The redraw follows once the click is done.
    QApplication::processEvents();
    // The stored entry keeps 0.25 to 0.05 as typed, while the sweep runs upwards, so the smaller
    // value becomes xStart.
    EXPECT_NEAR(tw::windows(*d).graph->Graph.Sweep.interval.xStart, 0.05, 1e-12);
    EXPECT_NEAR(tw::windows(*d).graph->Graph.Sweep.interval.xEnd, 0.25, 1e-12);

    // Reopened, the dialog shows what was stored; Ok closes it.
    dialog->Command1[1]->click();
    EXPECT_EQ(d->WindowStates[13], 0);
    QApplication::processEvents();
    frmXVar *again = open(d->txtICC(2));
    EXPECT_TRUE(again->optManual[1]->Value());
    EXPECT_EQ(again->txtXVar[1]->Value(), 0.25);
    EXPECT_EQ(again->rule().decimals, 3);
    EXPECT_TRUE(script.messages().empty());
}

} // namespace
