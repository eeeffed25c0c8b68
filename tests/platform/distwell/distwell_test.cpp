#include "distwell.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>

#include <gtest/gtest.h>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

double Nordf(double x) { double r = 0; VBDNORDF(x, r); return r; }
double Norin(double p) { double r = 0; VBDNORIN(p, r); return r; }
double Tin(double p, double df) { double r = 0; VBDTIN(p, df, r); return r; }
double Tndf(double t, double df, double ncp) { double r = 0; VBDTNDF(t, df, ncp, r); return r; }
double TinQuick(double p, double df) { double r = 0; VBDTINQuick(p, df, r); return r; }
double TndfQuick(double t, double df, double ncp) { double r = 0; VBDTNDFQuick(t, df, ncp, r); return r; }

struct Known {
  double x, expected;
};

TEST(Distwell, NormalDistributionFunction) {
  const Known cases[] = {{0.0, 0.5},
                         {-1.0, 0.158655253931457},
                         {1.959963984540054, 0.975},
                         {-3.0, 0.00134989803163009},
                         {kInf, 1.0},
                         {-kInf, 0.0}};
  for (const auto &c : cases) EXPECT_NEAR(Nordf(c.x), c.expected, 1e-14) << c.x;
}

TEST(Distwell, NormalQuantile) {
  // Reference values at 40 digits (mpmath: -sqrt(2) erfinv(1 - 2p) at the
  // double nearest p), rounded to 17; a tolerance of a few units in the
  // last place tells a wrong 14th digit.
  const Known cases[] = {{0.5, 0.0},
                         {0.975, 1.9599639845400539},
                         {0.025, -1.9599639845400542},
                         {0.05, -1.6448536269514727},
                         {0.995, 2.5758293035489005},
                         {0.0005, -3.2905267314918948}};
  for (const auto &c : cases) EXPECT_NEAR(Norin(c.x), c.expected, 2e-15) << c.x;
}

TEST(Distwell, StudentTQuantileMatchesPublishedTable) {
  struct Case {
    double p, df, expected;
  } const cases[] = {{0.975, 1, 12.706204736174},  {0.975, 10, 2.228138851986}, {0.95, 5, 2.015048372669},
                     {0.995, 20, 2.845339709786},  {0.025, 18, -2.100922040241}, {0.9, 30, 1.310415025518},
                     {0.975, 1000, 1.962339080826}};
  for (const auto &c : cases) EXPECT_NEAR(Tin(c.p, c.df), c.expected, 1e-8) << c.p << " " << c.df;
  // Degrees of freedom need not be whole.
  EXPECT_GT(Tin(0.975, 2.5), Tin(0.975, 3.0));
  EXPECT_LT(Tin(0.975, 2.5), Tin(0.975, 2.0));
}

TEST(Distwell, NoncentralTDistributionFunction) {
  // Reference values by direct integration over the chi-squared density.
  struct Case {
    double t, df, ncp, expected;
  } const cases[] = {{2.228138851986, 10, 2.9361, 0.24622983843242}, {1.0, 10, 1.0, 0.490240051395451},
                     {2.0, 18, 2.5, 0.308001528801726},           {-1.5, 5, 0.5, 0.0392676746619687},
                     {3.0, 50, 4.0, 0.165430556808406},           {2.1, 9, 1.9781, 0.521697833345568}};
  for (const auto &c : cases) EXPECT_NEAR(Tndf(c.t, c.df, c.ncp), c.expected, 1e-9) << c.t;
  // At t = 0 the distribution function is Phi(-ncp), and with no noncentrality it is the central t.
  EXPECT_NEAR(Tndf(0.0, 7, 1.3), Nordf(-1.3), 1e-12);
  EXPECT_NEAR(Tndf(2.228138851986, 10, 0.0), 0.975, 1e-10);
}

TEST(Distwell, NoncentralTWithAVeryLargeNoncentrality) {
  // A trial of 10^11 individuals per group has a noncentrality of about 1e5,
  // beyond the reach of the series. Below the bulk the probability is 0: at
  // df = 1, P(T <= 12.7) = P(Z + 1e5 <= 12.7 |W|) is about 1e-13439608.
  EXPECT_EQ(Tndf(12.706204736174, 1, 1e5), 0.0);
  EXPECT_EQ(Tndf(1.96, 199998, 111803.4), 0.0);
  EXPECT_EQ(Tndf(-1.96, 199998, 111803.4), 0.0);
  // Near the bulk, against an independent 30-digit quadrature of
  // Phi(-ncp) + integral of phi(z) P(chi2_df >= df ((z + ncp) / t)^2) dz:
  // t = ncp = 1e5, df = 1e6 gives 0.4998119650072283.
  EXPECT_NEAR(Tndf(1e5, 1e6, 1e5), 0.4998119650072283, 1e-12);
}

