// The main window's bar as created: its bands, tools, captions and the
// check marks they start with.
#include "mainwindow/design.h"

using namespace tw;

namespace {
// Forms the names of numbered bands and tools: lvl("popLinkN", 2, "B") gives "popLinkN2B".
// CellMouseDown and ActiveBar1_ToolClick rebuild or compare these names exactly, so spelling and
// spaces must agree in both places.
QString lvl(const char *prefix, int k, const char *suffix = "")
{
    return QString::fromLatin1(prefix) + QString::number(k) + QString::fromLatin1(suffix);
}
} // namespace

// Fills the bar in order of dependence: popup bands, the menu titles that name them, the toolbar,
// then the tools inside the popups. The fourth argument of addTool is the starting check mark, and
// the fifth names the band an entry opens.
void Design::CreateActiveBar1()
{
    ActiveBar1 = new CommandBar(this, QStringLiteral("ActiveBar1"));
    CommandBar &bar = *ActiveBar1;
    auto S = [](const char *s) { return QString::fromLatin1(s); };

    // Pop-up bands first: the menu entries open them.
    const char *popups[] = {"popFile", "popViewForms", "popLevels", "popRandomize", "popDesign",
                            "popIccView", "popTauSqView", "popUnits", "popCosts", "popCostIncrements",
                            "popOptions", "popCountsView", "popHelp"};
    for (const char *p : popups)
        bar.addBand(S(p), BandKind::Popup);
    // Four bands for each level. CellMouseDown appends the clicked cell's level to these prefixes,
    // so a level outside 1 to 4 has no band here.
    for (int k = 1; k <= 4; ++k) {
        bar.addBand(lvl("popLinkN", k), BandKind::Popup);
        bar.addBand(lvl("popLinkN", k, "B"), BandKind::Popup);
        bar.addBand(lvl("popLinkCost", k), BandKind::Popup);
        bar.addBand(lvl("popCostB", k), BandKind::Popup);
    }

    // The band must be added before band() asks for it on the next line, because the result is
    // dereferenced at once.
    bar.addBand(S("mnuMain"), BandKind::MenuBar);
    setMenuBar(bar.band(S("mnuMain"))->menuBar());
    // Also used for the effect-size list further down, where band stays null because those tools
    // open nothing.
    struct Entry {
        const char *name, *caption, *band;
    };
    const Entry entries[] = {{"File", "&File", "popFile"},
                             {"View", "&View", "popViewForms"},
                             {"Levels", "&Levels", "popLevels"},
                             {"Randomize", "&Randomize", "popRandomize"},
                             {"Effect size", "&Effect size", "popDesign"},
                             {"ICC", "&ICC", "popIccView"},
                             {"TauSq", "&Tau-squared", "popTauSqView"},
                             {"Units", "&Units", "popUnits"},
                             {"Costs", "&Costs", "popCosts"},
                             {"Increments", "I&ncrements", "popCostIncrements"},
                             {"Options", "&Options", "popOptions"},
                             {"Counts", "Cell counts", "popCountsView"},
                             {"Help", "&Help", "popHelp"}};
    for (const Entry &e : entries)
        bar.addTool(S("mnuMain"), S(e.name), S(e.caption), false, S(e.band));

    bar.addBand(S("Band1"), BandKind::Toolbar, S("Display"));
    addToolBar(bar.band(S("Band1"))->toolBar());
    bar.addTool(S("Band1"), S("Show power using digits"), S("Show power using digits"));
    bar.addTool(S("Band1"), S("Show power using graph"), S("Show power using bar graph"));
    bar.addSeparator(S("Band1"));
    bar.addTool(S("Band1"), S("Show cost using digits"), S("Show cost using digits"));
    bar.addTool(S("Band1"), S("Show cost using graph"), S("Show cost using graph"));

    bar.addTool(S("popFile"), S("Open"), S("Open..."));
    bar.addTool(S("popFile"), S("Save"), S("Save"));
    bar.addTool(S("popFile"), S("Save As"), S("Save as..."));
    bar.addTool(S("popFile"), S("Clear"), S("Clear"));
    bar.addSeparator(S("popFile"));
    bar.addTool(S("popFile"), S("Exit"), S("Exit"));

    // The range matches the loop in ActiveBar1_ToolClick, which finds the form again by its tool
    // name. Numbers without a form row are skipped.
    for (int n = 2; n <= 25; ++n)
        if (const FormInfo *f = formInfo(n)) {
            // An empty caption falls back to the form's name. The test reads the first character,
            // so caption must point to a string, even an empty one.
            const QString caption = *f->caption ? S(f->caption) : S(f->name);
            bar.addTool(S("popViewForms"), S(f->tool), caption);
        }

    bar.addTool(S("popLevels"), S("Add a level"), S("Add a level"));
    bar.addTool(S("popLevels"), S("Remove a level"), S("Remove a level"));

    // The dispatcher reads the level back from the end of the name, so the number must stay last.
    for (int k = 4; k >= 1; --k)
        bar.addTool(S("popRandomize"), lvl("Randomize Level ", k));

    const Entry designs[] = {{"Mean difference W", "Standardized mean difference, d (within)", nullptr},
                             {"Mean difference T", "Standardized mean difference, d (total)", nullptr},
                             {"Odds ratio", "Odds ratio", nullptr},
                             {"Risk ratio", "Risk ratio", nullptr},
                             {"Risk difference", "Risk difference", nullptr},
                             {"Two risks", "Event rate in each group", nullptr}};
    // Only the d (total) outcome starts marked. The names are compared as text, since comparing
    // the two char pointers would compare addresses.
    for (const Entry &e : designs)
        bar.addTool(S("popDesign"), S(e.name), S(e.caption), QLatin1String(e.name) == QLatin1String("Mean difference T"));

    bar.addTool(S("popIccView"), S("Enter ICC"), S("Enter ICC"), true);
    bar.addTool(S("popTauSqView"), S("Enter tau-squared"), S("Enter tau-squared"));
    bar.addTool(S("popTauSqView"), S("Enter range of effects"), S("Enter span of effects"), true);
    bar.addTool(S("popTauSqView"), S("Enter omega"), S("Enter omega"));
    bar.addTool(S("popTauSqView"), S("Show omega"), S("Show omega in schematic"));

    const char *by[3] = {" by 1", " by 10", " by 100"};
    const char *costBy[3] = {" cost by 1", " cost by 10", " cost by 100"};
    // Link and unlink tools come in pairs with link marked at the start: "Link N for Level 3"
    // begins checked and "Unlink N for Level 3" clear.
    for (int k = 4; k >= 1; --k) {
        bar.addTool(S("popUnits"), lvl("Link N for Level ", k), {}, true);
        bar.addTool(S("popUnits"), lvl("Unlink N for Level ", k));
        bar.addTool(S("popCosts"), lvl("Link cost for Level ", k), {}, true);
        bar.addTool(S("popCosts"), lvl("Unlink cost for Level ", k));
    }
    // The per-level bands reuse the command names of popUnits and popCosts, so a click from either
    // place reaches the handler under the same key.
    for (int k = 1; k <= 4; ++k) {
        const QString n = lvl("popLinkN", k), nb = lvl("popLinkN", k, "B"), c = lvl("popLinkCost", k),
                      cb = lvl("popCostB", k);
        bar.addTool(n, lvl("Link N for Level ", k));
        bar.addTool(n, lvl("Unlink N for Level ", k));
        bar.addTool(c, lvl("Link cost for Level ", k));
        bar.addTool(c, lvl("Unlink cost for Level ", k));
        // The index s walks both step lists. The mark starts on s == 0 for units, "Increment Level
        // 2 by 1", but on s == 1 for costs, "Increment Level 2 cost by 10".
        for (int s = 0; s < 3; ++s) {
            bar.addTool(n, lvl("Increment Level ", k, by[s]), {}, s == 0);
            bar.addTool(nb, lvl("Increment Level ", k, by[s]));
            bar.addTool(c, lvl("Increment Level ", k, costBy[s]), {}, s == 1);
            bar.addTool(cb, lvl("Increment Level ", k, costBy[s]));
            bar.addTool(S("popCostIncrements"), lvl("Increment Level ", k, costBy[s]));
        }
    }

    bar.addTool(S("popOptions"), S("gfrmDelta"), S("Modify limits for risks"));
    bar.addTool(S("popCountsView"), S("Counts Schematic automatic"), S("Show cell counts automatically"), true);
    bar.addTool(S("popHelp"), S("StdDesigns"), S("Show standard design menus"));
    bar.addTool(S("popHelp"), S("About"), S("About Tallwick"));

    // The handler keeps a pointer to this window, so the window must outlive any click the bar
    // delivers.
    bar.setClickHandler([this](const QString &name) { ActiveBar1_ToolClick(name); });
}
