// The variance steps on the main window: run the plain variance library on
// the study, and ask the main window to take every result.
#include "variancewindows.h"

#include "varianceforms.h"
#include "varianceparts.h"

#include "forms/geometry.h"
#include "host/satelliteform.h"
#include "host/deferred_action.h"
#include "study/study.h"

#include <QPushButton>

using namespace tw;
namespace var = tw::variance;

namespace {

QString q(const std::string &s) { return QString::fromStdString(s); }

QColor colourOf(const var::Rgb &c) { return QColor(c.r, c.g, c.b); }

using Box = VariancePort::Box;

// Writes the values a step produced into a level entry of the main window.
void WriteLevels(VariancePort &p, Box box, const var::LevelWrites &w)
{
    // An empty entry means the step left that level alone, so what the box holds stays. Levels
    // whose box is not loaded are skipped.
    for (int k = 1; k <= 4; ++k)
        if (w[k] && p.BoxLoaded(box, k))
            p.SetBoxValue(box, k, *w[k]);
}

template <class Ctl>
void CopyLevels(VarLevels<Ctl> &boxes, const var::LevelValues &v, int from, int to)
{
    // Both ends are included, and boxes outside from..to keep their old values.
    for (int k = from; k <= to; ++k)
        boxes(k)->setValue(v[k]);
}

} // namespace

// ------------------------------------------------------------------ model

VarianceParts::VarianceParts(var::VarianceWindows &windows)
    : QObject(windows.port().mainWindow()), m_windows(windows)
{
}

frmSpreadICC *VarianceParts::SpreadICC()
{
    // Built on the first call and kept for later ones. The main window is its parent and so
    // deletes it.
    if (!m_spreadIcc)
        m_spreadIcc = new frmSpreadICC(m_windows.port().mainWindow());
    return m_spreadIcc;
}

frmSpreadTauSq *VarianceParts::SpreadTauSq()
{
    if (!m_spreadTau)
        m_spreadTau = new frmSpreadTauSq(m_windows.port().mainWindow());
    return m_spreadTau;
}

frmLimits *VarianceParts::Limits()
{
    // The sheet fills itself from the model while it is being built, so the model must be
    // reachable through the port by then.
    if (!m_limits)
        m_limits = new frmLimits(m_windows);
    return m_limits;
}

var::VarianceWindows::VarianceWindows(std::unique_ptr<VariancePort> port) : m_port(std::move(port)) {}

VarianceParts &var::VarianceWindows::variance()
{
    // The parts object is a QObject child of the main window, so its life ends with that window
    // and not through a delete here.
    if (!m_variance)
        m_variance = new VarianceParts(*this);
    return *m_variance;
}

// ------------------------------------------------------------ the steps

