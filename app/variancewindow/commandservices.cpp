// The services the main window, its commands and the other satellites ask of
// the variance windows: the ICC window, the hidden work sheets, the mean
// dialog's fill and the risk-limit dialog's delta.
#include "variancewindows.h"

#include "countswindow.h"
#include "varianceforms.h"
#include "varianceparts.h"

#include "host/satelliteform.h"
#include "meandialogtexts.h"

#include <QPushButton>

using namespace tw;
using VW = tw::variance::VarianceWindows;

// Showing depends on the window's view mode and does nothing outside modes 2 and 3, while hiding
// goes through in any mode.
void VW::ShowICC(bool show)
{
    if (show) {
        const int mode = port().ViewMode(tw::WindowId::frmDisplayICC);
        if (mode == 2 || mode == 3) {
            port().SynchForms(tw::WindowId::frmDisplayICC, 4);
            FormatCounts();
        }
    } else {
        port().SynchForms(tw::WindowId::frmDisplayICC, 1);
    }
}

// Asking for a sheet creates it if it has not been made yet, so this cannot serve to test whether
// one exists. The names must match exactly; any other gives nullptr.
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
    using Box = VariancePort::Box;
    VariancePort &p = port();
    auto *dlg = p.FormAs<frmSetMean>(tw::WindowId::frmSetMean);
    if (!dlg)
        return;
    const int spanDecimals = p.BoxDecimals(Box::MRange, 1);
    dlg->txtMean->setFmtDecDigits(spanDecimals);
    dlg->txtMean->setValue(p.BoxValue(Box::Mean));
    dlg->txtSpan->setFmtDecDigits(p.BoxDecimals(Box::Mean));
    dlg->txtSpan->setValue(p.BoxValue(Box::MRange, 1));
    // The span is read back from the dialog's own box, so txtSpan must have its decimals and value
    // before the texts are made.
    const variance::MeanDialogTexts t =
        variance::meanDialogTexts(p.GroupName(1), p.LevelName(1), p.LevelName(2), dlg->txtSpan->Value(), spanDecimals);
    dlg->setWindowTitle(t.caption);
    dlg->pnlTitle->setCaption(t.title);
    dlg->pnlMean->setCaption(t.mean);
    dlg->pnlSpan->setCaption(t.span);
    dlg->pnlAnnotate->setCaption(t.annotate);
    dlg->Command2(1)->setFocus();
}

// Returns the text as displayed, that is, what WriteCellCounts last put there, not a number. The
// window fills indexes 1 and 2 of pnlN and 1 to 4 of the other three arrays. An unknown panel
// name, or no counts window, gives an empty string.
QString VW::CountsCaption(const QString &panel, int index)
{
    auto *counts = port().FormAs<frmCounts>(tw::WindowId::frmCounts);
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

void VW::ShowOmegaColumn(bool on)
{
    if (auto *w = port().FormAs<frmDisplayTauSq>(tw::WindowId::frmDisplayTauSq))
        w->ShowOmegaColumn(on);
}

// Delta has no copy in this class: the dialog's box is where the value is kept, and SetDelta
// writes to that same box.
double VW::Delta() { return port().FormAs<frmDelta>(tw::WindowId::frmDelta)->txtDelta->Value(); }

void VW::SetDelta(double delta) { port().FormAs<frmDelta>(tw::WindowId::frmDelta)->txtDelta->setValue(delta); }
