// The graph window's bar: its bands and tools, the X and series menus per
// design, and the choice of X input and series with their dialogs.
#include "frmlvar.h"
#include "frmxvar.h"
#include "toolpictures.h"
#include "xplot.h"

#include "graph/chart/graphchart.h"
#include "graphwindow.h"

#include "forms/commandbar.h"

#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

using namespace tw;
using namespace tw::graphwin;
using namespace tw::powergraph;

namespace {

// Builds the graph window's bar from tables and keeps its checks in step with the graph. BuildBar
// makes the bands, tools and click handler; DoInit then fits the X and series menus to the design.
// The port holds the X input and the series, from which SetXButton and SetLButton derive the
// checks, while ControlOf goes the other way, from a clicked tool to its box. The remaining
// choices live in the checks themselves, which SyncTools copies to the graph's state, as GoRun
// does before it draws.
struct Entry {
    const char *name;
    const char *caption; // nullptr: the name
    bool separator = false;
    bool on = false;
};

struct DropDown {
    const char *title, *caption, *band;
};
// The last name on a row is the band its title opens. It has to exist by the time BuildBar adds
// the title: popXAxis and popLAxis come from the model's tool lists, the others from kBands.
const DropDown kMenus[] = {{"mnuFile", "File", "popFile"},         {"mnuEdit", "Edit", "popEdit"},
                           {"mnuX-axis", "X-axis", "popXAxis"},    {"mnuSeries", "Series", "popLAxis"},
                           {"Cost", "Cost", "popCost"},            {"mnuLegend", "Legend", "popLegend"},
                           {"mnuHeader", "Header", "popHeader"},   {"mnuFooter", "Footer", "popFooter"},
                           {"mnuColors", "Colors", "popColors"},   {"mnuDetails", "Details", "popDetails"}};

// The names are keys by which ToolClick, SyncTools and the pictures find a tool, so a renamed
// entry has to be renamed there too. A name such as "Header show" stands in more than one band,
// each time with its own caption and starting check, so a lookup meant for one of them must give
// the band as well.
const std::pair<const char *, std::vector<Entry>> kBands[] = {
    {"popFile",
     {{"Save graph (PowerPoint)", "Save graph as .jpg (formatted for PowerPoint)"},
      {"Save graph (Word)", "Save graph as .jpg (formatted for Word)"},
      {"Save header and footer", nullptr},
      {"Save table", nullptr, true},
      {"Save table and open in Excel (TM)", nullptr},
      {"Close", "Close graph", true}}},
    {"popEdit",
     {{"Copy graph to clipboard (PowerPoint)", nullptr},
      {"Copy graph to clipboard (Word)", nullptr},
      {"Copy header and footer to clipboard", nullptr, true}}},
    {"popCost",
     {{"Show cost", "Show cost in graph"},
      {"Show cost when click on point", "Show cost in details", false, true},
      {"Show cost in table", nullptr, false, true}}},
    {"popLegend",
     {{"Legend hide", "Hide"},
      {"Legend right center", "Right center", false, true},
      {"Legend center", "Center"},
      {"Legend right bottom", "Right bottom"},
      {"Legend left bottom", "Left bottom"}}},
    {"popHeader", {{"Header show", "Header", false, true}}},
    {"popFooter",
     {{"Footer show", "Footer", false, true},
      {"Footer very small", "Very small", true},
      {"Footer small", "Small", true},
      {"Footer medium", "Normal", false, true},
      {"Footer large", "Large"},
      {"Footer very large", "Very large"},
      {"Footer normal", "Normal", true, true},
      {"Footer bold", "Bold"}}},
    {"popColors", {{"Colors 1", nullptr, false, true}, {"Colors 2", nullptr}, {"Colors 3", "Black and white"}}},
    {"popDetails",
     {{"Display on", "Details on", true, true},
      {"Display off", "Details off"},
      {"TopLeft", nullptr, true},
      {"TopRight", nullptr},
      {"BottomLeft", nullptr},
      {"BottomRight", nullptr, false, true}}},
    {"Band1",
     {{"Header show", "Header"},
      {"Footer show", "Footer"},
      {"Up", nullptr},
      {"Down", nullptr},
      {"Left", nullptr},
      {"Right", "RIght"},
      {"Display on", "Details on", true},
      {"Display off", "Details off"},
      {"TopLeft", nullptr, true},
      {"TopRight", nullptr},
      {"BottomLeft", nullptr},
      {"BottomRight", nullptr},
      {"Show table", nullptr, true},
      {"Interactive guide", nullptr, false, true}}},
    {"popXAxisB", {{"Modify range for X-axis", nullptr}}},
    {"popDetailsA", {{"Display on", "Details on"}}},
    {"popDetailsB", {{"TopLeft", nullptr}, {"TopRight", nullptr}, {"BottomLeft", nullptr}, {"BottomRight", nullptr}}},
};

const std::pair<const char *, const char *> kTips[] = {
    {"Header show", "Toggle header on and off"},
    {"Footer show", "Toggle footer on and off"},
    {"Up", "Select data point one line up"},
    {"Down", "Select data point one line down"},
    {"Left", "Select data point one click to left"},
    {"Right", "Select data point one click to right"},
    {"Display on", "Toggle details box on and off"},
    {"TopLeft", "Move the details box to upper left"},
    {"TopRight", "Move the details box to upper right"},
    {"BottomLeft", "Move the details box to lower left"},
    {"BottomRight", "Move the details box to lower right"},
    {"Show table", "Toggle data table on and off"},
    {"Interactive guide", "Toggle interactive guide on and off"},
};

// Reads the bytes as Latin-1, so the tables above must keep to that character set.
QString q(const char *s) { return QString::fromLatin1(s); }

} // namespace

