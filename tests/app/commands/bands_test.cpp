/*
 * Holds the main window's menu bar, toolbar and popup menus to a second list written out by hand.
 * expected() builds that list as plain strings and asEntry() turns a ToolSpec of the model into
 * the same form, so the first test can compare the two sides position by position. A tool or band
 * that is added, renamed, recaptioned or moved in the model therefore has to be changed here too.
 * The other tests look bands up through FindBand and cover what the strings leave out: kinds, band
 * captions, the popups that tools open, and tooltips.
 */
#include "commands/model/bands.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

using namespace tw::commands;

namespace {

// Every band of the main window in order; each tool as "name" when its
// caption is its name, else "name|caption".
struct ExpectedBand {
    // Matched against the model band's name. The band's own caption has no place in this struct;
    // KindsAndSubmenus samples it for two bands.
    std::string name;
    // Order counts, because whole vectors are compared. The part before the bar is the key by
    // which commands are looked up, the part after it is the text on show.
    std::vector<std::string> tools;
};

// Builds the list in the order of MainBands(), which matters because the test pairs the two by
// index and not by name. The first 38 bands are spelled out; the last 16 follow a pattern per
// level and are generated, four families of four.
std::vector<ExpectedBand> expected()
{
    // The same tool may sit in several bands, and every copy is listed in full.
    // "gfrmPrint|Report", for example, stands in Band1, popReport and popViewForms, so a new
    // caption has to be entered three times. An ampersand, as in "&Open", is part of the caption
    // and takes part in the comparison.
    std::vector<ExpectedBand> b = {
        {"mnuMain",
         {"mnuFile|File", "Levels", "mnuRandomize|Randomize", "mnuLabels|Groups", "ICC", "Tau-sq",
          "Design|Effect size", "Units", "Costs", "Cost Increments|Increments", "Options",
          "mnuReport|Report", "Iterations", "Counts|Cell counts", "mnuAlpha|Alpha", "Scenarios",
          "mnuHelp|Help", "View"}},
        {"Band1",
         {"Open|&Open", "Clear|New", "Save|&Save", "Show power using digits",
          "Show power using graph|Show power using bar graph", "Show cost using digits",
          "Show cost using graph", "Set maximum cost|Set maximum cost for graph",
          "Set power|Desired power 80%", "gfrmOptimal|Optimal design wizard", "gfrmMDES|Find MDES",
          "gfrmScenarios|Show scenarios", "Add scenario|Add main panel to scenarios", "gfrmPrint|Report",
          "Graph", "gfrmTips|Interactive guide", "gfrmDetails|Show details", "Debug ICC", "Debug Tau-sq",
          "VersionOld|Old Version", "VersionNew|New Version", "FrmLimits"}},
        {"bndFile", {"Clear|New", "Open|&Open", "Save|&Save", "SaveAs|Save &As...", "Exit"}},
        {"popLevels",
         {"Add a level", "Remove a level", "gfrmLevelNames|Edit level names", "Edit names|Edit level names",
          "Cancel changes", "Apply names|Apply changes"}},
        {"popRandomize",
         {"Randomize Level 4", "Randomize Level 3", "Randomize Level 2", "Randomize Level 1",
          "Show details colBlocked|Show details"}},
        {"bndLabels", {"gfrmGroupNames|Edit group names"}},
        {"popICCView",
         {"Enter ICC", "Enter span for prevalence", "Enter limits|Enter lower and upper limits",
          "ICC Schematic always off|Schematic always off", "ICC Schematic automatic|Schematic automatic",
          "ICC Schematic always on|Schematic always on", "gfrmControlMean|Control-group mean"}},
        {"popTauSqView",
         {"Enter tau-squared", "Enter range of effects|Enter span of effects", "Enter omega",
          "TauSq Schematic always off|Schematic always off", "TauSq Schematic automatic|Schematic automatic",
          "TauSq Schematic always on|Schematic always on", "Show omega|Show omega in schematic"}},
        {"popDesign",
         {"Mean difference W|Standardized mean difference, d (within)",
          "Mean difference T|Standardized mean difference, d (total)",
          "PDF d|Explain d (within) and d (total)", "Odds ratio", "Risk ratio", "Risk difference",
          "Two risks|Event rate in each group"}},
        {"popUnits",
         {"Link N for Level 4", "Unlink N for Level 4", "Link N for Level 3", "Unlink N for Level 3",
          "Link N for Level 2", "Unlink N for Level 2", "Link N for Level 1", "Unlink N for Level 1",
          "Show details colReplicates|Show details"}},
        {"popCosts",
         {"Link cost for Level 4", "Unlink cost for Level 4", "Link cost for Level 3",
          "Unlink cost for Level 3", "Link cost for Level 2", "Unlink cost for Level 2",
          "Link cost for Level 1", "Unlink cost for Level 1", "Show details colCost|Show details"}},
        {"popCostIncrements",
         {"Increment Level 4 cost by 1", "Increment Level 4 cost by 10", "Increment Level 4 cost by 100",
          "Increment Level 3 cost by 1", "Increment Level 3 cost by 10", "Increment Level 3 cost by 100",
          "Increment Level 2 cost by 1", "Increment Level 2 cost by 10", "Increment Level 2 cost by 100",
          "Increment Level 1 cost by 1", "Increment Level 1 cost by 10", "Increment Level 1 cost by 100"}},
        {"popOptions",
         {"Use t-distribution|Use t-distribution for risk difference",
          "Use Z-distribution|Use z-distribution for risk difference (default)",
          "gfrmDelta|Set limits for odds ratio", "gfrmControlMean|Control-group mean"}},
        {"popReport",
         {"gfrmPrint|Report", "Use Word for reports", "Use PDF for reports", "Use color",
          "Use black and white", "Include costs in table|Include costs in report",
          "Do not include costs in table|Do not include costs in report", "Paper size 8.5 x 11 inches",
          "Paper size A4", "Font Calibri", "Font Arial", "Font Times Roman", "Include spans in report",
          "Do not include spans in report"}},
        {"popIterations",
         {"For optimal design use 5 iterations", "For optimal design use 10 iterations",
          "For optimal design use 20 iterations", "For optimal design use 30 iterations"}},
        {"popCountsView",
         {"Counts Schematic always off|Display always off", "Counts Schematic automatic|Display automatic",
          "Counts Schematic always on|Display always on", "Level of detail - None|Level of detail - Minimal",
          "Level of detail - Moderate", "Level of detail - Full",
          "PDF Low cell counts|Show PDF about low cell counts",
          "Allow low cell counts|Allow low cell counts for optimal design",
          "Do not allow low cell counts|Do not allow low cell counts (recommended)"}},
        {"popAlpha",
         {"Alpha = 0.01", "Alpha = 0.05", "Alpha = 0.10", "Alpha = 0.20", "gfrmAlpha|Customize alpha",
          "One-tailed test", "Two-tailed test"}},
        {"popScenarios",
         {"gfrmScenarios|Show scenarios", "Add scenario|Add main panel to scenarios",
          "Restore scenario|Restore scenario to main panel"}},
        {"popHelp",
         {"gfrmTips|Interactive guide", "gfrmDetails|Show details", "About|About Tallwick",
          "StdDesigns|Show standard design menus", "Program manual|Program manual (PDF)"}},
        {"popViewForms",
         {"gDesign", "gfrmAlpha|Customize alpha", "gfrmDetails|Show details", "gfrmDisplayICC",
          "gfrmDisplayTauSq", "gfrmGroupNames|Edit group names", "gfrmLevelNames|Edit level names",
          "gfrmLVar", "gfrmScenarios|Show scenarios", "gfrmScenariosName", "gfrmTable",
          "gfrmTips|Interactive guide", "gfrmXVar", "gxPlot", "gfrmProblems|Problems",
          "gfrmProblemES|Problems ES", "gfrmOpenWizard|Opening screen wizard", "gfrmPrint|Report",
          "gfrmOptimal|Optimal design wizard", "gfrmMDES|Find MDES", "gfrmTipsGraph|Interactive guide",
          "gfrmDelta|Set limits for odds ratio", "gfrmControlMean|Control-group mean",
          "gfrmCounts|Show expected cell counts"}},
        {"popSetPower",
         {"Set power 80|Desired power 80%", "Set power 85|Desired power 85%", "Set power 90|Desired power 90%",
          "Set power 95|Desired power 95%", "Set power 99|Desired power 99%"}},
        {"popICC",
         {"Use 1 decimal place for ICC", "Use 2 decimal places for ICC", "Use 3 decimal places for ICC",
          "Use 4 decimal places for ICC", "Show details colICC|Show details"}},
        {"popMRange",
         {"Change MRange by .01|Change span by .01", "Change MRange by .10|Change span by .10",
          "Change MRange by 1|Change span by 1", "Change MRange by 10|Change span by 10",
          "Change MRange by 100|Change span by 100", "Show details colMSpan|Show details"}},
        {"popTauSq",
         {"Use 1 decimal place for tau-squared", "Use 2 decimal places for tau-squared",
          "Use 3 decimal places for tau-squared", "Use 4 decimal places for tau-squared",
          "Show details colTauSq|Show details"}},
        {"popDRange",
         {"Change DRange by .01|Change span by .01", "Change DRange by .10|Change span by 0.10",
          "Show details colDSpan|Show details"}},
        {"popOmega",
         {"Use 1 decimal place for omega", "Use 2 decimal places for omega", "Use 3 decimal places for omega",
          "Use 4 decimal places for omega", "Show details colOmega|Show details"}},
        {"popd",
         {"Use 1 decimal place for d|Change d by 0.1", "Use 2 decimal places for d|Change d by 0.01",
          "Use 3 decimal places for d|Change d by 0.001", "Use 4 decimal places for d|Change d by 0.0001",
          "Show details colES|Show details"}},
        {"popOR",
         {"Use 1 decimal place for odds ratio|Change odds ratio by 0.1",
          "Use 2 decimal places for odds ratio|Change odds ratio by 0.01",
          "Use 3 decimal places for odds ratio|Change odds ratio by 0.001",
          "Use 4 decimal places for odds ratio|Change odds ratio by 0.0001",
          "Show details colES|Show details"}},
        {"popRR",
         {"Use 1 decimal place for risk ratio|Change risk ratio by 0.1",
          "Use 2 decimal places for risk ratio|Change risk ratio by 0.01",
          "Use 3 decimal places for risk ratio|Change risk ratio by 0.001",
          "Use 4 decimal places for risk ratio|Change risk ratio by 0.0001",
          "Show details colES|Show details"}},
        {"popRD",
         {"Use 1 decimal place for risk difference|Change risk difference by 0.1",
          "Use 2 decimal places for risk difference|Change risk difference by 0.01",
          "Use 3 decimal places for risk difference|Change risk difference by 0.001",
          "Use 4 decimal places for risk difference|Change risk difference by 0.0001",
          "Show details colES|Show details"}},
        {"popP2",
         {"Use 1 decimal place for P2|Change P2 by 0.1", "Use 2 decimal places for P2|Change P2 by 0.01",
          "Use 3 decimal places for P2|Change P2 by 0.001", "Use 4 decimal places for P2|Change P2 by 0.0001",
          "Show details colES|Show details"}},
        {"popPrevalence",
         {"Use 1 decimal place for prevalence|Change prevalence by 0.1",
          "Use 2 decimal places for prevalence|Change prevalence by 0.01",
          "Use 3 decimal places for prevalence|Change prevalence by 0.001",
          "Use 4 decimal places for prevalence|Change prevalence by 0.0001"}},
        {"popR-squared",
         {"Use 1 decimal place for R-squared|Change R-squared by 0.1",
          "Use 2 decimal places for R-squared|Change R-squared by 0.01",
          "Use 3 decimal places for R-squared|Change R-squared by 0.001",
          "Use 4 decimal places for R-squared|Change R-squared by 0.0001"}},
        {"popSD", {"Change SD by .01", "Change SD by .10", "Change SD by 1", "Change SD by 10", "Change SD by 100"}},
        {"popMean",
         {"Change mean by .01", "Change mean by .10", "Change mean by 1", "Change mean by 10",
          "Change mean by 100"}},
        {"popPowerMode", {"Show power using digits", "Show power using graph|Show power using bar graph"}},
        {"popCostMode",
         {"Show cost using digits", "Show cost using graph", "Set maximum cost|Set maximum cost for graph"}},
        {"popMean2", {"gfrmControlMean|Control-group mean"}},
    };
    // The four families need a loop each. The model lists all levels of one family before the next
    // family starts, so a single merged loop would interleave them and shift the indexes. This
    // loop fills indexes 38 to 41.
    for (int k = 1; k <= 4; ++k) {
        const std::string l = std::to_string(k);
        // For k = 2 this gives popLinkN2 with the link pair for level 2 and the steps 1, 10 and
        // 100. No entry has a bar, so the model's captions must equal the names.
        b.push_back({"popLinkN" + l,
                     {"Link N for Level " + l, "Unlink N for Level " + l, "Increment Level " + l + " by 1",
                      "Increment Level " + l + " by 10", "Increment Level " + l + " by 100"}});
    }
    // Indexes 42 to 45. These bands offer the steps alone, without the link pair.
    for (int k = 1; k <= 4; ++k) {
        const std::string l = std::to_string(k);
        // The level stands before the B, as in popLinkN3B. The three tools have the same names as
        // the step tools of popLinkN3, so a tool name alone does not tell which band it came from.
        b.push_back({"popLinkN" + l + "B",
                     {"Increment Level " + l + " by 1", "Increment Level " + l + " by 10",
                      "Increment Level " + l + " by 100"}});
    }
    // Indexes 46 to 49, the cost counterpart of the first loop. Levels run upward here, while
    // popUnits and popCosts list them from 4 down to 1.
    for (int k = 1; k <= 4; ++k) {
        const std::string l = std::to_string(k);
        // The word "cost" inside the name is what separates "Increment Level 2 cost by 10" from
        // the unit step "Increment Level 2 by 10". Dropping it would make the two names collide.
        b.push_back({"popLinkCost" + l,
                     {"Link cost for Level " + l, "Unlink cost for Level " + l,
                      "Increment Level " + l + " cost by 1", "Increment Level " + l + " cost by 10",
                      "Increment Level " + l + " cost by 100"}});
    }
    // Indexes 50 to 53, the end of the list.
    for (int k = 1; k <= 4; ++k) {
        const std::string l = std::to_string(k);
        // Here the level comes last, as in popCostB4, unlike popLinkN4B.
        b.push_back({"popCostB" + l,
                     {"Increment Level " + l + " cost by 1", "Increment Level " + l + " cost by 10",
                      "Increment Level " + l + " cost by 100"}});
    }
    // 38 spelled out and 16 generated bands make 54, the size MainBands() has to have.
    return b;
}

// Writes a model tool in the notation of ExpectedBand. Name "Clear" with caption "New" becomes
// "Clear|New"; a tool whose name and caption are both "Levels" becomes just "Levels".
std::string asEntry(const ToolSpec &t)
{
    // An empty caption would give the name with a bar at the end. No expected entry looks like
    // that, so a forgotten caption shows up as a difference.
    return t.caption == t.name ? t.name : t.name + "|" + t.caption;
}

} // namespace

