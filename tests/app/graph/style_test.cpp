// The chart's dress in numbers: schemes, lines, sizes, titles and places.
#include "graph/model/chartstyle.h"

#include <gtest/gtest.h>

namespace tw::powergraph {
namespace {

// The bounds belong to the smaller scale: a cost of exactly 1000 is still shown plain and 1001
// moves to thousands, and the same happens between 1000000 and 1000001.
TEST(GraphStyle, CostScaleBounds)
{
    EXPECT_EQ(CostScaleFor(0), 1);
    EXPECT_EQ(CostScaleFor(1000), 1);
    EXPECT_EQ(CostScaleFor(1001), 1000);
    EXPECT_EQ(CostScaleFor(1000000), 1000);
    EXPECT_EQ(CostScaleFor(1000001), 1000000);
}

TEST(GraphStyle, LegendLabelsAndCostLines)
{
    const int nt = CodeOf(VarKind::NT, 2), nb = CodeOf(VarKind::NB, 3), icc = CodeOf(VarKind::ICC, 2),
              rsq = CodeOf(VarKind::Rsq, 1);
    EXPECT_EQ(SeriesLabel(nt, 10), "10 per condition");
    EXPECT_EQ(SeriesLabel(nb, 4), "4 (blocked)");
    EXPECT_EQ(SeriesLabel(icc, 0.05), "0.0500");
    EXPECT_EQ(SeriesLabel(rsq, 0.5), "0.50");
    // A series of unit counts (NT, NB) changes the cost, so the number of cost lines follows the
    // series count. An ICC series gets one shared line, as does a graph without a series, and a
    // false last argument gives none whatever the count.
    EXPECT_EQ(CostLinesShownFor(3, nt, true), 3);
    EXPECT_EQ(CostLinesShownFor(2, nb, true), 2);
    EXPECT_EQ(CostLinesShownFor(2, icc, true), 1);
    EXPECT_EQ(CostLinesShownFor(1, kNoVar, true), 1);
    EXPECT_EQ(CostLinesShownFor(3, nt, false), 0);
}

TEST(GraphStyle, AxisTitles)
{
    EXPECT_EQ(PowerAxisTitle(false, 3, "x"), "Power");
    EXPECT_EQ(PowerAxisTitle(true, 1, "x"), "Power (solid line)");
    EXPECT_EQ(PowerAxisTitle(true, 3, "x"), "Power (heavy line)");
    // For a count of 7 the title passed in as the third argument comes back unchanged; in the
    // cases above, "x" is ignored.
    EXPECT_EQ(PowerAxisTitle(true, 7, "x"), "x");
    EXPECT_EQ(CostAxisTitle(3, 1000).value(), "Cost x thousand (light)");
    EXPECT_EQ(CostAxisTitle(2, 1).value(), "Cost (dotted line)");
    EXPECT_EQ(CostAxisTitle(1, 1000000).value(), "Cost x million (dotted)");
    // The title is optional: it is empty when there are no cost lines, and also for 10, which is
    // not one of the scales CostScaleFor returns above.
    EXPECT_FALSE(CostAxisTitle(0, 1));
    EXPECT_FALSE(CostAxisTitle(1, 10));
}

TEST(GraphStyle, LinesBySchemes)
{
    const ColorTables t = Setcolors();
    // Scheme 1, three ICC values, cost shown with one line.
    const Rgb s1[] = {{0, 0, 65}, {255, 0, 0}, {51, 153, 255}};
    // Line numbers start at 1 while the expected colours start at 0, hence i - 1. The last
    // argument is the number of cost lines.
    for (int i = 1; i <= 3; ++i) {
        const LineStyle p = PowerLine(t, 1, i, 1);
        EXPECT_EQ(p.pattern, 2);
        EXPECT_EQ(p.width, 3);
        EXPECT_EQ(p.colour, s1[i - 1]);
    }
    EXPECT_EQ(CostLine(t, 1, 1, 1).pattern, 5);
    EXPECT_EQ(CostLine(t, 1, 2, 1).pattern, 1);
    EXPECT_EQ(CostLine(t, 1, 3, 1).pattern, 1);
    // Scheme 3 with three unit counts.
    const int patterns[] = {2, 3, 5};
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(PowerLine(t, 3, i, 3).pattern, patterns[i - 1]);
        EXPECT_EQ(PowerLine(t, 3, i, 3).width, 4);
        EXPECT_EQ(PowerLine(t, 3, i, 3).colour, (Rgb{0, 0, 0}));
        EXPECT_EQ(CostLine(t, 3, i, 3).pattern, patterns[i - 1]);
        EXPECT_EQ(CostLine(t, 3, i, 3).width, 2);
    }
    // With no cost line the scheme 3 power line has width 3, against 4 in the loop above where
    // three cost lines are shown.
    EXPECT_EQ(PowerLine(t, 3, 1, 0).width, 3);
    EXPECT_EQ(CostLine(t, 3, 1, 0).pattern, 1);
    EXPECT_EQ(t.ChartElementColors[2].background, (Rgb{0, 0, 65}));
    EXPECT_EQ(t.ChartElementColors[2].axisLines, (Rgb{255, 255, 204}));
    // Red is the lowest byte, then green, then blue: 43 + 17152 + 6946816 = 6964011. Swapping red
    // and blue would give another number.
    EXPECT_EQ((Rgb{43, 67, 106}).Long(), 43 + 256 * 67 + 65536 * 106);
}

TEST(GraphStyle, SizeStepsAndFonts)
{
    EXPECT_EQ(GraphSizeStep(16000, 10000), 5);
    // Both sides must be large enough for a step: 7499 holds 15000 down to step 3, and below,
    // 20000 with 4999 is still step 1.
    EXPECT_EQ(GraphSizeStep(15000, 7499), 3);
    EXPECT_EQ(GraphSizeStep(11000, 8000), 3);
    EXPECT_EQ(GraphSizeStep(7999, 20000), 1);
    EXPECT_EQ(GraphSizeStep(20000, 4999), 1);
    const FontSizes five = GraphFontSizes(5, 0);
    EXPECT_DOUBLE_EQ(five.header, 24);
    // Sizes such as 16.8 have no exact double, so they are compared within a tiny tolerance.
    EXPECT_NEAR(five.axes, 16.8, 1e-12);
    EXPECT_NEAR(five.details, 14.4, 1e-12);
    EXPECT_NEAR(GraphFontSizes(3, 5).footer, 21.6, 1e-12);
    EXPECT_NEAR(GraphFontSizes(3, 5).legend, 21.6, 1e-12);
    EXPECT_DOUBLE_EQ(GraphFontSizes(3, 0).header, 20);
    EXPECT_NEAR(GraphFontSizes(1, 3).axes, 8.4, 1e-12);
}

TEST(GraphStyle, PlacesAndCorners)
{
    BottomPlaces p = LegendAndFooter(10, 600, 300, 100);
    EXPECT_EQ(p.footerLeft, 25);
    EXPECT_EQ(p.legendLeft, 500);
    p = LegendAndFooter(10, 600, 300, 257);
    EXPECT_EQ(p.footerLeft, 20); // 440 + 157 = 597 < 600, 602 not
    // At 300 no room is left over: the footer falls back to the left edge, 10, and the legend
    // starts 300 further on, at 310.
    p = LegendAndFooter(10, 600, 300, 300);
    EXPECT_EQ(p.footerLeft, 10);
    EXPECT_EQ(p.legendLeft, 310);
    const Corner c2 = LabelCornerPoint(2, 0, 50);
    EXPECT_EQ(c2.x, 50);
    EXPECT_EQ(c2.power, 1.0);
    EXPECT_EQ(c2.anchor, 34);
    // Corner 1 takes the first bound as its x, negative or not, where corner 2 above takes the
    // second, 50.
    EXPECT_EQ(LabelCornerPoint(1, -0.5, 0).x, -0.5);
    EXPECT_EQ(LabelCornerPoint(4, 0, 9).anchor, 18);
    EXPECT_EQ(LabelCornerPoint(3, 0, 9).anchor, 17);
    EXPECT_FALSE(LegendReversed(0.9, 0.8));
    // Equal values count as reversed; the legend keeps its order just when the first value is the
    // larger.
    EXPECT_TRUE(LegendReversed(0.8, 0.8));
    EXPECT_TRUE(LegendReversed(0.7, 0.8));
}

} // namespace
} // namespace tw::powergraph
