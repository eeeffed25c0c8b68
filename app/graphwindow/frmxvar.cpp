#include "frmxvar.h"

#include "dialogparts.h"
#include "xplot.h"

#include "forms/controls.h"
#include "forms/geometry.h"
#include "mainwindow/design.h"

#include <QEvent>
#include <QPushButton>
#include <QTimer>

using namespace tw;
using namespace tw::powergraph;

using graphdialogs::kErrorFrame;

frmXVar::frmXVar(Design &design) : SatelliteForm(design, 13, QStringLiteral("Set range for X-axis"), 0)
{
    const graphdialogs::Frame frame = graphdialogs::DialogFrame(this, 5475, 4545, 4455);
    pnlLVAR = frame.back;
    pnlTitle = frame.title;
    const char *options[] = {"Use the default range", "Use a customized range"};
    const int optionTops[] = {960, 1320};
    for (int i = 0; i < 2; ++i) {
        auto *o = new OptionButton(pnlLVAR, QStringLiteral("optManual"));
        o->setText(QString::fromLatin1(options[i]));
        Move(o, 360, optionTops[i], 3975, 350);
        optManual.slot(i) = o;
        connect(o, &QRadioButton::clicked, this, [this, i] { SetDisplay(i); });
    }
    const char *labels[] = {"Start ", "End"};
    const int labelLefts[] = {360, 3120}, boxLefts[] = {1200, 3960};
    for (int i = 0; i < 2; ++i) {
        auto *p = new CaptionPanel(pnlLVAR, QStringLiteral("SSPanel1"));
        p->setCaption(QString::fromLatin1(labels[i]));
        Move(p, labelLefts[i], 2040, 615, 345);
        SSPanel1.slot(i) = p;
        auto *box = new NumBox(pnlLVAR, QStringLiteral("txtXVar"));
        Move(box, boxLefts[i], 2040, 795, 345);
        box->installEventFilter(this);
        txtXVar.slot(i + 1) = box;
    }
    Command1.slot(0) = graphdialogs::Button(pnlLVAR, "Apply", 2760, 2880, 1100);
    Command1.slot(1) = graphdialogs::Button(pnlLVAR, "Ok", 3855, 2880, 1100);
    for (int i = 0; i < 2; ++i)
        connect(Command1(i), &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    pnlMsgOuter = new CaptionPanel(pnlLVAR, QStringLiteral("pnlMsgOuter"));
    Move(pnlMsgOuter, 360, 3500, 4520, 735);
    pnlMsg = new CaptionPanel(pnlMsgOuter, QStringLiteral("pnlMsg"));
    Move(pnlMsg, 60, 60, 4400, 615);
    keepOnTop();
}

void frmXVar::Init()
{
    Design &d = m_design;
    pnlMsgOuter->setBackColor(pnlMsg->BackColor());
    MarkBox(1, false);
    MarkBox(2, false);
    const int code = d.GraphCode(d.XVar);
    d.Graph.XCode = code;
    // The scans run on a copy of the main window's inputs.
    Study study = d.ReadStudy();
    m_limits = graphwindow::LimitsFor(study, code);
    pnlTitle->setCaption(d.GetTitleX(d.XVar));
    const XRangeEntry &e = d.Graph.XRange[size_t(code)];
    const int mode = e.mode == 1 ? 1 : 0;
    optManual(mode)->setValue(true);
    SetDisplay(mode);
    txtXVar(1)->setFmtDecDigits(m_limits.decimals);
    txtXVar(2)->setFmtDecDigits(m_limits.decimals);
    txtXVar(1)->setValue(e.from);
    txtXVar(2)->setValue(e.to);
}

void frmXVar::SetDisplay(int mode)
{
    const bool manual = mode == 1;
    for (QWidget *w : {static_cast<QWidget *>(SSPanel1(0)), static_cast<QWidget *>(SSPanel1(1)),
                       static_cast<QWidget *>(txtXVar(1)), static_cast<QWidget *>(txtXVar(2))})
        w->setVisible(manual);
    pnlMsg->setCaption(QString::fromStdString(graphwindow::ModeMessage(mode)));
    pnlMsgOuter->setBackColor(pnlMsg->BackColor());
}

void frmXVar::MarkBox(int index, bool refused) { graphdialogs::MarkBox(txtXVar(index), refused); }

void frmXVar::Command1_Click(int index)
{
    Design &d = m_design;
    pnlMsgOuter->setBackColor(pnlMsg->BackColor());
    MarkBox(1, false);
    MarkBox(2, false);
    const int mode = optManual(1)->Value() ? 1 : 0;
    const double start = txtXVar(1)->Value(), end = txtXVar(2)->Value();
    const graphwindow::XRangeCheck c = graphwindow::CheckXRange(mode, start, end, m_limits);
    pnlMsg->setCaption(QString::fromStdString(c.message));
    if (!c.accepted) {
        MarkBox(1, c.startRefused);
        MarkBox(2, c.endRefused);
        pnlMsgOuter->setBackColor(kErrorFrame);
        return;
    }
    d.Graph.XRange[size_t(d.Graph.XCode)] = {mode, start, end};
    if (index == 1)
        d.SynchForms(13, 0);
    graphdialogs::QueueRedraw(d);
}

bool frmXVar::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::FocusIn)
        for (int i = 1; i <= 2; ++i)
            if (watched == txtXVar(i))
                MarkBox(i, false);
    return SatelliteForm::eventFilter(watched, e);
}
