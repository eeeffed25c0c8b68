// The study design as data: which cells of the level grid show for a design,
// the header and role captions, the assignment level, the design titles and
// the places of the rows and of the area under the grid. No widgets: the
// main window reads its settings into `Settings`, asks for the layout and
// writes it onto its controls.
#pragma once

#include "host/windowspins.h"

#include <QString>
#include <array>
#include <optional>

namespace tw {
struct Study;
}

namespace tw::design {

inline constexpr int MinLevels = 2;
inline constexpr int MaxLevels = 4;

// A number of levels the grid can show.
bool validNumLevels(int numLevels);
// An assignment level of a design with that many levels.
bool validAssignmentLevel(int level, int numLevels);

Vis visIf(bool shown);

// The design settings the layout reads. Index 0 of `blocked` is unused.
struct Settings {
    int numLevels = 2;
    std::array<bool, 5> blocked{}; // chkMatch(i) not 0
    int dataType = 1;              // 1 means, 2 binary
    int dType = 2;                 // 1 within, 2 total
    int binaryType = 0;            // 1 odds ratio, 3 risk difference
    int iccMetric = 1;             // 1 ICC, 2 span
    int tauSqMetric = 2;           // 1 tau-squared, 2 span of effects, 3 omega
    int tauViewMode = 2;           // 1 off, 2 automatic, 3 on
};
// The settings of the study the main window holds.
Settings settingsOf(const tw::Study &s);

// The cells of one level row.
struct RowCells {
    bool rowShown = false;
    int top = 0; // row panel top in twips, meaningful when shown
    Vis nt = Vis::Keep, nc = Vis::Keep, nb = Vis::Keep;
    Vis costT = Vis::Keep, costC = Vis::Keep, costB = Vis::Keep;
    Vis icc = Vis::Keep, mRange = Vis::Keep;
    Vis tauSq = Vis::Keep, dRange = Vis::Keep, omega = Vis::Keep;
    Vis q = Vis::Keep, rsq = Vis::Keep;
    Vis spnModel = Vis::Keep, chkMatch = Vis::Keep;
    bool modelRandom = false; // txtModel forced to 0 (random)
};

// The effect-size rows pnlesOuter(0..8) and the panels inside them.
struct EffectRows {
    std::array<bool, 9> outer{}; // index 6 (title row) is never touched
    bool prev = false, oddsRatio = false, riskRatio = false, riskDiff = false, p2 = false;
    bool explain = false;
    int spnDRow = 0; // 7 or 8: the row the d spinner moves into; 0 leaves it
};

struct GridLayout {
    std::array<RowCells, 5> rows{}; // 1..4
    std::optional<QString> iccHeader; // SSPanel1(1)
    std::optional<QString> hetHeader; // SSPanel1(10)
    IccWindowSpins iccWindow;
    TauWindowSpins tauWindow;
    int randomizedAt = 0;
    std::array<std::optional<QString>, 5> titles; // DesignTitles(1..4); none keeps the old text
    std::optional<bool> showTauSq;                // argument of ShowTauSq; none: not called
    EffectRows effect;
    bool countsMenuShown = false;
};

// The heterogeneity cells of a level row: all hidden when not blocked, the
// entry mode's cell when blocked; Keep for a mode other than 1 to 3.
struct HeterogeneityCells {
    Vis tauSq = Vis::Keep, dRange = Vis::Keep, omega = Vis::Keep;
};
HeterogeneityCells heterogeneityFor(bool blocked, int tauSqMetric);
// The tau-squared window's spinners of rows 2 to 4 for an entry mode.
TauWindowSpins tauWindowSpinsFor(int tauSqMetric);

// The layout of a design; none when the number of levels is outside 2 to 4.
std::optional<GridLayout> layoutFor(const Settings &s);

// The assignment level: the highest level up to numLevels that is not blocked
// (level 1 never is).
int randomizedAtFor(const std::array<bool, 5> &blocked, int numLevels);

// DesignTitles(1..4) for a number of levels; entries above it stay none.
std::array<std::optional<QString>, 5> designTitles(int numLevels);

// Header captions; none for a mode that leaves the caption unchanged.
std::optional<QString> iccHeaderCaption(int iccMetric, int dataType);
std::optional<QString> hetHeaderCaption(int tauSqMetric);

// Role captions.
inline const QString RoleNested = QStringLiteral("(Nested)");
inline const QString RoleRandomized = QStringLiteral("(Randomized)");
inline const QString RoleBlocked = QStringLiteral("(Blocked)");
QString roleCaption(int level, int assignmentLevel);

// What DoRandomize writes for an assignment level.
struct Randomization {
    std::array<bool, 5> blocked{};     // chkMatch(1..4)
    std::array<QString, 5> roles;      // pnlLevel(1..4)
    int lowestBlockedLevel = 0;
};
Randomization randomizationFor(int level, int numLevels);
// The lowest level 2..numLevels whose role caption reads "(Blocked)", else 0.
int lowestBlockedLevel(const std::array<QString, 5> &roles, int numLevels);

// The flags after a click on chkMatch(index) that left it at value: checking
// blocks every level above, clearing unblocks every level below.
std::array<bool, 5> afterMatchClick(std::array<bool, 5> blocked, int index, int value, int numLevels);

// Row tops: the top level at 1220, each lower level 600 further down.
inline constexpr int RowTopStart = 620;
inline constexpr int RowPitch = 600;
int rowTop(int level, int numLevels);

// The area under the grid.
struct LowerAreaInput {
    int row1Top = 0, row1Height = 0;
    int line2Right = 0;
    int esOuter7Width = 0, esOuter0Left = 0;
    int powerWidth = 0, costWidth = 0, alphaWidth = 0;
};
struct LowerArea {
    int B = 0;
    int line2Y = 0;
    int effectLeft = 240, effectTop = 0, effectWidth = 0, effectHeight = 2295;
    int powerLeft = 0, costLeft = 0, alphaLeft = 0; // all at top B
};
LowerArea lowerArea(const LowerAreaInput &in);

// Tops of the effect-size rows, from the heights of rows 1 and 2.
struct EffectRowTops {
    std::array<int, 9> outer{}; // index 6 untouched
    int explain = 0;
};
EffectRowTops effectRowTops(int row1Height, int row2Height);

} // namespace tw::design
