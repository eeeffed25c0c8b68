// Putting one scenario block back onto the main window, step by step, with
// the tool marks that mirror what it sets.
#include "mainwindow/design.h"

#include "scenarioforms.h"
#include "scenariowindow.h"

#include "commands/model/commandtable.h"
#include "forms/commandbar.h"
#include "variance/risklimits.h"
#include "variance/window/varianceforms.h"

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

void setDelta(Design &d, double delta)
{
    d.satellites().SetDelta(delta);
}

} // namespace

bool Design::RestoreScenario(const QString &name)
{
    // 1
    const int start = FindBlock(vsFile, name);
    if (start == 0)
        return false;
    const ScenarioValues v = ReadBlock(vsFile, start);
    CommandBar &bar = *ActiveBar1;

    // 2, 3
    IccMetric = v.iccMetric;
    TauSqMetric = v.tauSqMetric;
    txtLevels->setValue(v.numLevels);
    ApplyNumLevels();

    // 4, 5
    DataType = v.dataType;
    BinaryType = v.binaryType;
    DType = v.dType;
    const QStringList design{QStringLiteral("Mean difference W"), QStringLiteral("Mean difference T"),
                             QStringLiteral("Odds ratio"),        QStringLiteral("Risk ratio"),
                             QStringLiteral("Risk difference"),   QStringLiteral("Two risks")};
    int designTool = -1;
    if (DataType == 1 && (DType == 1 || DType == 2))
        designTool = DType - 1;
    else if (DataType == 2 && BinaryType >= 1 && BinaryType <= 4)
        designTool = 1 + BinaryType;
    checkFamily(bar, QStringLiteral("popDesign"), design, designTool);

    // 6
    auto *levelNames = FormAs<frmLevelNames>(7);
    for (int k = 1; k <= 4; ++k) {
        const scenarios::LevelValues &l = v.levels[static_cast<std::size_t>(k)];
        LevelNames[static_cast<std::size_t>(k - 1)] = l.name;
        levelNames->txtLevelNames(k)->setText(l.name);
        txtName(k)->setCaption(l.name);
        chkMatch(k)->setValue(l.blocked);
        txtNT(k)->setValue(l.nt);
        txtNC(k)->setValue(l.nc);
        txtNB(k)->setValue(l.nb);
        txtICC(k)->setValue(l.icc);
        txtMRange(k)->setValue(l.mRange);
        txtTauSq(k)->setValue(l.tauSq);
        txtDRange(k)->setValue(l.dRange);
        txtOmega(k)->setValue(l.omega);
        txtQ(k)->setValue(l.q);
        txtRsq(k)->setValue(l.rsq);
        txtModel(k)->setValue(l.model);
        txtCostT(k)->setValue(l.costT);
        txtCostC(k)->setValue(l.costC);
        txtCostB(k)->setValue(l.costB);
    }

    // 7, 8
    const std::pair<NumBox *, ShownValue> effects[] = {{txtd, v.d},        {txtPrev, v.prev},
                                                       {txtP2, v.p2},      {txtOR, v.oddsRatio},
                                                       {txtRR, v.riskRatio}, {txtRD, v.riskDifference}};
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
    setDecimals(txtICC, v.iccDecimals);
    satellites().SetIccColumnDecimals(v.iccDecimals);
    decimalsMarks(bar, "popICC", 4, v.iccDecimals);
    setDecimals(txtMRange, v.mRangeDecimals);
    SpanStep = v.spanStep;
    stepMarks(bar, "popMRange", v.spanStep, v.mRangeDecimals);

    // 11, 12
    txtMean->setValue(v.mean.value);
    txtMean->setFmtDecDigits(v.mean.decimals);
    MeanStep = v.meanStep;
    stepMarks(bar, "popMean", v.meanStep, v.mean.decimals);
    txtSD->setValue(v.sd.value);
    txtSD->setFmtDecDigits(v.sd.decimals);
    SDStep = v.sdStep;
    stepMarks(bar, "popSD", v.sdStep, v.sd.decimals);

    // 13, 14, 15
    setDecimals(txtTauSq, v.tauSqDecimals);
    decimalsMarks(bar, "popTauSq", 4, v.tauSqDecimals);
    setDecimals(txtDRange, v.dRangeDecimals);
    for (const auto &f : cmd::StepFamilies())
        if (f.band == "popDRange") {
            QStringList tools;
            for (const auto &c : f.choices)
                tools << q(cmd::StepToolName(f, c));
            checkFamily(bar, QStringLiteral("popDRange"), tools,
                        v.dRangeDecimals == 2 ? 0 : v.dRangeDecimals == 1 ? 1 : -1);
        }
    setDecimals(txtOmega, v.omegaDecimals);
    decimalsMarks(bar, "popOmega", 3, v.omegaDecimals);

    // 16, 17
    txtAlpha->setValue(v.alpha);
    txtTails->setValue(v.tails);
    DisplayPowerMode(v.powermode);
    DisplayCostMode(v.costmode);

    // 18, 19
    for (int k = 1; k <= 4; ++k) {
        const auto i = static_cast<std::size_t>(k);
        LinkN[i] = v.linkN[i];
        NStep[i] = v.nStep[i];
        LinkCost[i] = v.linkCost[i];
        CostStep[i] = v.costStep[i];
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
        ReqPower = powers[powerTool] / 100.0;
        if (Tool *caption = bar.tool(QStringLiteral("Band1"), QStringLiteral("Set power")))
            if (const Tool *chosen = bar.tool(QStringLiteral("popSetPower"), powerTools[powerTool]))
                caption->setCaption(chosen->Caption());
    }

    // 21, 22, 23, 24
    PowerOption = v.powerOption;
    checkFamily(bar, QStringLiteral("popOptions"),
                {QStringLiteral("Use t-distribution"), QStringLiteral("Use Z-distribution")}, PowerOption - 1);
    MaxCost = v.maxCost;
    txtMaxCost->setValue(MaxCost);
    GroupNames = v.groupNames;
    auto *groupNames = FormAs<frmGroupNames>(6);
    groupNames->txtGroupName(1)->setText(GroupNames[0]);
    groupNames->txtGroupName(2)->setText(GroupNames[1]);
    IccMetric = v.iccMetric;
    checkFamily(bar, QStringLiteral("popICCView"),
                {QStringLiteral("Enter ICC"), QStringLiteral("Enter span for prevalence")}, IccMetric - 1);

    // 25, 26
    Reset();
    checkFamily(bar, QStringLiteral("popTauSqView"),
                {QStringLiteral("Enter tau-squared"), QStringLiteral("Enter range of effects"),
                 QStringLiteral("Enter omega")},
                v.tauSqMetric - 1);
    ApplyBlocked();

    // 27
    setDelta(*this, v.delta);
    if (Tool *t = bar.tool(QStringLiteral("popOptions"), QStringLiteral("gfrmDelta")))
        t->setCaption(QString::fromStdString(tw::variance::DeltaMenuCaption(v.delta)));

    // 28, 29, 30, 31, 32
    AlphaApply();
    TailsApply();
    ApplyLevels();
    if (ScenarioNumber == 0)
        ScenarioNumber = v.scenarioNumber;
    CurrencySymbol = v.currencySymbol;
    CurrencyPosition = v.currencyPosition;
    DoRandomize(v.randomizedLevel);
    setDelta(*this, v.delta);

    // 33 to 36
    Font = v.font;
    Paper = v.paper;
    CountsViewMode = v.countsViewMode;
    checkFamily(bar, QStringLiteral("popCountsView"),
                {QStringLiteral("Counts Schematic always off"), QStringLiteral("Counts Schematic automatic"),
                 QStringLiteral("Counts Schematic always on")},
                CountsViewMode - 1);
    CountsDetail = v.countsDetail;
    checkFamily(bar, QStringLiteral("popCountsView"),
                {QStringLiteral("Level of detail - None"), QStringLiteral("Level of detail - Moderate"),
                 QStringLiteral("Level of detail - Full")},
                CountsDetail - 1);
    OptimalIterations = v.optimalIterations;
    QStringList iterations;
    int iterationTool = -1;
    for (int n : {5, 10, 20, 30}) {
        if (n == OptimalIterations)
            iterationTool = static_cast<int>(iterations.size());
        iterations << QStringLiteral("For optimal design use %1 iterations").arg(n);
    }
    checkFamily(bar, QStringLiteral("popIterations"), iterations, iterationTool);
    AllowLowCounts = v.allowLowCounts;
    checkFamily(bar, QStringLiteral("popCountsView"),
                {QStringLiteral("Allow low cell counts"), QStringLiteral("Do not allow low cell counts")},
                AllowLowCounts ? 0 : 1);
    setDecimals(txtRsq, v.rsqDecimals);
    decimalsMarks(bar, "popR-squared", 4, v.rsqDecimals);
    Showspans = v.showspans;
    IncludeSpans = v.showspans;
    ShowCosts = v.showCosts;

    // 37, 38, 39
    Reset();
    bar.RecalcLayout();
    for (int k = 1; k <= 4; ++k) {
        spnNT(k)->setVisible(!LinkN[static_cast<std::size_t>(k)]);
        spnCostT(k)->setVisible(!LinkCost[static_cast<std::size_t>(k)]);
    }
    DoRefresh(-1);
    return true;
}
