// Finds the four-level blocked designs on which the least-cost search takes
// longest: every assignment level below the top (level 2, 3 or 4 the lowest
// block), means, odds ratio and risk difference, an effect ladder whose
// least-cost top counts run up to ten thousand and, for the smallest effects
// (0.05 and below), past it, and ladders of the cost
// ratios between the levels. Each design is timed in the thread's own time;
// the slowest are timed again (median of 15) and printed as rows of the
// table in slowdesigns.h.
#include "optimal/model/driver.h"

#include "fixtures.h"
#include "slowdesigns.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace tw;
using namespace tw::optimal;

namespace {

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

struct Timed {
  optimaltest::SlowRow row;
  double ms = 0;
  double top = 0;
};

// The median of `runs` timings of the whole search; the top count offered.
Timed Time(const optimaltest::SlowRow &row, int runs) {
  const OptimalRequest q = optimaltest::RequestFor(optimaltest::DesignOfRow(row));
  std::vector<double> times;
  Timed t{row};
  for (int i = 0; i < runs; ++i) {
    const double begin = ThreadCpuMs();
    const OptimalRun run = ComputeOptimalDesign(q);
    times.push_back(ThreadCpuMs() - begin);
    t.top = run.pasteAllowed ? run.ResultNT[3] : -1;
  }
  std::sort(times.begin(), times.end());
  t.ms = times[times.size() / 2];
  return t;
}

} // namespace

int main(int argc, char **argv) {
  const int keep = argc > 1 ? std::atoi(argv[1]) : 20;
  std::vector<Timed> all;
  static constexpr double kCost1[] = {1, 10};
  static constexpr double kCost2[] = {10, 100};
  static constexpr double kCost3[] = {100, 1000};
  static constexpr double kCost4[] = {500, 5000};
  static constexpr double kIcc[][3] = {{0.1, 0.05, 0.04}, {0.05, 0.12, 0.08}, {0.15, 0.03, 0.1}};
  for (int assigned = 1; assigned <= 3; ++assigned)
    for (int outcome : {0, 1, 3})
      for (int step = 0; step < 12; ++step)
        for (double c1 : kCost1)
          for (double c2 : kCost2)
            for (double c3 : kCost3)
              for (double c4 : kCost4)
                for (const auto &icc : kIcc) {
                  const optimaltest::SlowRow row{assigned, outcome, step, {c1, c2, c3, c4}, {icc[0], icc[1], icc[2]}};
                  Timed t = Time(row, 1);
                  // Every design the search can answer, the smallest effects
                  // and their top counts past ten thousand included.
                  if (t.top < 1) continue;
                  all.push_back(t);
                }
  std::fprintf(stderr, "%zu designs the search answers\n", all.size());
  std::sort(all.begin(), all.end(), [](const Timed &a, const Timed &b) { return a.ms > b.ms; });
  all.resize(std::min(all.size(), static_cast<size_t>(keep * 4)));
  for (Timed &t : all) t = Time(t.row, 15);
  std::sort(all.begin(), all.end(), [](const Timed &a, const Timed &b) { return a.ms > b.ms; });
  all.resize(std::min(all.size(), static_cast<size_t>(keep)));
  for (const Timed &t : all) {
    const auto &r = t.row;
    std::printf("    {%d, %d, %d, {%g, %g, %g, %g}, {%g, %g, %g}}, // %.2f ms, top %g\n", r.assigned, r.outcome,
                r.step, r.cost[0], r.cost[1], r.cost[2], r.cost[3], r.icc[0], r.icc[1], r.icc[2], t.ms, t.top);
  }
}
