#pragma once

#include "host/windowid.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The main window's commands keyed by tool name. A tool's name, never its
// caption, identifies its command; a name without an entry runs no command.

namespace tw::commands {

enum class Cmd {
    // files, scenarios, report, graph, help
    Exit, Clear, Open, Save, AddScenario, RestoreScenario, Report, Graph, HelpDocument, About,
    // windows and views
    ToggleWindow,   // flips its own mark
    ToggleSheet,    // arg: WorkSheet; flips its own mark
    KeptWindow,     // arg2: request while the mark is on
    StdDesigns,
    Details,        // arg: details column code
    ShowOmega,
    IccView, TauView, CountsView, CountsDetail, // arg: mode 1..3
    // display, decimals, steps
    PowerMode, CostMode, // arg: 1 digits, 2 bar
    MaxCostPane,
    StepTool,       // arg: step family, arg2: position in the family
    DecimalsTool,   // arg: decimals family, arg2: decimals 1..4
    LinkN, LinkCost,         // arg: level, arg2: 1 link, 0 unlink
    NStepTool, CostStepTool, // arg: level, arg2: step 1, 10 or 100
    // design settings
    IccEntry,       // arg: 1 ICC, 2 span, 3 limits
    TauEntry,       // arg: TauSqMetric 1..3
    Randomize,      // arg: level
    AddLevel, RemoveLevel,
    OutcomeIndex,   // SetDataType with the tool's name
    Alpha,          // value: alpha
    AlphaEdit,
    Tails,          // arg: 1 or 2
    PowerOption,    // arg: 1 t, 2 normal
    // optimal design and detectable effect
    Optimal, Mdes,
    SetPower,       // value: target power
    Iterations,     // arg: 5, 10, 20 or 30
    LowCounts,      // arg: 1 allow, 0 do not allow
};

enum WorkSheet { SheetLimits = 1, SheetSpreadICC = 2, SheetSpreadTauSq = 3 };

struct CommandSpec {
    Cmd cmd;
    int arg = 0;
    int arg2 = 0;
    double value = 0.0;
    // Band whose tools of the same command (and family) form an option
    // group; empty for groups kept in the bar's own tool list, or no group.
    std::string_view band = {};
    // The window a window or report command names; none for the others.
    std::optional<WindowId> window = {};
};

// Ten inputs whose decimals a group of four tools sets.
struct DecimalsFamily {
    std::string_view input;       // "d", "odds ratio", ...
    std::string_view band;        // "popd"
    std::string_view box;         // "txtd"
    bool perLevel;
    std::string_view captionStem; // "Change d by "; empty: captions are the names
};
std::span<const DecimalsFamily> DecimalsFamilies();
std::string DecimalsToolName(const DecimalsFamily &f, int decimals);
std::string DecimalsToolCaption(const DecimalsFamily &f, int decimals);

// Inputs whose step (multiplier and decimals together) a group of tools sets.
enum class StepSetting { None, SDStep, SpanStep, MeanStep };
struct StepChoice {
    std::string_view amount;   // ".01"
    std::string_view caption;
    int setting;               // the multiplier written (ignored for None)
    int decimals;
};
struct StepFamily {
    std::string_view toolStem; // "Change SD by "
    std::string_view band;
    std::string_view box;
    bool perLevel;
    StepSetting setting;
    std::span<const StepChoice> choices;
};
std::span<const StepFamily> StepFamilies();
std::string StepToolName(const StepFamily &f, const StepChoice &c);

// Per-level link and step tools.
std::string LinkNTool(int level, bool link);
std::string LinkCostTool(int level, bool link);
std::string NStepToolName(int level, int step);
std::string CostStepToolName(int level, int step);
inline constexpr int kSteps[3] = {1, 10, 100};

// The command of a tool, or nullptr for a tool that carries none.
const CommandSpec *FindCommand(std::string_view tool);

struct CommandEntry {
    std::string tool;
    CommandSpec spec;
};
const std::vector<CommandEntry> &CommandTable();

// The option group a tool belongs to, in bar order, and where its marks are
// kept: `band` names the band, empty means the bar's own tool list. A tool of
// no group gives an empty list.
struct OptionGroup {
    std::string_view band;
    std::vector<std::string> tools;
};
OptionGroup OptionGroupOf(std::string_view tool);

// The help documents that ShowdPDF opens, by name.
inline constexpr std::string_view kHelpDocuments[] = {
    "PDF d", "PDF Low cell counts", "Program manual", "Setting limits for range of risk"};

} // namespace tw::commands
