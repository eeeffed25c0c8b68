// The whole graph sweep on four-level designs: five series at the most
// points a range gives, the maths alone; side by side on every core, on two
// threads and on one, against the bare engine computing the same points one
// after another.
#include <benchmark/benchmark.h>

#include "graph/model/sweep.h"
#include "studyfixture.h"

namespace {

using namespace tw::powergraph;

// Sweeps the request once per iteration on `threads` threads (0: every
// core) and reports its points.
void Sweep(benchmark::State &state, Study &s, const GraphRequest &r, unsigned threads = 0)
{
    GraphTable t;
    int points = 0;
    for (auto _ : state) {
        points = GraphCompute(s, r, t, threads).NumIntervals;
        benchmark::DoNotOptimize(t.Cell(4, 1));
    }
    state.counters["points"] = points;
    state.counters["threads"] = SweepThreads(threads, points * SeriesLines(r));
    state.counters["refreshes"] =
        benchmark::Counter(points * double(SeriesLines(r)), benchmark::Counter::kIsIterationInvariantRate);
}

// The same points refreshed one after another on one study: the engine's
// own time for the work of a sweep, with no table and no copies.
void Engine(benchmark::State &state, Study s, const GraphRequest &r)
{
    GraphTable t;
    Study ranged = s;
    const XInterval x = GraphCompute(ranged, r, t, 1).interval;
    const int n = SeriesLines(r);
    for (auto _ : state) {
        for (int i = 1; i <= x.xIntervals; ++i) {
            s.SetMoving(r.xCode, x.xStart + i * x.xInc - x.xInc);
            for (int j = 1; j <= n; ++j) {
                if (n > 1)
                    s.SetMoving(r.seriesCode, r.seriesValues[static_cast<size_t>(j)]);
                s.Refresh();
                benchmark::DoNotOptimize(s.calc.txtPower);
            }
        }
    }
    state.counters["refreshes"] =
        benchmark::Counter(x.xIntervals * double(n), benchmark::Counter::kIsIterationInvariantRate);
}

// Odds ratios from 1 to 20.9 by 0.1 (200 points, the most a ratio range
// has) against five numbers of classes, on a four-level design blocked by
// districts.
GraphRequest OddsRatioRequest()
{
    GraphRequest r;
    r.xCode = CodeOf(VarKind::OR);
    r.xRange[static_cast<size_t>(r.xCode)] = {1, 1, 20.9};
    r.seriesCode = CodeOf(VarKind::NT, 2);
    r.seriesCount = 5;
    r.seriesValues = {0, 2, 4, 6, 8, 10};
    return r;
}

void BM_SweepOddsRatioBlocked(benchmark::State &state)
{
    Study s = test::MakeStudy(4, 3, 2);
    Sweep(state, s, OddsRatioRequest(), static_cast<unsigned>(state.range(0)));
}
BENCHMARK(BM_SweepOddsRatioBlocked)->Arg(0)->Arg(2)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EngineOddsRatioBlocked(benchmark::State &state) { Engine(state, test::MakeStudy(4, 3, 2), OddsRatioRequest()); }
BENCHMARK(BM_EngineOddsRatioBlocked)->Unit(benchmark::kMillisecond);

void BM_SweepOddsRatioHierarchical(benchmark::State &state)
{
    Study s = test::MakeStudy(4, 4, 2);
    Sweep(state, s, OddsRatioRequest(), static_cast<unsigned>(state.range(0)));
}
BENCHMARK(BM_SweepOddsRatioHierarchical)->Arg(0)->Arg(2)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EngineOddsRatioHierarchical(benchmark::State &state)
{
    Engine(state, test::MakeStudy(4, 4, 2), OddsRatioRequest());
}
BENCHMARK(BM_EngineOddsRatioHierarchical)->Unit(benchmark::kMillisecond);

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
    Sweep(state, s, r, static_cast<unsigned>(state.range(0)));
}
BENCHMARK(BM_SweepRiskDifference)->Arg(0)->Arg(2)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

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
    Sweep(state, s, r, static_cast<unsigned>(state.range(0)));
}
BENCHMARK(BM_SweepUnitCounts)->Arg(0)->Arg(2)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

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

// The fresh copy of the study that each point of a sweep starts from.
void BM_StudyCopy(benchmark::State &state)
{
    const Study start = test::MakeStudy(4, 3, 2);
    Study work = start;
    for (auto _ : state) {
        work = start;
        benchmark::DoNotOptimize(work.calc.txtPower);
    }
}
BENCHMARK(BM_StudyCopy)->Unit(benchmark::kMicrosecond);

} // namespace
