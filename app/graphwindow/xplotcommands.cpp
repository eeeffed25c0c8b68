// The graph window's tool dispatcher: display options, satellite windows,
// the arrows, the outputs and the choice of X input and series.
#include "xplot.h"

#include "graph/chart/graphchart.h"
#include "graphwindow.h"

#include "forms/commandbar.h"
#include "ui/ui.h"

#include <algorithm>
#include <functional>
#include <iterator>

using namespace tw;
using namespace tw::graphwin;
using namespace tw::powergraph;

namespace {

// Routes a tool's name to its action. The cases are tried from the top: display tools act at once
// and return, then an open dialog stops the rest, then come the outputs and the choice of X input
// or series. For corners, colours, footer sizes and arrows, a name's place in its list, counted
// from 1, is also the code passed on, so those lists must keep their order. GoRun redraws at the
// end only when an input changed with no dialog to follow.
const std::vector<const char *> kCorners{"TopLeft", "TopRight", "BottomLeft", "BottomRight"};
const std::vector<const char *> kColors{"Colors 1", "Colors 2", "Colors 3"};
// Only membership counts for this group: the place is tested for non-zero and not passed on, so
// its order is free.
const std::vector<const char *> kLegend{"Legend hide", "Legend right center", "Legend right bottom", "Legend left bottom",
                                        "Legend center"};
const std::vector<const char *> kDetails{"Display on", "Display off"};
const std::vector<const char *> kFooterSizes{"Footer very small", "Footer small", "Footer medium", "Footer large",
                                             "Footer very large"};
const std::vector<const char *> kFooterWeights{"Footer normal", "Footer bold"};

// The place of a name in a group, from 1; 0 when it is not there.
int IndexIn(const QString &name, const std::vector<const char *> &names)
{
    // Counting from 1 leaves 0 for a name outside the group, so a caller can declare and test the
    // result in one if.
    int i = 1;
    for (const char *n : names) {
        if (name == QLatin1String(n))
            return i;
        ++i;
    }
    return 0;
}

} // namespace

