// What a report reads: the study, and what the study does not hold of the
// variance windows.
#pragma once

#include "app/reports/model/reportinputs.h"
#include "study/study.h"

#include <array>
#include <functional>
#include <string>

namespace tw::reports {

// The variance windows' texts a report quotes.
struct VarianceTexts {
    // The ICC and tau-squared work sheets' texts (level, column[, units]).
    std::function<std::string(int, int, bool)> icc;
    std::function<std::string(int, int)> tau;
    // The cell-count window's captions, for a binary outcome.
    std::array<std::string, 3> pnlN;                        // 1 treated, 2 control
    std::array<std::string, 5> pnlRate, pnlMean, pnlPctBad; // by cell 1..4
};

ReportInputs ReadReportInputs(const Study &s, VarianceTexts texts);

} // namespace tw::reports
