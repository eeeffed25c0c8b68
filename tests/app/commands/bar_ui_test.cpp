#include "../mainwindow/designfixture.h"

#include "commands/model/bands.h"

#include <QAction>
#include <QMenu>

namespace model = tw::commands;

TEST_F(DesignTest, EveryBandAndToolIsOnTheRealBarInOrder)
{
    // As built, before the start-up writes level and group names into captions.
    d = std::make_unique<Design>();
    for (const model::BandSpec &want : model::MainBands()) {
        tw::Band *band = d->ActiveBar1->band(QString::fromStdString(want.name));
        ASSERT_NE(band, nullptr) << want.name;
        const auto kind = want.kind == model::BandKind::MenuBar   ? tw::BandKind::MenuBar
                          : want.kind == model::BandKind::Toolbar ? tw::BandKind::Toolbar
                                                                  : tw::BandKind::Popup;
        EXPECT_EQ(band->Kind(), kind) << want.name;
        ASSERT_EQ(band->tools().size(), want.tools.size()) << want.name;
        for (size_t i = 0; i < want.tools.size(); ++i) {
            const tw::Tool *t = band->tools()[i];
            EXPECT_EQ(t->Name().toStdString(), want.tools[i].name) << want.name << " #" << i;
            EXPECT_EQ(t->Caption().toStdString(), want.tools[i].caption) << want.name << " #" << i;
            if (!want.tools[i].opens.empty())
                EXPECT_EQ(t->SubBand().toStdString(), want.tools[i].opens) << want.name << " #" << i;
        }
    }
}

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
    auto marked = [&](const char *tool) { return d->ActiveBar1->tool(QString::fromLatin1(tool))->Checked(); };
    EXPECT_TRUE(marked("Link N for Level 2"));
    EXPECT_FALSE(marked("Unlink N for Level 2"));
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
        EXPECT_TRUE(d->spnNT(k)->isHidden());
        EXPECT_TRUE(d->spnCostT(k)->isHidden());
    }
}
