/*
 * Turns the code of an input into its title: the kind picks a long and a short template, and the
 * level and group names of the context are filled into the numbered places. Both public functions
 * take the same path and differ only in the template they use.
 */
#include "titles.h"

#include "study/graphvars.h"

#include "app/variance/numfmt.h"
#include "texts/textfill.h"

namespace tw::powergraph {

namespace {

// {0} the level's name, {1} the same lower-cased, {2} the control group and
// {3} the treated group, both lower-cased.
struct Words {
    const char *longTitle;
    const char *shortTitle;
};

// The short title of a span of effects names the scale of the effect.
const char *EffectSpan(const TitleContext &c)
{
    // A DType other than 1 or 2 gives an empty short title, while the long one still names the
    // span.
    if (c.DataType == 1)
        return c.DType == 1 ? "Span of dw ({0})" : c.DType == 2 ? "Span of dt ({0})" : "";
    if (c.DataType == 2)
        return c.BinaryType == 1 ? "Span of log(OR) ({0})" : c.BinaryType == 3 ? "Span of RD ({0})" : "";
    return "";
}

Words WordsOf(VarKind kind, const TitleContext &c)
{
    const bool binary = c.DataType == 2;
    switch (kind) {
    case VarKind::NT:
    case VarKind::NB: return {"Number of {1}", "Number of {1}"};
    case VarKind::ICC: return {"ICC for {0}", "ICC {0}"};
    case VarKind::MRange:
        return binary ? Words{"Span of risks for {0}", "Span of risks ({0})"}
                      : Words{"Span of means for {0}", "Span of means ({0})"};
    case VarKind::TauSq: return {"Tau-squared for {0}", "Tau-sq {0}"};
    case VarKind::DRange: return {"Span of effects for {0}", EffectSpan(c)};
    case VarKind::Omega: return {"Omega for {0}", "Omega {0}"};
    case VarKind::Rsq: return {"R-squared for {0}", "R-sq {0}"};
    case VarKind::D: return {"Standard difference (d)", "Std diff (d)"};
    case VarKind::Prev: return {"Event rate in {2} group", "Event rate in {2} group"};
    case VarKind::OR: return {"Odds ratio", "Odds ratio"};
    case VarKind::RR: return {"Risk ratio", "Risk ratio"};
    case VarKind::RD: return {"Risk difference", "Risk difference"};
    case VarKind::P2: return {"Event rate in {3} group", "Event rate in {3} group"};
    case VarKind::Alpha: return {"Alpha", "Alpha"};
    case VarKind::None: break;
    }
    // None ends up here, and so does a value outside the enumeration: both templates are empty.
    return {"", ""};
}

std::string Title(int code, const TitleContext &c, bool shortTitle)
{
    const Words w = WordsOf(KindOf(code), c);
    const int k = LevelOf(code);
    // Levels count from 1 and the array from 0, so level 2 reads element 1. A code whose level is
    // not 1 to 4 gets an empty name instead of an access outside the array.
    const std::string level = k >= 1 && k <= 4 ? c.LevelNames[static_cast<size_t>(k - 1)] : std::string();
    // The order here must match the numbers in the templates: {2} is the control group, kept at
    // index 1, and {3} the treated one at index 0.
    return texts::Fill(shortTitle ? w.shortTitle : w.longTitle,
                       {level, variance::LowerCase(level), variance::LowerCase(c.GroupNames[1]),
                        variance::LowerCase(c.GroupNames[0])});
}

} // namespace

std::string GetTitleX(int code, const TitleContext &c) { return Title(code, c, false); }
std::string GetTitleL(int code, const TitleContext &c) { return Title(code, c, true); }

} // namespace tw::powergraph
