// Designs the optimal-search tests start from.
#pragma once

#include "engine/CalcFields.h"
#include "engine/Compute.h"
#include "engine/DesignInputs.h"
#include "app/variance/refresh.h"
#include "optimal/model/driver.h"

namespace optimaltest {

// The result fields of one computation of the design, without redisplay.
inline tw::CalcFields Computed(const tw::DesignInputs &in) {
  tw::CalcFields cf;
  tw::ComputeOptions o;
  o.redisplay = false;
  tw::docompute(in, cf, o);
  return cf;
}

// The wizard's request for the design as the main window holds it: its
// result fields computed, two units per manual level, 30 tries.
inline tw::optimal::OptimalRequest RequestFor(const tw::DesignInputs &in) {
  tw::optimal::OptimalRequest q;
  q.in = in;
  q.cf = Computed(in);
  q.numReps = {0, 2, 2, 2};
  q.LevelNames = {"Students", "Classes", "Schools", "Districts"};
  q.search.OptimalIterations = 30;
  return q;
}

// A means design with every count, cost and component set to plain values.
inline tw::DesignInputs Means(int levels, int assigned) {
  tw::DesignInputs in;
  in.NumLevels = levels;
  in.RandomizedAt = assigned;
  in.DataType = 1;
  in.DType = 2;
  in.TauSqMetric = 1;
  in.txtd = 0.25;
  for (int k = 1; k <= 4; ++k) {
    in.txtNT[k] = in.txtNC[k] = in.txtNB[k] = k == 1 ? 20 : 4;
    in.txtICC[k] = k == 1 ? 0 : 0.1;
    in.txtTauSq[k] = k > assigned ? 0.05 : 0;
    in.txtCostT[k] = in.txtCostC[k] = k == 1 ? 10 : 100;
    in.txtCostB[k] = 200;
  }
  return in;
}

inline tw::DesignInputs Binary(int levels, int assigned) {
  tw::DesignInputs in = Means(levels, assigned);
  in.DataType = 2;
  in.BinaryType = 1;
  in.txtPrev = 0.3;
  in.ComputedOR = 2.0;
  const double odds = 0.3 / 0.7 * 2.0;
  in.txtEvent2 = odds / (1 + odds);
  for (int k = 2; k <= 4; ++k) in.LogitVar[k] = 0.2;
  return in;
}

// The variance inputs of the same design, as the main window would hand them.
inline tw::variance::VarianceInputs VarianceOf(const tw::DesignInputs &in, double oddsRatio = 1,
                                               double riskDifference = 0) {
  tw::variance::VarianceInputs v;
  v.NumLevels = in.NumLevels;
  v.RandomizedAt = in.RandomizedAt;
  v.DataType = in.DataType;
  v.DType = in.DType;
  v.BinaryType = in.BinaryType;
  v.IccMetric = 1;
  v.TauSqMetric = 1;
  for (int k = 1; k <= 4; ++k) {
    v.txtICC[k] = in.txtICC[k];
    v.txtTauSq[k] = in.txtTauSq[k];
    v.txtMRange[k] = in.DataType == 1 ? 4 : 0.2;
  }
  v.txtSD = 1;
  v.txtd = in.txtd;
  v.txtPrev = in.txtPrev;
  v.txtOR = oddsRatio;
  v.txtRD = riskDifference;
  return v;
}

} // namespace optimaltest
