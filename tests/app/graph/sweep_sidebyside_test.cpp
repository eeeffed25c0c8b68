// The sweep side by side: the table computed on several threads is the
// serial one cell for cell, on designs of every kind, and every input comes
// back; the runner hands every index out once and passes failures on.
#include "graph/model/sweep.h"
#include "studyfixture.h"

#include "platform/forms/numfmt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace tw::powergraph {
namespace {

struct SweepCase {
    const char *name;
    std::function<Study()> study;
    int xCode;
    XRangeEntry range; // mode 0: automatic
    int seriesCode;
    std::vector<double> series;
};

Study Means(int levels, int at) { return test::MakeStudy(levels, at, 1); }
Study OddsRatio(int levels, int at) { return test::MakeStudy(levels, at, 2); }
Study RiskDifference(int levels, int at)
{
    Study s = test::MakeStudy(levels, at, 2);
    s.var.BinaryType = 3;
    s.Refresh();
    return s;
}

// Covariates at the top level: the smallest counts have too few degrees of
// freedom, so the sweep meets invalid points as well.
Study WithTopCovariates(Study s, int q)
{
    const int L = s.var.NumLevels;
    s.engine.txtQ[static_cast<size_t>(L)] = q;
    s.engine.txtRsq[static_cast<size_t>(L)] = 0.3;
    s.Refresh();
    return s;
}

// Spans entered instead of ICCs, omegas instead of tau-squared.
Study OtherMetrics(Study s)
{
    s.var.IccMetric = 2;
    s.var.TauSqMetric = 3;
    for (int k = 2; k <= s.var.NumLevels; ++k)
        s.var.txtOmega[static_cast<size_t>(k)] = 0.2;
    s.Refresh();
    return s;
}

int NT(int level) { return CodeOf(VarKind::NT, level); }
int NB(int level) { return CodeOf(VarKind::NB, level); }
int ICC(int level) { return CodeOf(VarKind::ICC, level); }

const std::vector<SweepCase> &Cases()
{
    static const std::vector<SweepCase> all = {
        {"two-level means, top units", [] { return Means(2, 2); }, NT(2), {}, kNoVar, {}},
        {"two-level blocked means, blocks against d", [] { return Means(2, 1); }, NB(2), {}, CodeOf(VarKind::D),
         {0.2, 0.3, 0.5}},
        {"three-level means, ICC against classes", [] { return Means(3, 3); }, ICC(2), {}, NT(2), {10, 20, 30}},
        {"three-level blocked means, tau-squared", [] { return Means(3, 2); }, CodeOf(VarKind::TauSq, 3), {},
         CodeOf(VarKind::Alpha), {0.01, 0.05}},
        {"four-level means, alpha against ICC", [] { return Means(4, 4); }, CodeOf(VarKind::Alpha), {}, ICC(2),
         {0, 0.01, 0.02, 0.05, 0.1}},
        {"four-level blocked means, spans and omegas", [] { return OtherMetrics(Means(4, 2)); },
         CodeOf(VarKind::MRange, 2), {}, CodeOf(VarKind::Omega, 3), {0.1, 0.3}},
        {"four-level means with invalid points", [] { return WithTopCovariates(Means(4, 4), 6); }, NT(4),
         {1, 1, 60}, kNoVar, {}},
        {"two-level odds ratio, event rate", [] { return OddsRatio(2, 2); }, CodeOf(VarKind::Prev), {}, NT(1),
         {5, 10, 20}},
        {"three-level odds ratio, the ratio itself", [] { return OddsRatio(3, 3); }, CodeOf(VarKind::OR), {},
         ICC(3), {0.01, 0.05, 0.1}},
        {"four-level blocked odds ratio, five series", [] { return OddsRatio(4, 3); }, CodeOf(VarKind::OR), {},
         NT(2), {2, 4, 6, 8, 10}},
        {"four-level odds ratio by students, blocks", [] { return OddsRatio(4, 1); }, NB(4), {}, NB(2), {2, 3}},
        {"three-level risk difference, the difference", [] { return RiskDifference(3, 2); },
         CodeOf(VarKind::RD), {1, -1, 1}, NT(1), {5, 50}},
        {"four-level risk difference with invalid points", [] { return WithTopCovariates(RiskDifference(4, 4), 5); },
         NT(4), {1, 1, 40}, ICC(2), {0.01, 0.2}},
        {"four-level blocked risk difference, R-squared", [] { return RiskDifference(4, 3); },
         CodeOf(VarKind::Rsq, 3), {}, NT(3), {3, 6, 9, 12}},
    };
    return all;
}

GraphRequest RequestOf(const SweepCase &c)
{
    GraphRequest r;
    r.xCode = c.xCode;
    r.xRange[static_cast<size_t>(c.xCode)] = c.range;
    r.seriesCode = c.seriesCode;
    r.seriesCount = static_cast<double>(c.series.size());
    for (size_t j = 0; j < c.series.size(); ++j)
        r.seriesValues[j + 1] = c.series[j];
    return r;
}

// Every graph input of the study and the control groups' units.
std::vector<double> Inputs(const Study &s)
{
    std::vector<double> v;
    for (int code = 1; code < kVarCodes; ++code)
        v.push_back(s.Value(code));
    for (size_t k = 1; k <= 4; ++k)
        v.push_back(s.engine.txtNC[k]);
    return v;
}

void ExpectSameTable(const GraphTable &a, const GraphTable &b)
{
    ASSERT_EQ(a.Cols(), b.Cols());
    for (int col = 0; col < a.Cols(); ++col)
        for (int row = 0; row < GraphTable::kRows; ++row) {
            const GraphCell &x = a.Cell(row, col), &y = b.Cell(row, col);
            ASSERT_EQ(x.text, y.text) << row << "," << col;
            ASSERT_EQ(x.number, y.number) << row << "," << col;
            // Bit for bit: the same double, not a close one.
            ASSERT_EQ(std::memcmp(&x.value, &y.value, sizeof(double)), 0) << row << "," << col;
        }
}

TEST(GraphSweepSideBySide, EqualsTheSerialSweepOnEveryKindOfDesign)
{
    for (const SweepCase &c : Cases()) {
        SCOPED_TRACE(c.name);
        const Study before = c.study();
        const GraphRequest r = RequestOf(c);

        Study serial = before;
        GraphTable one;
        const SweepResult expected = GraphCompute(serial, r, one, 1);
        ASSERT_GE(expected.NumIntervals, 5);
        ASSERT_EQ(expected.Numseries, c.series.empty() ? 1 : static_cast<int>(c.series.size()));

        // The serial sweep against the engine's own computation at a few
        // points: the comparison below is with numbers that are right.
        const XInterval &x = expected.interval;
        int valid = 0;
        for (int i = 1; i <= expected.NumIntervals; i += 11)
            for (int j = 1; j <= expected.Numseries; ++j) {
                Study at = before;
                at.SetMoving(r.xCode, x.xStart + i * x.xInc - x.xInc);
                if (r.seriesCode != kNoVar)
                    at.SetMoving(r.seriesCode, r.seriesValues[static_cast<size_t>(j)]);
                at.Refresh();
                const int row = expected.Numseries == 1 ? 4 : 3 + j;
                EXPECT_EQ(one.Cell(row, i).number, at.calc.xValid == 1) << i << "," << j;
                if (at.calc.xValid == 1) {
                    ++valid;
                    EXPECT_EQ(one.Text(row, i), FormatFixed(at.calc.txtPower, 4)) << i << "," << j;
                }
                EXPECT_EQ(one.Value(row + 10, i), at.calc.txtCost) << i << "," << j;
            }
        EXPECT_GT(valid, 0);

        for (unsigned threads : {2u, 3u, 8u}) {
            SCOPED_TRACE(threads);
            Study side = before;
            GraphTable many;
            const SweepResult got = GraphCompute(side, r, many, threads);
            EXPECT_EQ(got.Numseries, expected.Numseries);
            EXPECT_EQ(got.NumIntervals, expected.NumIntervals);
            EXPECT_EQ(got.interval.xStart, x.xStart);
            EXPECT_EQ(got.interval.xEnd, x.xEnd);
            EXPECT_EQ(got.interval.xInc, x.xInc);
            EXPECT_EQ(got.interval.xReverse, x.xReverse);
            ExpectSameTable(many, one);
            // Every input comes back, and the final refresh sees the design
            // as it was.
            EXPECT_EQ(Inputs(side), Inputs(before));
            EXPECT_EQ(side.calc.txtPower, serial.calc.txtPower);
            EXPECT_EQ(side.calc.xValid, serial.calc.xValid);
            EXPECT_EQ(side.calc.txtCost, serial.calc.txtCost);
            EXPECT_FALSE(side.GraphSweep);
        }
        EXPECT_EQ(Inputs(serial), Inputs(before));
    }
}

TEST(GraphSweepSideBySide, ThreadsFollowTheWork)
{
    EXPECT_EQ(SweepThreads(1, 1495), 1u);
    EXPECT_EQ(SweepThreads(2, 1495), 2u);
    EXPECT_EQ(SweepThreads(8, 1495), 8u);
    // Few refreshes: one thread, whatever was asked for.
    EXPECT_EQ(SweepThreads(8, 0), 1u);
    EXPECT_EQ(SweepThreads(8, 10), 1u);
    EXPECT_EQ(SweepThreads(8, 60), 2u);
    const unsigned cores = std::max(std::thread::hardware_concurrency(), 1u);
    EXPECT_EQ(SweepThreads(0, 100000), cores);
}

TEST(GraphSweepSideBySide, EveryIndexRunsOnceOnItsWorker)
{
    for (unsigned threads : {1u, 2u, 5u})
        for (int count : {0, 1, 7, 300}) {
            SCOPED_TRACE(testing::Message() << threads << " threads, " << count << " tasks");
            std::vector<std::atomic<int>> runs(static_cast<size_t>(count));
            std::atomic<bool> workerInRange{true};
            SideBySide(count, threads, [&](int i, unsigned worker) {
                runs[static_cast<size_t>(i)]++;
                if (worker >= threads)
                    workerInRange = false;
            });
            for (int i = 0; i < count; ++i)
                EXPECT_EQ(runs[static_cast<size_t>(i)].load(), 1) << i;
            EXPECT_TRUE(workerInRange);
        }
}

// Run on one thread, the failing task is the last.
TEST(GraphSweepSideBySide, AFailingTaskStopsTheRestAndIsPassedOn)
{
    std::atomic<int> ran{0};
    try {
        SideBySide(10000, 1, [&](int i, unsigned) {
            ++ran;
            if (i == 37)
                throw std::runtime_error("trial failed");
        });
        ADD_FAILURE() << "no failure passed on";
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "trial failed");
    }
    EXPECT_EQ(ran.load(), 38);
}

