// The report driver: refuses an invalid design, asks once about a missing
// effect size, applies the paper, font and span options, and writes the
// report into the preview window, or into an RTF file as well.
#include "app/reports/model/generate.h"
#include "app/reports/model/textkit.h"
#include "app/reports/printform.h"
#include "app/reports/qtreport.h"
#include "app/reports/reportread.h"
#include "app/reports/rtfwriter.h"
#include "mainwindow/design.h"
#include "platform/texts/textfill.h"
#include "ui/ui.h"

#include <cmath>

using namespace tw;
using namespace tw::reports;

namespace {

QString text(const std::string &key) { return QString::fromStdString(T(key)); }

// Type 1 is measured from 0 and type 2 from 1, so 0.00005 or 1.00005 counts as no effect. The
// 1e-12 lets a value of 0.0001 pass when floating point holds it slightly low. Any other type
// passes.
bool EffectSizePresent(const Design &d)
{
    if (d.DataType == 1)
        return std::fabs(d.txtd->Value()) >= 0.0001 - 1e-12;
    if (d.DataType == 2)
        return std::fabs(d.ComputedOR->Value() - 1) >= 0.0001 - 1e-12;
    return true;
}

// A tool that the bar does not have is skipped.
void ShowSpanTools(frmPrint &w, bool visible)
{
    for (const char *name : {"Include spans in report", "Do not include spans in report"})
        if (Tool *t = w.ActiveBar1->tool(QStringLiteral("popReport"), QString::fromLatin1(name)))
            t->setVisible(visible);
}

// Paper and font are set before ReportGenerate lays out the text. The measurer gets the same font
// name as the document, so lines are painted in the face they were measured in.
ReportDocument MakeDocument(Design &d, int paperCode, const std::string &font)
{
    ReportDocument doc;
    doc.page = PageSetup::ForPaper(paperCode);
    doc.font = font;
    QtTextMeasurer measure(font);
    ReportGenerate(ReadReportInputs(d), doc, measure);
    return doc;
}

} // namespace

// Only ever sets cancel to true, so the caller must clear it first. Without the preview window it
// returns with cancel untouched.
void Design::ReportMake(bool &cancel, const QString &fileName, int destination, int openFlag, bool validate)
{
    (void)openFlag;
    auto *w = FormAs<frmPrint>(22);
    if (!w)
        return;
    const QString title = text("msg.create.title");
    if (Calc.xValid == 0) {
        SuspendForms(1);
        MsgBox(text("msg.invalid"), MsgButtons::OK, MsgIcon::Information, title);
        RestoreForms(1);
        cancel = true;
        return;
    }
    if (validate && !EffectSizePresent(*this)) {
        SuspendForms(1);
        const MsgAnswer a = MsgBox(text("msg.noeffect"), MsgButtons::YesNo, MsgIcon::Information, title, 2);
        RestoreForms(1);
        // Any answer but Yes stops the report.
        if (a != MsgAnswer::Yes) {
            cancel = true;
            return;
        }
    }
    // Any other paper value leaves the window's code as it was.
    if (Paper == 1)
        w->PaperCode = 1;
    else if (Paper == 2)
        w->PaperCode = 9;
    const std::string font = ReportFontName(Font);
    // The span choice is settled before MakeDocument, which reads the design. Combinations outside
    // these two branches leave both the option and the tools alone.
    if (DataType == 1 && IccMetric == 1) {
        IncludeSpans = Showspans;
        ShowSpanTools(*w, true);
    } else if ((DataType == 1 && IccMetric == 2) || DataType == 2) {
        IncludeSpans = 1;
        ShowSpanTools(*w, false);
    }

    if (destination == 1) {
        w->SetDocument(MakeDocument(*this, w->PaperCode, font));
        w->Displaypage();
    } else if (destination == 3 && !fileName.isEmpty()) {
        // The document is written first and then moved into the window, so the preview shows it
        // even when the save fails.
        ReportDocument doc = MakeDocument(*this, w->PaperCode, font);
        QString error;
        const bool saved = SaveRtf(doc, fileName, &error);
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
    // Reached for every destination, even when no document was made.
    SynchForms(22, 4);
    w->DoResize();
}
