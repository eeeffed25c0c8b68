/*
 * Maps each tool name to a command with its arguments, so that a click can be handled by command
 * kind instead of by text. Small family tables describe the decimals and step tools, and the
 * naming functions turn them, the levels and the steps into keys; the bands use the same
 * functions, which keeps both sides on the same spelling. The full table is built once, and an
 * index by name is laid over it for lookups. Option groups, the tools that belong together as
 * alternatives, are worked out by comparing entries of that table.
 */
#include "commands/model/commandtable.h"

#include <unordered_map>

namespace tw::commands {

namespace {

// A row's position becomes the family number stored in the command, so inserting or reordering
// rows renumbers the families after it. The last three rows have an empty caption stem, and their
// tools show their names instead.
constexpr DecimalsFamily kDecimals[] = {
    {"d", "popd", "txtd", false, "Change d by "},
    {"odds ratio", "popOR", "txtOR", false, "Change odds ratio by "},
    {"risk ratio", "popRR", "txtRR", false, "Change risk ratio by "},
    {"risk difference", "popRD", "txtRD", false, "Change risk difference by "},
    {"prevalence", "popPrevalence", "txtPrev", false, "Change prevalence by "},
    {"P2", "popP2", "txtP2", false, "Change P2 by "},
    {"R-squared", "popR-squared", "txtRsq", true, "Change R-squared by "},
    {"ICC", "popICC", "txtICC", true, ""},
    {"omega", "popOmega", "txtOmega", true, ""},
    {"tau-squared", "popTauSq", "txtTauSq", true, ""},
};

// The position in this list is stored as the second argument of the step command, and the first
// text becomes part of the tool name. Changing either changes what a key or a stored position
// refers to.
constexpr StepChoice kSdChoices[] = {
    {".01", "Change SD by .01", 1, 2},  {".10", "Change SD by .10", 1, 1},
    {"1", "Change SD by 1", 1, 0},      {"10", "Change SD by 10", 10, 0},
    {"100", "Change SD by 100", 100, 0},
};
constexpr StepChoice kMRangeChoices[] = {
    {".01", "Change span by .01", 1, 2},  {".10", "Change span by .10", 1, 1},
    {"1", "Change span by 1", 1, 0},      {"10", "Change span by 10", 10, 0},
    {"100", "Change span by 100", 100, 0},
};
// The key uses ".10" while the caption shows "0.10", so the tool is "Change DRange by .10" and
// reads "Change span by 0.10".
constexpr StepChoice kDRangeChoices[] = {
    {".01", "Change span by .01", 0, 2},
    {".10", "Change span by 0.10", 0, 1},
};
constexpr StepChoice kMeanChoices[] = {
    {".01", "Change mean by .01", 1, 2},  {".10", "Change mean by .10", 1, 1},
    {"1", "Change mean by 1", 1, 0},      {"10", "Change mean by 10", 10, 0},
    {"100", "Change mean by 100", 100, 0},
};

// Row order matters here as in kDecimals: buildTable numbers the families from 0, so the mean
// family is 3.
const StepFamily kStepFamilies[] = {
    {"Change SD by ", "popSD", "txtSD", false, StepSetting::SDStep, kSdChoices},
    {"Change MRange by ", "popMRange", "txtMRange", true, StepSetting::SpanStep, kMRangeChoices},
    {"Change DRange by ", "popDRange", "txtDRange", true, StepSetting::None, kDRangeChoices},
    {"Change mean by ", "popMean", "txtMean", false, StepSetting::MeanStep, kMeanChoices},
};

// Indexed by the number of decimals, with an empty entry at 0 so that 1 gives "0.1" and 3 gives
// "0.001".
constexpr std::string_view kDecimalAmounts[] = {"", "0.1", "0.01", "0.001", "0.0001"};

std::string levelText(int level) { return std::to_string(level); }

// Lists the commands in one pass. The meaning of the arguments depends on the command: a mode, a
// level, a family number or a value. A band is given where the tools form an option group within
// that band.
std::vector<CommandEntry> buildTable()
{
    std::vector<CommandEntry> t;
    auto add = [&t](std::string tool, CommandSpec spec) { t.push_back({std::move(tool), spec}); };

    // Files, scenarios, report, graph and help.
    add("Exit", {Cmd::Exit});
    add("Clear", {Cmd::Clear});
    add("Open", {Cmd::Open});
    // Save and SaveAs share one command and differ only in the argument, 0 or 1.
    add("Save", {Cmd::Save, 0});
    add("SaveAs", {Cmd::Save, 1});
    add("Add scenario", {Cmd::AddScenario});
    add("Restore scenario", {Cmd::RestoreScenario});
    add("gfrmPrint", {.cmd = Cmd::Report, .window = WindowId::frmPrint});
    add("Graph", {Cmd::Graph});
    add("PDF d", {Cmd::HelpDocument});
    add("PDF Low cell counts", {Cmd::HelpDocument});
    add("Program manual", {Cmd::HelpDocument});
    add("About", {Cmd::About});

    // Windows and views.
    add("gfrmControlMean", {.cmd = Cmd::ToggleWindow, .window = WindowId::frmSetMean});
    add("gfrmDelta", {.cmd = Cmd::ToggleWindow, .window = WindowId::frmDelta});
    add("gfrmCounts", {.cmd = Cmd::ToggleWindow, .window = WindowId::frmCounts});
    add("FrmLimits", {Cmd::ToggleSheet, SheetLimits});
    add("Debug ICC", {Cmd::ToggleSheet, SheetSpreadICC});
    add("Debug Tau-sq", {Cmd::ToggleSheet, SheetSpreadTauSq});
    add("gfrmScenarios", {.cmd = Cmd::KeptWindow, .arg2 = 1, .window = WindowId::frmScenarios});
    add("gfrmTips", {.cmd = Cmd::KeptWindow, .arg2 = 1, .window = WindowId::frmTips});
    add("gfrmDetails", {.cmd = Cmd::KeptWindow, .arg2 = 1, .window = WindowId::frmDetails});
    add("gfrmLevelNames", {.cmd = Cmd::KeptWindow, .arg2 = 0, .window = WindowId::frmLevelNames});
    add("gfrmGroupNames", {.cmd = Cmd::KeptWindow, .arg2 = 0, .window = WindowId::frmGroupNames});
    add("StdDesigns", {Cmd::StdDesigns});
    add("Show details colBlocked", {Cmd::Details, 1});
    add("Show details colICC", {Cmd::Details, 4});
    add("Show details colMSpan", {Cmd::Details, 5});
    add("Show details colTauSq", {Cmd::Details, 6});
    add("Show details colDSpan", {Cmd::Details, 7});
    add("Show details colOmega", {Cmd::Details, 8});
    add("Show details colCost", {Cmd::Details, 11});
    add("Show details colES", {Cmd::Details, 12});
    add("Show omega", {Cmd::ShowOmega});
    const char *modes[] = {"always off", "automatic", "always on"};
    // The argument counts from 1 while the array counts from 0, so "ICC Schematic automatic" gets
    // 2.
    for (int m = 1; m <= 3; ++m) {
        add(std::string("ICC Schematic ") + modes[m - 1], {Cmd::IccView, m, 0, 0, "popICCView"});
        add(std::string("TauSq Schematic ") + modes[m - 1], {Cmd::TauView, m, 0, 0, "popTauSqView"});
        add(std::string("Counts Schematic ") + modes[m - 1], {Cmd::CountsView, m, 0, 0, "popCountsView"});
    }
    add("Level of detail - None", {Cmd::CountsDetail, 1, 0, 0, "popCountsView"});
    add("Level of detail - Moderate", {Cmd::CountsDetail, 2, 0, 0, "popCountsView"});
    add("Level of detail - Full", {Cmd::CountsDetail, 3, 0, 0, "popCountsView"});

    // Display, decimals and steps.
    add("Show power using digits", {Cmd::PowerMode, 1});
    add("Show power using graph", {Cmd::PowerMode, 2});
    add("Show cost using digits", {Cmd::CostMode, 1});
    add("Show cost using graph", {Cmd::CostMode, 2});
    add("Set maximum cost", {Cmd::MaxCostPane});
    // Family and position are counted while walking the tables: "Change mean by 10" gets family 3
    // and position 3, because its choice list starts .01, .10, 1, 10.
    int family = 0;
    for (const auto &f : kStepFamilies) {
        int pos = 0;
        for (const auto &c : f.choices)
            add(StepToolName(f, c), {Cmd::StepTool, family, pos++, 0, f.band});
        ++family;
    }
    // Counting restarts at 0 because the decimals commands number their own table. Their second
    // argument is the number of decimals itself, not a position.
    family = 0;
    for (const auto &f : kDecimals) {
        for (int n = 1; n <= 4; ++n)
            add(DecimalsToolName(f, n), {Cmd::DecimalsTool, family, n, 0, f.band});
        ++family;
    }
    // The first argument is the level. The second is 1 or 0 for link and unlink, and the step size
    // for the increment tools.
    for (int k = 1; k <= 4; ++k) {
        add(LinkNTool(k, true), {Cmd::LinkN, k, 1});
        add(LinkNTool(k, false), {Cmd::LinkN, k, 0});
        add(LinkCostTool(k, true), {Cmd::LinkCost, k, 1});
        add(LinkCostTool(k, false), {Cmd::LinkCost, k, 0});
        for (int s : kSteps) {
            add(NStepToolName(k, s), {Cmd::NStepTool, k, s});
            add(CostStepToolName(k, s), {Cmd::CostStepTool, k, s});
        }
    }

    // Design settings.
    add("Enter ICC", {Cmd::IccEntry, 1, 0, 0, "popICCView"});
    add("Enter span for prevalence", {Cmd::IccEntry, 2, 0, 0, "popICCView"});
    add("Enter limits", {Cmd::IccEntry, 3, 0, 0, "popICCView"});
    add("Enter tau-squared", {Cmd::TauEntry, 1, 0, 0, "popTauSqView"});
    add("Enter range of effects", {Cmd::TauEntry, 2, 0, 0, "popTauSqView"});
    add("Enter omega", {Cmd::TauEntry, 3, 0, 0, "popTauSqView"});
    for (int k = 4; k >= 1; --k)
        add("Randomize Level " + levelText(k), {Cmd::Randomize, k});
    add("Add a level", {Cmd::AddLevel});
    add("Remove a level", {Cmd::RemoveLevel});
    add("Mean difference W", {Cmd::OutcomeIndex});
    add("Mean difference T", {Cmd::OutcomeIndex});
    add("Odds ratio", {Cmd::OutcomeIndex});
    add("Risk difference", {Cmd::OutcomeIndex});
    // The level of alpha travels in the fourth field, the value; the two integer arguments stay 0.
    add("Alpha = 0.01", {Cmd::Alpha, 0, 0, 0.01});
    add("Alpha = 0.05", {Cmd::Alpha, 0, 0, 0.05});
    add("Alpha = 0.10", {Cmd::Alpha, 0, 0, 0.1});
    add("Alpha = 0.20", {Cmd::Alpha, 0, 0, 0.2});
    add("gfrmAlpha", {Cmd::AlphaEdit, 2});
    add("One-tailed test", {Cmd::Tails, 1});
    add("Two-tailed test", {Cmd::Tails, 2});
    add("Use t-distribution", {Cmd::PowerOption, 1, 0, 0, "popOptions"});
    add("Use Z-distribution", {Cmd::PowerOption, 2, 0, 0, "popOptions"});

    // Optimal design and detectable effect.
    add("gfrmOptimal", {Cmd::Optimal, 17});
    add("gfrmMDES", {Cmd::Mdes, 18});
    const int powers[] = {80, 85, 90, 95, 99};
    // Dividing by 100.0 keeps the fraction, so 80 is stored as 0.8; integer division would give 0.
    for (int p : powers)
        add("Set power " + std::to_string(p), {Cmd::SetPower, p, 0, p / 100.0, "popSetPower"});
    const int iterations[] = {5, 10, 20, 30};
    for (int n : iterations)
        add("For optimal design use " + std::to_string(n) + " iterations",
            {Cmd::Iterations, n, 0, 0, "popIterations"});
    add("Allow low cell counts", {Cmd::LowCounts, 1, 0, 0, "popCountsView"});
    add("Do not allow low cell counts", {Cmd::LowCounts, 0, 0, 0, "popCountsView"});
    return t;
}

// Tools of one option group share the command and, for families, the family
// (band groups) or the level (tool-list groups).
bool sameGroup(const CommandSpec &a, const CommandSpec &b)
{
    // The command is compared first because one band can hold several groups: "Enter ICC" and "ICC
    // Schematic automatic" both name popICCView but are separate choices.
    if (a.cmd != b.cmd)
        return false;
    switch (a.cmd) {
    case Cmd::StepTool:
    case Cmd::DecimalsTool:
    case Cmd::LinkN:
    case Cmd::LinkCost:
    case Cmd::NStepTool:
    case Cmd::CostStepTool:
        // Here arg is the family or the level, so the link and unlink tools of level 2 belong
        // together while those of level 3 form another group.
        return a.arg == b.arg;
    default:
        return a.band == b.band;
    }
}

// These tools carry no band in the table because each one sits in several bands, such as popUnits
// and popLinkN2. Their group is known by its list of tools instead.
bool isToolListGroup(Cmd c)
{
    return c == Cmd::LinkN || c == Cmd::LinkCost || c == Cmd::NStepTool || c == Cmd::CostStepTool;
}

} // namespace

std::span<const DecimalsFamily> DecimalsFamilies() { return kDecimals; }
std::span<const StepFamily> StepFamilies() { return kStepFamilies; }

// The singular form is used for 1 only. The result is a lookup key, so a change of wording changes
// the key as well.
std::string DecimalsToolName(const DecimalsFamily &f, int decimals)
{
    return "Use " + std::to_string(decimals) + (decimals == 1 ? " decimal place for " : " decimal places for ") +
           std::string(f.input);
}

// Joins the stem and the amount, so the d row with 2 decimals reads "Change d by 0.01". An empty
// stem or a count outside 1 to 4 falls back to the tool name, which also keeps the array index in
// range.
std::string DecimalsToolCaption(const DecimalsFamily &f, int decimals)
{
    if (f.captionStem.empty() || decimals < 1 || decimals > 4)
        return DecimalsToolName(f, decimals);
    return std::string(f.captionStem) + std::string(kDecimalAmounts[decimals]);
}

// The stem already ends in a space, so "Change SD by " and ".10" join to "Change SD by .10".
std::string StepToolName(const StepFamily &f, const StepChoice &c)
{
    return std::string(f.toolStem) + std::string(c.amount);
}

std::string LinkNTool(int level, bool link)
{
    return std::string(link ? "Link" : "Unlink") + " N for Level " + levelText(level);
}

std::string LinkCostTool(int level, bool link)
{
    return std::string(link ? "Link" : "Unlink") + " cost for Level " + levelText(level);
}

std::string NStepToolName(int level, int step)
{
    return "Increment Level " + levelText(level) + " by " + std::to_string(step);
}

// The word "cost" keeps these keys apart from the unit steps: "Increment Level 2 cost by 10"
// against "Increment Level 2 by 10".
std::string CostStepToolName(int level, int step)
{
    return "Increment Level " + levelText(level) + " cost by " + std::to_string(step);
}

// The table must not change after it is built, because the index in FindCommand holds pointers
// into its entries.
const std::vector<CommandEntry> &CommandTable()
{
    static const std::vector<CommandEntry> table = buildTable();
    return table;
}

// Returns null for a name without a command, such as "Set power", which only opens a band.
const CommandSpec *FindCommand(std::string_view tool)
{
    static const std::unordered_map<std::string, const CommandSpec *> index = [] {
        std::unordered_map<std::string, const CommandSpec *> m;
        // If a name were entered twice, emplace would keep the first entry.
        for (const auto &e : CommandTable())
            m.emplace(e.tool, &e.spec);
        return m;
    }();
    const auto it = index.find(std::string(tool));
    return it == index.end() ? nullptr : it->second;
}

// Returns the alternatives that go with a tool, the tool itself included, in table order. "Enter
// limits" gives the band popICCView and the three entry tools; "Link N for Level 2" gives no band
// and the link pair of that level.
OptionGroup OptionGroupOf(std::string_view tool)
{
    OptionGroup g;
    const CommandSpec *spec = FindCommand(tool);
    if (!spec)
        return g;
    const bool toolList = isToolListGroup(spec->cmd);
    // A command with neither a band nor a tool list, such as "Exit", belongs to no group. Without
    // this test, commands of one kind with empty bands would be grouped together.
    if (!toolList && spec->band.empty())
        return g;
    g.band = toolList ? std::string_view{} : spec->band;
    for (const auto &e : CommandTable())
        if (sameGroup(e.spec, *spec))
            g.tools.push_back(e.tool);
    return g;
}

} // namespace tw::commands
