/*
 * Writes the whole report through one ReportWriter, so the order of calls is the order on paper.
 * For each section a builder fills a title and a text, which DoPrint writes; tables go through
 * PlaceTable. A form number, 1 for the summary and 2 for the detailed part, tells the builders
 * which version is wanted. Font size and boldness are state of the writer, so the helpers set them
 * before they write.
 */
#include "generate.h"
#include "sections.h"
#include "tables.h"
#include "textkit.h"

namespace tw::reports {

// The two part titles are recognised by their text and set at 14, other titles at 12. The empty
// line after a title is written at size 8, which makes that gap smaller than the one after a text.
void DoPrint(ReportWriter &w, const std::string &xTitle, const std::string &XText)
{
    if (!xTitle.empty()) {
        w.FontSize = (xTitle == T("title.exec") || xTitle == T("title.detail")) ? 14 : 12;
        w.FontBold = true;
        w.Paragraph(xTitle);
        w.FontSize = 8;
        w.TextCR();
    }
    if (!XText.empty()) {
        w.FontSize = 11;
        w.FontBold = false;
        w.Paragraph(XText);
        w.FontSize = 11;
        w.TextCR();
    }
}

void SkipLine(ReportWriter &w, int NumLines)
{
    // Needed because a title printed without a text leaves the writer at size 8 and bold.
    w.FontSize = 11;
    w.FontBold = false;
    for (int i = 1; i <= NumLines; ++i)
        w.TextCR();
}

// On a page 15840 high the limit is 14256, so a table of 3000 starting at 11256 already moves. A
// table too long for the new page is split between rows by AddTable.
void PlaceTable(ReportWriter &w, ReportTable table)
{
    // The header row is part of what has to fit.
    if (w.Y1() + TotHeight(table) >= 0.9 * w.PageHeight())
        w.NewPage();
    w.AddTable(std::move(table));
}

namespace {

using Builder = void (*)(const ReportInputs &, int, std::string &, std::string &);

void Section(ReportWriter &w, const ReportInputs &in, int form, Builder b)
{
    std::string Y, x;
    // A builder that leaves both strings empty prints nothing, not even a blank line.
    b(in, form, Y, x);
    DoPrint(w, Y, x);
}

// The design, its table and the sections up to the ICCs: the same run in
// both parts.
void DesignToIcc(ReportWriter &w, const ReportInputs &in, int f)
{
    Section(w, in, f, ReportGetDesign);
    PlaceTable(w, ReportMainTable(in));
    SkipLine(w, 1);
    Section(w, in, f, ReportGetSampleSize);
    Section(w, in, f, ReportGetModel);
    Section(w, in, f, ReportGetICC);
}

void ExecutiveSummary(ReportWriter &w, const ReportInputs &in)
{
    const int f = 1;
    DoPrint(w, T("title.exec"), "");
    SkipLine(w, 1);
    Section(w, in, f, ReportGetNull);
    Section(w, in, f, ReportGetAnalysis);
    Section(w, in, f, ReportGetES);
    Section(w, in, f, ReportGetAlpha);
    DesignToIcc(w, in, f);
    if (in.HasBlocking == 2)
        Section(w, in, f, ReportGetTauSq);
    Section(w, in, f, ReportGetRSq);
    Section(w, in, f, ReportGetPower);
    if (in.ShowCosts == 1)
        Section(w, in, f, ReportGetCosts);
    Section(w, in, f, ReportGetDisclaimer);
}

void DetailedReport(ReportWriter &w, const ReportInputs &in)
{
    const int f = 2;
    DoPrint(w, T("title.detail"), "");
    SkipLine(w, 1);
    Section(w, in, f, ReportGetNull);
    SkipLine(w, 1);
    Section(w, in, f, ReportGetES);
    SkipLine(w, 1);
    Section(w, in, f, ReportGetAlpha);
    SkipLine(w, 1);
    DesignToIcc(w, in, f);
    PlaceTable(w, ReportICCTable(in));
    SkipLine(w, 1);
    if (in.HasBlocking == 2) {
        Section(w, in, f, ReportGetTauSq);
        SkipLine(w, 1);
        PlaceTable(w, ReportTauSqTable(in));
        SkipLine(w, 1);
    }
    Section(w, in, f, ReportGetRSq);
    Section(w, in, f, ReportGetPower);
    if (in.ShowCosts == 1)
        Section(w, in, f, ReportGetCosts);
    if (in.DataType == 2) {
        Section(w, in, f, ReportGetCounts);
        PlaceTable(w, ReportCountsTable(in));
        SkipLine(w, 2);
    }
    Section(w, in, f, ReportGetDisclaimer);
}

} // namespace

void ReportGenerate(const ReportInputs &in, ReportDocument &doc, TextMeasurer &measure)
{
    // Constructing the writer clears the document's blocks and pages, so an earlier report in it
    // is replaced.
    ReportWriter w(doc, measure);
    ExecutiveSummary(w, in);
    w.NewPage();
    DetailedReport(w, in);
}

std::string ReportFontName(int fontCode)
{
    switch (fontCode) {
    case 1: return "Arial";
    case 2: return "Times New Roman";
    default: return "Calibri";
    }
}

} // namespace tw::reports
