// The X and series tools of the graph window: the tool of each input code,
// the input a tool stands for, the order of the two bands, and the plan of
// captions, visibility and separators that each build applies to them.
#pragma once

#include "study/graphvars.h"

#include <array>
#include <map>
#include <string>
#include <vector>

namespace tw::graphwin {

using tw::powergraph::VarKind;

// "Number of Level 2" for codes 2 and 6; empty for none.
std::string ToolSuffix(int code);
inline std::string XTool(int code) { return "X " + ToolSuffix(code); }
inline std::string LTool(int code) { return "L " + ToolSuffix(code); }

// What a tool of either band names: the kind and level of the input (the
// number tools give NT; the click reads blocking), none for "L None".
struct ToolTarget {
    bool xTool = false;
    bool seriesTool = false;
    bool none = false; // "L None"
    VarKind kind = VarKind::None;
    int level = 0;
};
// Nothing set for a name of neither band.
ToolTarget TargetOf(const std::string &toolName);

// The tools of each band in their order with their stored captions; the
// X band ends with "Modify range for X-axis", the series band starts with "L None".
struct ToolSpec {
    std::string name, caption;
    bool separator = false;
};
std::vector<ToolSpec> XBandTools();
std::vector<ToolSpec> LBandTools();

// What the menus read of the design.
struct MenuDesign {
    int NumLevels = 2;
    std::array<std::string, 4> LevelNames{}; // element 0 = level 1
    int DataType = 1, DType = 1, BinaryType = 1, IccMetric = 1, TauSqMetric = 1;
    std::array<bool, 5> blocked{};   // chkMatch set, by level
    std::array<double, 5> covariates{}; // txtQ, by level
};

struct MenuTool {
    std::string caption;
    bool visible = true;
    bool separator = false;
};
using MenuState = std::map<std::string, MenuTool>;

// Both bands as they stand before the first build.
MenuState InitialMenus();
// One build's rewrite of captions, visibility and separators; what it does
// not name keeps its state from before.
void PlanMenus(MenuState &menus, const MenuDesign &d);

} // namespace tw::graphwin