// Compares the complete model with the list: number of bands, their names, and the tools with
// their captions.
TEST(MainBands, EveryBandEveryToolInOrder)
{
    const auto want = expected();
    const auto &have = MainBands();
    // Has to stop the test on a mismatch, since the loop below indexes the model by the expected
    // size and would run past the end of a shorter one.
    ASSERT_EQ(have.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        // A wrong name does not end the loop, so one run reports every band that differs. If two
        // neighbours are swapped, both indexes are named in the output.
        EXPECT_EQ(have[i].name, want[i].name) << "band " << i;
        // Starts empty for each band; otherwise the tools of earlier bands would pile up in it.
        std::vector<std::string> tools;
        for (const auto &t : have[i].tools)
            tools.push_back(asEntry(t));
        // One comparison of whole vectors covers the number, order and text of the tools, and on
        // failure both lists are printed. The message gives the expected band's name, which stays
        // useful when the model's own name is the thing that is wrong.
        EXPECT_EQ(tools, want[i].tools) << "band " << want[i].name;
    }
}

// Samples one band of each kind, then follows the links from tools to the popups they open.
// FindBand gives a pointer that is dereferenced at once, so the names used here must stay in the
// model.
TEST(MainBands, KindsAndSubmenus)
{
    EXPECT_EQ(FindBand("mnuMain")->kind, BandKind::MenuBar);
    EXPECT_EQ(FindBand("Band1")->kind, BandKind::Toolbar);
    EXPECT_EQ(FindBand("popAlpha")->kind, BandKind::Popup);
    EXPECT_EQ(FindBand("popAlpha")->caption, "Alpha");
    // A band's caption is separate from the title that opens it: the title is the tool mnuFile in
    // mnuMain, this is the caption of bndFile itself.
    EXPECT_EQ(FindBand("bndFile")->caption, "File");
    // Every title opens a band that exists.
    for (const auto &t : FindBand("mnuMain")->tools)
        EXPECT_NE(FindBand(t.opens), nullptr) << t.name;
    // Kept as a reference so that the iterator found next and bar.end() belong to the same
    // container.
    const auto &bar = FindBand("Band1")->tools;
    // Titles of the menu bar are not alone in opening popups; this toolbar button does it as well.
    const auto setPower = std::find_if(bar.begin(), bar.end(), [](auto &t) { return t.name == "Set power"; });
    // Guards the dereference in the next check.
    ASSERT_NE(setPower, bar.end());
    EXPECT_EQ(setPower->opens, "popSetPower");
    // Lookup goes by the whole name. "popLinkN" is only the beginning of popLinkN1 to popLinkN4
    // and must find nothing.
    EXPECT_EQ(FindBand("popLinkN"), nullptr);
}

