// The program's windows by name. The value is the window's number in the
// window manager's table and its slot in SharedState::WindowStates.
#pragma once

#include <cstddef>

namespace tw {
enum class WindowId : int {
    Design = 1,
    frmAlpha = 2,
    frmDetails = 3,
    frmDisplayICC = 4,
    frmDisplayTauSq = 5,
    frmGroupNames = 6,
    frmLevelNames = 7,
    frmLVar = 8,
    frmScenarios = 9,
    frmScenariosName = 10,
    frmTable = 11,
    frmTips = 12,
    frmXVar = 13,
    xPlot = 14,
    frmProblems = 15,
    frmProblemES = 16,
    frmOptimal = 17,
    frmMDES = 18,
    frmTipsGraph = 19,
    frmStart = 20,
    frmPrint = 22,
    frmDelta = 23,
    frmSetMean = 24,
    frmCounts = 25,
};

// The window's slot in a table by number.
constexpr std::size_t slot(WindowId w) { return static_cast<std::size_t>(w); }
} // namespace tw
