// Power of every procedure against a second computation of the same design:
// the variance of the treatment contrast written as a sum over levels of
// (variance share) / (number of units of the level in the study), and power
// taken straight from Boost's distributions.
#include <cmath>
#include <string>

#include <boost/math/distributions/non_central_t.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <gtest/gtest.h>

#include "Compute.h"
#include "EngineFixtures.h"

namespace tw {
namespace {

struct Variant {
  int L, r, dataType, binaryType, powerOption, dtype;
  double topBlockModel; // model of the top block level (0 random, 1 fixed)
  double nestedPop;     // model of the nested levels below the assigned level
  double tails;
};

// Fills one design with unequal counts for the two groups and different values at each level, so
// that mixing up groups or levels changes the answer.
DesignInputs Build(const Variant &v) {
  DesignInputs in = test::BaseDesign(v.L, v.r, v.dataType);
  in.BinaryType = v.binaryType;
  in.PowerOption = v.powerOption;
  in.DType = v.dtype;
  in.txtTails = v.tails;
  in.txtNT = {0, 8, 3, 4, 5};
  in.txtNC = {0, 6, 4, 3, 6};
  in.txtNB = {0, 0, 3, 4, 5};
  in.txtICC = {0, 0, 0.06, 0.04, 0.03};
  in.txtRsq = {0, 0.2, 0.1, 0.15, 0.05};
  in.txtQ = {0, 2, 1, 1, 1};
  in.txtTauSq = {0, 0, 0.03, 0.02, 0.01};
  in.LogitVar = {0, 0, 0.2, 0.15, 0.1};
  // Levels below the assigned one take the nested model, while the assigned level and any block
  // level under the top stay random. The top model is set only where a block level exists, because
  // otherwise the top is the assigned level.
  for (int k = 2; k <= 4; ++k) in.txtModel[k] = k < v.r ? v.nestedPop : 0;
  if (v.r < v.L) in.txtModel[v.L] = v.topBlockModel;
  in.txtd = 0.35;
  if (v.dataType == 2) {
    const double pC = 0.3, OR = 1.9;
    in.txtPrev = pC;
    in.ComputedOR = OR;
    // The treatment event rate must agree with the odds ratio: 0.57 / (0.7 + 0.57) = 0.4488 for a
    // control rate of 0.3.
    in.txtEvent2 = OR * pC / (1 - pC + OR * pC);
  }
  return in;
}

// Units of level k (1..r) of one group in the whole study.
double Units(const LevelValues &n, const DesignInputs &in, int k) {
  // Multiplies the group's counts from level k up to the assigned level and then the block counts
  // above it. For four levels assigned at 2, level 1 of the treatment group has 8 x 3 x 4 x 5 =
  // 480 units.
  double u = 1;
  for (int j = k; j <= in.RandomizedAt; ++j) u *= n[j];
  for (int b = in.RandomizedAt + 1; b <= in.NumLevels; ++b) u *= in.txtNB[b];
  return u;
}

// Blocks of level b in the whole study.
double Blocks(const DesignInputs &in, int b) {
  // Blocks are nested, so those of level 3 in a four-level design number 4 x 5 = 20, not 4.
  double n = 1;
  for (int j = b; j <= in.NumLevels; ++j) n *= in.txtNB[j];
  return n;
}

// The assigned level counts whatever its model says; any other level drops out when its model is
// 1.
bool Included(const DesignInputs &in, int k) { return k == in.RandomizedAt || in.txtModel[k] != 1; }

// Adds the treatment-by-block variance over the number of blocks for the random block levels. The
// scale is the level-1 share when the effect was entered on the within scale, which keeps
// numerator and variance in the same units.
double BlockVariance(const DesignInputs &in, double scale) {
  double v = 0;
  for (int b = in.RandomizedAt + 1; b <= in.NumLevels; ++b)
    if (in.txtModel[b] != 1) v += (1 - in.txtRsq[b]) * in.txtTauSq[b] * scale / Blocks(in, b);
  return v;
}

// For two levels assigned at 2 with DType 2, the level-1 share is 0.94 and both groups have 24
// persons. The variance is 0.94 x 0.8 x 2/24 + 0.06 x 0.9 x (1/3 + 1/4) = 0.0942, so lambda is
// 0.35 / 0.3069 = 1.1406. The ICCs of all levels, blocks included, come off the level-1 share even
// where a level is fixed and adds no term of its own.
double MeansLambda(const DesignInputs &in) {
  double iccSum = 0;
  for (int k = 2; k <= in.NumLevels; ++k) iccSum += in.txtICC[k];
  const double w = 1 - iccSum;
  const double dT = in.DType == 1 ? in.txtd * std::sqrt(w) : in.txtd;
  double var = w * (1 - in.txtRsq[1]) * (1 / Units(in.txtNT, in, 1) + 1 / Units(in.txtNC, in, 1));
  for (int k = 2; k <= in.RandomizedAt; ++k)
    if (Included(in, k))
      var += in.txtICC[k] * (1 - in.txtRsq[k]) * (1 / Units(in.txtNT, in, k) + 1 / Units(in.txtNC, in, k));
  var += BlockVariance(in, in.DType == 1 ? w : 1.0);
  return dT / std::sqrt(var);
}

// Variance of one group's event proportion; rho(k) is the level-k ICC as the group sees it.
template <class Rho> double GroupVariance(const DesignInputs &in, const LevelValues &n, double p, Rho rho) {
  // Splits p(1 - p) into cluster shares, divided by the number of clusters, and a remainder
  // divided by the number of persons. A fixed level is skipped entirely, so its share stays in the
  // remainder, unlike in MeansLambda. The level-1 R-squared is not used.
  double shareSum = 0, clusterPart = 0;
  for (int k = 2; k <= in.RandomizedAt; ++k) {
    if (!Included(in, k)) continue;
    const double share = (1 - in.txtRsq[k]) * rho(k);
    shareSum += share;
    clusterPart += share / Units(n, in, k);
  }
  return p * (1 - p) * ((1 - shareSum) / Units(n, in, 1) + clusterPart);
}

// An odds ratio fills only lambda; the two variances and the effect stay 0 and are compared only
// for a risk difference.
struct BinaryReference {
  double lambda, varPooled, varSep, effect;
};

BinaryReference BinaryRef(const DesignInputs &in) {
  const double pC = in.txtPrev, OR = in.ComputedOR;
  const double pT = OR * pC / (1 - pC + OR * pC);
  const double nT = Units(in.txtNT, in, 1), nC = Units(in.txtNC, in, 1);
  const double blocks = BlockVariance(in, 1.0);
  BinaryReference ref{};
  if (in.BinaryType == 1) {
    // On the logit scale a group contributes 1 / (n p (1 - p)), and the cluster terms use LogitVar
    // in place of the ICCs.
    double var = 1 / (nT * pT * (1 - pT)) + 1 / (nC * pC * (1 - pC)) + blocks;
    for (int k = 2; k <= in.RandomizedAt; ++k)
      if (Included(in, k))
        var += (1 - in.txtRsq[k]) * in.LogitVar[k] * (1 / Units(in.txtNT, in, k) + 1 / Units(in.txtNC, in, k));
    ref.lambda = std::log(OR) / std::sqrt(var);
    return ref;
  }
  const double pBar = (nT * pT + nC * pC) / (nT + nC);
  const double riskVar = pC * (1 - pC);
  // The entered ICC refers to the control group's variance. Rescaling it keeps p(1 - p) x rho
  // equal to ICC x pC(1 - pC) in either group: at level 2, 0.06 x 0.21 / 0.2474 gives about 0.0509
  // for treatment.
  auto rhoT = [&](int k) { return in.txtICC[k] * riskVar / (pT * (1 - pT)); };
  auto rhoP = [&](int k) { return in.txtICC[k] * riskVar / (pBar * (1 - pBar)); };
  auto rhoC = [&](int k) { return in.txtICC[k]; };
  ref.varPooled = GroupVariance(in, in.txtNT, pBar, rhoP) + GroupVariance(in, in.txtNC, pBar, rhoP) + blocks;
  ref.varSep = GroupVariance(in, in.txtNT, pT, rhoT) + GroupVariance(in, in.txtNC, pC, rhoC) + blocks;
  ref.effect = pT - pC;
  ref.lambda = ref.effect / std::sqrt(ref.varSep);
  // Two levels assigned at 2 follow another form, with the pooled rate and a design effect built
  // on a weighted cluster size m. Here h = 24 x 24 / 48 = 12 and m = (24 x 6 + 24 x 8) / 48 = 7.
  // Only lambda changes; the two variances above still serve the normal test.
  if (in.NumLevels == 2 && in.RandomizedAt == 2) {
    const double h = nT * nC / (nT + nC);
    const double m = (nT * in.txtNC[1] + nC * in.txtNT[1]) / (nT + nC);
    ref.lambda = std::sqrt(h) * ref.effect /
                 std::sqrt((1 + (m - 1) * (1 - in.txtRsq[2]) * rhoP(2)) * pBar * (1 - pBar));
  }
  return ref;
}

// Alpha is divided over the tails before the critical value is taken. With two tails the small
// chance of rejecting on the wrong side is added too; without it a zero effect would give alpha /
// 2. df must be above 0.
double TPower(double alpha, double tails, double df, double lambda) {
  const double c = boost::math::quantile(boost::math::students_t(df), 1 - alpha / tails);
  const boost::math::non_central_t nct(df, lambda);
  const double upper = 1 - boost::math::cdf(nct, c);
  return tails == 2 ? upper + boost::math::cdf(nct, -c) : upper;
}

// The rejection limit uses the pooled variance, which holds under no difference, while the spread
// of the estimate uses the separate one. The absolute effect makes the upper tail the main one for
// either sign.
double NormalPower(double alpha, double tails, const BinaryReference &ref) {
  const boost::math::normal z;
  const double c = boost::math::quantile(z, 1 - alpha / tails);
  const double d = std::fabs(ref.effect);
  const double upper = 1 - boost::math::cdf(z, (std::sqrt(ref.varPooled) * c - d) / std::sqrt(ref.varSep));
  return tails == 2 ? upper + boost::math::cdf(z, (-c * std::sqrt(ref.varPooled) - d) / std::sqrt(ref.varSep))
                    : upper;
}

std::string Name(const Variant &v) {
  return std::to_string(v.L) + " levels at " + std::to_string(v.r) + ", data " + std::to_string(v.dataType) +
         "/" + std::to_string(v.binaryType) + "/" + std::to_string(v.powerOption) + ", dtype " +
         std::to_string(v.dtype) + ", top block " + std::to_string(v.topBlockModel) + ", nested " +
         std::to_string(v.nestedPop) + ", tails " + std::to_string(v.tails);
}

TEST(Reference, PowerOfEveryProcedureAgreesWithASumOverLevels) {
  const int designs[][2] = {{2, 2}, {2, 1}, {3, 3}, {3, 1}, {3, 2}, {4, 4}, {4, 1}, {4, 2}, {4, 3}};
  struct Outcome {
    int dataType, binaryType, powerOption, dtype;
  } const outcomes[] = {{1, 1, 2, 1}, {1, 1, 2, 2}, {2, 1, 2, 2}, {2, 3, 2, 2}, {2, 3, 1, 2}};
  int checked = 0;
  for (const auto &d : designs) {
    for (const auto &o : outcomes) {
      for (double topModel : {0.0, 1.0}) {
        for (double nestedPop : {0.0, 1.0}) {
          for (double tails : {1.0, 2.0}) {
            const Variant v{d[0], d[1], o.dataType, o.binaryType, o.powerOption, o.dtype, topModel, nestedPop, tails};
            // These skips drop combinations that would only repeat a design. They leave 19 design
            // and model pairs, which with 5 outcomes and 2 tails make 190 checks.
            if (v.r == v.L && topModel == 1.0) continue; // no block level to fix
            if (v.r <= 2 && nestedPop == 1.0) continue;  // no nested level above 1
            const DesignInputs in = Build(v);
            CalcFields cf;
            docompute(in, cf);
            ASSERT_EQ(cf.xValid, 1) << Name(v);
            if (v.dataType == 1) {
              EXPECT_NEAR(cf.xLambda, MeansLambda(in), 1e-10) << Name(v);
              // The reference takes xdf from the computation itself, so this checks lambda and
              // power but not the degrees of freedom.
              EXPECT_NEAR(cf.txtPower, TPower(in.txtAlpha, tails, cf.xdf, MeansLambda(in)), 1e-10) << Name(v);
            } else {
              const BinaryReference ref = BinaryRef(in);
              // docompute leaves a positive lambda for binary outcomes, so the reference is
              // compared by size; its sign shows only in txtBinaryES.
              EXPECT_NEAR(cf.xLambda, std::fabs(ref.lambda), 1e-10) << Name(v);
              if (v.binaryType == 3) {
                EXPECT_NEAR(cf.txtVarPooled, ref.varPooled, 1e-14) << Name(v);
                EXPECT_NEAR(cf.txtVarSep, ref.varSep, 1e-14) << Name(v);
                EXPECT_NEAR(cf.txtBinaryES, ref.effect, 1e-14) << Name(v);
              }
              const double expected = v.binaryType == 3 && v.powerOption == 2
                                          ? NormalPower(in.txtAlpha, tails, ref)
                                          : TPower(in.txtAlpha, tails, cf.xdf, std::fabs(ref.lambda));
              EXPECT_NEAR(cf.txtPower, expected, 1e-10) << Name(v);
            }
            ++checked;
          }
        }
      }
    }
  }
  // A floor on the count makes the test fail if a changed skip rule empties most of the loops.
  EXPECT_GT(checked, 150);
}

TEST(Reference, ZeroEffectGivesAlphaInEveryDesign) {
  const int designs[][2] = {{2, 2}, {2, 1}, {3, 3}, {3, 1}, {3, 2}, {4, 4}, {4, 1}, {4, 2}, {4, 3}};
  for (const auto &d : designs) {
    for (int type : {1, 2, 3}) {
      for (double tails : {1.0, 2.0}) {
        // Type 1 is a continuous outcome, 2 an odds ratio by t test and 3 a risk difference by
        // normal test.
        Variant v{d[0], d[1], type == 1 ? 1 : 2, type == 3 ? 3 : 1, 2, 2, 0, 0, tails};
        DesignInputs in = Build(v);
        in.txtd = 0;
        // Build derives the event rate from an odds ratio of 1.9, so both must be reset together.
        // Equal rates also make the pooled and separate variances agree, without which the normal
        // test would not return exactly alpha.
        in.ComputedOR = 1;
        in.txtEvent2 = in.txtPrev;
        CalcFields cf;
        docompute(in, cf);
        EXPECT_NEAR(cf.txtPower, 0.05, 1e-10) << Name(v);
      }
    }
  }
}

} // namespace
} // namespace tw
