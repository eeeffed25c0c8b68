// The graph window driven as a user would: its menus after a build, the X
// and series tools, both dialogs with their refusals, the close rules, point
// selection and the outputs, with scripted answers for every modal window.
#include "graphfixture.h"
#include "../guide/wholetext.h"
#include "../../support/desktopenv.h"
#include "ui/qtui.h"

#include "graph/chart/graphchart.h"
#include "graphwindow/dialogparts.h"
#include "graphwindow/frmlvar.h"
#include "graphwindow/frmxvar.h"
#include "graphwindow/xplot.h"
#include "guide/guideforms.h"

#include "forms/commandbar.h"
#include "forms/controls.h"
#include "forms/geometry.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <cmath>
#include <QTextDocument>
#include <functional>
#include <cmath>
#include <map>
#include <set>

using namespace tw;
using namespace tw::graphwin;
using namespace tw::powergraph;

namespace {

// Light red marks a box whose value a dialog refuses and white a box it accepts. Plain red is the
// frame around the message panel while a refusal is shown.
const QColor kLightRed(255, 155, 155), kWhiteBox(255, 255, 255), kRed(255, 0, 0);

// Starts each test with a graph already built from the main window's current X and series inputs,
// so the bodies can begin with a click.
class GraphWindow : public CostedDesign {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the build on the next line already works on d.
        CostedDesign::SetUp();
        tw::windows(*d).graph->MakeGraph(d->XVar, d->SeriesVar, false);
        // A fatal failure here makes the test framework skip the test body, so no test runs
        // against a window without a graph.
        ASSERT_TRUE(tw::windows(*d).graph->GraphBuilt);
    }
    // Callers use the returned tool at once, without a null test, so a wrong band or name ends the
    // run instead of failing one check.
    Tool *tool(const char *band, const QString &name) { return plot()->ActiveBar1->tool(QString::fromLatin1(band), name); }
    // Takes the name without a band, unlike tool(). A modal window opens inside this call, so its
    // scripted answer has to be queued beforehand.
    void click(const QString &name) { plot()->ActiveBar1->click(name); }
    // The queued redraw of a dialog's Ok or Apply.
    void settle() { QCoreApplication::processEvents(); }
    // The cast gives null when the form is not loaded, and the tests read that null as "no dialog
    // was opened".
    frmXVar *xDialog() { return qobject_cast<frmXVar *>(d->loadedForm(tw::WindowId::frmXVar)); }
    frmLVar *lDialog() { return qobject_cast<frmLVar *>(d->loadedForm(tw::WindowId::frmLVar)); }
    // Lower case because the "Number of" captions run on in lower case. The ICC titles keep the
    // level name as it is, so those checks call levelNameOf directly.
    QString level(int k) { return levelNameOf(d->study(), k).toLower(); }
};

TEST_F(GraphWindow, MenusAfterTheFirstBuild)
{
    // The default X input is the unit count of the highest level, so the expected tool names are
    // built from the design instead of being fixed.
    const int top = d->study().var.NumLevels;
    EXPECT_EQ(d->XVar, d->txtNT(top));
    EXPECT_TRUE(tool("popXAxis", QStringLiteral("X Number of Level %1").arg(top))->Checked());
    EXPECT_TRUE(tool("popLAxis", QStringLiteral("L None"))->Checked());
    // The input on the X axis is greyed in the series menu, which keeps one input from being
    // chosen for both roles.
    EXPECT_FALSE(tool("popLAxis", QStringLiteral("L Number of Level %1").arg(top))->Enabled());
    EXPECT_EQ(tool("popXAxis", QStringLiteral("X Number of Level 1"))->Caption(), QStringLiteral("Number of ") + level(1));
    // DType 1 gives "within"; any other value is expected to give "total".
    EXPECT_EQ(tool("popXAxis", QStringLiteral("X Std difference, d"))->Caption(),
              d->study().var.DType == 1 ? QStringLiteral("d (within)") : QStringLiteral("d (total)"));
    EXPECT_FALSE(tool("popXAxis", QStringLiteral("X ICC for Level 1"))->Visible());
    EXPECT_TRUE(plot()->SeparatorAbove(QStringLiteral("X ICC for Level %1").arg(top)));
    // One line: no arrows between lines.
    EXPECT_FALSE(tool("Band1", QStringLiteral("Up"))->Visible());
    EXPECT_FALSE(tool("Band1", QStringLiteral("Down"))->Visible());
    EXPECT_EQ(plot()->windowTitle(), QStringLiteral("Graph"));
}

TEST_F(GraphWindow, AnXToolRedrawsAndTheCheckedOneOpensTheRangeDialog)
{
    // The first click finds the tool unchecked, so it changes the input and redraws without a
    // dialog. The same click further down finds it checked and opens the range dialog, leaving the
    // input alone.
    click(QStringLiteral("X ICC for Level 2"));
    EXPECT_EQ(d->XVar, d->txtICC(2));
    // 10 is the code of the level 2 ICC. The series side uses the same code, both as SeriesCode
    // and as the index into SeriesValues.
    EXPECT_EQ(tw::windows(*d).graph->Graph.XCode, 10);
    EXPECT_EQ(plot()->CurrChart->XTitle(), QStringLiteral("ICC for ") + levelNameOf(d->study(), 2));
    EXPECT_TRUE(tool("popXAxis", QStringLiteral("X ICC for Level 2"))->Checked());
    EXPECT_FALSE(tool("popLAxis", QStringLiteral("L ICC for Level 2"))->Enabled());
    EXPECT_EQ(xDialog(), nullptr);

    click(QStringLiteral("X ICC for Level 2"));
    ASSERT_NE(xDialog(), nullptr);
    // Slot 13 belongs to the range dialog: 4 while it is open, 0 once Ok has closed it.
    EXPECT_EQ(d->WindowStates[13], 4);
    EXPECT_EQ(xDialog()->pnlTitle->Caption(), QStringLiteral("ICC for ") + levelNameOf(d->study(), 2));
    EXPECT_EQ(xDialog()->pnlMsg->Caption(), QStringLiteral("X-axis will be set automatically"));
    // With the automatic range chosen there is nothing to enter, so the value boxes stay hidden.
    EXPECT_FALSE(xDialog()->txtXVar[1]->isVisibleTo(xDialog()));
    EXPECT_EQ(d->XVar, d->txtICC(2));
}

