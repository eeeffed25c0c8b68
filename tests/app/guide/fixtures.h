// The four designs the guide and the reports are checked on, with fixed
// work-sheet cells and captions, so every text can be written out in full.
#pragma once

#include "guide/model/guide_design.h"

#include <QString>
#include <map>
#include <utility>

namespace guidetest {

using tw::guide::GuideDesign;

inline void names(GuideDesign &d, std::initializer_list<const char *> levels)
{
    int i = 0;
    for (const char *n : levels)
        d.levelNames[static_cast<size_t>(i++)] = QString::fromUtf8(n);
    d.groupNames = {QStringLiteral("Treated"), QStringLiteral("Control")};
}

// Work-sheet cells as "row:col:points" -> text; a missing cell reads "?".
inline void sheetCells(GuideDesign &d)
{
    d.iccInsert = [](int row, int col, bool points) {
        // ICCW 2, SpanW 6, ExampleW 9
        if (col == 2)
            return QStringLiteral("0.%1").arg(row * 5, 2, 10, QLatin1Char('0')); // 0.05, 0.10, ...
        if (col == 6)
            return QStringLiteral("%1.0").arg(row * 10) + (points ? QStringLiteral(" points") : QString());
        if (col == 9)
            return QStringLiteral("%1 to %2").arg(50 - row).arg(50 + row);
        return QStringLiteral("?");
    };
    d.tauInsert = [](int row, int col) {
        // TauSqW 2, SpanW 3, ExampleW 6
        if (col == 2)
            return QStringLiteral("0.0%1").arg(row);
        if (col == 3)
            return QStringLiteral("0.%1").arg(row * 2);
        if (col == 6)
            return QStringLiteral("-0.%1 to 0.%2").arg(row).arg(row + 5);
        return QStringLiteral("?");
    };
    d.currency = [](long long amount) { return QStringLiteral("$") + QString::number(amount); };
}

// 2 levels, means, d (within), randomised at the top (hierarchical).
inline GuideDesign TwoLevelHD()
{
    GuideDesign d;
    d.numLevels = 2;
    d.randomizedAt = 2;
    d.dataType = 1;
    d.dType = 1;
    names(d, {"Students", "Schools"});
    d.currentD = 0.5;
    d.pnld = QStringLiteral("0.500");
    d.levels[1] = {20, 20, 0, 0, 1, 0.25, 100, 80, 0};
    d.levels[2] = {10, 12, 0, 0, 0, 0, 12.5, 13.5, 0};
    d.mean = 50;
    d.meanDecimals = 2;
    sheetCells(d);
    return d;
}

// 3 levels, means, d (total), randomised at level 2: schools are blocked.
inline GuideDesign ThreeLevelRB2()
{
    GuideDesign d;
    d.numLevels = 3;
    d.randomizedAt = 2;
    d.dataType = 1;
    d.dType = 2;
    names(d, {"Students", "Classes", "Schools"});
    d.currentD = 0.25;
    d.pnld = QStringLiteral("0.250");
    d.levels[1] = {15, 16, 0, 0, 3, 0.4, 0, 0, 0};
    d.levels[2] = {20, 20, 0, 0, 0, 0, 500, 400, 0};
    d.levels[3] = {0, 0, 8, 1, 1, 0.1, 0, 0, 2000};
    d.mean = 100;
    d.meanDecimals = 1;
    sheetCells(d);
    return d;
}

// 3 levels, odds ratio, randomised at the top.
inline GuideDesign ThreeLevelOR()
{
    GuideDesign d;
    d.numLevels = 3;
    d.randomizedAt = 3;
    d.dataType = 2;
    d.binaryType = 1;
    names(d, {"Patients", "Wards", "Hospitals"});
    d.pnlPrev = QStringLiteral("0.200");
    d.SSPanel10 = QStringLiteral("0.111");
    d.pnlOR = QStringLiteral("0.500");
    d.levels[1] = {30, 30, 0, 0, 0, 0, 0, 0, 0};
    d.levels[2] = {4, 4, 0, 0, 2, 0.3, 0, 0, 0};
    d.levels[3] = {10, 10, 0, 0, 0, 0, 0, 0, 0};
    sheetCells(d);
    return d;
}

// 4 levels, risk difference, randomised at level 3: districts are blocked.
inline GuideDesign FourLevelRD3()
{
    GuideDesign d;
    d.numLevels = 4;
    d.randomizedAt = 3;
    d.dataType = 2;
    d.binaryType = 3;
    names(d, {"Students", "Classes", "Schools", "Districts"});
    d.pnlPrev = QStringLiteral("0.300");
    d.SSPanel10 = QStringLiteral("0.200");
    d.pnlRD = QStringLiteral("-0.100");
    d.levels[1] = {25, 25, 0, 0, 0, 0, 0, 0, 0};
    d.levels[2] = {2, 2, 0, 0, 0, 0, 0, 0, 0};
    d.levels[3] = {6, 6, 0, 0, 0, 0, 0, 0, 0};
    d.levels[4] = {0, 0, 5, 0, 0, 0, 0, 0, 300};
    sheetCells(d);
    return d;
}

inline std::vector<std::pair<const char *, GuideDesign>> AllFixtures()
{
    return {{"2-level HD means", TwoLevelHD()},
            {"3-level RB2 means", ThreeLevelRB2()},
            {"3-level odds ratio", ThreeLevelOR()},
            {"4-level RB3 risk difference", FourLevelRD3()}};
}

} // namespace guidetest
