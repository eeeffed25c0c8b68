#include "frmlvar.h"

#include "dialogparts.h"
#include "xplot.h"

#include "forms/controls.h"
#include "forms/geometry.h"
#include "mainwindow/design.h"

#include <QEvent>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

using namespace tw;
using namespace tw::powergraph;
namespace gw = tw::graphwindow;

using graphdialogs::Button;
using graphdialogs::QueueRedraw;

// The close box unloads the dialog as a cancel: nothing is stored or drawn,
// and it can always close.
frmLVar::frmLVar(Design &design) : SatelliteForm(design, 8, QStringLiteral("Set values for secondary factor"), 0)
{
    const graphdialogs::Frame frame = graphdialogs::DialogFrame(this, 5445, 4290, 3975);
    pnlLVAR = frame.back;
    pnlTitle = frame.title;
    const int lefts[] = {240, 1200, 2160, 3120, 4080};
    for (int i = 1; i <= 5; ++i) {
        auto *box = new NumBox(pnlLVAR, QStringLiteral("txtLVar"));
        Move(box, lefts[i - 1], 1080, 795, 345);
        box->installEventFilter(this);
        txtLVar.slot(i) = box;
    }
    cmdAddRemove.slot(1) = Button(pnlLVAR, "Add", 240, 2040, 1100);
    cmdAddRemove.slot(0) = Button(pnlLVAR, "Remove", 1335, 2040, 1100);
    Command1.slot(0) = Button(pnlLVAR, "Apply", 2760, 2040, 1100);
    Command1.slot(1) = Button(pnlLVAR, "Ok", 3855, 2040, 1100);
    for (int i = 0; i < 2; ++i) {
        connect(cmdAddRemove(i), &QPushButton::clicked, this, [this, i] { cmdAddRemove_Click(i); });
        connect(Command1(i), &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    }
    pnlMsgOuter = new CaptionPanel(pnlLVAR, QStringLiteral("pnlMsgOuter"));
    Move(pnlMsgOuter, 240, 2520, 4815, 735);
    pnlMsg = new CaptionPanel(pnlMsgOuter, QStringLiteral("pnlMsg"));
    Move(pnlMsg, 60, 60, 4695, 615);
    cmdCancel = Button(pnlLVAR, "Cancel secondary factor", 2295, 3720, 2655);
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    keepOnTop();
}

void frmLVar::Init()
{
    Design &d = m_design;
    const int code = d.GraphCode(d.SeriesVar);
    d.Graph.SeriesCode = code;
    m_rules = gw::SeriesRulesFor(code);
    pnlTitle->setCaption(d.GetTitleX(d.SeriesVar));
    const auto &stored = d.Graph.SeriesValues[size_t(code)];
    d.Graph.SeriesCount = stored[0];
    for (int i = 1; i <= 5; ++i) {
        txtLVar(i)->setFmtDecDigits(m_rules.decimals);
        txtLVar(i)->setValue(stored[size_t(i)]);
    }
    if (d.Graph.SeriesCount < 2) {
        d.Graph.SeriesCount = 2;
        const double current = d.SeriesVar ? d.SeriesVar->Value() : 0;
        txtLVar(1)->setValue(current);
        // A second value the checks accept, not one they always refuse.
        txtLVar(2)->setValue(gw::DefaultSecondValue(current, m_rules));
    }
    ShowBoxes();
    pnlMsg->setCaption(QString::fromLatin1(gw::kSeriesPrompt));
    pnlMsgOuter->setBackColor(pnlMsg->BackColor());
    for (int i = 1; i <= 5; ++i)
        graphdialogs::MarkBox(txtLVar(i), false);
}

void frmLVar::ShowBoxes()
{
    const int n = int(m_design.Graph.SeriesCount);
    for (int i = 1; i <= 5; ++i)
        txtLVar(i)->setVisible(i <= n);
}

void frmLVar::cmdAddRemove_Click(int index)
{
    double &count = m_design.Graph.SeriesCount;
    count = std::clamp(count + (index == 1 ? 1 : -1), 2.0, 5.0);
    ShowBoxes();
}

void frmLVar::Command1_Click(int index)
{
    Design &d = m_design;
    const int n = int(d.Graph.SeriesCount);
    pnlMsg->setCaption(QString::fromLatin1(gw::kSeriesPrompt));
    pnlMsgOuter->setBackColor(pnlMsg->BackColor());
    std::vector<double> values;
    for (int i = 1; i <= n; ++i) {
        graphdialogs::MarkBox(txtLVar(i), false);
        values.push_back(txtLVar(i)->Value());
    }
    const gw::SeriesCheck c = gw::CheckSeries(values, m_rules);
    pnlMsg->setCaption(QString::fromStdString(c.message));
    if (!c.accepted) {
        for (int i = 1; i <= n; ++i)
            graphdialogs::MarkBox(txtLVar(i), c.refused[size_t(i - 1)]);
        pnlMsgOuter->setBackColor(graphdialogs::kErrorFrame);
        return;
    }
    const std::vector<double> sorted = gw::SortSeries(values, m_rules);
    d.Graph.SeriesCount = double(sorted.size());
    for (size_t i = 0; i < sorted.size(); ++i)
        txtLVar(int(i) + 1)->setValue(sorted[i]);
    ShowBoxes();
    auto &stored = d.Graph.SeriesValues[size_t(d.Graph.SeriesCode)];
    stored[0] = d.Graph.SeriesCount;
    for (int i = 1; i <= 5; ++i)
        stored[size_t(i)] = txtLVar(i)->Value();
    if (d.Graph.SeriesCount <= 1) {
        d.SeriesVar = d.txtNone;
        if (auto *plot = qobject_cast<xPlot *>(d.loadedForm(14)))
            plot->SetLButton();
    }
    if (index == 1)
        d.SynchForms(8, 0);
    QueueRedraw(d);
}

void frmLVar::cmdCancel_Click()
{
    Design &d = m_design;
    d.SeriesVar = d.txtNone;
    if (auto *plot = qobject_cast<xPlot *>(d.loadedForm(14)))
        plot->SetLButton();
    d.SynchForms(8, 1);
    QueueRedraw(d);
}

bool frmLVar::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::FocusIn)
        for (int i = 1; i <= 5; ++i)
            if (watched == txtLVar(i))
                graphdialogs::MarkBox(txtLVar(i), false);
    return SatelliteForm::eventFilter(watched, e);
}