void xPlot::BuildBar()
{
    ActiveBar1 = new CommandBar(this, QStringLiteral("ActiveBar1"));
    auto *layout = this->layout();
    // Pop-up bands first, so that the menu titles can open them.
    ActiveBar1->addBand(QStringLiteral("popXAxis"), BandKind::Popup);
    ActiveBar1->addBand(QStringLiteral("popLAxis"), BandKind::Popup);
    // Band1 is left out here because it is made further down as a toolbar, not as a pop-up.
    for (const auto &[band, tools] : kBands)
        if (q(band) != QLatin1String("Band1"))
            ActiveBar1->addBand(q(band), BandKind::Popup);
    for (const ToolSpec &s : XBandTools())
        ActiveBar1->addTool(QStringLiteral("popXAxis"), QString::fromStdString(s.name), QString::fromStdString(s.caption));
    for (const ToolSpec &s : LBandTools())
        ActiveBar1->addTool(QStringLiteral("popLAxis"), QString::fromStdString(s.name), QString::fromStdString(s.caption),
                            s.name == "L None");
    // Must be set before the two RelayoutAxisBand calls at the end, which look up their separators
    // in it.
    m_menus = InitialMenus();

    Band *menuBar = ActiveBar1->addBand(QStringLiteral("MnuBand1"), BandKind::MenuBar);
    Band *toolBar = ActiveBar1->addBand(QStringLiteral("Band1"), BandKind::Toolbar);
    for (const auto &[band, tools] : kBands)
        for (const Entry &e : tools) {
            if (e.separator)
                ActiveBar1->addSeparator(q(band));
            ActiveBar1->addTool(q(band), q(e.name), e.caption ? q(e.caption) : q(e.name), e.on);
        }
    for (const DropDown &m : kMenus)
        ActiveBar1->addTool(QStringLiteral("MnuBand1"), q(m.title), q(m.caption), false, q(m.band));
    for (const auto &[name, tip] : kTips)
        if (Tool *t = ActiveBar1->tool(q(name)))
            t->action()->setToolTip(q(tip));
    toolBar->toolBar()->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Arrows and corners show only their picture. This comes after the toolbar's own style, which
    // Qt passes on to its buttons and which would undo the setting made here.
    for (const char *name : {"Up", "Down", "Left", "Right", "TopLeft", "TopRight", "BottomLeft", "BottomRight"})
        if (Tool *t = ActiveBar1->tool(QStringLiteral("Band1"), q(name)))
            if (auto *button = qobject_cast<QToolButton *>(toolBar->toolBar()->widgetForAction(t->action())))
                button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    SetPictures();
    layout->setMenuBar(menuBar->menuBar());
    layout->addWidget(toolBar->toolBar());
    // Every tool stays in sight in a narrow window: the toolbar wraps.
    ActiveBar1->setWrapping(QStringLiteral("Band1"));
    ActiveBar1->setClickHandler([this](const QString &name) { ToolClick(name); });
    // The loops above add no separators to the two axis bands; theirs are placed here from
    // m_menus.
    RelayoutAxisBand(QStringLiteral("popXAxis"));
    RelayoutAxisBand(QStringLiteral("popLAxis"));
}

void xPlot::SetPictures()
{
    for (Tool *t : ActiveBar1->band(QStringLiteral("Band1"))->tools()) {
        const QIcon standard = tw::graphwindow::StandardPicture(t->Name(), style());
        // A tool without a standard picture keeps the icon it has.
        if (!standard.isNull())
            t->action()->setIcon(standard);
    }
    // Done after the standard pictures, so that for these six tools the picture of their state is
    // the one that stays.
    for (const char *corner : {"TopLeft", "TopRight", "BottomLeft", "BottomRight"})
        ShowStatePicture(q(corner), q(corner));
    ShowStatePicture(QStringLiteral("Header show"), QStringLiteral("Header"));
    ShowStatePicture(QStringLiteral("Footer show"), QStringLiteral("Footer"));
}

