// A seeded set of designs of every kind for the least-cost search: levels,
// assignment level, outcome, effect, ICCs, costs and covariates drawn from
// plain ranges. The same seed gives the same designs on every machine.
#pragma once

#include "fixtures.h"

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace optimaltest {

class DesignDraw {
public:
  explicit DesignDraw(std::uint32_t seed) : m_gen(seed) {}

  // A uniform value in [lo, hi), from the generator's raw bits so that no
  // library's distribution decides the designs.
  double Uniform(double lo, double hi) { return lo + (hi - lo) * (m_gen() / 4294967296.0); }
  int Whole(int lo, int hi) { return lo + static_cast<int>(m_gen() % static_cast<std::uint32_t>(hi - lo + 1)); }
  double Round(double v, double step) { return std::round(v / step) * step; }

  tw::DesignInputs Next() {
    const int levels = Whole(2, 4);
    const int assigned = Whole(1, levels);
    const int kind = Whole(0, 9); // 0-6 means, 7-8 odds ratio, 9 risk difference
    tw::DesignInputs in = kind <= 6 ? Means(levels, assigned) : Binary(levels, assigned);
    in.txtd = kind <= 6 ? Round(Uniform(0.2, 0.6), 0.05) : 0;
    if (kind == 9) {
      in.BinaryType = 3;
      in.txtEvent2 = 0.45;
      in.ComputedOR = (0.45 / 0.55) / (0.3 / 0.7);
    }
    static constexpr double kCost[5][2] = {{0, 0}, {1, 20}, {20, 200}, {100, 1000}, {500, 5000}};
    for (int k = 1; k <= 4; ++k) {
      in.txtICC[k] = k == 1 ? 0 : Round(Uniform(0.02, 0.15), 0.01);
      in.txtTauSq[k] = k > assigned ? Round(Uniform(0.01, 0.1), 0.01) : 0;
      in.txtCostT[k] = in.txtCostC[k] = Round(Uniform(kCost[k][0], kCost[k][1]), 1);
      in.txtCostB[k] = Round(Uniform(kCost[k][0], kCost[k][1]), 1);
      in.txtQ[k] = in.txtRsq[k] = 0;
    }
    if (Whole(0, 3) == 0) {
      const int level = Whole(1, levels);
      in.txtQ[level] = 1;
      in.txtRsq[level] = Round(Uniform(0.2, 0.6), 0.1);
    }
    return in;
  }

private:
  std::mt19937 m_gen;
};

inline std::vector<tw::DesignInputs> SeededDesigns(std::uint32_t seed, int count) {
  DesignDraw draw(seed);
  std::vector<tw::DesignInputs> out;
  for (int i = 0; i < count; ++i) out.push_back(draw.Next());
  return out;
}

// The designs of the optimal benchmarks: means designs assigned at the top
// of 2, 3 and 4 levels with d = 0.3, and a two-level odds-ratio design.
inline std::vector<tw::DesignInputs> BenchDesigns() {
  std::vector<tw::DesignInputs> out;
  for (int levels = 2; levels <= 4; ++levels) {
    tw::DesignInputs in = Means(levels, levels);
    in.txtd = 0.3;
    out.push_back(in);
  }
  out.push_back(Binary(2, 2));
  return out;
}

// The effect of step `step` of a ladder falling by a factor of
// sqrt(sqrt(10)) a step from 0.65 (d, the log of the odds ratio over log 4,
// or the risk difference over 0.4), so that the top count roughly triples a
// step; outcome 0 means, 1 odds ratio, 3 risk difference.
inline void SetLadderEffect(tw::DesignInputs &d, int outcome, int step) {
  const double scale = 0.65 * std::pow(std::sqrt(std::sqrt(10.0)), -step);
  if (outcome == 0) {
    d.txtd = scale;
  } else if (outcome == 1) {
    d.ComputedOR = std::exp(std::log(4.0) * scale);
    const double odds = 0.3 / 0.7 * d.ComputedOR;
    d.txtEvent2 = odds / (1 + odds);
  } else {
    d.BinaryType = 3;
    d.txtEvent2 = 0.3 + 0.4 * scale;
    d.ComputedOR = (d.txtEvent2 / (1 - d.txtEvent2)) / (0.3 / 0.7);
  }
}

// Four-level designs of every outcome and assignment level whose least-cost
// top counts run from about ten to about ten thousand: for each pair, an
// effect ladder falling by a factor of sqrt(sqrt(10)) a step, so that the
// top count roughly triples a step; ICCs, tau-squared and costs drawn from
// the seed.
inline std::vector<tw::DesignInputs> FourLevelDesigns(std::uint32_t seed, int steps) {
  DesignDraw draw(seed);
  std::vector<tw::DesignInputs> out;
  for (int outcome : {0, 1, 3})
    for (int assigned = 1; assigned <= 4; ++assigned)
      for (int step = 0; step < steps; ++step) {
        tw::DesignInputs in = draw.Next();
        tw::DesignInputs d = outcome == 0 ? Means(4, assigned) : Binary(4, assigned);
        for (int k = 1; k <= 4; ++k) {
          d.txtICC[k] = in.txtICC[k];
          d.txtTauSq[k] = k > assigned ? draw.Round(draw.Uniform(0.01, 0.1), 0.01) : 0;
          d.txtCostT[k] = d.txtCostC[k] = in.txtCostT[k];
          d.txtCostB[k] = in.txtCostB[k];
        }
        SetLadderEffect(d, outcome, step);
        out.push_back(d);
      }
  return out;
}

// The four-level family of the benchmarks and of the recorded answers.
inline std::vector<tw::DesignInputs> FourLevelBenchDesigns() {
  std::vector<tw::DesignInputs> out = FourLevelDesigns(20261216, 7);
  for (const tw::DesignInputs &in : FourLevelDesigns(4242, 7)) out.push_back(in);
  return out;
}

} // namespace optimaltest
