// The optimal-design window as the main window drives it: its layout, its
// set-up redisplay, and the Compute run, which reads the main window into the
// plain driver and writes the outcome back.
#include "mainwindow/design.h"

#include "frmoptimal.h"
#include "model/driver.h"
#include "model/optimaltexts.h"

#include "grid/commandsupport.h"
#include "forms/geometry.h"
#include "ui/ui.h"
#include "texts/textfill.h"
#include "variance/window/varianceforms.h"
#include "variance/window/varianceparts.h"

#include <QCoreApplication>
#include <QLocale>
#include <QPushButton>

using namespace tw;
namespace opt = tw::optimal;
namespace text = tw::optimal::text;
using cmdsupport::q;
using cmdsupport::s;

namespace {

constexpr int kProblemColour = RGB(200, 0, 0);

bool viewToolChecked(const Design &d)
{
    const Tool *t = d.ActiveBar1 ? d.ActiveBar1->tool(QStringLiteral("Band1"), QStringLiteral("gfrmOptimal")) : nullptr;
    return t && t->Checked();
}

// A notice under the program's own title, the satellite windows suspended.
void notice(Design &d, std::string_view text)
{
    d.SuspendForms(1);
    MsgBox(q(text), MsgButtons::OK, MsgIcon::None, cmdsupport::appTitle());
    d.RestoreForms(1);
}

} // namespace

void Design::DisplayOptimalOptions()
{
    // Pending paints run first; input waits until the layout is done.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    auto *w = FormAs<frmOptimal>(17);
    if (!w)
        return;
    for (int i = 1; i <= 4; ++i) {
        if (txtName.loaded(i))
            w->optPanelName(i)->setCaption(txtName(i)->Caption());
        w->optAuto(i)->setText(q(text::UseOptimalNumber));
        w->optAuto(i)->show();
        setWidth(w->optAuto(i), widthToShow(w->optAuto(i), 2000));
        setLeft(w->optAuto(i), Left(w->optPanelName(i)) + Width(w->optPanelName(i)) + 200);
        w->optManual(i)->setText(q(text::SetManually));
        w->optManual(i)->show();
        setWidth(w->optManual(i), widthToShow(w->optManual(i), 1600));
        setLeft(w->optManual(i), Left(w->optAuto(i)) + Width(w->optAuto(i)) + 200);
        setLeft(w->OptimalpnlNT(i), Left(w->optManual(i)) + Width(w->optManual(i)) + 200);
        setLeft(w->OptimalpnlNC(i), Left(w->OptimalpnlNT(i)) + Width(w->OptimalpnlNT(i)));
        setLeft(w->OptimalpnlNB(i), Left(w->OptimalpnlNT(i)));
        // The role of a level comes from the assignment level alone.
        const bool blocked = opt::RoleOf(i, RandomizedAt) == opt::LevelRole::Blocked;
        w->OptimalpnlNT(i)->setVisible(!blocked);
        w->OptimalpnlNC(i)->setVisible(!blocked);
        w->OptimalpnlNB(i)->setVisible(blocked);
    }
    int y = 800;
    for (int i = 4; i >= 1; --i) {
        CaptionPanel *row = w->optPanelOuter(i);
        if (i > NumLevels) {
            row->hide();
            continue;
        }
        row->show();
        Move(row, Left(w->pnlFindPower), y);
        row->setBevelOuter(0);
        y += Height(row);
    }
    setTop(w->pnlOptimalCost, y);
    y += 800;
    setTop(w->pnlOptimalOuter, y);
    y += 1200;
    setTop(w->pnlOptCommands, y);
    y += 1400;
    setHeight(w, y);
    setHeight(w->SSPanel18, y);
    ReDisplayOptimal();
}