TEST(Distwell, StudentTQuantileKeptAnswersStayTheirArguments) {
  // Many arguments pass through the kept answers between two readings of
  // the table: each reading still gives its own quantile, to the bit the
  // second time.
  const double first = Tin(0.975, 10);
  for (int round = 0; round < 2; ++round) {
    for (int df = 1; df <= 3000; ++df) {
      const double q = Tin(0.975, df);
      ASSERT_GT(q, 1.959) << df;
      ASSERT_LT(q, 12.71) << df;
      ASSERT_GT(Tin(0.025, df), -12.71) << df;
      ASSERT_LT(Tin(0.025, df), -1.959) << df;
    }
    EXPECT_NEAR(Tin(0.975, 10), 2.228138851986, 1e-10);
    EXPECT_NEAR(Tin(0.995, 20), 2.845339709786, 1e-10);
    EXPECT_NEAR(Tin(0.025, 18), -2.100922040241, 1e-10);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(Tin(0.975, 10)), std::bit_cast<std::uint64_t>(first));
  }
  EXPECT_TRUE(std::isnan(Tin(1.5, 10)));
  EXPECT_TRUE(std::isnan(Tin(1.5, 10)));
}

TEST(Distwell, QuickStudentTQuantileKeepsCloseToTheFullOne) {
  // The published table, then the full quantile side by side.
  EXPECT_NEAR(TinQuick(0.975, 1), 12.706204736174, 1e-8);
  EXPECT_NEAR(TinQuick(0.025, 18), -2.100922040241, 1e-8);
  EXPECT_NEAR(TinQuick(0.975, 1000), 1.962339080826, 1e-8);
  for (double df : {1.0, 2.0, 3.5, 7.0, 18.0, 50.0, 198.0, 1000.0, 9998.0, 1e5, 1e6})
    for (double p : {1e-12, 0.0005, 0.005, 0.025, 0.05, 0.1, 0.5, 0.95})
      EXPECT_NEAR(TinQuick(p, df), Tin(p, df), 1e-14 * std::max(1.0, std::fabs(Tin(p, df)))) << p << " " << df;
  for (double p : {0.0, 1.0, -0.1, kNaN}) EXPECT_TRUE(std::isnan(TinQuick(p, 10))) << p;
  for (double df : {0.0, -1.0, kNaN, kInf}) EXPECT_TRUE(std::isnan(TinQuick(0.975, df))) << df;
}

TEST(Distwell, QuickNoncentralTKeepsCloseToTheFullOne) {
  // The same reference values as the full function, then the two side by
  // side over the critical values of the usual tests up to a million
  // degrees of freedom.
  struct Case {
    double t, df, ncp, expected;
  } const cases[] = {{2.228138851986, 10, 2.9361, 0.24622983843242}, {1.0, 10, 1.0, 0.490240051395451},
                     {2.0, 18, 2.5, 0.308001528801726},           {-1.5, 5, 0.5, 0.0392676746619687},
                     {3.0, 50, 4.0, 0.165430556808406},           {2.1, 9, 1.9781, 0.521697833345568}};
  for (const auto &c : cases) EXPECT_NEAR(TndfQuick(c.t, c.df, c.ncp), c.expected, 1e-9) << c.t;
  double widest = 0;
  for (double df : {1.0, 2.0, 3.0, 7.0, 18.0, 50.0, 198.0, 1000.0, 9998.0, 1e5, 1e6})
    for (double p : {0.0005, 0.005, 0.025, 0.05, 0.1}) {
      const double c = std::fabs(Tin(p, df));
      for (double ncp = 0; ncp <= 40; ncp += 0.37)
        for (double t : {c, -c}) {
          const double quick = TndfQuick(t, df, ncp), full = Tndf(t, df, ncp);
          ASSERT_TRUE(std::isfinite(quick)) << t << " " << df << " " << ncp;
          widest = std::max(widest, std::fabs(quick - full));
        }
    }
  EXPECT_LT(widest, 1e-11);
  for (double df : {0.0, -1.0, kNaN, kInf}) EXPECT_TRUE(std::isnan(TndfQuick(1.0, df, 1.0))) << df;
  EXPECT_TRUE(std::isnan(TndfQuick(kNaN, 10, 1.0)));
  EXPECT_TRUE(std::isnan(TndfQuick(1.0, 10, kInf)));
}

TEST(Distwell, NoAnswerGivesNaN) {
  EXPECT_TRUE(std::isnan(Nordf(kNaN)));
  for (double p : {0.0, 1.0, -0.1, 1.5, kNaN}) {
    EXPECT_TRUE(std::isnan(Norin(p))) << p;
    EXPECT_TRUE(std::isnan(Tin(p, 10))) << p;
  }
  for (double df : {0.0, -1.0, kNaN, kInf}) {
    EXPECT_TRUE(std::isnan(Tin(0.975, df))) << df;
    EXPECT_TRUE(std::isnan(Tndf(1.0, df, 1.0))) << df;
  }
  EXPECT_TRUE(std::isnan(Tndf(kNaN, 10, 1.0)));
  EXPECT_TRUE(std::isnan(Tndf(1.0, 10, kNaN)));
  EXPECT_TRUE(std::isnan(Tndf(1.0, 10, kInf)));
}

} // namespace
