/*
 * Checks the pass that converts between intraclass correlations and spans, mostly for means
 * designs, and the sheet it fills. A test sets up the input boxes, runs the pass through a helper
 * that writes the results back into those boxes, then reads the boxes, the sheet and the validity
 * flags. The state object lives across passes, so several tests run a second pass on it to see
 * what is kept. Expected values follow one model: a span is four standard deviations, and a
 * level's ICC is its share of the total variance.
 */
#include "app/variance/iccsync.h"
#include "helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace tw::variance;
using namespace tw::variance::test;
using C = IccSheetCols;

namespace {

// Levels are translated to sheet rows through the table; index 5 is also accepted and reads the
// row that holds the total standard deviation.
double Cell(const IccState &st, int level, int col) { return st.Sheet.Number(SheetRowOfLevel[level], col); }

// Runs a pass and applies its writes, as the main window would.
IccPassResult Pass(VarianceInputs &in, IccState &st)
{
    // The pass hands its box values back in the result, so without ApplyTo a test reading in would
    // still see what it typed. The result is returned as well, because its empty optionals show
    // which boxes the pass left alone.
    IccPassResult r = SynchICC(in, st);
    ApplyTo(r, in);
    return r;
}

} // namespace

struct MeansIccCase {
    int levels;
    double span1;
    std::vector<double> icc;       // levels 2..L
    // Level 1's share of the variance: 1 minus the sum of icc.
    double W;
    double sdTotal;
    std::vector<double> spans;     // levels 2..L
    // Spans of the variance summed from a level up to the top. In the three-level case, level 2
    // has 4 * sqrt(0.470588 + 0.235294) = 3.360672, and the top level's entry equals its own span.
    std::vector<double> cumulative; // levels 1..L
};

class MeansIccEntered : public testing::TestWithParam<MeansIccCase> {};

TEST_P(MeansIccEntered, WorkedExamples)
{
    const MeansIccCase &c = GetParam();
    VarianceInputs in = MeansDesign(c.levels);
    in.txtMRange[1] = c.span1;
    // Vector element 0 belongs to level 2, hence the offset of 2 here and in the span loop; the
    // cumulative list starts at level 1 and is offset by 1.
    for (size_t i = 0; i < c.icc.size(); ++i)
        in.txtICC[i + 2] = c.icc[i];
    IccState st;
    const IccPassResult r = Pass(in, st);
    ASSERT_TRUE(r.Converted);
    // With ICC entry the pass fills the SD box from the level-1 span.
    EXPECT_DOUBLE_EQ(*r.txtSD, c.span1 / 4);
    EXPECT_NEAR(Cell(st, 1, C::ICCW), c.W, 1e-12);
    EXPECT_NEAR(Cell(st, 5, C::SDW), c.sdTotal, 1e-6);
    for (size_t i = 0; i < c.spans.size(); ++i) {
        EXPECT_NEAR(in.txtMRange[i + 2], c.spans[i], 1e-6);
        EXPECT_NEAR(Cell(st, int(i) + 2, C::SpanW), c.spans[i], 1e-6);
        EXPECT_NEAR(Cell(st, int(i) + 2, C::ICCW), c.icc[i], 1e-15);
    }
    for (size_t i = 0; i < c.cumulative.size(); ++i)
        EXPECT_NEAR(Cell(st, int(i) + 1, C::SpanC), c.cumulative[i], 1e-6) << "level " << i + 1;
    // Slot 0 is the verdict on the whole design; the slots after it belong to single levels.
    EXPECT_EQ(st.ValidICC[0], 1);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, MeansIccEntered,
    testing::Values(MeansIccCase{2, 4, {0.2}, 0.8, 1.118034, {2}, {4.472136, 2}},
                    MeansIccCase{3, 8, {0.1, 0.05}, 0.85, 2.169305, {2.743977, 1.940285}, {8.677218, 3.360672, 1.940285}},
                    MeansIccCase{4, 4, {0.05, 0.1, 0.15}, 0.7, 1.195229, {1.069045, 1.511858, 1.851640},
                                 {4.780914, 2.618615, 2.390457, 1.851640}}));

