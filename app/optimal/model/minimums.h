// The floors of the optimal search: the degrees-of-freedom minimum of a
// level, the smallest level-1 group free of low expected cell counts, and
// the small numbers written as words.
#pragma once

#include <optional>
#include <string>

#include "engine/DesignInputs.h"

namespace tw::optimal {

// Highest count Getmin tries: with every count above at least 1 the rule is
// met by Q + 2, so only a count of 0 above (a zero slope) reaches it.
inline constexpr int kGetminCap = 100000;
// Largest level-1 group size GetMinN tries.
inline constexpr int kMinNCap = 100000;

// Smallest count of `level` whose degrees of freedom suffice given the
// counts of the levels above and the level's covariates; empty when the
// design has no rule for the level or no count up to the cap meets it.
std::optional<double> Getmin(const DesignInputs &in, int level);
// Getmin as the searches take it: a whole number, empty counting as 0.
int GetminWhole(const DesignInputs &in, int level);

// Smallest equal level-1 group size for which the low-cell-count check
// passes; empty when none up to the cap does (the event rates not strictly
// between 0 and 1).
std::optional<int> GetMinN(const DesignInputs &in);

// 1 to 20 as capitalised words, any other value as " 21" or "-3".
std::string MyStr(double value);

} // namespace tw::optimal
