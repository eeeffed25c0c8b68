// The four tables of the report: the design table of both parts, and the
// ICC, tau-squared and expected cell counts tables of the detailed report.
// Each is the same in both report forms.
#pragma once

#include "reportinputs.h"
#include "reporttable.h"

namespace tw::reports {

// The report shades.
inline constexpr std::uint32_t kShadeYellow = Rgb(255, 255, 150);
inline constexpr std::uint32_t kShadeBlue = Rgb(210, 210, 255);
inline constexpr std::uint32_t kShadeGreen = Rgb(192, 255, 192);
inline constexpr std::uint32_t kLowCellShade = Rgb(255, 121, 121);
// The rules of the design table's first level row.
inline constexpr std::uint32_t kRowRuleNavy = Rgb(0, 0, 100);
// The widest the design table may be before it is shrunk.
inline constexpr int kMainTableMaxWidth = 9400;

ReportTable ReportMainTable(const ReportInputs &in);
ReportTable ReportICCTable(const ReportInputs &in);
ReportTable ReportTauSqTable(const ReportInputs &in);
ReportTable ReportCountsTable(const ReportInputs &in);

// The height the page-break test uses: every row, the header row included.
int TotHeight(const ReportTable &t);

} // namespace tw::reports
