// The optimal-design window as the main window drives it: its layout, its
// set-up redisplay, and the Compute run, which reads the main window into the
// plain driver and writes the outcome back.
#include "optimal.h"

#include "frmmdes.h"
#include "frmoptimal.h"
#include "model/mdes.h"
#include "model/driver.h"
#include "model/optimaltexts.h"
#include "qstrings.h"

#include "host/editbusy.h"
#include "forms/format.h"
#include "forms/geometry.h"
#include "ui/ui.h"
#include "texts/textfill.h"
#include "app/variance/refresh.h"

#include <QCoreApplication>
#include <QLocale>
#include <QPushButton>

using namespace tw;
namespace opt = tw::optimal;
namespace text = tw::optimal::text;
using opt::q;
using opt::s;
using opt::Optimal;

namespace {

// ShowSetUp takes a problem frame away by its colour, so Highlight and RemoveHighlight must both
// use this one constant. The red fill of the outer panel is a separate, darker value.
constexpr int kProblemColour = RGB(200, 0, 0);

// A notice under the program's own title, the satellite windows suspended.
void notice(OptimalPort &port, std::string_view text)
{
    port.SuspendForms(1);
    MsgBox(q(text), MsgButtons::OK, MsgIcon::None, port.appTitle());
    port.RestoreForms(1);
}

} // namespace

Optimal::Optimal(std::unique_ptr<OptimalPort> port) : m_port(std::move(port)) {}

