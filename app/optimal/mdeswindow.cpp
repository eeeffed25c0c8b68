// The MDES window's searches and paste as the main window runs them: the
// design is read once, searched in plain code, and the window written once.
#include "optimal.h"

#include "frmmdes.h"
#include "model/mdes.h"
#include "model/optimaltexts.h"
#include "qstrings.h"

#include "host/editbusy.h"
#include "forms/geometry.h"
#include "ui/ui.h"
#include "texts/textfill.h"
#include "app/variance/refresh.h"

#include <QFrame>
#include <QPushButton>

#include <optional>

using namespace tw;
namespace opt = tw::optimal;
namespace text = tw::optimal::text;
using opt::q;
using opt::s;
using opt::Optimal;

namespace {

using Effect = OptimalPort::Effect;

// The effect box of the current outcome kind; none for none.
std::optional<Effect> effectBox(const OptimalPort &mw, bool pasting)
{
    if (mw.DataType() == 1)
        return Effect::d;
    if (mw.DataType() != 2)
        return std::nullopt;
    switch (mw.BinaryType()) {
    case 1: return Effect::OR;
    case 2: return pasting ? std::optional(Effect::RR) : std::nullopt;
    case 3: return Effect::RD;
    case 4: return pasting ? std::optional(Effect::P2) : std::nullopt;
    default: return std::nullopt;
    }
}

} // namespace

void Optimal::FindMDES(int which)
{
    OptimalPort &mw = port();
    auto *w = mw.FormAs<frmMDES>(tw::WindowId::frmMDES);
    ShowMdesHeading(*w);
    w->pnlMDESOuter->setBackColor(fromRGB(mw.PanelColour()));
    w->repaint();
    // A search is no edit of the project.
    const bool changed = mw.DataChanged();

    opt::MdesRequest r;
    r.DataType = mw.DataType();
    r.BinaryType = mw.BinaryType();
    r.txtd = mw.EffectValue(Effect::d);
    r.txtOR = mw.EffectValue(Effect::OR);
    r.txtRD = mw.EffectValue(Effect::RD);
    const std::optional<Effect> box = effectBox(mw, false);
    r.userValue = box ? mw.EffectValue(*box) : 0;
    r.which = which;
    r.ReqPower = mw.study().ReqPower;
    r.tails = mw.Tails();

    opt::MdesOutcome o;
    {
        EditBusyScope busy(mw.editBusy());
        const Study s = mw.ReadStudy();
        opt::PlainEffectTrial trial(s.var, mw.varianceModel(), s.engine, mw.Calc());
        o = opt::FindMDES(trial, r);
    }
    if (o.scanProblem) {
        mw.SuspendForms(1);
        MsgBox(q(text::ScanProblem), MsgButtons::OK, MsgIcon::None, mw.appTitle());
        mw.RestoreForms(1);
    }
    if (o.kind == opt::MdesOutcome::Kind::Reached || o.kind == opt::MdesOutcome::Kind::Missed)
        MDES = o.effect;
    const opt::MdesLines lines = opt::MdesStatus(o, mw.DataType(), mw.BinaryType(), mw.DType(),
                                                 {s(mw.GroupName(0)), s(mw.GroupName(1))}, mw.Prevalence());
    w->pnlMDES(0)->setCaption(q(lines.line0));
    w->pnlMDES(1)->setCaption(q(lines.line1));
    w->pnlMDESOuter->setBackColor(fromRGB(lines.problemColour ? RGB(192, 0, 0) : mw.PanelColour()));
    if (lines.pasteVisible)
        w->cmdMDESClose(2)->setVisible(*lines.pasteVisible);

    // The user's effect never left its box; the refresh shows the design as
    // it stands without rewriting the lines just written.
    mw.SetMdesRefresh(0);
    mw.DoRefresh(-1);
    mw.SetMdesRefresh(-1);
    mw.SetDataChanged(changed);
}

void Optimal::RefreshMdesStatus()
{
    OptimalPort &mw = port();
    if (mw.MdesRefresh() != -1 || (mw.Calc().xValid != 1 && mw.Calc().xValid != 0)) {
        if (auto *mdes = qobject_cast<frmMDES *>(mw.loadedForm(tw::WindowId::frmMDES)))
            ShowMdesHeading(*mdes);
        return;
    }
    // Writing the status loads the window hidden; a refresh never shows it.
    if (auto *mdes = mw.FormAs<frmMDES>(tw::WindowId::frmMDES))
        ShowMdesChanged(*mdes);
}

void Optimal::ShowMdesHeading(frmMDES &w) { w.pnlMDESTop->setCaption(q(opt::MdesTitle(port().study().ReqPower))); }

void Optimal::ShowMdesChanged(frmMDES &w)
{
    // Whatever set the target power (a tool, a restore, a file), the heading
    // names the one the next search takes.
    ShowMdesHeading(w);
    const OptimalPort &mw = port();
    const bool valid = mw.Calc().xValid == 1;
    w.pnlMDES(0)->setCaption(valid ? QStringLiteral("Parameters have been changed.")
                                   : QStringLiteral("There is a problem with the design"));
    w.pnlMDES(1)->setCaption(valid ? QStringLiteral("Click <Compute minimum effect size> below.")
                                   : QStringLiteral("Please correct the error and try again"));
    w.pnlMDESOuter->setBackColor(fromRGB(valid ? mw.PanelColour() : RGB(192, 0, 0)));
    w.cmdMDESClose(2)->hide();
    w.Line9(2)->update();
    w.Line12->update();
}

void Optimal::PasteMDES()
{
    OptimalPort &mw = port();
    // A result withdrawn is pasted by no way round its hidden button.
    auto *w = qobject_cast<frmMDES *>(mw.loadedForm(tw::WindowId::frmMDES));
    const std::optional<Effect> box = effectBox(mw, true);
    if (!box || !w || w->cmdMDESClose(2)->isHidden())
        return;
    if (mw.EffectDecimals(*box) != 3) {
        mw.SuspendForms(1);
        const MsgAnswer a = MsgBox(q(text::PasteQuestion), MsgButtons::OKCancel, MsgIcon::Information,
                                   q(text::PasteTitle));
        mw.RestoreForms(1);
        if (a != MsgAnswer::OK)
            return;
    }
    mw.SetMdesRefresh(0);
    mw.PasteEffect(*box, MDES);
    mw.DoRefresh(-1);
    mw.SetMdesRefresh(-1);
}

void Optimal::MdesStale()
{
    auto *w = port().FormAs<frmMDES>(tw::WindowId::frmMDES);
    ShowMdesHeading(*w);
    w->cmdMDESClose(2)->hide();
    w->pnlMDES(0)->setCaption(
        QStringLiteral("Parameters have been changed. Click <Ccompute minimum effect size> below."));
    w->pnlMDES(1)->setCaption(QString());
    w->Line9(2)->update();
    w->Line12->update();
}

void Optimal::MdesStatusLine(QString &line0)
{
    if (auto *mdes = qobject_cast<frmMDES *>(port().loadedForm(tw::WindowId::frmMDES)))
        line0 = mdes->pnlMDES(0)->Caption();
}
