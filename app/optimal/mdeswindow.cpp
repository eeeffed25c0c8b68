// The MDES window's searches and paste as the main window runs them: the
// design is read once, searched in plain code, and the window written once.
#include "mainwindow/design.h"

#include "frmmdes.h"
#include "model/mdes.h"
#include "model/optimaltexts.h"

#include "grid/commandsupport.h"
#include "forms/geometry.h"
#include "ui/ui.h"
#include "texts/textfill.h"
#include "variance/window/varianceforms.h"
#include "variance/window/varianceparts.h"

#include <QPushButton>

using namespace tw;
namespace opt = tw::optimal;
namespace text = tw::optimal::text;
using cmdsupport::q;
using cmdsupport::s;

namespace {

// The effect box of the current outcome kind; nullptr for none.
NumBox *effectBox(Design &d, bool pasting)
{
    if (d.DataType == 1)
        return d.txtd;
    if (d.DataType != 2)
        return nullptr;
    switch (d.BinaryType) {
    case 1: return d.txtOR;
    case 2: return pasting ? d.txtRR : nullptr;
    case 3: return d.txtRD;
    case 4: return pasting ? d.txtP2 : nullptr;
    default: return nullptr;
    }
}

} // namespace

void Design::FindMDES(int which)
{
    auto *w = FormAs<frmMDES>(18);
    w->pnlMDESTop->setCaption(q(opt::MdesTitle(ReqPower)));
    w->pnlMDESOuter->setBackColor(fromRGB(PanelColors[0]));
    w->repaint();
    // A search is no edit of the project.
    const bool changed = DataChanged;

    opt::MdesRequest r;
    r.DataType = DataType;
    r.BinaryType = BinaryType;
    r.txtd = txtd->Value();
    r.txtOR = txtOR->Value();
    r.txtRD = txtRD->Value();
    NumBox *box = effectBox(*this, false);
    r.userValue = box ? box->Value() : 0;
    r.which = which;
    r.ReqPower = ReqPower;
    r.tails = txtTails->Value();

    opt::MdesOutcome o;
    {
        EditBusyScope busy(EditBusy);
        const Study s = ReadStudy();
        opt::PlainEffectTrial trial(s.var, satellites().varianceModel(), s.engine, Calc);
        o = opt::FindMDES(trial, r);
    }
    if (o.scanProblem) {
        SuspendForms(1);
        MsgBox(q(text::ScanProblem), MsgButtons::OK, MsgIcon::None, cmdsupport::appTitle());
        RestoreForms(1);
    }
    if (o.kind == opt::MdesOutcome::Kind::Reached || o.kind == opt::MdesOutcome::Kind::Missed)
        MDES = o.effect;
    const opt::MdesLines lines = opt::MdesStatus(o, DataType, BinaryType, DType,
                                                 {s(GroupNames[0]), s(GroupNames[1])}, txtPrev->Value());
    w->pnlMDES(0)->setCaption(q(lines.line0));
    w->pnlMDES(1)->setCaption(q(lines.line1));
    w->pnlMDESOuter->setBackColor(fromRGB(lines.problemColour ? RGB(192, 0, 0) : PanelColors[0]));
    if (lines.pasteVisible)
        w->cmdMDESClose(2)->setVisible(*lines.pasteVisible);

    // The user's effect never left its box; the refresh shows the design as
    // it stands without rewriting the lines just written.
    MdesRefresh = 0;
    DoRefresh(-1);
    MdesRefresh = -1;
    DataChanged = changed;
}

void Design::RefreshMdesStatus()
{
    if (MdesRefresh != -1 || (Calc.xValid != 1 && Calc.xValid != 0))
        return;
    // Writing the status loads the window hidden; a refresh never shows it.
    auto *mdes = FormAs<frmMDES>(18);
    if (!mdes)
        return;
    const bool valid = Calc.xValid == 1;
    mdes->pnlMDES(0)->setCaption(valid ? QStringLiteral("Parameters have been changed.")
                                       : QStringLiteral("There is a problem with the design"));
    mdes->pnlMDES(1)->setCaption(valid ? QStringLiteral("Click <Compute minimum effect size> below.")
                                       : QStringLiteral("Please correct the error and try again"));
    mdes->pnlMDESOuter->setBackColor(fromRGB(valid ? PanelColors[0] : RGB(192, 0, 0)));
    mdes->cmdMDESClose(2)->hide();
    mdes->Line9(2)->update();
    mdes->Line12->update();
}

void Design::PasteMDES()
{
    NumBox *box = effectBox(*this, true);
    if (!box)
        return;
    if (box->FmtDecDigits() != 3) {
        SuspendForms(1);
        const MsgAnswer a = MsgBox(q(text::PasteQuestion), MsgButtons::OKCancel, MsgIcon::Information,
                                   q(text::PasteTitle));
        RestoreForms(1);
        if (a != MsgAnswer::OK)
            return;
    }
    MdesRefresh = 0;
    box->setFmtDecDigits(3);
    box->setValue(MDES);
    DoRefresh(-1);
    MdesRefresh = -1;
}
