/*
 * Lets the user leave the X axis to the program or type a start and an end for the input now
 * graphed there. Init must run before a click is handled: it takes the limits for that input into
 * m_rule, which Command1_Click checks against, and loads the stored choice into the controls.
 * SetDisplay shows or hides the typed range as the option changes. An accepted click writes the
 * choice to the shared graph state and then queues a run of the plot window, which reads it from
 * there.
 */
#include "frmxvar.h"
#include "dialogparts.h"
#include "xplot.h"

#include "graph/model/ranges.h"
#include "graphwindow.h"
#include "host/host.h"
#include "study/study.h"

#include "forms/controls.h"
#include "forms/geometry.h"

#include <QEvent>
#include <QPushButton>
#include <QTimer>

using namespace tw;
using namespace tw::graphwin;
using namespace tw::powergraph;

frmXVar::frmXVar(tw::Host &host, tw::graphwindow::GraphWindow &graph)
    : GraphDialog(host, graph, tw::WindowId::frmXVar, QStringLiteral("Set range for X-axis"), 5475, 4545, 4455, 360, 3500, 4520)
{
    optManual[0] = new OptionButton(pnlLVAR, QStringLiteral("optManual"));
    optManual[0]->setText(QStringLiteral("Use the default range"));
    Move(optManual[0], 360, 960, 3975, 350);
    optManual[1] = new OptionButton(pnlLVAR, QStringLiteral("optManual"));
    optManual[1]->setText(QStringLiteral("Use a customized range"));
    Move(optManual[1], 360, 1320, 3975, 345);
    Line1[1] = tw::graphwin::Rule(pnlLVAR, 360, 5040, 1800);
    tw::graphwin::Rule(pnlLVAR, 360, 5040, 2640);
    SSPanel1[0] = Panel(pnlLVAR, QStringLiteral("SSPanel1"), QStringLiteral("Start "), 360, 2040, 615, 345);
    SSPanel1[1] = Panel(pnlLVAR, QStringLiteral("SSPanel1"), QStringLiteral("End"), 3120, 2040, 615, 345);
    for (int i : {1, 2}) {
        txtXVar[size_t(i)] = new NumBox(pnlLVAR, QStringLiteral("txtXVar"));
        Move(txtXVar[size_t(i)], i == 1 ? 1200 : 3960, 2040, 795, 345);
        txtXVar[size_t(i)]->installEventFilter(this);
    }
    Command1[0] = DialogButton(pnlLVAR, QStringLiteral("Apply"), 2760, 2880);
    Command1[1] = DialogButton(pnlLVAR, QStringLiteral("Ok"), 3855, 2880);
    for (int i : {0, 1}) {
        // The index is captured by value because the handlers run long after the loop has ended.
        connect(optManual[size_t(i)], &QRadioButton::clicked, this, [this, i] { SetDisplay(i); });
        connect(Command1[size_t(i)], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    }
}

// Focus on a box takes the refusal colour off that box alone. The event still goes on to the base
// class, so the box receives its focus as usual.
bool frmXVar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn)
        for (int i : {1, 2})
            if (watched == txtXVar[size_t(i)])
                SetBoxColor(txtXVar[size_t(i)], kWhite);
    return GraphDialog::eventFilter(watched, event);
}

void frmXVar::Init()
{
    Message(pnlMsg->Caption().toStdString(), false);
    for (int i : {1, 2})
        SetBoxColor(txtXVar[size_t(i)], kWhite);
    const int code = m_graph.GraphCode(m_graph.port().state().XVar);
    if (code != kNoVar)
        m_graph.Graph.XCode = code;
    m_rule = XRangeRuleOf(code);
    // Scanned kinds come from the table with both limits at 0, which would refuse any value but 0,
    // so the limits found for the present design replace them.
    if (m_rule.scanned) {
        // On a copy of the study: no box of the main window holds a trial value.
        Study s = m_host.ReadStudy();
        double lowest = 0, highest = 0;
        GetValidRange(s, code, lowest, highest);
        m_rule.lowest = lowest;
        m_rule.highest = highest;
    }
    pnlTitle->setCaption(m_graph.GetTitleX(m_graph.port().state().XVar));
    // The clamp keeps the code within 0 to kVarCodes - 1 before it is used as an index.
    const XRangeEntry &e = m_graph.Graph.XRange[size_t(std::clamp(m_graph.Graph.XCode, 0, kVarCodes - 1))];
    const int mode = e.mode == 1 ? 1 : 0;
    optManual[size_t(mode)]->setValue(true);
    // Called outright, so the boxes and the message match the stored mode whether or not setting
    // the option sends a click.
    SetDisplay(mode);
    // The boxes are filled in automatic mode too, where they are hidden; a switch to the
    // customized range then shows the numbers stored before.
    for (int i : {1, 2}) {
        txtXVar[size_t(i)]->setFmtDecDigits(m_rule.decimals);
        txtXVar[size_t(i)]->setValue(i == 1 ? e.from : e.to);
    }
}

void frmXVar::SetDisplay(int mode)
{
    const bool manual = mode == 1;
    for (QWidget *w : {static_cast<QWidget *>(SSPanel1[0]), static_cast<QWidget *>(SSPanel1[1]),
                       static_cast<QWidget *>(txtXVar[1]), static_cast<QWidget *>(txtXVar[2])})
        w->setVisible(manual);
    Message(manual ? kXManual : kXAuto, false);
}

void frmXVar::Command1_Click(int index)
{
    // Marks of an earlier refusal are cleared first, so only the boxes that this check refuses
    // stay coloured.
    for (int i : {1, 2})
        SetBoxColor(txtXVar[size_t(i)], kWhite);
    const int mode = optManual[1]->Value() ? 1 : 0;
    const double start = txtXVar[1]->Value(), end = txtXVar[2]->Value();
    const XRangeCheck c = CheckXRange(mode, start, end, m_rule);
    for (int i : {1, 2})
        if (c.refused[size_t(i)])
            SetBoxColor(txtXVar[size_t(i)], kRefused);
    Message(c.message, !c.ok);
    // A refused range ends here: the stored entry and the graph stay as they were.
    if (!c.ok)
        return;
    // Start and end are stored in automatic mode as well, so a typed range outlives a change to
    // the default and back. This has to come before the queued run.
    m_graph.Graph.XRange[size_t(std::clamp(m_graph.Graph.XCode, 0, kVarCodes - 1))] = {mode, start, end};
    // The plot is also the context object of the timer below, so Qt drops the queued call if the
    // plot is destroyed first.
    auto *plot = m_host.FormAs<xPlot>(tw::WindowId::xPlot);
    if (index == 1)
        m_host.SynchForms(tw::WindowId::frmXVar, 0);
    // The new graph follows once this click has ended.
    QTimer::singleShot(0, plot, [plot] { plot->GoRun(); });
}
