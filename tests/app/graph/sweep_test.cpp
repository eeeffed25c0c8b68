// The sweep: table cells against the engine's own power at the same inputs
// and against an independent formula; every input as it was afterwards.
#include "graph/model/sweep.h"
#include "studyfixture.h"

#include "engine/Compute.h"
#include "platform/forms/numfmt.h"

#include <boost/math/distributions/non_central_t.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace tw::powergraph {
namespace {

// Builds a request with the x range left at its default. Series values are stored from index 1, so
// slot 0 is not filled, and the count is taken from the list. Without values the count is 0, which
// differs from having no series when a series code is given.
GraphRequest Request(int x, int series = kNoVar, std::initializer_list<double> values = {})
{
    GraphRequest r;
    r.xCode = x;
    r.seriesCode = series;
    r.seriesCount = static_cast<double>(values.size());
    int j = 1;
    for (double v : values)
        r.seriesValues[static_cast<size_t>(j++)] = v;
    return r;
}

// Power and cost of the study with X (and the series input) at a value, by
// a refresh of a copy and the engine's computation step on its inputs.
CalcFields EngineAt(Study s, int x, double xv, int series = kNoVar, double sv = 0)
{
    // The study comes in by value, so moving its inputs here leaves the caller's study alone and
    // each call starts from the same design.
    s.SetMoving(x, xv);
    // Calls without a series pass kNoVar, which has to convert to false here for the second move
    // to be skipped.
    if (series)
        s.SetMoving(series, sv);
    s.Refresh();
    CalcFields cf = s.calc;
    // The computation is run once more on a copy of the refreshed fields, so the expected power
    // and cost come straight from the engine step and not from the sweep.
    docompute(s.Inputs(), cf, {});
    return cf;
}

// Compares with exact equality, since a restored input must be the saved number and not one worked
// out again. Treated and control counts are checked apart because a sweep over a count moves both.
// The calculated fields are included, so the study must also have been brought back to its own
// results, with GraphSweep off and DataChanged set.
void ExpectAllInputsAsBefore(const Study &s, const Study &before)
{
    EXPECT_EQ(s.engine.txtNT, before.engine.txtNT);
    EXPECT_EQ(s.engine.txtNC, before.engine.txtNC);
    EXPECT_EQ(s.engine.txtNB, before.engine.txtNB);
    EXPECT_EQ(s.engine.txtRsq, before.engine.txtRsq);
    EXPECT_EQ(s.engine.txtAlpha, before.engine.txtAlpha);
    EXPECT_EQ(s.var.txtICC, before.var.txtICC);
    EXPECT_EQ(s.var.txtMRange, before.var.txtMRange);
    EXPECT_EQ(s.var.txtTauSq, before.var.txtTauSq);
    EXPECT_EQ(s.var.txtDRange, before.var.txtDRange);
    EXPECT_EQ(s.var.txtOmega, before.var.txtOmega);
    EXPECT_EQ(s.var.txtSD, before.var.txtSD);
    EXPECT_EQ(s.var.txtd, before.var.txtd);
    EXPECT_EQ(s.var.txtPrev, before.var.txtPrev);
    EXPECT_EQ(s.var.txtOR, before.var.txtOR);
    EXPECT_EQ(s.var.txtRR, before.var.txtRR);
    EXPECT_EQ(s.var.txtRD, before.var.txtRD);
    EXPECT_EQ(s.var.txtP2, before.var.txtP2);
    EXPECT_EQ(s.calc.txtPower, before.calc.txtPower);
    EXPECT_EQ(s.calc.xValid, before.calc.xValid);
    EXPECT_EQ(s.calc.txtCost, before.calc.txtCost);
    EXPECT_FALSE(s.GraphSweep);
    EXPECT_TRUE(s.DataChanged);
}

TEST(GraphSweep, OneLineAgainstTheEngine)
{
    Study s = test::MakeStudy(3, 3);
    const Study before = s;
    GraphTable t;
    const int x = CodeOf(VarKind::NT, 3);
    const SweepResult r = GraphCompute(s, Request(x), t);
    ASSERT_GT(r.NumIntervals, 5);
    EXPECT_EQ(r.Numseries, 1);
    EXPECT_EQ(t.Cols(), r.NumIntervals + 1);
    for (int i = 1; i <= r.NumIntervals; ++i) {
        // Column 0 is kept for labels, so point i stands in column i and i = 1 falls on xStart.
        const double xv = r.interval.xStart + i * r.interval.xInc - r.interval.xInc;
        const CalcFields cf = EngineAt(before, x, xv);
        EXPECT_EQ(t.Text(2, i), FormatFixed(xv, 0));
        // Row 12 heads the cost block and repeats the x values of row 2, as row 14 is the cost
        // line that belongs to the power line in row 4.
        EXPECT_EQ(t.Text(12, i), t.Text(2, i));
        ASSERT_EQ(cf.xValid, 1);
        EXPECT_EQ(t.Text(4, i), FormatFixed(cf.txtPower, 4)) << i;
        // The cell may hold the power as shown with four decimals, which lies at most half a unit
        // of the last place, 0.00005, from the full value.
        EXPECT_NEAR(t.Value(4, i), cf.txtPower, 5e-5);
        EXPECT_EQ(t.Value(14, i), cf.txtCost);
    }
    // Without a series there are no titles in rows 1 and 11 and no second line in rows 5 and 15,
    // so a stray write into these rows shows up here.
    for (int row : {0, 1, 3, 5, 6, 7, 8, 9, 10, 11, 13, 15, 19, 20})
        for (int c = 0; c < t.Cols(); ++c)
            EXPECT_TRUE(t.Text(row, c).empty()) << row << "," << c;
    for (int row = 0; row < GraphTable::kRows; ++row)
        EXPECT_TRUE(t.Text(row, 0).empty());
    ExpectAllInputsAsBefore(s, before);
}

// Two-level clustered design, d on the total scale: the variance of the
// contrast is icc/J + (1 - icc)/(J n) per group and power is taken from
// Boost's noncentral t with 2J - 2 degrees of freedom.
double TwoLevelPower(double d, double icc, double J, double n, double alpha)
{
    // With icc 0.05, J = 4 and n = 10 this is 2 x (0.0125 + 0.02375) = 0.0725, so d = 0.3 gives a
    // lambda of about 1.114 on 6 degrees of freedom.
    const double var = 2 * (icc / J + (1 - icc) / (J * n));
    const double lambda = d / std::sqrt(var), df = 2 * J - 2;
    const double crit = boost::math::quantile(boost::math::students_t(df), 1 - alpha / 2);
    boost::math::non_central_t nct(df, lambda);
    // The test is two-sided: the first two terms are the chance of landing above crit, the last
    // the chance of landing below -crit. Dropping the last would understate the power slightly.
    return 1 - boost::math::cdf(nct, crit) + boost::math::cdf(nct, -crit);
}

TEST(GraphSweep, TwoLevelPowerMatchesTheFormula)
{
    Study s = test::MakeStudy(2, 2);
    GraphRequest r = Request(CodeOf(VarKind::NT, 2));
    // Ranges are indexed by variable code. Mode 1 uses the bounds given, both included, so 4 to 30
    // makes the 27 points checked below.
    r.xRange[static_cast<size_t>(r.xCode)] = {1, 4, 30};
    GraphTable t;
    const SweepResult out = GraphCompute(s, r, t);
    ASSERT_EQ(out.NumIntervals, 27);
    for (int i = 1; i <= out.NumIntervals; ++i) {
        const double J = t.Value(2, i);
        // The limit is a little over the 0.00005 that rounding to four decimals can cost, leaving
        // some room for the two ways of computing the power to differ.
        EXPECT_NEAR(t.Value(4, i), TwoLevelPower(0.3, 0.05, J, 10, 0.05), 6e-5) << J;
    }
}

TEST(GraphSweep, SeriesOfUnitCounts)
{
    Study s = test::MakeStudy(3, 3);
    const Study before = s;
    const int x = CodeOf(VarKind::ICC, 2), series = CodeOf(VarKind::NT, 2);
    GraphTable t;
    const SweepResult r = GraphCompute(s, Request(x, series, {10, 20, 30}), t);
    ASSERT_EQ(r.Numseries, 3);
    // The range is the ICC's, found at the series' mean.
    Study atMean = before;
    // The mean of 10, 20 and 30. The automatic range depends on the design, so a range found at
    // the study's own count of classes could differ from the one the sweep uses.
    atMean.SetMoving(series, 20);
    const XInterval expected = GetIntervals(atMean, x, {});
    EXPECT_EQ(r.interval.xIntervals, expected.xIntervals);
    const char *labels[] = {"10", "20", "30"};
    for (int j = 1; j <= 3; ++j) {
        // Series j has its power in row 3 + j and its cost ten rows lower, so three series fill
        // rows 4 to 6 and 14 to 16.
        EXPECT_EQ(t.Text(3 + j, 0), labels[j - 1]);
        EXPECT_EQ(t.Text(13 + j, 0), labels[j - 1]);
    }
    EXPECT_EQ(t.Text(1, 0), "Number of classes\r per condition");
    EXPECT_EQ(t.Text(11, 0), t.Text(1, 0));
    for (int i = 1; i <= r.NumIntervals; i += 7)
        for (int j = 1; j <= 3; ++j) {
            // The factor 10.0 * j reproduces the series values 10, 20 and 30 of the request.
            const CalcFields cf = EngineAt(before, x, t.Value(2, i), series, 10.0 * j);
            EXPECT_EQ(t.Text(2, i), FormatFixed(r.interval.xStart + (i - 1) * r.interval.xInc, 3));
            if (cf.xValid == 1)
                EXPECT_EQ(t.Text(3 + j, i), FormatFixed(cf.txtPower, 4));
            else
                EXPECT_TRUE(t.Text(3 + j, i).empty());
            // The cost is compared outside the validity check because it is filled even where the
            // power cell stays empty.
            EXPECT_EQ(t.Value(13 + j, i), cf.txtCost);
        }
    ExpectAllInputsAsBefore(s, before);
}

TEST(GraphSweep, SeriesLabelsAndEmptySeries)
{
    Study s = test::MakeStudy(3, 3);
    GraphTable t;
    GraphCompute(s, Request(CodeOf(VarKind::NT, 3), CodeOf(VarKind::ICC, 2), {0.05, 0.1}), t);
    EXPECT_EQ(t.Text(4, 0), "0.0500");
    EXPECT_EQ(t.Text(5, 0), "0.1000");
    EXPECT_EQ(t.Text(1, 0), "ICC Classes");

    // A series code with no values draws no line at all, unlike kNoVar, which draws one. The table
    // still holds the two lines of the call above, so this also shows that a new sweep clears old
    // cells. Row 12 is exempt below because it carries the x values.
    GraphRequest none = Request(CodeOf(VarKind::NT, 3), CodeOf(VarKind::ICC, 2), {});
    none.seriesCount = 0;
    const SweepResult r = GraphCompute(s, none, t);
    EXPECT_GT(r.NumIntervals, 0);
    for (int i = 1; i <= r.NumIntervals; ++i) {
        EXPECT_FALSE(t.Text(2, i).empty());
        for (int row = 4; row <= 18; ++row)
            if (row != 12)
                EXPECT_TRUE(t.Text(row, i).empty()) << row;
    }
}

TEST(GraphSweep, InvalidPointsLeaveAnEmptyPowerCell)
{
    // One unit per group at the top level leaves no degrees of freedom.
    Study s = test::MakeStudy(2, 2);
    GraphRequest r = Request(CodeOf(VarKind::NT, 2));
    // The points are 1 to 5 units per group. At 1 there are 2 x 1 - 2 = 0 degrees of freedom and
    // no power; at 2 there are 2, so the second column is filled. The cost needs no degrees of
    // freedom and is there in both cases.
    r.xRange[static_cast<size_t>(r.xCode)] = {1, 1, 5};
    GraphTable t;
    const SweepResult out = GraphCompute(s, r, t);
    ASSERT_EQ(out.NumIntervals, 5);
    EXPECT_EQ(t.Text(2, 1), "1");
    EXPECT_TRUE(t.Text(4, 1).empty());
    EXPECT_FALSE(t.Cell(4, 1).number);
    EXPECT_FALSE(t.Text(14, 1).empty());
    EXPECT_FALSE(t.Text(4, 2).empty());
}

TEST(GraphSweep, OnePointMakesTwoColumns)
{
    Study s = test::MakeStudy(3, 2);
    GraphTable t;
    GraphRequest one = Request(CodeOf(VarKind::NB, 2));
    // The next count, 7, lies past 6.5, so the range holds one point, and with the label column
    // the table has two columns.
    one.xRange[static_cast<size_t>(one.xCode)] = {1, 6, 6.5};
    const SweepResult out = GraphCompute(s, one, t);
    ASSERT_EQ(out.NumIntervals, 1);
    EXPECT_EQ(t.Cols(), 2);
}

TEST(GraphSweep, TheGuardRestoresOnAFailure)
{
    Study s = test::MakeStudy(3, 2);
    const Study before = s;
    try {
        // The guard has to live inside the try block: its destructor then runs while the exception
        // unwinds, before the checks after the handler.
        StudyRestore restore(s);
        s.GraphSweep = true;
        s.SetMoving(CodeOf(VarKind::NT, 2), 37.5);
        s.SetValue(CodeOf(VarKind::ICC, 3), 0.2);
        s.var.TauSqMetric = 3;
        // The refresh makes the calculated results follow the changed inputs, so the power check
        // at the end shows that the guard brings results back as well as inputs.
        s.Refresh();
        throw std::runtime_error("a step failed");
    } catch (const std::runtime_error &) {
    }
    EXPECT_EQ(s.engine.txtNT, before.engine.txtNT);
    EXPECT_EQ(s.engine.txtNC, before.engine.txtNC);
    EXPECT_EQ(s.var.txtICC, before.var.txtICC);
    EXPECT_EQ(s.var.TauSqMetric, before.var.TauSqMetric);
    EXPECT_FALSE(s.GraphSweep);
    EXPECT_EQ(s.calc.txtPower, before.calc.txtPower);
}

TEST(GraphSweep, CountsComeBackUnrounded)
{
    Study s = test::MakeStudy(3, 2);
    // Fractions, and different ones for treated and control, show up both a rounding on the way
    // back and a restore that copies one group's count to the other. The sweep below moves NT as
    // its x and NB as its series, so both are overwritten on the way.
    s.engine.txtNT[2] = 7.5;
    s.engine.txtNC[2] = 6.25;
    s.engine.txtNB[3] = 4.5;
    s.Refresh();
    GraphTable t;
    GraphCompute(s, Request(CodeOf(VarKind::NT, 2), CodeOf(VarKind::NB, 3), {3, 6}), t);
    EXPECT_EQ(s.engine.txtNT[2], 7.5);
    EXPECT_EQ(s.engine.txtNC[2], 6.25);
    EXPECT_EQ(s.engine.txtNB[3], 4.5);
}

// Every input a graph can vary, on each kind of design and outcome: the
// table is filled and every input is as it was.
TEST(GraphSweep, EveryInputOnEveryDesign)
{
    // Outcome 1 is means and 2 binary; binaryType matters for the binary designs, where 1 is the
    // odds ratio and 3 the risk difference.
    struct Design {
        int levels, assigned, outcome, binaryType;
    } designs[] = {{2, 2, 1, 1}, {3, 2, 1, 1}, {4, 3, 2, 1}, {3, 3, 2, 3}, {4, 4, 1, 1}};
    for (const Design &d : designs) {
        Study s = test::MakeStudy(d.levels, d.assigned, d.outcome);
        s.var.BinaryType = d.binaryType;
        s.engine.txtQ[1] = 1;
        s.engine.txtRsq[1] = 0.2;
        s.Refresh();
        for (int code = 1; code < kVarCodes; ++code) {
            // Inputs of levels the design does not have are skipped; a two-level study has no
            // level 3 ICC to vary.
            if (LevelOf(code) > d.levels)
                continue;
            const Study before = s;
            GraphTable t;
            const SweepResult r = GraphCompute(s, Request(code), t);
            SCOPED_TRACE(testing::Message() << d.levels << "/" << d.assigned << "/" << d.outcome << " code " << code);
            EXPECT_LE(r.NumIntervals, kMaxPoints);
            EXPECT_EQ(t.Cols(), r.NumIntervals + 1);
            // The cost row is the one checked for being filled, since a point without valid power
            // still has a cost.
            for (int i = 1; i <= r.NumIntervals; ++i)
                EXPECT_FALSE(t.Text(14, i).empty());
            ExpectAllInputsAsBefore(s, before);
        }
    }
}

} // namespace
TEST(GraphSweep, TheCostRowKeepsTreatedAndControlApart)
{
    // Counts and costs of their own in each group; the swept schools stand
    // in both groups, the classes and students below them do not.
    Study s = test::MakeStudy(3, 3);
    const double nt[4] = {0, 10, 4, 0}, nc[4] = {0, 8, 3, 0};
    const double costT[4] = {0, 12, 150, 2000}, costC[4] = {0, 7, 90, 1300};
    for (int k = 1; k <= 3; ++k) {
        // The schools are left out because the sweep sets them; the zeros at index 3 of nt and nc
        // are placeholders that are not written.
        if (k < 3)
            s.engine.txtNT[k] = nt[k], s.engine.txtNC[k] = nc[k];
        s.engine.txtCostT[k] = costT[k], s.engine.txtCostC[k] = costC[k];
    }
    s.Refresh();
    GraphTable t;
    const SweepResult r = GraphCompute(s, Request(CodeOf(VarKind::NT, 3)), t);
    ASSERT_GT(r.NumIntervals, 2);
    for (int i = 1; i <= r.NumIntervals; ++i) {
        const double schools = r.interval.xStart + i * r.interval.xInc - r.interval.xInc;
        // Each group: schools x (school cost + classes x (class cost + students x student cost)).
        const double treated = schools * (2000 + 4 * (150 + 10 * 12));
        // Per school the treated side costs 2000 + 4 x 270 = 3080 and the control side 1300 + 3 x
        // 146 = 1738, together 4818. Using one group's counts or costs for both would give another
        // sum.
        const double control = schools * (1300 + 3 * (90 + 8 * 7));
        EXPECT_EQ(t.Value(14, i), treated + control) << i;
    }
}

} // namespace tw::powergraph

