// The graph build: the checks and their messages, the sweep on a copy of the
// main window's inputs, the chart loaded from the finished table, its dress,
// the legend order and the first point.
#include "graphwindow.h"
#include "xplot.h"

#include "graph/chart/graphchart.h"
#include "graph/model/sweep.h"

#include "forms/geometry.h"
#include "ui/ui.h"

#include <QApplication>
#include <QLocale>
#include <algorithm>
#include <cmath>

using namespace tw;
using namespace tw::powergraph;

namespace tw::graphwindow {

namespace {

const QString kTitle = QStringLiteral("  Create graph");

QString M1() { return QStringLiteral("Please modify data and try again.") + QString(13, u' '); }

QString M2()
{
    return QStringLiteral("The Series variable cannot be the same as the X-axis variable.") + QString(20, u' ') +
           QStringLiteral("\r") + QStringLiteral("Please click 'Series' on the menu and select 'None' or another variable.") +
           QString(13, u' ');
}

QString M3()
{
    return QStringLiteral("You have not yet entered an effect size. Would you like to proceed anyway?") + QString(7, u' ');
}

// The level name is put in lower case because it stands in the middle of both sentences.
QString M4(const QString &level)
{
    const QString l = level.toLower();
    return QStringLiteral("You are trying to specify an R-squared value for ") + l +
           QStringLiteral(" but there are no covariates at this level.") + QString(15, u' ') + QStringLiteral("\r") +
           QStringLiteral("Please return to the main screen and modify the number of ") + l +
           QStringLiteral("-level covariates.") + QString(11, u' ');
}

} // namespace

int GraphWindow::GraphCode(const NumBox *box) const { return m_port->inputCode(box); }

NumBox *GraphWindow::GraphInput(int code) const { return m_port->inputOf(code); }

// Gathers the codes, series values and ranges into a plain request, runs the sweep and keeps its
// result in Graph.Sweep and Graph.Table, where MakeGraph picks them up.
void GraphWindow::GraphCompute()
{
    NumBox *XVar = m_port->XVar(), *SeriesVar = m_port->SeriesVar();
    GraphRequest r;
    r.xCode = GraphCode(XVar);
    r.seriesCode = GraphCode(SeriesVar);
    r.seriesCount = Graph.SeriesCount;
    // Without a series variable the code is 0, and the values of entry 0 are copied.
    r.seriesValues = Graph.SeriesValues[static_cast<size_t>(r.seriesCode)];
    r.xRange = Graph.XRange;
    r.groupSeparator = QLocale().groupSeparator().toStdString();
    // The sweep runs on a copy, so no box of the window ever holds a trial
    // value; the window then shows the design it kept.
    Study s = m_port->ReadStudy();
    // The qualified name is needed: inside this class, GraphCompute alone finds the member, which
    // takes no arguments.
    Graph.Sweep = tw::powergraph::GraphCompute(s, r, Graph.Table);
    m_port->DoRefresh(-1);
}

namespace {

// Built afresh for each title, so a title follows the names the design has at that moment. Levels
// are asked for from 1 and groups from 0.
TitleContext TitlesOfDesign(const GraphPort &d)
{
    TitleContext c;
    for (size_t i = 0; i < 4; ++i)
        c.LevelNames[i] = d.LevelName(int(i) + 1).toStdString();
    c.GroupNames = {d.GroupName(0).toStdString(), d.GroupName(1).toStdString()};
    c.DataType = d.DataType();
    c.DType = d.DType();
    c.BinaryType = d.BinaryType();
    return c;
}

} // namespace

QString GraphWindow::GetTitleX(const NumBox *var) const
{
    return QString::fromStdString(tw::powergraph::GetTitleX(GraphCode(var), TitlesOfDesign(*m_port)));
}

QString GraphWindow::GetTitleL(const NumBox *var) const
{
    return QString::fromStdString(tw::powergraph::GetTitleL(GraphCode(var), TitlesOfDesign(*m_port)));
}

// Runs the checks, swaps count inputs to the box that fits the design, sweeps, loads the chart and
// then dresses it. The early returns leave GraphBuilt false and the chart untouched, but the X and
// series variables have already been set by then. A null input stands for no variable.
void GraphWindow::MakeGraph(NumBox *xInput, NumBox *seriesInput, bool showCost)
{
    GraphPort &port = *m_port;
    NumBox *const txtNone = port.noInput();
    (void)showCost; // cost lines follow the graph window's "Show cost"
    // Both callers pass XVar and SeriesVar themselves: what changes here lands there.
    port.setXVar(xInput ? xInput : txtNone);
    port.setSeriesVar(seriesInput ? seriesInput : txtNone);
    GraphBuilt = false;

    if (!port.DesignValid()) {
        port.SuspendForms(1);
        MsgBox(M1(), MsgButtons::OK, MsgIcon::Information, kTitle);
        port.RestoreForms(1);
        return;
    }
    auto *plot = port.FormAs<xPlot>(tw::WindowId::xPlot);
    int xCode = GraphCode(port.XVar());
    int seriesCode = GraphCode(port.SeriesVar());
    // A series equal to the X variable does not stop the build: the series is dropped and the
    // graph goes on without it. No variable on both sides is not a clash, hence the test for
    // kNoVar.
    if (xCode != kNoVar && seriesCode == xCode) {
        port.SuspendForms(1);
        MsgBox(M2(), MsgButtons::OK, MsgIcon::Information, QStringLiteral("Please modify the series variable"));
        port.setSeriesVar(txtNone);
        seriesCode = kNoVar;
        plot->SetLButton();
    }

    // The effect size entered, unless it is graphed itself.
    const auto esMissing = [&](const NumBox *box, double size) {
        // The kinds are compared rather than the boxes, so an effect size that is itself the X or
        // series variable is never reported as missing.
        return size < 0.0001 && KindOf(xCode) != KindOf(GraphCode(box)) && KindOf(seriesCode) != KindOf(GraphCode(box));
    };
    bool missing = false;
    // The second argument is the value that means no effect: 0 for d and the risk difference, 1
    // for the odds ratio. An odds ratio of 1.00005 is 0.00005 away from 1, under the 0.0001 limit,
    // and counts as not entered; 1.2 is 0.2 away and passes.
    const auto entered = [&](VarKind kind, double none) {
        const NumBox *box = port.effectSizeBox(kind);
        return esMissing(box, std::fabs(port.valueOf(box) - none));
    };
    if (port.DataType() == 1)
        missing = entered(VarKind::D, 0);
    else if (port.DataType() == 2 && port.BinaryType() == 1)
        missing = entered(VarKind::OR, 1);
    else if (port.DataType() == 2 && port.BinaryType() == 3)
        missing = entered(VarKind::RD, 0);
    if (missing) {
        port.SuspendForms(1);
        if (MsgBox(M3(), MsgButtons::YesNo, MsgIcon::Information, kTitle, 2) == MsgAnswer::No) {
            port.RestoreForms(1);
            return;
        }
    }

    // A blocked level's units are its blocks.
    for (const bool x : {true, false}) {
        const int code = GraphCode(x ? port.XVar() : port.SeriesVar());
        if (!IsCount(KindOf(code)))
            continue;
        // The level stays the same and only the box changes. A count at level 2 becomes the NB box
        // of level 2 if that level is blocked, and its NT box if not. The codes read earlier may
        // be out of date after this, which is why they are read again below.
        const int level = LevelOf(code);
        NumBox *units = GraphInput(CodeOf(port.levelBlocked(level) ? VarKind::NB : VarKind::NT, level));
        if (x)
            port.setXVar(units);
        else
            port.setSeriesVar(units);
    }

    // From here on the graph is built and drawn; the return at the end only follows a message
    // about a finished graph.
    GraphBuilt = true;
    BusyPointer busy;
    GraphChart *chart = plot->CurrChart;
    chart->setBatch(true);
    plot->DoInit();
    xCode = GraphCode(port.XVar());
    seriesCode = GraphCode(port.SeriesVar());
    Graph.XCode = xCode;
    Graph.SeriesCode = seriesCode;
    Graph.Table.Clear(kMaxPoints + 1);
    // Schemes count from 1, so a 0 is replaced before the titles and colours are chosen by it.
    if (Graph.ColorScheme == 0)
        Graph.ColorScheme = 1;
    chart->move(0, 0);
    if (plot->windowState() & Qt::WindowMinimized)
        plot->setWindowState(Qt::WindowMaximized);
    // Sizes are in twips here. A window under 2000 in either direction is maximized before the
    // chart takes its size from it.
    if (Width(plot) < 2000 || Height(plot) < 2000)
        plot->setWindowState(Qt::WindowMaximized);
    // The chart sits at the top left and leaves 1000 twips of the window's height free below it.
    // The test for more than 1000 keeps the computed height above zero.
    if (!(plot->windowState() & Qt::WindowMinimized) && Width(plot) > 1000 && Height(plot) > 1000)
        chart->resize(plot->width(), toPx(Height(plot) - 1000));

    chart->ClearGroups();
    // The flag covers the whole of GraphCompute, so the refresh of the main window at its end runs
    // in batch mode too.
    port.setBatchMode(true);
    GraphCompute();
    port.setBatchMode(false);
    chart->setBatch(true);

    const SweepResult &sweep = Graph.Sweep;
    // A negative count would turn into a huge size in the casts below, so it is taken as no
    // series.
    const int n = std::max(sweep.Numseries, 0), points = sweep.NumIntervals;
    const GraphTable &t = Graph.Table;
    std::vector<ChartLine> power(static_cast<size_t>(n)), cost(static_cast<size_t>(n));
    double largest = 0;
    // Series j has its power in column 3 + j and its cost in column 13 + j, with x in column 2.
    // Three series thus fill columns 4 to 6 and 14 to 16. Rows and series both count from 1.
    for (int j = 1; j <= n; ++j)
        for (int i = 1; i <= points; ++i)
            largest = std::max(largest, t.Value(13 + j, i));
    // One scale is taken from the largest cost of all series, so the cost lines stay comparable.
    // It must be known before the loop divides by it: with a scale of 1000, a cost of 250000 is
    // plotted at 250. GraphDisplayCost later uses the same scale for the axis title.
    Graph.CostScale = CostScaleFor(largest);
    for (int j = 1; j <= n; ++j)
        for (int i = 1; i <= points; ++i) {
            const double x = t.Value(2, i);
            // An invalid design is a gap, never a drawn 0; so is a cost that
            // could not be added up.
            const GraphCell &p = t.Cell(3 + j, i);
            power[size_t(j - 1)].push_back({x, p.number ? std::optional<double>(p.value) : std::nullopt});
            const GraphCell &c = t.Cell(13 + j, i);
            cost[size_t(j - 1)].push_back(
                {x, c.number ? std::optional<double>(c.value / double(Graph.CostScale)) : std::nullopt});
        }
    chart->SetPowerLines(power);
    chart->SetCostLines(cost);

    const VarKind xKind = KindOf(xCode);
    const QString xTitle = GetTitleX(port.XVar()) + (xKind == VarKind::NT   ? QStringLiteral(" per condition")
                                                  : xKind == VarKind::NB ? QStringLiteral(" (blocked)")
                                                                         : QString());
    // The titles have to be in place before the dressing steps, because GraphDisplayCost and
    // GraphFormatTable read the X title back from the chart.
    chart->SetAxisTitles(xTitle, QString::fromStdString(PowerAxisTitle(Graph.Tools.ShowCost, Graph.ColorScheme, "Power")));
    // The end is widened by 0.0001, so a last point at 100 lies inside an axis that runs to
    // 100.0001.
    chart->SetXAxis(sweep.interval.xStart, sweep.interval.xEnd + 0.0001, sweep.interval.xReverse);

    // The order matters: the header lines must be set before GraphFormatTable copies them, and
    // GraphAddLegend must set the cost line flag before GraphSetColors picks the line styles.
    GraphAddHeader();
    GraphAddFooter();
    GraphAddLabels();
    GraphSetFonts();
    GraphAddLegend();
    GraphSetPosition();
    GraphSetSize();
    GraphDisplayCost();
    GraphSetColors();
    GraphFormatTable();

    // The legend order is decided by the powers of the first two series at the last point, with a
    // gap there counted as 0. A single series has no order to decide.
    if (chart->PowerSeriesCount() > 1) {
        const double p1 = chart->PowerAt(1, points).value_or(0), p2 = chart->PowerAt(2, points).value_or(0);
        chart->SetLegendReversed(LegendReversed(p1, p2));
    }
    // The batch ends only when lines, axes and legend order are all in, and the first point is
    // then chosen on the finished chart.
    chart->setBatch(false);
    plot->DoInit2();
    port.SynchForms(tw::WindowId::xPlot, 4);
    plot->GetInitialPoint();
    plot->dotips(0);
    busy.end();

    // R-squared at a level without covariates.
    for (const NumBox *var :
         {static_cast<const NumBox *>(port.XVar()), static_cast<const NumBox *>(port.SeriesVar())}) {
        const int code = GraphCode(var);
        if (KindOf(code) != VarKind::Rsq)
            continue;
        const int level = LevelOf(code);
        // A level without a covariate count is passed over; only a known count of 0 brings the
        // message. The first hit returns, so X and series never give two messages in a row.
        if (const auto q = port.covariates(level); q && *q == 0) {
            MsgBox(M4(port.LevelName(level)), MsgButtons::OK, MsgIcon::Information,
                   QStringLiteral("Compute power as a function of R-squared    "));
            return;
        }
    }
}

} // namespace tw::graphwindow
