// The variance steps on the main window: read the boxes, run the plain
// variance library, write every result back.
#include "variancewindows.h"

#include "varianceforms.h"
#include "varianceparts.h"

#include "forms/geometry.h"
#include "forms/commandbar.h"
#include "host/gridcontrols.h"
#include "host/host.h"
#include "host/windowspins.h"
#include "mainwindow/model/deferred_action.h"
#include "study/study.h"

#include <QPushButton>

using namespace tw;
namespace var = tw::variance;

namespace {

QString q(const std::string &s) { return QString::fromStdString(s); }

QColor colourOf(const var::Rgb &c) { return QColor(c.r, c.g, c.b); }

// Writes the values a step produced into a box array of the main window.
void WriteLevels(LevelArray<NumBox> &boxes, const var::LevelWrites &w)
{
    // An unset element means the step has nothing to say about that box, and a level whose box is
    // not loaded is skipped.
    for (int k = 1; k <= 4; ++k)
        if (w[k] && boxes.loaded(k))
            boxes(k)->setValue(*w[k]);
}

// Unlike WriteLevels, this copies each value in the range without asking whether the box is
// loaded, so the caller must pass a range of existing boxes.
template <class Box>
void CopyLevels(VarLevels<Box> &boxes, const var::LevelValues &v, int from, int to)
{
    for (int k = from; k <= to; ++k)
        boxes(k)->setValue(v[k]);
}

} // namespace

// ------------------------------------------------------------------ model

VarianceParts::VarianceParts(var::VarianceWindows &windows)
    : QObject(windows.host().mainWindow()), m_windows(windows)
{
}

// Created on first request and reused afterwards, as are the other two sheet windows below.
frmSpreadICC *VarianceParts::SpreadICC()
{
    if (!m_spreadIcc)
        m_spreadIcc = new frmSpreadICC(m_windows.host().mainWindow());
    return m_spreadIcc;
}

frmSpreadTauSq *VarianceParts::SpreadTauSq()
{
    if (!m_spreadTau)
        m_spreadTau = new frmSpreadTauSq(m_windows.host().mainWindow());
    return m_spreadTau;
}

frmLimits *VarianceParts::Limits()
{
    if (!m_limits)
        m_limits = new frmLimits(m_windows);
    return m_limits;
}

var::VarianceWindows::VarianceWindows(Host &host) : m_host(host) {}

// The VarianceParts constructor asks the host for its main window, so the object is made on first
// use and not together with VarianceWindows.
VarianceParts &var::VarianceWindows::variance()
{
    if (!m_variance)
        m_variance = new VarianceParts(*this);
    return *m_variance;
}

// ------------------------------------------------------------ the steps

namespace {

// Unset fields leave their control as it is. Both SynchICC and ComputeES end up here, so the
// effect-size display is written in one way whichever step produced the result.
void WriteES(Host &h, const var::EsResult &r)
{
    GridControls &d = h.controls();
    d.ValidES->setValue(r.ValidES);
    if (r.ComputedOR)
        d.ComputedOR->setValue(*r.ComputedOR);
    if (r.txtEvent2)
        d.txtEvent2->setValue(*r.txtEvent2);
    if (r.ValueCaption)
        d.SSPanel10->setCaption(q(*r.ValueCaption));
    if (r.ValueColour)
        d.SSPanel10->setForeColor(colourOf(*r.ValueColour));
    if (r.ExplainLabel)
        d.pnlExplainES->setCaption(q(*r.ExplainLabel));
    // The problem window is fetched just when there is a text for it.
    if (r.ProblemTitle || r.ProblemText) {
        auto *w = h.FormAs<frmProblemES>(tw::WindowId::frmProblemES);
        if (r.ProblemTitle)
            w->pnlErrESTitle->setCaption(q(*r.ProblemTitle));
        if (r.ProblemText)
            w->pnlErrES->setCaption(q(*r.ProblemText));
    }
    // The texts are already in place at this point, so the window opens with the current ones. A
    // request that is neither Show nor Hide leaves it as it stands.
    if (r.ProblemWindow == var::WindowRequest::Show)
        h.SynchForms(tw::WindowId::frmProblemES, 4);
    else if (r.ProblemWindow == var::WindowRequest::Hide)
        h.SynchForms(tw::WindowId::frmProblemES, 1);
}

void WriteIccWindow(Host &h, const var::IccState &st, const var::IccWindowView &v)
{
    SharedState &d = h.state();
    auto *w = h.FormAs<frmDisplayICC>(tw::WindowId::frmDisplayICC);
    // The flags go to the window's hidden boxes and, as integers, to the shared state; element 0
    // is the overall flag.
    for (int k = 0; k <= 4; ++k) {
        w->ValidICC(k)->setValue(st.ValidICC[k]);
        d.ValidICC[k] = static_cast<int>(st.ValidICC[k]);
    }
    // Keeps the copy within levels 1 to 4, with at least two levels. Boxes above the design's top
    // level keep their old values.
    const int L = std::clamp(d.NumLevels, 2, 4);
    CopyLevels(w->ValidSpan, st.ValidSpan, 1, L);
    CopyLevels(w->txtICC, st.txtICC, 1, L);
    CopyLevels(w->txtSpan, st.txtSpan, 1, L);
    w->ShowICC->setValue(st.ShowICC);
    w->ShowSpan->setValue(st.ShowSpan);

    setHeight(w, v.Height);
    w->msg.pnlMsgOuter->setBackColor(colourOf(v.MessageColour));
    if (v.Message)
        w->msg.pnlMsgInner->setCaption(q(*v.Message));
    w->msg.pnlMsgOuter->setVisible(v.MessageVisible);
    w->cmdDelta->setVisible(v.DeltaButtonVisible);
}

} // namespace

