// Everything a report reads of the current design, taken from the main
// window's controls, the module state and the last computation. The report
// builders see nothing else, so they run without a window.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace tw::reports {

// The role captions of the level rows.
inline constexpr const char *kRoleNested = "(Nested)";
inline constexpr const char *kRoleRandomized = "(Randomized)";
inline constexpr const char *kRoleBlocked = "(Blocked)";

struct LevelInputs {
    std::string name; // as entered
    std::string role; // caption of pnlLevel
    bool blockedCheck = false; // chkMatch set
    double NT = 0, NC = 0, NB = 0;
    double Model = 0; // 0 random, 1 fixed
    double Q = 0;     // number of covariates
    std::string QText; // txtQ as displayed
    double Rsq = 0;
    double ICC = 0;
    double CostT = 0, CostC = 0, CostB = 0;
    // Captions the refresh writes into the grid.
    std::string pnlQ, pnlRsq, pnlModel;
};

struct ReportInputs {
    int NumLevels = 2;
    int DataType = 1;   // 1 means, 2 binary
    int DType = 1;      // 1 within, 2 total
    int BinaryType = 1; // 1 odds ratio, 3 risk difference
    int IncludeSpans = 1; // 1 include, 2 leave out
    int ShowCosts = 1;    // 1 show, 2 leave out
    int HasBlocking = 1;  // 2 when some level is blocked
    int BlockedCase = 0;
    int FirstBlockedLevel = 0;

    std::array<LevelInputs, 5> level; // by level 1..4
    std::array<std::string, 2> groups = {"Treated", "Control"};

    double alpha = 0.05;
    int tails = 2;
    double power = 0;
    std::int32_t cost = 0;
    bool costProblem = false; // a cost sum overflowed: no total exists

    // Effect size.
    double dW = 0, dT = 0;   // d on the within and the total scale
    double sdW = 1, sdT = 1; // level-1 standard deviations as the ICC sheet shows them
    double OR = 1;
    double RD = 0;
    int esDecimals = 3;      // decimals of the effect-size captions
    std::string prevCaption, treatedRateCaption, rdCaption;

    // Formats of the work sheets.
    std::string ICCFormat = "0.000";

    // Texts of the ICC and tau-squared work sheets (level, column[, units]).
    std::function<std::string(int, int, bool)> icc;
    std::function<std::string(int, int)> tau;

    // Money as the main window writes it.
    std::string currencySymbol = "$";
    int currencyPosition = 1;
    std::string groupSeparator = ",";

    // The cell-count window's captions and the low-count flags.
    std::array<std::string, 3> pnlN;       // 1 treated, 2 control
    std::array<std::string, 5> pnlRate, pnlMean, pnlPctBad; // by cell 1..4
    std::array<int, 5> LowCountCells{};    // -1 low; element 0 any cell
};

} // namespace tw::reports
