/*
 * Checks the table that turns a tool's name into a command against the tools the bands show.
 * commandTools() and kNoCommand divide the tool names into those with a command and those without,
 * and the first two tests use them in both directions: no listed command may be missing, no band
 * tool may be unknown, and no table entry may lack a band. The remaining tests sample the
 * arguments, windows and option groups that a name leads to.
 */
#include "commands/model/bands.h"
#include "commands/model/commandtable.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace tw::commands;

namespace {

// Every tool name that carries a command, written out independently of the
// table's own generators.
std::vector<std::string> commandTools()
{
    // Names that follow no shared pattern, or one too short for a loop. "Change DRange by" is here
    // because it has two steps, not the five of the loop below.
    std::vector<std::string> t = {
        "Exit", "Clear", "Open", "Save", "SaveAs", "Add scenario", "Restore scenario", "gfrmPrint", "Graph",
        "PDF d", "PDF Low cell counts", "Program manual", "About", "gfrmControlMean", "gfrmDelta",
        "gfrmCounts", "gfrmScenarios", "gfrmTips", "gfrmDetails", "gfrmLevelNames", "gfrmGroupNames",
        "FrmLimits", "Debug ICC", "Debug Tau-sq", "StdDesigns", "Show details colBlocked",
        "Show details colICC", "Show details colMSpan", "Show details colTauSq", "Show details colDSpan",
        "Show details colOmega", "Show details colCost", "Show details colES", "Show omega",
        "ICC Schematic always off", "ICC Schematic automatic", "ICC Schematic always on",
        "TauSq Schematic always off", "TauSq Schematic automatic", "TauSq Schematic always on",
        "Counts Schematic always off", "Counts Schematic automatic", "Counts Schematic always on",
        "Level of detail - None", "Level of detail - Moderate", "Level of detail - Full",
        "Show power using digits", "Show power using graph", "Show cost using digits",
        "Show cost using graph", "Set maximum cost", "Change DRange by .01", "Change DRange by .10",
        "Enter ICC", "Enter span for prevalence", "Enter limits", "Enter tau-squared",
        "Enter range of effects", "Enter omega", "Add a level", "Remove a level", "Mean difference W",
        "Mean difference T", "Odds ratio", "Risk difference", "Alpha = 0.01", "Alpha = 0.05",
        "Alpha = 0.10", "Alpha = 0.20", "gfrmAlpha", "One-tailed test", "Two-tailed test",
        "Use t-distribution", "Use Z-distribution", "gfrmOptimal", "gfrmMDES", "Set power 80",
        "Set power 85", "Set power 90", "Set power 95", "Set power 99",
        "For optimal design use 5 iterations", "For optimal design use 10 iterations",
        "For optimal design use 20 iterations", "For optimal design use 30 iterations",
        "Allow low cell counts", "Do not allow low cell counts"};
    // Three stems with five steps each give 15 names. The steps are strings because ".01" and
    // ".10" must be spelled just as in the tool names.
    for (const char *stem : {"Change SD by ", "Change MRange by ", "Change mean by "})
        for (const char *a : {".01", ".10", "1", "10", "100"})
            t.push_back(std::string(stem) + a);
    for (const char *x : {"d", "odds ratio", "risk ratio", "risk difference", "prevalence", "P2",
                          "R-squared", "ICC", "omega", "tau-squared"}) {
        // Written apart from the loop because of the singular "place". With the three plurals each
        // quantity has four names, 40 in all.
        t.push_back(std::string("Use 1 decimal place for ") + x);
        for (const char *n : {"2", "3", "4"})
            t.push_back(std::string("Use ") + n + " decimal places for " + x);
    }
    // Each level adds eleven names: five for randomizing and linking, and six for the unit and
    // cost steps.
    for (const char *l : {"1", "2", "3", "4"}) {
        const std::string k(l);
        t.push_back("Randomize Level " + k);
        t.push_back("Link N for Level " + k);
        t.push_back("Unlink N for Level " + k);
        t.push_back("Link cost for Level " + k);
        t.push_back("Unlink cost for Level " + k);
        for (const char *s : {"1", "10", "100"}) {
            t.push_back("Increment Level " + k + " by " + s);
            t.push_back("Increment Level " + k + " cost by " + s);
        }
    }
    return t;
}

// Tools that the bands show but the table does not know, among them titles such as mnuFile and the
// button "Set power", which open a popup. A tool that is given a command has to move from here to
// commandTools(), or the first test fails twice: once on the size and once on this list.
const std::set<std::string> kNoCommand = {
    "mnuFile", "Levels", "mnuRandomize", "mnuLabels", "ICC", "Tau-sq", "Design", "Units", "Costs",
    "Cost Increments", "Options", "mnuReport", "Iterations", "Counts", "mnuAlpha", "Scenarios", "mnuHelp",
    "View", "Set power", "VersionOld", "VersionNew", "Edit names", "Cancel changes", "Apply names",
    "Risk ratio", "Two risks", "Show details colReplicates", "Use Word for reports", "Use PDF for reports",
    "Use color", "Use black and white", "Include costs in table", "Do not include costs in table",
    "Paper size 8.5 x 11 inches", "Paper size A4", "Font Calibri", "Font Arial", "Font Times Roman",
    "Include spans in report", "Do not include spans in report", "gDesign", "gfrmDisplayICC",
    "gfrmDisplayTauSq", "gfrmLVar", "gfrmScenariosName", "gfrmTable", "gfrmXVar", "gxPlot",
    "gfrmProblems", "gfrmProblemES", "gfrmTipsGraph", "gfrmOpenWizard"};

} // namespace

