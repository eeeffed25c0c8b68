// The dress of the chart after a sweep: header, footer, labels, fonts, legend,
// layout, size, cost axis, colours and the data table.
#include "graphwindow.h"
#include "xplot.h"

#include "graph/chart/graphchart.h"
#include "graph/model/tablelayout.h"
#include "host/host.h"
#include "study/study.h"

#include "forms/geometry.h"

using namespace tw;
using namespace tw::powergraph;

namespace tw::graphwindow {

namespace {

QString q(const std::string &s) { return QString::fromStdString(s); }

GraphChart *ChartOf(Host &host) { return host.FormAs<xPlot>(tw::WindowId::xPlot)->CurrChart; }

} // namespace

// Fills the colour tables and copies the series part into the two plain arrays. The tables count
// schemes and series from 1 and the arrays from 0, so scheme 2, series 3 moves from [2][3] to
// [1][2].
void GraphWindow::Setcolors()
{
    GraphColors = tw::powergraph::Setcolors();
    for (size_t s = 1; s <= 3; ++s)
        for (size_t i = 1; i <= 5; ++i) {
            SeriesColors[s - 1][i - 1] = GraphColors.SeriesLineColors[s][i].Long();
            SeriesStyles[s - 1][i - 1] = GraphColors.SeriesLinePatterns[s][i];
        }
}

void GraphWindow::GraphAddHeader()
{
    auto *plot = m_host.FormAs<xPlot>(tw::WindowId::xPlot);
    GraphChart *chart = plot->CurrChart;
    if (Graph.Tools.HeaderShow) {
        if (const auto h = GraphHeaderText(chart->PowerSeriesCount(), GetTitleX(m_port->state().XVar).toStdString(),
                                           GetTitleX(m_port->state().SeriesVar).toStdString())) {
            plot->txtHeader[1] = q(h->line1);
            plot->txtHeader[2] = q(h->line2);
            Graph.Header = {"", h->line1, h->line2};
            chart->SetHeader(q(h->chartText), true);
        }
    }
    // Passes the chart its own text again, so with the header switched off, or with no text to
    // build, the wording is kept and only the visibility is set.
    chart->SetHeader(chart->HeaderText(), Graph.Tools.HeaderShow);
}

void GraphWindow::GraphAddFooter()
{
    auto *plot = m_host.FormAs<xPlot>(tw::WindowId::xPlot);
    // The lines are emptied even when the footer is off, so the plot window and Graph.Footer hold
    // no lines of an earlier design. The chart keeps its own footer text, which the last SetFooter
    // call only shows or hides.
    for (QString &line : plot->txtFooter)
        line.clear();
    Graph.Footer = {};
    if (Graph.Tools.FooterShow) {
        const Study s = m_host.ReadStudy();
        const FooterLines f = GraphFooterText(s, GraphCode(m_port->state().XVar), GraphCode(m_port->state().SeriesVar),
                                              {m_port->effectSizeCaption().toStdString(), m_port->sdCaption().toStdString()});
        // Slot 0 is not used; the twelve lines sit in slots 1 to 12.
        for (size_t i = 1; i <= 12; ++i)
            plot->txtFooter[i] = q(f.lines[i]);
        Graph.Footer = f.lines;
        plot->CurrChart->SetFooter(q(f.chartText), true);
    }
    plot->CurrChart->SetFooter(plot->CurrChart->FooterText(), Graph.Tools.FooterShow);
    GraphSetPosition();
}

void GraphWindow::GraphAddLabels()
{
    ChartOf(m_host)->CreateLabels();
    GraphPositionLabel();
}

// The corner point is worked out from the chart's X limits, so the X axis must be set before this
// runs.
void GraphWindow::GraphPositionLabel()
{
    GraphChart *chart = ChartOf(m_host);
    chart->PositionDetails(LabelCornerPoint(m_port->state().LabelCorner, chart->XMin(), chart->XMax()));
}

void GraphWindow::GraphSetFonts() { ChartOf(m_host)->SetFontFamily(QStringLiteral("Arial")); }

void GraphWindow::GraphAddLegend()
{
    auto *plot = m_host.FormAs<xPlot>(tw::WindowId::xPlot);
    GraphChart *chart = plot->CurrChart;
    // The hold is a local object and lasts to the end of the method, so legend and selected point
    // change under one hold.
    GraphChart::BatchHold hold(chart);
    const int n = chart->PowerSeriesCount();
    const int code = GraphCode(m_port->state().SeriesVar);
    QStringList labels;
    // The values are in slots 1 to 5 of the series input's row; three series give labels from
    // slots 1, 2 and 3. A single series gets no labels and no title, and its legend is hidden.
    if (n > 1)
        for (int i = 1; i <= n && i <= 5; ++i)
            labels << q(SeriesLabel(code, Graph.SeriesValues[static_cast<size_t>(code)][static_cast<size_t>(i)]));
    Graph.CostLinesShown = CostLinesShownFor(n, code, Graph.Tools.ShowCost);
    chart->SetLegend(labels, n > 1 ? GetTitleL(m_port->state().SeriesVar) : QString(), n > 1);
    // The selection is shown again after the legend has been set anew.
    plot->ShowPoint(Graph.SelectedSeries, Graph.SelectedPoint, true);
}

void GraphWindow::GraphSetPosition() { ChartOf(m_host)->Relayout(); }

// Font sizes come from two steps: the first is measured from the chart's present size on every
// call, the second is kept in the state and becomes 3 if it is still 0. It therefore has to run
// again after the chart is resized.
void GraphWindow::GraphSetSize()
{
    GraphChart *chart = ChartOf(m_host);
    Graph.GraphSizeSteps[0] = GraphSizeStep(toTwips(chart->width()), toTwips(chart->height()));
    if (Graph.GraphSizeSteps[1] == 0)
        Graph.GraphSizeSteps[1] = 3;
    chart->SetFontSizes(GraphFontSizes(Graph.GraphSizeSteps[0], Graph.GraphSizeSteps[1]));
    GraphSetPosition();
}

void GraphWindow::GraphDisplayCost()
{
    GraphChart *chart = ChartOf(m_host);
    const bool show = Graph.Tools.ShowCost;
    // No cost title is made while cost is hidden, and the chart is then given no text for that
    // axis.
    const std::optional<std::string> cost = show ? CostAxisTitle(Graph.ColorScheme, Graph.CostScale) : std::nullopt;
    chart->SetCostAxis(show, cost ? std::optional<QString>(q(*cost)) : std::nullopt);
    // The chart's present titles are read back: X passes through unchanged, and the power title is
    // worked out again from its own text because it depends on whether cost is shown.
    chart->SetAxisTitles(chart->XTitle(),
                         q(PowerAxisTitle(show, Graph.ColorScheme, chart->PowerTitle().toStdString())));
    // The legend is redone because the cost line flag it sets depends on the same choice.
    GraphAddLegend();
    GraphSetPosition();
}

// Picks one power and one cost style for each series, applies them with the scheme's element
// colours and ends with the cost axis, whose titles also depend on the scheme. GraphDisplayCost
// does not call back here, so the two cannot loop.
void GraphWindow::GraphSetColors()
{
    GraphChart *chart = ChartOf(m_host);
    // The clamp keeps the scheme within the three rows that the tables have.
    const int s = std::clamp(Graph.ColorScheme, 1, 3);
    std::vector<LineStyle> power, cost;
    for (int i = 1; i <= chart->PowerSeriesCount(); ++i) {
        power.push_back(PowerLine(GraphColors, s, i, Graph.CostLinesShown));
        cost.push_back(CostLine(GraphColors, s, i, Graph.CostLinesShown));
    }
    chart->ApplyScheme(GraphColors.ChartElementColors[static_cast<size_t>(s)], power, cost);
    GraphDisplayCost();
}

// Works out the layout from the finished table and the titles on display, then hands both to the
// table window. The header and axis titles must already be set, since they are read from the plot
// window and its chart.
void GraphWindow::GraphFormatTable()
{
    auto *plot = m_host.FormAs<xPlot>(tw::WindowId::xPlot);
    const TableLayout layout = tw::powergraph::GraphFormatTable(
        Graph.Table, plot->txtHeader[1].toStdString(), plot->txtHeader[2].toStdString(),
        plot->CurrChart->XTitle().toStdString(), plot->CurrChart->PowerSeriesCount(), Graph.Tools.ShowCostInTable,
        m_port->state().PanelColors[0]);
    auto *table = m_host.FormAs<frmTable>(tw::WindowId::frmTable);
    table->Fill(Graph.Table, layout);
    table->DoResize();
}

} // namespace tw::graphwindow