TEST_F(GraphWindow, RangeDialogRefusesThenStoresAndRedraws)
{
    // Puts the standard difference on the X axis. Its code is 33, which is why the stored range is
    // read from XRange[33] below.
    click(QStringLiteral("X Std difference, d"));
    click(QStringLiteral("Modify range for X-axis"));
    frmXVar *x = xDialog();
    ASSERT_NE(x, nullptr);
    x->optManual[1]->click();
    EXPECT_EQ(x->pnlMsg->Caption(), QStringLiteral("X-axis will use range shown above"));
    // 0.1 lies within -10 to 10 and 12 does not, so the second box alone turns light red.
    x->txtXVar[1]->setValue(0.1);
    x->txtXVar[2]->setValue(12);
    x->Command1[1]->click(); // Ok
    EXPECT_EQ(BoxColor(x->txtXVar[2]), kLightRed);
    EXPECT_EQ(BoxColor(x->txtXVar[1]), kWhiteBox);
    EXPECT_EQ(x->pnlMsg->Caption(), QStringLiteral("Values must fall in the range of -10.000 to 10.000."));
    EXPECT_EQ(x->pnlMsgOuter->BackColor(), kRed);
    // A refused Ok leaves the dialog open and stores nothing: the mode is still 0, the automatic
    // range.
    EXPECT_EQ(d->WindowStates[13], 4);
    EXPECT_EQ(tw::windows(*d).graph->Graph.XRange[33].mode, 0);

    // Both values are now in range but equal, so neither box can be blamed alone and both are
    // marked.
    x->txtXVar[2]->setValue(0.1);
    x->Command1[0]->click(); // Apply
    EXPECT_EQ(BoxColor(x->txtXVar[1]), kLightRed);
    EXPECT_EQ(BoxColor(x->txtXVar[2]), kLightRed);
    EXPECT_EQ(x->pnlMsg->Caption(), QStringLiteral("The start and end values cannot be the same."));

    // A start above the end is accepted. The pair is stored as entered, from 0.8 to 0.1, while the
    // chart still runs upward and has 0.1 as its first point.
    x->txtXVar[1]->setValue(0.8);
    x->Command1[0]->click();
    EXPECT_EQ(BoxColor(x->txtXVar[1]), kWhiteBox);
    EXPECT_NE(x->pnlMsgOuter->BackColor(), kRed);
    // Mode 1 is the manual range; from and to are compared exactly because they are stored without
    // any arithmetic.
    EXPECT_EQ(tw::windows(*d).graph->Graph.XRange[33].mode, 1);
    EXPECT_EQ(tw::windows(*d).graph->Graph.XRange[33].from, 0.8);
    EXPECT_EQ(tw::windows(*d).graph->Graph.XRange[33].to, 0.1);
    // Apply only queues the redraw, so events must run before the chart is read; otherwise it
    // would still show the old range.
    settle();
    EXPECT_NEAR(plot()->CurrChart->XAt(1), 0.1, 1e-9);
    EXPECT_EQ(d->WindowStates[13], 4); // Apply keeps the dialog

    // Ok with the values Apply has already accepted passes the checks again and closes the dialog.
    x->Command1[1]->click();
    EXPECT_EQ(d->WindowStates[13], 0);
    settle();
    // Opened again for the same input: the stored range comes back.
    click(QStringLiteral("Modify range for X-axis"));
    ASSERT_NE(xDialog(), nullptr);
    EXPECT_TRUE(xDialog()->optManual[1]->Value());
    EXPECT_EQ(xDialog()->txtXVar[1]->Value(), 0.8);
}

TEST_F(GraphWindow, GuardedToolsWaitForTheDialogOthersWork)
{
    click(QStringLiteral("Modify range for X-axis"));
    ASSERT_NE(xDialog(), nullptr);
    // The input is remembered before the guarded click, to prove that the refusal leaves it in
    // place.
    const NumBox *x = d->XVar;
    // Queued before the click because the message box asks for its answer while the click is still
    // running.
    script.queueAnswer(MsgAnswer::OK);
    click(QStringLiteral("X Alpha"));
    ASSERT_EQ(script.messages().size(), 1u);
    // The padding is part of the text compared: 17 spaces when a tool is refused, 16 when the
    // close box is.
    EXPECT_EQ(script.messages()[0].text, QStringLiteral("Please close the dialog box and try again.") + QString(17, u' '));
    EXPECT_EQ(script.messages()[0].title, QStringLiteral("Dialog box open"));
    EXPECT_EQ(d->XVar, x);
    // Colours do not touch what the dialog edits, so this tool works while it is open. Choosing
    // scheme 2 also unchecks scheme 1.
    click(QStringLiteral("Colors 2"));
    EXPECT_EQ(tw::windows(*d).graph->Graph.ColorScheme, 2);
    EXPECT_TRUE(tool("popColors", QStringLiteral("Colors 2"))->Checked());
    EXPECT_FALSE(tool("popColors", QStringLiteral("Colors 1"))->Checked());
    // The close box too waits, with its own text.
    script.queueAnswer(MsgAnswer::OK);
    plot()->close();
    EXPECT_EQ(script.messages().back().text, QStringLiteral("Please close the dialog box and try again.") + QString(16, u' '));
    // Still 4, so the refused close left the graph window open.
    EXPECT_EQ(d->WindowStates[14], 4);
}

