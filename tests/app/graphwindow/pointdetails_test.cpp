// The details box's text, the first point after a draw and the arrow moves.
#include "graphwindow/model/pointdetails.h"

#include "study/graphvars.h"

#include <gtest/gtest.h>

namespace tw::graphwindow {
namespace {

using powergraph::CodeOf;
using powergraph::VarKind;

// One record is changed step by step, so each expectation depends on the fields set before it as
// well as on the latest ones.
TEST(GraphPointDetails, Text)
{
    PointDetails p;
    p.power = 0.812;
    p.xTitle = "Number of schools";
    p.xCode = CodeOf(VarKind::NT, 3);
    p.x = 20;
    p.showCost = true;
    p.cost = 1250000;
    p.currencySymbol = "$";
    // With the NT code the value is shown as a count for each of two groups, "20 x 2"; the NB code
    // below shows the plain 12.
    EXPECT_EQ(DetailsText(p), "Power = 81.2%\r      Number of schools = 20 x 2      \rCost = $1,250,000");
    p.currencyPosition = 2;
    p.power = 0.81234;
    p.xCode = CodeOf(VarKind::NB, 3);
    p.x = 12;
    p.severalLines = true;
    p.seriesTitle = "ICC Classes";
    p.seriesCode = CodeOf(VarKind::ICC, 2);
    p.seriesValue = 0.05;
    EXPECT_EQ(DetailsText(p), "Power = 81.2%\r      Number of schools = 12      \r      ICC Classes = 0.0500      \r"
                              "Cost = 1,250,000$");
    // Position 3 suppresses the cost line although showCost is still true. The next pair shows
    // that showCost turns it off by itself too.
    p.currencyPosition = 3;
    EXPECT_EQ(DetailsText(p).find("Cost"), std::string::npos);
    p.showCost = false;
    p.currencyPosition = 1;
    EXPECT_EQ(DetailsText(p).find("Cost"), std::string::npos);
}

TEST(GraphPointDetails, InitialPoint)
{
    // Points count from 1 and 0 means no point. 0.83 is taken over 0.79 in rising and in falling
    // order, and 0.75 where it is the highest. A missing power keeps its place, so 0.85 is point 3
    // in the fifth list.
    EXPECT_EQ(InitialPoint({0.42, 0.65, 0.79, 0.83, 0.95}), 4);
    EXPECT_EQ(InitialPoint({0.95, 0.83, 0.79}), 2);
    EXPECT_EQ(InitialPoint({0.2, 0.4, 0.6, 0.75}), 4);
    EXPECT_EQ(InitialPoint({0.99, 0.995, 1.0}), 0);
    EXPECT_EQ(InitialPoint({std::nullopt, 0.3, 0.85, 0.9}), 3);
    EXPECT_EQ(InitialPoint({}), 0);
}

// The arguments are the arrow, the current series and point, then the number of series and of
// points. A move past either end gives no value and doesn't wrap round.
TEST(GraphPointDetails, Moves)
{
    // Before any selection only "Right" moves: to point 1 of series 1.
    EXPECT_EQ(FindPoint(2, 0, 0, 3, 10), (std::pair{1, 1}));
    EXPECT_FALSE(FindPoint(1, 0, 0, 3, 10));
    EXPECT_FALSE(FindPoint(3, 0, 0, 3, 10));
    EXPECT_EQ(FindPoint(4, 2, 5, 3, 10), (std::pair{3, 5}));
    EXPECT_FALSE(FindPoint(4, 3, 5, 3, 10));
    EXPECT_FALSE(FindPoint(2, 1, 10, 3, 10));
    EXPECT_EQ(FindPoint(1, 1, 10, 3, 10), (std::pair{1, 9}));
    EXPECT_FALSE(FindPoint(7, 1, 5, 3, 10));
}

} // namespace
} // namespace tw::graphwindow
