// Four-level blocked designs on which the least-cost search is slowest,
// found by bench/optimal/slow_sweep.cpp and frozen here: the lowest block at
// level 2, 3 or 4, means, odds ratio or risk difference, least-cost top
// counts up to ten thousand.
#pragma once

#include "fixtures.h"
#include "randomdesigns.h"

#include <array>
#include <vector>

namespace optimaltest {

struct SlowRow {
  int assigned; // the assignment level, 1 to 3; the levels above are blocks
  int outcome;  // 0 means, 1 odds ratio, 3 risk difference
  int step;     // the effect ladder: each step roughly triples the top count
  std::array<double, 4> cost; // per unit (or block) of levels 1 to 4
  std::array<double, 3> icc;  // of levels 2 to 4
};

inline tw::DesignInputs DesignOfRow(const SlowRow &r) {
  tw::DesignInputs d = r.outcome == 0 ? Means(4, r.assigned) : Binary(4, r.assigned);
  for (int k = 1; k <= 4; ++k) {
    d.txtICC[k] = k == 1 ? 0 : r.icc[k - 2];
    d.txtTauSq[k] = k > r.assigned ? 0.05 : 0;
    d.txtCostT[k] = d.txtCostC[k] = d.txtCostB[k] = r.cost[k - 1];
  }
  SetLadderEffect(d, r.outcome, r.step);
  return d;
}

// The 20 slowest of the sweep (3,206 designs with top counts up to ten
// thousand), slowest first, with each one's median thread time before the
// search was made faster, at a load of 14 on 8 cores, and its top count.
inline const std::vector<SlowRow> &SlowRows() {
  static const std::vector<SlowRow> rows = {
      {3, 0, 7, {10, 10, 100, 5000}, {0.15, 0.03, 0.1}}, // 29.45 ms, top 4954
      {3, 0, 7, {10, 10, 1000, 5000}, {0.05, 0.12, 0.08}}, // 28.03 ms, top 7627
      {1, 0, 7, {1, 10, 100, 5000}, {0.15, 0.03, 0.1}}, // 27.19 ms, top 3809
      {2, 0, 7, {10, 10, 100, 5000}, {0.15, 0.03, 0.1}}, // 26.80 ms, top 4786
      {1, 0, 7, {10, 10, 100, 5000}, {0.1, 0.05, 0.04}}, // 26.03 ms, top 4632
      {2, 0, 7, {10, 10, 100, 5000}, {0.1, 0.05, 0.04}}, // 25.55 ms, top 4665
      {1, 0, 7, {10, 10, 100, 5000}, {0.05, 0.12, 0.08}}, // 25.32 ms, top 4548
      {1, 0, 7, {10, 10, 1000, 5000}, {0.05, 0.12, 0.08}}, // 25.26 ms, top 5543
      {1, 0, 7, {10, 10, 100, 5000}, {0.15, 0.03, 0.1}}, // 25.16 ms, top 4506
      {1, 0, 7, {10, 10, 1000, 5000}, {0.1, 0.05, 0.04}}, // 25.02 ms, top 5623
      {3, 0, 7, {10, 10, 100, 5000}, {0.1, 0.05, 0.04}}, // 24.77 ms, top 5332
      {3, 0, 7, {10, 10, 1000, 5000}, {0.1, 0.05, 0.04}}, // 24.72 ms, top 7430
      {1, 0, 7, {1, 10, 100, 5000}, {0.1, 0.05, 0.04}}, // 24.61 ms, top 3823
      {2, 0, 7, {10, 10, 1000, 5000}, {0.1, 0.05, 0.04}}, // 24.54 ms, top 5857
      {2, 0, 7, {10, 10, 1000, 5000}, {0.15, 0.03, 0.1}}, // 24.37 ms, top 5906
      {3, 0, 7, {1, 10, 1000, 5000}, {0.15, 0.03, 0.1}}, // 24.22 ms, top 5409
      {1, 0, 6, {10, 10, 1000, 5000}, {0.1, 0.05, 0.04}}, // 24.20 ms, top 1780
      {1, 0, 7, {10, 10, 1000, 5000}, {0.15, 0.03, 0.1}}, // 24.13 ms, top 5613
      {2, 0, 7, {10, 10, 100, 5000}, {0.05, 0.12, 0.08}}, // 23.63 ms, top 4688
      {3, 0, 7, {10, 10, 1000, 5000}, {0.15, 0.03, 0.1}}, // 23.48 ms, top 6064
  };
  return rows;
}

inline std::vector<tw::DesignInputs> SlowFourLevelDesigns() {
  std::vector<tw::DesignInputs> out;
  for (const SlowRow &r : SlowRows()) out.push_back(DesignOfRow(r));
  return out;
}

// The kind the slow rows belong to, whole: four-level blocked designs whose
// effect is small (steps 5 to 9 of the ladder, 0.037 down to 0.0037 of its
// scale: a d of 0.05 and below), every assignment level below the top and
// every outcome, with the cost ratios and ICCs of the slowest rows. Top
// counts reach the tens of thousands.
inline std::vector<SlowRow> SmallEffectRows() {
  static constexpr std::array<double, 4> kCosts[] = {{1, 10, 100, 5000}, {10, 10, 1000, 5000}};
  static constexpr std::array<double, 3> kIccs[] = {{0.1, 0.05, 0.04}, {0.05, 0.12, 0.08}, {0.15, 0.03, 0.1}};
  std::vector<SlowRow> rows;
  for (int assigned = 1; assigned <= 3; ++assigned)
    for (int outcome : {0, 1, 3})
      for (int step = 5; step <= 9; ++step)
        for (const auto &cost : kCosts)
          for (const auto &icc : kIccs) rows.push_back({assigned, outcome, step, cost, icc});
  return rows;
}

inline std::vector<tw::DesignInputs> SmallEffectDesigns() {
  std::vector<tw::DesignInputs> out;
  for (const SlowRow &r : SmallEffectRows()) out.push_back(DesignOfRow(r));
  return out;
}

} // namespace optimaltest