TEST_F(GraphWindow, SeriesDialogChecksSortsStoresAndDraws)
{
    click(QStringLiteral("X Std difference, d"));
    // Read before the series tool is clicked, because the dialog is expected to offer the input's
    // present value as the first series value.
    const double icc = d->txtICC(2)->Value();
    click(QStringLiteral("L ICC for Level 2"));
    frmLVar *l = lDialog();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(d->SeriesVar, d->txtICC(2));
    EXPECT_EQ(tw::windows(*d).graph->Graph.SeriesCode, 10);
    EXPECT_EQ(l->txtLVar[1]->Value(), icc);
    // A first opening shows two value boxes; the third stays hidden until Add raises the count to
    // 3.
    EXPECT_TRUE(l->txtLVar[2]->isVisibleTo(l));
    EXPECT_FALSE(l->txtLVar[3]->isVisibleTo(l));
    EXPECT_EQ(l->pnlMsg->Caption(), QStringLiteral("Click <Add> and then enter a value."));
    l->cmdAddRemove[0]->click(); // Remove holds two
    EXPECT_EQ(tw::windows(*d).graph->Graph.SeriesCount, 2);
    l->cmdAddRemove[1]->click();
    EXPECT_EQ(tw::windows(*d).graph->Graph.SeriesCount, 3);
    // The first two values clash and the third does not, so the check has to mark the clashing
    // pair and leave the third box white.
    l->txtLVar[1]->setValue(0.1);
    l->txtLVar[2]->setValue(0.1);
    l->txtLVar[3]->setValue(0.2);
    l->Command1[1]->click();
    EXPECT_EQ(BoxColor(l->txtLVar[1]), kLightRed);
    EXPECT_EQ(BoxColor(l->txtLVar[2]), kLightRed);
    EXPECT_EQ(BoxColor(l->txtLVar[3]), kWhiteBox);
    EXPECT_EQ(l->pnlMsg->Caption(), QStringLiteral("Each value must be unique."));
    EXPECT_EQ(l->pnlMsgOuter->BackColor(), kRed);
    // Nothing of the refused set is kept: the dialog is not marked valid and the stored count in
    // slot 0 is still 0.
    EXPECT_EQ(l->txtvalid, 0);
    EXPECT_EQ(tw::windows(*d).graph->Graph.SeriesValues[10][0], 0);

    // The values are now unique but out of order: 0.1, 0.05, 0.2. They are stored sorted.
    l->txtLVar[2]->setValue(0.05);
    l->Command1[1]->click();
    // Slot 8 belongs to the series dialog, and 0 means that Ok closed it.
    EXPECT_EQ(d->WindowStates[8], 0);
    // Slot 0 holds the count and the values follow from slot 1, with zeros in the unused places.
    // Three values therefore give 3, 0.05, 0.1, 0.2, 0, 0.
    EXPECT_EQ(tw::windows(*d).graph->Graph.SeriesValues[10], (std::array<double, 6>{3, 0.05, 0.1, 0.2, 0, 0}));
    settle();
    EXPECT_EQ(plot()->CurrChart->PowerSeriesCount(), 3);
    // The arrows between lines appear once there is more than one line to move between.
    EXPECT_TRUE(tool("Band1", QStringLiteral("Up"))->Visible());
    EXPECT_TRUE(tool("popLAxis", QStringLiteral("L ICC for Level 2"))->Checked());
    // "Legend hide" hides the legend, also after a new build; a place shows it again.
    ASSERT_TRUE(plot()->CurrChart->LegendShown());
    click(QStringLiteral("Legend hide"));
    EXPECT_FALSE(plot()->CurrChart->LegendShown());
    // Builds the graph anew, which must not bring back a legend the user has hidden.
    plot()->GoRun();
    EXPECT_FALSE(plot()->CurrChart->LegendShown());
    click(QStringLiteral("Legend left bottom"));
    EXPECT_TRUE(plot()->CurrChart->LegendShown());
    EXPECT_FALSE(tool("popLegend", QStringLiteral("Legend hide"))->Checked());

    // Up and down between the lines, stopping at the ends.
    plot()->ShowPoint(1, 2, true);
    click(QStringLiteral("Down"));
    click(QStringLiteral("Down"));
    click(QStringLiteral("Down"));
    EXPECT_EQ(tw::windows(*d).graph->Graph.SelectedSeries, 3);
    // From point 2 to point 1; the second click to the left stays there instead of leaving the
    // line.
    click(QStringLiteral("Left"));
    EXPECT_EQ(tw::windows(*d).graph->Graph.SelectedPoint, 1);
    click(QStringLiteral("Left"));
    EXPECT_EQ(tw::windows(*d).graph->Graph.SelectedPoint, 1);

    // "L None" redraws at once with one line.
    click(QStringLiteral("L None"));
    // Read without settle(), so a redraw that was merely queued would still show three lines here.
    EXPECT_EQ(plot()->CurrChart->PowerSeriesCount(), 1);
    EXPECT_EQ(d->SeriesVar, d->txtNone);
}

