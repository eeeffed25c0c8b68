// Inputs of small designs the engine tests start from.
#pragma once

#include "DesignInputs.h"

namespace tw::test {

// A design with every count 1, no ICC, no covariates, random models, d
// entered on the total scale and valid variance entries.
inline DesignInputs BaseDesign(int levels, int assignedAt, int dataType = 1) {
  DesignInputs in;
  in.NumLevels = levels;
  in.RandomizedAt = assignedAt;
  in.DataType = dataType;
  in.DType = 2;
  in.BinaryType = 1;
  in.PowerOption = 2;
  in.txtAlpha = 0.05;
  in.txtTails = 2;
  for (int k = 1; k <= 4; ++k) {
    in.txtNT[k] = in.txtNC[k] = in.txtNB[k] = 1;
  }
  return in;
}

// Sets the treated and control counts of level k.
inline void SetGroups(DesignInputs &in, int k, double nt, double nc) {
  in.txtNT[k] = nt;
  in.txtNC[k] = nc;
}

// A binary design with event rate pC and odds ratio OR; the treated rate is
// kept as the effect-size step would leave it.
inline void SetBinaryEffect(DesignInputs &in, double pC, double oddsRatio, int binaryType = 1) {
  in.DataType = 2;
  in.BinaryType = binaryType;
  in.txtPrev = pC;
  in.ComputedOR = oddsRatio;
  in.txtEvent2 = oddsRatio * pC / (1 - pC + oddsRatio * pC);
}

} // namespace tw::test
