// The report driver: refuses an invalid design, asks once about a missing
// effect size, applies the paper, font and span options, and writes the
// report into the preview window, or into an RTF file as well.
#include "app/reports/reports.h"

#include "app/reports/model/generate.h"
#include "app/reports/model/textkit.h"
#include "app/reports/printform.h"
#include "app/reports/qtreport.h"
#include "app/reports/rtfwriter.h"
#include "host/host.h"
#include "host/satellites.h"
#include "platform/texts/textfill.h"
#include "study/study.h"
#include "ui/ui.h"

#include <cmath>

namespace tw::reports {

namespace {

QString text(const std::string &key) { return QString::fromStdString(T(key)); }

// The effect counts as present from a distance of 0.0001 on: for type 2, 0.9 is 0.1 away from 1
// and passes, while 1.00002 does not. The small allowance absorbs floating-point error at the
// limit. Other types have no such test and pass.
bool EffectSizePresent(Host &host)
{
    if (host.state().DataType == 1)
        return std::fabs(host.ReadStudy().var.txtd) >= 0.0001 - 1e-12;
    if (host.state().DataType == 2)
        return std::fabs(host.ReadStudy().engine.ComputedOR - 1) >= 0.0001 - 1e-12;
    return true;
}

// Both choices are shown or hidden together; one missing from the bar is passed over.
void ShowSpanTools(frmPrint &w, bool visible)
{
    for (const char *name : {"Include spans in report", "Do not include spans in report"})
        if (Tool *t = w.ActiveBar1->tool(QStringLiteral("popReport"), QString::fromLatin1(name)))
            t->setVisible(visible);
}

std::string str(const QString &q) { return q.toStdString(); }

// The study is read anew on each call, so options changed in the shared state must be set before
// this. Page and font come ahead of ReportGenerate because line breaks and page breaks depend on
// them.
ReportDocument MakeDocument(Reports &r, int paperCode, const std::string &font)
{
    ReportDocument doc;
    doc.page = PageSetup::ForPaper(paperCode);
    doc.font = font;
    QtTextMeasurer measure(font);
    ReportGenerate(r.ReadReportInputs(), doc, measure);
    return doc;
}

} // namespace

VarianceTexts Reports::ReadVarianceTexts()
{
    VarianceTexts t;
    Satellites *sat = &m_host.satellites();
    // These functions run later, while the report is generated, and hold a plain pointer: the
    // host's satellites must outlive the returned VarianceTexts.
    t.icc = [sat](int k, int col, bool points) { return sat->varianceGetInsertICC(k, col, points).toStdString(); };
    t.tau = [sat](int k, int col) { return sat->varianceGetInsertTauSq(k, col).toStdString(); };
    // The captions are copied at once, unlike the sheet texts. Index 0 of each array stays empty,
    // since groups and cells count from 1.
    if (m_host.state().DataType == 2) {
        for (int g = 1; g <= 2; ++g)
            t.pnlN[static_cast<size_t>(g)] = str(sat->varianceCountsCaption(QStringLiteral("pnlN"), g));
        for (int c = 1; c <= 4; ++c) {
            const auto i = static_cast<size_t>(c);
            t.pnlRate[i] = str(sat->varianceCountsCaption(QStringLiteral("pnlRate"), c));
            t.pnlMean[i] = str(sat->varianceCountsCaption(QStringLiteral("pnlMean"), c));
            t.pnlPctBad[i] = str(sat->varianceCountsCaption(QStringLiteral("pnlPctBad"), c));
        }
    }
    return t;
}

ReportInputs Reports::ReadReportInputs()
{
    // The study first: the texts may load the cell-count window.
    const Study s = m_host.ReadStudy();
    // The namespace is written out because the bare name would find this member function and not
    // the free one.
    return reports::ReadReportInputs(s, ReadVarianceTexts());
}

// Checks come first, then options, then the document, since the document is made from the options.
// The caller must pass cancel as false: it is set on a refusal but not cleared on success, and a
// missing preview window also leaves it as it was.
void Reports::ReportMake(bool &cancel, const QString &fileName, int destination, int openFlag, bool validate)
{
    (void)openFlag;
    auto *w = m_host.FormAs<frmPrint>(tw::WindowId::frmPrint);
    if (!w)
        return;
    SharedState &st = m_host.state();
    const QString title = text("msg.create.title");
    if (st.Calc.xValid == 0) {
        // Each suspend is matched by a restore straight after the message, before any return, so
        // that the forms are not left suspended.
        m_host.SuspendForms(1);
        MsgBox(text("msg.invalid"), MsgButtons::OK, MsgIcon::Information, title);
        m_host.RestoreForms(1);
        cancel = true;
        return;
    }
    // With validate false the question is skipped and a report without an effect size is made.
    if (validate && !EffectSizePresent(m_host)) {
        m_host.SuspendForms(1);
        const MsgAnswer a = MsgBox(text("msg.noeffect"), MsgButtons::YesNo, MsgIcon::Information, title, 2);
        m_host.RestoreForms(1);
        if (a != MsgAnswer::Yes) {
            cancel = true;
            return;
        }
    }
    // PaperCode lives in the window, so a paper value other than 1 or 2 reuses the code of the
    // report before.
    if (st.Paper == 1)
        w->PaperCode = 1;
    else if (st.Paper == 2)
        w->PaperCode = 9;
    const std::string font = ReportFontName(st.Font);
    // Type 1 with metric 1 follows the user's own choice in Showspans. Metric 2 and type 2 force
    // spans on and hide the tools; Showspans itself is not changed, so the choice returns with
    // metric 1.
    if (st.DataType == 1 && st.IccMetric == 1) {
        st.IncludeSpans = st.Showspans;
        ShowSpanTools(*w, true);
    } else if ((st.DataType == 1 && st.IccMetric == 2) || st.DataType == 2) {
        st.IncludeSpans = 1;
        ShowSpanTools(*w, false);
    }

    // A destination of 3 with an empty file name, or any number other than 1 and 3, makes no
    // document and leaves the preview's as it is.
    if (destination == 1) {
        w->SetDocument(MakeDocument(*this, w->PaperCode, font));
        w->Displaypage();
    } else if (destination == 3 && !fileName.isEmpty()) {
        ReportDocument doc = MakeDocument(*this, w->PaperCode, font);
        QString error;
        // Saved before the move below, which empties doc.
        const bool saved = SaveRtf(doc, fileName, &error);
        // Done whatever saved says, so a failed save still leaves the new report on show.
        w->SetDocument(std::move(doc));
        const std::string path = fileName.toStdString();
        // Success is told only once the file is complete; a failure says why.
        if (saved)
            MsgBox(QString::fromStdString(F("msg.saved", {path})), MsgButtons::OK, MsgIcon::Information,
                   text("msg.saved.title"));
        else
            MsgBox(QString::fromStdString(F("msg.notsaved", {path, error.toStdString()})), MsgButtons::OK,
                   MsgIcon::Exclamation, text("msg.notsaved.title"));
    }
    // Runs after the message box has closed, and for every destination.
    m_host.SynchForms(tw::WindowId::frmPrint, 4);
    w->DoResize();
}

void Reports::Displaypage()
{
    // Does nothing when the host gives no preview window.
    if (auto *preview = m_host.FormAs<frmPrint>(tw::WindowId::frmPrint))
        preview->Displaypage();
}

void Reports::FocusPreview()
{
    // Focus goes to the preview widget itself, not to the window around it.
    if (auto *preview = m_host.FormAs<frmPrint>(tw::WindowId::frmPrint))
        preview->VSPrinter1->setFocus();
}

} // namespace tw::reports
