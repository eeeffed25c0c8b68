// Texts of the tau-squared and span-of-effects cells.
#include "details.h"
#include "guide_texts.h"

#include "variance/worksheet.h"

namespace tw::guide {

using TCols = tw::variance::TauSheetCols;

// Gives the scale word put before a value. It applies only to odds ratios; other outcomes return
// before the spaces are added, so their sentences get no stray blanks.
std::string GetUnits(const GuideDesign &d, bool preSpace, const std::string &logRaw, bool postSpace)
{
    if (d.dataType != 2 || d.binaryType != 1)
        return {};
    const std::string up = u8(QString::fromStdString(logRaw).toUpper());
    // Matched without regard to case. An unknown word becomes empty, but the requested spaces are
    // still added.
    std::string s = up == "LOG" ? T("tau.insert.log") : up == "RAW" ? T("tau.insert.raw") : std::string();
    if (preSpace)
        s = " " + s;
    if (postSpace)
        s += " ";
    return s;
}

namespace {
// The outcome's suffix of the effect, index and units terms; empty for none.
std::string termKind(const GuideDesign &d)
{
    if (d.dataType == 1)
        return "1";
    if (d.dataType == 2)
        return d.binaryType == 1 ? "or" : d.binaryType == 3 ? "rd" : "";
    return "";
}
std::string term(const GuideDesign &d, const std::string &what)
{
    const std::string k = termKind(d);
    const std::string key = "tau." + what + "." + k;
    // The catalogue is asked first, so a term that has no entry for this outcome, such as a
    // missing "tau.units.rd", drops out of the sentence as an empty string.
    return !k.empty() && catalogue().Has(key) ? T(key) : std::string();
}

enum class Variant { TauSq, DRange };

// The other fields are filled only when served is true, so callers must test it before using the
// lists.
struct BlockedLists {
    bool served = false;
    std::vector<int> levels; // top first
    std::string heading, names2, verb;
};

// The blocked levels of the six designs served, with their name lists.
BlockedLists blockedLists(const GuideDesign &d)
{
    BlockedLists b;
    const int L = d.numLevels, low = lowestBlockedLevel(d);
    // Admits two levels with level 2 blocked, three levels blocked from 2 or 3, and four levels
    // blocked from 2, 3 or 4. A design with no blocked level has low 0 and is turned away here
    // too.
    if (L < 2 || L > 4 || low < 2 || low > L)
        return b;
    b.served = true;
    for (int k = L; k >= low; --k)
        b.levels.push_back(k);
    auto nm = [&](size_t i) { return lowerLevel(d, b.levels[i]); };
    if (b.levels.size() == 1) {
        b.heading = b.names2 = nm(0);
        b.verb = T("tau.current.is");
    } else if (b.levels.size() == 2) {
        b.heading = b.names2 = nm(0) + " and " + nm(1);
        b.verb = T("tau.current.are");
    } else {
        // Exactly three levels reach this branch, as four levels blocked from level 2 is the
        // largest case. The two lists differ only in the comma before "and".
        b.heading = nm(0) + ", " + nm(1) + ", and " + nm(2);
        b.names2 = nm(0) + ", " + nm(1) + " and " + nm(2);
        b.verb = T("tau.current.are");
    }
    return b;
}

// Joins the cell values in the same order as the names, so the first value belongs to the first
// name. The list must hold one to three levels.
std::string valueList(const GuideDesign &d, const BlockedLists &b, int col)
{
    auto v = [&](size_t i) { return d.tauInsert ? u8(d.tauInsert(b.levels[i], col)) : std::string(); };
    if (b.levels.size() == 1)
        return v(0);
    if (b.levels.size() == 2)
        return v(0) + " and " + v(1);
    return v(0) + ", " + v(1) + ", and " + v(2);
}

// The Current text shared by both columns.
std::string currentValues(const GuideDesign &d, Variant variant)
{
    // Comes before the design check, so the invalid message appears even when no level is blocked.
    // A state other than 0 or 1 gives no text.
    if (d.validTauSq == 0)
        return T("tau.current.invalid");
    const BlockedLists b = blockedLists(d);
    if (d.validTauSq != 1 || !b.served)
        return {};
    const int L = d.numLevels, low = lowestBlockedLevel(d);
    // These two designs differ from the rest only in punctuation and in whether the word for the
    // raw scale appears.
    const bool top4 = L == 4 && low == 4, three2 = L == 3 && low == 2;
    const std::string log = GetUnits(d, false, "log", true), raw = GetUnits(d, false, "raw", true);
    const std::string units = term(d, "units");
    std::string s = T("tau.current.tausq", {log, b.heading, b.verb, valueList(d, b, TCols::TauSqW)});
    s += (top4 ? ". " : ".") + PB;
    s += T("tau.current.span", {term(d, "index"), b.names2, log, valueList(d, b, TCols::SpanW), units});
    s += (top4 && variant == Variant::TauSq ? "." : ". ") + PB;
    const std::string example = valueList(d, b, TCols::ExampleW);
    // The raw word is passed only for the TauSq variant, and not for the two designs singled out
    // above. With four levels blocked from level 3 and an odds ratio it is present; the DRange
    // variant leaves it out.
    if (d.dataType == 1)
        s += T("tau.current.example.1", {example, units});
    else
        s += T("tau.current.example.2",
               {variant == Variant::DRange || three2 || top4 ? std::string() : raw, example});
    return s;
}

std::string listHeading(const GuideDesign &d, const std::string &key)
{
    const BlockedLists b = blockedLists(d);
    return b.served ? T(key, {b.heading}) : std::string();
}
} // namespace

DetailsTexts GetTextTauSq(const GuideDesign &d, int n)
{
    DetailsTexts t;
    if (ColumnHeadingRow(t, n, T("tau.heading")))
        return t;
    const std::string lower = lowerLevel(d, n), name = levelName(d, n), effect = term(d, "effect");
    t.headings(T("tau.title", {lower}));
    t.xWiz.clear();
    // The general and definition texts share this opening and differ in what follows.
    const std::string first = T("tau.general", {lower, effect, name});
    t.xGeneral = first + T("tau.general.rest", {name, lower});
    t.xDef = first + T("tau.def.rest", {name});
    const std::string k = termKind(d);
    // The parentheses are needed because + binds tighter than the conditional operator. Without an
    // outcome suffix only the common rest remains.
    t.xRange = (k == "1" || k == "or" ? T("tau.range.theory") : k == "rd" ? T("tau.range.rd") : std::string()) +
               T("tau.range.rest");
    t.xImpact = T("tau.impact", {effect, lower});
    t.xModify = T("tau.modify");
    t.xCurrent = currentValues(d, Variant::TauSq);
    // The current text lists every blocked level, not just row n, so it takes a heading that names
    // them all.
    t.yCurrent = listHeading(d, "tau.title");
    return t;
}

DetailsTexts GetTextDRange(const GuideDesign &d, int n)
{
    DetailsTexts t;
    if (ColumnHeadingRow(t, n, T("tau.heading")))
        return t;
    // Any outcome other than binary uses the wording for means.
    const std::string k = d.dataType == 2 ? "2" : "1";
    const std::string lower = lowerLevel(d, n);
    t.headings(T("drange.title", {T("drange.word." + k), lower}));
    const std::string clause = T("drange.clause." + k);
    t.xGeneral = T("drange.general." + k) + lower + clause + T("tau.general.rest", {lower, lower});
    t.xDef = T("drange.def.open") + lower + clause + PB + T("drange.example." + k) + PB + T("drange.use." + k);
    if (d.dataType == 2)
        t.xRange = T("drange.range.2");
    else
        t.xRange = T(d.numLevels == 2 ? "drange.range.1.2" : "drange.range.1.n") + T("drange.range.1.rest");
    t.xImpact = T("drange.impact." + k) + lower + T("drange.impact.narrow") + T("drange.impact.conv." + k) + lower +
                T("drange.impact.wide");
    t.xModify = T("drange.modify");
    t.xCurrent = currentValues(d, Variant::DRange);
    t.yCurrent = listHeading(d, "drange.current.title");
    return t;
}

} // namespace tw::guide