using VW = var::VarianceWindows;

void VW::LoadSpreadICC() { variance().SpreadICC()->Fill(variance().model.icc.Sheet); }

void VW::LoadSpreadTauSq() { variance().SpreadTauSq()->Fill(variance().model.tau.Sheet); }

// Runs the ICC step on the study's inputs, hands the result to the study and then writes it to the
// controls. It leaves the overall flag in the model's ValidICC[0], which SynchTauSq reads as its
// gate, so this step has to run first when ICCs have changed.
void VW::SynchICC()
{
    SharedState &s = m_host.state();
    GridControls &c = m_host.controls();
    VarianceParts &vp = variance();
    var::IccState &st = vp.model.icc;
    Study &study = m_host.CurrentStudy();
    const var::IccPassResult r = var::SynchICC(study.var, st);
    study.Take(r, st);

    if (r.txtDelta)
        m_host.FormAs<frmDelta>(tw::WindowId::frmDelta)->txtDelta->setValue(*r.txtDelta);
    var::ApplyTo(r.es, vp.model.es);
    WriteES(m_host, r.es);
    if (r.txtSD)
        c.txtSD->setValue(*r.txtSD);
    WriteLevels(c.txtMRange, r.txtMRange);
    WriteLevels(c.txtICC, r.txtICC);
    for (int i = 0; i < 4; ++i)
        s.LogitVar[i] = st.LogitVar[i];
    WriteIccWindow(m_host, st, r.view);
    // Limits() would create the window, so for means it is refreshed just when it is already
    // there; binary data bring it into being.
    if (s.DataType == 2 || vp.LoadedLimits())
        vp.Limits()->ShowLimits();
    vp.SpreadICC()->Fill(st.Sheet);
    // Drawing comes last because it works from the state and the window that were just updated.
    if (r.DrawICC)
        DrawICC();
}

// Works like SynchICC: compute from the study, let the study take the result, then write boxes,
// window and sheet. The ICC flag comes from the model as the last ICC pass left it; a 0 there
// makes the pass refuse all levels.
void VW::SynchTauSq()
{
    SharedState &s = m_host.state();
    GridControls &c = m_host.controls();
    VarianceParts &vp = variance();
    var::TauState &st = vp.model.tau;
    Study &study = m_host.CurrentStudy();
    const var::TauPassResult r = var::SynchTauSq(study.var, vp.model.icc.ValidICC[0], st);
    study.Take(r, st);

    // The entered quantity has no values in the result, so these calls do not disturb the boxes
    // the user typed into.
    WriteLevels(c.txtTauSq, r.txtTauSq);
    WriteLevels(c.txtDRange, r.txtDRange);
    WriteLevels(c.txtOmega, r.txtOmega);

    auto *w = m_host.FormAs<frmDisplayTauSq>(tw::WindowId::frmDisplayTauSq);
    for (int k = 0; k <= 4; ++k) {
        w->ValidTauSq(k)->setValue(st.ValidTauSq[k]);
        s.ValidTauSq[k] = static_cast<int>(st.ValidTauSq[k]);
    }
    CopyLevels(w->ValidSpan, st.ValidSpan, 0, 4);
    CopyLevels(w->ValidOmega, st.ValidOmega, 0, 4);
    CopyLevels(w->ShowTauSq, st.ShowTauSq, 0, 4);
    CopyLevels(w->ShowSpan, st.ShowSpan, 0, 4);
    CopyLevels(w->ShowOmega, st.ShowOmega, 0, 4);
    // Starts at level 2, the lowest level that can be blocked, since blocks lie above the
    // assignment level.
    CopyLevels(w->txtTauSq, st.txtTauSq, 2, 4);
    CopyLevels(w->txtSpan, st.txtSpan, 2, 4);
    CopyLevels(w->txtOmega, st.txtOmega, 2, 4);
    // Captions and alignments that were not set keep their previous look. After a pass without
    // blocking none of them is set.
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
    // An empty message clears an old refusal. A pass without blocking does this too, but leaves
    // the panel's visibility and the window height unset, so both stay as they were.
    w->msg.pnlMsgInner->setCaption(q(r.Message));
    if (r.MessageVisible)
        w->msg.pnlMsgOuter->setVisible(*r.MessageVisible);
    if (r.Height)
        setHeight(w, *r.Height);
    if (r.HideWindow)
        m_host.SynchForms(tw::WindowId::frmDisplayTauSq, 1);
    vp.SpreadTauSq()->Fill(st.Sheet);
    if (r.DrawTauSq)
        DrawTauSq();
}