namespace {

void WriteES(VariancePort &h, const var::EsResult &r)
{
    // The main window gets the effect size first; the problem window follows only as far as the
    // result asks. Title, text and visibility are separate, so a result may change one and leave
    // the others.
    h.ShowEffectSize(r);
    // The problem window is fetched only when there is a caption to write, and the captions are
    // set before the window is shown.
    if (r.ProblemTitle || r.ProblemText) {
        auto *w = h.FormAs<frmProblemES>(tw::WindowId::frmProblemES);
        if (r.ProblemTitle)
            w->pnlErrESTitle->setCaption(q(*r.ProblemTitle));
        if (r.ProblemText)
            w->pnlErrES->setCaption(q(*r.ProblemText));
    }
    // Any request other than Show or Hide leaves the window as it is.
    if (r.ProblemWindow == var::WindowRequest::Show)
        h.SynchForms(tw::WindowId::frmProblemES, 4);
    else if (r.ProblemWindow == var::WindowRequest::Hide)
        h.SynchForms(tw::WindowId::frmProblemES, 1);
}

void WriteIccWindow(VariancePort &h, const var::IccState &st, const var::IccWindowView &v)
{
    auto *w = h.FormAs<frmDisplayICC>(tw::WindowId::frmDisplayICC);
    // The validity flags are copied from index 0, whatever the number of levels, unlike the value
    // boxes below.
    for (int k = 0; k <= 4; ++k)
        w->ValidICC(k)->setValue(st.ValidICC[k]);
    // Holds the copy range within the boxes 1..4 and at two levels or more. With three levels,
    // boxes 1 to 3 are written and those of level 4 keep their last values.
    const int L = std::clamp(h.NumLevels(), 2, 4);
    CopyLevels(w->ValidSpan, st.ValidSpan, 1, L);
    CopyLevels(w->txtICC, st.txtICC, 1, L);
    CopyLevels(w->txtSpan, st.txtSpan, 1, L);
    w->ShowICC->setValue(st.ShowICC);
    w->ShowSpan->setValue(st.ShowSpan);

    setHeight(w, v.Height);
    w->msg.pnlMsgOuter->setBackColor(colourOf(v.MessageColour));
    // Without a new message the old caption stays, though colour and visibility are still set.
    if (v.Message)
        w->msg.pnlMsgInner->setCaption(q(*v.Message));
    w->msg.pnlMsgOuter->setVisible(v.MessageVisible);
    w->cmdDelta->setVisible(v.DeltaButtonVisible);
}

} // namespace

using VW = var::VarianceWindows;

// The work sheet window is created here if it does not exist yet.
void VW::LoadSpreadICC() { variance().SpreadICC()->Fill(model().icc.Sheet); }

void VW::LoadSpreadTauSq() { variance().SpreadTauSq()->Fill(model().tau.Sheet); }

void VW::ShowIccStep()
{
    // Puts the outcome of the last ICC step on screen: main window boxes first, then the ICC
    // window with its hidden state, the limits and the work sheet, and the drawing at the end.
    // Nothing is calculated here; the step must already have run on the study.
    VariancePort &p = port();
    VarianceParts &vp = variance();
    // A copy: a window that redraws may start a refresh of its own.
    const var::IccPassResult r = p.study().steps.icc;
    // Unlike the copied result, this is a reference into the live model, so it shows changes made
    // while the windows are being written.
    const var::IccState &st = model().icc;
    if (r.txtDelta)
        p.FormAs<frmDelta>(tw::WindowId::frmDelta)->txtDelta->setValue(*r.txtDelta);
    WriteES(p, r.es);
    // The -1 stands in the place of a level for a box that has none.
    if (r.txtSD)
        p.SetBoxValue(Box::SD, -1, *r.txtSD);
    WriteLevels(p, Box::MRange, r.txtMRange);
    WriteLevels(p, Box::ICC, r.txtICC);
    WriteIccWindow(p, st, r.view);
    // Data type 2 creates the limits sheet if need be. For other types the sheet is only brought
    // up to date when it is already loaded, so that showing a step does not build it for nothing.
    if (p.DataType() == 2 || vp.LoadedLimits())
        vp.Limits()->ShowLimits();
    vp.SpreadICC()->Fill(st.Sheet);
    // The drawing reads the model and the window's frame, so it comes after the window has its new
    // height.
    if (r.DrawICC)
        DrawICC();
}

void VW::SynchTauSq()
{
    // The step has to run before ShowTauStep, which only displays the result stored on the study.
    port().CurrentStudy().SynchTauSq();
    ShowTauStep();
}

