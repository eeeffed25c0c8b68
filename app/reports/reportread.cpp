#include "reportread.h"

#include "engine/Scales.h"
#include "mainwindow/design.h"
#include "variance/refresh.h"

#include <QLocale>
#include <cmath>

namespace tw::reports {

namespace {

std::string s(const QString &q) { return q.toStdString(); }

double value(const LevelArray<tw::NumBox> &boxes, int k) { return boxes.loaded(k) ? boxes(k)->Value() : 0.0; }

std::string caption(const LevelArray<tw::CaptionPanel> &panels, int k)
{
    return panels.loaded(k) ? s(panels(k)->Caption()) : std::string();
}

// The work sheet shows three decimals; the number is taken as shown, but
// from the cell's value, not from its text.
double ShownSD(const variance::WorkSheet &sheet, int col)
{
    return std::round(sheet.Number(variance::SheetRow(1), col) * 1000) / 1000;
}

} // namespace

ReportInputs ReadReportInputs(Design &d)
{
    ReportInputs in;
    in.NumLevels = d.NumLevels;
    in.DataType = d.DataType;
    in.DType = d.DType;
    in.BinaryType = d.BinaryType;
    in.IncludeSpans = d.IncludeSpans;
    in.ShowCosts = d.ShowCosts;
    const variance::VarianceModel &m = d.satellites().varianceModel();
    in.HasBlocking = m.tau.HasBlocking;
    in.BlockedCase = m.tau.BlockedCase;
    in.FirstBlockedLevel = m.tau.FirstBlockedLevel;
    in.ICCFormat = m.icc.ICCFormat;
    for (int k = 1; k <= 4; ++k) {
        LevelInputs &l = in.level[k];
        l.name = s(d.LevelNames[k - 1]);
        l.role = caption(d.pnlLevel, k);
        l.blockedCheck = d.chkMatch.loaded(k) && d.chkMatch(k)->Value() != 0;
        l.NT = value(d.txtNT, k), l.NC = value(d.txtNC, k), l.NB = value(d.txtNB, k);
        l.Model = value(d.txtModel, k);
        l.Q = value(d.txtQ, k);
        l.QText = d.txtQ.loaded(k) ? s(d.txtQ(k)->Text()) : std::string();
        l.Rsq = value(d.txtRsq, k);
        l.ICC = value(d.txtICC, k);
        l.CostT = value(d.txtCostT, k), l.CostC = value(d.txtCostC, k), l.CostB = value(d.txtCostB, k);
        l.pnlQ = caption(d.pnlQ, k);
        l.pnlRsq = caption(d.pnlRsq, k);
        l.pnlModel = caption(d.pnlModel, k);
    }
    in.groups = {s(d.GroupNames[0]), s(d.GroupNames[1])};
    in.alpha = d.txtAlpha->Value();
    in.tails = int(std::lround(d.txtTails->Value()));
    in.power = d.Calc.txtPower;
    in.cost = d.Calc.txtCost;
    in.costProblem = d.Calc.txtCostProblem == 1;

    const DesignInputs di = d.ReadStudy().engine;
    in.dW = GetDW(di);
    in.dT = GetDT(di);
    in.sdW = ShownSD(m.icc.Sheet, variance::IccSheetCols::SDW);
    in.sdT = ShownSD(m.icc.Sheet, variance::IccSheetCols::SDC);
    in.OR = d.txtOR->Value();
    in.RD = d.txtRD->Value();
    in.esDecimals = d.GetCurrFmt();
    in.prevCaption = s(d.pnlPrev->Caption());
    in.treatedRateCaption = s(d.SSPanel10->Caption());
    in.rdCaption = s(d.pnlRD->Caption());

    Design *dp = &d;
    in.icc = [dp](int k, int col, bool points) { return dp->satellites().GetInsertICC(k, col, points).toStdString(); };
    in.tau = [dp](int k, int col) { return dp->satellites().GetInsertTauSq(k, col).toStdString(); };

    in.currencySymbol = s(d.CurrencySymbol);
    in.currencyPosition = d.CurrencyPosition;
    in.groupSeparator = s(QLocale().groupSeparator());

    in.LowCountCells = d.LowCountCells;
    if (d.DataType == 2) {
        Satellites &counts = d.satellites();
        for (int g = 1; g <= 2; ++g)
            in.pnlN[g] = s(counts.CountsCaption(QStringLiteral("pnlN"), g));
        for (int c = 1; c <= 4; ++c) {
            in.pnlRate[c] = s(counts.CountsCaption(QStringLiteral("pnlRate"), c));
            in.pnlMean[c] = s(counts.CountsCaption(QStringLiteral("pnlMean"), c));
            in.pnlPctBad[c] = s(counts.CountsCaption(QStringLiteral("pnlPctBad"), c));
        }
    }
    return in;
}

} // namespace tw::reports
