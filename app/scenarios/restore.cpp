// Putting one scenario block back onto the main window, step by step, with
// the tool marks that mirror what it sets.
#include "scenarios.h"
#include "scenarioforms.h"
#include "scenariowindow.h"

#include "commands/model/commandtable.h"
#include "variance/risklimits.h"

#include <QStringList>

using namespace tw;
using namespace tw::scenarios;
namespace cmd = tw::commands;

namespace {

QString q(const std::string &s) { return QString::fromStdString(s); }

// Unchecks every tool of a family and checks the one at `chosen` (0-based);
// a choice outside the family leaves all unchecked.
void checkFamily(ScenariosPort &p, const QString &band, const QStringList &tools, int chosen)
{
    // Every listed tool gets its mark set, not just the chosen one, so -1 or an index past the end
    // clears the family. Tools that are not in the list keep their marks.
    for (int i = 0; i < tools.size(); ++i)
        p.MarkTool(band, tools[i], i == chosen);
}

// Hands out a reference into the table, so the table must outlive the call and must not be empty.
// A band that is not found gets the first family.
const cmd::DecimalsFamily &decimalsFamily(std::string_view band)
{
    for (const auto &f : cmd::DecimalsFamilies())
        if (f.band == band)
            return f;
    return cmd::DecimalsFamilies().front();
}

// A decimals family: its tools for 1 to 4 decimals, of which `most` exist in
// the family; the tool of the restored decimals is checked.
void decimalsMarks(ScenariosPort &p, std::string_view band, int most, int decimals)
{
    const cmd::DecimalsFamily &f = decimalsFamily(band);
    QStringList tools;
    for (int n = 1; n <= 4; ++n)
        tools << q(cmd::DecimalsToolName(f, n));
    // The list index is decimals minus one, so 2 decimals check the tool at index 1. For "popd",
    // where `most` is 3, a value of 4 falls outside and gives -1, which clears all four marks.
    checkFamily(p, q(std::string(band)), tools, decimals >= 1 && decimals <= most ? decimals - 1 : -1);
}

// The span, mean and SD step families: step and decimals together choose.
void stepMarks(ScenariosPort &p, std::string_view band, int step, int decimals)
{
    for (const auto &f : cmd::StepFamilies()) {
        if (f.band != band)
            continue;
        QStringList tools;
        for (const auto &c : f.choices)
            tools << q(cmd::StepToolName(f, c));
        // Choices in order ".01", ".10", "1", "10", "100".
        int chosen = -1;
        // With step 1 the decimals count backwards through the choices: 2 decimals give index 0
        // (".01"), 1 gives index 1 (".10") and 0 gives index 2 ("1"). Steps 10 and 100 choose
        // whatever the decimals are. Any other pair keeps -1 and clears the family.
        if (step == 1 && decimals >= 0 && decimals <= 2)
            chosen = 2 - decimals;
        else if (step == 10)
            chosen = 3;
        else if (step == 100)
            chosen = 4;
        checkFamily(p, q(std::string(band)), tools, chosen);
    }
}

// Position of a step in the tool lists that are built from cmd::kSteps further down; the marks fit
// only while that array runs 1, 10, 100. Another step gives -1 and so no mark.
int stepIndex(int step) { return step == 1 ? 0 : step == 10 ? 1 : step == 100 ? 2 : -1; }

} // namespace