void VW::ShowTauStep()
{
    // The tau-squared counterpart of ShowIccStep, with the same order: main window boxes, hidden
    // state, visible panels, work sheet, drawing. The result is copied here too, so a refresh
    // started by one of these writes cannot change it halfway.
    VariancePort &p = port();
    VarianceParts &vp = variance();
    const var::TauPassResult r = p.study().steps.tau;
    const var::TauState &st = model().tau;

    WriteLevels(p, Box::TauSq, r.txtTauSq);
    WriteLevels(p, Box::DRange, r.txtDRange);
    WriteLevels(p, Box::Omega, r.txtOmega);

    auto *w = p.FormAs<frmDisplayTauSq>(tw::WindowId::frmDisplayTauSq);
    for (int k = 0; k <= 4; ++k)
        w->ValidTauSq(k)->setValue(st.ValidTauSq[k]);
    // State is copied from index 0, but the figures and panels below start at level 2, the lowest
    // level they are filled for.
    CopyLevels(w->ValidSpan, st.ValidSpan, 0, 4);
    CopyLevels(w->ValidOmega, st.ValidOmega, 0, 4);
    CopyLevels(w->ShowTauSq, st.ShowTauSq, 0, 4);
    CopyLevels(w->ShowSpan, st.ShowSpan, 0, 4);
    CopyLevels(w->ShowOmega, st.ShowOmega, 0, 4);
    CopyLevels(w->txtTauSq, st.txtTauSq, 2, 4);
    CopyLevels(w->txtSpan, st.txtSpan, 2, 4);
    CopyLevels(w->txtOmega, st.txtOmega, 2, 4);
    // Captions and alignments are optional one by one. An empty entry keeps what the panel shows,
    // so a level can get a new caption and hold its alignment.
    for (int k = 2; k <= 4; ++k) {
        if (r.pnlTauSq[k])
            w->pnlTauSq(k)->setCaption(q(*r.pnlTauSq[k]));
        if (r.pnlWidth[k])
            w->pnlWidth(k)->setCaption(q(*r.pnlWidth[k]));
        if (r.pnlOmega[k])
            w->pnlOmega(k)->setCaption(q(*r.pnlOmega[k]));
        if (r.AlignTauSq[k])
            w->pnlTauSq(k)->setAlignment(*r.AlignTauSq[k]);
        if (r.AlignWidth[k])
            w->pnlWidth(k)->setAlignment(*r.AlignWidth[k]);
        if (r.AlignOmega[k])
            w->pnlOmega(k)->setAlignment(*r.AlignOmega[k]);
    }
    // The message is written even when its visibility is not touched, so a hidden message is
    // already current when it is shown later.
    w->msg.pnlMsgInner->setCaption(q(r.Message));
    if (r.MessageVisible)
        w->msg.pnlMsgOuter->setVisible(*r.MessageVisible);
    if (r.Height)
        setHeight(w, *r.Height);
    // Hiding does not end the step: the work sheet is still filled and the drawing still made if
    // asked for.
    if (r.HideWindow)
        p.SynchForms(tw::WindowId::frmDisplayTauSq, 1);
    vp.SpreadTauSq()->Fill(st.Sheet);
    if (r.DrawTauSq)
        DrawTauSq();
}

void VW::ComputeES(int redisplay)
{
    // Any nonzero redisplay counts as true. The study stores the result, which ShowEsStep then
    // reads back.
    port().CurrentStudy().ComputeES(redisplay != 0);
    ShowEsStep();
}

void VW::ShowEsStep()
{
    // Copied for the same reason as in ShowIccStep, since WriteES may show or hide a window.
    const var::EsResult r = port().study().steps.es;
    WriteES(port(), r);
}

var::VarianceModel &VW::model() { return port().study().model; }

QString VW::GetInsertICC(int xrow, int xCol, bool AddPoints)
{
    return q(var::GetInsertICC(model().icc, port().DataType(), xrow, xCol, AddPoints));
}

QString VW::GetInsertTauSq(int xrow, int xCol)
{
    return q(var::GetInsertTauSq(model().tau, port().DataType(), port().BinaryType(), xrow, xCol));
}

double VW::GetSDW() { return var::GetSDW(model().icc, port().DataType()); }
double VW::GetSDT() { return var::GetSDT(model().icc, port().DataType()); }

