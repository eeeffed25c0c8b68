// The series values dialog on a started main window.
#include "graphfixture.h"

#include "forms/controls.h"
#include "graph/chart/graphchart.h"
#include "graphwindow/frmlvar.h"
#include "graphwindow/xplot.h"

#include <QApplication>
#include <QPushButton>

using namespace tw;

namespace {

class SeriesDialog : public BuiltGraph {
protected:
    // The member pointer tells openDialog which of the design's variables the given box is set as
    // before the dialog opens.
    frmLVar *open(NumBox *series) { return openDialog<frmLVar>(tw::WindowId::frmLVar, &Design::SeriesVar, series); }
};

TEST_F(SeriesDialog, ValuesSortedStoredAndDrawn)
{
    frmLVar *dialog = open(d->txtNT(1));
    const double current = d->txtNT(1)->Value();
    EXPECT_EQ(dialog->txtLVar[1]->Value(), current);
    EXPECT_EQ(dialog->txtLVar[2]->Value(), 2 * current);
    EXPECT_FALSE(dialog->txtLVar[3]->isVisibleTo(dialog));
    dialog->cmdAddRemove[0]->click(); // Remove keeps two
    EXPECT_EQ(tw::windows(*d).graph->Graph.SeriesCount, 2);
    // Two values are shown at first, so a third box has to be added before it is filled.
    dialog->cmdAddRemove[1]->click();
    dialog->txtLVar[1]->setValue(20);
    dialog->txtLVar[2]->setValue(50);
    dialog->txtLVar[3]->setValue(10);
    dialog->Command1[1]->click();
    const int code = tw::windows(*d).graph->GraphCode(d->txtNT(1));
    // Slot 0 holds the number of values and the values follow from slot 1, already sorted: 20, 50,
    // 10 is stored as 50, 20, 10.
    EXPECT_EQ(tw::windows(*d).graph->Graph.SeriesValues[size_t(code)][0], 3);
    EXPECT_EQ(tw::windows(*d).graph->Graph.SeriesValues[size_t(code)][1], 50);
    EXPECT_EQ(tw::windows(*d).graph->Graph.SeriesValues[size_t(code)][3], 10);
    EXPECT_EQ(d->WindowStates[8], 0);
    // Pending events are handled first, so that the chart is drawn with the new values before its
    // series are counted.
    QApplication::processEvents();
    auto *plot = qobject_cast<xPlot *>(d->loadedForm(tw::WindowId::xPlot));
    EXPECT_EQ(plot->CurrChart->PowerSeriesCount(), 3);
}

TEST_F(SeriesDialog, RefusalsAndCancel)
{
    frmLVar *dialog = open(d->txtOR);
    dialog->txtLVar[1]->setValue(2);
    dialog->txtLVar[2]->setValue(0);
    // The refused entry is reported in the dialog itself: the box at fault turns red, the other
    // stays white, and the dialog stays open.
    dialog->Command1[0]->click();
    EXPECT_EQ(base(dialog->txtLVar[2]), QColor(255, 155, 155));
    EXPECT_EQ(base(dialog->txtLVar[1]), QColor(255, 255, 255));
    EXPECT_EQ(dialog->pnlMsg->Caption(), QStringLiteral("Values must fall in the range of 0.001 to 1000.000."));
    EXPECT_EQ(dialog->pnlMsgOuter->BackColor(), QColor(255, 0, 0));
    // A count of 0 in slot 0 shows that nothing was stored, neither by the refused values nor,
    // below, by closing the window.
    EXPECT_EQ(tw::windows(*d).graph->Graph.SeriesValues[size_t(tw::windows(*d).graph->GraphCode(d->txtOR))][0], 0);
    // The close box cancels and closes, whatever the boxes hold.
    dialog->close();
    EXPECT_EQ(d->WindowStates[8], 0);
    EXPECT_EQ(tw::windows(*d).graph->Graph.SeriesValues[size_t(tw::windows(*d).graph->GraphCode(d->txtOR))][0], 0);

    frmLVar *again = open(d->txtICC(2));
    again->cmdCancel->click();
    // Cancel takes back the choice of a series variable as well, so the redrawn chart has a single
    // power series.
    EXPECT_EQ(d->SeriesVar, d->txtNone);
    EXPECT_EQ(d->WindowStates[8], 1);
    QApplication::processEvents();
    EXPECT_EQ(qobject_cast<xPlot *>(d->loadedForm(tw::WindowId::xPlot))->CurrChart->PowerSeriesCount(), 1);
}

} // namespace
