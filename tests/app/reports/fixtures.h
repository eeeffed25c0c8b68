// The four fixture designs of the report tests, as the main window would
// hand them to the report: inputs, captions and work-sheet texts.
#pragma once

#include "app/reports/model/reportinputs.h"
#include "app/variance/worksheet.h"

#include <map>
#include <memory>
#include <string>
#include <utility>

namespace fixtures {

using tw::reports::LevelInputs;
using tw::reports::ReportInputs;
using Icc = tw::variance::IccSheetCols;
using Tau = tw::variance::TauSheetCols;

// Work-sheet cells by (level, column); span cells carry their unit apart.
struct Sheet {
    // A key missing from the map is a normal state: both lookups that attach installs answer it
    // with an empty string.
    std::map<std::pair<int, int>, std::string> cells;
    // Starts with a space because it is glued straight onto the cell text: "4.0" becomes "4.0
    // points".
    std::string unit; // " points" or " percentage points"
};

// Gives the inputs two lookups that read the sheets on each call. Each lambda holds its own
// shared_ptr, so a sheet lives as long as the inputs or a copy of them. Neither pointer may be
// null, since the lookups dereference them unchecked; a design without tau cells passes an empty
// Sheet.
inline void attach(ReportInputs &in, std::shared_ptr<Sheet> icc, std::shared_ptr<Sheet> tau)
{
    in.icc = [icc](int k, int col, bool points) {
        auto it = icc->cells.find({k, col});
        // Leaving before the unit is added keeps an absent span empty instead of a lone " points".
        if (it == icc->cells.end())
            return std::string();
        // Only the two span columns take the unit, and only when the caller asks for points;
        // example ranges come back as stored.
        const bool span = col == Icc::SpanW || col == Icc::SpanC;
        return it->second + (span && points ? icc->unit : std::string());
    };
    // There is no points flag here, so tau spans come back bare and the tau sheet's unit is not
    // read.
    in.tau = [tau](int k, int col) {
        auto it = tau->cells.find({k, col});
        return it == tau->cells.end() ? std::string() : it->second;
    };
}

// Starts a level with no covariates and a random model; ICC, costs and blocking are left to the
// caller. A blocked level passes 0 for both arms and its count as nb.
inline LevelInputs level(const std::string &name, const char *role, double nt, double nc, double nb = 0)
{
    LevelInputs l;
    l.name = name;
    l.role = role;
    l.NT = nt, l.NC = nc, l.NB = nb;
    // These are display texts only. A fixture that adds covariates must set Q and Rsq along with
    // QText, pnlQ and pnlRsq, because nothing derives one from another.
    l.QText = "0";
    l.pnlQ = "      0";
    l.pnlRsq = "  0.00";
    l.pnlModel = "   Random";
    return l;
}

// Two levels, means, hierarchical (assigned at level 2), d within, spans in.
inline ReportInputs MeansTwoLevel()
{
    ReportInputs in;
    in.NumLevels = 2, in.DataType = 1, in.DType = 1;
    in.level[1] = level("Students", "(Nested)", 20, 20);
    in.level[2] = level("Classes", "(Randomized)", 10, 10);
    in.level[1].CostT = in.level[1].CostC = 100;
    in.level[2].CostT = in.level[2].CostC = 1000;
    in.level[2].ICC = 0.1;
    in.ICCFormat = "0.00";
    in.alpha = 0.05, in.tails = 2;
    in.power = 0.8123;
    // 2 arms of 10 classes, each costing 1000 + 20 * 100 = 3000, make 60000.
    in.cost = 60000;
    // The two effects agree through the ICC: 0.25 * sqrt(1 - 0.1) = 0.23717, and sdT is 1 /
    // sqrt(0.9), rounded.
    in.dW = 0.25, in.dT = 0.237170824512628, in.sdW = 1.0, in.sdT = 1.054;
    auto icc = std::make_shared<Sheet>();
    icc->unit = " points";
    // With a within variance of 1 and an ICC of 0.1, level 2 has variance 0.1 / 0.9 = 0.111 and
    // the total is 1.111. The level 1 spans are four standard deviations: 4 * 1.0 = 4.0 and 4 *
    // 1.054 = 4.2.
    icc->cells = {{{2, Icc::ICCW}, "0.10"},         {{2, Icc::PctW}, "10.0%"},
                  {{1, Icc::PctW}, "90.0%"},        {{1, Icc::SpanW}, "4.0"},
                  {{2, Icc::SpanW}, "1.3"},         {{2, Icc::ExampleW}, "-0.63 to 0.63"},
                  {{1, Icc::ExampleW}, "-2.00 to 2.00"}, {{2, Icc::SpanC}, "1.3"},
                  {{2, Icc::ExampleC}, "-0.63 to 0.63"}, {{1, Icc::SpanC}, "4.2"},
                  {{1, Icc::ExampleC}, "-2.11 to 2.11"}, {{1, Icc::SDW}, "1.000"},
                  {{2, Icc::VarW}, "0.111"},        {{1, Icc::VarW}, "1.000"},
                  {{2, Icc::ICCC}, "0.10"},         {{1, Icc::ICCC}, "1.00"},
                  {{2, Icc::VarC}, "0.111"},        {{1, Icc::VarC}, "1.111"},
                  {{2, Icc::Level}, "Classes"},     {{1, Icc::Level}, "Students"}};
    attach(in, icc, std::make_shared<Sheet>());
    return in;
}

// Three levels, means, assigned at level 2 (schools blocked), d total,
// spans left out, covariates at two levels, a fixed model at the top.
inline ReportInputs MeansThreeLevelBlocked()
{
    ReportInputs in;
    in.NumLevels = 3, in.DataType = 1, in.DType = 2, in.IncludeSpans = 2;
    in.HasBlocking = 2, in.BlockedCase = 1, in.FirstBlockedLevel = 3;
    in.level[1] = level("Students", "(Nested)", 20, 20);
    in.level[2] = level("Classes", "(Randomized)", 4, 4);
    in.level[3] = level("Schools", "(Blocked)", 0, 0, 5);
    in.level[3].blockedCheck = true;
    in.level[3].Model = 1;
    in.level[3].pnlModel = "   Fixed";
    in.level[3].Q = 1, in.level[3].QText = " 1", in.level[3].Rsq = 0.3;
    in.level[3].pnlQ = "      1", in.level[3].pnlRsq = "  0.30";
    in.level[1].Q = 2, in.level[1].QText = "2", in.level[1].Rsq = 0.5;
    in.level[1].pnlQ = "      2", in.level[1].pnlRsq = "  0.50";
    in.level[3].CostB = 500;
    in.level[2].CostT = 1000, in.level[2].CostC = 800;
    in.level[1].CostT = 100, in.level[1].CostC = 50;
    in.level[2].ICC = 0.07, in.level[3].ICC = 0.05;
    in.ICCFormat = "0.00";
    in.alpha = 0.001, in.tails = 1;
    in.power = 0.999;
    in.cost = 24600;
    // 0.25 / sqrt(1 - 0.05 - 0.07) = 0.2665, so dW must move with dT and both ICCs.
    in.dT = 0.25, in.dW = 0.2665;
    auto icc = std::make_shared<Sheet>();
    icc->unit = " points";
    // ICCC accumulates from the top level down: 0.05, then 0.05 + 0.07 = 0.12, then 1.00.
    icc->cells = {{{3, Icc::ICCW}, "0.05"}, {{2, Icc::ICCW}, "0.07"}, {{3, Icc::PctW}, "5.0%"},
                  {{2, Icc::PctW}, "7.0%"}, {{1, Icc::PctW}, "88.0%"}, {{3, Icc::ICCC}, "0.05"},
                  {{2, Icc::ICCC}, "0.12"}, {{1, Icc::ICCC}, "1.00"}, {{3, Icc::Level}, "Schools"},
                  {{2, Icc::Level}, "Classes"}, {{1, Icc::Level}, "Students"}};
    auto tau = std::make_shared<Sheet>();
    // Tau is sqrt(0.050) = 0.2236, the span four of it, 0.89, and the example dT plus or minus
    // two: 0.25 - 0.447 = -0.197 to 0.697.
    tau->cells = {{{3, Tau::LevelW}, "Schools"}, {{3, Tau::TauSqW}, "0.050"}, {{3, Tau::SpanW}, "0.89"},
                  {{3, Tau::ExampleW}, "-0.197 to 0.697"}, {{3, Tau::TauSqA}, "0.050"},
                  {{3, Tau::SpanA}, "0.89"}, {{3, Tau::ExampleA}, "-0.197 to 0.697"}};
    attach(in, icc, tau);
    return in;
}

// Three levels, odds ratio, hierarchical (randomised at the top, level 3).
inline ReportInputs OddsRatioThreeLevel()
{
    ReportInputs in;
    in.NumLevels = 3, in.DataType = 2, in.BinaryType = 1;
    in.level[1] = level("Patients", "(Nested)", 20, 20);
    in.level[2] = level("Wards", "(Nested)", 3, 3);
    in.level[3] = level("Hospitals", "(Randomized)", 8, 8);
    in.level[2].ICC = 0.1, in.level[3].ICC = 0.05;
    in.ICCFormat = "0.000";
    in.power = 0.6;
    in.cost = 0;
    in.OR = 1.5;
    // Control odds of 0.2 / 0.8 = 0.25 times the odds ratio 1.5 give 0.375, a treated rate of
    // 0.375 / 1.375 = 0.273.
    in.prevCaption = "0.200", in.treatedRateCaption = "0.273";
    // Index 0 is a blank filler in these panel arrays, so entries count from 1.
    in.pnlN = {"", "20", "20"};
    in.pnlRate = {"", "0.273", "0.727", "0.200", "0.800"};
    // Each mean is 20 patients times the rate at the same index: 20 * 0.273 = 5.5.
    in.pnlMean = {"", "5.5", "14.5", "4.0", "16.0"};
    in.pnlPctBad = {"", "2.10%", "0.00%", "8.50%", "0.00%"};
    auto icc = std::make_shared<Sheet>();
    icc->unit = " percentage points";
    icc->cells = {{{3, Icc::ICCW}, "0.050"}, {{2, Icc::ICCW}, "0.100"},
                  {{3, Icc::SpanW}, "12.3"}, {{2, Icc::SpanW}, "17.4"},
                  {{3, Icc::ExampleW}, "0.148 to 0.271"}, {{2, Icc::ExampleW}, "0.120 to 0.294"},
                  {{3, Icc::Level}, "Hospitals"}, {{2, Icc::Level}, "Wards"}, {{1, Icc::Level}, "Patients"}};
    attach(in, icc, std::make_shared<Sheet>());
    return in;
}

// Four levels, risk difference, assigned at level 3 (districts blocked),
// a cost sum that overflowed, one low cell.
inline ReportInputs RiskDifferenceFourLevel()
{
    ReportInputs in;
    in.NumLevels = 4, in.DataType = 2, in.BinaryType = 3;
    in.HasBlocking = 2, in.BlockedCase = 3, in.FirstBlockedLevel = 4;
    in.level[1] = level("Students", "(Nested)", 25, 25);
    in.level[2] = level("Classes", "(Nested)", 2, 2);
    in.level[3] = level("Schools", "(Randomized)", 5, 5);
    in.level[4] = level("Districts", "(Blocked)", 0, 0, 6);
    in.level[4].blockedCheck = true;
    in.level[2].ICC = 0.08, in.level[3].ICC = 0.05, in.level[4].ICC = 0.02;
    in.level[4].CostB = 20000;
    in.level[3].CostT = in.level[3].CostC = 5000;
    in.level[2].CostT = in.level[2].CostC = 1000;
    in.level[1].CostT = in.level[1].CostC = 12.5;
    in.ICCFormat = "0.000";
    in.power = 0.9995;
    // The flag, set by hand, is what tells this zero from the plain zero cost of
    // OddsRatioThreeLevel.
    in.cost = 0, in.costProblem = true;
    in.RD = 0.1, in.esDecimals = 3;
    in.prevCaption = "0.300", in.treatedRateCaption = "0.400", in.rdCaption = "0.100";
    in.pnlN = {"", "25", "25"};
    in.pnlRate = {"", "0.400", "0.600", "0.300", "0.700"};
    in.pnlMean = {"", "10.0", "15.0", "7.5", "17.5"};
    in.pnlPctBad = {"", "1.00%", "0.50%", "4.00%", "12.00%"};
    // Runs parallel to pnlPctBad: the 12.00% at index 4 is marked -1, the cells at 4.00% or less
    // are 0. Index 0 is -1 as well, though it has no cell.
    in.LowCountCells = {-1, 0, 0, 0, -1};
    auto icc = std::make_shared<Sheet>();
    icc->unit = " percentage points";
    icc->cells = {{{4, Icc::ICCW}, "0.020"}, {{3, Icc::ICCW}, "0.050"}, {{2, Icc::ICCW}, "0.080"}};
    auto tau = std::make_shared<Sheet>();
    // Tau is 0.04, so the span is 0.160 and the example is RD plus or minus 0.08.
    tau->cells = {{{4, Tau::LevelW}, "Districts"}, {{4, Tau::TauSqW}, "0.0016"}, {{4, Tau::SpanW}, "0.160"},
                  {{4, Tau::ExampleW}, "0.020 to 0.180"}, {{4, Tau::TauSqA}, "0.0016"},
                  {{4, Tau::SpanA}, "0.160"}, {{4, Tau::ExampleA}, "0.020 to 0.180"}};
    attach(in, icc, tau);
    return in;
}

} // namespace fixtures