TEST_F(GraphWindow, SeriesDialogsCloseBoxCancels)
{
    click(QStringLiteral("X Std difference, d"));
    click(QStringLiteral("L Number of Level 1"));
    frmLVar *l = lDialog();
    ASSERT_NE(l, nullptr);
    // The second value of a first opening passes the checks.
    EXPECT_NE(l->txtLVar[2]->Value(), 0);
    // Adds a third box and fills it with a value the checks refuse. The close box must still work,
    // since cancelling does not depend on valid values.
    l->cmdAddRemove[1]->click();
    l->txtLVar[3]->setValue(0); // out of range
    l->close();
    EXPECT_EQ(d->WindowStates[8], 0);
    // Cancelling a first opening drops the series altogether: the input goes back to none, the
    // count to 0, and "L None" is checked again.
    EXPECT_EQ(d->SeriesVar, d->txtNone);
    EXPECT_EQ(tw::windows(*d).graph->Graph.SeriesCount, 0);
    EXPECT_TRUE(tool("popLAxis", QStringLiteral("L None"))->Checked());
    settle();
    EXPECT_EQ(plot()->CurrChart->PowerSeriesCount(), 1);
}

TEST_F(GraphWindow, OptionToolsChangeWhatTheirCaptionsSay)
{
    // The chart is fetched once and the conditions below read it after each click, so this test
    // also relies on the option tools keeping the same chart object.
    GraphChart *c = plot()->CurrChart;
    // The rows run in order and each starts from the state the row before it left. A tool listed
    // twice is either a toggle that must come back, such as "Header show", or a choice that must
    // hold on a second click, such as "TopLeft".
    const struct {
        const char *tool;
        std::function<bool()> after; // the state the click must leave
    } cases[] = {
        {"TopLeft", [&] { return d->LabelCorner == 1 && tool("Band1", "TopLeft")->Checked() && !tool("Band1", "BottomRight")->Checked(); }},
        {"TopLeft", [&] { return d->LabelCorner == 1 && tool("Band1", "TopLeft")->Checked(); }},
        {"BottomRight", [&] { return d->LabelCorner == 4; }},
        {"Header show", [&] { return !c->HeaderShown() && !tw::windows(*d).graph->Graph.Tools.HeaderShow; }},
        {"Header show", [&] { return c->HeaderShown(); }},
        {"Footer show", [&] { return !c->FooterShown() && plot()->txtFooter[1].isEmpty(); }},
        {"Footer show", [&] { return c->FooterShown() && !plot()->txtFooter[1].isEmpty(); }},
        {"Footer large", [&] { return tw::windows(*d).graph->Graph.GraphSizeSteps[1] == 4 && !tool("popFooter", "Footer medium")->Checked(); }},
        {"Footer large", [&] { return tw::windows(*d).graph->Graph.GraphSizeSteps[1] == 4 && tool("popFooter", "Footer large")->Checked(); }},
        {"Footer bold", [&] { return tool("popFooter", "Footer bold")->Checked() && !tool("popFooter", "Footer normal")->Checked(); }},
        {"Show cost", [&] { return c->CostAxisShown() && tw::windows(*d).graph->Graph.Tools.ShowCost; }},
        {"Show cost", [&] { return !c->CostAxisShown(); }},
        {"Show cost in table", [&] { return d->FormAs<frmTable>(tw::WindowId::frmTable)->vsTable->isRowHidden(10); }},
        {"Show cost in table", [&] { return !d->FormAs<frmTable>(tw::WindowId::frmTable)->vsTable->isRowHidden(10); }},
        {"Show cost when click on point", [&] { return !tw::windows(*d).graph->Graph.Tools.ShowCostOnClick; }},
        {"Interactive guide", [&] { return d->WindowStates[19] == 1; }},
        {"Interactive guide", [&] { return d->WindowStates[19] == 4; }},
    };
    for (const auto &k : cases) {
        // Clicked before the condition is evaluated. The condition is a function for this reason:
        // a plain value in the table would have been computed before any click.
        click(QString::fromLatin1(k.tool));
        EXPECT_TRUE(k.after()) << k.tool;
    }
    // No answers were queued, and none of these tools may ask a question.
    EXPECT_TRUE(script.messages().empty());
}

TEST_F(GraphWindow, CloseHidesTheWindowAndItsSatellites)
{
    click(QStringLiteral("Show table"));
    // Slot 11 is the table window, 4 while it is shown.
    EXPECT_EQ(d->WindowStates[11], 4);
    tool("popCost", QStringLiteral("Show cost"))->setChecked(false);
    click(QStringLiteral("Close"));
    // The window closed directly goes to 1, while the table that is hidden along with it goes to
    // 2, so the two ways of being hidden stay apart.
    EXPECT_EQ(d->WindowStates[14], 1);
    EXPECT_EQ(d->WindowStates[11], 2);
    EXPECT_FALSE(plot()->isVisible());
    ASSERT_NE(plot(), nullptr); // hidden, never unloaded
}

TEST_F(GraphWindow, FirstPointReachesTheTargetPowerWhereTheLineRises)
{
    GraphChart *c = plot()->CurrChart;
    const int i = tw::windows(*d).graph->Graph.SelectedPoint;
    ASSERT_GE(i, 1);
    EXPECT_EQ(tw::windows(*d).graph->Graph.SelectedSeries, 1);
    // A point without a valid design has no power at all. Taking it as 0 makes it count as below
    // the target.
    const double p = c->PowerAt(1, i).value_or(0), last = c->PowerAt(1, c->PointCount(1)).value_or(0);
    // If the last point stays below 0.80 the rule has no crossing to check, and the test makes no
    // claim about which point is selected.
    if (last >= 0.80) {
        EXPECT_GE(p, 0.80);
        // Point 1 has no point before it to compare with.
        if (i > 1)
            EXPECT_LT(c->PowerAt(1, i - 1).value_or(0), 0.80);
    }
    // The table marks the point's power and cost cells.
    QTableWidget *t = d->FormAs<frmTable>(tw::WindowId::frmTable)->vsTable;
    // Row 4 holds the first line's power and row 14 its cost. Column i belongs to point i, since
    // column 0 is taken by the row labels.
    EXPECT_EQ(t->item(4, i)->background().color(), QColor(255, 255, 192));
    EXPECT_EQ(t->item(14, i)->background().color(), QColor(255, 255, 192));
    // A click on a heading or the cost block selects nothing.
    plot()->ShowPoint(10 - 3, 1, false);
    // The first argument chooses the line. With a single line drawn, 7 and 0 both name none, so
    // the selection has to stay at i.
    plot()->ShowPoint(0, 1, false);
    EXPECT_EQ(tw::windows(*d).graph->Graph.SelectedPoint, i);
    // A press on a point selects it; a right press does not.
    const QPointF px = c->PixelOf(c->XAt(1), c->PowerAt(1, 1).value_or(0));
    plot()->ChartMouse(Qt::RightButton, Qt::NoModifier, px.toPoint());
    EXPECT_EQ(tw::windows(*d).graph->Graph.SelectedPoint, i);
    // The press lands 12 pixels to the right of and below the marker, so it also checks that a
    // near miss still selects the point.
    plot()->ChartMouse(Qt::LeftButton, Qt::NoModifier, (px + QPointF(12, 12)).toPoint());
    EXPECT_EQ(tw::windows(*d).graph->Graph.SelectedPoint, 1);
}

