// Texts of the level role, level name and number-of-units cells.
#include "details.h"
#include "guide_texts.h"

#include "forms/format.h"

namespace tw::guide {

namespace {
// A level with no role yields an empty word, so the sentence built from it keeps its frame but
// names no role.
std::string roleWord(Role r)
{
    switch (r) {
    case Role::Nested: return T("role.word.nested");
    case Role::Randomized: return T("role.word.randomized");
    case Role::Blocked: return T("role.word.blocked");
    default: return {};
    }
}

// The sentence that describes the whole design.
std::string designSentence(const GuideDesign &d)
{
    const int L = d.numLevels;
    std::string s;
    // Opening phrases are keyed by the number of levels, 2 to 4. Any other depth starts empty, but
    // the rest of the sentence is still built.
    if (L >= 2 && L <= 4)
        s = T("role.design." + std::to_string(L));
    for (int k = 1; k <= L; ++k)
        if (roleOf(d, k) == Role::Randomized)
            s += T("role.design.at", {lowerLevel(d, k)});
    s += T("role.design.thatis");
    // Runs from the top down so each nested level can be placed within the one named just before
    // it. With three levels and randomization at level 2, it gives level 3 blocked, level 2
    // randomized, then "and" level 1 nested within level 2, closed by a full stop.
    for (int k = L; k >= 1; --k) {
        if (k == 1)
            s += T("role.design.and");
        const Role r = roleOf(d, k);
        s += T("role.design.are", {lowerLevel(d, k), roleWord(r)});
        if (r == Role::Nested)
            s += T("role.design.within", {lowerLevel(d, k + 1)});
        s += k == 1 ? ". " : ", ";
    }
    return s;
}

std::string num(double v) { return u8(tw::defaultText(v)); }
} // namespace

// The row is ignored: the text covers all levels at once, so each role cell shows the same one.
DetailsTexts GetTextRandomization(const GuideDesign &d, int)
{
    DetailsTexts t;
    const std::string s = designSentence(d);
    t.headings(T("role.title"));
    t.xWiz = t.xGeneral = t.xCurrent = s;
    for (int k = d.numLevels; k >= 1; --k) {
        switch (roleOf(d, k)) {
        case Role::Nested:
            t.xDef += T("role.def.nested", {levelName(d, k), lowerLevel(d, k), lowerLevel(d, k + 1)});
            break;
        case Role::Randomized:
            t.xDef += T("role.def.randomized", {levelName(d, k), lowerLevel(d, k)});
            break;
        case Role::Blocked:
            t.xDef += T("role.def.blocked", {levelName(d, k), lowerLevel(d, k)});
            break;
        default:
            break;
        }
        // Added after every level, the last included, so the definition ends with a paragraph
        // break.
        t.xDef += PB;
    }
    t.xRange = T("role.range");
    t.xImpact = T(d.dataType == 2 ? "role.impact.2" : "role.impact.1");
    t.xModify = T("role.modify");
    return t;
}

DetailsTexts GetTextLevels(const GuideDesign &d, int index)
{
    DetailsTexts t;
    if (ColumnHeadingRow(t, index, T("levels.heading")))
        return t;
    const int L = d.numLevels;
    // Leaves all texts empty for depths the keys and name lists below do not cover.
    if (L < 2 || L > 4)
        return t;
    std::string D;
    // Compares the name as entered, case included, with the example's second level. Element 1 of
    // levelNames is level 2.
    if (u8(d.levelNames[1]) == T("levels.example.name2")) {
        D = T("levels.example." + std::to_string(L));
    } else {
        // A braced list cannot be an operand of the conditional operator, so each length gets a
        // named list. Their arrays live to the end of this block, long enough for the call.
        std::initializer_list<std::string> two{lowerLevel(d, 1), lowerLevel(d, 2)};
        std::initializer_list<std::string> three{lowerLevel(d, 1), lowerLevel(d, 2), lowerLevel(d, 3)};
        std::initializer_list<std::string> four{lowerLevel(d, 1), lowerLevel(d, 2), lowerLevel(d, 3),
                                                lowerLevel(d, 4)};
        D = T("levels.current." + std::to_string(L), L == 2 ? two : L == 3 ? three : four);
    }
    t.headings(T("levels.title"));
    t.xWiz = D + PB + T("levels.order");
    t.xGeneral = t.xWiz + PB + T("levels.modify");
    t.xRange = T("levels.range");
    t.xCurrent = D;
    t.xModify = T("levels.modify");
    return t;
}

DetailsTexts GetTextN(const GuideDesign &d, int n)
{
    DetailsTexts t;
    if (ColumnHeadingRow(t, n, T("units.heading")))
        return t;
    const std::string L = lowerLevel(d, n), U = lowerLevel(d, n + 1);
    const std::string G0 = lowerGroup(d, 0), G1 = lowerGroup(d, 1);
    std::string s;
    // Outside the design's levels the sentence stays empty and no values are read, though the
    // title and other texts are still set.
    if (n >= 1 && n <= d.numLevels) {
        const LevelValues &v = d.levels[static_cast<size_t>(n)];
        const Role r = roleOf(d, n);
        // The top level has no unit above it, so its wording leaves out U.
        if (n == d.numLevels)
            s = r == Role::Blocked ? T("units.top.blocked", {num(v.nb), L})
                                   : T("units.top.randomized", {num(v.nt), L, G0, num(v.nc), G1});
        else if (r == Role::Blocked)
            s = T("units.lower.blocked", {U, num(v.nb), L});
        else if (r == Role::Randomized)
            s = T("units.lower.randomized", {U, num(v.nt), L, G0, num(v.nc), G1});
        else
            s = T("units.lower.nested", {U, G0, num(v.nt), L, G1, num(v.nc)});
    }
    t.headings(T("units.title", {L}));
    t.xWiz = s + PB + T("units.return");
    t.xGeneral = t.xCurrent = s;
    t.xRange = T("units.range", {L});
    t.xImpact = T("units.impact", {L});
    t.xModify = T("units.modify", {L});
    if (roleOf(d, n) != Role::Blocked)
        t.xModify += T("units.modify.link", {L, G0, G1});
    return t;
}

} // namespace tw::guide
