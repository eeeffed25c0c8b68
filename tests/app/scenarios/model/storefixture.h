// A store of well-formed blocks for the model tests.
#pragma once

#include "scenarios/model/scenarioblock.h"

namespace fixture {

// Every value a valid block may hold, with codes in their ranges.
inline tw::scenarios::ScenarioValues sampleValues()
{
    // ReadBlock results are compared with these values, and the layout test spells out many of
    // them as text, so a change here needs the same change there.
    tw::scenarios::ScenarioValues v;
    const char *names[4] = {"Pupils", "Classes", "Schools", "Districts"};
    // Levels count from 1 and names from 0, hence names[k - 1]. Slot 0 of levels keeps its
    // defaults. Many values scale with k, so a mix-up of levels shows: nt is 10.5, 21, 31.5 and
    // 42.
    for (int k = 1; k <= 4; ++k) {
        auto &l = v.levels[static_cast<std::size_t>(k)];
        l.name = QString::fromLatin1(names[k - 1]);
        l.blocked = k == 3 ? 1 : 0;
        l.nt = 10.5 * k;
        l.nc = 11 * k;
        l.nb = 2 * k;
        l.icc = 0.1 / k;
        l.mRange = 0.3 * k;
        l.tauSq = 0.01 * k;
        l.dRange = 0.2;
        l.omega = 0.05;
        l.q = k % 2;
        l.rsq = 0.25;
        l.model = k == 4 ? 1 : 0;
        l.costT = 100.25;
        l.costC = 90;
        l.costB = 1e6;
    }
    v.power1000 = 812.34567890123;
    v.cost = 123456;
    v.numLevels = 3;
    v.dataType = 1;
    v.binaryType = 0;
    v.dType = 2;
    // The pairs hold a value and its number of decimals, here 0.25 shown with 2.
    v.d = {0.25, 2};
    v.prev = {0.5, 2};
    v.p2 = {0.6, 2};
    v.oddsRatio = {1.5, 2};
    v.riskRatio = {1.2, 2};
    v.riskDifference = {0.1, 2};
    v.alpha = 0.05;
    v.tails = 2;
    v.powermode = 2;
    v.costmode = 1;
    v.iccDecimals = 2;
    v.mRangeDecimals = 0;
    v.tauSqDecimals = 3;
    v.dRangeDecimals = 2;
    v.omegaDecimals = 2;
    v.rsqDecimals = 2;
    v.spanStep = 1;
    for (std::size_t k = 1; k <= 4; ++k) {
        // Level 2 alone is unlinked, so both states get stored.
        v.linkN[k] = k != 2;
        v.linkCost[k] = true;
        v.nStep[k] = k == 1 ? 10 : 1;
        v.costStep[k] = 10;
    }
    v.reqPowerPercent = 90;
    v.powerOption = 2;
    v.maxCost = 100000;
    v.groupNames = {QStringLiteral("Treated"), QStringLiteral("Control")};
    v.iccMetric = 1;
    v.tauSqMetric = 2;
    v.mean = {100, 0};
    v.meanStep = 1;
    v.sd = {2.5, 1};
    v.sdStep = 1;
    v.scenarioNumber = 7;
    v.currencySymbol = QStringLiteral("$");
    v.currencyPosition = 1;
    v.randomizedLevel = 2;
    v.delta = 0.001;
    v.font = 3;
    v.paper = 1;
    v.countsViewMode = 2;
    v.countsDetail = 3;
    v.optimalIterations = 30;
    v.allowLowCounts = false;
    v.showspans = 1;
    v.showCosts = 1;
    return v;
}

// Two scenarios and the working block, as a save leaves the store.
inline tw::FlexGrid sampleStore(const QString &first = QStringLiteral("Scenario 0001"),
                                const QString &second = QStringLiteral("Scenario 0002"))
{
    tw::FlexGrid store(1, tw::scenarios::StoreCols);
    auto v = sampleValues();
    tw::scenarios::SaveScenario(store, first, QString(), v);
    // The second scenario has no power, as an invalid design has none, and an nt without a short
    // decimal form.
    v.power1000.reset();
    v.levels[1].nt = 0.1 + 0.2;
    tw::scenarios::SaveScenario(store, second, QStringLiteral("  spaced  "), v);
    // The working block comes last, at row 201, with its own name as description. It takes fresh
    // values because v was altered for the second scenario.
    tw::scenarios::SaveScenario(store, tw::scenarios::WorkingBlockName, tw::scenarios::WorkingBlockName,
                                sampleValues());
    return store;
}

} // namespace fixture
