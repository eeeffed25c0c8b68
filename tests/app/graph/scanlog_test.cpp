// The valid-range scans' log: one line per value tried with its step, the
// value and the overall flag read back, handed over when the scan ends.
#include "graph/model/ranges.h"
#include "graph/model/scanlog.h"

#include "studyfixture.h"

#include <gtest/gtest.h>

namespace tw::powergraph {
namespace {

struct Collect : ScanLogSink {
    std::vector<std::vector<ScanLogLine>> scans;
    void ScanLogged(const std::vector<ScanLogLine> &lines) override { scans.push_back(lines); }
};

TEST(GraphScanLog, TheIccScanOfTheWorkedExample)
{
    // The other levels' ICCs sum to 0.5: 0.5 + 0.49 is at most 0.99, 0.5 + 0.50 is not.
    Study s = test::MakeStudy(4, 4);
    s.var.txtICC = {0, 0, 0.05, 0.25, 0.25};
    s.Refresh();
    Collect log;
    s.scanLog = &log;
    double lo = 0, hi = 0;
    ASSERT_TRUE(GetValidRangeICC(s, 2, lo, hi));
    ASSERT_EQ(log.scans.size(), 1u);
    const std::vector<ScanLogLine> &lines = log.scans[0];
    ASSERT_EQ(lines.size(), 103u); // 0 to 1.02
    for (int i = 0; i <= 102; ++i) {
        EXPECT_EQ(lines[size_t(i)].step, i);
        EXPECT_DOUBLE_EQ(lines[size_t(i)].value, i / 100.0);
        EXPECT_EQ(lines[size_t(i)].flag == 1, i <= 49) << i;
    }
    using Row = std::array<std::string, kScanLogCols>;
    EXPECT_EQ(ScanLogTexts(lines[49]), (Row{"", "49", "0.4900", "1", ""}));
    EXPECT_EQ(ScanLogTexts(lines[102])[2], "1.0200");
    EXPECT_EQ(ScanLogTexts(lines[102])[1], "102");
}

TEST(GraphScanLog, EachScanLogsItsValuesAndPrevLogsNothing)
{
    Study s = test::MakeStudy(3, 2);
    Collect log;
    s.scanLog = &log;
    struct Case {
        int code;
        size_t lines;
        double last;
    } cases[] = {
        {CodeOf(VarKind::ICC, 3), 103, 1.02},     {CodeOf(VarKind::TauSq, 3), 103, 1.02},
        {CodeOf(VarKind::DRange, 3), 201, 2.0},   {CodeOf(VarKind::Omega, 3), 201, 2.0},
        // 0 to 10 SD; in ICC entry the SD is the level-1 span (1) over 4.
        {CodeOf(VarKind::MRange, 2), 101, 2.5},
    };
    for (const Case &c : cases) {
        log.scans.clear();
        double lo = 0, hi = 0;
        ASSERT_TRUE(GetValidRange(s, c.code, lo, hi));
        ASSERT_EQ(log.scans.size(), 1u) << c.code;
        ASSERT_EQ(log.scans[0].size(), c.lines) << c.code;
        EXPECT_DOUBLE_EQ(log.scans[0].back().value, c.last) << c.code;
    }
    // With the SD at 2 (a level-1 span of 8) the span of means tries 0, 0.2, 0.4, ..., 20.
    s.var.txtMRange[1] = 8;
    s.Refresh();
    log.scans.clear();
    double lo = 0, hi = 0;
    GetValidRangeMRange(s, 2, lo, hi);
    ASSERT_EQ(log.scans.size(), 1u);
    for (int i = 0; i <= 100; i += 10)
        EXPECT_DOUBLE_EQ(log.scans[0][size_t(i)].value, i * 0.2) << i;
    log.scans.clear();
    GetValidRange(s, CodeOf(VarKind::Prev, 0), lo, hi);
    EXPECT_TRUE(log.scans.empty());
    // A level outside 1..4 tries nothing and logs nothing.
    EXPECT_FALSE(GetValidRangeICC(s, 0, lo, hi));
    EXPECT_TRUE(log.scans.empty());
}

} // namespace
} // namespace tw::powergraph
