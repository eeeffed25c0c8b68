// The report driver's writing half: the executive summary, a new page and
// the detailed report, section by section, with every table moved to a new
// page when it would reach past nine tenths of the page.
#pragma once

#include "reportdoc.h"
#include "reportinputs.h"

#include <string>

namespace tw::reports {

// A section title and text; either may be empty and is then skipped.
void DoPrint(ReportWriter &w, const std::string &xTitle, const std::string &XText);
void SkipLine(ReportWriter &w, int NumLines);
// The page-break rule, then the table.
void PlaceTable(ReportWriter &w, ReportTable table);

// Writes both parts into `doc`, whose page and font are already set.
void ReportGenerate(const ReportInputs &in, ReportDocument &doc, TextMeasurer &measure);

// The face a report font code names: 1 Arial, 2 Times New Roman, 3 (and
// anything else) Calibri.
std::string ReportFontName(int fontCode);

} // namespace tw::reports