void VW::SetIccColumnDecimals(int decimals)
{
    // Changes the decimals in the model's own sheet and then refills the grid, which would
    // otherwise keep its old texts.
    var::SetIccColumnDecimals(model().icc, decimals);
    variance().SpreadICC()->Fill(model().icc.Sheet);
}

// ------------------------------------------------------------ layouts

namespace {

bool ShowOmegaChecked(VariancePort &p)
{
    return p.MainToolChecked(QStringLiteral("popTauSqView"), QStringLiteral("Show omega"));
}

// The check marks and visibility of the five span-step tools.
void ApplyStepTools(VariancePort &p, const std::optional<var::SpanStepTools5> &t)
{
    // No set of tools means the layout has no say in them, so marks and visibility both stay.
    if (!t)
        return;
    for (size_t i = 0; i < var::SpanStepTools.size(); ++i) {
        const QString tool = QString::fromLatin1(var::SpanStepTools[i]);
        p.SetMainToolChecked(QStringLiteral("popMRange"), tool, t->Checked[i]);
        p.SetMainToolShown(QStringLiteral("popMRange"), tool, t->Shown[i]);
    }
}

void ApplyVis(QWidget *w, tw::design::Vis v)
{
    // Keep must not reach setVisible, because the comparison below would turn it into hidden.
    if (v != tw::design::Vis::Keep)
        w->setVisible(v == tw::design::Vis::Shown);
}

} // namespace

void VW::SetupfrmDisplayICC()
{
    VariancePort &p = port();
    // The boxes are re-rounded first; the one refresh they ask for runs when
    // the layout (or the caller's own group) is done.
    tw::design::DeferredAction::Group refreshOnce(p.LayoutRefresh());
    auto *w = p.FormAs<frmDisplayICC>(tw::WindowId::frmDisplayICC);
    // The layout is worked out once from the study, before the boxes and steps are changed below,
    // and the same copy serves to the end.
    const var::IccLayout l = var::LayoutICC(p.CurrentStudy().var);
    ApplyStepTools(p, l.StepTools);
    // Two cases lead to step 1: the layout demands it outright, or it only rules out step 0 and
    // the current step is 0. A current step of 2 survives the second case.
    if (l.SpanStepToOne || (l.SpanStepZeroToOne && p.SpanStep() == 0))
        p.SetSpanStep(1);
    if (p.DataType() == 1 || p.DataType() == 2) {
        // Each ICC box is set to the count it already has, which changes no decimals but makes the
        // box round again.
        for (int k = 1; k <= 4; ++k)
            p.SETDECS(Box::ICC, k, p.BoxDecimals(Box::ICC, k));
        // Span boxes take the layout's count when it gives one. If SpanDecimals is 2, all four get
        // 2; if it is empty, each keeps its own.
        for (int k = 1; k <= 4; ++k)
            p.SETDECS(Box::MRange, k, l.SpanDecimals.value_or(p.BoxDecimals(Box::MRange, k)));
    }
    if (l.MaxSpan)
        p.SetMaxSpan(*l.MaxSpan);
    if (l.SpanToolCaption)
        p.SetMainToolCaption(QStringLiteral("popICCView"), QStringLiteral("Enter span for prevalence"),
                             q(*l.SpanToolCaption));
    // The window is laid out before its spin buttons are shown or hidden and before the drawing,
    // which needs the new frame.
    w->Layout(l);
    p.SetIccWindowBaseHeight(l.Height);
    const tw::design::IccWindowSpins &sp = p.IccSpins();
    // Level 1 has its own visibility for both kinds of spin button; levels 2 to 4 share one.
    ApplyVis(w->spnIcc(1), sp.icc1);
    ApplyVis(w->spnMRange(1), sp.mRange1);
    for (int k = 2; k <= 4; ++k) {
        ApplyVis(w->spnIcc(k), sp.icc);
        ApplyVis(w->spnMRange(k), sp.mRange);
    }
    DrawICC();
}

