// The services the main window, its commands and the other satellites ask of
// the variance windows: the ICC window, the hidden work sheets, the mean
// dialog's fill and the risk-limit dialog's delta.
#include "variancewindows.h"

#include "countswindow.h"
#include "varianceforms.h"
#include "varianceparts.h"

#include "host/gridcontrols.h"
#include "host/host.h"
#include "mainwindow/model/design_texts.h"

#include <QPushButton>

using namespace tw;
using VW = tw::variance::VarianceWindows;

// A request to show takes effect in view modes 2 and 3 and is otherwise dropped, leaving the
// window as it is. A request to hide goes through in any mode.
void VW::ShowICC(bool show)
{
    if (show) {
        const SharedState &s = m_host.state();
        if (s.IccViewMode == 2 || s.IccViewMode == 3) {
            m_host.SynchForms(tw::WindowId::frmDisplayICC, 4);
            FormatCounts();
        }
    } else {
        m_host.SynchForms(tw::WindowId::frmDisplayICC, 1);
    }
}

// Each getter creates its window on first request, so asking for a sheet by name can bring it into
// being. An unknown name gives null, which the caller has to expect.
QWidget *VW::WorkSheet(const QString &name)
{
    // The sheets are separate windows of the main window, created hidden.
    if (name == QLatin1String("frmLimits"))
        return variance().Limits();
    if (name == QLatin1String("frmSpreadICC"))
        return variance().SpreadICC();
    if (name == QLatin1String("frmSpreadTauSq"))
        return variance().SpreadTauSq();
    return nullptr;
}

void VW::FillMeanDialog()
{
    const SharedState &s = m_host.state();
    GridControls &c = m_host.controls();
    auto *dlg = m_host.FormAs<frmSetMean>(tw::WindowId::frmSetMean);
    if (!dlg)
        return;
    const int spanDecimals = c.txtMRange(1)->FmtDecDigits();
    dlg->txtMean->setFmtDecDigits(spanDecimals);
    dlg->txtMean->setValue(c.txtMean->Value());
    dlg->txtSpan->setFmtDecDigits(c.txtMean->FmtDecDigits());
    dlg->txtSpan->setValue(c.txtMRange(1)->Value());
    // The texts use the value read back from the dialog's span box, so that box must be filled
    // first.
    const design::MeanDialogTexts t =
        design::meanDialogTexts(s.GroupNames[1], s.LevelNames[0], s.LevelNames[1], dlg->txtSpan->Value(), spanDecimals);
    dlg->setWindowTitle(t.caption);
    dlg->pnlTitle->setCaption(t.title);
    dlg->pnlMean->setCaption(t.mean);
    dlg->pnlSpan->setCaption(t.span);
    dlg->pnlAnnotate->setCaption(t.annotate);
    dlg->Command2(1)->setFocus();
}

// An absent window and an unknown panel name both give an empty string, which a caller cannot tell
// from an empty caption.
QString VW::CountsCaption(const QString &panel, int index)
{
    auto *counts = m_host.FormAs<frmCounts>(tw::WindowId::frmCounts);
    if (!counts)
        return {};
    if (panel == QLatin1String("pnlN"))
        return counts->pnlN(index)->Caption();
    if (panel == QLatin1String("pnlRate"))
        return counts->pnlRate(index)->Caption();
    if (panel == QLatin1String("pnlMean"))
        return counts->pnlMean(index)->Caption();
    if (panel == QLatin1String("pnlPctBad"))
        return counts->pnlPctBad(index)->Caption();
    return {};
}

// Does nothing while the window is absent.
void VW::ShowOmegaColumn(bool on)
{
    if (auto *w = m_host.FormAs<frmDisplayTauSq>(tw::WindowId::frmDisplayTauSq))
        w->ShowOmegaColumn(on);
}

// Delta is kept in the dialog's box itself, so frmDelta has to exist before this or SetDelta is
// called.
double VW::Delta() { return m_host.FormAs<frmDelta>(tw::WindowId::frmDelta)->txtDelta->Value(); }

void VW::SetDelta(double delta) { m_host.FormAs<frmDelta>(tw::WindowId::frmDelta)->txtDelta->setValue(delta); }
