// The dress of the power chart as numbers and words: colour schemes, line
// patterns, size steps and fonts, legend and axis titles, the cost scale,
// the corners of the details box and the shared bottom of legend and footer.
#pragma once

#include "forms/rgb.h"
#include "study/graphvars.h"

#include <array>
#include <optional>
#include <string>

namespace tw::powergraph {

using tw::Rgb;

// The roles of the chart's parts that a scheme colours.
struct ElementColors {
    Rgb background, areaForeground, headerText, labelText, axisLines;
};

// The three tables, indexed by scheme 1..3 (element 0 unused).
struct ColorTables {
    std::array<ElementColors, 4> ChartElementColors{};
    std::array<std::array<Rgb, 6>, 4> SeriesLineColors{}; // series 1..5
    std::array<std::array<int, 6>, 4> SeriesLinePatterns{};
};
// What Setcolors fills.
ColorTables Setcolors();

// Line pattern codes: 1 no line, 2 solid, 5 the dotted cost line; 3, 6, 7
// further dashes of the black-and-white scheme.
struct LineStyle {
    int pattern = 2;
    Rgb colour;
    int width = 3;
};
// Series i (1..5) of the power group and of the cost group for a scheme.
LineStyle PowerLine(const ColorTables &t, int scheme, int i, int costLinesShown);
LineStyle CostLine(const ColorTables &t, int scheme, int i, int costLinesShown);

// The divisor of the drawn costs by the largest cost.
long CostScaleFor(double largestCost);

// Legend entry of series value v of the series input.
std::string SeriesLabel(int seriesCode, double v);
// Cost lines drawn: none without "Show cost", else one, or one per series
// for a series of unit counts.
int CostLinesShownFor(int lines, int seriesCode, bool showCost);

std::string PowerAxisTitle(bool showCost, int scheme, const std::string &current);
// Nothing for a scheme or scale outside the table: the title stays.
std::optional<std::string> CostAxisTitle(int scheme, long costScale);

// Size step 1..5 from the chart's width and height in twips.
int GraphSizeStep(double widthTwips, double heightTwips);
struct FontSizes {
    double header = 0, footer = 0, axes = 0, details = 0, legend = 0;
};
// A footer step of 0 reads as 3.
FontSizes GraphFontSizes(int sizeStep, int footerStep);

// Legend and footer sharing the bottom: positions in pixels from the chart
// area's left `e` and width `aw`, and the footer's and the legend's widths.
struct BottomPlaces {
    int footerLeft = 0, legendLeft = 0;
};
BottomPlaces LegendAndFooter(int e, int aw, int fw, int lw);

// The corner of the details box: the data point and the anchor code (east 1,
// west 2, north 16, south 32).
struct Corner {
    double x = 0, power = 0;
    int anchor = 0;
};
Corner LabelCornerPoint(int labelCorner, double xMin, double xMax);

// The legend reads bottom up unless series 1 ends above series 2.
bool LegendReversed(double lastPowerSeries1, double lastPowerSeries2);

} // namespace tw::powergraph
