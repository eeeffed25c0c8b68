/*
 * Turns the graph's choices and sizes into numbers and words for drawing the chart. Setcolors
 * builds the tables, and PowerLine and CostLine read them through one clamped index. The count
 * from CostLinesShownFor decides which cost lines are visible and how heavy the scheme 3 power
 * lines are. The functions keep no state, so a caller passes the tables, the scheme and that count
 * each time.
 */
#include "chartstyle.h"

#include "app/variance/numfmt.h"

#include <algorithm>
#include <cmath>

namespace tw::powergraph {

ColorTables Setcolors()
{
    ColorTables t;
    const Rgb white{255, 255, 255}, navy{0, 0, 65}, cream{255, 255, 204}, black{0, 0, 0};
    t.ChartElementColors[1] = {white, navy, navy, navy, navy};
    t.ChartElementColors[2] = {navy, cream, cream, cream, cream};
    t.ChartElementColors[3] = {white, black, black, black, black};
    t.SeriesLineColors[1] = {{{}, navy, {255, 0, 0}, {51, 153, 255}, {102, 51, 204}, {0, 204, 0}}};
    t.SeriesLineColors[2] = {{{}, {255, 255, 153}, {51, 153, 255}, {255, 80, 80}, white, {0, 204, 0}}};
    // One colour serves all five series here, so the patterns of scheme 3 must tell them apart.
    t.SeriesLineColors[3] = {{{}, black, black, black, black, black}};
    t.SeriesLinePatterns[1] = {0, 2, 2, 2, 2, 2};
    t.SeriesLinePatterns[2] = {0, 2, 2, 2, 2, 2};
    t.SeriesLinePatterns[3] = {0, 2, 3, 5, 7, 6};
    return t;
}

namespace {
// Clamping keeps table reads off the unused element 0 and inside the array: scheme 0 reads as 1,
// series 6 as 5.
size_t Index(int v, int hi) { return static_cast<size_t>(std::clamp(v, 1, hi)); }
} // namespace

LineStyle PowerLine(const ColorTables &t, int scheme, int i, int costLinesShown)
{
    const size_t s = Index(scheme, 3), k = Index(i, 5);
    if (s == 3)
        return {t.SeriesLinePatterns[3][k], t.SeriesLineColors[3][k], costLinesShown > 0 ? 4 : 3};
    return {2, t.SeriesLineColors[s][k], 3};
}

LineStyle CostLine(const ColorTables &t, int scheme, int i, int costLinesShown)
{
    const size_t s = Index(scheme, 3), k = Index(i, 5);
    // Tests the unclamped i: with one cost line shown, series 2 to 5 get pattern 1 and stay
    // undrawn.
    if (i > costLinesShown)
        return {1, t.SeriesLineColors[s][k], s == 3 ? 2 : 3};
    if (s == 3)
        return {t.SeriesLinePatterns[3][k], t.SeriesLineColors[3][k], 2};
    return {5, t.SeriesLineColors[s][k], 3};
}

long CostScaleFor(double largestCost)
{
    // Limits are inclusive: a largest cost of 1000 keeps scale 1, and 1000000 still gives 1000.
    if (largestCost <= 1000)
        return 1;
    if (largestCost <= 1000000)
        return 1000;
    return 1000000;
}

std::string SeriesLabel(int seriesCode, double v)
{
    switch (KindOf(seriesCode)) {
    case VarKind::NT: return variance::FormatFixed(v, 0) + " per condition";
    case VarKind::NB: return variance::FormatFixed(v, 0) + " (blocked)";
    case VarKind::Rsq: return variance::FormatFixed(v, 2);
    default: return variance::FormatFixed(v, 4);
    }
}

int CostLinesShownFor(int lines, int seriesCode, bool showCost)
{
    if (!showCost)
        return 0;
    if (lines > 1 && IsCount(KindOf(seriesCode)))
        return lines;
    return 1;
}

std::string PowerAxisTitle(bool showCost, int scheme, const std::string &current)
{
    if (!showCost)
        return "Power";
    if (scheme == 1 || scheme == 2)
        return "Power (solid line)";
    if (scheme == 3)
        return "Power (heavy line)";
    return current;
}

std::optional<std::string> CostAxisTitle(int scheme, long costScale)
{
    const bool colours = scheme == 1 || scheme == 2;
    if (!colours && scheme != 3)
        return std::nullopt;
    switch (costScale) {
    case 1: return colours ? "Cost (dotted line)" : "Cost (light line)";
    case 1000: return colours ? "Cost x thousand (dotted)" : "Cost x thousand (light)";
    case 1000000: return colours ? "Cost x million (dotted)" : "Cost x million (light)";
    default: return std::nullopt;
    }
}

int GraphSizeStep(double w, double h)
{
    int step = 5;
    if (w < 8000)
        step = 1;
    else if (w < 10000)
        step = 2;
    else if (w < 12000)
        step = 3;
    else if (w < 15000)
        step = 4;
    // Width picks the step and height can only lower it: 13000 by 7000 gives 4 by width, then 3
    // because 7000 is under 7500.
    if (h < 9375 && step > 4)
        step = 4;
    if (h < 7500 && step > 3)
        step = 3;
    if (h < 6250 && step > 2)
        step = 2;
    if (h < 5000 && step > 1)
        step = 1;
    return step;
}

FontSizes GraphFontSizes(int sizeStep, int footerStep)
{
    static constexpr double chart[] = {0, 0.6, 0.8, 1.0, 1.1, 1.2};
    static constexpr double footer[] = {0, 0.6, 0.8, 1.0, 1.4, 1.8};
    const double a = chart[Index(sizeStep, 5)];
    const double b = footer[Index(footerStep == 0 ? 3 : footerStep, 5)];
    // Footer and legend scale with both steps, the rest with the chart step alone: steps 2 and 5
    // give a footer of 12 * 0.8 * 1.8 = 17.28 and a header of 16.
    return {20 * a, 12 * a * b, 14 * a, 12 * a, 12 * a * b};
}

BottomPlaces LegendAndFooter(int e, int aw, int fw, int lw)
{
    const int g = e + aw - lw;
    BottomPlaces p{e, g};
    // Both move inward only if the gaps fit too. With e 10, aw 342, fw 200 and lw 100, 340 < 342
    // gives footer 20 and legend 242; the wider test needs 345 and fails.
    if (2 * e + fw + e + lw + e < aw)
        p = {2 * e, g - e};
    if (2.5 * e + fw + e + lw + e < aw)
        p = {static_cast<int>(std::nearbyint(2.5 * e)), g - e};
    return p;
}

Corner LabelCornerPoint(int labelCorner, double xMin, double xMax)
{
    switch (labelCorner) {
    case 1: return {xMin, 1.0, 33};
    case 2: return {xMax, 1.0, 34};
    case 3: return {xMin, 0.0, 17};
    default: return {xMax, 0.0, 18};
    }
}

// Written as a negation so that a tie, or a NaN on either side, counts as reversed.
bool LegendReversed(double lastPowerSeries1, double lastPowerSeries2) { return !(lastPowerSeries1 > lastPowerSeries2); }

} // namespace tw::powergraph
