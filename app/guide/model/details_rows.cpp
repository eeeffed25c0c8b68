// Texts of the sampling model, covariate, cost and omega cells.
#include "details.h"
#include "guide_texts.h"

#include "forms/format.h"

namespace tw::guide {

namespace {
// Level codes of the sampling model: 1 individuals, 2 nested, 3 randomized,
// 4 the blocked level just above the randomized one, 5 a higher blocked level.
int modelCode(const GuideDesign &d, int n)
{
    // Tested before the role, so level 1 gives 1 even when it is the randomized level. With four
    // levels and randomization at level 2, levels 1 to 4 give 1, 3, 4 and 5; with randomization at
    // level 3 they give 1, 2, 3 and 4.
    if (n == 1)
        return 1;
    switch (roleOf(d, n)) {
    case Role::Nested: return 2;
    case Role::Randomized: return 3;
    case Role::Blocked: return n == d.randomizedAt + 1 ? 4 : 5;
    default: return 0;
    }
}
// The model value as a choice: 1 is Fixed, 0 is Random, and any other number counts as Unset.
enum class Setting { Fixed, Random, Unset };
} // namespace

DetailsTexts GetTextModel(const GuideDesign &d, int n)
{
    DetailsTexts t;
    if (ColumnHeadingRow(t, n, T("model.heading")))
        return t;
    const std::string X = lowerLevel(d, n), X1 = lowerLevel(d, 1);
    // The index is not checked here, so n must fit the five elements of levels.
    const double v = d.levels[static_cast<size_t>(n)].model;
    const Setting s = v == 1 ? Setting::Fixed : v == 0 ? Setting::Random : Setting::Unset;
    const std::string B = T("model.frame", {X});
    std::string G, range, current, modify;
    const int code = modelCode(d, n);
    // Levels where either model may be chosen. The level just above the randomized one belongs
    // here only when the outcome is means; for a binary outcome it falls to the next branch.
    if (code == 5 || code == 2 || (code == 4 && d.dataType == 1)) {
        range = T("model.range.either");
        // With nothing chosen yet there is no current setting to describe, so current and modify
        // stay empty.
        if (s == Setting::Unset) {
            G = B + T("model.options");
        } else {
            const bool fixed = s == Setting::Fixed;
            const std::string body = T(fixed ? "model.fixed" : "model.random", {X});
            const std::string select = T(fixed ? "model.select.random" : "model.select.fixed");
            // A higher blocked level keeps the advice on switching out of the general text and
            // puts it in modify. The other levels add it to the general text and use a shorter
            // current text.
            if (code == 5) {
                G = current = body;
                modify = body + select;
            } else {
                G = body + select;
                current = T(fixed ? "model.current.fixed" : "model.current.random", {X});
                modify = select;
            }
        }
    } else if (code == 4 || code == 3 || code == 1) {
        // Levels that must be random: the individuals, the randomized level, and
        // for a binary outcome the blocked level just above it.
        if (s == Setting::Random) {
            std::string why;
            if (code == 4) {
                why = T("model.must.above");
                G = T("model.random.larger", {X}) + why + PB;
            } else if (code == 3) {
                why = T("model.must.here.short", {X});
                G = T("model.random.larger", {X}) + T("model.must.here");
            } else {
                why = T("model.must.individuals", {X1});
                G = T("model.random.sampled", {X}) + PB + why;
            }
            // The reason the level must be random serves as range, current and modify alike.
            range = current = modify = why;
        } else if (s == Setting::Fixed) {
            // A fixed setting is explained only in the general and range texts; current and modify
            // stay empty.
            G = range = T(code == 4 ? "model.fixed.above" : code == 3 ? "model.fixed.here" : "model.fixed.individuals",
                          {X});
        } else {
            G = B + T("model.options.random");
        }
    }
    // Must come after the branches above, because for a binary outcome level 2 overrides what they
    // built, whatever its role. Random replaces all four texts. Fixed replaces only G and range,
    // so current and modify keep the earlier branch's words.
    if (d.dataType == 2 && n == 2) {
        G += T("model.options.random");
        if (s == Setting::Random) {
            G = T("model.random.sampled", {X});
            range = current = modify = T("model.must.individuals", {X1}) + PB + T("model.must.binary2", {X1});
        } else if (s == Setting::Fixed) {
            G = range = T("model.fixed.binary2", {X, X1});
        }
    }
    t.headings(T("model.title", {X}));
    t.xWiz = t.xGeneral = G;
    t.xDef = T("model.def", {X});
    t.xImpact = T("model.impact", {X});
    t.xRange = range;
    t.xCurrent = current;
    t.xModify = modify;
    return t;
}

DetailsTexts GetTextRsq(const GuideDesign &d, int n)
{
    DetailsTexts t;
    if (ColumnHeadingRow(t, n, T("rsq.heading")))
        return t;
    const std::string X = lowerLevel(d, n);
    const LevelValues &v = d.levels[static_cast<size_t>(n)];
    const std::string r = u8(formatNumber(v.rsq, u"0.00"));
    // The spinners keep the count whole; a count is read as its whole number.
    const long long q = tw::toWhole(v.q);
    // Zero or a negative count reads as no covariates, and one has its own wording without the
    // number. A count of 3 with rsq 0.5 passes "3" and "0.50".
    const std::string C = q <= 0 ? T("rsq.none", {X})
                          : q == 1 ? T("rsq.one", {X, r})
                                   : T("rsq.many", {u8(formatNumber(static_cast<double>(q), u"0")), X, r});
    const bool blocked = roleOf(d, n) == Role::Blocked;
    t.headings(T("rsq.title", {X}));
    t.xWiz = C + PB + T(blocked ? "rsq.wiz.blocked" : "rsq.wiz.other", {X});
    t.xGeneral = t.xCurrent = C;
    t.xDef = blocked ? T("rsq.def.blocked", {X}) + T(d.dataType == 2 ? "rsq.def.blocked.2" : "rsq.def.blocked.1")
                     : T("rsq.def.other", {lowerGroup(d, 1), X});
    t.xRange = T("rsq.range");
    t.xImpact = T("rsq.impact");
    t.xModify = T("rsq.modify");
    // Level 1 of a binary outcome gets its own general text, and the panes that would describe a
    // value are emptied. This has to follow the normal filling; the title, xWiz and xModify
    // survive it.
    if (d.dataType == 2 && n == 1) {
        t.xGeneral = T("rsq.modify") + T("rsq.binary1");
        t.xDef.clear();
        t.xRange.clear();
        t.xImpact.clear();
        t.xCurrent.clear();
    }
    return t;
}

DetailsTexts GetTextCost(const GuideDesign &d, int n)
{
    DetailsTexts t;
    if (ColumnHeadingRow(t, n, T("cost.heading")))
        return t;
    const std::string X = lowerLevel(d, n), G0 = lowerGroup(d, 0), G1 = lowerGroup(d, 1);
    const LevelValues &v = d.levels[static_cast<size_t>(n)];
    // Builds one cost sentence. A zero cost reads as not yet entered and asks for one; a null
    // group leaves out the group phrase, as blocked levels need.
    auto sentence = [&](double c, const std::string *group) {
        // Calling an empty std::function throws, so a design without a currency formatter gets an
        // empty amount instead.
        std::string s = c != 0 ? T("cost.amount", {d.currency ? u8(d.currency(tw::toWhole(c))) : std::string(), X})
                               : T("cost.specify", {X});
        if (group)
            s += T("cost.group", {*group});
        return s + ".";
    };
    const bool blocked = roleOf(d, n) == Role::Blocked;
    // A blocked level has one cost for the whole unit, taken from costB. Other levels give two
    // paragraphs, costT with the first group and costC with the second.
    const std::string K = blocked ? sentence(v.costB, nullptr) : sentence(v.costT, &G0) + PB + sentence(v.costC, &G1);
    t.headings(T("cost.title", {X}));
    t.xWiz = K + PB +
             T(blocked ? (v.costB != 0 ? "cost.wiz.blocked.modify" : "cost.wiz.blocked.specify") : "cost.wiz.other");
    t.xGeneral = T("cost.general", {X});
    t.xRange = T("cost.range");
    t.xImpact = T("cost.impact");
    t.xCurrent = K;
    t.xModify = T("cost.modify");
    if (!blocked)
        t.xModify += PB + T("cost.modify.link", {G0, G1});
    return t;
}

// Omega cells have no texts: the result is empty for every design and row.
DetailsTexts GetTextOmega(const GuideDesign &, int) { return {}; }

} // namespace tw::guide
