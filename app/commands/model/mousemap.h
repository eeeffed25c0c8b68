#pragma once

#include <span>
#include <string>
#include <string_view>

// What the mouse does on each cell of the main grid, the effect-size and
// result panels and the column headers: the details asked for, the window
// opened after it, and the band that the right button opens.

namespace tw::commands {

enum class AfterClick { None, ShowIcc, ShowTauSq };

// Guide sections, in the order of the guide's table of first frames.
enum GuideSection {
    SecWelcome, SecEffectSize, SecAlphaTails, SecStudyDesign, SecUnits, SecIcc, SecTauSq,
    SecCovariates, SecModel, SecCosts, SecSampleSize, SecScenarios, SecCount
};

struct CellMouse {
    std::string_view cell;      // "pnlNT"
    int detailsCode;            // DetailsColCode
    bool clickForces;           // a single click also opens the details window
    AfterClick after;
    std::string_view band;      // right button; "#" is replaced by the level, empty: none
    bool rightEditsNames;       // right button opens the level-names dialog instead
};
std::span<const CellMouse> GridCells();
const CellMouse *FindGridCell(std::string_view cell);
// The band a right click on that cell of that level opens; empty for none
// (or for a level outside 1 to 4 on a per-level band).
std::string CellBand(const CellMouse &cell, int level);

// The single panels: right-button bands, and whether the left button and a
// double-click take the effect-size guide step.
struct PanelMouse {
    std::string_view panel;
    std::string_view band;      // right button, empty: none
    bool effectSizeRow;         // left: guide step; double-click: details with level 0
};
std::span<const PanelMouse> Panels();
const PanelMouse *FindPanel(std::string_view panel);

struct HeaderMouse {
    int index;                  // SSPanel1(index)
    GuideSection section;
    int detailsCode;
    std::string_view band;      // right button, empty: none
    bool rightEditsNames;
};
const HeaderMouse *FindHeader(int index);

inline constexpr int kEffectSizeDetails = 12;

} // namespace tw::commands