// Unzips one member of a workbook.
QString Member(const QString &path, const QString &member)
{
    // Relies on the unzip program being installed. If it cannot run, the result is an empty string
    // and the comparison of the sheets fails later on.
    QProcess p;
    // With -p the member goes to standard output, so no extracted file has to be found and
    // removed.
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, member});
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A number cell's value as its format code shows it: the codes the table
// uses are a count of decimals ("0.0000") and grouped whole numbers
// ("#,##0" and longer).
QString Shown(double value, const QString &code)
{
    // For "0.0000" the size is 6 and the dot is at 1, which gives 6 - 1 - 1 = 4 decimals. A code
    // without a dot, the empty one included, gives none.
    const qsizetype dot = code.indexOf(u'.');
    const int decimals = dot < 0 ? 0 : int(code.size() - dot - 1);
    // A comma in the code chooses grouping, and that branch rounds to a whole number whatever
    // decimals were counted.
    if (!code.contains(u','))
        return QString::number(value, 'f', decimals);
    // Commas go in from the right, so an insertion does not move the places still to come: 1234567
    // becomes 1234,567 and then 1,234,567. The sign is left out until the end so that it is not
    // counted as a digit.
    QString whole = QString::number(std::llround(std::fabs(value)));
    for (qsizetype at = whole.size() - 3; at > 0; at -= 3)
        whole.insert(at, u',');
    return value < 0 ? QStringLiteral("-") + whole : whole;
}

// The sheet's cells by (row, column) from 0, as shown, with their boldness:
// text cells by their string, number cells by their value in their format.
std::map<std::pair<int, int>, std::pair<QString, bool>> ReadSheet(const QString &path)
{
    // Text cells store an index into this list, so the strings must stay in the order of the part.
    QStringList strings;
    const QString shared = Member(path, QStringLiteral("xl/sharedStrings.xml"));
    QRegularExpression si(QStringLiteral("<si><t[^>]*>([^<]*)</t></si>"));
    for (auto it = si.globalMatch(shared); it.hasNext();)
        strings << it.next().captured(1).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    const QString styles = Member(path, QStringLiteral("xl/styles.xml"));
    QStringList fonts;
    // The shortest match is needed here; a greedy one would run from the first opening tag to the
    // last closing tag and give a single font.
    QRegularExpression font(QStringLiteral("<font>(.*?)</font>"));
    for (auto it = font.globalMatch(styles.mid(styles.indexOf(QStringLiteral("<fonts")))); it.hasNext();)
        fonts << it.next().captured(1);
    // The styles part has an earlier list of xf entries for the named styles. Cutting at cellXfs
    // keeps those out, as they would shift the positions that the cells' style numbers point to.
    const QString xfsPart = styles.mid(styles.indexOf(QStringLiteral("<cellXfs")));
    QList<int> xfFont;
    QRegularExpression xf(QStringLiteral("<xf [^>]*fontId=\"(\\d+)\""));
    for (auto it = xf.globalMatch(xfsPart); it.hasNext();)
        xfFont << it.next().captured(1).toInt();
    // Holds the formats the workbook defines itself. A built-in format number has no entry and
    // gives an empty code, which Shown() writes as a whole number without grouping.
    std::map<int, QString> codes;
    QRegularExpression numFmt(QStringLiteral("<numFmt numFmtId=\"(\\d+)\" formatCode=\"([^\"]*)\""));
    for (auto it = numFmt.globalMatch(styles); it.hasNext();) {
        const auto m = it.next();
        codes[m.captured(1).toInt()] = m.captured(2);
    }
    QList<int> xfFormat;
    QRegularExpression xfNum(QStringLiteral("<xf [^>]*numFmtId=\"(\\d+)\""));
    for (auto it = xfNum.globalMatch(xfsPart); it.hasNext();)
        xfFormat << it.next().captured(1).toInt();
    std::map<std::pair<int, int>, std::pair<QString, bool>> out;
    const QString sheet = Member(path, QStringLiteral("xl/worksheets/sheet1.xml"));
    // The groups are column letters, row, the style attribute with its number inside, the
    // shared-string mark, and the value. Cells without a value do not match, which agrees with the
    // expected map, where empty cells are left out.
    QRegularExpression cell(QStringLiteral("<c r=\"([A-Z]+)(\\d+)\"( s=\"(\\d+)\")?( t=\"s\")?><v>([^<]*)</v></c>"));
    for (auto it = cell.globalMatch(sheet); it.hasNext();) {
        const auto m = it.next();
        // Letters count in base 26 starting from A = 1: "AB" is 1 * 26 + 2 = 28, stored as column
        // 27 because the map counts from 0.
        int col = 0;
        for (QChar ch : m.captured(1))
            col = col * 26 + (ch.unicode() - 'A' + 1);
        // A cell without a style attribute has style 0.
        const int s = m.captured(4).isEmpty() ? 0 : m.captured(4).toInt();
        // Two look-ups lead to boldness: the cell's style number gives a font number, and that
        // font's text is searched for the bold tag.
        const bool bold = s < xfFont.size() && fonts.value(xfFont[s]).contains(QStringLiteral("<b/>"));
        const QString code = s < xfFormat.size() ? codes[xfFormat[s]] : QString();
        const bool text = !m.captured(5).isEmpty();
        out[{m.captured(2).toInt() - 1, col - 1}] = {
            text ? strings.value(m.captured(6).toInt()) : Shown(m.captured(6).toDouble(), code), bold};
    }
    // EXPECT and not ASSERT, because a fatal check returns without a value and would not compile
    // in a function that returns a map.
    EXPECT_FALSE(sheet.contains(QStringLiteral("<f>"))); // no formula anywhere
    EXPECT_TRUE(fonts.value(0).contains(QStringLiteral("Calibri")));
    return out;
}