namespace tw::powergraph {
namespace {

// 123,456,789 a school, nothing below: 2 x schools x 123,456,789 fits 32
// bits up to 8 schools a group. The study passed 2^31 once before the
// graph: every point judges its own sum.
TEST(GraphSweep, ACostPastWhatAddsUpIsNotAvailableAndNeverZero)
{
    Study s = test::MakeStudy(2, 2);
    s.engine.txtCostT = s.engine.txtCostC = {0, 0, 123456789, 0, 0};
    // Nine schools a group cost 18 x 123456789 = 2222222202, past 2147483647, which sets the
    // problem flag. Going back to eight must clear it, or the mark would carry over into points
    // whose own sum fits.
    s.engine.txtNT[2] = s.engine.txtNC[2] = 9;
    s.Refresh();
    ASSERT_EQ(s.calc.txtCostProblem, 1);
    s.engine.txtNT[2] = s.engine.txtNC[2] = 8;
    s.Refresh();
    GraphTable t;
    const SweepResult r = GraphCompute(s, Request(CodeOf(VarKind::NT, 2)), t);
    int fit = 0, past = 0;
    for (int i = 1; i <= r.NumIntervals; ++i) {
        const std::int64_t schools = std::llround(t.Value(2, i));
        // The sum is formed in 64 bits so that the expected value does not itself overflow at the
        // points past the limit.
        const std::int64_t total = 2 * schools * 123456789LL;
        const GraphCell &c = t.Cell(14, i);
        if (total <= 2147483647LL) {
            ++fit;
            EXPECT_TRUE(c.number) << schools;
            EXPECT_EQ(c.value, double(total)) << schools;
            std::string grouped = std::to_string(total);
            // Commas go in from the right, so the positions still to come do not shift: for ten
            // digits they are 7, 4 and 1, turning 1975308624 into 1,975,308,624.
            for (int at = int(grouped.size()) - 3; at > 0; at -= 3)
                grouped.insert(size_t(at), ",");
            EXPECT_EQ(c.text, grouped) << schools;
        } else {
            ++past;
            EXPECT_FALSE(c.number) << schools;
            EXPECT_EQ(c.text, "n/a") << schools;
        }
    }
    // Both counts must be above zero, or one branch of the loop would have checked nothing.
    EXPECT_GT(fit, 0);
    EXPECT_GT(past, 0);
    // The study is back at eight schools, 16 x 123456789, with the flag clear although later
    // points of the sweep went past the limit.
    EXPECT_EQ(s.calc.txtCost, 1975308624);
    EXPECT_EQ(s.calc.txtCostProblem, 0);
}

} // namespace
} // namespace tw::powergraph
