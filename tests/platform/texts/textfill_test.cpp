/*
 * Checks that numbered markers in a pattern are replaced by the values at those positions, and
 * that a catalogue loaded from a JSON file gives its texts by key, throwing for an unknown key or
 * an unusable file.
 */
#include "texts/catalogue.h"
#include "texts/textfill.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>

using namespace tw::texts;

TEST(Fill, PutsEachValueInItsPlaceOnce)
{
    struct Case {
        const char *pattern;
        std::vector<std::string> values;
        const char *expected;
    };
    // A marker's digits are read as one number: {10}{2} takes values 10 and 2, giving "tentwo",
    // not value 1 followed by a 0.
    const Case cases[] = {
        {"Power = {0}", {"0.8000"}, "Power = 0.8000"},
        {"{1} and {0}", {"a", "b"}, "b and a"},
        // a value holding a marker or a percent sign is not expanded again
        {"level {0} of {1}", {"{1}", "100%"}, "level {1} of 100%"},
        {"{10}{2}", {"0", "1", "two", "3", "4", "5", "6", "7", "8", "9", "ten"}, "tentwo"},
        // a marker without a value vanishes, a lone brace stays
        {"a{3}b{", {"x"}, "ab{"},
        {"{x} {}", {"v"}, "{x} {}"},
        {"trailing blanks   ", {}, "trailing blanks   "},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Fill(c.pattern, std::span<const std::string>(c.values)), c.expected) << c.pattern;
}

TEST(Fill, ListsTheMarkersAPatternUses)
{
    // Order and repeats are kept, so 0 is listed twice; {a} holds no number and is left out.
    EXPECT_EQ(Markers("{0} x {12} {0} {a}"), (std::vector<int>{0, 12, 0}));
    EXPECT_TRUE(Markers("none").empty());
}

TEST(Catalogue, ReadsTextsVerbatimAndJoinsPieces)
{
    const Catalogue c = Catalogue::Load(QStringLiteral(TEXTS_TEST_DIR "/sample.json"));
    EXPECT_EQ(c.Get("plain"), "Sorry, that file could not be opened   ");
    EXPECT_EQ(c.Get("pieces"), "The power of {0} is {1}.");
    EXPECT_THROW(c.Get("missing"), std::out_of_range);
}

TEST(Catalogue, RefusesWhatIsNoTextCatalogue)
{
    EXPECT_THROW(Catalogue::Load(QStringLiteral("/nonexistent/texts.json")), std::runtime_error);
    QTemporaryDir dir;
    const std::string bad = dir.filePath(QStringLiteral("bad.json")).toStdString();
    // The temporary stream is closed as this statement ends, so Load finds the text written: valid
    // JSON, but an array at the top.
    std::ofstream(bad) << "[\"not an object\"]";
    EXPECT_THROW(Catalogue::Load(QString::fromStdString(bad)), std::runtime_error);
}
