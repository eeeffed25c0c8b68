#pragma once

#include "forms/bandkind.h"

#include <string>
#include <string_view>
#include <vector>

// The main window's menu bar, toolbar and every band it opens, in order, with
// the tools' names and captions. The command bar is built from this table.

namespace tw::commands {

using tw::BandKind;

struct ToolSpec {
    std::string name;    // the command key
    std::string caption; // what the tool shows
    std::string tip;     // tool tip; the caption where none of its own
    std::string opens;   // band opened as a submenu, or empty
};

struct BandSpec {
    std::string name;
    std::string caption; // shown only for the menu-bar titles' bands
    BandKind kind;
    std::vector<ToolSpec> tools;
};

const std::vector<BandSpec> &MainBands();
const BandSpec *FindBand(std::string_view name);
// The caption of a tool wherever it appears; its name when it has none.
std::string ToolCaption(std::string_view tool);

} // namespace tw::commands