// Recomputes the effect size alone, without the ICC pass; any nonzero redisplay counts as true.
void VW::ComputeES(int redisplay)
{
    VarianceParts &vp = variance();
    Study &study = m_host.CurrentStudy();
    const var::EsResult r = var::ComputeES(study.var, redisplay != 0);
    study.Take(r);
    var::ApplyTo(r, vp.model.es);
    WriteES(m_host, r);
}

QString VW::GetInsertICC(int xrow, int xCol, bool AddPoints)
{
    return q(var::GetInsertICC(variance().model.icc, m_host.state().DataType, xrow, xCol, AddPoints));
}

QString VW::GetInsertTauSq(int xrow, int xCol)
{
    const SharedState &s = m_host.state();
    return q(var::GetInsertTauSq(variance().model.tau, s.DataType, s.BinaryType, xrow, xCol));
}

double VW::GetSDW() { return var::GetSDW(variance().model.icc, m_host.state().DataType); }
double VW::GetSDT() { return var::GetSDT(variance().model.icc, m_host.state().DataType); }

void VW::SetIccColumnDecimals(int decimals)
{
    var::SetIccColumnDecimals(variance().model.icc, decimals);
    // The sheet window is filled from the model's sheet, so a change of format there needs a new
    // fill to become visible.
    variance().SpreadICC()->Fill(variance().model.icc.Sheet);
}

// ------------------------------------------------------------ layouts

namespace {

// A missing menu bar or tool counts as unchecked.
bool ShowOmegaChecked(GridControls &d)
{
    Tool *t = d.ActiveBar1 ? d.ActiveBar1->tool(QStringLiteral("popTauSqView"), QStringLiteral("Show omega")) : nullptr;
    return t && t->Checked();
}

// The check marks and visibility of the five span-step tools.
void ApplyStepTools(GridControls &d, const std::optional<var::SpanStepTools5> &t)
{
    // A layout without step tools leaves the marks and visibility as they are.
    if (!t || !d.ActiveBar1)
        return;
    for (size_t i = 0; i < var::SpanStepTools.size(); ++i)
        if (Tool *tool = d.ActiveBar1->tool(QStringLiteral("popMRange"), QString::fromLatin1(var::SpanStepTools[i]))) {
            tool->setChecked(t->Checked[i]);
            tool->setVisible(t->Shown[i]);
        }
}

void ApplyVis(QWidget *w, tw::design::Vis v)
{
    // Keep means that the layout has no opinion, so the current visibility stands.
    if (v != tw::design::Vis::Keep)
        w->setVisible(v == tw::design::Vis::Shown);
}

} // namespace

void VW::SetupfrmDisplayICC()
{
    SharedState &s = m_host.state();
    GridControls &c = m_host.controls();
    // The boxes are re-rounded first; the one refresh they ask for runs when
    // the layout (or the caller's own group) is done.
    tw::design::DeferredAction::Group refreshOnce(m_host.LayoutRefresh());
    auto *w = m_host.FormAs<frmDisplayICC>(tw::WindowId::frmDisplayICC);
    const var::IccLayout l = var::LayoutICC(m_host.CurrentStudy().var);
    ApplyStepTools(c, l.StepTools);
    // The second condition fills in a step of 1 where none is set yet; a step the user already
    // chose, such as 2, is kept.
    if (l.SpanStepToOne || (l.SpanStepZeroToOne && s.SpanStep == 0))
        s.SpanStep = 1;
    if (s.DataType == 1 || s.DataType == 2) {
        for (int k = 1; k <= 4; ++k)
            m_host.SETDECS(c.txtICC(k), c.txtICC(k)->FmtDecDigits());
        // The layout may impose a number of decimals on the spans; if it does not, each box is
        // rounded to the decimals it already has.
        for (int k = 1; k <= 4; ++k)
            m_host.SETDECS(c.txtMRange(k), l.SpanDecimals.value_or(c.txtMRange(k)->FmtDecDigits()));
    }
    if (l.MaxSpan)
        s.MaxSpan = *l.MaxSpan;
    if (l.SpanToolCaption && c.ActiveBar1)
        if (Tool *t = c.ActiveBar1->tool(QStringLiteral("popICCView"), QStringLiteral("Enter span for prevalence")))
            t->setCaption(q(*l.SpanToolCaption));
    w->Layout(l);
    s.IccWindowBaseHeight = l.Height;
    const tw::design::IccWindowSpins &sp = s.IccWindowSpinState;
    ApplyVis(w->spnIcc(1), sp.icc1);
    ApplyVis(w->spnMRange(1), sp.mRange1);
    // Levels 2 to 4 share one setting for each kind of spin button, while level 1 has its own.
    for (int k = 2; k <= 4; ++k) {
        ApplyVis(w->spnIcc(k), sp.icc);
        ApplyVis(w->spnMRange(k), sp.mRange);
    }
    DrawICC();
}

