// Products of unit and block counts that every power and cost form uses.
#pragma once

#include "DesignInputs.h"

namespace tw {

// values[from] * values[from+1] * ... * values[to]; 1 when from > to.
inline double ProductOf(const LevelValues &values, int from, int to) {
  double p = 1.0;
  for (int k = from; k <= to; ++k) p *= values[k];
  return p;
}

// A block level's sampling model counts as random for the degrees of
// freedom when its code is 0 or 2.
inline bool IsRandomModel(double code) { return code == 0.0 || code == 2.0; }

} // namespace tw