void Design::ReDisplayOptimal()
{
    if (!OptimalRedisplay || !viewToolChecked(*this))
        return;
    auto *w = FormAs<frmOptimal>(17);
    if (!w)
        return;
    const int L = NumLevels;
    w->Line9(1)->update();
    w->pnlFindPower->setCaption(q(texts::Fill(text::Heading, {s(LevelNames[static_cast<size_t>(L - 1)].toLower()),
                                                              s(formatNumber(ReqPower * 100, u"0"))})));
    for (int i = 1; i <= 4; ++i) {
        const bool automatic = w->optAuto(i)->isChecked();
        const QString caption =
            automatic ? q(text::UseOptimal) : q(text::SetAt) + formatNumber(w->txtNumReps(i)->Value(), u"0");
        for (CaptionPanel *p : {w->OptimalpnlNT(i), w->OptimalpnlNC(i), w->OptimalpnlNB(i)})
            p->setCaption(caption);
        w->OptimalspnNT(i)->hide();
        w->OptimalspnNC(i)->setVisible(!automatic);
        w->OptimalspnNB(i)->setVisible(!automatic);
    }
    if (L >= 1 && L <= 4) {
        for (CaptionPanel *p : {w->OptimalpnlNT(L), w->OptimalpnlNC(L), w->OptimalpnlNB(L)})
            p->setCaption(q(text::Find));
        for (SpinButton *sp : {w->OptimalspnNT(L), w->OptimalspnNC(L), w->OptimalspnNB(L)})
            sp->hide();
        w->optAuto(L)->setText(q(text::FindNumber));
        w->optManual(L)->hide();
    }
    if (L >= 2 && L <= 4) {
        opt::LowerFlags manual{};
        for (int k = 1; k <= 3; ++k)
            manual[static_cast<size_t>(k)] = w->optManual(k)->isChecked();
        OptimalCase = opt::CaseFromManual(L, manual);
    }
    w->pnlOptimalInner->setCaption(q(text::SetOptions));
    w->pnlOptimalOuter->setBackColor(fromRGB(PanelColors[0]));
    w->pnlOptimalCost->hide();
    w->ShowCommand(2);
    w->raise();
    for (int i : {1, 2, 4})
        w->cmdOpt(i)->show();
    w->cmdOpt(3)->hide();
    // Only the wizard's own red frame goes: the computation's frames round
    // covariate cells stay while the design is still invalid.
    if (OptimalFrameShown) {
        const bool computeFramedLevel1 = Calc.xValid == 0 && (Calc.xValidDF[1] == 0 || Calc.xValidQ[1] == 0);
        if (!computeFramedLevel1)
            DrawHighlightBox(false, 2, 60, 60, kProblemColour, nullptr, nullptr);
        OptimalFrameShown = false;
    }
    dotips(0);
}

double Design::GetOmega(int level)
{
    if (level < 0 || level > 4)
        return 0;
    return satellites().varianceModel().tau.txtOmega[static_cast<size_t>(level)];
}