// Checks presence by name first and then the size, which together make the table and the list
// equal.
TEST(CommandTable, EveryCommandToolHasACommand)
{
    const auto tools = commandTools();
    for (const auto &t : tools)
        EXPECT_NE(FindCommand(t), nullptr) << t;
    // Catches a table entry that is not in the list. This works only while the names in
    // commandTools() are distinct; one listed twice would throw the count off.
    EXPECT_EQ(CommandTable().size(), tools.size());
    for (const auto &t : kNoCommand)
        EXPECT_EQ(FindCommand(t), nullptr) << t;
}

// Goes from the bands to the table and back again.
TEST(CommandTable, EveryBandToolIsCommandOrKnownInert)
{
    // A set, since a tool may stand in several bands. It has to be filled completely before the
    // second loop reads it.
    std::set<std::string> seen;
    for (const auto &b : MainBands())
        for (const auto &t : b.tools) {
            seen.insert(t.name);
            // A new band tool fails here until it is given a command or entered in kNoCommand.
            EXPECT_TRUE(FindCommand(t.name) || kNoCommand.count(t.name)) << b.name << ": " << t.name;
        }
    for (const auto &e : CommandTable())
        EXPECT_TRUE(seen.count(e.tool)) << "no band shows " << e.tool;
}

// Samples how a name's parts end up in the CommandSpec fields, whose meaning depends on the
// command.
TEST(CommandTable, Arguments)
{
    // Returns a copy and dereferences at once, so the tools asked for here must have a command.
    auto spec = [](const char *t) { return *FindCommand(t); };
    EXPECT_EQ(spec("Save").arg, 0);
    EXPECT_EQ(spec("SaveAs").arg, 1);
    EXPECT_EQ(spec("Increment Level 2 by 100").cmd, Cmd::NStepTool);
    // For the step tools arg is the level and arg2 the step: "Increment Level 2 by 100" gives 2
    // and 100.
    EXPECT_EQ(spec("Increment Level 2 by 100").arg, 2);
    EXPECT_EQ(spec("Increment Level 2 by 100").arg2, 100);
    EXPECT_EQ(spec("Increment Level 3 cost by 10").cmd, Cmd::CostStepTool);
    // Link and unlink share one command; arg2 is 0 for the unlink tool.
    EXPECT_EQ(spec("Unlink N for Level 2").cmd, Cmd::LinkN);
    EXPECT_EQ(spec("Unlink N for Level 2").arg2, 0);
    // Power is stored as a fraction, so the 85 in the name becomes 0.85.
    EXPECT_EQ(spec("Set power 85").value, 0.85);
    EXPECT_EQ(spec("Alpha = 0.10").value, 0.1);
    EXPECT_EQ(spec("Randomize Level 3").arg, 3);
    EXPECT_EQ(spec("Show details colCost").arg, 11);
    EXPECT_EQ(spec("gfrmLevelNames").arg2, 0);
    EXPECT_EQ(tw::slot(*spec("gfrmTips").window), 12u);
    // For these step tools both arguments are indexes: arg picks the family in StepFamilies() and
    // arg2 the choice within it. "Change MRange by 100" leads to the setting 100 with 0 decimals,
    // "Change SD by .10" to a choice with 1 decimal.
    const auto mr = spec("Change MRange by 100");
    // Stops the test on another command, because its arg would not be an index into
    // StepFamilies().
    ASSERT_EQ(mr.cmd, Cmd::StepTool);
    const StepFamily &f = StepFamilies()[mr.arg];
    EXPECT_EQ(f.setting, StepSetting::SpanStep);
    EXPECT_EQ(f.choices[mr.arg2].setting, 100);
    EXPECT_EQ(f.choices[mr.arg2].decimals, 0);
    const auto sd = spec("Change SD by .10");
    EXPECT_EQ(StepFamilies()[sd.arg].choices[sd.arg2].decimals, 1);
    // arg again picks a family, but arg2 is the number of decimals itself and not an index.
    const auto dec = spec("Use 4 decimal places for risk ratio");
    EXPECT_EQ(DecimalsFamilies()[dec.arg].box, "txtRR");
    EXPECT_EQ(dec.arg2, 4);
}

