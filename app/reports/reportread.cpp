/*
 * Gathers what a report needs from the study's engine inputs, captions, variance model and last
 * computation into one ReportInputs. The study is only read, and the result holds plain values
 * beside the two work sheet functions, which are moved in and fetch a text only when called.
 */
#include "reportread.h"

#include "engine/Cost.h"
#include "engine/Scales.h"
#include "variance/worksheet.h"

#include <QLocale>
#include <cmath>

namespace tw::reports {

namespace {

// The work sheet shows three decimals; the number is taken as shown, but
// from the cell's value, not from its text.
double ShownSD(const variance::WorkSheet &sheet, int col)
{
    // Scaled, rounded and scaled back: 1.23456 becomes 1235 and then 1.235.
    return std::round(sheet.Number(variance::SheetRow(1), col) * 1000) / 1000;
}

} // namespace

ReportInputs ReadReportInputs(const Study &s, VarianceTexts texts)
{
    const DesignInputs &e = s.engine;
    const Study::ReportCaptions &c = s.reportCaptions;
    ReportInputs in;
    in.NumLevels = e.NumLevels;
    in.DataType = e.DataType;
    in.DType = e.DType;
    in.BinaryType = e.BinaryType;
    in.IncludeSpans = s.IncludeSpans;
    in.ShowCosts = s.screen.ShowCosts;
    const variance::VarianceModel &m = s.model;
    in.HasBlocking = m.tau.HasBlocking;
    in.BlockedCase = m.tau.BlockedCase;
    in.FirstBlockedLevel = m.tau.FirstBlockedLevel;
    in.ICCFormat = m.icc.ICCFormat;
    // Levels run from 1 to 4 and index these arrays directly; LevelNames alone starts at 0, hence
    // i - 1.
    for (int k = 1; k <= 4; ++k) {
        const auto i = static_cast<size_t>(k);
        LevelInputs &l = in.level[i];
        l.name = s.var.LevelNames[i - 1];
        l.role = c.pnlLevel[i];
        l.blockedCheck = s.Blocked[i];
        l.NT = e.txtNT[i], l.NC = e.txtNC[i], l.NB = e.txtNB[i];
        l.Model = e.txtModel[i];
        l.Q = e.txtQ[i];
        l.QText = c.txtQ[i];
        l.Rsq = e.txtRsq[i];
        l.ICC = e.txtICC[i];
        l.CostT = e.txtCostT[i], l.CostC = e.txtCostC[i], l.CostB = e.txtCostB[i];
        l.pnlQ = c.pnlQ[i];
        l.pnlRsq = c.pnlRsq[i];
        l.pnlModel = c.pnlModel[i];
    }
    in.groups = {s.var.GroupNames[0], s.var.GroupNames[1]};
    in.alpha = e.txtAlpha;
    // Rounded because a plain cast would turn 1.9999999 into 1.
    in.tails = int(std::lround(e.txtTails));
    in.power = s.calc.txtPower;
    // The total of this computation, judged as every window judges it.
    const std::optional<std::int32_t> cost = TotalCost(s.calc);
    // Without a total the cost reads 0, so costProblem must be checked before the number is used.
    in.cost = cost.value_or(0);
    in.costProblem = !cost;

    in.dW = GetDW(e);
    in.dT = GetDT(e);
    in.sdW = ShownSD(m.icc.Sheet, variance::IccSheetCols::SDW);
    in.sdT = ShownSD(m.icc.Sheet, variance::IccSheetCols::SDC);
    in.OR = s.var.txtOR;
    in.RD = s.var.txtRD;
    in.esDecimals = s.var.CurrFmt;
    in.prevCaption = s.pnlPrev;
    in.treatedRateCaption = s.SSPanel10;
    in.rdCaption = s.pnlRD;

    in.icc = std::move(texts.icc);
    in.tau = std::move(texts.tau);

    in.currencySymbol = s.screen.CurrencySymbol;
    in.currencyPosition = s.screen.CurrencyPosition;
    // Taken from the default locale at the time of reading.
    in.groupSeparator = QLocale().groupSeparator().toStdString();

    in.LowCountCells = s.LowCountCells;
    // For other data types these captions keep their initial values, whatever texts holds.
    if (in.DataType == 2) {
        in.pnlN = texts.pnlN;
        in.pnlRate = texts.pnlRate;
        in.pnlMean = texts.pnlMean;
        in.pnlPctBad = texts.pnlPctBad;
    }
    return in;
}

} // namespace tw::reports
