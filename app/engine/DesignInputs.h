// The inputs of one power and cost computation, as the main window holds
// them in its controls and module state. Per-level arrays are indexed by the
// level number 1..4; element 0 (the template row) is not read.
#pragma once

#include <array>

namespace tw {

using LevelValues = std::array<double, 5>;

struct DesignInputs {
  // Design settings.
  int NumLevels = 2;    // 2, 3 or 4
  int RandomizedAt = 2; // assignment level; below NumLevels the higher levels are blocks
  int DataType = 1;     // 1 means, 2 binary
  int DType = 2;        // scale of d: 1 within, 2 total
  int BinaryType = 1;   // 1 odds ratio, 3 risk difference
  int PowerOption = 2;  // test of a risk difference: 1 t, 2 normal
  int IccMetric = 1;    // 1 ICC entered, 2 span of means or risks
  int TauSqMetric = 2;  // 1 tau-squared, 2 span of effects, 3 omega

  // Alpha panel.
  double txtAlpha = 0.05;
  double txtTails = 2.0;

  // Level rows.
  LevelValues txtNT{};    // treated units per unit of the level above (top level: in the study)
  LevelValues txtNC{};    // control units, likewise
  LevelValues txtNB{};    // blocks per block of the level above (top level: in the study)
  LevelValues txtICC{};   // ICC of the level (levels 2..NumLevels)
  // Tau-squared of a blocked level in the entry mode's synchronised form (the
  // tau-squared window's box, which the level row mirrors), on the scale of
  // the effect as entered: d, the log odds ratio or the risk difference.
  LevelValues txtTauSq{};
  LevelValues txtRsq{};   // R-squared of the level's covariates
  LevelValues txtQ{};     // number of covariates
  LevelValues txtModel{}; // sampling model code: 0 random, 1 fixed (2 shows as "Model")
  LevelValues txtPop{};   // numeric copy of the model; the computation brings it into line
  LevelValues txtCostT{}; // cost of one treated unit
  LevelValues txtCostC{}; // cost of one control unit
  LevelValues txtCostB{}; // cost of one block
  LevelValues LogitVar{}; // between-unit variance on the logit scale, indexed by level (2..4) like the rest

  // Effect size.
  double txtd = 0.0;         // d as entered, on the scale DType names
  double txtPrev = 0.0;      // control-group event rate pC
  double txtEvent2 = 0.0;    // treated-group event rate p2 derived from the effect size
  double ComputedOR = 1.0;   // odds ratio implied by the binary effect size

  // Validity of the variance and effect-size entries (0 unusable, other values usable).
  int ValidES = 1;
  int ValidICC = 1;   // element 0 of the ICC window's flags
  int ValidTauSq = 1; // element 0 of the tau-squared window's flags
};

} // namespace tw
