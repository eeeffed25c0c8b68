/*
 * Finds the smallest counts a design may have, by counting n up from 1 and returning the first
 * that passes. For a level the test is its degrees of freedom after covariates; for the level-1
 * groups it is the expected cell counts, tried on a copy so the caller's design stays as it was.
 * Running out of tries gives an empty result. Small numbers are also turned into words for the
 * messages.
 */
#include "minimums.h"

#include <cmath>
#include <cstdio>

#include "engine/CellCounts.h"
#include "engine/DesignCounts.h"

namespace tw::optimal {

std::optional<double> Getmin(const DesignInputs &in, int level) {
  const int L = in.NumLevels, r = in.RandomizedAt, k = level;
  if (L < 2 || L > 4 || r < 1 || r > L || k < 1 || k > L) return std::nullopt;
  const double Q = in.txtQ[k];
  const double blocks = ProductOf(in.txtNB, k + 1, L);
  const double pt = ProductOf(in.txtNT, k + 1, r) * ProductOf(in.txtNB, r + 1, L);
  const double pc = ProductOf(in.txtNC, k + 1, r) * ProductOf(in.txtNB, r + 1, L);
  double threshold = 0.0;
  // The order of the cases matters: the last return is reached only with k == L == r. Below the
  // randomized level the groups may differ: 8 treated and 12 control units above give 20(n - 1) -
  // Q.
  auto df = [&](double n) {
    if (k < r) return (n - 1) * pt + (n - 1) * pc - Q;
    if (k == r && k < L) return (2 * n - 2) * blocks - Q;
    if (k > r && k < L) return (n - 1) * blocks - Q;
    if (k == L && L > r) return n - 1 - Q;
    return 2 * n - 2 - Q; // the top of a hierarchical design
  };
  // The top level must keep one whole degree of freedom, lower levels may end at zero. With L > r
  // and Q = 1, n - 2 >= 1 gives 3.
  if (k == L) threshold = 1.0;
  // The small allowance keeps a rounding error from costing an extra unit.
  for (int n = 1; n <= kGetminCap; ++n)
    if (df(n) + 0.00001 >= threshold) return static_cast<double>(n);
  return std::nullopt;
}

int GetminWhole(const DesignInputs &in, int level) {
  const auto m = Getmin(in, level);
  return m ? static_cast<int>(*m) : 0;
}

std::optional<int> GetMinN(const DesignInputs &in) {
  DesignInputs trial = in;
  CellCounts counts;
  for (int n = 1; n <= kMinNCap; ++n) {
    trial.txtNT[1] = trial.txtNC[1] = n;
    if (!AAAComputeTwoLevelHDEvents(trial, counts)) return n;
  }
  return std::nullopt;
}

std::string MyStr(double value) {
  static const char *const kWords[] = {"",         "One",     "Two",       "Three",    "Four",
                                       "Five",     "Six",     "Seven",     "Eight",    "Nine",
                                       "Ten",      "Eleven",  "Twelve",    "Thirteen", "Fourteen",
                                       "Fifteen",  "Sixteen", "Seventeen", "Eighteen", "Nineteen",
                                       "Twenty"};
  // Only exact whole values match: 2.5 and 0 go on to the digits, giving " 2.5" and " 0".
  for (int i = 1; i <= 20; ++i)
    if (value == i) return kWords[i];
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.15G", std::fabs(value));
  return std::string(value < 0 ? "-" : " ") + buf;
}

} // namespace tw::optimal
