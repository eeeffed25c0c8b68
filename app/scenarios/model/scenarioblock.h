// The scenario store and the layout of one scenario block: 30 text columns, a
// header row 0, then blocks of 100 rows, each carrying its name in column 0
// of every row. Plain data and functions over the grid, free of widgets.
#pragma once

#include "forms/grid.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace tw {
struct Study;
}

namespace tw::scenarios {

inline constexpr int StoreCols = 30;
inline constexpr int BlockRows = 100;
// The block that carries the current screen inside a project file.
inline const QString WorkingBlockName = QStringLiteral("System ABCDE");

// Columns of the level rows (block rows 1 to 4).
enum LevelCol {
    ColName = 0, ColLevelName = 1, ColBlocked = 2, ColNT = 3, ColNC = 4, ColNB = 5, ColICC = 6, ColMRange = 7,
    ColTauSq = 8, ColDRange = 9, ColOmega = 10, ColQ = 16, ColRsq = 17, ColModel = 18, ColCostT = 19,
    ColCostC = 20, ColCostB = 21,
    // Block row 1 only: what the scenario list shows.
    ColDescription = 22, ColPower = 23, ColCost = 24,
};

// Block rows of the keyed settings; the key stands in column 1, values from 2.
enum BlockRow {
    RowNumLevels = 5, RowDataType, RowBinaryType, Rowd, RowPrev, RowP2, RowOR, RowRR, RowRD, RowAlpha, RowTails,
    RowPowermode, RowCostmode, RowICC, RowMRange, RowTauSq, RowDRange, RowOmega,
    RowLinkN4 = 31, RowLinkN3, RowLinkN2, RowLinkN1, RowLinkCost4, RowLinkCost3, RowLinkCost2, RowLinkCost1,
    RowReqPower, RowPowerOption, RowMaxCost, RowGroupNames, RowIccMetric, RowTauSqMetric, RowMean, RowSD,
    RowScenarioNumber, RowDType,
    RowCurrency = 50, RowRandomizedLevel, RowDelta, RowFont, RowPaper, RowCountsView, RowCountsDetail,
    RowIterations, RowLowCounts, RowRsq, RowShowspans, RowShowCosts,
};
// Link and step rows hold level 4 first.
inline constexpr int linkNRow(int level) { return RowLinkN1 - (level - 1); }
inline constexpr int linkCostRow(int level) { return RowLinkCost1 - (level - 1); }

// The key label of a keyed row, empty for rows without one.
QString RowKey(int blockRow);

struct LevelValues {
    QString name;
    int blocked = 0;
    double nt = 0, nc = 0, nb = 0, icc = 0, mRange = 0, tauSq = 0, dRange = 0, omega = 0;
    double q = 0, rsq = 0, model = 0, costT = 0, costC = 0, costB = 0;
};

struct ShownValue {
    double value = 0;
    int decimals = 0;
};

// Everything one block holds, as the main window hands it over.
struct ScenarioValues {
    std::array<LevelValues, 5> levels; // 1 to 4
    std::optional<double> power1000;   // nothing while the design is invalid
    std::optional<std::int32_t> cost;  // nothing when the total could not be added up
    double numLevels = 0;
    int dataType = 0, binaryType = 0, dType = 0;
    ShownValue d, prev, p2, oddsRatio, riskRatio, riskDifference;
    double alpha = 0, tails = 0;
    int powermode = 0, costmode = 0;
    int iccDecimals = 0, mRangeDecimals = 0, tauSqDecimals = 0, dRangeDecimals = 0, omegaDecimals = 0,
        rsqDecimals = 0;
    int spanStep = 0;
    std::array<bool, 5> linkN{}, linkCost{}; // by level 1..4
    std::array<int, 5> nStep{}, costStep{};
    std::optional<int> reqPowerPercent;
    int powerOption = 0;
    double maxCost = 0;
    std::array<QString, 2> groupNames;
    int iccMetric = 0, tauSqMetric = 0;
    ShownValue mean, sd;
    int meanStep = 0, sdStep = 0;
    int scenarioNumber = 0;
    QString currencySymbol;
    int currencyPosition = 0;
    int randomizedLevel = 0;
    double delta = 0;
    int font = 0, paper = 0, countsViewMode = 0, countsDetail = 0, optimalIterations = 0;
    bool allowLowCounts = false;
    int showspans = 0, showCosts = 0;
};

// The screen of the study the main window holds, as one block's values.
ScenarioValues scenarioValuesOf(const tw::Study &s);

// The text forms the store keeps: numbers exact and free of the locale.
QString NumberText(double v);
QString WholeText(std::int64_t v);
QString TruthText(bool v);
// A cell read as a number: empty or not a number gives 0.
double CellNumber(const FlexGrid &store, int row, int col);
// The same, rounded half to even to a whole number in the int range.
int CellWhole(const FlexGrid &store, int row, int col);

// Appends one block holding the values under the name.
void SaveScenario(FlexGrid &store, const QString &name, const QString &description, const ScenarioValues &v);
// Removes every row below the header whose column 0 equals the name.
void DeleteScenario(FlexGrid &store, const QString &name);
// The start row of the first block of that name, or 0 when none has it.
int FindBlock(const FlexGrid &store, const QString &name);
// Reads the block starting at that row back, cell by cell as the restore does.
ScenarioValues ReadBlock(const FlexGrid &store, int startRow);
// Renames the first block of the old name and gives it the description.
void ReplaceName(FlexGrid &store, const QString &oldName, const QString &newName, const QString &description);
// Empties the store to its header row.
void ClearStore(FlexGrid &store);
// The number of blocks of a well-formed store.
inline int BlockCount(const FlexGrid &store) { return (store.Rows() - 1) / BlockRows; }

} // namespace tw::scenarios
