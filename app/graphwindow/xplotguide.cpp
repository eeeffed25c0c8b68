// The graph guide: the step moved and drawn from the window's current state.
#include "xplot.h"

#include "graph/chart/graphchart.h"
#include "graphwindow.h"

#include "forms/commandbar.h"

using namespace tw;
using namespace tw::graphwin;

// Moves the graph guide and draws its step. dotips gathers the checked captions, the tools' checks
// and the graph's state, builds the tip from them and hands it to the port through ShowTip.
// CheckedCaption gives an empty string for an unknown band or one with nothing checked.
QString xPlot::CheckedCaption(const QString &band) const
{
    QString caption;
    if (const Band *b = ActiveBar1->band(band))
        for (const Tool *t : b->tools())
            if (t->Checked())
                caption = t->Caption();
    return caption;
}

void xPlot::dotips(int change)
{
    if (!ActiveBar1)
        return;
    GuideInputs in;
    in.xCaption = CheckedCaption(QStringLiteral("popXAxis")).toStdString();
    in.seriesCaption = CheckedCaption(QStringLiteral("popLAxis")).toStdString();
    const tw::powergraph::GraphState &g = m_graph.Graph;
    // The code is clamped to 0 to kVarCodes - 1, so one outside that range cannot index past
    // XRange.
    in.manualRange = g.XRange[size_t(std::clamp(g.XCode, 0, tw::powergraph::kVarCodes - 1))].mode == 1;
    in.detailsOn = Checked(QStringLiteral("Band1"), QStringLiteral("Display on"));
    in.showCost = Checked(QStringLiteral("popCost"), QStringLiteral("Show cost"));
    in.costInDetails = Checked(QStringLiteral("popCost"), QStringLiteral("Show cost when click on point"));
    in.labelCorner = m_graph.port().LabelCorner();
    GraphTipStep = GetTip(GraphTipStep, change);
    // Saved before CurrentTip is overwritten: a tip without nextChanged keeps the former value.
    const bool nextShown = CurrentTip.nextShown;
    CurrentTip = BuildGraphTip(GraphTipStep, in, tw::texts::Catalogue::Shared(QStringLiteral(":/graphwindow/graphguide.json")));
    if (!CurrentTip.nextChanged)
        CurrentTip.nextShown = nextShown;
    if (CurrentTip.detailsTurnedOn) {
        // The pair stays consistent: "Display on" checked, "Display off" not.
        Radio(QStringLiteral("Band1"), {"Display on", "Display off"}, QStringLiteral("Display on"));
        SyncTools();
        // Without a series from 1 to PowerSeriesCount there is no point to show again.
        if (g.SelectedSeries >= 1 && g.SelectedSeries <= CurrChart->PowerSeriesCount())
            ShowPoint(g.SelectedSeries, g.SelectedPoint, false);
    }
    ShowTip();
}

void xPlot::ShowTip() { m_graph.port().ShowTip(CurrentTip); }