// Places each level's controls as a chain from left to right: every left edge is the previous
// control's left plus its width. A width therefore has to be set before the next control is
// placed.
void Optimal::DisplayOptimalOptions()
{
    OptimalPort &mw = port();
    // Pending paints run first; input waits until the layout is done.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    auto *w = mw.FormAs<frmOptimal>(tw::WindowId::frmOptimal);
    if (!w)
        return;
    w->DrawChoices(mw.study().screen);
    for (int i = 1; i <= 4; ++i) {
        if (QString name; mw.LevelCaption(i, name))
            w->optPanelName(i)->setCaption(name);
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
        // This panel shares its place with the one before it because the visibility calls below
        // show one or the other, by the level's role.
        setLeft(w->OptimalpnlNB(i), Left(w->OptimalpnlNT(i)));
        // The role of a level comes from the assignment level alone.
        const bool blocked = opt::RoleOf(i, mw.RandomizedAt()) == opt::LevelRole::Blocked;
        w->OptimalpnlNT(i)->setVisible(!blocked);
        w->OptimalpnlNC(i)->setVisible(!blocked);
        w->OptimalpnlNB(i)->setVisible(blocked);
    }
    // Below the heading, grown as its caption needed when last shown.
    int y = 800 + w->headingGrowth();
    // Rows stack from the highest level down, and a level the study lacks takes no height. With
    // two levels, rows 4 and 3 are hidden, row 2 starts at 800 plus the heading's growth, and row
    // 1 follows by row 2's height.
    for (int i = 4; i >= 1; --i) {
        CaptionPanel *row = w->optPanelOuter(i);
        if (i > mw.NumLevels()) {
            row->hide();
            continue;
        }
        row->show();
        Move(row, Left(w->pnlFindPower), y);
        row->setBevelOuter(0);
        y += Height(row);
    }
    // From here the steps are fixed: with the rows ending at y, the outer panel sits at y + 800,
    // the commands at y + 2000, and the window is y + 3400 high.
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

// Redraws the set-up only while the main window's redisplay flag is on and the wizard view is
// checked. ComputeOptimalDesign ends with that flag off, so laying the window out again does not
// wipe its outcome.
void Optimal::ReDisplayOptimal()
{
    if (port().OptimalRedisplay() && port().WizardViewChecked())
        ShowSetUp();
}

// Calls ShowSetUp directly rather than ReDisplayOptimal, because results must go even when the
// redisplay flag is off, as it is after a Compute run.
void Optimal::WithdrawResults()
{
    // A window never loaded holds nothing of the old project.
    if (port().loadedForm(tw::WindowId::frmOptimal))
        ShowSetUp();
    if (auto *m = qobject_cast<frmMDES *>(port().loadedForm(tw::WindowId::frmMDES))) {
        ShowMdesChanged(*m);
    }
}

// Puts the window back to its state before a Compute run: captions show the choices again instead
// of counts, Compute replaces Paste, and a leftover problem frame is dealt with. The stored Result
// arrays are not touched.
void Optimal::ShowSetUp()
{
    OptimalPort &mw = port();
    auto *w = mw.FormAs<frmOptimal>(tw::WindowId::frmOptimal);
    if (!w)
        return;
    const int L = mw.NumLevels();
    const ScreenState &choices = mw.study().screen;
    w->DrawChoices(choices);
    w->Line9(1)->update();
    // The required power is kept as a fraction and shown as a whole percentage, so 0.8 reads as
    // 80.
    w->setHeading(q(texts::Fill(text::Heading, {s(mw.LevelName(L).toLower()),
                                                 s(formatNumber(mw.study().ReqPower * 100, u"0"))})));
    for (int i = 1; i <= 4; ++i) {
        const auto k = static_cast<size_t>(i);
        const bool automatic = !choices.OptimalManual[k];
        const QString caption =
            automatic ? q(text::UseOptimal) : q(text::SetAt) + formatNumber(choices.OptimalNumReps[k], u"0");
        // The three panels get the same caption, so the row reads alike whichever of them its role
        // leaves visible.
        for (CaptionPanel *p : {w->OptimalpnlNT(i), w->OptimalpnlNC(i), w->OptimalpnlNB(i)})
            p->setCaption(caption);
        w->OptimalspnNT(i)->hide();
        w->OptimalspnNC(i)->setVisible(!automatic);
        w->OptimalspnNB(i)->setVisible(!automatic);
    }
    // The top level is the one the run solves for, so it offers no manual choice. This must follow
    // the loop above, which has just given it an ordinary caption and perhaps visible spin
    // buttons.
    if (L >= 1 && L <= 4) {
        for (CaptionPanel *p : {w->OptimalpnlNT(L), w->OptimalpnlNC(L), w->OptimalpnlNB(L)})
            p->setCaption(q(text::Find));
        for (SpinButton *sp : {w->OptimalspnNT(L), w->OptimalspnNC(L), w->OptimalspnNB(L)})
            sp->hide();
        w->optAuto(L)->setText(q(text::FindNumber));
        w->optManual(L)->hide();
    }
    // The case depends on which of levels 1 to 3 are set by hand. With any other number of levels,
    // OptimalCase keeps its former value.
    if (L >= 2 && L <= 4) {
        opt::LowerFlags manual{};
        for (int k = 1; k <= 3; ++k)
            manual[static_cast<size_t>(k)] = choices.OptimalManual[static_cast<size_t>(k)];
        OptimalCase = opt::CaseFromManual(L, manual);
    }
    w->pnlOptimalInner->setCaption(q(text::SetOptions));
    w->pnlOptimalOuter->setBackColor(fromRGB(mw.PanelColour()));
    w->pnlOptimalCost->hide();
    w->ShowCommand(2);
    w->raise();
    for (int i : {1, 2, 4})
        w->cmdOpt(i)->show();
    w->cmdOpt(3)->hide();
    // Only the wizard's own red frame goes: the computation's frames round
    // covariate cells stay while the design is still invalid.
    if (OptimalFrameShown) {
        // Level 1 counts as framed by the computation when the design is invalid and its df or Q
        // check failed; the frames then stay. The shown flag drops in either case, so this is
        // tried once per problem frame.
        const CalcFields &calc = mw.Calc();
        const bool computeFramedLevel1 = calc.xValid == 0 && (calc.xValidDF[1] == 0 || calc.xValidQ[1] == 0);
        if (!computeFramedLevel1)
            mw.RemoveHighlight(kProblemColour);
        OptimalFrameShown = false;
    }
    mw.GuideTips();
}

// A level outside 0 to 4 gives 0, which the caller cannot tell from a stored 0.
double Optimal::GetOmega(int level)
{
    if (level < 0 || level > 4)
        return 0;
    return port().varianceModel().tau.txtOmega[static_cast<size_t>(level)];
}

// Works in a fixed order: clear the old cost problem, refuse an invalid design, fill the request,
// search, copy the outcome into the main window, show it here, then refresh the main window.
void Optimal::ComputeOptimalDesign()
{
    OptimalPort &mw = port();
    auto *w = mw.FormAs<frmOptimal>(tw::WindowId::frmOptimal);
    {
        // Calc is changed on a copy and handed back through SetCalc. The request below starts from
        // these fields, so an overflow left by an earlier run has to be cleared before they are
        // read.
        CalcFields calc = mw.Calc();
        calc.txtCostProblem = 0;
        mw.SetCalc(calc);
    }
    if (mw.Calc().xValid == 0) {
        mw.SuspendForms(1);
        MsgBox(q(text::ModifyData), MsgButtons::OK, MsgIcon::Information, q(text::WizardTitle));
        mw.RestoreForms(1);
        return;
    }
    // This object lives until the function returns, so it spans the write-back and the final
    // refresh as well as the search.
    EditBusyScope busy(mw.editBusy());
    for (int i = 1; i <= 4; ++i)
        w->cmdOpt(i)->hide();
    w->pnlOptimalInner->setCaption(q(text::SetOptions));
    w->pnlOptimalOuter->setBackColor(fromRGB(mw.PanelColour()));

    opt::OptimalRequest r;
    r.in = mw.ReadStudy().engine;
    r.cf = mw.Calc();
    r.options.currencySymbol = s(mw.CurrencySymbol());
    r.options.currencyPosition = mw.CurrencyPosition();
    r.options.groupSeparator = s(QLocale().groupSeparator());
    // Manual flags and counts are indexed by level, with level 1 at element 1. The level names
    // further down start at element 0 instead.
    for (int k = 1; k <= 3; ++k) {
        const auto i = static_cast<size_t>(k);
        r.manual[i] = mw.study().screen.OptimalManual[i];
        r.numReps[i] = mw.study().screen.OptimalNumReps[i];
    }
    // The value goes in here and is taken back from the run, so each run starts from what the last
    // one left.
    r.OptimalN = OptimalN;
    for (int k = 0; k < 4; ++k)
        r.LevelNames[static_cast<size_t>(k)] = s(mw.LevelName(k + 1));
    r.search.ReqPower = mw.study().ReqPower;
    const ScreenState &settings = mw.study().screen;
    r.search.OptimalIterations = settings.OptimalIterations;
    r.AllowLowCounts = settings.AllowLowCounts;

    // The progress line gains a dot per try; it is painted at once, without
    // letting any input through.
    const QString saved = w->pnlOptimalInner->Caption();
    w->pnlOptimalInner->setCaption(q(texts::Fill(text::Iterating, {std::to_string(settings.OptimalIterations)})));
    w->pnlOptimalInner->setAlignment(1); // left
    w->pnlOptimalInner->repaint();
    mw.SetBatchMode(true);
    BusyPointer pointer;
    const opt::OptimalRun run = opt::ComputeOptimalDesign(r, [w](int) {
        w->pnlOptimalInner->setCaption(w->pnlOptimalInner->Caption() + QStringLiteral("."));
        w->pnlOptimalInner->repaint();
    });
    mw.SetBatchMode(false);
    // Ended by hand rather than at the end of the function, so that the notices below do not
    // appear under a busy pointer.
    pointer.end();
    w->pnlOptimalInner->setCaption(saved);
    w->pnlOptimalInner->setAlignment(7); // centred again

    if (run.unknownCase)
        notice(mw, text::NoFunction);
    OptimalN = run.OptimalN;
    OptimalCase = run.OptimalCase;
    {
        // Only the fields named here are taken from the run. Calc is read afresh, so everything
        // else keeps the main window's present value.
        CalcFields calc = mw.Calc();
        for (LevelFlags CalcFields::*f : {&CalcFields::xValidQ, &CalcFields::xValidCost, &CalcFields::xValidICC,
                                          &CalcFields::xValidOmega, &CalcFields::xValidTauSq,
                                          &CalcFields::xValidModel})
            calc.*f = run.cf.*f;
        calc.xValidES = run.cf.xValidES;
        calc.xValidTotICC = run.cf.xValidTotICC;
        calc.xValidOptimal = run.cf.xValidOptimal;
        calc.Adjusteddf = run.cf.Adjusteddf;
        calc.txtCostProblem = run.cf.txtCostProblem;
        mw.SetCalc(calc);
    }

    // The run settled a count for level 1, which now becomes a manual setting. The redisplay flag
    // is raised just long enough for ReDisplayOptimal to redraw the set-up with it. That redraw
    // also shows buttons and derives OptimalCase again, hence the second hiding.
    if (run.level1Count) {
        mw.SetOptimalNumReps(1, *run.level1Count);
        mw.SetOptimalManual(1, true);
        w->DrawChoices(mw.study().screen);
        mw.SetOptimalRedisplay(true);
        ReDisplayOptimal();
        for (int i = 1; i <= 4; ++i)
            w->cmdOpt(i)->hide();
        mw.SetOptimalRedisplay(false);
    }

    std::string wizardMessage = run.message;
    const int L = mw.NumLevels();
    if (run.state == opt::OptimalRun::State::Problem) {
        if (run.frame) {
            mw.Highlight(kProblemColour, q(run.frame->first), run.frame->firstLevel, q(run.frame->last),
                         run.frame->lastLevel);
            // Tells the next ShowSetUp that there is a frame to remove.
            OptimalFrameShown = true;
        }
        w->pnlOptimalOuter->setBackColor(fromRGB(RGB(192, 0, 0)));
        w->pnlOptimalCost->hide();
        // Compute stays on offer after a problem, while Paste is withdrawn because there is no
        // result to paste.
        for (int i : {1, 2, 4})
            w->cmdOpt(i)->show();
        w->cmdOpt(3)->hide();
        w->ShowCommand(2);
    } else if (run.state == opt::OptimalRun::State::Result) {
        // Closes the adjustment panels of lower levels that this run did not raise; those it did
        // raise are left as they are.
        for (int k = 1; k < L; ++k)
            if (!run.raised[static_cast<size_t>(k)])
                w->pnlAdjustOuter(k)->hide();
        if (run.topNote && L >= 2 && L <= 4) {
            CaptionPanel *outer = w->pnlAdjustOuter(L), *middle = w->pnlAdjustMiddle(L);
            w->pnlAdjustInner(L)->setCaption(q(*run.topNote));
            w->pnlAdjustInner(L)->setBold(false);
            if (run.topTitle)
                w->pnlAdjustInnerTitle(L)->setCaption(q(*run.topTitle));
            // The note covers the outer panel and reaches 1000 further down. At an outer width of
            // 6000 the middle panel is 5760 wide, the text runs from 240 to 3000, and the button
            // starts at 3760, clear of the text.
            Move(outer, Left(w->pnlOptimalOuter), Top(w->pnlOptimalOuter), Width(w->pnlOptimalOuter),
                 Height(w->pnlOptimalOuter) + 1000);
            Move(middle, 120, 120, Width(outer) - 240, Height(outer) - 240);
            Move(w->pnlAdjustInner(L), 240, 840, Width(middle) - 3000, 1200);
            Move(w->pnlAdjustInnerTitle(L), 240, 240, Width(middle) - 3000, 600);
            QPushButton *ok = w->cmdAdjustClose(2 * L);
            // Changing a widget's parent hides it and makes its position relative to the new
            // parent, so placing and showing the button must come afterwards.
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
        // Results are stored from element 0, so level k is at k - 1, unlike the raised flags and
        // candidate counts, which are indexed by level.
        for (int k = 1; k <= 4; ++k) {
            const auto i = static_cast<size_t>(k - 1);
            ResultNT[i] = run.ResultNT[i];
            ResultNC[i] = run.ResultNC[i];
            ResultNB[i] = run.ResultNB[i];
        }
        for (int k = 1; k <= L; ++k) {
            const auto i = static_cast<size_t>(k - 1);
            // A blocked level shows a single count; other levels show two.
            if (opt::RoleOf(k, mw.RandomizedAt()) == opt::LevelRole::Blocked) {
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
        // Row 0 holds the headings, so the first try goes to row 1 and five tries need six rows.
        for (size_t row = 0; row < run.search.rows.size(); ++row) {
            const opt::Candidate &c = run.search.rows[row];
            const int at = static_cast<int>(row) + 1;
            for (int k = 1; k <= L; ++k)
                vsA.setTextMatrix(at, k, QString::number(c.counts[static_cast<size_t>(k)]));
            // Cost and power keep columns 5 and 6 whatever the number of levels; a two-level study
            // fills columns 1 and 2 and leaves 3 and 4 alone.
            vsA.setTextMatrix(at, 5, QString::number(c.cost));
            vsA.setTextMatrix(at, 6, formatNumber(c.power, u"0.00000"));
        }
        if (run.searchProblem)
            notice(mw, text::SearchProblem);
        w->pnlOptimalOuter->setBackColor(fromRGB(mw.PanelColour()));
        w->pnlOptimalCost->show();
        // Showing all four comes first, then Compute is hidden and Paste depends on the run. In
        // the reverse order this loop would undo both.
        for (int i = 1; i <= 4; ++i)
            w->cmdOpt(i)->show();
        w->ShowCommand(3);
        w->cmdOpt(2)->hide();
        w->cmdOpt(3)->setVisible(run.pasteAllowed);
    }

    mw.SetOptimalRedisplay(false);
    // A cost overflow overrides the outcome of either branch: its text replaces the run's message,
    // and Paste goes even if the run allowed it.
    if (mw.Calc().txtCostProblem == 1) {
        wizardMessage = std::string(text::CostOverflow);
        w->cmdOpt(3)->hide();
    }
    w->pnlOptimalInner->setCaption(q(wizardMessage));
    mw.SynchForms(tw::WindowId::frmCounts, 1);
    // Resetting is off for this one refresh, which may follow a problem frame put up above, and
    // must be on again for later ones.
    mw.SetResetFrames(false);
    mw.DoRefresh(-1);
    mw.SetResetFrames(true);
}

// When the window is not loaded, neither argument is written, so the caller has to set both
// beforehand. isHidden is asked rather than isVisible because it still tells the button's own
// state while the window itself is not on screen.
void Optimal::WizardNextStep(bool &computeOrPasteVisible, QString &status)
{
    // The wizard's next step is Compute or Paste while either shows; with
    // both gone only Reset is left.
    if (auto *w = qobject_cast<frmOptimal *>(port().loadedForm(tw::WindowId::frmOptimal))) {
        computeOrPasteVisible = !w->cmdOpt(2)->isHidden() || !w->cmdOpt(3)->isHidden();
        status = w->pnlOptimalInner->Caption();
    }
}