// The tip is a text of its own, apart from name and caption. gfrmPrint has the caption "Report"
// and the tip "Create report", while gfrmOptimal uses the same words for both.
TEST(MainBands, ToolbarTips)
{
    // A selection, not the whole toolbar. Tools left out here, such as "Show power using digits",
    // are not checked for a tip.
    const std::vector<std::pair<std::string, std::string>> tips = {
        {"Open", "Open file"},
        {"Clear", "New file"},
        {"Save", "Saven file"},
        {"Set power", "Set desired power"},
        {"gfrmMDES", "Find minmum detectable effect size"},
        {"gfrmPrint", "Create report"},
        {"Graph", "Create graph"},
        {"gfrmTips", "Toggle interactive guide"},
        {"gfrmDetails", "Show details for current item"},
        {"gfrmOptimal", "Optimal design wizard"},
        {"Debug ICC", "Debug ICC"},
    };
    for (const auto &[name, tip] : tips) {
        // Without this flag a renamed or removed tool would match nothing in the inner loop, and
        // its tip would pass unchecked.
        bool found = false;
        // The loop runs on after a match, so a second tool of the same name would be held to the
        // same tip.
        for (const auto &t : FindBand("Band1")->tools)
            if (t.name == name) {
                found = true;
                EXPECT_EQ(t.tip, tip) << name;
            }
        EXPECT_TRUE(found) << name;
    }
}