void Design::ComputeOptimalDesign()
{
    auto *w = FormAs<frmOptimal>(17);
    Calc.txtCostProblem = 0;
    if (Calc.xValid == 0) {
        SuspendForms(1);
        MsgBox(q(text::ModifyData), MsgButtons::OK, MsgIcon::Information, q(text::WizardTitle));
        RestoreForms(1);
        return;
    }
    EditBusyScope busy(EditBusy);
    for (int i = 1; i <= 4; ++i)
        w->cmdOpt(i)->hide();
    w->pnlOptimalInner->setCaption(q(text::SetOptions));
    w->pnlOptimalOuter->setBackColor(fromRGB(PanelColors[0]));

    opt::OptimalRequest r;
    r.in = ReadStudy().engine;
    r.cf = Calc;
    r.options.currencySymbol = s(CurrencySymbol);
    r.options.currencyPosition = CurrencyPosition;
    r.options.groupSeparator = s(QLocale().groupSeparator());
    for (int k = 1; k <= 3; ++k) {
        r.manual[static_cast<size_t>(k)] = w->optManual(k)->isChecked();
        r.numReps[static_cast<size_t>(k)] = w->txtNumReps(k)->Value();
    }
    r.OptimalN = OptimalN;
    for (int k = 0; k < 4; ++k)
        r.LevelNames[static_cast<size_t>(k)] = s(LevelNames[static_cast<size_t>(k)]);
    r.ReqPower = ReqPower;
    r.OptimalIterations = OptimalIterations;
    r.AllowLowCounts = AllowLowCounts;

    // The progress line gains a dot per try; it is painted at once, without
    // letting any input through.
    const QString saved = w->pnlOptimalInner->Caption();
    w->pnlOptimalInner->setCaption(q(texts::Fill(text::Iterating, {std::to_string(OptimalIterations)})));
    w->pnlOptimalInner->setAlignment(1); // left
    w->pnlOptimalInner->repaint();
    BatchMode = true;
    BusyPointer pointer;
    const opt::OptimalRun run = opt::ComputeOptimalDesign(r, [w](int) {
        w->pnlOptimalInner->setCaption(w->pnlOptimalInner->Caption() + QStringLiteral("."));
        w->pnlOptimalInner->repaint();
    });
    BatchMode = false;
    pointer.end();
    w->pnlOptimalInner->setCaption(saved);
    w->pnlOptimalInner->setAlignment(7); // centred again

    if (run.unknownCase)
        notice(*this, text::NoFunction);
    OptimalN = run.OptimalN;
    OptimalCase = run.OptimalCase;
    for (LevelFlags CalcFields::*f : {&CalcFields::xValidQ, &CalcFields::xValidCost, &CalcFields::xValidICC,
                                      &CalcFields::xValidOmega, &CalcFields::xValidTauSq, &CalcFields::xValidModel})
        Calc.*f = run.cf.*f;
    Calc.xValidES = run.cf.xValidES;
    Calc.xValidTotICC = run.cf.xValidTotICC;
    Calc.xValidOptimal = run.cf.xValidOptimal;
    Calc.Adjusteddf = run.cf.Adjusteddf;
    Calc.txtCostProblem = run.cf.txtCostProblem;

    if (run.level1Count) {
        w->txtNumReps(1)->setValue(*run.level1Count);
        w->optManual(1)->setChecked(true);
        OptimalRedisplay = true;
        ReDisplayOptimal();
        for (int i = 1; i <= 4; ++i)
            w->cmdOpt(i)->hide();
        OptimalRedisplay = false;
    }

    std::string wizardMessage = run.message;
    const int L = NumLevels;
    if (run.state == opt::OptimalRun::State::Problem) {
        if (run.frame) {
            DrawHighlightBox(true, 2, 60, 60, kProblemColour, control(q(run.frame->first), run.frame->firstLevel),
                             control(q(run.frame->last), run.frame->lastLevel));
            OptimalFrameShown = true;
        }
        w->pnlOptimalOuter->setBackColor(fromRGB(RGB(192, 0, 0)));
        w->pnlOptimalCost->hide();
        for (int i : {1, 2, 4})
            w->cmdOpt(i)->show();
        w->cmdOpt(3)->hide();
        w->ShowCommand(2);
    } else if (run.state == opt::OptimalRun::State::Result) {
        for (int k = 1; k < L; ++k)
            if (!run.raised[static_cast<size_t>(k)])
                w->pnlAdjustOuter(k)->hide();
        if (run.topNote && L >= 2 && L <= 4) {
            CaptionPanel *outer = w->pnlAdjustOuter(L), *middle = w->pnlAdjustMiddle(L);
            w->pnlAdjustInner(L)->setCaption(q(*run.topNote));
            w->pnlAdjustInner(L)->setBold(false);
            if (run.topTitle)
                w->pnlAdjustInnerTitle(L)->setCaption(q(*run.topTitle));
            Move(outer, Left(w->pnlOptimalOuter), Top(w->pnlOptimalOuter), Width(w->pnlOptimalOuter),
                 Height(w->pnlOptimalOuter) + 1000);
            Move(middle, 120, 120, Width(outer) - 240, Height(outer) - 240);
            Move(w->pnlAdjustInner(L), 240, 840, Width(middle) - 3000, 1200);
            Move(w->pnlAdjustInnerTitle(L), 240, 240, Width(middle) - 3000, 600);
            QPushButton *ok = w->cmdAdjustClose(2 * L);
            ok->setParent(middle);
            setLeft(ok, Width(middle) - 2000);
            setTop(ok, Height(middle) - 600);
            ok->show();
            w->pnlAdjustInnerLine(L)->update();
            outer->show();
            outer->raise();
            ok->raise();
        }
        w->pnlOptimalCost->setCaption(q(run.costLine));
        for (int k = 1; k <= 4; ++k) {
            const auto i = static_cast<size_t>(k - 1);
            ResultNT[i] = run.ResultNT[i];
            ResultNC[i] = run.ResultNC[i];
            ResultNB[i] = run.ResultNB[i];
        }
        for (int k = 1; k <= L; ++k) {
            const auto i = static_cast<size_t>(k - 1);
            if (opt::RoleOf(k, RandomizedAt) == opt::LevelRole::Blocked) {
                w->OptimalpnlNB(k)->setCaption(formatNumber(ResultNB[i], u"0"));
            } else {
                w->OptimalpnlNT(k)->setCaption(formatNumber(ResultNT[i], u"0"));
                w->OptimalpnlNC(k)->setCaption(formatNumber(ResultNC[i], u"0"));
            }
        }
        // The candidate table of the tries, for whoever reads it.
        vsA.setRows(std::max(vsA.Rows(), static_cast<int>(run.search.rows.size()) + 1));
        for (int k = 1; k <= L; ++k)
            vsA.setTextMatrix(0, k, QStringLiteral("Level ") + QString::number(k));
        for (size_t row = 0; row < run.search.rows.size(); ++row) {
            const opt::Candidate &c = run.search.rows[row];
            const int at = static_cast<int>(row) + 1;
            for (int k = 1; k <= L; ++k)
                vsA.setTextMatrix(at, k, QString::number(c.counts[static_cast<size_t>(k)]));
            vsA.setTextMatrix(at, 5, QString::number(c.cost));
            vsA.setTextMatrix(at, 6, formatNumber(c.power, u"0.00000"));
        }
        if (run.searchProblem)
            notice(*this, text::SearchProblem);
        w->pnlOptimalOuter->setBackColor(fromRGB(PanelColors[0]));
        w->pnlOptimalCost->show();
        for (int i = 1; i <= 4; ++i)
            w->cmdOpt(i)->show();
        w->ShowCommand(3);
        w->cmdOpt(2)->hide();
        w->cmdOpt(3)->setVisible(run.pasteAllowed);
    }

    OptimalRedisplay = false;
    if (Calc.txtCostProblem == 1) {
        wizardMessage = std::string(text::CostOverflow);
        w->cmdOpt(3)->hide();
    }
    w->pnlOptimalInner->setCaption(q(wizardMessage));
    SynchForms(25, 1);
    ResetFrames = false;
    DoRefresh(-1);
    ResetFrames = true;
}
