// The graph guide's script: the steps' kinds, texts, Modify bands and buttons.
#include "graphwindow/model/graphguide.h"

#include <gtest/gtest.h>

using namespace tw::graphwin;

namespace {

// Checks the script of the graph guide: which step comes next, what each step shows, and how its
// text follows the state of the graph. GetTip works out the step number, and BuildGraphTip turns
// that number, a set of GuideInputs and the text catalogue into a finished tip. The catalogue is
// loaded from the JSON path set at build time on the first call, and the tests share it from then
// on.
const tw::texts::Catalogue &Texts()
{
    static const tw::texts::Catalogue c = tw::texts::Catalogue::Load(QStringLiteral(GRAPHGUIDE_JSON));
    return c;
}

TEST(GraphGuide, StepsStayWithinTheScript)
{
    // Moves are held within 0 and 23: back from 0 stays at 0, and forward from 23 stays at 23. A
    // move of 0 keeps the step.
    EXPECT_EQ(GetTip(0, -1), 0);
    EXPECT_EQ(GetTip(22, 1), 23);
    EXPECT_EQ(GetTip(23, 1), 23);
    EXPECT_EQ(GetTip(5, 0), 5);
}

TEST(GraphGuide, SectionPagesAndTextSteps)
{
    GuideInputs in;
    // "None" is the caption that stands for no second factor.
    in.seriesCaption = "None";
    // These steps open a part of the guide. They carry their heading in the text and leave the
    // title empty; the other steps must have a title.
    const int sections[] = {0, 2, 4, 7, 10, 15, 18, 22};
    for (int step = 0; step <= kLastGraphTip; ++step) {
        const GraphTip t = BuildGraphTip(step, in, Texts());
        const bool section = std::find(std::begin(sections), std::end(sections), step) != std::end(sections);
        EXPECT_EQ(t.section, section) << step;
        EXPECT_FALSE(t.text.empty()) << step;
        EXPECT_EQ(t.title.empty(), section) << step;
    }
    const GraphTip welcome = BuildGraphTip(0, in, Texts());
    EXPECT_EQ(welcome.text, "Welcome");
    EXPECT_FALSE(welcome.backShown);
    EXPECT_TRUE(welcome.hideDetailsButton);
    EXPECT_TRUE(welcome.modifyTag.empty());
    EXPECT_EQ(BuildGraphTip(2, in, Texts()).text, "Part 1\r\rSet the constant values");
    // Back is missing at the first step and Next at the last, so their neighbours are checked too.
    EXPECT_TRUE(BuildGraphTip(1, in, Texts()).backShown);
    EXPECT_FALSE(BuildGraphTip(23, in, Texts()).nextShown);
    EXPECT_TRUE(BuildGraphTip(22, in, Texts()).nextShown);
}

TEST(GraphGuide, TextsFollowTheGraph)
{
    // One set of inputs is changed as the test goes on, so each later check also sees the earlier
    // settings.
    GuideInputs in;
    in.xCaption = "Number of classes";
    in.seriesCaption = "None";
    GraphTip t = BuildGraphTip(5, in, Texts());
    EXPECT_EQ(t.text, "The primary factor (on the X-axis) is Number of classes.\r\r"
                      "To select another variable, click <X-axis> on the menu and select a variable.");
    EXPECT_EQ(t.modifyTag, "popXAxis");
    EXPECT_EQ(t.modifyCaption, "Variable for X-axis");
    EXPECT_EQ(BuildGraphTip(8, in, Texts()).text.find("No secondary factor has been set."), 88u);
    EXPECT_EQ(BuildGraphTip(9, in, Texts()).text, "Currently, no second factor has been selected.");
    in.seriesCaption = "ICC for classes";
    EXPECT_EQ(BuildGraphTip(9, in, Texts()).text,
              "The second factor is set to ICC for classes.\r\r"
              "To add or remove values for this factor click <Series> on the menu and then click on ICC for classes.");
    EXPECT_NE(BuildGraphTip(8, in, Texts()).text.find("currently set to ICC for classes. \r\r"), std::string::npos);

    in.detailsOn = false;
    EXPECT_NE(BuildGraphTip(11, in, Texts()).text.find("This feature is currently off."), std::string::npos);
    // Step 12 turns the details on itself: the inputs still say off, yet the text says on and the
    // flag reports the change.
    t = BuildGraphTip(12, in, Texts());
    EXPECT_EQ(t.text.rfind("This feature is now on. \r\r", 0), 0u);
    EXPECT_TRUE(t.detailsTurnedOn);
    in.labelCorner = 2;
    EXPECT_EQ(BuildGraphTip(14, in, Texts()).text.rfind("The details box is currently located at the top-right", 0), 0u);
    // A corner number without a name drops the sentence about the current place and leaves the
    // instruction alone.
    in.labelCorner = 7;
    EXPECT_EQ(BuildGraphTip(14, in, Texts()).text,
              "To move the box to another corner of the plot, click <Details> on the menu.");
    in.manualRange = true;
    EXPECT_EQ(BuildGraphTip(6, in, Texts()).text.rfind("The range for the X-axis is set manually.", 0), 0u);
    in.showCost = true;
    EXPECT_NE(BuildGraphTip(16, in, Texts()).text.find("currently on."), std::string::npos);
    // Step 17 still reads off with the cost shown, so it reports a different setting from step 16.
    EXPECT_NE(BuildGraphTip(17, in, Texts()).text.find("currently off."), std::string::npos);
}

} // namespace
