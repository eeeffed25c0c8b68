// What the report reads of the main window, gathered once per report.
#pragma once

#include "app/reports/model/reportinputs.h"

class Design;

namespace tw::reports {

ReportInputs ReadReportInputs(Design &d);

} // namespace tw::reports
