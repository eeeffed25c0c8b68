// Putting one scenario block back onto the main window, step by step, with
// the tool marks that mirror what it sets.
#include "scenarios.h"
#include "scenarioforms.h"
#include "scenariowindow.h"

#include "host/gridcontrols.h"
#include "host/host.h"
#include "host/satellites.h"
#include "study/study.h"

#include "commands/model/commandtable.h"
#include "forms/commandbar.h"
#include "variance/risklimits.h"

#include <QStringList>

using namespace tw;
using namespace tw::scenarios;
namespace cmd = tw::commands;

namespace {

QString q(const std::string &s) { return QString::fromStdString(s); }

// Unchecks every tool of a family and checks the one at `chosen` (0-based);
// a choice outside the family leaves all unchecked.
void checkFamily(CommandBar &bar, const QString &band, const QStringList &tools, int chosen)
{
    for (int i = 0; i < tools.size(); ++i) {
        Tool *t = band.isEmpty() ? bar.tool(tools[i]) : bar.tool(band, tools[i]);
        if (t)
            t->setChecked(i == chosen);
    }
}

const cmd::DecimalsFamily &decimalsFamily(std::string_view band)
{
    for (const auto &f : cmd::DecimalsFamilies())
        if (f.band == band)
            return f;
    return cmd::DecimalsFamilies().front();
}

// A decimals family: its tools for 1 to 4 decimals, of which `most` exist in
// the family; the tool of the restored decimals is checked.
void decimalsMarks(CommandBar &bar, std::string_view band, int most, int decimals)
{
    const cmd::DecimalsFamily &f = decimalsFamily(band);
    QStringList tools;
    for (int n = 1; n <= 4; ++n)
        tools << q(cmd::DecimalsToolName(f, n));
    checkFamily(bar, q(std::string(band)), tools, decimals >= 1 && decimals <= most ? decimals - 1 : -1);
}

// The span, mean and SD step families: step and decimals together choose.
void stepMarks(CommandBar &bar, std::string_view band, int step, int decimals)
{
    for (const auto &f : cmd::StepFamilies()) {
        if (f.band != band)
            continue;
        QStringList tools;
        for (const auto &c : f.choices)
            tools << q(cmd::StepToolName(f, c));
        // Choices in order ".01", ".10", "1", "10", "100".
        int chosen = -1;
        if (step == 1 && decimals >= 0 && decimals <= 2)
            chosen = 2 - decimals;
        else if (step == 10)
            chosen = 3;
        else if (step == 100)
            chosen = 4;
        checkFamily(bar, q(std::string(band)), tools, chosen);
    }
}

int stepIndex(int step) { return step == 1 ? 0 : step == 10 ? 1 : step == 100 ? 2 : -1; }

void setDecimals(LevelArray<NumBox> &boxes, int decimals)
{
    for (int k = 1; k <= 4; ++k)
        boxes(k)->setFmtDecDigits(decimals);
}

} // namespace

