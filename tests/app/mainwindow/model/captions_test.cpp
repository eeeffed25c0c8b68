/*
 * Checks the captions and visibility of the menu tools that act on one level of the design. The
 * expected caption is worked out a second way, from the tool's own name through a small rule
 * table, and compared with what levelToolCaptions builds from the level names. Fixed examples pin
 * the wording itself, so an error shared by the rules and the code would still show. The last
 * tests cover which tools go with levels 3 and 4 and the limits of adding and removing a level.
 */
#include "mainwindow/model/design_captions.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <map>
#include <set>

using namespace tw::design;

namespace {

// Prefix and suffix read from the tool's own name, with the level it names.
struct Expected {
    // Stays 0 when no rule matches the tool; the caller asserts at least 1 before using it as an
    // index.
    int level = 0;
    QString prefix, suffix;
};

Expected expectedFor(const QString &tool)
{
    struct Rule { const char *pattern; const char *prefix; const char *suffix; };
    // The patterns cover the whole tool name and no two can match the same one, so their order
    // does not matter. A new kind of tool needs a rule here, or the caption test stops at it.
    static const Rule rules[] = {
        {"^Randomize Level (\\d)$", "Randomize ", ""},
        {"^Link N for Level (\\d)$", "Link number of ", " for the two groups"},
        {"^Unlink N for Level (\\d)$", "Set number of ", " for each group separately"},
        {"^Link cost for Level (\\d)$", "Link cost of ", " for the two groups"},
        {"^Unlink cost for Level (\\d)$", "Set cost of ", " for each group separately"},
        {"^Increment Level (\\d) by (1|10|100)$", "Increment number of ", " by "},
        {"^Increment Level (\\d) cost by (1|10|100)$", "Increment cost of ", " by "},
    };
    for (const Rule &r : rules) {
        const auto m = QRegularExpression(QString::fromLatin1(r.pattern)).match(tool);
        if (!m.hasMatch())
            continue;
        Expected e;
        e.level = m.captured(1).toInt();
        e.prefix = QString::fromLatin1(r.prefix);
        // Only the increment rules have a second group, the step: "Increment Level 3 by 10" gives
        // " by 10". For the other rules captured(2) is empty and the suffix stays as it is.
        e.suffix = QString::fromLatin1(r.suffix) + m.captured(2);
        return e;
    }
    return {};
}

// Besides plain names the sets hold empty ones, markup, ampersands, quotes and a capital letter
// outside ASCII, which must be lower-cased as well.
const LevelNameList NameSets[] = {
    {"Subjects", "Level 2s", "Level 3s", "Level 4s"},
    {"Pupils", "Classes", "Schools", "High Schools"},
    {"", "Teachers", "", "Districts"},
    {"<b>Kids</b>", "R&D Teams", "&Wards", QString::fromUtf8("ÄRZTE \"<i>\"")},
};

} // namespace

TEST(LevelToolCaptions, NinetySixToolsInTheirBands)
{
    const auto &specs = levelToolSpecs();
    ASSERT_EQ(specs.size(), 96u);
    std::map<QString, int> perBand;
    // The same tool name may stand in several bands, such as "Unlink cost for Level 3" in
    // popLinkCost3 and popCosts, so only the pair of band and tool has to be unique.
    std::set<std::pair<QString, QString>> seen;
    for (const LevelToolSpec &s : specs) {
        ++perBand[s.band];
        EXPECT_TRUE(seen.insert({s.band, s.tool}).second) << s.band.toStdString() << " " << s.tool.toStdString();
    }
    // The four shared bands hold 32 tools and each level adds 5 + 3 + 5 + 3 = 16 in bands of its
    // own, which makes 32 + 4 * 16 = 96. Comparing whole maps also catches a band that is not
    // listed here.
    std::map<QString, int> want = {{"popRandomize", 4}, {"popUnits", 8}, {"popCosts", 8}, {"popCostIncrements", 12}};
    for (int k = 1; k <= 4; ++k) {
        want["popLinkN" + QString::number(k)] = 5;
        want["popLinkN" + QString::number(k) + "B"] = 3;
        want["popLinkCost" + QString::number(k)] = 5;
        want["popCostB" + QString::number(k)] = 3;
    }
    EXPECT_EQ(perBand, want);
}

TEST(LevelToolCaptions, PrefixNameLowerCasedSuffix)
{
    for (const LevelNameList &names : NameSets) {
        const auto captions = levelToolCaptions(names);
        ASSERT_EQ(captions.size(), 96u);
        for (const ToolCaption &c : captions) {
            const Expected e = expectedFor(c.tool);
            // This has to come before names[e.level - 1] below: a level of 0 would index in front
            // of the array.
            ASSERT_GE(e.level, 1) << c.tool.toStdString();
            // A band tied to a level carries the level of its tools.
            const auto digit = QRegularExpression("^pop(LinkN|LinkCost|CostB)(\\d)").match(c.band);
            // The pattern has no end anchor, so popLinkN3B is checked as well as popLinkN3. Bands
            // without a level digit, such as popUnits, mix the levels and are passed over.
            if (digit.hasMatch())
                EXPECT_EQ(digit.captured(2).toInt(), e.level) << c.band.toStdString();
            // Levels count from 1 and names from 0. Only the name is lower-cased; prefix and
            // suffix keep their case.
            EXPECT_EQ(c.caption, e.prefix + names[e.level - 1].toLower() + e.suffix)
                << c.band.toStdString() << " / " << c.tool.toStdString();
        }
    }
}

