// The state every window of the program reads: the design's kind and names,
// the module settings and the last results. The main window holds it; a
// satellite reads what it needs through its own port. The screen's steps,
// links, display modes and preferences live in the study.
#pragma once

#ifdef TW_SATELLITE_LIBRARY
#error "sharedstate.h is the main window's; a satellite reads the study and asks through its own port"
#endif

#include "windowspins.h"

#include <QString>
#include <array>

namespace tw {
class NumBox;

struct SharedState {
    // ================================================================
    // Shared state of the application (every subsystem reads it)
    // ================================================================
    bool ResetFrames = false;
    bool OptimalRedisplay = false;
    int MdesRefresh = 0; // -1 true, 0 false
    int LabelCorner = 0;
    tw::NumBox *XVar = nullptr, *SeriesVar = nullptr; // txtNone when no graph variable
    std::array<int, 2> PanelColors{};   // RGB long values
    std::array<int, 31> WindowStates{}; // by window number 1..30
    bool FirstActivation = false;
    QString CurrentFile;
    int TipFrame = 0;
    std::array<int, 2> NamesDirty{};
    int LowestBlockedLevel = 0;
    // The command line: the path of a project file to open, taken whole.
    QString CommandLine;

    // ================================================================
    // State of the main window's procedures
    // ================================================================
    std::array<QString, 6> DecFormats;
    std::array<double, 4> AlphaLadder{};
    int GraphCostFlag = 0;
    std::array<int, 4> CountCellNumbers{};
    std::array<QString, 5> DesignTitles; // by assignment level 1..4
    int DetailsCol = 0, DetailsLevel = 0;

    // What the last layout decided for the spin buttons of the ICC and
    // tau-squared windows, for those windows to apply when they lay out.
    tw::design::IccWindowSpins IccWindowSpinState;
    tw::design::TauWindowSpins TauWindowSpinState;
};
} // namespace tw
