// The dress of the chart after a sweep: header, footer, labels, fonts, legend,
// layout, size, cost axis, colours and the data table.
#include "mainwindow/design.h"

#include "graph/chart/graphchart.h"
#include "graph/model/tablelayout.h"
#include "graphwindow/xplot.h"
#include "variance/window/varianceforms.h"
#include "variance/window/varianceparts.h"

#include "forms/geometry.h"

using namespace tw;
using namespace tw::powergraph;

namespace {

QString q(const std::string &s) { return QString::fromStdString(s); }

GraphChart *ChartOf(Design &d) { return d.FormAs<xPlot>(14)->CurrChart; }

} // namespace

void Design::Setcolors()
{
    GraphColors = tw::powergraph::Setcolors();
    for (size_t s = 1; s <= 3; ++s)
        for (size_t i = 1; i <= 5; ++i) {
            SeriesColors[s - 1][i - 1] = GraphColors.SeriesLineColors[s][i].Long();
            SeriesStyles[s - 1][i - 1] = GraphColors.SeriesLinePatterns[s][i];
        }
}

void Design::GraphAddHeader()
{
    auto *plot = FormAs<xPlot>(14);
    GraphChart *chart = plot->CurrChart;
    if (Graph.Tools.HeaderShow) {
        if (const auto h = GraphHeaderText(chart->PowerSeriesCount(), GetTitleX(XVar).toStdString(),
                                           GetTitleX(SeriesVar).toStdString())) {
            plot->txtHeader[1] = q(h->line1);
            plot->txtHeader[2] = q(h->line2);
            Graph.Header = {"", h->line1, h->line2};
            chart->SetHeader(q(h->chartText), true);
        }
    }
    chart->SetHeader(chart->HeaderText(), Graph.Tools.HeaderShow);
}

void Design::GraphAddFooter()
{
    auto *plot = FormAs<xPlot>(14);
    for (QString &line : plot->txtFooter)
        line.clear();
    Graph.Footer = {};
    if (Graph.Tools.FooterShow) {
        const Study s = ReadStudy();
        const FooterLines f = GraphFooterText(s, GraphCode(XVar), GraphCode(SeriesVar),
                                              {SSPanel10->Caption().toStdString(), pnlSD->Caption().toStdString()});
        for (size_t i = 1; i <= 12; ++i)
            plot->txtFooter[i] = q(f.lines[i]);
        Graph.Footer = f.lines;
        plot->CurrChart->SetFooter(q(f.chartText), true);
    }
    plot->CurrChart->SetFooter(plot->CurrChart->FooterText(), Graph.Tools.FooterShow);
    GraphSetPosition();
}

void Design::GraphAddLabels()
{
    ChartOf(*this)->CreateLabels();
    GraphPositionLabel();
}

void Design::GraphPositionLabel()
{
    GraphChart *chart = ChartOf(*this);
    chart->PositionDetails(LabelCornerPoint(LabelCorner, chart->XMin(), chart->XMax()));
}

void Design::GraphSetFonts() { ChartOf(*this)->SetFontFamily(QStringLiteral("Arial")); }

void Design::GraphAddLegend()
{
    auto *plot = FormAs<xPlot>(14);
    GraphChart *chart = plot->CurrChart;
    GraphChart::BatchHold hold(chart);
    const int n = chart->PowerSeriesCount();
    const int code = GraphCode(SeriesVar);
    QStringList labels;
    if (n > 1)
        for (int i = 1; i <= n && i <= 5; ++i)
            labels << q(SeriesLabel(code, Graph.SeriesValues[static_cast<size_t>(code)][static_cast<size_t>(i)]));
    Graph.CostLinesShown = CostLinesShownFor(n, code, Graph.Tools.ShowCost);
    chart->SetLegend(labels, n > 1 ? GetTitleL(SeriesVar) : QString(), n > 1);
    plot->ShowPoint(Graph.SelectedSeries, Graph.SelectedPoint, true);
}

void Design::GraphSetPosition() { ChartOf(*this)->Relayout(); }

void Design::GraphSetSize()
{
    GraphChart *chart = ChartOf(*this);
    Graph.GraphSizeSteps[0] = GraphSizeStep(toTwips(chart->width()), toTwips(chart->height()));
    if (Graph.GraphSizeSteps[1] == 0)
        Graph.GraphSizeSteps[1] = 3;
    chart->SetFontSizes(GraphFontSizes(Graph.GraphSizeSteps[0], Graph.GraphSizeSteps[1]));
    GraphSetPosition();
}

void Design::GraphDisplayCost()
{
    GraphChart *chart = ChartOf(*this);
    const bool show = Graph.Tools.ShowCost;
    const std::optional<std::string> cost = show ? CostAxisTitle(Graph.ColorScheme, Graph.CostScale) : std::nullopt;
    chart->SetCostAxis(show, cost ? std::optional<QString>(q(*cost)) : std::nullopt);
    chart->SetAxisTitles(chart->XTitle(),
                         q(PowerAxisTitle(show, Graph.ColorScheme, chart->PowerTitle().toStdString())));
    GraphAddLegend();
    GraphSetPosition();
}

void Design::GraphSetColors()
{
    GraphChart *chart = ChartOf(*this);
    const int s = std::clamp(Graph.ColorScheme, 1, 3);
    std::vector<LineStyle> power, cost;
    for (int i = 1; i <= chart->PowerSeriesCount(); ++i) {
        power.push_back(PowerLine(GraphColors, s, i, Graph.CostLinesShown));
        cost.push_back(CostLine(GraphColors, s, i, Graph.CostLinesShown));
    }
    chart->ApplyScheme(GraphColors.ChartElementColors[static_cast<size_t>(s)], power, cost);
    GraphDisplayCost();
}

void Design::GraphFormatTable()
{
    auto *plot = FormAs<xPlot>(14);
    const TableLayout layout = tw::powergraph::GraphFormatTable(
        Graph.Table, plot->txtHeader[1].toStdString(), plot->txtHeader[2].toStdString(),
        plot->CurrChart->XTitle().toStdString(), plot->CurrChart->PowerSeriesCount(), Graph.Tools.ShowCostInTable,
        PanelColors[0]);
    auto *table = FormAs<frmTable>(11);
    table->Fill(Graph.Table, layout);
    table->DoResize();
}