TEST_F(GraphWindow, TableExportHoldsEveryShownCellAndTheFooter)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("table.xlsx"));
    // The save dialog opens inside the click, so the path it should answer with is queued first.
    script.queueSave(path);
    click(QStringLiteral("Save table and open in Excel (TM)"));
    ASSERT_TRUE(QFile::exists(path));
    ASSERT_EQ(script.shellTargets().size(), 1u);
    EXPECT_EQ(script.shellTargets()[0], path);
    EXPECT_EQ(script.fileRequests().back().title, QStringLiteral("Save table"));
    // Nothing has been saved yet, so the dialog proposes no file name. The second save below is
    // offered this first path.
    EXPECT_EQ(script.fileRequests().back().fileName, QString());
    EXPECT_EQ(plot()->LastTablePath, path);

    const auto sheet = ReadSheet(path);
    frmTable *t = d->FormAs<frmTable>(tw::WindowId::frmTable);
    QTableWidget *g = t->vsTable;
    // The expected sheet is built from the table on screen, so the export is held to what the user
    // sees and not to a fixed copy.
    std::map<std::pair<int, int>, std::pair<QString, bool>> want;
    want[{0, 1}] = {t->windowTitle(), true};
    // The window title takes sheet row 0, row 1 stays empty, and the table starts at row 2.
    int row = 2;
    for (int r = 0; r < g->rowCount(); ++r) {
        // A hidden row is skipped without raising the sheet row, so the exported rows close up.
        if (g->isRowHidden(r))
            continue;
        for (int c = 0; c < g->columnCount(); ++c) {
            // These are the title rows of the power and cost blocks. Their text is expected in the
            // first two columns, and whatever stands further right is left out.
            const bool title = r == 0 || r == 1 || r == 10 || r == 11;
            // A line break inside a cell is a line feed on screen and a carriage return in the
            // file.
            QString text = g->item(r, c)->text().replace(u'\n', u'\r');
            if (text.isEmpty() || (title && c >= 2))
                continue;
            // Bold are the title rows, the label column, and rows 2 and 12 from column 1 on.
            want[{row, c}] = {text, title || c == 0 || ((r == 2 || r == 12) && c >= 1)};
        }
        ++row;
    }
    // Leaves one empty row between the table and the footer.
    ++row;
    for (int i : {5, 6, 7, 8, 9, 10, 11, 12, 4, 3, 2, 1})
        if (!plot()->txtFooter[size_t(i)].isEmpty())
            want[{row++, 1}] = {plot()->txtFooter[size_t(i)], true};
    // Keeps the comparison below from passing on two nearly empty maps.
    EXPECT_GT(want.size(), 10u);
    // Equality works both ways: a missing cell fails, and so does an extra one in the sheet.
    EXPECT_EQ(sheet, want);

    // "Save table" proposes the last path; a place that cannot be written is reported.
    script.queueSave(dir.filePath(QStringLiteral("no/such/folder/t.xlsx")));
    script.queueAnswer(MsgAnswer::OK);
    click(QStringLiteral("Save table"));
    EXPECT_EQ(script.fileRequests().back().fileName, path);
    EXPECT_EQ(script.messages().back().text,
              QStringLiteral("File could not be saved.  It is probably being used by another program") + QString(16, u' '));
    // The failed save must not become the path proposed next time.
    EXPECT_EQ(plot()->LastTablePath, path);
}

// A table saved for opening that the desktop's opener could not open is
// reported once the opener has answered, whatever the desktop's entries say
// of the types it is a kind of (an archive manager takes application/zip).
TEST_F(GraphWindow, ATableTheDesktopCouldNotOpenIsReported)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("table.xlsx"));
    // The Qt implementation takes over from the scripted shell for this test, so the opener is
    // really started and its answer really comes back.
    tw::QtUi desktopSeam;
    script.setShellSeam(&desktopSeam);
    tw::testsupport::TestDesktop desktop(tw::testsupport::kNoMethod);
    desktop.entry(QStringLiteral("file-roller.desktop"), "Exec=sh %f\nMimeType=application/zip;\n");
    // The report arrives some time after the click, so it is recognised by the count rising above
    // this value.
    const size_t before = script.messages().size();
    script.queueSave(path);
    script.queueAnswer(tw::MsgAnswer::OK);
    click(QStringLiteral("Save table and open in Excel (TM)"));
    // The click can return before the opener has answered, so the test waits for the message
    // instead of reading it at once.
    ASSERT_TRUE(tw::testsupport::WaitFor([&] { return script.messages().size() > before; })) << "nothing was said";
    ASSERT_EQ(script.messages().size(), before + 1);
    EXPECT_EQ(script.messages().back().text, QStringLiteral("The table was saved, but no program could open it:\r") + path);
    EXPECT_EQ(script.messages().back().title, QStringLiteral("Save table"));
    // A failed opening does not undo the save.
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(desktop.calls(), (QStringList{QStringLiteral("1"), path}));
}

