// One computation step (power procedure, power and cost) per design kind and
// outcome: the unit of work of every refresh, search trial and graph point.
#include <string>

#include <benchmark/benchmark.h>

#include "Compute.h"
#include "Power.h"

namespace {

tw::DesignInputs Design(int levels, int assignedAt, int dataType, int binaryType) {
  tw::DesignInputs in;
  in.NumLevels = levels;
  in.RandomizedAt = assignedAt;
  in.DataType = dataType;
  in.BinaryType = binaryType;
  in.PowerOption = 2;
  in.DType = 1;
  in.txtNT = {0, 20, 4, 3, 10};
  in.txtNC = {0, 20, 4, 3, 10};
  in.txtNB = {0, 0, 4, 3, 10};
  in.txtICC = {0, 0, 0.05, 0.04, 0.03};
  in.txtTauSq = {0, 0, 0.02, 0.02, 0.02};
  in.txtRsq = {0, 0.3, 0.2, 0.1, 0.1};
  in.txtQ = {0, 1, 1, 1, 1};
  in.LogitVar = {0, 0, 0.1, 0.1, 0.1};
  in.txtCostT = in.txtCostC = in.txtCostB = {0, 10, 100, 1000, 10000};
  in.txtd = 0.3;
  in.txtPrev = 0.2;
  in.ComputedOR = 1.8;
  in.txtEvent2 = 1.8 * 0.2 / (1 - 0.2 + 1.8 * 0.2);
  return in;
}

void BM_Compute(benchmark::State &state, tw::DesignInputs in) {
  tw::CalcFields cf;
  tw::ComputeOptions options;
  options.redisplay = false;
  for (auto _ : state) {
    auto outcome = tw::docompute(in, cf, options);
    benchmark::DoNotOptimize(outcome);
    benchmark::DoNotOptimize(cf.txtPower);
  }
}

// The two-sided power of the t test alone, by degrees of freedom: with an
// odd number the noncentral t's series takes the slow road of the
// incomplete beta at a half-integer parameter, about twice the time of the
// even neighbours. Most of a binary or means computation is this.
void BM_PowerT(benchmark::State &state) {
  const double df = static_cast<double>(state.range(0)), lambda = 3.0;
  double c = 0.0, power = 0.0;
  for (auto _ : state) {
    tw::GetPowerTDist(0.05, 2.0, df, lambda, c, power);
    benchmark::DoNotOptimize(power);
  }
}
BENCHMARK(BM_PowerT)->Arg(3)->Arg(6)->Arg(7)->Arg(8)->Arg(17)->Arg(18)->Arg(119)->Arg(120);

const bool kRegistered = [] {
  const int designs[][2] = {{2, 2}, {2, 1}, {3, 3}, {3, 1}, {3, 2}, {4, 4}, {4, 1}, {4, 2}, {4, 3}};
  const struct {
    const char *name;
    int dataType, binaryType;
  } outcomes[] = {{"Means", 1, 1}, {"OddsRatio", 2, 1}, {"RiskDifference", 2, 3}};
  for (const auto &d : designs) {
    for (const auto &o : outcomes) {
      const std::string kind = d[0] == d[1] ? "HD" : "RB" + std::to_string(d[1]);
      const std::string name = "Compute/" + std::to_string(d[0]) + "Level" + kind + "/" + o.name;
      benchmark::RegisterBenchmark(name.c_str(), BM_Compute, Design(d[0], d[1], o.dataType, o.binaryType));
    }
  }
  return true;
}();

} // namespace