void VW::DrawICC()
{
    auto *w = port().FormAs<frmDisplayICC>(tw::WindowId::frmDisplayICC);
    w->Draw(var::DrawICC(port().CurrentStudy().var, model().icc, w->Frame()));
}

void VW::SetupfrmDisplayTauSq()
{
    VariancePort &p = port();
    auto *w = p.FormAs<frmDisplayTauSq>(tw::WindowId::frmDisplayTauSq);
    const var::TauLayout l = var::LayoutTauSq(p.CurrentStudy().var, ShowOmegaChecked(p));
    // Leaves before the refresh group opens, so span step, decimals and tools stay untouched when
    // the window is only to be hidden.
    if (l.HideOnly) {
        p.SynchForms(tw::WindowId::frmDisplayTauSq, 1);
        return;
    }
    // The group lives to the end of the function, so refreshes asked for by the setters below wait
    // until after DrawTauSq.
    tw::design::DeferredAction::Group refreshOnce(p.LayoutRefresh());
    p.SetSpanStep(1);
    ApplyStepTools(p, l.StepTools);
    const int metric = p.TauSqMetric();
    // Only the boxes of the metric in use are rounded again. A metric other than 1, 2 or 3 gives
    // no box, and the loop is skipped.
    const std::optional<Box> boxes = metric == 1   ? std::optional(Box::TauSq)
                                     : metric == 2 ? std::optional(Box::DRange)
                                     : metric == 3 ? std::optional(Box::Omega)
                                                   : std::nullopt;
    if (boxes)
        for (int k = 1; k <= 4; ++k)
            p.SETDECS(*boxes, k, p.BoxDecimals(*boxes, k));
    if (l.MaxSpan)
        p.SetMaxSpan(*l.MaxSpan);
    w->Layout(l);
    p.SetTauWindowBaseHeight(l.Height);
    const tw::design::TauWindowSpins &sp = p.TauSpins();
    for (int k = 2; k <= 4; ++k) {
        ApplyVis(w->spnTauSq(k), sp.tauSq);
        ApplyVis(w->spnDRange(k), sp.dRange);
        ApplyVis(w->spnOmega(k), sp.omega);
    }
    DrawTauSq();
}

void VW::DrawTauSq()
{
    // Nothing is drawn unless some level lies above the randomized one: with three levels,
    // randomizing at 2 draws and randomizing at 3 returns here.
    if (port().RandomizedAt() >= port().NumLevels())
        return;
    auto *w = port().FormAs<frmDisplayTauSq>(tw::WindowId::frmDisplayTauSq);
    w->Draw(var::DrawTauSq(port().CurrentStudy().var, model().tau, w->Frame()));
}

void VW::ShowTauSq(bool show)
{
    VariancePort &p = port();
    // With randomization at the top level the window is hidden, whatever show says.
    if (p.RandomizedAt() == p.NumLevels()) {
        p.SynchForms(tw::WindowId::frmDisplayTauSq, 1);
        return;
    }
    if (show) {
        // A request to show is dropped in every view mode but 2 and 3, and the window then stays
        // as it was.
        const int mode = p.ViewMode(tw::WindowId::frmDisplayTauSq);
        if (mode != 2 && mode != 3)
            return;
        // A window placed high up comes down to 1000 twips above the screen's foot.
        QWidget *w = p.Form(tw::WindowId::frmDisplayTauSq);
        // On a screen 15000 twips high, a window of height 5000 with its top at 400 moves to 9000,
        // so its foot is at 14000. A top of 1000 or more is left alone.
        if (Top(w) < 1000)
            setTop(w, ScreenHeight() - Height(w) - 1000);
        p.SynchForms(tw::WindowId::frmDisplayTauSq, 4);
    } else {
        p.SynchForms(tw::WindowId::frmDisplayTauSq, 1);
    }
}