TEST(MeansSpanEntered, TwoLevelExample)
{
    // Metric 2 means the spans are typed and the ICCs derived: variances 1 and 0.25 give 0.25 /
    // 1.25 = 0.2.
    VarianceInputs in = MeansDesign(2);
    in.IccMetric = 2;
    // A value that does not fit span 4, so that any write to the SD box in span entry would show.
    in.txtSD = 7;
    in.txtMRange = {0, 4, 2, 0, 0};
    IccState st;
    const IccPassResult r = Pass(in, st);
    EXPECT_FALSE(r.txtSD.has_value());
    EXPECT_EQ(in.txtSD, 7);
    EXPECT_NEAR(in.txtICC[2], 0.2, 1e-15);
    EXPECT_NEAR(Cell(st, 1, C::ICCW), 0.8, 1e-15);
    EXPECT_NEAR(Cell(st, 1, C::SDW), 1, 1e-15);
    EXPECT_NEAR(Cell(st, 2, C::SDW), 0.5, 1e-15);
    EXPECT_NEAR(Cell(st, 5, C::SDW), 1.118034, 1e-6);
    EXPECT_NEAR(Cell(st, 1, C::SpanC), 4.472136, 1e-6);
    EXPECT_NEAR(Cell(st, 2, C::SpanC), 2, 1e-15);
    // Typed spans must not come back as writes, or the pass would overwrite what the user entered.
    for (int k = 1; k <= 2; ++k)
        EXPECT_FALSE(r.txtMRange[k].has_value());
}

// Zero has to survive in both directions: ICC 0 at level 3 gives span 0, then a typed span 0 at
// level 2 gives ICC 0 while the levels around it are nonzero.
TEST(MeansZeros, ZeroIccGivesZeroSpanAndBack)
{
    VarianceInputs in = MeansDesign(3);
    in.txtMRange[1] = 4;
    in.txtICC = {0, 0, 0.1, 0, 0};
    IccState st;
    Pass(in, st);
    EXPECT_EQ(in.txtMRange[3], 0);

    in.IccMetric = 2;
    in.txtMRange[2] = 0;
    in.txtMRange[3] = 1;
    Pass(in, st);
    EXPECT_EQ(in.txtICC[2], 0);
}

// With every variance 0, each share would be 0 / 0. The pass must still write plain zeros to the
// boxes, the state and the sheet, and report the level-1 span as the problem.
TEST(MeansZeros, EverySpanZeroGivesNoNaN)
{
    VarianceInputs in = MeansDesign(4);
    in.IccMetric = 2;
    in.txtMRange = {};
    IccState st;
    const IccPassResult r = Pass(in, st);
    for (int k = 2; k <= 4; ++k) {
        ASSERT_TRUE(r.txtICC[k].has_value());
        EXPECT_EQ(*r.txtICC[k], 0);
        EXPECT_EQ(st.txtICC[k], 0);
    }
    // Level 5 is included because the total row is computed from the same zero variances.
    for (int k = 1; k <= 5; ++k)
        for (int c = 2; c < C::Count; ++c)
            EXPECT_FALSE(std::isnan(Cell(st, k, c))) << "level " << k << " col " << c;
    EXPECT_EQ(st.ValidICC[0], 0);
    EXPECT_EQ(*r.view.Message, "The span for Students must exceed 0.001");
    EXPECT_EQ(GetInsertICC(st, 1, 2, C::ICCW, true), "0.0000");
}

// In ICC entry the other spans scale with the level-1 span, so a zero there turns the typed 5s
// into 0. The conversion still runs; the fault is reported through the level-1 flag and the
// message.
TEST(MeansZeros, ZeroLevelOneSpanInIccMode)
{
    VarianceInputs in = MeansDesign(3);
    in.txtMRange = {0, 0, 5, 5, 0};
    in.txtICC = {0, 0, 0.1, 0.2, 0};
    IccState st;
    const IccPassResult r = Pass(in, st);
    EXPECT_TRUE(r.Converted);
    EXPECT_EQ(in.txtMRange[2], 0);
    EXPECT_EQ(in.txtMRange[3], 0);
    EXPECT_EQ(st.ValidICC[1], 0);
    EXPECT_EQ(*r.view.Message, "The span for Students must exceed 0.001");
}

// The limit is inclusive and has no tolerance: a single ICC of 0.99 passes, while the next double
// above it fails. The longer cases check that adding several ICCs up to 0.99 does not tip the sum
// over.
TEST(IccSumGate, EdgesOfPointNineNine)
{
    struct Case {
        int levels;
        std::vector<double> icc;
        bool ok;
    } cases[] = {
        {2, {0.99}, true},
        {2, {std::nextafter(0.99, 1.0)}, false},
        {2, {0.991}, false},
        {3, {0.5, 0.49}, true},
        {4, {0.33, 0.33, 0.33}, true},
        {4, {0.33, 0.33, 0.331}, false},
    };
    for (const auto &c : cases) {
        VarianceInputs in = MeansDesign(c.levels);
        for (size_t i = 0; i < c.icc.size(); ++i)
            in.txtICC[i + 2] = c.icc[i];
        EXPECT_EQ(GetOkICC(in), c.ok) << c.levels << " levels, first " << c.icc[0];
    }
}

