// The optimal-design search with the default 30 tries, and the minimum
// detectable effect search, each run whole on the engine.
#include "engine/Power.h"
#include "optimal/model/driver.h"
#include "optimal/model/mdes.h"
#include "optimal/model/trial.h"

#include "fixtures.h"
#include "randomdesigns.h"
#include "slowdesigns.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>

using namespace tw;
using namespace tw::optimal;

namespace {

using optimaltest::Computed;

using optimaltest::RequestFor;

void Optimal(benchmark::State &state, DesignInputs in) {
  const OptimalRequest q = RequestFor(in);
  long trials = 0;
  for (auto _ : state) {
    OptimalRun run = ComputeOptimalDesign(q);
    trials = run.trials;
    benchmark::DoNotOptimize(run);
  }
  state.counters["trials"] = static_cast<double>(trials);
}

void BM_OptimalMeans2(benchmark::State &s) { Optimal(s, optimaltest::BenchDesigns()[0]); }
void BM_OptimalMeans3(benchmark::State &s) { Optimal(s, optimaltest::BenchDesigns()[1]); }
void BM_OptimalMeans4(benchmark::State &s) { Optimal(s, optimaltest::BenchDesigns()[2]); }
void BM_OptimalBinary2(benchmark::State &s) { Optimal(s, optimaltest::BenchDesigns()[3]); }

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Of each design's runs, its fastest, or with `Median` its median.
enum class PerDesign { Fastest, Median };

// The whole search on each design of a set; the spread over the designs of
// each one's fastest (or median) run: median, 90th and 99th percentile and
// the slowest, and the same of the thread's own time, which a loaded machine
// leaves as it is; beside them the machine's load (of the last minute) as
// the runs ended.
// With `remember` off every trial is computed, designs met again too.
void Spread(benchmark::State &state, const std::vector<DesignInputs> &designs, bool remember = true,
            PerDesign per = PerDesign::Fastest) {
  std::vector<OptimalRequest> requests;
  for (const DesignInputs &in : designs) {
    requests.push_back(RequestFor(in));
    requests.back().rememberTrials = remember;
  }
  std::vector<std::vector<double>> wall(requests.size()), cpu(requests.size());
  long trials = 0;
  double topLeast = 1e300, topMost = 0;
  for (auto _ : state) {
    trials = 0;
    for (size_t i = 0; i < requests.size(); ++i) {
      const auto begin = std::chrono::steady_clock::now();
      const double cpuBegin = ThreadCpuMs();
      OptimalRun run = ComputeOptimalDesign(requests[i]);
      cpu[i].push_back(ThreadCpuMs() - cpuBegin);
      const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - begin;
      benchmark::DoNotOptimize(run);
      wall[i].push_back(took.count());
      trials += run.trials;
      const double top = run.ResultNT[static_cast<size_t>(requests[i].in.NumLevels - 1)];
      if (run.pasteAllowed) {
        topLeast = std::min(topLeast, top);
        topMost = std::max(topMost, top);
      }
    }
  }
  auto of = [&](std::vector<std::vector<double>> &runs) {
    std::vector<double> out;
    for (std::vector<double> &r : runs) {
      std::sort(r.begin(), r.end());
      out.push_back(per == PerDesign::Fastest ? r.front() : r[r.size() / 2]);
    }
    return out;
  };
  for (const auto &[times, suffix] : {std::pair{of(wall), ""}, std::pair{of(cpu), "_cpu"}}) {
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    // The nearest-rank percentile.
    auto at = [&](double p) {
      return sorted[std::min(sorted.size() - 1, static_cast<size_t>(std::ceil(p * sorted.size())) - 1)];
    };
    const std::string s = suffix;
    state.counters["median" + s + "_ms"] = at(0.5);
    state.counters["p90" + s + "_ms"] = at(0.9);
    state.counters["p99" + s + "_ms"] = at(0.99);
    state.counters["max" + s + "_ms"] = sorted.back();
  }
  double load[1] = {-1};
  getloadavg(load, 1);
  state.counters["load1"] = load[0];
  state.counters["designs"] = static_cast<double>(requests.size());
  state.counters["trials_per_design"] = static_cast<double>(trials) / static_cast<double>(requests.size());
  state.counters["top_least"] = topLeast;
  state.counters["top_most"] = topMost;
}

void BM_OptimalSpreadBenchDesigns(benchmark::State &s) { Spread(s, optimaltest::BenchDesigns()); }
void BM_OptimalSpreadSeeded(benchmark::State &s) { Spread(s, optimaltest::SeededDesigns(20261215, 200)); }
// Four-level designs of every outcome and assignment level, top counts from
// about ten to ten thousand.
void BM_OptimalSpreadFourLevel(benchmark::State &s) { Spread(s, optimaltest::FourLevelBenchDesigns()); }
// The slowest four-level blocked designs a sweep over top counts up to ten
// thousand, cost ratios, the lowest blocked level and the outcome found
// (slow_sweep.cpp); each design's median of 15 runs.
void BM_OptimalSpreadSlowFourLevel(benchmark::State &s) {
  Spread(s, optimaltest::SlowFourLevelDesigns(), true, PerDesign::Median);
}
// That family's kind whole: blocked four-level designs whose effect is 0.05
// and below, top counts into the tens of thousands; each design's median.
void BM_OptimalSpreadSmallEffect(benchmark::State &s) {
  Spread(s, optimaltest::SmallEffectDesigns(), true, PerDesign::Median);
}
void BM_OptimalSpreadBenchDesignsComputeAll(benchmark::State &s) { Spread(s, optimaltest::BenchDesigns(), false); }
void BM_OptimalSpreadSeededComputeAll(benchmark::State &s) {
  Spread(s, optimaltest::SeededDesigns(20261215, 200), false);
}

// One trial's question, is the target reached, asked of powers near 0.8 at
// the degrees of freedom of small and large designs: the full two-tailed
// evaluation, and the quick decision that stands in for it off the target.
constexpr double kTrialDf[] = {8, 38, 198, 1998};
void BM_PowerFull(benchmark::State &state) {
  int i = 0;
  for (auto _ : state) {
    const double df = kTrialDf[i++ % 4];
    double c = 0, power = 0;
    GetPowerTDist(0.05, 2, df, 2.9 + 0.001 * (i % 97), c, power);
    benchmark::DoNotOptimize(power);
  }
}
void BM_PowerQuickReach(benchmark::State &state) {
  int i = 0;
  for (auto _ : state) {
    const double df = kTrialDf[i++ % 4];
    benchmark::DoNotOptimize(QuickReach(0.05, 2, df, 2.9 + 0.001 * (i % 97), 0.8));
  }
}

void Mdes(benchmark::State &state, DesignInputs in, double oddsRatio, double riskDifference, int which = 1) {
  const variance::VarianceInputs vin = optimaltest::VarianceOf(in, oddsRatio, riskDifference);
  variance::VarianceModel model;
  variance::RunVarianceSteps(vin, model, false);
  MdesRequest q;
  q.DataType = in.DataType;
  q.BinaryType = in.BinaryType;
  q.txtd = in.txtd;
  q.txtOR = oddsRatio;
  q.txtRD = riskDifference;
  q.userValue = in.DataType == 1 ? in.txtd : in.BinaryType == 1 ? oddsRatio : riskDifference;
  q.which = which;
  long trials = 0;
  for (auto _ : state) {
    PlainEffectTrial t(vin, model, in, Computed(in));
    MdesOutcome o = FindMDES(t, q);
    trials = t.trials;
    benchmark::DoNotOptimize(o);
  }
  state.counters["trials"] = static_cast<double>(trials);
}

void BM_MdesD(benchmark::State &s) { Mdes(s, optimaltest::BenchDesigns()[0], 1, 0); }
DesignInputs LargeBinary(int binaryType) {
  DesignInputs in = optimaltest::Binary(2, 2);
  in.BinaryType = binaryType;
  in.txtNT[2] = in.txtNC[2] = in.txtNB[2] = 30;
  return in;
}
void BM_MdesOddsRatio(benchmark::State &s) { Mdes(s, LargeBinary(1), 2.0, 0); }
void BM_MdesOddsRatioSmaller(benchmark::State &s) { Mdes(s, LargeBinary(1), 2.0, 0, 0); }
// Out of reach: the scans report the peak.
void BM_MdesOddsRatioMissed(benchmark::State &s) {
  DesignInputs in = optimaltest::Binary(2, 2);
  in.txtNT[1] = in.txtNC[1] = in.txtNB[1] = 5;
  in.txtNT[2] = in.txtNC[2] = in.txtNB[2] = 2;
  in.txtICC[2] = 0.2;
  Mdes(s, in, 2.0, 0);
}
void BM_MdesRiskDifference(benchmark::State &s) {
  DesignInputs in = LargeBinary(3);
  Mdes(s, in, 1, 0.1);
}

} // namespace

BENCHMARK(BM_OptimalMeans2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OptimalMeans3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OptimalMeans4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OptimalBinary2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OptimalSpreadBenchDesigns)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OptimalSpreadSeeded)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OptimalSpreadFourLevel)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OptimalSpreadSlowFourLevel)->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_OptimalSpreadSmallEffect)->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_OptimalSpreadBenchDesignsComputeAll)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OptimalSpreadSeededComputeAll)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PowerFull)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PowerQuickReach)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MdesD)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MdesOddsRatio)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MdesOddsRatioSmaller)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MdesOddsRatioMissed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MdesRiskDifference)->Unit(benchmark::kMillisecond);