void xPlot::CopyPicture(const QString &holder, const QString &tool)
{
    if (Tool *t = ActiveBar1->tool(QStringLiteral("Band1"), tool))
        t->action()->setIcon(tw::graphwindow::CopiedPicture(tw::graphwindow::HolderPicture(holder)));
}

void xPlot::ShowStatePicture(const QString &tool, const QString &holderStem)
{
    // The holder's name is the stem plus the state: a checked "TopLeft" takes the picture of
    // "TopLeftActive", an unchecked one that of "TopLeftInactive".
    const bool on = Checked(QStringLiteral("Band1"), tool);
    CopyPicture(holderStem + (on ? QStringLiteral("Active") : QStringLiteral("Inactive")), tool);
}

bool xPlot::SeparatorAbove(const QString &tool) const
{
    auto it = m_menus.find(tool.toStdString());
    return it != m_menus.end() && it->second.separator;
}

void xPlot::RelayoutAxisBand(const QString &name)
{
    Band *band = ActiveBar1->band(name);
    QMenu *menu = band ? band->menu() : nullptr;
    if (!menu)
        return;
    // The tools' actions belong to the tools: clearing keeps them.
    menu->clear();
    // Becomes true with the first visible tool. A separator is added only after that and only
    // above a visible tool, so the menu never opens with a line and a hidden tool leaves none
    // behind. Hidden tools are still added, in their order.
    bool any = false;
    for (Tool *t : band->tools()) {
        if (t->Visible() && any && SeparatorAbove(t->Name()))
            menu->addSeparator();
        menu->addAction(t->action());
        any = any || t->Visible();
    }
}

bool xPlot::Checked(const QString &band, const QString &tool) const
{
    const Tool *t = ActiveBar1->tool(band, tool);
    return t && t->Checked();
}

void xPlot::Radio(const QString &band, const std::vector<const char *> &group, const QString &clicked)
{
    // The whole group is cleared before one tool is checked, so a click on the tool already
    // checked leaves it checked. Only the given band is touched; tools of the same name elsewhere
    // are not changed by this code.
    for (const char *n : group)
        if (Tool *t = ActiveBar1->tool(band, q(n)))
            t->setChecked(false);
    if (Tool *t = ActiveBar1->tool(band, clicked))
        t->setChecked(true);
}

void xPlot::SyncTools()
{
    // Changing a check does not update this state by itself. Code that sets one must call this
    // before anything reads Tools, as toggle in ToolClick does.
    GraphTools &t = m_graph.Graph.Tools;
    t.ShowCost = Checked(QStringLiteral("popCost"), QStringLiteral("Show cost"));
    t.ShowCostInTable = Checked(QStringLiteral("popCost"), QStringLiteral("Show cost in table"));
    t.ShowCostOnClick = Checked(QStringLiteral("popCost"), QStringLiteral("Show cost when click on point"));
    t.HeaderShow = Checked(QStringLiteral("popHeader"), QStringLiteral("Header show"));
    t.FooterShow = Checked(QStringLiteral("popFooter"), QStringLiteral("Footer show"));
    t.DisplayOn = Checked(QStringLiteral("Band1"), QStringLiteral("Display on"));
}

void xPlot::DoInit()
{
    tw::graphwindow::GraphPort &port = m_graph.port();
    // Lowered again only after RecalcLayout. An early return added between the two would leave the
    // window's resize switched off.
    AxisMenusBusy = true;
    MenuDesign md;
    md.NumLevels = port.NumLevels();
    // LevelNames counts from 0, so level 1 goes to entry 0, while blocked and covariates below are
    // indexed by the level itself and leave entry 0 alone.
    for (size_t i = 0; i < 4; ++i)
        md.LevelNames[i] = port.LevelName(int(i) + 1).toStdString();
    md.DataType = port.DataType();
    md.DType = port.DType();
    md.BinaryType = port.BinaryType();
    md.IccMetric = port.IccMetric();
    md.TauSqMetric = port.TauSqMetric();
    for (int k = 1; k <= 4; ++k) {
        md.blocked[size_t(k)] = port.levelBlocked(k);
        // A level for which the port has no covariate count is planned as having 0.
        md.covariates[size_t(k)] = port.covariates(k).value_or(0);
    }
    PlanMenus(m_menus, md);
    for (const auto &[name, tool] : m_menus)
        if (Tool *t = ActiveBar1->tool(QString::fromStdString(name))) {
            t->setLiteralCaption(QString::fromStdString(tool.caption));
            t->setVisible(tool.visible);
        }
    // With no usable X input the top level is taken: its blocks if it is blocked, its units
    // otherwise. For three levels with level 3 not blocked, that is NT at level 3. This must
    // precede SetXButton, which without a code leaves XCode as it was.
    if (m_graph.GraphCode(port.XVar()) == kNoVar) {
        const int top = port.NumLevels();
        port.setXVar(m_graph.GraphInput(CodeOf(md.blocked[size_t(top)] ? VarKind::NB : VarKind::NT, top)));
    }
    // The X input goes first, because SetXButton may reset the series that SetLButton then shows.
    SetXButton();
    SetLButton();
    // Both menus are rebuilt only after PlanMenus and setVisible, since the separators depend on
    // the plan and on which tools are visible.
    RelayoutAxisBand(QStringLiteral("popXAxis"));
    RelayoutAxisBand(QStringLiteral("popLAxis"));
    ActiveBar1->RecalcLayout();
    AxisMenusBusy = false;
}

