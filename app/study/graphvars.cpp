/*
 * Converts the inputs a graph can vary between a code, a kind with a level, and a control name.
 * Two constant tables drive the conversions, and their row order fixes the codes, so moving a row
 * renumbers inputs. KindOf and LevelOf split a code, CodeOf joins the parts again, and the name
 * lookups build on them. No state is kept.
 */
#include "graphvars.h"

#include <array>

namespace tw::powergraph {

namespace {

struct Row {
    VarKind kind;
    const char *name;
};
// Per-level kinds in code order (4 codes each from 1), then the single boxes from 33.
constexpr std::array<Row, 8> kPerLevel{{{VarKind::NT, "txtNT"},
                                        {VarKind::NB, "txtNB"},
                                        {VarKind::ICC, "txtICC"},
                                        {VarKind::MRange, "txtMRange"},
                                        {VarKind::TauSq, "txtTauSq"},
                                        {VarKind::DRange, "txtDRange"},
                                        {VarKind::Omega, "txtOmega"},
                                        {VarKind::Rsq, "txtRsq"}}};
constexpr std::array<Row, 7> kSingle{{{VarKind::D, "txtd"},
                                      {VarKind::Prev, "txtPrev"},
                                      {VarKind::OR, "txtOR"},
                                      {VarKind::RR, "txtRR"},
                                      {VarKind::RD, "txtRD"},
                                      {VarKind::P2, "txtP2"},
                                      {VarKind::Alpha, "txtAlpha"}}};
// One past the per-level codes, 8 rows times 4 levels = 32, so a row added to that table moves it.
constexpr int kFirstSingle = 33;

} // namespace

VarKind KindOf(int code)
{
    // Four codes share a row: code 7 gives (7 - 1) / 4 = 1, the NB row, and LevelOf gives 6 % 4 +
    // 1 = 3.
    if (code >= 1 && code < kFirstSingle)
        return kPerLevel[static_cast<size_t>((code - 1) / 4)].kind;
    if (code >= kFirstSingle && code < kVarCodes)
        return kSingle[static_cast<size_t>(code - kFirstSingle)].kind;
    return VarKind::None;
}

int LevelOf(int code) { return code >= 1 && code < kFirstSingle ? (code - 1) % 4 + 1 : 0; }

bool IsPerLevel(VarKind kind)
{
    for (const Row &r : kPerLevel)
        if (r.kind == kind)
            return true;
    return false;
}

int CodeOf(VarKind kind, int level)
{
    // NB is row 1, so level 3 gives 1 * 4 + 3 = 7. A level outside 1..4 is refused because the sum
    // would name another input: level 5 would give 9, the first ICC code.
    for (size_t i = 0; i < kPerLevel.size(); ++i)
        if (kPerLevel[i].kind == kind)
            return level >= 1 && level <= 4 ? static_cast<int>(i) * 4 + level : kNoVar;
    for (size_t i = 0; i < kSingle.size(); ++i)
        if (kSingle[i].kind == kind)
            return kFirstSingle + static_cast<int>(i);
    return kNoVar;
}

std::string NameOf(int code)
{
    const VarKind k = KindOf(code);
    for (const Row &r : kPerLevel)
        if (r.kind == k)
            return r.name;
    for (const Row &r : kSingle)
        if (r.kind == k)
            return r.name;
    return {};
}

int CodeOfName(const std::string &name, int level)
{
    for (const Row &r : kPerLevel)
        if (name == r.name)
            return CodeOf(r.kind, level);
    for (const Row &r : kSingle)
        if (name == r.name)
            return CodeOf(r.kind);
    return kNoVar;
}

} // namespace tw::powergraph