bool Scenarios::RestoreScenario(const QString &name)
{
    SharedState &st = h.state();
    GridControls &g = h.controls();
    // 1
    const int start = FindBlock(g.vsFile, name);
    if (start == 0)
        return false;
    const ScenarioValues v = ReadBlock(g.vsFile, start);
    CommandBar &bar = *g.ActiveBar1;

    // 2, 3
    st.IccMetric = v.iccMetric;
    st.TauSqMetric = v.tauSqMetric;
    g.txtLevels->setValue(v.numLevels);
    h.ApplyNumLevels();

    // 4, 5
    st.DataType = v.dataType;
    st.BinaryType = v.binaryType;
    st.DType = v.dType;
    const QStringList design{QStringLiteral("Mean difference W"), QStringLiteral("Mean difference T"),
                             QStringLiteral("Odds ratio"),        QStringLiteral("Risk ratio"),
                             QStringLiteral("Risk difference"),   QStringLiteral("Two risks")};
    int designTool = -1;
    if (st.DataType == 1 && (st.DType == 1 || st.DType == 2))
        designTool = st.DType - 1;
    else if (st.DataType == 2 && st.BinaryType >= 1 && st.BinaryType <= 4)
        designTool = 1 + st.BinaryType;
    checkFamily(bar, QStringLiteral("popDesign"), design, designTool);

    // 6
    auto *levelNames = h.FormAs<frmLevelNames>(tw::WindowId::frmLevelNames);
    for (int k = 1; k <= 4; ++k) {
        const scenarios::LevelValues &l = v.levels[static_cast<std::size_t>(k)];
        st.LevelNames[static_cast<std::size_t>(k - 1)] = l.name;
        levelNames->txtLevelNames(k)->setText(l.name);
        g.txtName(k)->setCaption(l.name);
        g.chkMatch(k)->setValue(l.blocked);
        g.txtNT(k)->setValue(l.nt);
        g.txtNC(k)->setValue(l.nc);
        g.txtNB(k)->setValue(l.nb);
        g.txtICC(k)->setValue(l.icc);
        g.txtMRange(k)->setValue(l.mRange);
        g.txtTauSq(k)->setValue(l.tauSq);
        g.txtDRange(k)->setValue(l.dRange);
        g.txtOmega(k)->setValue(l.omega);
        g.txtQ(k)->setValue(l.q);
        g.txtRsq(k)->setValue(l.rsq);
        g.txtModel(k)->setValue(l.model);
        g.txtCostT(k)->setValue(l.costT);
        g.txtCostC(k)->setValue(l.costC);
        g.txtCostB(k)->setValue(l.costB);
    }

    // 7, 8
    const std::pair<NumBox *, ShownValue> effects[] = {{g.txtd, v.d},        {g.txtPrev, v.prev},
                                                       {g.txtP2, v.p2},      {g.txtOR, v.oddsRatio},
                                                       {g.txtRR, v.riskRatio}, {g.txtRD, v.riskDifference}};
    for (const auto &[box, value] : effects)
        box->setValue(value.value);
    for (const auto &[box, value] : effects)
        box->setFmtDecDigits(value.decimals);
    decimalsMarks(bar, "popd", 3, v.d.decimals);
    decimalsMarks(bar, "popPrevalence", 4, v.prev.decimals);
    decimalsMarks(bar, "popP2", 3, v.p2.decimals);
    decimalsMarks(bar, "popOR", 4, v.oddsRatio.decimals);
    decimalsMarks(bar, "popRR", 3, v.riskRatio.decimals);
    decimalsMarks(bar, "popRD", 4, v.riskDifference.decimals);

    // 9, 10
    setDecimals(g.txtICC, v.iccDecimals);
    h.satellites().varianceSetIccColumnDecimals(v.iccDecimals);
    decimalsMarks(bar, "popICC", 4, v.iccDecimals);
    setDecimals(g.txtMRange, v.mRangeDecimals);
    st.SpanStep = v.spanStep;
    stepMarks(bar, "popMRange", v.spanStep, v.mRangeDecimals);

    // 11, 12
    g.txtMean->setValue(v.mean.value);
    g.txtMean->setFmtDecDigits(v.mean.decimals);
    st.MeanStep = v.meanStep;
    stepMarks(bar, "popMean", v.meanStep, v.mean.decimals);
    g.txtSD->setValue(v.sd.value);
    g.txtSD->setFmtDecDigits(v.sd.decimals);
    st.SDStep = v.sdStep;
    stepMarks(bar, "popSD", v.sdStep, v.sd.decimals);

    // 13, 14, 15
    setDecimals(g.txtTauSq, v.tauSqDecimals);
    decimalsMarks(bar, "popTauSq", 4, v.tauSqDecimals);
    setDecimals(g.txtDRange, v.dRangeDecimals);
    for (const auto &f : cmd::StepFamilies())
        if (f.band == "popDRange") {
            QStringList tools;
            for (const auto &c : f.choices)
                tools << q(cmd::StepToolName(f, c));
            checkFamily(bar, QStringLiteral("popDRange"), tools,
                        v.dRangeDecimals == 2 ? 0 : v.dRangeDecimals == 1 ? 1 : -1);
        }
    setDecimals(g.txtOmega, v.omegaDecimals);
    decimalsMarks(bar, "popOmega", 3, v.omegaDecimals);

    // 16, 17
    g.txtAlpha->setValue(v.alpha);
    g.txtTails->setValue(v.tails);
    h.DisplayPowerMode(v.powermode);
    h.DisplayCostMode(v.costmode);

    // 18, 19
    for (int k = 1; k <= 4; ++k) {
        const auto i = static_cast<std::size_t>(k);
        st.LinkN[i] = v.linkN[i];
        st.NStep[i] = v.nStep[i];
        st.LinkCost[i] = v.linkCost[i];
        st.CostStep[i] = v.costStep[i];
    }
    for (int k = 1; k <= 4; ++k) {
        const auto i = static_cast<std::size_t>(k);
        QStringList nSteps, costSteps;
        for (int s : cmd::kSteps) {
            nSteps << q(cmd::NStepToolName(k, s));
            costSteps << q(cmd::CostStepToolName(k, s));
        }
        checkFamily(bar, {}, nSteps, stepIndex(v.nStep[i]));
        checkFamily(bar, {}, {q(cmd::LinkNTool(k, true)), q(cmd::LinkNTool(k, false))}, v.linkN[i] ? 0 : 1);
        checkFamily(bar, {}, {q(cmd::LinkCostTool(k, true)), q(cmd::LinkCostTool(k, false))},
                    v.linkCost[i] ? 0 : 1);
        checkFamily(bar, {}, costSteps, stepIndex(v.costStep[i]));
    }

    // 20
    const int powers[5] = {80, 85, 90, 95, 99};
    QStringList powerTools;
    int powerTool = -1;
    for (int i = 0; i < 5; ++i) {
        powerTools << QStringLiteral("Set power ") + QString::number(powers[i]);
        if (v.reqPowerPercent && *v.reqPowerPercent == powers[i] && powerTool < 0)
            powerTool = i;
    }
    checkFamily(bar, QStringLiteral("popSetPower"), powerTools, powerTool);
    if (powerTool >= 0) {
        h.study().SetReqPower(powers[powerTool] / 100.0);
        if (Tool *caption = bar.tool(QStringLiteral("Band1"), QStringLiteral("Set power")))
            if (const Tool *chosen = bar.tool(QStringLiteral("popSetPower"), powerTools[powerTool]))
                caption->setCaption(chosen->Caption());
    }

    // 21, 22, 23, 24
    st.PowerOption = v.powerOption;
    checkFamily(bar, QStringLiteral("popOptions"),
                {QStringLiteral("Use t-distribution"), QStringLiteral("Use Z-distribution")}, st.PowerOption - 1);
    h.study().SetMaxCost(v.maxCost);
    g.txtMaxCost->setValue(v.maxCost);
    st.GroupNames = v.groupNames;
    auto *groupNames = h.FormAs<frmGroupNames>(tw::WindowId::frmGroupNames);
    groupNames->txtGroupName(1)->setText(st.GroupNames[0]);
    groupNames->txtGroupName(2)->setText(st.GroupNames[1]);
    st.IccMetric = v.iccMetric;
    checkFamily(bar, QStringLiteral("popICCView"),
                {QStringLiteral("Enter ICC"), QStringLiteral("Enter span for prevalence")}, st.IccMetric - 1);

    // 25, 26
    h.Reset();
    checkFamily(bar, QStringLiteral("popTauSqView"),
                {QStringLiteral("Enter tau-squared"), QStringLiteral("Enter range of effects"),
                 QStringLiteral("Enter omega")},
                v.tauSqMetric - 1);
    h.ApplyBlocked();

    // 27
    h.satellites().varianceSetDelta(v.delta);
    if (Tool *t = bar.tool(QStringLiteral("popOptions"), QStringLiteral("gfrmDelta")))
        t->setCaption(QString::fromStdString(tw::variance::DeltaMenuCaption(v.delta)));

    // 28, 29, 30, 31, 32
    h.AlphaApply();
    h.TailsApply();
    h.ApplyLevels();
    if (st.ScenarioNumber == 0)
        st.ScenarioNumber = v.scenarioNumber;
    st.CurrencySymbol = v.currencySymbol;
    st.CurrencyPosition = v.currencyPosition;
    h.DoRandomize(v.randomizedLevel);
    h.satellites().varianceSetDelta(v.delta);

    // 33 to 36
    st.Font = v.font;
    st.Paper = v.paper;
    st.CountsViewMode = v.countsViewMode;
    checkFamily(bar, QStringLiteral("popCountsView"),
                {QStringLiteral("Counts Schematic always off"), QStringLiteral("Counts Schematic automatic"),
                 QStringLiteral("Counts Schematic always on")},
                st.CountsViewMode - 1);
    st.CountsDetail = v.countsDetail;
    checkFamily(bar, QStringLiteral("popCountsView"),
                {QStringLiteral("Level of detail - None"), QStringLiteral("Level of detail - Moderate"),
                 QStringLiteral("Level of detail - Full")},
                st.CountsDetail - 1);
    h.study().SetOptimalIterations(v.optimalIterations);
    QStringList iterations;
    int iterationTool = -1;
    for (int n : {5, 10, 20, 30}) {
        if (n == h.study().screen.OptimalIterations)
            iterationTool = static_cast<int>(iterations.size());
        iterations << QStringLiteral("For optimal design use %1 iterations").arg(n);
    }
    checkFamily(bar, QStringLiteral("popIterations"), iterations, iterationTool);
    h.study().SetAllowLowCounts(v.allowLowCounts);
    checkFamily(bar, QStringLiteral("popCountsView"),
                {QStringLiteral("Allow low cell counts"), QStringLiteral("Do not allow low cell counts")},
                v.allowLowCounts ? 0 : 1);
    setDecimals(g.txtRsq, v.rsqDecimals);
    decimalsMarks(bar, "popR-squared", 4, v.rsqDecimals);
    st.Showspans = v.showspans;
    st.IncludeSpans = v.showspans;
    st.ShowCosts = v.showCosts;

    // 37, 38, 39
    h.Reset();
    bar.RecalcLayout();
    for (int k = 1; k <= 4; ++k) {
        g.spnNT(k)->setVisible(!st.LinkN[static_cast<std::size_t>(k)]);
        g.spnCostT(k)->setVisible(!st.LinkCost[static_cast<std::size_t>(k)]);
    }
    h.DoRefresh(-1);
    return true;
}