TEST(IccSumGate, AboveTheGateNothingConverts)
{
    VarianceInputs in = MeansDesign(2);
    in.txtMRange = {0, 4, 1.5, 0, 0};
    in.txtICC[2] = 0.99;
    IccState st;
    const IccPassResult ok = Pass(in, st);
    EXPECT_TRUE(ok.Converted);
    EXPECT_NEAR(Cell(st, 5, C::SDW), 10, 1e-9);
    const double spanAt99 = in.txtMRange[2];

    in.txtICC[2] = 0.991;
    const IccPassResult refused = Pass(in, st);
    EXPECT_FALSE(refused.Converted);
    EXPECT_EQ(in.txtMRange[2], spanAt99);
    EXPECT_EQ(st.ValidICC[0], 0);
}

// The gate blocks conversion in ICC entry alone. Variances 0.000625, 1 and 1 give two ICCs of
// about 0.49984, a sum near 0.9997; they are still written, and the message reports the excess.
TEST(IccSumGate, SpanModeConvertsAboveTheSum)
{
    VarianceInputs in = MeansDesign(3);
    in.IccMetric = 2;
    in.txtMRange = {0, 0.1, 4, 4, 0};
    IccState st;
    const IccPassResult r = Pass(in, st);
    EXPECT_TRUE(r.Converted);
    EXPECT_GT(in.txtICC[2] + in.txtICC[3], 0.99);
    EXPECT_EQ(*r.view.Message, "The sum of the ICCs must fall in the range of 0 to 0.99");
}

// The risk limit is held within 0.0001 to 0.1 without a message. A write is expected just when the
// value changes; NaN equals nothing, so it counts as changed and goes to the lower end.
TEST(DeltaClamp, SilentAndBothWays)
{
    struct Case {
        double typed;
        double kept;
    } cases[] = {{0.00005, 0.0001}, {0.2, 0.1}, {0.05, 0.05}, {0.0001, 0.0001}, {0.1, 0.1},
                 // not a number counts as out of range, never as a risk
                 {std::nan(""), 0.0001}, {-HUGE_VAL, 0.0001}, {HUGE_VAL, 0.1}};
    for (const auto &c : cases) {
        VarianceInputs in = MeansDesign(2);
        in.txtMRange[1] = 4;
        in.txtDelta = c.typed;
        IccState st;
        const IccPassResult r = SynchICC(in, st);
        EXPECT_EQ(r.txtDelta.value_or(c.typed), c.kept);
        EXPECT_EQ(r.txtDelta.has_value(), !(c.typed == c.kept));
        EXPECT_FALSE(r.view.MessageVisible);
    }
}

// Even odds times 100000 give a treated rate of 100000 / 100001, about 0.99999. The pass must stop
// before touching the level flags, which start at 0 so that a reset to 1 would be seen.
TEST(UnusableEffectSize, NoResetAndNoConversion)
{
    VarianceInputs in = BinaryDesign(2, 0.5);
    in.txtICC[2] = 0.05;
    IccState st;
    st.ValidICC = {0, 0, 0, 0, 0};
    st.ValidICC[1] = 0;
    in.txtOR = 100000; // treated rate above 1 - delta
    const IccPassResult r = SynchICC(in, st);
    EXPECT_EQ(r.es.ValidES, 0);
    EXPECT_FALSE(r.Converted);
    EXPECT_EQ(st.ValidICC[1], 0); // not reset to 1
    EXPECT_EQ(*r.view.Message, "There is a problem with the odds ratio");
}

// Dropping from four levels to two must leave sheet rows 3 and 4 as the earlier pass wrote them,
// so a reader of the sheet has to go by the number of levels.
TEST(TwoLevels, HigherRowsKeepTheirNumbers)
{
    VarianceInputs in = MeansDesign(4);
    in.txtMRange[1] = 4;
    in.txtICC = {0, 0, 0.05, 0.1, 0.15};
    IccState st;
    Pass(in, st);
    const double old3 = Cell(st, 3, C::SpanW), old4 = Cell(st, 4, C::VarC);
    in.NumLevels = 2;
    Pass(in, st);
    EXPECT_EQ(Cell(st, 3, C::SpanW), old3);
    EXPECT_EQ(Cell(st, 4, C::VarC), old4);
}

