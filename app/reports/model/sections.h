// The section builders of the report. Each clears its title Y and text x,
// then writes them for the report form (1 executive summary, 2 detailed
// report). A carriage return alone breaks a line inside a text.
#pragma once

#include "reportinputs.h"

#include <string>

namespace tw::reports {

void ReportGetNull(const ReportInputs &in, int form, std::string &Y, std::string &x);
void ReportGetAnalysis(const ReportInputs &in, int form, std::string &Y, std::string &x);
void ReportGetAlpha(const ReportInputs &in, int form, std::string &Y, std::string &x);
void ReportGetDesign(const ReportInputs &in, int form, std::string &Y, std::string &x);
void ReportGetModel(const ReportInputs &in, int form, std::string &Y, std::string &x);
void ReportGetSampleSize(const ReportInputs &in, int form, std::string &Y, std::string &x);
void ReportGetRSq(const ReportInputs &in, int form, std::string &Y, std::string &x);
void ReportGetPower(const ReportInputs &in, int form, std::string &Y, std::string &x);
void ReportGetCosts(const ReportInputs &in, int form, std::string &Y, std::string &x);
void ReportGetDisclaimer(const ReportInputs &in, int form, std::string &Y, std::string &x);

void ReportGetES(const ReportInputs &in, int form, std::string &Y, std::string &x);
void ReportGetICC(const ReportInputs &in, int form, std::string &Y, std::string &x);
void ReportGetTauSq(const ReportInputs &in, int form, std::string &Y, std::string &x);
void ReportGetCounts(const ReportInputs &in, int form, std::string &Y, std::string &x);

// The format of alpha: two decimals for the usual values, three for 0.001
// and 0.005, four otherwise.
int AlphaDecimals(double alpha);

} // namespace tw::reports
