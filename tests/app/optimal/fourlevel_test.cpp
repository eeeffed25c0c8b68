// The least-cost search on sets of designs, every answer the same to the bit
// as a table recorded from an earlier search before it was made faster:
// four-level designs of every outcome and assignment level, top counts from
// about ten to ten thousand (data/fourlevel_answers.txt, recorded from the
// exhaustive-trial search), and the seeded set of the benchmarks with the
// slow four-level blocked family (data/seeded_slow_answers.txt), and the
// whole kind of that family, blocked four-level designs with small effects
// (data/smalleffect_answers.txt, recorded before the search was made faster
// again). With
// TALLWICK_WRITE_ANSWERS set to a folder the tables are written there anew.
#include "optimal/model/driver.h"

#include "fixtures.h"
#include "randomdesigns.h"
#include "slowdesigns.h"

#include <gtest/gtest.h>

#include <bit>
#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace tw;
using namespace tw::optimal;

namespace {

std::string Hex(double v)
{
    char buf[24];
    std::snprintf(buf, sizeof buf, "%016" PRIx64, std::bit_cast<std::uint64_t>(v));
    return buf;
}

void Add(std::uint64_t &h, std::uint64_t v)
{
    for (int i = 0; i < 8; ++i) {
        h ^= (v >> (8 * i)) & 0xff;
        h *= 1099511628211ull;
    }
}

std::string CandidateText(const Candidate &c)
{
    std::string s;
    for (int k = 1; k <= 4; ++k)
        s += Hex(c.counts[k]) + ",";
    return s + std::to_string(c.cost) + "," + Hex(c.power) + "," + std::to_string(c.valid);
}

// Everything the wizard shows, pastes or reads back of one run, to the bit.
std::string Answer(const OptimalRun &r)
{
    std::ostringstream o;
    o << static_cast<int>(r.state) << " paste " << r.pasteAllowed << " problem " << r.searchProblem << " counts";
    for (int k = 0; k < 4; ++k)
        o << " " << Hex(r.ResultNT[k]) << "/" << Hex(r.ResultNC[k]) << "/" << Hex(r.ResultNB[k]);
    const CalcFields &cf = r.cf;
    o << " power " << Hex(cf.txtPower) << " critT " << Hex(cf.txtCritT) << " lambda " << Hex(cf.xLambda) << " df "
      << Hex(cf.xdf) << " es " << Hex(cf.txtBinaryES) << " cost " << cf.txtCost << " overflow " << cf.txtCostProblem
      << " valid " << cf.xValid << " adjusted " << cf.Adjusteddf;
    std::uint64_t rows = 14695981039346656037ull;
    for (const Candidate &c : r.search.rows) {
        for (int k = 1; k <= 4; ++k)
            Add(rows, std::bit_cast<std::uint64_t>(c.counts[k]));
        Add(rows, static_cast<std::uint64_t>(c.cost));
        Add(rows, std::bit_cast<std::uint64_t>(c.power));
        Add(rows, static_cast<std::uint64_t>(c.valid));
    }
    o << " rows " << r.search.rows.size() << ":" << std::hex << rows << std::dec << " best " << r.search.bestRow
      << " cheaper " << (r.search.cheaper ? CandidateText(*r.search.cheaper) : std::string("none")) << " |"
      << r.costLine << "|" << r.message << "|";
    return o.str();
}

// What the least-cost search promises of its table, whatever the speed of
// getting there: one row per try, each try one top unit above the one
// before; the row kept the first of the least cost among the valid rows at
// the target; a further design only when cheaper still; the design offered
// the one kept, at the target.
void ExpectTheSearchsRules(const OptimalRun &r, const OptimalRequest &q, size_t design)
{
    SCOPED_TRACE(testing::Message() << "design " << design);
    const LeastCostResult &s = r.search;
    const int L = q.in.NumLevels;
    ASSERT_EQ(s.rows.size(), static_cast<size_t>(q.search.OptimalIterations + 1));
    for (size_t k = 1; k < s.rows.size(); ++k)
        EXPECT_EQ(s.rows[k].counts[L], s.rows[0].counts[L] + static_cast<double>(k));
    if (!r.pasteAllowed || s.bestRow < 0)
        return;
    auto solution = [&](const Candidate &c) { return c.valid == 1 && c.power >= q.search.ReqPower && c.cost > 0; };
    int first = -1;
    for (size_t k = 0; k < s.rows.size(); ++k)
        if (solution(s.rows[k]) && (first < 0 || s.rows[k].cost < s.rows[first].cost))
            first = static_cast<int>(k);
    EXPECT_EQ(s.bestRow, first);
    const Candidate &chosen = s.cheaper ? *s.cheaper : s.rows[s.bestRow];
    if (s.cheaper)
        EXPECT_LT(s.cheaper->cost, s.rows[s.bestRow].cost);
    EXPECT_TRUE(solution(chosen));
    for (int k = 1; k <= L; ++k)
        EXPECT_EQ(r.ResultNB[k - 1], chosen.counts[k]) << k;
    EXPECT_EQ(r.cf.txtPower, chosen.power);
}

// Runs every design and compares its answer with the table's line.
void ExpectRecordedAnswers(const std::vector<DesignInputs> &designs, const std::string &table)
{
    std::vector<std::string> answers;
    for (const DesignInputs &in : designs) {
        const OptimalRequest q = optimaltest::RequestFor(in);
        const OptimalRun run = ComputeOptimalDesign(q);
        ExpectTheSearchsRules(run, q, answers.size());
        answers.push_back(Answer(run));
    }
    if (const char *folder = std::getenv("TALLWICK_WRITE_ANSWERS")) {
        std::ofstream f(std::string(folder) + "/" + table);
        for (const std::string &a : answers)
            f << a << "\n";
        GTEST_SKIP() << table << " written to " << folder;
    }
    const std::string path = std::string(OPTIMAL_ANSWERS) + "/" + table;
    std::ifstream f(path);
    ASSERT_TRUE(f) << path;
    std::vector<std::string> recorded;
    for (std::string line; std::getline(f, line);)
        recorded.push_back(line);
    ASSERT_EQ(recorded.size(), answers.size());
    for (size_t i = 0; i < answers.size(); ++i)
        EXPECT_EQ(answers[i], recorded[i]) << table << " design " << i;
}

TEST(FourLevelSearch, AnswersAreTheRecordedOnes)
{
    ExpectRecordedAnswers(optimaltest::FourLevelBenchDesigns(), "fourlevel_answers.txt");
}

TEST(RecordedSearch, SeededAndSlowDesignsGetTheRecordedAnswers)
{
    std::vector<DesignInputs> designs = optimaltest::SeededDesigns(20261215, 200);
    for (const DesignInputs &in : optimaltest::SlowFourLevelDesigns())
        designs.push_back(in);
    ExpectRecordedAnswers(designs, "seeded_slow_answers.txt");
}

TEST(RecordedSearch, SmallEffectBlockedDesignsGetTheRecordedAnswers)
{
    ExpectRecordedAnswers(optimaltest::SmallEffectDesigns(), "smalleffect_answers.txt");
}

// The slow four-level family's search runs no more trials than it was
// recorded with: a search that gets the same answers by trying more designs
// (a start of the further search's walk guessed worse, say) costs the frame.
TEST(RecordedSearch, TheSlowFamilyStaysWithinItsRecordedTrials)
{
    // Recorded from the search as it is now, in the order of the rows.
    static constexpr long kRecorded[] = {2228, 2437, 2932, 2392, 2716, 2478, 2537, 2567, 2475, 2722,
                                         2365, 2169, 3101, 2299, 2232, 2763, 2674, 2533, 2344, 2269};
    const std::vector<DesignInputs> designs = optimaltest::SlowFourLevelDesigns();
    ASSERT_EQ(designs.size(), std::size(kRecorded));
    for (size_t i = 0; i < designs.size(); ++i) {
        const OptimalRun run = ComputeOptimalDesign(optimaltest::RequestFor(designs[i]));
        EXPECT_LE(run.trials, kRecorded[i]) << "design " << i;
    }
}

} // namespace
