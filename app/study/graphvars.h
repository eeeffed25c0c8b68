// The inputs of the main window that a graph can vary, by their number 1..39
// (0 for none): per-level boxes four numbers apiece, then the single boxes.
#pragma once

#include <string>

namespace tw::powergraph {

enum class VarKind { None, NT, NB, ICC, MRange, TauSq, DRange, Omega, Rsq, D, Prev, OR, RR, RD, P2, Alpha };

inline constexpr int kNoVar = 0;
inline constexpr int kVarCodes = 40; // codes 0..39

VarKind KindOf(int code);
// The level of a per-level input (1..4), 0 for a single box or none.
int LevelOf(int code);
// The code of a kind at a level (level ignored for single boxes); 0 for none.
int CodeOf(VarKind kind, int level = 0);
// The box's control name ("txtNT"); empty for none.
std::string NameOf(int code);
// The code of a control name and level; 0 for a name no graph varies.
int CodeOfName(const std::string &name, int level);
bool IsPerLevel(VarKind kind);
// Unit counts: the number of units per group or of blocks.
inline bool IsCount(VarKind k) { return k == VarKind::NT || k == VarKind::NB; }

} // namespace tw::powergraph
