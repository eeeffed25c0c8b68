/*
 * Flattens the study's design inputs, level and group names and effect-size texts into one
 * GuideDesign, which the text builders then read in place of the study. Plain values are copied
 * while the function runs, so a later edit of the study shows only after a new call. The two
 * work-sheet callbacks hold references into the variance model instead, so the model must outlive
 * the returned design.
 */
#include "guidestudy.h"

#include "engine/Cost.h"
#include "study/study.h"
#include "variance/iccsync.h"
#include "variance/tausync.h"

#include <QLocale>

namespace tw {

guide::GuideDesign guideDesignOf(const Study &s, const variance::VarianceModel &model)
{
    auto q = [](const std::string &t) { return QString::fromStdString(t); };
    const DesignInputs &in = s.engine;
    guide::GuideDesign g;
    g.numLevels = in.NumLevels;
    g.randomizedAt = in.RandomizedAt;
    g.dataType = in.DataType;
    g.dType = in.DType;
    g.binaryType = in.BinaryType;
    g.iccMetric = in.IccMetric;
    g.tauSqMetric = in.TauSqMetric;
    g.iccViewMode = s.IccViewMode;
    // The guide's arrays set the loop bounds, so the study's must be at least as long.
    for (size_t i = 0; i < g.levelNames.size(); ++i)
        g.levelNames[i] = q(s.var.LevelNames[i]);
    for (size_t i = 0; i < g.groupNames.size(); ++i)
        g.groupNames[i] = q(s.var.GroupNames[i]);
    // Rows count from 1 like the levels, so this loop leaves entry 0 alone. The braces fill by
    // position: the order of the inputs must match the fields of a level row.
    for (size_t k = 1; k <= 4; ++k)
        g.levels[k] = {in.txtNT[k],    in.txtNC[k],    in.txtNB[k],    in.txtModel[k], in.txtQ[k],
                       in.txtRsq[k],   in.txtCostT[k], in.txtCostC[k], in.txtCostB[k]};
    // Both scales return d as entered for the scale it was entered on.
    g.currentD = in.txtd;
    g.pnld = q(s.pnlD);
    g.pnlPrev = q(s.pnlPrev);
    g.SSPanel10 = q(s.SSPanel10);
    g.pnlOR = q(s.pnlOR);
    g.pnlRD = q(s.pnlRD);
    g.alpha = in.txtAlpha;
    g.tails = static_cast<int>(in.txtTails);
    g.mean = s.var.txtMean;
    g.meanDecimals = s.var.MeanDecimals;
    g.reqPower = s.ReqPower;
    g.validICC = in.ValidICC;
    g.validTauSq = in.ValidTauSq;
    // The work sheets' cells and the money texts as the study holds them.
    const int dataType = in.DataType, binaryType = in.BinaryType;
    // The sheet is captured by reference but the data type by value: a call sees later changes of
    // the cells, yet asks for them under the data type in force when the design was built.
    g.iccInsert = [&icc = model.icc, dataType](int row, int col, bool points) {
        return QString::fromStdString(variance::GetInsertICC(icc, dataType, row, col, points));
    };
    g.tauInsert = [&tau = model.tau, dataType, binaryType](int row, int col) {
        return QString::fromStdString(variance::GetInsertTauSq(tau, dataType, binaryType, row, col));
    };
    // Symbol and position are captured by value; the group separator is asked of the default
    // locale at each call.
    g.currency = [symbol = s.screen.CurrencySymbol, position = s.screen.CurrencyPosition](long long amount) {
        return QString::fromStdString(ReFormatCurrency(static_cast<std::int32_t>(amount), symbol, position,
                                                       QLocale().groupSeparator().toStdString()));
    };
    return g;
}

} // namespace tw