TEST_F(GraphWindow, PictureAtItsSizeWithTheLinesWindowUnchanged)
{
    QTemporaryDir dir;
    // The path has no extension on purpose; saving is expected to add ".jpg".
    const QString path = dir.filePath(QStringLiteral("graph"));
    const QSize before = plot()->size();
    script.queueSave(path);
    click(QStringLiteral("Save graph (PowerPoint)"));
    QImage image(path + QStringLiteral(".jpg"));
    ASSERT_FALSE(image.isNull());
    // The size is given in twips: 14400 wide and 11520 - 1200 = 10320 high, turned into pixels the
    // same way the window does it.
    EXPECT_EQ(image.size(), QSize(toPx(14400), toPx(11520 - 1200)));
    // The picture has its own fixed size, so making it must not leave the window resized.
    EXPECT_EQ(plot()->size(), before);
    // The first line's colour shows in the picture.
    const Rgb rgb = plot()->CurrChart->PowerStyle(1).colour;
    const QColor line(rgb.r, rgb.g, rgb.b);
    // Counts samples near the line's colour, looking at every second pixel in both directions.
    // JPEG changes colours slightly, so an exact match would be too strict.
    int near = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) {
            const QColor c = image.pixelColor(x, y);
            // The comparison binds more loosely than the sums and more tightly than the
            // assignment, so this adds 1 when the three channel differences total less than 60,
            // and otherwise 0.
            near += std::abs(c.red() - line.red()) + std::abs(c.green() - line.green()) +
                        std::abs(c.blue() - line.blue()) < 60;
        }
    EXPECT_GT(near, 20);
    click(QStringLiteral("Copy graph to clipboard (Word)"));
    // The clipboard picture is smaller than the saved one, 8640 by 7440 twips.
    EXPECT_EQ(script.clipboardImage().size(), QSize(toPx(8640), toPx(8640 - 1200)));
}