// ICC -> span -> ICC and span -> ICC -> span for means and binary outcomes.
TEST(RoundTrip, IccAndSpanEveryNumberOfLevels)
{
    for (int dataType : {1, 2})
        for (int L = 2; L <= 4; ++L) {
            VarianceInputs in = dataType == 1 ? MeansDesign(L) : BinaryDesign(L, 0.3);
            in.txtMRange[1] = 6;
            // Indexed by level, with slot 0 unused. The values above L are filled too, but just
            // levels 2 to L are compared.
            const LevelValues icc = {0, 0, 0.07, 0.04, 0.02};
            in.txtICC = icc;
            IccState st;
            Pass(in, st);
            const LevelValues spans = in.txtMRange;
            in.IccMetric = 2;
            // Cleared so that the comparison cannot succeed on leftover ICCs; the spans are
            // cleared before the third pass for the same reason, with the level-1 span put back
            // because the conversion starts from it.
            in.txtICC = {};
            Pass(in, st);
            for (int k = 2; k <= L; ++k)
                EXPECT_NEAR(in.txtICC[k], icc[k], 1e-14) << "type " << dataType << " L " << L << " k " << k;
            in.IccMetric = 1;
            in.txtMRange = {0, 6, 0, 0, 0};
            Pass(in, st);
            for (int k = 2; k <= L; ++k)
                EXPECT_NEAR(in.txtMRange[k], spans[k], 1e-14);
        }
}

// Columns ending in W describe one level, those ending in C the sum from that level up. Limits are
// mean 50 plus or minus two SDs: 49 to 51 for SD 0.5 at level 2, and 47.76 to 52.24 for the
// cumulative SD 1.118034 at level 1.
TEST(IccSheet, TwoLevelMeansExampleComplete)
{
    VarianceInputs in = MeansDesign(2);
    in.txtMRange[1] = 4;
    in.txtICC[2] = 0.2;
    in.txtMean = 50;
    in.IccDecimals[1] = 2;
    IccState st;
    Pass(in, st);
    // Two ICC decimals give the pattern 0.00; range limits carry one decimal more than spans,
    // hence "2.0 points" but "49.00 to 51.00" below.
    EXPECT_EQ(st.ICCFormat, "0.00");
    EXPECT_EQ(st.MRangeFormat, "0.0");
    EXPECT_EQ(st.MRangeLimitFormat, "0.00");
    struct Want {
        int level;
        int col;
        double v;
    } cells[] = {
        {2, C::ICCW, 0.2}, {2, C::PctW, 20},  {2, C::SDW, 0.5},  {2, C::VarW, 0.25}, {2, C::SpanW, 2},
        {2, C::LLW, 49},   {2, C::ULW, 51},   {2, C::ICCC, 0.2}, {2, C::PctC, 20},   {2, C::SDC, 0.5},
        {2, C::VarC, 0.25}, {2, C::SpanC, 2}, {2, C::LLC, 49},   {2, C::ULC, 51},    {1, C::ICCW, 0.8},
        {1, C::PctW, 80},  {1, C::SDW, 1},    {1, C::VarW, 1},   {1, C::SpanW, 4},   {1, C::LLW, 48},
        {1, C::ULW, 52},   {1, C::ICCC, 1},   {1, C::PctC, 100}, {1, C::VarC, 1.25},
        {1, C::SDC, std::sqrt(1.25)}, {1, C::SpanC, 4 * std::sqrt(1.25)},
        {1, C::LLC, 50 - 2 * std::sqrt(1.25)}, {1, C::ULC, 50 + 2 * std::sqrt(1.25)}, {5, C::SDW, std::sqrt(1.25)},
    };
    for (const auto &w : cells)
        EXPECT_NEAR(Cell(st, w.level, w.col), w.v, 1e-12) << "level " << w.level << " col " << w.col;
    EXPECT_EQ(st.Sheet.DisplayText(SheetRowOfLevel[2], C::Level), "Classes");
    EXPECT_EQ(GetInsertICC(st, 1, 2, C::ICCW, true), "0.20");
    EXPECT_EQ(GetInsertICC(st, 1, 2, C::PctW, true), "20.0%");
    EXPECT_EQ(GetInsertICC(st, 1, 2, C::SpanW, true), "2.0 points");
    EXPECT_EQ(GetInsertICC(st, 1, 2, C::ExampleW, true), "49.00 to 51.00");
    EXPECT_EQ(GetInsertICC(st, 1, 1, C::ExampleC, true), "47.76 to 52.24");
    // The total SD comes back rounded to three decimals, not as 1.118034.
    EXPECT_DOUBLE_EQ(GetSDT(st, 1), 1.118);
    EXPECT_DOUBLE_EQ(GetSDW(st, 1), 1.0);
    EXPECT_EQ(st.Sheet.Redraw(), 2);
}
