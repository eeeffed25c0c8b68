// The hidden result fields of the main window: what the power and cost
// procedures hand over to the display, the searches, the graph and the
// reports. Flags hold 1 (valid) or 0 (invalid); per-level flag sets are
// indexed by level 1..4, index 0 summarising all levels.
#pragma once

#include <array>
#include <cstdint>

namespace tw {

using LevelFlags = std::array<int, 5>;

inline constexpr LevelFlags kAllValid{1, 1, 1, 1, 1};

struct CalcFields {
  double xLambda = 0.0;      // noncentrality, signed as the procedure forms it
  double xdf = 1.0;          // degrees of freedom of the treatment test
  double txtBinaryES = 0.0;  // risk difference pT - pC, signed
  double txtVarPooled = 0.0; // variance of the risk difference under the null
  double txtVarSep = 0.0;    // variance of the risk difference under the alternative
  double txtCritT = 0.0;     // critical value of the last power computation
  double txtPower = 0.0;     // power; keeps its last value while the design is invalid
  std::int32_t txtCost = 0;  // total cost; 0 after an overflow
  int txtCostProblem = 0;    // 1 when the last cost sum overflowed

  int xValid = 1;
  LevelFlags xValidDF = kAllValid;
  LevelFlags xValidQ = kAllValid;
  int xValidTestdf = 1;
  int xValidTotICC = 1;
  int xValidES = 1;
  LevelFlags xValidCost = kAllValid;
  LevelFlags xValidICC = kAllValid;
  LevelFlags xValidTauSq = kAllValid;
  LevelFlags xValidModel = kAllValid;
  LevelFlags xValidOmega = kAllValid;
  int xValidOptimal = 1;
  int Adjusteddf = 0;
};

} // namespace tw
