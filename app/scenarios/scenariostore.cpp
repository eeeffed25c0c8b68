// The scenario store on the main window: a block holds the whole screen.
#include "mainwindow/design.h"

#include "scenariowindow.h"

#include "scenarios/model/projectfile.h"
#include "scenarios/model/scenariotexts.h"

#include "forms/format.h"
#include "variance/window/varianceforms.h"

using namespace tw;
using namespace tw::scenarios;

namespace {

ShownValue shown(const NumBox *box) { return {box->Value(), box->FmtDecDigits()}; }

int whole(double v) { return static_cast<int>(toWhole(v)); }

} // namespace

ScenarioValues scenariowindow::ReadScreen(Design &d)
{
    ScenarioValues v;
    for (int k = 1; k <= 4; ++k) {
        scenarios::LevelValues &l = v.levels[static_cast<std::size_t>(k)];
        l.name = d.LevelNames[static_cast<std::size_t>(k - 1)];
        l.blocked = d.chkMatch(k)->Value() != 0 ? 1 : 0;
        l.nt = d.txtNT(k)->Value();
        l.nc = d.txtNC(k)->Value();
        l.nb = d.txtNB(k)->Value();
        l.icc = d.txtICC(k)->Value();
        l.mRange = d.txtMRange(k)->Value();
        l.tauSq = d.txtTauSq(k)->Value();
        l.dRange = d.txtDRange(k)->Value();
        l.omega = d.txtOmega(k)->Value();
        l.q = d.txtQ(k)->Value();
        l.rsq = d.txtRsq(k)->Value();
        l.model = d.txtModel(k)->Value();
        l.costT = d.txtCostT(k)->Value();
        l.costC = d.txtCostC(k)->Value();
        l.costB = d.txtCostB(k)->Value();
    }
    if (d.Calc.xValid == 1)
        v.power1000 = d.Calc.txtPower * 1000.0;
    v.cost = d.Calc.txtCost;
    v.numLevels = d.txtLevels->Value();
    v.dataType = d.DataType;
    v.binaryType = d.BinaryType;
    v.d = shown(d.txtd);
    v.prev = shown(d.txtPrev);
    v.p2 = shown(d.txtP2);
    v.oddsRatio = shown(d.txtOR);
    v.riskRatio = shown(d.txtRR);
    v.riskDifference = shown(d.txtRD);
    v.alpha = d.txtAlpha->Value();
    v.tails = d.txtTails->Value();
    v.powermode = d.Powermode;
    v.costmode = d.Costmode;
    v.iccDecimals = d.txtICC(1)->FmtDecDigits();
    v.mRangeDecimals = d.txtMRange(1)->FmtDecDigits();
    v.spanStep = whole(d.SpanStep);
    v.tauSqDecimals = d.txtTauSq(1)->FmtDecDigits();
    v.dRangeDecimals = d.txtDRange(1)->FmtDecDigits();
    v.omegaDecimals = d.txtOmega(1)->FmtDecDigits();
    v.rsqDecimals = d.txtRsq(1)->FmtDecDigits();
    for (std::size_t k = 1; k <= 4; ++k) {
        v.linkN[k] = d.LinkN[k];
        v.linkCost[k] = d.LinkCost[k];
        v.nStep[k] = whole(d.NStep[k]);
        v.costStep[k] = whole(d.CostStep[k]);
    }
    // The target power is read from the marks: a later checked tool wins.
    for (int p : {80, 85, 90, 95, 99})
        if (const Tool *t = d.ActiveBar1->tool(QStringLiteral("popSetPower"),
                                               QStringLiteral("Set power ") + QString::number(p));
            t && t->Checked())
            v.reqPowerPercent = p;
    v.powerOption = d.PowerOption;
    v.maxCost = d.MaxCost;
    v.groupNames = d.GroupNames;
    v.iccMetric = d.IccMetric;
    v.tauSqMetric = d.TauSqMetric;
    v.mean = shown(d.txtMean);
    v.meanStep = whole(d.MeanStep);
    v.sd = shown(d.txtSD);
    v.sdStep = whole(d.SDStep);
    v.scenarioNumber = d.ScenarioNumber;
    v.dType = d.DType;
    v.currencySymbol = d.CurrencySymbol;
    v.currencyPosition = d.CurrencyPosition;
    v.randomizedLevel = d.RandomizedLevel;
    v.delta = d.FormAs<frmDelta>(23)->txtDelta->Value();
    v.font = d.Font;
    v.paper = d.Paper;
    v.countsViewMode = d.CountsViewMode;
    v.countsDetail = d.CountsDetail;
    v.optimalIterations = d.OptimalIterations;
    v.allowLowCounts = d.AllowLowCounts;
    v.showspans = d.Showspans;
    v.showCosts = d.ShowCosts;
    return v;
}

FlexGrid scenariowindow::WithScreen(Design &d, FlexGrid store)
{
    scenarios::DeleteScenario(store, WorkingBlockName);
    scenarios::SaveScenario(store, WorkingBlockName, WorkingBlockName, ReadScreen(d));
    return store;
}

std::optional<QString> scenariowindow::UnsavableWith(Design &d, FlexGrid store)
{
    return PastLimits(WithScreen(d, std::move(store)));
}

std::optional<QString> scenariowindow::RefusedNames(Design &d, const std::array<QString, 4> &levels,
                                                    const std::array<QString, 2> &groups)
{
    for (const QString &name : levels)
        if (const auto why = UnholdableText(name))
            return Fill(T::NamesRefused, {*why});
    for (const QString &name : groups)
        if (const auto why = UnholdableText(name))
            return Fill(T::NamesRefused, {*why});
    ScenarioValues screen = ReadScreen(d);
    for (std::size_t k = 1; k <= 4; ++k)
        screen.levels[k].name = levels[k - 1];
    screen.groupNames = groups;
    FlexGrid store = d.vsFile;
    scenarios::DeleteScenario(store, WorkingBlockName);
    scenarios::SaveScenario(store, WorkingBlockName, WorkingBlockName, screen);
    if (const auto why = PastLimits(store))
        return Fill(T::NamesNotSavable, {*why});
    return std::nullopt;
}

QByteArray Design::ProjectText() { return ProjectFileText(scenariowindow::WithScreen(*this, vsFile)); }

void Design::TakeSavedText() { SavedProjectText = ProjectText(); }

bool Design::ProjectChanged() { return DataChanged || ProjectText() != SavedProjectText; }

void Design::SaveScenario(const QString &name, const QString &description)
{
    scenarios::SaveScenario(vsFile, name, description, scenariowindow::ReadScreen(*this));
}

void Design::DeleteScenario(const QString &name) { scenarios::DeleteScenario(vsFile, name); }

void Design::ReplaceName(const QString &oldName, const QString &newName, const QString &description)
{
    scenarios::ReplaceName(vsFile, oldName, newName, description);
}