// Finds the named block, reads it whole into one set of values, then hands these to the port in
// numbered steps, with the marks of the matching tools set alongside. Returns false before
// anything is changed if no block has that name, and true once everything has been applied and
// refreshed.
bool Scenarios::RestoreScenario(const QString &name)
{
    using Effect = ScenariosPort::Effect;
    using Column = ScenariosPort::Column;
    // 1
    const int start = FindBlock(p.store(), name);
    if (start == 0)
        return false;
    const ScenarioValues v = ReadBlock(p.store(), start);

    // 2, 3
    p.SetIccMetric(v.iccMetric);
    p.SetTauSqMetric(v.tauSqMetric);
    p.ShowLevelCount(v.numLevels);
    p.ApplyNumLevels();

    // 4, 5
    p.SetOutcome(v.dataType, v.dType, v.binaryType);
    const QStringList design{QStringLiteral("Mean difference W"), QStringLiteral("Mean difference T"),
                             QStringLiteral("Odds ratio"),        QStringLiteral("Risk ratio"),
                             QStringLiteral("Risk difference"),   QStringLiteral("Two risks")};
    // Index into `design`: data type 1 uses places 0 and 1, data type 2 uses places 2 to 5. A
    // binaryType of 1 gives 1 + 1 = 2, "Odds ratio", and 4 gives 5, "Two risks". Other
    // combinations leave every design tool unchecked.
    int designTool = -1;
    if (v.dataType == 1 && (v.dType == 1 || v.dType == 2))
        designTool = v.dType - 1;
    else if (v.dataType == 2 && v.binaryType >= 1 && v.binaryType <= 4)
        designTool = 1 + v.binaryType;
    checkFamily(p, QStringLiteral("popDesign"), design, designTool);

    // 6
    auto *levelNames = p.FormAs<frmLevelNames>(tw::WindowId::frmLevelNames);
    for (int k = 1; k <= 4; ++k) {
        const scenarios::LevelValues &l = v.levels[static_cast<std::size_t>(k)];
        p.SetLevelName(k, l.name);
        // Keeps the dialog's box equal to the name just set through the port. QLineEdit does not
        // raise textEdited for setText, so a restored name does not count as the user's edit.
        levelNames->txtLevelNames(k)->setText(l.name);
        p.ShowLevelRow(k, l);
    }

    // 7, 8
    const std::pair<Effect, ShownValue> effects[] = {{Effect::d, v.d},         {Effect::Prev, v.prev},
                                                     {Effect::P2, v.p2},       {Effect::OR, v.oddsRatio},
                                                     {Effect::RR, v.riskRatio}, {Effect::RD, v.riskDifference}};
    // Two passes, so all six values are in before the first change of decimals.
    for (const auto &[box, value] : effects)
        p.ShowEffect(box, value.value);
    for (const auto &[box, value] : effects)
        p.ShowEffectDecimals(box, value.decimals);
    decimalsMarks(p, "popd", 3, v.d.decimals);
    decimalsMarks(p, "popPrevalence", 4, v.prev.decimals);
    decimalsMarks(p, "popP2", 3, v.p2.decimals);
    decimalsMarks(p, "popOR", 4, v.oddsRatio.decimals);
    decimalsMarks(p, "popRR", 3, v.riskRatio.decimals);
    decimalsMarks(p, "popRD", 4, v.riskDifference.decimals);

    // 9, 10
    p.ShowColumnDecimals(Column::ICC, v.iccDecimals);
    p.SetIccColumnDecimals(v.iccDecimals);
    decimalsMarks(p, "popICC", 4, v.iccDecimals);
    p.ShowColumnDecimals(Column::MRange, v.mRangeDecimals);
    p.SetSpanStep(v.spanStep);
    stepMarks(p, "popMRange", v.spanStep, v.mRangeDecimals);

    // 11, 12
    p.ShowMean(v.mean.value, v.mean.decimals);
    p.SetMeanStep(v.meanStep);
    stepMarks(p, "popMean", v.meanStep, v.mean.decimals);
    p.ShowSD(v.sd.value, v.sd.decimals);
    p.SetSDStep(v.sdStep);
    stepMarks(p, "popSD", v.sdStep, v.sd.decimals);

    // 13, 14, 15
    p.ShowColumnDecimals(Column::TauSq, v.tauSqDecimals);
    decimalsMarks(p, "popTauSq", 4, v.tauSqDecimals);
    p.ShowColumnDecimals(Column::DRange, v.dRangeDecimals);
    // This band is a step family too, but its choice hangs on the decimals alone: 2 check the
    // first tool, 1 the second, anything else none. stepMarks also weighs a step, so it does not
    // fit here.
    for (const auto &f : cmd::StepFamilies())
        if (f.band == "popDRange") {
            QStringList tools;
            for (const auto &c : f.choices)
                tools << q(cmd::StepToolName(f, c));
            checkFamily(p, QStringLiteral("popDRange"), tools,
                        v.dRangeDecimals == 2 ? 0 : v.dRangeDecimals == 1 ? 1 : -1);
        }
    p.ShowColumnDecimals(Column::Omega, v.omegaDecimals);
    decimalsMarks(p, "popOmega", 3, v.omegaDecimals);

    // 16, 17
    p.ShowAlpha(v.alpha);
    p.ShowTails(v.tails);
    p.DisplayPowerMode(v.powermode);
    p.DisplayCostMode(v.costmode);

    // 18, 19
    for (int k = 1; k <= 4; ++k) {
        const auto i = static_cast<std::size_t>(k);
        p.SetLevelSteps(k, v.linkN[i], v.nStep[i], v.linkCost[i], v.costStep[i]);
    }
    for (int k = 1; k <= 4; ++k) {
        const auto i = static_cast<std::size_t>(k);
        QStringList nSteps, costSteps;
        for (int s : cmd::kSteps) {
            nSteps << q(cmd::NStepToolName(k, s));
            costSteps << q(cmd::CostStepToolName(k, s));
        }
        checkFamily(p, {}, nSteps, stepIndex(v.nStep[i]));
        // The tool for "linked" comes first in the pair, so true checks index 0 and false index 1;
        // the cost pair below works the same way.
        checkFamily(p, {}, {q(cmd::LinkNTool(k, true)), q(cmd::LinkNTool(k, false))}, v.linkN[i] ? 0 : 1);
        checkFamily(p, {}, {q(cmd::LinkCostTool(k, true)), q(cmd::LinkCostTool(k, false))},
                    v.linkCost[i] ? 0 : 1);
        checkFamily(p, {}, costSteps, stepIndex(v.costStep[i]));
    }

    // 20
    const int powers[5] = {80, 85, 90, 95, 99};
    QStringList powerTools;
    int powerTool = -1;
    for (int i = 0; i < 5; ++i) {
        powerTools << QStringLiteral("Set power ") + QString::number(powers[i]);
        // Only the five offered percentages match: 90 gives index 2. With no stored power, or one
        // such as 87, the index stays -1, the marks are cleared, and the study keeps the required
        // power it had.
        if (v.reqPowerPercent && *v.reqPowerPercent == powers[i] && powerTool < 0)
            powerTool = i;
    }
    checkFamily(p, QStringLiteral("popSetPower"), powerTools, powerTool);
    if (powerTool >= 0) {
        p.study().SetReqPower(powers[powerTool] / 100.0);
        // The "Set power" tool on Band1 takes over the caption of the chosen entry, if that entry
        // has one.
        if (const auto chosen = p.ToolCaption(QStringLiteral("popSetPower"), powerTools[powerTool]))
            p.SetToolCaption(QStringLiteral("Band1"), QStringLiteral("Set power"), *chosen);
    }

    // 21, 22, 23, 24
    p.SetPowerOption(v.powerOption);
    // Stored options count from 1 and tool lists from 0, hence the minus one here and in the
    // families below. A stored 0 would give -1 and clear the family.
    checkFamily(p, QStringLiteral("popOptions"),
                {QStringLiteral("Use t-distribution"), QStringLiteral("Use Z-distribution")}, v.powerOption - 1);
    p.study().SetMaxCost(v.maxCost);
    p.ShowMaxCost(v.maxCost);
    p.SetGroupNames(v.groupNames);
    auto *groupNames = p.FormAs<frmGroupNames>(tw::WindowId::frmGroupNames);
    groupNames->txtGroupName(1)->setText(v.groupNames[0]);
    groupNames->txtGroupName(2)->setText(v.groupNames[1]);
    p.SetIccMetric(v.iccMetric);
    checkFamily(p, QStringLiteral("popICCView"),
                {QStringLiteral("Enter ICC"), QStringLiteral("Enter span for prevalence")}, v.iccMetric - 1);

    // 25, 26
    p.Reset();
    checkFamily(p, QStringLiteral("popTauSqView"),
                {QStringLiteral("Enter tau-squared"), QStringLiteral("Enter range of effects"),
                 QStringLiteral("Enter omega")},
                v.tauSqMetric - 1);
    p.ApplyBlocked();

    // 27
    p.SetDelta(v.delta);
    p.SetToolCaption(QStringLiteral("popOptions"), QStringLiteral("gfrmDelta"),
                     QString::fromStdString(tw::variance::DeltaMenuCaption(v.delta)));

    // 28, 29, 30, 31, 32
    p.AlphaApply();
    p.TailsApply();
    p.ApplyLevels();
    // Only a window without a scenario number, which 0 stands for, takes the number from the
    // block; otherwise the current number stays.
    if (p.ScenarioNumber() == 0)
        p.SetScenarioNumber(v.scenarioNumber);
    p.SetCurrency(v.currencySymbol, v.currencyPosition);
    p.DoRandomize(v.randomizedLevel);
    p.SetDelta(v.delta);

    // 33 to 36
    p.SetPrintSetup(v.font, v.paper);
    p.SetCountsViewMode(v.countsViewMode);
    // Three families share the band "popCountsView": the view mode, the level of detail and the
    // low cell counts. Each call names its own tools only, so none of them clears the marks of
    // another.
    checkFamily(p, QStringLiteral("popCountsView"),
                {QStringLiteral("Counts Schematic always off"), QStringLiteral("Counts Schematic automatic"),
                 QStringLiteral("Counts Schematic always on")},
                v.countsViewMode - 1);
    p.SetCountsDetail(v.countsDetail);
    checkFamily(p, QStringLiteral("popCountsView"),
                {QStringLiteral("Level of detail - None"), QStringLiteral("Level of detail - Moderate"),
                 QStringLiteral("Level of detail - Full")},
                v.countsDetail - 1);
    p.study().SetOptimalIterations(v.optimalIterations);
    QStringList iterations;
    int iterationTool = -1;
    for (int n : {5, 10, 20, 30}) {
        // The size before the append is the index this tool will get: 20 is reached with two
        // captions listed, so its index is 2. The comparison reads the study and not the block, so
        // the mark follows what the setter above left there.
        if (n == p.study().screen.OptimalIterations)
            iterationTool = static_cast<int>(iterations.size());
        iterations << QStringLiteral("For optimal design use %1 iterations").arg(n);
    }
    checkFamily(p, QStringLiteral("popIterations"), iterations, iterationTool);
    p.study().SetAllowLowCounts(v.allowLowCounts);
    checkFamily(p, QStringLiteral("popCountsView"),
                {QStringLiteral("Allow low cell counts"), QStringLiteral("Do not allow low cell counts")},
                v.allowLowCounts ? 0 : 1);
    p.ShowColumnDecimals(Column::Rsq, v.rsqDecimals);
    decimalsMarks(p, "popR-squared", 4, v.rsqDecimals);
    p.SetSpansAndCosts(v.showspans, v.showspans, v.showCosts);

    // 37, 38, 39
    p.Reset();
    p.RecalcBarLayout();
    p.ShowStepSpinners();
    // The refresh stands last, after every value, mark and layout step, so that it works on the
    // complete scenario.
    p.DoRefresh(-1);
    return true;
}