TEST_F(GraphWindow, HeaderAndFooterToClipboardAndRtf)
{
    ASSERT_FALSE(plot()->txtHeader[1].isEmpty());
    click(QStringLiteral("Copy header and footer to clipboard"));
    const QString text = script.clipboardText();
    // Lines end with a bare carriage return, and the next check makes sure no line feed slips in.
    EXPECT_TRUE(text.startsWith(plot()->txtHeader[1] + QStringLiteral("\r")));
    EXPECT_FALSE(text.contains(u'\n'));
    EXPECT_TRUE(text.endsWith(plot()->txtFooter[1] + QStringLiteral("\r")));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("hf.rtf"));
    script.queueSave(path);
    click(QStringLiteral("Save header and footer"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString rtf = QString::fromLatin1(f.readAll());
    EXPECT_TRUE(rtf.startsWith(QStringLiteral("{\\rtf1")));
    // RTF counts font sizes in half points, so 22 means 11 points.
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\fs22")));
    EXPECT_EQ(plot()->LastHeaderPath, path);
    // Saved: the graph window stays above the others, the main window too.
    EXPECT_TRUE(plot()->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(plot()->isVisible());
    EXPECT_FALSE(d->windowFlags() & Qt::WindowStaysOnTopHint);
    script.queueSave(std::nullopt); // cancel: nothing else
    click(QStringLiteral("Save header and footer"));
    // The cancelled dialog was still offered the path of the save before it.
    EXPECT_EQ(script.fileRequests().back().fileName, path);
}

TEST_F(GraphWindow, GuideStepsAndTheDetailsPair)
{
    EXPECT_EQ(plot()->GraphTipStep, 0);
    EXPECT_TRUE(plot()->CurrentTip.section);
    click(QStringLiteral("Display off"));
    EXPECT_FALSE(tw::windows(*d).graph->Graph.Tools.DisplayOn);
    // Eleven steps forward from step 0 end on step 11, whose text depends on the display being
    // off.
    for (int i = 0; i < 11; ++i)
        plot()->dotips(1);
    EXPECT_NE(plot()->CurrentTip.text.find("currently off."), std::string::npos);
    plot()->dotips(1); // step 12 turns the details on
    EXPECT_EQ(plot()->GraphTipStep, 12);
    EXPECT_TRUE(tool("Band1", QStringLiteral("Display on"))->Checked());
    EXPECT_FALSE(tool("Band1", QStringLiteral("Display off"))->Checked());
    EXPECT_TRUE(tw::windows(*d).graph->Graph.Tools.DisplayOn);
    // A new X input reaches step 5's text at the next draw.
    for (int i = 0; i < 7; ++i)
        plot()->dotips(-1);
    click(QStringLiteral("X Alpha"));
    // A search from the back limited to position 0 finds the text only at the very start, so this
    // is a prefix test.
    EXPECT_EQ(plot()->CurrentTip.text.rfind("The primary factor (on the X-axis) is Alpha.", 0), 0u);
    // The guide panel shows the step, and its Next button moves the script.
    auto *panel = d->FormAs<frmTipsGraph>(tw::WindowId::frmTipsGraph);
    EXPECT_EQ(panel->frmClusterWizpnlTips->Caption().toStdString(), plot()->CurrentTip.text);
    // Remembered so that the button is checked for moving exactly one step, wherever the script
    // stands.
    const int step = plot()->GraphTipStep;
    panel->frmClusterWizbutton(3)->click();
    EXPECT_EQ(plot()->GraphTipStep, step + 1);
    EXPECT_EQ(panel->frmClusterWizpnlTitle->Caption().toStdString(), plot()->CurrentTip.title);
}

// A header beyond ASCII and with RTF's own specials reads back whole in an
// independent reader, the footer after it.
TEST_F(GraphWindow, HeaderAndFooterRtfReadsBackLetterForLetter)
{
    // Mixes an accented letter, Chinese characters, braces and a backslash. RTF uses the last two
    // for its own syntax, so unescaped they would be swallowed or break the text.
    plot()->txtHeader[1] = QStringLiteral("Puissance des \u00e9coles \u5b66\u6821 {1} \\ fin");
    ASSERT_FALSE(plot()->txtFooter[1].isEmpty());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("hf.rtf"));
    script.queueSave(path);
    click(QStringLiteral("Save header and footer"));
    QProcess unrtf;
    // A separate program reads the file, so a mistake in the writer cannot be cancelled out by the
    // same mistake in a reader of our own.
    unrtf.start(QStringLiteral("unrtf"), {QStringLiteral("--html"), path});
    ASSERT_TRUE(unrtf.waitForFinished(60000) && unrtf.exitCode() == 0) << "unrtf did not run";
    QTextDocument read;
    // Going through a text document removes the tags and resolves the entities, leaving text that
    // can be compared with the header.
    read.setHtml(QString::fromUtf8(unrtf.readAllStandardOutput()));
    const QString text = read.toPlainText();
    EXPECT_TRUE(text.contains(plot()->txtHeader[1])) << text.toStdString();
    // A footer that was not found gives -1 and fails here as well. It is trimmed because spaces at
    // its ends need not survive the way through HTML.
    EXPECT_GT(text.indexOf(plot()->txtFooter[1].trimmed()), text.indexOf(plot()->txtHeader[1]));
}

// Modify is as wide as the script makes it on every step, so each caption it
// gets is whole on the button's own font.
TEST_F(GraphWindow, GuideModifyShowsItsWholeCaptionOnEveryStep)
{
    auto *panel = d->FormAs<frmTipsGraph>(tw::WindowId::frmTipsGraph);
    QPushButton *modify = panel->frmClusterWizbutton(0);
    std::set<QString> captions;
    // Puts the script back to its first step; the call with 0 then shows that step without moving.
    plot()->GraphTipStep = 0;
    plot()->dotips(0);
    // The walk ends when a step forward no longer changes the step number, which is the end of the
    // script. Starting before at -1 lets the first pass run, and the limit of 100 stops a script
    // that goes round in circles.
    for (int before = -1, steps = 0; plot()->GraphTipStep != before && steps < 100; ++steps) {
        SCOPED_TRACE(plot()->GraphTipStep);
        // On steps where the button is hidden its width and caption do not matter.
        if (modify->isVisibleTo(panel)) {
            EXPECT_EQ(Width(modify), 3000);
            EXPECT_TRUE(wholetext::ButtonReadable(modify));
            captions.insert(modify->text());
        }
        before = plot()->GraphTipStep;
        plot()->dotips(1);
    }
    // The captions that a 1200-twip button cut.
    for (const char *c : {"Variable for X-axis", "Second factor", "Modify range"})
        EXPECT_TRUE(captions.count(QString::fromLatin1(c))) << c;
}

// One graph per outcome kind draws, selects and pictures; with TW_SHOTS set
// the windows are also written there to be looked at.
TEST_F(GraphWindow, OneGraphPerOutcomeKind)
{
    // Empty when the variable is not set, and then no files are written; the checks run either
    // way.
    const QString shots = qEnvironmentVariable("TW_SHOTS");
    const auto shoot = [&](const char *name) {
        const QImage picture = plot()->GraphPicture(2);
        EXPECT_EQ(picture.size(), QSize(toPx(8640), toPx(8640 - 1200)));
        EXPECT_GE(tw::windows(*d).graph->Graph.SelectedPoint, 1);
        EXPECT_TRUE(plot()->CurrChart->MarkerShown());
        if (!shots.isEmpty()) {
            plot()->grab().save(shots + QStringLiteral("/window-%1.png").arg(QString::fromLatin1(name)));
            picture.save(shots + QStringLiteral("/picture-%1.png").arg(QString::fromLatin1(name)));
        }
    };
    // Ok is pressed on the two values the dialog proposes, which is enough for a second line.
    click(QStringLiteral("L Number of Level 1"));
    ASSERT_NE(lDialog(), nullptr);
    lDialog()->Command1[1]->click();
    settle();
    ASSERT_EQ(plot()->CurrChart->PowerSeriesCount(), 2);
    shoot("means");

    d->SetDataType(QStringLiteral("Odds ratio"));
    d->txtOR->setValue(2.0);
    d->txtPrev->setValue(0.3);
    // The new outcome and its values have to be calculated before the build, which refuses a
    // design that is not valid.
    d->DoRefresh(-1);
    ASSERT_EQ(d->study().calc.xValid, 1);
    tw::windows(*d).graph->MakeGraph(d->XVar, d->SeriesVar, false);
    ASSERT_TRUE(tw::windows(*d).graph->GraphBuilt);
    // The X menu follows the outcome kind: the event rate and the odds ratio appear, and the
    // standard difference goes away.
    EXPECT_TRUE(tool("popXAxis", QStringLiteral("X Event rate in control group"))->Visible());
    EXPECT_TRUE(tool("popXAxis", QStringLiteral("X Odds ratio"))->Visible());
    EXPECT_FALSE(tool("popXAxis", QStringLiteral("X Std difference, d"))->Visible());
    click(QStringLiteral("X Odds ratio"));
    EXPECT_EQ(d->XVar, d->txtOR);
    EXPECT_GT(plot()->CurrChart->PointCount(1), 3);
    shoot("binary");
}

} // namespace
