// The MDES window's searches and paste as the main window runs them: the
// design is read once, searched in plain code, and the window written once.
#include "optimal.h"

#include "frmmdes.h"
#include "model/mdes.h"
#include "model/optimaltexts.h"
#include "qstrings.h"

#include "host/editbusy.h"
#include "host/gridcontrols.h"
#include "host/host.h"
#include "host/satellites.h"
#include "forms/geometry.h"
#include "ui/ui.h"
#include "texts/textfill.h"
#include "app/variance/refresh.h"

#include <QFrame>
#include <QPushButton>

using namespace tw;
namespace opt = tw::optimal;
namespace text = tw::optimal::text;
using opt::q;
using opt::s;
using opt::Optimal;

namespace {

// The effect box of the current outcome kind; nullptr for none.
NumBox *effectBox(Host &host, bool pasting)
{
    const SharedState &st = host.state();
    GridControls &c = host.controls();
    if (st.DataType == 1)
        return c.txtd;
    if (st.DataType != 2)
        return nullptr;
    switch (st.BinaryType) {
    case 1: return c.txtOR;
    case 2: return pasting ? c.txtRR : nullptr;
    case 3: return c.txtRD;
    case 4: return pasting ? c.txtP2 : nullptr;
    default: return nullptr;
    }
}

} // namespace

void Optimal::FindMDES(int which)
{
    SharedState &st = host.state();
    GridControls &ctl = host.controls();
    auto *w = host.FormAs<frmMDES>(tw::WindowId::frmMDES);
    w->pnlMDESTop->setCaption(q(opt::MdesTitle(host.study().ReqPower)));
    w->pnlMDESOuter->setBackColor(fromRGB(st.PanelColors[0]));
    w->repaint();
    // A search is no edit of the project.
    const bool changed = st.DataChanged;

    opt::MdesRequest r;
    r.DataType = st.DataType;
    r.BinaryType = st.BinaryType;
    r.txtd = ctl.txtd->Value();
    r.txtOR = ctl.txtOR->Value();
    r.txtRD = ctl.txtRD->Value();
    NumBox *box = effectBox(host, false);
    r.userValue = box ? box->Value() : 0;
    r.which = which;
    r.ReqPower = host.study().ReqPower;
    r.tails = ctl.txtTails->Value();

    opt::MdesOutcome o;
    {
        EditBusyScope busy(host.editBusy());
        const Study s = host.ReadStudy();
        opt::PlainEffectTrial trial(s.var, host.satellites().varianceModel(), s.engine, st.Calc);
        o = opt::FindMDES(trial, r);
    }
    if (o.scanProblem) {
        host.SuspendForms(1);
        MsgBox(q(text::ScanProblem), MsgButtons::OK, MsgIcon::None, host.appTitle());
        host.RestoreForms(1);
    }
    if (o.kind == opt::MdesOutcome::Kind::Reached || o.kind == opt::MdesOutcome::Kind::Missed)
        MDES = o.effect;
    const opt::MdesLines lines = opt::MdesStatus(o, st.DataType, st.BinaryType, st.DType,
                                                 {s(st.GroupNames[0]), s(st.GroupNames[1])}, ctl.txtPrev->Value());
    w->pnlMDES(0)->setCaption(q(lines.line0));
    w->pnlMDES(1)->setCaption(q(lines.line1));
    w->pnlMDESOuter->setBackColor(fromRGB(lines.problemColour ? RGB(192, 0, 0) : st.PanelColors[0]));
    if (lines.pasteVisible)
        w->cmdMDESClose(2)->setVisible(*lines.pasteVisible);

    // The user's effect never left its box; the refresh shows the design as
    // it stands without rewriting the lines just written.
    st.MdesRefresh = 0;
    host.DoRefresh(-1);
    st.MdesRefresh = -1;
    st.DataChanged = changed;
}

void Optimal::RefreshMdesStatus()
{
    const SharedState &st = host.state();
    if (st.MdesRefresh != -1 || (st.Calc.xValid != 1 && st.Calc.xValid != 0))
        return;
    // Writing the status loads the window hidden; a refresh never shows it.
    if (auto *mdes = host.FormAs<frmMDES>(tw::WindowId::frmMDES))
        ShowMdesChanged(*mdes);
}

void Optimal::ShowMdesChanged(frmMDES &w)
{
    const SharedState &st = host.state();
    const bool valid = st.Calc.xValid == 1;
    w.pnlMDES(0)->setCaption(valid ? QStringLiteral("Parameters have been changed.")
                                   : QStringLiteral("There is a problem with the design"));
    w.pnlMDES(1)->setCaption(valid ? QStringLiteral("Click <Compute minimum effect size> below.")
                                   : QStringLiteral("Please correct the error and try again"));
    w.pnlMDESOuter->setBackColor(fromRGB(valid ? st.PanelColors[0] : RGB(192, 0, 0)));
    w.cmdMDESClose(2)->hide();
    w.Line9(2)->update();
    w.Line12->update();
}

void Optimal::PasteMDES()
{
    SharedState &st = host.state();
    // A result withdrawn is pasted by no way round its hidden button.
    auto *w = qobject_cast<frmMDES *>(host.loadedForm(tw::WindowId::frmMDES));
    NumBox *box = effectBox(host, true);
    if (!box || !w || w->cmdMDESClose(2)->isHidden())
        return;
    if (box->FmtDecDigits() != 3) {
        host.SuspendForms(1);
        const MsgAnswer a = MsgBox(q(text::PasteQuestion), MsgButtons::OKCancel, MsgIcon::Information,
                                   q(text::PasteTitle));
        host.RestoreForms(1);
        if (a != MsgAnswer::OK)
            return;
    }
    st.MdesRefresh = 0;
    box->setFmtDecDigits(3);
    box->setValue(MDES);
    host.DoRefresh(-1);
    st.MdesRefresh = -1;
}

void Optimal::MdesStale()
{
    auto *w = host.FormAs<frmMDES>(tw::WindowId::frmMDES);
    w->pnlMDESTop->setCaption(QString::fromStdString(opt::MdesTitle(host.study().ReqPower)));
    w->cmdMDESClose(2)->hide();
    w->pnlMDES(0)->setCaption(
        QStringLiteral("Parameters have been changed. Click <Ccompute minimum effect size> below."));
    w->pnlMDES(1)->setCaption(QString());
    w->Line9(2)->update();
    w->Line12->update();
}

void Optimal::MdesStatusLine(QString &line0)
{
    if (auto *mdes = qobject_cast<frmMDES *>(host.loadedForm(tw::WindowId::frmMDES)))
        line0 = mdes->pnlMDES(0)->Caption();
}
