// The selected point of the graph: the text of its details box, the point
// shown first after a draw, and the moves of the arrow tools.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tw::graphwindow {

struct PointDetails {
    double power = 0;
    std::string xTitle;
    int xCode = 0;
    double x = 0;
    bool severalLines = false;
    std::string seriesTitle;
    int seriesCode = 0;
    double seriesValue = 0;
    bool showCost = false;
    std::optional<std::int32_t> cost; // the point's total; none when it could not be added up
    std::string currencySymbol;
    int currencyPosition = 1;
    std::string groupSeparator = ",";
};
// "Power = 81.2%", the X line and the series line indented by six blanks,
// then the cost; lines end with a carriage return.
std::string DetailsText(const PointDetails &p);

// The point of the first line shown after a draw (1-based; 0 for none): where
// it first reaches 0.80 in the direction power rises, else its last point in
// the band 0.01 to 0.99. A gap reads as no power.
int InitialPoint(const std::vector<std::optional<double>> &powers);

// The arrow tools: 1 left, 2 right, 3 up, 4 down, from the selection (series
// 0 reads as series 1); nothing at an end.
std::optional<std::pair<int, int>> FindPoint(int index, int series, int point, int seriesCount, int pointCount);

} // namespace tw::graphwindow