void xPlot::ToolClick(const QString &name)
{
    Tool *clicked = ActiveBar1->tool(name);
    // Flips the check and copies all checks to the graph's state before the caller draws. A name
    // without a tool flips nothing and gives false.
    const auto toggle = [&] {
        if (clicked)
            clicked->setChecked(!clicked->Checked());
        SyncTools();
        return clicked && clicked->Checked();
    };

    if (name == QLatin1String("Interactive guide")) {
        m_graph.port().SynchForms(tw::WindowId::frmTipsGraph, toggle() ? 4 : 1);
        return;
    }
    if (const int corner = IndexIn(name, kCorners)) {
        Radio(QStringLiteral("Band1"), kCorners, name);
        // All four are set again because the corner that lost its check needs its inactive picture
        // too. Radio has to run first, as the pictures follow the checks.
        for (const char *c : kCorners)
            ShowStatePicture(QLatin1String(c), QLatin1String(c));
        m_graph.port().setLabelCorner(corner);
        ActiveBar1->RecalcLayout();
        m_graph.GraphPositionLabel();
        return;
    }
    if (name == QLatin1String("Show table")) {
        if (toggle()) {
            // A table that could not fit before is fitted again first.
            if (!m_graph.port().FormAs<frmTable>(tw::WindowId::frmTable)->DoResize())
                return;
            m_graph.port().SynchForms(tw::WindowId::frmTable, 4);
            if (SatelliteForm *t = m_graph.port().loadedForm(tw::WindowId::frmTable)) {
                t->setWindowState(Qt::WindowNoState);
                t->show();
                t->raise();
            }
        } else {
            m_graph.port().SynchForms(tw::WindowId::frmTable, 1);
        }
        return;
    }
    if (const int scheme = IndexIn(name, kColors)) {
        Radio(QStringLiteral("popColors"), kColors, name);
        m_graph.Graph.ColorScheme = scheme;
        GraphChart::BatchHold held(CurrChart);
        m_graph.GraphSetColors();
        return;
    }
    if (IndexIn(name, kLegend)) {
        Radio(QStringLiteral("popLegend"), kLegend, name);
        m_graph.GraphAddLegend();
        m_graph.GraphSetPosition();
        // Has to come last: the two calls before it place the legend, and "Legend hide" would be
        // undone by them.
        ApplyLegendChoice();
        return;
    }
    if (IndexIn(name, kDetails)) {
        Radio(QStringLiteral("Band1"), kDetails, name);
        // Radio changes only the bar's checks, unlike toggle, so the copy to the graph's state is
        // made here before the details are shown or hidden.
        SyncTools();
        DisplayOnOff();
        return;
    }
    // "Left" gives 1, "Right" 2, "Up" 3 and "Down" 4, the codes FindPoint is called with.
    if (const int direction = IndexIn(name, {"Left", "Right", "Up", "Down"})) {
        FindPoint(direction);
        return;
    }
    if (name == QLatin1String("Footer show")) {
        toggle();
        GraphChart::BatchHold held(CurrChart);
        m_graph.GraphAddFooter();
        m_graph.GraphPositionLabel();
        m_graph.GraphSetPosition();
        ShowStatePicture(name, QStringLiteral("Footer"));
        return;
    }
    if (name == QLatin1String("Header show")) {
        toggle();
        GraphChart::BatchHold held(CurrChart);
        m_graph.GraphAddHeader();
        m_graph.GraphPositionLabel();
        ShowStatePicture(name, QStringLiteral("Header"));
        return;
    }
    if (const int step = IndexIn(name, kFooterSizes)) {
        Radio(QStringLiteral("popFooter"), kFooterSizes, name);
        // The place in the list is the step: "Footer very small" stores 1 and "Footer medium"
        // stores 3.
        m_graph.Graph.GraphSizeSteps[1] = step;
        m_graph.GraphSetPosition();
        m_graph.GraphSetSize();
        return;
    }
    if (IndexIn(name, kFooterWeights)) {
        Radio(QStringLiteral("popFooter"), kFooterWeights, name);
        CurrChart->SetFooterBold(Checked(QStringLiteral("popFooter"), QStringLiteral("Footer bold")));
        return;
    }
    if (name == QLatin1String("Show cost")) {
        toggle();
        GraphChart::BatchHold held(CurrChart);
        m_graph.GraphDisplayCost();
        m_graph.GraphSetColors();
        m_graph.GraphPositionLabel();
        return;
    }
    if (name == QLatin1String("Show cost when click on point")) {
        toggle();
        ShowPoint(m_graph.Graph.SelectedSeries, m_graph.Graph.SelectedPoint, true);
        return;
    }
    if (name == QLatin1String("Show cost in table")) {
        toggle();
        m_graph.GraphFormatTable();
        return;
    }

    // The guarded group.
    if (DialogOpen()) {
        MsgBox(QStringLiteral("Please close the dialog box and try again.") + QString(17, u' '), MsgButtons::OK,
               MsgIcon::Information, QStringLiteral("Dialog box open"));
        return;
    }
    bool redraw = false;
    const ToolTarget target = TargetOf(name.toStdString());
    // The tools that are one call each: the close, the outputs and the range.
    const std::pair<const char *, std::function<void()>> calls[] = {
        {"Close", [this] { QueryUnload(true); }},
        {"Save graph (PowerPoint)", [this] { SaveGraph(1); }},
        {"Save graph (Word)", [this] { SaveGraph(2); }},
        {"Copy graph to clipboard (PowerPoint)", [this] { CopyGraphToClipboard(1); }},
        {"Copy graph to clipboard (Word)", [this] { CopyGraphToClipboard(2); }},
        {"Copy header and footer to clipboard", [this] { CopyHeaderFooterToClipboard(); }},
        {"Save table", [this] { SaveTable(0); }},
        {"Save table and open in Excel (TM)", [this] { SaveTable(1); }},
        {"Save header and footer", [this] { SaveHeader(0); }},
        {"Modify range for X-axis", [this] { SetXVar(); }},
    };
    const auto call = std::find_if(std::begin(calls), std::end(calls),
                                   [&](const auto &c) { return name == QLatin1String(c.first); });
    // These tools do not return after their call: they run on through SetXButton, SetLButton and
    // RecalcLayout, even after "Close", so the window and its bar must outlive the call.
    if (call != std::end(calls)) {
        call->second();
    } else if (target.xTool) {
        // A click on the X input already in force opens its range dialog instead of drawing the
        // same graph again.
        if (clicked && clicked->Checked()) {
            SetXVar();
            return;
        }
        if (NumBox *box = ControlOf(target)) {
            m_graph.port().setXVar(box);
            redraw = true;
        }
    }
    SetXButton();
    if (target.seriesTool) {
        // Kept before setSeriesVar replaces it, and after SetXButton, which may itself have
        // dropped the series.
        SeriesBefore = m_graph.port().SeriesVar();
        if (NumBox *box = ControlOf(target)) {
            m_graph.port().setSeriesVar(box);
            // "L None" needs no values and is drawn at once. Another series only opens its dialog
            // further down, so nothing is redrawn here.
            redraw = target.none;
        }
    }
    SetLButton();
    if (target.seriesTool && !target.none && ControlOf(target))
        SetLVar();
    ActiveBar1->RecalcLayout();
    // Runs after both button routines, because SetXButton can still reset a series equal to the
    // new X input, and GoRun passes both inputs to the graph.
    if (redraw)
        GoRun();
}
