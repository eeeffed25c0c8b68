// Conversions of d and tau-squared between the within and the total scale.
// W = 1 - (ICCs of levels 2..NumLevels) is the level-1 share of the total
// variance; where a conversion needs W and W is not positive the result is
// NaN, which the power computation treats as invalid.
#pragma once

#include "DesignInputs.h"

namespace tw {

double LevelOneShare(const DesignInputs &in); // W
double GetDT(const DesignInputs &in);
double GetDW(const DesignInputs &in);
double GetTauSqDT(const DesignInputs &in, double tausq);
// A blocked level's tau-squared as the power procedures use it.
double GetTauSq(const DesignInputs &in, int level);

} // namespace tw
