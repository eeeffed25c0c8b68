/*
 * Compares the menu bar built for the real design window with the band model, then with the
 * settings in force at start. The first test walks the model's bands and looks each one up on the
 * bar by name. The others call start() first and read what the user would meet: tooltips, check
 * marks and hidden spinners.
 */
#include "../mainwindow/designfixture.h"

#include "commands/model/bands.h"

#include <QAction>
#include <QMenu>

namespace model = tw::commands;

TEST_F(DesignTest, EveryBandAndToolIsOnTheRealBarInOrder)
{
    // As built, before the start-up writes level and group names into captions.
    d = ComposedDesign();
    for (const model::BandSpec &want : model::MainBands()) {
        tw::Band *band = d->ActiveBar1->band(QString::fromStdString(want.name));
        ASSERT_NE(band, nullptr) << want.name;
        // The model and the window code each have their own BandKind, so the values are mapped by
        // name and not cast. Whatever is neither menu bar nor toolbar counts as a popup.
        const auto kind = want.kind == model::BandKind::MenuBar   ? tw::BandKind::MenuBar
                          : want.kind == model::BandKind::Toolbar ? tw::BandKind::Toolbar
                                                                  : tw::BandKind::Popup;
        EXPECT_EQ(band->Kind(), kind) << want.name;
        // Stops the test on a difference, because the loop below uses the model's count to index
        // the bar's tools.
        ASSERT_EQ(band->tools().size(), want.tools.size()) << want.name;
        for (size_t i = 0; i < want.tools.size(); ++i) {
            const tw::Tool *t = band->tools()[i];
            EXPECT_EQ(t->Name().toStdString(), want.tools[i].name) << want.name << " #" << i;
            EXPECT_EQ(t->Caption().toStdString(), want.tools[i].caption) << want.name << " #" << i;
            // Compared only for tools that open a band in the model; for the rest SubBand is left
            // open.
            if (!want.tools[i].opens.empty())
                EXPECT_EQ(t->SubBand().toStdString(), want.tools[i].opens) << want.name << " #" << i;
        }
    }
}

// Follows the tip as far as the QAction. The band is named in the lookup because Save also sits in
// bndFile.
TEST_F(DesignTest, ToolbarCarriesItsTips)
{
    start();
    EXPECT_EQ(d->ActiveBar1->tool(QStringLiteral("Band1"), QStringLiteral("Save"))->action()->toolTip(),
              QStringLiteral("Saven file"));
    EXPECT_EQ(d->ActiveBar1->tool(QStringLiteral("Band1"), QStringLiteral("gfrmMDES"))->action()->toolTip(),
              QStringLiteral("Find minmum detectable effect size"));
}

TEST_F(DesignTest, StartMarksMatchTheStartSettings)
{
    start();
    // Looks up by tool name alone, without choosing among copies in several bands. The test after
    // the next one goes through all copies.
    auto marked = [&](const char *tool) { return d->ActiveBar1->tool(QString::fromLatin1(tool))->Checked(); };
    EXPECT_TRUE(marked("Link N for Level 2"));
    EXPECT_FALSE(marked("Unlink N for Level 2"));
    // The start step is 1 for units but 10 for costs.
    EXPECT_TRUE(marked("Increment Level 3 by 1"));
    EXPECT_TRUE(marked("Increment Level 3 cost by 10"));
    EXPECT_TRUE(marked("Set power 80"));
    EXPECT_TRUE(marked("For optimal design use 30 iterations"));
    EXPECT_TRUE(marked("Use Z-distribution"));
    // The ICC boxes show two decimals at start.
    ASSERT_EQ(d->txtICC(1)->FmtDecDigits(), 2);
    EXPECT_TRUE(marked("Use 2 decimal places for ICC"));
    EXPECT_FALSE(marked("Use 3 decimal places for ICC"));
    // Linked pairs show only their control-group spinner.
    for (int k = 1; k <= 4; ++k) {
        // isHidden() asks whether the widget itself was hidden, so the answer does not depend on
        // the window being on screen.
        EXPECT_TRUE(d->spnNT(k)->isHidden());
        EXPECT_TRUE(d->spnCostT(k)->isHidden());
    }
}

// The tools that mirror the start values are checked as the bar is built.
TEST_F(DesignTest, EveryToolOfTheStartSettingsIsChecked)
{
    start();
    // 23 fixed entries; the loop below adds four for each of the four levels, 39 in all.
    std::vector<std::string> want = {
        "Mean difference T", "Two-tailed test", "Alpha = 0.05", "Enter ICC", "Enter range of effects",
        "Use Z-distribution", "Set power 80", "ICC Schematic automatic", "TauSq Schematic automatic",
        "Counts Schematic automatic", "Level of detail - Full", "Do not allow low cell counts", "Font Calibri",
        "Paper size 8.5 x 11 inches", "Include costs in table", "Include spans in report", "Change mean by 1",
        "Change SD by 1", "Change MRange by 1", "Change DRange by .01", "Use 2 decimal places for ICC",
        "Use 4 decimal places for tau-squared", "Use 1 decimal place for R-squared"};
    for (int k = 1; k <= 4; ++k) {
        const std::string level = std::to_string(k);
        want.push_back("Link N for Level " + level);
        want.push_back("Link cost for Level " + level);
        want.push_back("Increment Level " + level + " by 1");
        want.push_back("Increment Level " + level + " cost by 10");
    }
    // A tool may sit in more than one band; every copy carries the mark.
    for (const std::string &text : want) {
        // "Increment Level 1 cost by 10", for example, is found three times: in popCostIncrements,
        // popLinkCost1 and popCostB1.
        int found = 0;
        for (const model::BandSpec &b : model::MainBands())
            for (const tw::Tool *t : d->ActiveBar1->band(QString::fromStdString(b.name))->tools())
                if (t->Name().toStdString() == text || t->Caption().toStdString() == text) {
                    ++found;
                    EXPECT_TRUE(t->Checked()) << text << " in " << b.name;
                }
        // A text that matches no tool would otherwise pass without a single check.
        EXPECT_GT(found, 0) << text;
    }
    // The two-decimal tools of the effect sizes, the prevalence and omega.
    for (const char *band : {"popd", "popPrevalence", "popP2", "popOR", "popRR", "popRD", "popOmega"}) {
        int found = 0;
        for (const tw::Tool *t : d->ActiveBar1->band(QString::fromLatin1(band))->tools())
            if (t->Name().startsWith(QStringLiteral("Use 2 decimal places for "))) {
                // The names end in a different quantity per band, so only the common beginning is
                // matched; exactly one tool per band may have it.
                ++found;
                EXPECT_TRUE(t->Checked()) << band;
            }
        EXPECT_EQ(found, 1) << band;
    }
}
