/*
 * Builds the menu bar, the toolbar and the popup bands as one table, made on the first request and
 * then shared. Apart from the menu titles, band contents are listed as tool names, and each name
 * is turned into a full entry by a caption lookup, so a caption is written once however many bands
 * hold the tool. Names for decimals, steps and links come from the functions of the command table,
 * which keeps the bands and the commands on the same keys. The list of menu titles also supplies
 * the captions of the popups it opens.
 */
#include "commands/model/bands.h"
#include "grid/model/findrow.h"

#include "commands/model/commandtable.h"

#include <initializer_list>
#include <unordered_map>

namespace tw::commands {

namespace {

// One row of a lookup from tool name to text, used for captions and for toolbar tips. The views
// point at string literals, so rows can be constexpr and never dangle.
struct Caption {
    std::string_view tool;
    std::string_view caption;
};

// Tools whose caption differs from their name.
constexpr Caption kCaptions[] = {
    {"Clear", "New"},
    {"Open", "&Open"},
    {"Save", "&Save"},
    {"SaveAs", "Save &As..."},
    {"Add scenario", "Add main panel to scenarios"},
    {"Restore scenario", "Restore scenario to main panel"},
    {"gfrmPrint", "Report"},
    {"PDF d", "Explain d (within) and d (total)"},
    {"PDF Low cell counts", "Show PDF about low cell counts"},
    {"Program manual", "Program manual (PDF)"},
    {"About", "About Tallwick"},
    {"gfrmControlMean", "Control-group mean"},
    {"gfrmDelta", "Set limits for odds ratio"},
    {"gfrmCounts", "Show expected cell counts"},
    {"gfrmScenarios", "Show scenarios"},
    {"gfrmTips", "Interactive guide"},
    {"gfrmDetails", "Show details"},
    {"gfrmLevelNames", "Edit level names"},
    {"gfrmGroupNames", "Edit group names"},
    {"gfrmOpenWizard", "Opening screen wizard"},
    {"StdDesigns", "Show standard design menus"},
    {"Show details colBlocked", "Show details"},
    {"Show details colICC", "Show details"},
    {"Show details colMSpan", "Show details"},
    {"Show details colTauSq", "Show details"},
    {"Show details colDSpan", "Show details"},
    {"Show details colOmega", "Show details"},
    {"Show details colCost", "Show details"},
    {"Show details colES", "Show details"},
    {"Show details colReplicates", "Show details"},
    {"Show omega", "Show omega in schematic"},
    {"ICC Schematic always off", "Schematic always off"},
    {"ICC Schematic automatic", "Schematic automatic"},
    {"ICC Schematic always on", "Schematic always on"},
    {"TauSq Schematic always off", "Schematic always off"},
    {"TauSq Schematic automatic", "Schematic automatic"},
    {"TauSq Schematic always on", "Schematic always on"},
    {"Counts Schematic always off", "Display always off"},
    {"Counts Schematic automatic", "Display automatic"},
    {"Counts Schematic always on", "Display always on"},
    {"Level of detail - None", "Level of detail - Minimal"},
    {"Show power using graph", "Show power using bar graph"},
    {"Set maximum cost", "Set maximum cost for graph"},
    {"Enter limits", "Enter lower and upper limits"},
    {"Enter range of effects", "Enter span of effects"},
    {"Mean difference W", "Standardized mean difference, d (within)"},
    {"Mean difference T", "Standardized mean difference, d (total)"},
    {"gfrmAlpha", "Customize alpha"},
    {"Use t-distribution", "Use t-distribution for risk difference"},
    {"Use Z-distribution", "Use z-distribution for risk difference (default)"},
    {"gfrmOptimal", "Optimal design wizard"},
    {"gfrmMDES", "Find MDES"},
    {"Set power", "Desired power 80%"},
    {"Set power 80", "Desired power 80%"},
    {"Set power 85", "Desired power 85%"},
    {"Set power 90", "Desired power 90%"},
    {"Set power 95", "Desired power 95%"},
    {"Set power 99", "Desired power 99%"},
    {"Allow low cell counts", "Allow low cell counts for optimal design"},
    {"Do not allow low cell counts", "Do not allow low cell counts (recommended)"},
    {"VersionOld", "Old Version"},
    {"VersionNew", "New Version"},
    {"Edit names", "Edit level names"},
    {"Apply names", "Apply changes"},
    {"Two risks", "Event rate in each group"},
    {"Include costs in table", "Include costs in report"},
    {"Do not include costs in table", "Do not include costs in report"},
    {"gfrmProblems", "Problems"},
    {"gfrmProblemES", "Problems ES"},
    {"gfrmTipsGraph", "Interactive guide"},
};

// Toolbar tips that differ from the captions.
constexpr Caption kTips[] = {
    {"Open", "Open file"},
    {"Clear", "New file"},
    {"Save", "Saven file"},
    {"Set power", "Set desired power"},
    {"gfrmMDES", "Find minmum detectable effect size"},
    {"gfrmPrint", "Create report"},
    {"Graph", "Create graph"},
    {"gfrmTips", "Toggle interactive guide"},
    {"gfrmDetails", "Show details for current item"},
};

// Captions of the decimals and step tools, keyed by tool name. They are derived from the family
// tables, so a new family or choice gets its caption without a row in kCaptions.
const std::unordered_map<std::string, std::string> &generatedCaptions()
{
    // Filled once, on the first call, and only read afterwards.
    static const std::unordered_map<std::string, std::string> m = [] {
        std::unordered_map<std::string, std::string> c;
        for (const auto &f : DecimalsFamilies())
            for (int n = 1; n <= 4; ++n)
                c.emplace(DecimalsToolName(f, n), DecimalsToolCaption(f, n));
        // Key and caption can differ: the key "Change MRange by .10" maps to the caption "Change
        // span by .10".
        for (const auto &f : StepFamilies())
            for (const auto &choice : f.choices)
                c.emplace(StepToolName(f, choice), std::string(choice.caption));
        return c;
    }();
    return m;
}

// Makes a plain entry whose tip repeats the caption and which opens no band. The caption is looked
// up here, so callers pass the command key and not the visible text.
ToolSpec tool(std::string_view name)
{
    std::string caption = ToolCaption(name);
    return {std::string(name), caption, caption, {}};
}

// Starts from the plain entry and replaces the tip if kTips has a row: "Graph" keeps the caption
// "Graph" but gets the tip "Create graph". The popups use tool() instead, so the same tool there
// shows its caption as the tip.
ToolSpec barTool(std::string_view name)
{
    ToolSpec t = tool(name);
    for (const auto &tip : kTips)
        if (tip.tool == name)
            t.tip = std::string(tip.caption);
    return t;
}

using Names = std::initializer_list<std::string_view>;

// Appends a popup band and resolves each tool name into an entry, keeping the given order. An
// empty caption is normal for bands that no menu title opens.
void addPopup(std::vector<BandSpec> &bands, std::string name, std::vector<std::string> tools,
              std::string caption = {})
{
    BandSpec b{std::move(name), std::move(caption), BandKind::Popup, {}};
    for (const auto &t : tools)
        b.tools.push_back(tool(t));
    bands.push_back(std::move(b));
}

// Copies the views into owned strings, so that literal lists and generated names can go through
// the same popup call.
std::vector<std::string> names(Names list) { return {list.begin(), list.end()}; }

// Lists the tools for one to four decimals of each family that names this band, in table order. A
// band that no family names would get no decimals tools.
std::vector<std::string> decimalsTools(std::string_view band, bool withDetails)
{
    std::vector<std::string> out;
    for (const auto &f : DecimalsFamilies())
        if (f.band == band)
            for (int n = 1; n <= 4; ++n)
                out.push_back(DecimalsToolName(f, n));
    // Bands other than the three named here fall through to "Show details colES". The effect-size
    // bands popd, popOR, popRR, popRD and popP2 rely on that, so a new band with details of its
    // own needs a case here.
    if (withDetails)
        out.push_back(band == "popICC"     ? "Show details colICC"
                      : band == "popTauSq" ? "Show details colTauSq"
                      : band == "popOmega" ? "Show details colOmega"
                                           : "Show details colES");
    return out;
}

// Collects the choices of the families that name this band, then adds the details tool at the end.
// An empty details argument adds nothing, as for popSD and popMean.
std::vector<std::string> stepTools(std::string_view band, std::string_view details)
{
    std::vector<std::string> out;
    for (const auto &f : StepFamilies())
        if (f.band == band)
            for (const auto &c : f.choices)
                out.push_back(StepToolName(f, c));
    if (!details.empty())
        out.emplace_back(details);
    return out;
}

// One menu-bar title: its command key, the visible text and the popup it opens.
struct Title {
    std::string_view tool, caption, band;
};
// Row order is the order on the menu bar. The band text must match the name given to popup() in
// buildBands exactly, or the title opens a band that is not in the table and the popup loses its
// caption.
constexpr Title kTitles[] = {
    {"mnuFile", "File", "bndFile"},
    {"Levels", "Levels", "popLevels"},
    {"mnuRandomize", "Randomize", "popRandomize"},
    {"mnuLabels", "Groups", "bndLabels"},
    {"ICC", "ICC", "popICCView"},
    {"Tau-sq", "Tau-sq", "popTauSqView"},
    {"Design", "Effect size", "popDesign"},
    {"Units", "Units", "popUnits"},
    {"Costs", "Costs", "popCosts"},
    {"Cost Increments", "Increments", "popCostIncrements"},
    {"Options", "Options", "popOptions"},
    {"mnuReport", "Report", "popReport"},
    {"Iterations", "Iterations", "popIterations"},
    {"Counts", "Cell counts", "popCountsView"},
    {"mnuAlpha", "Alpha", "popAlpha"},
    {"Scenarios", "Scenarios", "popScenarios"},
    {"mnuHelp", "Help", "popHelp"},
    {"View", "View", "popViewForms"},
};

// Finds the caption through the band a title opens: "popICCView" gives "ICC", while "popSD", which
// no title opens, gives an empty string.
std::string titleCaption(std::string_view band)
{
    for (const auto &t : kTitles)
        if (t.band == band)
            return std::string(t.caption);
    return {};
}

// Puts the menu bar first, the toolbar second and the popups after them. A title or tool refers to
// its popup by name, so it can be entered before that popup exists.
std::vector<BandSpec> buildBands()
{
    std::vector<BandSpec> bands;

    BandSpec menu{"mnuMain", {}, BandKind::MenuBar, {}};
    // The titles take their text straight from kTitles and skip ToolCaption, with the same text as
    // caption and tip.
    for (const auto &t : kTitles)
        menu.tools.push_back({std::string(t.tool), std::string(t.caption), std::string(t.caption),
                              std::string(t.band)});
    bands.push_back(std::move(menu));

    BandSpec bar{"Band1", {}, BandKind::Toolbar, {}};
    for (std::string_view n : Names{"Open", "Clear", "Save", "Show power using digits",
                                    "Show power using graph", "Show cost using digits",
                                    "Show cost using graph", "Set maximum cost", "Set power",
                                    "gfrmOptimal", "gfrmMDES", "gfrmScenarios", "Add scenario",
                                    "gfrmPrint", "Graph", "gfrmTips", "gfrmDetails", "Debug ICC",
                                    "Debug Tau-sq", "VersionOld", "VersionNew", "FrmLimits"}) {
        ToolSpec t = barTool(n);
        // This is the one toolbar entry that opens a band, the list of power values in
        // popSetPower.
        if (n == "Set power")
            t.opens = "popSetPower";
        bar.tools.push_back(std::move(t));
    }
    bands.push_back(std::move(bar));

    auto popup = [&bands](std::string name, std::vector<std::string> tools) {
        // The caption must be fetched before name is moved in the next statement, since a
        // moved-from string no longer holds a dependable value.
        std::string caption = titleCaption(name);
        addPopup(bands, std::move(name), std::move(tools), std::move(caption));
    };

    popup("bndFile", names({"Clear", "Open", "Save", "SaveAs", "Exit"}));
    popup("popLevels", names({"Add a level", "Remove a level", "gfrmLevelNames", "Edit names",
                              "Cancel changes", "Apply names"}));
    popup("popRandomize", names({"Randomize Level 4", "Randomize Level 3", "Randomize Level 2",
                                 "Randomize Level 1", "Show details colBlocked"}));
    popup("bndLabels", names({"gfrmGroupNames"}));
    popup("popICCView", names({"Enter ICC", "Enter span for prevalence", "Enter limits",
                               "ICC Schematic always off", "ICC Schematic automatic",
                               "ICC Schematic always on", "gfrmControlMean"}));
    popup("popTauSqView", names({"Enter tau-squared", "Enter range of effects", "Enter omega",
                                 "TauSq Schematic always off", "TauSq Schematic automatic",
                                 "TauSq Schematic always on", "Show omega"}));
    popup("popDesign", names({"Mean difference W", "Mean difference T", "PDF d", "Odds ratio",
                              "Risk ratio", "Risk difference", "Two risks"}));
    std::vector<std::string> units, costs, increments;
    // Three lists grow together from level 4 down to 1. Units and costs get a link tool followed
    // by its unlink tool, and increments get one tool for each step in kSteps.
    for (int k = 4; k >= 1; --k) {
        units.push_back(LinkNTool(k, true));
        units.push_back(LinkNTool(k, false));
        costs.push_back(LinkCostTool(k, true));
        costs.push_back(LinkCostTool(k, false));
        for (int s : kSteps)
            increments.push_back(CostStepToolName(k, s));
    }
    // Added after the loop, so the details tools close their bands once and do not repeat for each
    // level.
    units.emplace_back("Show details colReplicates");
    costs.emplace_back("Show details colCost");
    popup("popUnits", units);
    popup("popCosts", costs);
    popup("popCostIncrements", increments);
    popup("popOptions", names({"Use t-distribution", "Use Z-distribution", "gfrmDelta", "gfrmControlMean"}));
    popup("popReport", names({"gfrmPrint", "Use Word for reports", "Use PDF for reports", "Use color",
                              "Use black and white", "Include costs in table",
                              "Do not include costs in table", "Paper size 8.5 x 11 inches",
                              "Paper size A4", "Font Calibri", "Font Arial", "Font Times Roman",
                              "Include spans in report", "Do not include spans in report"}));
    popup("popIterations", names({"For optimal design use 5 iterations", "For optimal design use 10 iterations",
                                  "For optimal design use 20 iterations",
                                  "For optimal design use 30 iterations"}));
    popup("popCountsView", names({"Counts Schematic always off", "Counts Schematic automatic",
                                  "Counts Schematic always on", "Level of detail - None",
                                  "Level of detail - Moderate", "Level of detail - Full",
                                  "PDF Low cell counts", "Allow low cell counts",
                                  "Do not allow low cell counts"}));
    popup("popAlpha", names({"Alpha = 0.01", "Alpha = 0.05", "Alpha = 0.10", "Alpha = 0.20", "gfrmAlpha",
                             "One-tailed test", "Two-tailed test"}));
    popup("popScenarios", names({"gfrmScenarios", "Add scenario", "Restore scenario"}));
    popup("popHelp", names({"gfrmTips", "gfrmDetails", "About", "StdDesigns", "Program manual"}));
    popup("popViewForms",
          names({"gDesign", "gfrmAlpha", "gfrmDetails", "gfrmDisplayICC", "gfrmDisplayTauSq",
                 "gfrmGroupNames", "gfrmLevelNames", "gfrmLVar", "gfrmScenarios", "gfrmScenariosName",
                 "gfrmTable", "gfrmTips", "gfrmXVar", "gxPlot", "gfrmProblems", "gfrmProblemES",
                 "gfrmOpenWizard", "gfrmPrint", "gfrmOptimal", "gfrmMDES", "gfrmTipsGraph", "gfrmDelta",
                 "gfrmControlMean", "gfrmCounts"}));
    popup("popSetPower", names({"Set power 80", "Set power 85", "Set power 90", "Set power 95", "Set power 99"}));
    // popICC holds the decimals tools and is a different band from popICCView, which holds the
    // ways of entering the value. popTauSq and popTauSqView are divided in the same way.
    popup("popICC", decimalsTools("popICC", true));
    popup("popMRange", stepTools("popMRange", "Show details colMSpan"));
    popup("popTauSq", decimalsTools("popTauSq", true));
    popup("popDRange", stepTools("popDRange", "Show details colDSpan"));
    popup("popOmega", decimalsTools("popOmega", true));
    for (const char *b : {"popd", "popOR", "popRR", "popRD", "popP2"})
        popup(b, decimalsTools(b, true));
    // No details tool is asked for here. With true, these two bands would get the effect-size
    // details from the fallback in decimalsTools.
    popup("popPrevalence", decimalsTools("popPrevalence", false));
    popup("popR-squared", decimalsTools("popR-squared", false));
    popup("popSD", stepTools("popSD", {}));
    popup("popMean", stepTools("popMean", {}));
    popup("popPowerMode", names({"Show power using digits", "Show power using graph"}));
    popup("popCostMode", names({"Show cost using digits", "Show cost using graph", "Set maximum cost"}));
    popup("popMean2", names({"gfrmControlMean"}));
    // One band per level of step tools, after the level's two link tools when it has them.
    using LinkTool = std::string (*)(int, bool);
    // The naming functions are passed in, so one loop serves units and costs. A null link leaves
    // out the link pair and gives a band of steps only.
    auto levelBands = [&popup](const std::string &prefix, const std::string &suffix, std::string (*step)(int, int),
                               LinkTool link) {
        // For k = 2 with LinkNTool the band popLinkN2 holds "Link N for Level 2", "Unlink N for
        // Level 2" and then the level 2 steps in the order of kSteps.
        for (int k = 1; k <= 4; ++k) {
            std::vector<std::string> t;
            if (link)
                t = {link(k, true), link(k, false)};
            for (int s : kSteps)
                t.push_back(step(k, s));
            popup(prefix + std::to_string(k) + suffix, t);
        }
    };
    // These four calls add sixteen bands, four for each level. The suffix goes after the level
    // number, so the second call makes popLinkN1B to popLinkN4B.
    levelBands("popLinkN", "", NStepToolName, LinkNTool);
    levelBands("popLinkN", "B", NStepToolName, nullptr);
    levelBands("popLinkCost", "", CostStepToolName, LinkCostTool);
    levelBands("popCostB", "", CostStepToolName, nullptr);
    return bands;
}

} // namespace

// Looks in the fixed captions first, then in the generated ones, and finally returns the name
// itself. A row in kCaptions therefore overrides a generated caption, and a tool such as "Exit"
// needs no row because its name is already the text to show.
std::string ToolCaption(std::string_view name)
{
    for (const auto &c : kCaptions)
        if (c.tool == name)
            return std::string(c.caption);
    const auto &gen = generatedCaptions();
    // The map is keyed by std::string, so the view is copied into one for the search.
    if (const auto it = gen.find(std::string(name)); it != gen.end())
        return it->second;
    return std::string(name);
}

// The table is built on the first call and not changed afterwards, so references to its bands stay
// valid while the program runs.
const std::vector<BandSpec> &MainBands()
{
    static const std::vector<BandSpec> bands = buildBands();
    return bands;
}

// Searches the table that MainBands returns by exact name; case matters, as in "popICC" and
// "popICCView".
const BandSpec *FindBand(std::string_view name)
{
    return FindRow(MainBands(), &BandSpec::name, name);
}

} // namespace tw::commands