TEST(LevelToolCaptions, WorkedExamples)
{
    const LevelNameList names = {"Pupils", "Classes", "Schools", "High Schools"};
    std::map<std::pair<QString, QString>, QString> byTool;
    for (const ToolCaption &c : levelToolCaptions(names))
        byTool[{c.band, c.tool}] = c.caption;
    // The extra parentheses keep the preprocessor from taking the comma inside the braces as the
    // end of a macro argument.
    EXPECT_EQ((byTool[{"popLinkCost3", "Unlink cost for Level 3"}]), "Set cost of schools for each group separately");
    EXPECT_EQ((byTool[{"popCosts", "Unlink cost for Level 3"}]), "Set cost of schools for each group separately");
    EXPECT_EQ((byTool[{"popLinkN3", "Increment Level 3 by 10"}]), "Increment number of schools by 10");
    EXPECT_EQ((byTool[{"popRandomize", "Randomize Level 4"}]), "Randomize high schools");
    EXPECT_EQ((byTool[{"popCostIncrements", "Increment Level 1 cost by 100"}]), "Increment cost of pupils by 100");
    EXPECT_EQ((byTool[{"popUnits", "Link N for Level 2"}]), "Link number of classes for the two groups");
}

TEST(LevelToolCaptions, EmptyAndMarkupNamesStandAsTyped)
{
    const LevelNameList names = {"", "R&D Teams", "<b>Schools</b>", "Level 4s"};
    std::map<std::pair<QString, QString>, QString> byTool;
    for (const ToolCaption &c : levelToolCaptions(names))
        byTool[{c.band, c.tool}] = c.caption;
    // An empty name leaves the space of the prefix next to the space of the suffix, hence two
    // spaces in a row.
    EXPECT_EQ((byTool[{"popLinkN1", "Link N for Level 1"}]), "Link number of  for the two groups");
    EXPECT_EQ((byTool[{"popRandomize", "Randomize Level 1"}]), "Randomize ");
    // The ampersand is neither doubled nor dropped, and tags are not escaped; lower-casing is the
    // only change made to a name.
    EXPECT_EQ((byTool[{"popRandomize", "Randomize Level 2"}]), "Randomize r&d teams");
    EXPECT_EQ((byTool[{"popCostB3", "Increment Level 3 cost by 1"}]), "Increment cost of <b>schools</b> by 1");
}

TEST(LevelToolVisibility, ToolsOfLevelsThreeAndFour)
{
    const auto &vis = levelToolVisibility();
    // Randomize 1..4; per level 3 and 4: link pair in two bands, cost pair in
    // two bands, three cost increments in two bands.
    EXPECT_EQ(vis.size(), 4u + 2u * (4u + 4u + 6u));
    for (int n : {2, 3, 4}) {
        // A tool is shown when its level is at most the number of levels. The set folds a tool
        // listed in two bands into one entry, so each count is 0 or 1.
        std::set<QString> shownTools;
        for (const LevelToolVisibility &v : vis) {
            EXPECT_GE(v.level, 1);
            if (v.level <= n)
                shownTools.insert(v.tool);
        }
        EXPECT_EQ(shownTools.count("Randomize Level 2"), 1u);
        EXPECT_EQ(shownTools.count("Randomize Level 3"), n >= 3 ? 1u : 0u);
        EXPECT_EQ(shownTools.count("Unlink N for Level 4"), n == 4 ? 1u : 0u);
        EXPECT_EQ(shownTools.count("Increment Level 3 cost by 100"), n >= 3 ? 1u : 0u);
    }
    // The number increments are not the levels' to hide.
    for (const LevelToolVisibility &v : vis)
        EXPECT_FALSE(v.tool.startsWith("Increment Level") && !v.tool.contains("cost")) << v.tool.toStdString();
}

TEST(LevelsMenu, AddAndRemoveStayWithinTwoToFour)
{
    EXPECT_TRUE(addLevelEnabled(2));
    EXPECT_TRUE(addLevelEnabled(3));
    EXPECT_FALSE(addLevelEnabled(4));
    EXPECT_FALSE(removeLevelEnabled(2));
    EXPECT_TRUE(removeLevelEnabled(3));
    EXPECT_TRUE(removeLevelEnabled(4));
    // The second argument is the direction: 2 goes up to 3, while 4 going up and 2 going down stay
    // where they are.
    EXPECT_EQ(steppedLevels(2, 1), 3);
    EXPECT_EQ(steppedLevels(4, 1), 4);
    EXPECT_EQ(steppedLevels(2, -1), 2);
    EXPECT_EQ(steppedLevels(4, -1), 3);
    // Only the side the command moves towards is clamped; a bad box value
    // below 2 stays bad, and the application of the levels refuses it.
    EXPECT_EQ(steppedLevels(0, 1), 1);
}