// Side by side, the first task of worker 1 fails. The tasks of the other
// workers wait until worker 1's thread has ended, which is after the runner
// has seen the failure: each of them then ends the task it holds and takes
// no other. Nothing rests on how fast any thread runs.
TEST(GraphSweepSideBySide, AFailingTaskStopsTheOtherWorkersAndIsPassedOn)
{
    std::mutex m;
    std::condition_variable cv;
    bool ended = false;
    struct AtThreadEnd {
        std::function<void()> then;
        ~AtThreadEnd()
        {
            if (then)
                then();
        }
    };
    std::atomic<int> ran{0}, failed{0};
    try {
        SideBySide(10000, 4, [&](int, unsigned worker) {
            ++ran;
            if (worker == 1) {
                thread_local AtThreadEnd atEnd;
                atEnd.then = [&] {
                    std::lock_guard lock(m);
                    ended = true;
                    cv.notify_all();
                };
                ++failed;
                throw std::runtime_error("trial failed");
            }
            std::unique_lock lock(m);
            cv.wait(lock, [&] { return ended; });
        });
        ADD_FAILURE() << "no failure passed on";
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "trial failed");
    }
    EXPECT_EQ(failed.load(), 1);
    // The failing task and at most one held by each other worker.
    EXPECT_LE(ran.load(), 4);
}

} // namespace
} // namespace tw::powergraph
