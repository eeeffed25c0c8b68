// The whole graph sweep on a four-level design: five series at the most
// points a range gives, the maths alone.
#include <benchmark/benchmark.h>

#include "graph/model/sweep.h"
#include "studyfixture.h"

namespace {

using namespace tw::powergraph;

// Sweeps the request once per iteration and reports its points.
void Sweep(benchmark::State &state, Study &s, const GraphRequest &r)
{
    GraphTable t;
    int points = 0;
    for (auto _ : state) {
        points = GraphCompute(s, r, t).NumIntervals;
        benchmark::DoNotOptimize(t.Cell(4, 1));
    }
    state.counters["points"] = points;
    state.counters["refreshes"] = benchmark::Counter(points * 5.0, benchmark::Counter::kIsIterationInvariantRate);
}

// Risk differences from -1 to 1 by 0.01: 201 points, the widest range the
// X-range dialog allows.
void BM_SweepRiskDifference(benchmark::State &state)
{
    Study s = test::MakeStudy(4, 3, 2);
    s.var.BinaryType = 3;
    s.var.txtRD = 0.1;
    s.Refresh();
    GraphRequest r;
    r.xCode = CodeOf(VarKind::RD);
    r.xRange[static_cast<size_t>(r.xCode)] = {1, -1, 1};
    r.seriesCode = CodeOf(VarKind::NT, 2);
    r.seriesCount = 5;
    r.seriesValues = {0, 2, 4, 6, 8, 10};
    Sweep(state, s, r);
}
BENCHMARK(BM_SweepRiskDifference)->Unit(benchmark::kMillisecond);

// Unit counts of the top level with the ICC of level 2 as series: the
// means design, its automatic search included.
void BM_SweepUnitCounts(benchmark::State &state)
{
    Study s = test::MakeStudy(4, 4);
    GraphRequest r;
    r.xCode = CodeOf(VarKind::NT, 4);
    r.xRange[static_cast<size_t>(r.xCode)] = {1, 1, 119};
    r.seriesCode = CodeOf(VarKind::ICC, 2);
    r.seriesCount = 5;
    r.seriesValues = {0, 0.01, 0.02, 0.05, 0.1, 0.2};
    Sweep(state, s, r);
}
BENCHMARK(BM_SweepUnitCounts)->Unit(benchmark::kMillisecond);

// One refresh of the study: 299 x 5 of them make the largest sweep.
void BM_StudyRefresh(benchmark::State &state)
{
    Study s = test::MakeStudy(4, 3, 2);
    for (auto _ : state) {
        s.Refresh();
        benchmark::DoNotOptimize(s.calc.txtPower);
    }
}
BENCHMARK(BM_StudyRefresh)->Unit(benchmark::kMicrosecond);

} // namespace
