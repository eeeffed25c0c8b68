/*
 * Translates between input codes and the tool names of the two bands, and works out how each tool
 * looks for a given design. The names are built from two tables and serve as fixed keys, while
 * captions are free to change. The initial state has to be made first, from the band lists; each
 * planning pass then edits that same map in place, so what one pass leaves alone carries over to
 * the next.
 */
#include "graphtools.h"

#include <algorithm>
#include <cctype>

namespace tw::graphwin {

using namespace tw::powergraph;

namespace {

struct Family {
    VarKind kind;
    const char *word; // in the tool names
};
// The words are part of the keys that lookups and name parsing rely on, so changing one renames
// four tools in each band. NB has no row because it shares the tools of NT.
const Family kFamilies[] = {{VarKind::NT, "Number of"}, {VarKind::ICC, "ICC for"},     {VarKind::MRange, "MRange for"},
                            {VarKind::TauSq, "Tau-sq for"}, {VarKind::DRange, "DRange for"}, {VarKind::Omega, "Omega for"},
                            {VarKind::Rsq, "R-sq for"}};

struct Single {
    VarKind kind;
    const char *name;
};
// In the bands' order.
const Single kSingles[] = {{VarKind::D, "Std difference, d"},
                           {VarKind::Prev, "Event rate in control group"},
                           {VarKind::OR, "Odds ratio"},
                           {VarKind::RR, "Risk ratio"},
                           {VarKind::RD, "Risk difference"},
                           {VarKind::P2, "Event rate in treated group"},
                           {VarKind::Alpha, "Alpha"}};

// Two families carry a caption that differs from the word in their names; the others reuse that
// word. A kind outside the table gives an empty string.
const char *StoredWord(VarKind k)
{
    switch (k) {
    case VarKind::MRange: return "Span of means for";
    case VarKind::DRange: return "Span of effects for";
    default: break;
    }
    for (const Family &f : kFamilies)
        if (f.kind == k)
            return f.word;
    return "";
}

std::string Lower(std::string s)
{
    // The parameter is unsigned char because tolower is undefined for negative values, which a
    // plain char may hold for bytes above 127.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

std::string FamilyTool(const char *prefix, VarKind k, int level)
{
    // Going through ToolSuffix keeps the spelling in one place, so keys made here match those made
    // from an input code.
    return std::string(prefix) + ToolSuffix(CodeOf(k, level));
}

std::vector<ToolSpec> BandTools(const char *prefix)
{
    std::vector<ToolSpec> out;
    // Levels run from 4 down to 1, so the highest visible level heads its group; the separators
    // set in PlanMenus rely on this order.
    for (const Family &f : kFamilies)
        for (int level = 4; level >= 1; --level)
            out.push_back({FamilyTool(prefix, f.kind, level), std::string(StoredWord(f.kind)) + " Level " + std::to_string(level)});
    for (const Single &s : kSingles)
        out.push_back({std::string(prefix) + s.name, s.name, s.kind == VarKind::Alpha});
    return out;
}

} // namespace

std::string ToolSuffix(int code)
{
    const VarKind k = KindOf(code);
    if (k == VarKind::None)
        return {};
    for (const Single &s : kSingles)
        if (s.kind == k)
            return s.name;
    // Blocked and unblocked numbers share one tool, so the way back from name to code cannot tell
    // them apart.
    const VarKind family = k == VarKind::NB ? VarKind::NT : k;
    for (const Family &f : kFamilies)
        if (f.kind == family)
            return std::string(f.word) + " Level " + std::to_string(LevelOf(code));
    return {};
}

// Reverses the naming by comparing with every name the tables can produce. "L ICC for Level 3"
// gives the series flag, level 3 and kind ICC; "Modify range for X-axis" has neither prefix and
// comes back with nothing set.
ToolTarget TargetOf(const std::string &name)
{
    ToolTarget t;
    if (name == "L None") {
        t.seriesTool = t.none = true;
        return t;
    }
    if (name.size() < 3 || (name.compare(0, 2, "X ") != 0 && name.compare(0, 2, "L ") != 0))
        return t;
    const std::string rest = name.substr(2);
    const bool x = name[0] == 'X';
    for (const Single &s : kSingles)
        if (rest == s.name) {
            t.xTool = x;
            t.seriesTool = !x;
            t.kind = s.kind;
            return t;
        }
    for (const Family &f : kFamilies)
        for (int level = 1; level <= 4; ++level)
            if (rest == std::string(f.word) + " Level " + std::to_string(level)) {
                t.xTool = x;
                t.seriesTool = !x;
                t.level = level;
                // Level 1 of the variance families stands for no input.
                const bool none = level == 1 && f.kind != VarKind::NT && f.kind != VarKind::Rsq;
                // The level and the band flag stay set even when the kind becomes None, and `none`
                // stays false, since that is kept for "L None".
                t.kind = none ? VarKind::None : f.kind;
                return t;
            }
    return t;
}

std::vector<ToolSpec> XBandTools()
{
    std::vector<ToolSpec> out = BandTools("X ");
    out.push_back({"Modify range for X-axis", "Modify range for X-axis", true});
    return out;
}

std::vector<ToolSpec> LBandTools()
{
    std::vector<ToolSpec> out{{"L None", "None", false}};
    for (ToolSpec &s : BandTools("L "))
        out.push_back(std::move(s));
    return out;
}

MenuState InitialMenus()
{
    MenuState m;
    for (const auto &band : {XBandTools(), LBandTools()})
        for (const ToolSpec &s : band)
            m[s.name] = {s.caption, true, s.separator};
    return m;
}

// Needs a map from InitialMenus: the lookups below use operator[], which would add an unknown name
// as a new, visible tool with no caption.
void PlanMenus(MenuState &menus, const MenuDesign &d)
{
    const int top = d.NumLevels;
    const auto L = [&](int k) { return Lower(d.LevelNames[size_t(k - 1)]); };
    // Everything starts visible and the steps below mostly just hide, so a tool shows only if no
    // rule hides it. Without this reset, tools hidden for an earlier design would stay hidden.
    for (auto &[name, tool] : menus)
        tool.visible = true;

    for (const char *p : {"X ", "L "}) {
        const bool series = p[0] == 'L';
        auto tool = [&](VarKind k, int level) -> MenuTool & { return menus[FamilyTool(p, k, level)]; };
        auto single = [&](const char *n) -> MenuTool & { return menus[std::string(p) + n]; };
        // Levels above the design and level 1 of the variance families.
        auto hideByLevels = [&](VarKind k, bool level1) {
            // A design with 3 levels loses level 4, one with 2 levels loses 4 and 3.
            if (top <= 3)
                tool(k, 4).visible = false;
            if (top <= 2)
                tool(k, 3).visible = false;
            if (level1)
                tool(k, 1).visible = false;
        };

        for (int k = 1; k <= 4; ++k)
            tool(VarKind::NT, k).caption = "Number of " + L(k);
        hideByLevels(VarKind::NT, false);
        // The highest level comes first in the group, so the line falls between "None" and the
        // numbers. In the X band this group opens the band and needs no line.
        if (series && top >= 2 && top <= 4)
            tool(VarKind::NT, top).separator = true;

        const std::string span = d.DataType == 2 ? "Span of risks for " : "Span of means for ";
        for (int k = 1; k <= 4; ++k) {
            tool(VarKind::ICC, k).caption = "ICC for " + L(k);
            tool(VarKind::MRange, k).caption = span + L(k);
        }
        for (VarKind k : {VarKind::ICC, VarKind::MRange}) {
            hideByLevels(k, true);
            if (top >= 2 && top <= 4)
                tool(k, top).separator = true;
        }
        for (int k = 1; k <= 4; ++k) {
            // Metric 1 leaves the ICC tools and metric 2 the span tools; both groups were
            // captioned above, whichever is shown.
            if (d.IccMetric == 1)
                tool(VarKind::MRange, k).visible = false;
            if (d.IccMetric == 2)
                tool(VarKind::ICC, k).visible = false;
        }

        const std::pair<VarKind, const char *> variation[] = {
            {VarKind::TauSq, "Tau-sq for "}, {VarKind::DRange, "Span of effects for "}, {VarKind::Omega, "Omega for "}};
        for (const auto &[k, word] : variation) {
            for (int level = 1; level <= 4; ++level) {
                tool(k, level).separator = false;
                tool(k, level).caption = word + L(level);
            }
            hideByLevels(k, true);
            // Levels 2 to 4 also need blocking at that level; level 1 has already been hidden by
            // the call above.
            for (int level = 4; level >= 2; --level)
                if (!d.blocked[size_t(level)])
                    tool(k, level).visible = false;
        }
        for (int level = 1; level <= 4; ++level) {
            // At most one of the three families survives, the one whose number equals the metric;
            // any other metric hides them all.
            if (d.TauSqMetric != 1)
                tool(VarKind::TauSq, level).visible = false;
            if (d.TauSqMetric != 2)
                tool(VarKind::DRange, level).visible = false;
            if (d.TauSqMetric != 3)
                tool(VarKind::Omega, level).visible = false;
        }

        for (int level = 1; level <= 4; ++level)
            tool(VarKind::Rsq, level).caption = "R-sq for " + L(level);
        // An R-sq tool needs covariates at its level and a design that reaches it. Level 1 has its
        // own rule below, as it is also hidden for data type 2.
        for (int level = 4; level >= 2; --level)
            if (d.covariates[size_t(level)] == 0 || top < level)
                tool(VarKind::Rsq, level).visible = false;
        if (d.DataType == 2 || d.covariates[1] == 0)
            tool(VarKind::Rsq, 1).visible = false;
        bool above = false; // an R-sq tool of a higher level shows
        for (int level = 4; level >= 1; --level) {
            // The flag is set down to the first visible level and cleared after it. With only
            // levels 3 and 1 visible, 4 and 3 get it, 2 and 1 do not, and as 4 is hidden one line
            // shows, above level 3.
            tool(VarKind::Rsq, level).separator = !above;
            above = above || tool(VarKind::Rsq, level).visible;
        }

        // These are all hidden first and then shown by data type, so a data type other than 1 or 2
        // shows none of them.
        for (const char *n : {"Event rate in control group", "Std difference, d", "Odds ratio", "Risk ratio",
                              "Risk difference", "Event rate in treated group"})
            single(n).visible = false;
        if (d.DataType == 1) {
            single("Std difference, d").visible = true;
            single("Std difference, d").separator = true;
        } else if (d.DataType == 2) {
            single("Event rate in control group").visible = true;
            single("Event rate in control group").separator = true;
            // The empty first entry lets the type index the array directly: type 2 shows "Risk
            // ratio" beside the control group's event rate.
            const char *es[] = {"", "Odds ratio", "Risk ratio", "Risk difference", "Event rate in treated group"};
            if (d.BinaryType >= 1 && d.BinaryType <= 4)
                single(es[d.BinaryType]).visible = true;
        }
        // Only the caption changes; the key keeps its name. Any other DType leaves the caption of
        // the pass before.
        if (d.DType == 1)
            single("Std difference, d").caption = "d (within)";
        else if (d.DType == 2)
            single("Std difference, d").caption = "d (total)";
    }
}

} // namespace tw::graphwin