void VW::DrawICC()
{
    auto *w = m_host.FormAs<frmDisplayICC>(tw::WindowId::frmDisplayICC);
    // The library works out the drawing for the frame the window reports, and the window then
    // paints it.
    w->Draw(var::DrawICC(m_host.CurrentStudy().var, variance().model.icc, w->Frame()));
}

void VW::SetupfrmDisplayTauSq()
{
    SharedState &s = m_host.state();
    GridControls &c = m_host.controls();
    auto *w = m_host.FormAs<frmDisplayTauSq>(tw::WindowId::frmDisplayTauSq);
    const var::TauLayout l = var::LayoutTauSq(m_host.CurrentStudy().var, ShowOmegaChecked(c));
    // Leaves before the refresh group is opened, so a layout that merely hides the window
    // re-rounds no boxes.
    if (l.HideOnly) {
        m_host.SynchForms(tw::WindowId::frmDisplayTauSq, 1);
        return;
    }
    // Has to remain a named local, because its scope is what holds the refresh back until the
    // function ends.
    tw::design::DeferredAction::Group refreshOnce(m_host.LayoutRefresh());
    s.SpanStep = 1;
    ApplyStepTools(c, l.StepTools);
    // Just the column being entered is re-rounded; the other two are derived from it. An unknown
    // metric gives null and skips the step.
    LevelArray<NumBox> *boxes = s.TauSqMetric == 1   ? &c.txtTauSq
                                : s.TauSqMetric == 2 ? &c.txtDRange
                                : s.TauSqMetric == 3 ? &c.txtOmega
                                                     : nullptr;
    if (boxes)
        for (int k = 1; k <= 4; ++k)
            m_host.SETDECS((*boxes)(k), (*boxes)(k)->FmtDecDigits());
    if (l.MaxSpan)
        s.MaxSpan = *l.MaxSpan;
    w->Layout(l);
    // SynchTauSq sizes the window from this base height, adding 1000 twips when a message has to
    // be shown.
    s.TauWindowBaseHeight = l.Height;
    const tw::design::TauWindowSpins &sp = s.TauWindowSpinState;
    for (int k = 2; k <= 4; ++k) {
        ApplyVis(w->spnTauSq(k), sp.tauSq);
        ApplyVis(w->spnDRange(k), sp.dRange);
        ApplyVis(w->spnOmega(k), sp.omega);
    }
    DrawTauSq();
}

void VW::DrawTauSq()
{
    // With no level above the assignment level there is nothing blocked to draw, for example with
    // three levels randomized at 3.
    if (m_host.state().RandomizedAt >= m_host.state().NumLevels)
        return;
    auto *w = m_host.FormAs<frmDisplayTauSq>(tw::WindowId::frmDisplayTauSq);
    w->Draw(var::DrawTauSq(m_host.CurrentStudy().var, variance().model.tau, w->Frame()));
}

void VW::ShowTauSq(bool show)
{
    const SharedState &s = m_host.state();
    // Without blocked levels the window is hidden even if the caller asked to show it.
    if (s.RandomizedAt == s.NumLevels) {
        m_host.SynchForms(tw::WindowId::frmDisplayTauSq, 1);
        return;
    }
    if (show) {
        if (s.TauViewMode != 2 && s.TauViewMode != 3)
            return;
        // A window placed high up comes down to 1000 twips above the screen's foot.
        QWidget *w = m_host.Form(tw::WindowId::frmDisplayTauSq);
        // On a screen 12000 twips high, a window 4000 high with its top at 500 moves to 12000 -
        // 4000 - 1000 = 7000. One placed at 1000 or lower stays where the user put it.
        if (Top(w) < 1000)
            setTop(w, ScreenHeight() - Height(w) - 1000);
        m_host.SynchForms(tw::WindowId::frmDisplayTauSq, 4);
    } else {
        m_host.SynchForms(tw::WindowId::frmDisplayTauSq, 1);
    }
}
