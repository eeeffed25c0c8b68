/*
 * Lets the user edit two to five values of the series input and passes them to the shared graph
 * state. Init fills the boxes from the series stored under the input's code; Add and Remove change
 * only the live count; Apply and Ok check, sort and store the values, then have the plot run
 * again. In a stored series element 0 is the count and elements 1 to 5 are the values. Init also
 * sets the rule that checking and sorting use, so it has to run again when the series input
 * changes.
 */
#include "frmlvar.h"
#include "dialogparts.h"
#include "xplot.h"

#include "graphwindow.h"

#include "forms/controls.h"
#include "forms/geometry.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QTimer>

using namespace tw;
using namespace tw::graphwin;
using namespace tw::powergraph;

frmLVar::frmLVar(QWidget *parent, tw::graphwindow::GraphWindow &graph)
    : GraphDialog(parent, graph, tw::WindowId::frmLVar, QStringLiteral("Set values for secondary factor"), 5445, 4290, 3975, 240, 2520, 4815)
{
    for (int i = 1; i <= 5; ++i) {
        txtLVar[size_t(i)] = new NumBox(pnlLVAR, QStringLiteral("txtLVar"));
        // Boxes start 960 twips apart and are 795 wide, leaving gaps of 165: box 3 starts at 240 +
        // 2 * 960 = 2160.
        Move(txtLVar[size_t(i)], 240 + (i - 1) * 960, 1080, 795, 345);
        txtLVar[size_t(i)]->installEventFilter(this);
    }
    tw::graphwin::Rule(pnlLVAR, 240, 4920, 1680);
    Line1[1] = tw::graphwin::Rule(pnlLVAR, 240, 4920, 3480);
    cmdAddRemove[1] = DialogButton(pnlLVAR, QStringLiteral("Add"), 240, 2040);
    cmdAddRemove[0] = DialogButton(pnlLVAR, QStringLiteral("Remove"), 1335, 2040);
    Command1[0] = DialogButton(pnlLVAR, QStringLiteral("Apply"), 2760, 2040);
    Command1[1] = DialogButton(pnlLVAR, QStringLiteral("Ok"), 3855, 2040);
    cmdCancel = DialogButton(pnlLVAR, QStringLiteral("Cancel secondary factor"), 2295, 3720);
    // DialogButton makes its buttons 1100 wide; this longer caption needs 2655, so the button is
    // placed a second time.
    Move(cmdCancel, 2295, 3720, 2655, 350);
    GrowToHold(pnlLVAR);
    for (int i : {0, 1}) {
        connect(cmdAddRemove[size_t(i)], &QPushButton::clicked, this, [this, i] { cmdAddRemove_Click(i); });
        connect(Command1[size_t(i)], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    }
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

bool frmLVar::eventFilter(QObject *watched, QEvent *event)
{
    // Entering a box clears its refusal colour. The event is still passed on below, so the base
    // form sees it too.
    if (event->type() == QEvent::FocusIn)
        for (int i = 1; i <= 5; ++i)
            if (watched == txtLVar[size_t(i)])
                SetBoxColor(txtLVar[size_t(i)], kWhite);
    return GraphDialog::eventFilter(watched, event);
}

void frmLVar::ShowBoxes()
{
    for (int i = 1; i <= 5; ++i)
        txtLVar[size_t(i)]->setVisible(i <= int(m_graph.Graph.SeriesCount));
}

void frmLVar::Init()
{
    GraphState &g = m_graph.Graph;
    g.SeriesCode = m_graph.GraphCode(m_graph.port().SeriesVar());
    m_rule = SeriesRuleOf(g.SeriesCode);
    pnlTitle->setCaption(m_graph.GetTitleX(m_graph.port().SeriesVar()));
    const auto &stored = g.SeriesValues[size_t(std::clamp(g.SeriesCode, 0, kVarCodes - 1))];
    g.SeriesCount = stored[0];
    for (int i = 1; i <= 5; ++i) {
        txtLVar[size_t(i)]->setFmtDecDigits(m_rule.decimals);
        txtLVar[size_t(i)]->setValue(stored[size_t(i)]);
    }
    // Fewer than two stored values make no series, so the first box starts from the input's
    // current value. Only the live count and the boxes change here; the stored series stays as it
    // is until Apply or Ok accepts the values.
    if (g.SeriesCount < 2) {
        g.SeriesCount = 2;
        const NumBox *series = m_graph.port().SeriesVar();
        const double first = series ? m_graph.port().valueOf(series) : 0;
        txtLVar[1]->setValue(first);
        // A second value that the checks pass, not one that is always refused.
        txtLVar[2]->setValue(DefaultSecondValue(first, m_rule));
    }
    ShowBoxes();
    Message(kSeriesPrompt, false);
    for (int i = 1; i <= 5; ++i)
        SetBoxColor(txtLVar[size_t(i)], kWhite);
}

void frmLVar::cmdAddRemove_Click(int index)
{
    double &count = m_graph.Graph.SeriesCount;
    // Remove at 2 and Add at 5 leave the count alone. A removed box is only hidden and keeps its
    // value, so Add brings it back.
    count = std::clamp(count + (index == 1 ? 1 : -1), 2.0, 5.0);
    ShowBoxes();
}

void frmLVar::Command1_Click(int index)
{
    GraphState &g = m_graph.Graph;
    // Stays 0 when the series is refused and becomes 1 only after the values have been stored.
    txtvalid = 0;
    const int count = int(g.SeriesCount);
    for (int i = 1; i <= count; ++i)
        SetBoxColor(txtLVar[size_t(i)], kWhite);
    std::array<double, 6> values{};
    // All five boxes are read, hidden ones included; the count passed along tells the check and
    // the sort how many matter.
    for (int i = 1; i <= 5; ++i)
        values[size_t(i)] = txtLVar[size_t(i)]->Value();
    const SeriesCheck c = CheckSeries(values, count, m_rule);
    for (int i = 1; i <= count; ++i)
        if (c.refused[size_t(i)])
            SetBoxColor(txtLVar[size_t(i)], kRefused);
    Message(c.message, !c.ok);
    if (!c.ok)
        return;
    // The sort works on the local array and returns the count that holds from here on, so the
    // boxes, their visibility and the stored series are all updated after it.
    g.SeriesCount = SortSeries(values, count, m_rule.descending);
    for (int i = 1; i <= int(g.SeriesCount); ++i)
        txtLVar[size_t(i)]->setValue(values[size_t(i)]);
    ShowBoxes();
    auto &stored = g.SeriesValues[size_t(std::clamp(g.SeriesCode, 0, kVarCodes - 1))];
    stored[0] = g.SeriesCount;
    for (int i = 1; i <= 5; ++i)
        stored[size_t(i)] = txtLVar[size_t(i)]->Value();
    // The plot is also the context object of the timer below, so Qt drops the delayed run if the
    // plot is destroyed first.
    auto *plot = m_graph.port().FormAs<xPlot>(tw::WindowId::xPlot);
    // One value is no series: the input is set back to none.
    if (g.SeriesCount <= 1) {
        m_graph.port().setSeriesVar(m_graph.port().noInput());
        plot->SetLButton();
    }
    // Only Ok makes this call; Apply stores and redraws without it.
    if (index == 1)
        m_graph.port().SynchForms(tw::WindowId::frmLVar, 0);
    txtvalid = 1;
    // The new graph follows once this click has ended.
    QTimer::singleShot(0, plot, [plot] { plot->GoRun(); });
}

void frmLVar::cmdCancel_Click()
{
    // Only the choice of input is cleared. The stored values remain, and Init finds them when the
    // same input is chosen again.
    m_graph.port().setSeriesVar(m_graph.port().noInput());
    auto *plot = m_graph.port().FormAs<xPlot>(tw::WindowId::xPlot);
    plot->SetLButton();
    m_graph.port().SynchForms(tw::WindowId::frmLVar, 1);
    plot->GoRun();
}

void frmLVar::closeEvent(QCloseEvent *e)
{
    // Back to the series that the drawn graph has; the live count with it.
    auto *plot = qobject_cast<xPlot *>(m_graph.port().loadedForm(tw::WindowId::xPlot));
    // The plot may not be loaded when the dialog closes; then there is no drawn series to go back
    // to.
    if (plot) {
        NumBox *before = plot->SeriesBefore ? plot->SeriesBefore : m_graph.port().noInput();
        m_graph.port().setSeriesVar(before);
        m_graph.Graph.SeriesCode = m_graph.GraphCode(before);
        // Additions and removals that were never applied are dropped here: with 3 values stored
        // and 5 boxes showing, the count returns to 3.
        m_graph.Graph.SeriesCount = m_graph.Graph.SeriesValues[size_t(m_graph.Graph.SeriesCode)][0];
        plot->SetXButton();
        plot->SetLButton();
    }
    GraphDialog::closeEvent(e);
}
