// What the guide and the details texts read of the main window: the design,
// the names, the values of the level rows and the captions as last drawn.
// The main window fills it; tests build it by hand.
#pragma once

#include <QString>

#include <array>
#include <functional>
#include <string>

namespace tw::guide {

enum class Role { None, Nested, Randomized, Blocked };

struct LevelValues {
    double nt = 0, nc = 0, nb = 0;
    double model = 0; // 0 random, 1 fixed
    double q = 0, rsq = 0;
    double costT = 0, costC = 0, costB = 0;
};

struct GuideDesign {
    int numLevels = 2;
    int randomizedAt = 2;
    int dataType = 1;   // 1 means, 2 binary
    int dType = 1;      // 1 within, 2 total
    int binaryType = 1; // 1 odds ratio, 3 risk difference
    int iccMetric = 1;
    int tauSqMetric = 1;
    int iccViewMode = 2;
    std::array<QString, 4> levelNames; // element 0 is level 1
    std::array<QString, 2> groupNames; // treated, control
    std::array<LevelValues, 5> levels; // 1..4

    // Effect size as the main window shows it.
    double currentD = 0; // d on the scale entered
    QString pnld, pnlPrev, SSPanel10, pnlOR, pnlRD;
    double alpha = 0.05;
    int tails = 2;
    double mean = 0;      // txtMean
    int meanDecimals = 0; // decimals txtMean shows
    double reqPower = 0.80;

    int validICC = 1;   // ValidICC(0)
    int validTauSq = 1; // ValidTauSq(0)
    // Cells of the work sheets (row = level, column numbers of the sheets).
    std::function<QString(int row, int col, bool addPoints)> iccInsert;
    std::function<QString(int row, int col)> tauInsert;
    // An amount with the currency symbol.
    std::function<QString(long long amount)> currency;

    // The optimal-design and minimum-effect windows, for the later frames.
    bool optimalToolChecked = false;
    QString optimalToolCaption;
    bool optimalComputeOrResetVisible = false;
    QString optimalStatus;
    bool mdesToolChecked = false;
    QString mdesToolCaption;
    QString mdesStatus;
};

// The one rule for a level's role: above the assignment level blocked, at it
// randomized, below it nested; no role outside 1 to numLevels.
Role roleOf(const GuideDesign &d, int level);
// The lowest blocked level, 0 when no level is blocked.
int lowestBlockedLevel(const GuideDesign &d);

// Names as the texts use them (UTF-8): as entered, and lower-cased.
std::string levelName(const GuideDesign &d, int level);
std::string lowerLevel(const GuideDesign &d, int level);
std::string groupName(const GuideDesign &d, int group);
std::string lowerGroup(const GuideDesign &d, int group);

std::string u8(const QString &s);

// The effect size as a short code: "dw", "dt", "or", "rd", or empty when the
// outcome has none the texts explain.
std::string effectSizeKind(const GuideDesign &d);

} // namespace tw::guide