// The window each window tool opens, by the window's number in the window
// manager's table; every other command names none.
TEST(CommandTable, WindowToolsNameTheirWindow)
{
    const std::pair<const char *, std::size_t> cases[] = {
        {"gfrmPrint", 22},    {"gfrmControlMean", 24}, {"gfrmDelta", 23},     {"gfrmCounts", 25},
        {"gfrmScenarios", 9}, {"gfrmTips", 12},        {"gfrmDetails", 3},    {"gfrmLevelNames", 7},
        {"gfrmGroupNames", 6},
    };
    // Collects the tools checked in the first loop so that the second can demand the opposite of
    // the rest. gfrmAlpha, gfrmOptimal and gfrmMDES are named much like the window tools, yet
    // their commands must not name a window.
    std::set<std::string> windowTools;
    for (const auto &[tool, number] : cases) {
        windowTools.insert(tool);
        const CommandSpec *c = FindCommand(tool);
        ASSERT_TRUE(c) << tool;
        // Must hold before the optional is dereferenced below.
        ASSERT_TRUE(c->window.has_value()) << tool;
        EXPECT_EQ(tw::slot(*c->window), number) << tool;
    }
    for (const auto &e : CommandTable())
        if (!windowTools.count(e.tool))
            EXPECT_FALSE(e.spec.window.has_value()) << e.tool;
}

// Asks for the group of one tool and expects the full group, the tool itself included, in this
// order.
TEST(CommandTable, OptionGroups)
{
    struct Case {
        const char *tool;
        // Empty either when the tool has no group, as with "Exit", or when the group is not tied
        // to one band. "Link N for Level 2", for example, stands in both popUnits and popLinkN2.
        const char *band;
        // Only the options that exclude each other. popICC also holds "Show details colICC", which
        // is not part of the decimals group.
        std::vector<std::string> tools;
    };
    const Case cases[] = {
        {"Change SD by 10", "popSD",
         {"Change SD by .01", "Change SD by .10", "Change SD by 1", "Change SD by 10", "Change SD by 100"}},
        {"Use 2 decimal places for ICC", "popICC",
         {"Use 1 decimal place for ICC", "Use 2 decimal places for ICC", "Use 3 decimal places for ICC",
          "Use 4 decimal places for ICC"}},
        {"Unlink N for Level 2", "", {"Link N for Level 2", "Unlink N for Level 2"}},
        {"Increment Level 3 cost by 10", "",
         {"Increment Level 3 cost by 1", "Increment Level 3 cost by 10", "Increment Level 3 cost by 100"}},
        {"Level of detail - Full", "popCountsView",
         {"Level of detail - None", "Level of detail - Moderate", "Level of detail - Full"}},
        {"Allow low cell counts", "popCountsView", {"Allow low cell counts", "Do not allow low cell counts"}},
        {"Enter limits", "popICCView", {"Enter ICC", "Enter span for prevalence", "Enter limits"}},
        {"ICC Schematic automatic", "popICCView",
         {"ICC Schematic always off", "ICC Schematic automatic", "ICC Schematic always on"}},
        {"Use t-distribution", "popOptions", {"Use t-distribution", "Use Z-distribution"}},
        {"Exit", "", {}},
        {"Mean difference W", "", {}},
    };
    for (const auto &c : cases) {
        const OptionGroup g = OptionGroupOf(c.tool);
        EXPECT_EQ(g.band, c.band) << c.tool;
        EXPECT_EQ(g.tools, c.tools) << c.tool;
    }
}

// Runs over the whole table where the test above takes samples: when a group names a band, that
// band must contain every tool of the group.
TEST(CommandTable, GroupsLieInTheirBand)
{
    for (const auto &e : CommandTable()) {
        const OptionGroup g = OptionGroupOf(e.tool);
        // Covers tools without a group as well as groups not tied to one band; neither has a band
        // to look in.
        if (g.band.empty())
            continue;
        const BandSpec *band = FindBand(g.band);
        ASSERT_NE(band, nullptr) << e.tool;
        // Checked in one direction only, as a band may hold further tools outside the group.
        for (const auto &t : g.tools)
            EXPECT_TRUE(std::any_of(band->tools.begin(), band->tools.end(),
                                    [&](const ToolSpec &s) { return s.name == t; }))
                << t << " not in " << g.band;
    }
}