void xPlot::SetXButton()
{
    for (Tool *t : ActiveBar1->band(QStringLiteral("popXAxis"))->tools())
        t->setChecked(false);
    // All series tools are enabled first, so that the one barred by the former X input comes back
    // before the new one is disabled below.
    for (Tool *t : ActiveBar1->band(QStringLiteral("popLAxis"))->tools())
        t->setEnabled(true);
    const int code = m_graph.GraphCode(m_graph.port().XVar());
    if (code == kNoVar)
        return;
    if (Tool *t = ActiveBar1->tool(QStringLiteral("popXAxis"), QString::fromStdString(XTool(code))))
        t->setChecked(true);
    if (Tool *t = ActiveBar1->tool(QStringLiteral("popLAxis"), QString::fromStdString(LTool(code))))
        t->setEnabled(false);
    // One input cannot be both X and series, and X wins: if the series is the units of level 2 and
    // the user picks those units as X, the series becomes noInput and "L None" is checked.
    // SetLButton does not call back, so there is no loop.
    if (m_graph.GraphCode(m_graph.port().SeriesVar()) == code) {
        m_graph.port().setSeriesVar(m_graph.port().noInput());
        SetLButton();
    }
    m_graph.Graph.XCode = code;
}

void xPlot::SetLButton()
{
    NumBox *const SeriesVar = m_graph.port().SeriesVar();
    for (Tool *t : ActiveBar1->band(QStringLiteral("popLAxis"))->tools())
        t->setChecked(false);
    const int code = m_graph.GraphCode(SeriesVar);
    // With code kNoVar, a null box or noInput leads to "L None"; any other box is stopped by the
    // test below.
    const QString name = code == kNoVar ? QStringLiteral("L None") : QString::fromStdString(LTool(code));
    // A box that is neither txtNone nor an input of the table checks nothing.
    if (code == kNoVar && SeriesVar && SeriesVar != m_graph.port().noInput())
        return;
    if (Tool *t = ActiveBar1->tool(QStringLiteral("popLAxis"), name))
        t->setChecked(true);
}

namespace {

// A dialog of the graph window filled afresh and shown, its first line on top.
template <class Dialog>
void OpenDialog(tw::graphwindow::GraphPort &port, tw::WindowId window)
{
    // Init runs before the dialog is shown, so it comes up with fresh values. Any Dialog used here
    // needs Init and a Line1 with at least one element.
    auto *f = port.FormAs<Dialog>(window);
    f->Init();
    port.SynchForms(window, 4);
    f->Line1[0]->raise();
}

} // namespace

void xPlot::SetXVar() { OpenDialog<frmXVar>(m_graph.port(), tw::WindowId::frmXVar); }

void xPlot::SetLVar() { OpenDialog<frmLVar>(m_graph.port(), tw::WindowId::frmLVar); }

void xPlot::GoRun()
{
    // The checks are copied first, so that the graph is built from the bar as it stands now.
    SyncTools();
    m_graph.MakeGraph(m_graph.port().XVar(), m_graph.port().SeriesVar(), false);
}

NumBox *xPlot::ControlOf(const ToolTarget &t) const
{
    const tw::graphwindow::GraphPort &port = m_graph.port();
    // Tested before the kind, because "no series" is a real choice with a box of its own, whereas
    // kind None means the tool stands for no input and gives null. ToolClick then leaves the input
    // unchanged.
    if (t.none)
        return port.noInput();
    if (t.kind == VarKind::None)
        return nullptr;
    // A copy, since the kind may change below: NT at level 2 becomes NB at level 2 when that level
    // is blocked.
    VarKind kind = t.kind;
    // The units of a blocked level are its blocks, read at the click.
    if (kind == VarKind::NT && port.levelBlocked(t.level))
        kind = VarKind::NB;
    return m_graph.GraphInput(CodeOf(kind, t.level));
}
