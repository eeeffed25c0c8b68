// The least-cost search on four-level designs of every outcome and
// assignment level, top counts from about ten to ten thousand: every answer
// the same to the bit as the table recorded from the exhaustive-trial search
// before the search was made faster (data/fourlevel_answers.txt). With
// TALLWICK_WRITE_FOURLEVEL set to a path the table is written there anew.
#include "optimal/model/driver.h"

#include "fixtures.h"
#include "randomdesigns.h"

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

OptimalRun RunOf(const DesignInputs &in)
{
    OptimalRequest q;
    q.in = in;
    q.cf = optimaltest::Computed(in);
    q.numReps = {0, 2, 2, 2};
    q.LevelNames = {"Students", "Classes", "Schools", "Districts"};
    return ComputeOptimalDesign(q);
}

TEST(FourLevelSearch, AnswersAreTheRecordedOnes)
{
    const std::vector<DesignInputs> designs = optimaltest::FourLevelBenchDesigns();
    std::vector<std::string> answers;
    for (const DesignInputs &in : designs)
        answers.push_back(Answer(RunOf(in)));
    if (const char *out = std::getenv("TALLWICK_WRITE_FOURLEVEL")) {
        std::ofstream f(out);
        for (const std::string &a : answers)
            f << a << "\n";
        GTEST_SKIP() << "table written to " << out;
    }
    std::ifstream f(FOURLEVEL_ANSWERS);
    ASSERT_TRUE(f) << FOURLEVEL_ANSWERS;
    std::vector<std::string> recorded;
    for (std::string line; std::getline(f, line);)
        recorded.push_back(line);
    ASSERT_EQ(recorded.size(), answers.size());
    for (size_t i = 0; i < answers.size(); ++i)
        EXPECT_EQ(answers[i], recorded[i]) << "design " << i;
}

} // namespace
