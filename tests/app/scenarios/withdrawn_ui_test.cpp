// What the optimal-design wizard and the MDES window found belongs to the
// project it was found for: New, Open and a file named on the command line
// take the result and its Paste away, so that nothing of the old project is
// pasted into the new one.
#include "scenariofixture.h"
#include "../optimal/windowfixture.h"

#include "composition/windows.h"
#include "optimal/frmmdes.h"
#include "optimal/frmoptimal.h"
#include "scenarios/model/projectfile.h"
#include "scenarios/scenarios.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <string_view>
#include <vector>

using namespace tw::scenarios;
using tw::MsgAnswer;

namespace {

enum class Road { New, Open, CommandLine };
enum class Finder { Wizard, Mdes };

const char *nameOf(Road r)
{
    switch (r) {
    case Road::New: return "New";
    case Road::Open: return "Open";
    case Road::CommandLine: return "the command line";
    }
    return "";
}

} // namespace

class WithdrawnResultsTest : public ScenarioTest {
protected:
    std::vector<double> counts()
    {
        std::vector<double> v;
        for (int k = 1; k <= 4; ++k)
            for (auto *box : {d->txtNT(k), d->txtNC(k), d->txtNB(k)})
                v.push_back(box->Value());
        return v;
    }
    // A project of another design; with refused, one whose level-1 cost the
    // wizard refuses to compute with.
    void writeProject(const QString &path, bool refused)
    {
        start();
        FillWorkingDesign(*d, 2, 2, nullptr);
        d->txtNT(2)->setValue(9);
        d->txtNC(2)->setValue(9);
        d->txtNT(1)->setValue(7);
        d->txtNC(1)->setValue(7);
        if (refused) {
            d->txtCostT(1)->setValue(0);
            d->txtCostC(1)->setValue(0);
        }
        d->DoRefresh(-1);
        tw::windows(*d).scenarios->SaveScenario(WorkingBlockName, WorkingBlockName);
        ASSERT_FALSE(WriteProjectFile(path, d->vsFile).has_value());
    }
    void take(Road road, const QString &path)
    {
        switch (road) {
        case Road::New:
            script.queueAnswer(MsgAnswer::OK); // the result's refresh marked the project changed
            d->ActiveBar1->click(QStringLiteral("Clear"));
            break;
        case Road::Open:
            script.queueAnswer(MsgAnswer::OK);
            script.queueOpen(path);
            d->ActiveBar1->click(QStringLiteral("Open"));
            break;
        case Road::CommandLine:
            // The activation that opens the named file, here after a result.
            d->CommandLine = path;
            d->FirstActivation = true;
            d->Form_Activate();
            break;
        }
    }
};

TEST_F(WithdrawnResultsTest, ANewProjectTakesTheResultsAndTheirPasteAway)
{
    QTemporaryDir dir;
    const QString other = dir.filePath(QStringLiteral("other.Tallwick"));
    const QString refusing = dir.filePath(QStringLiteral("refusing.Tallwick"));
    writeProject(other, false);
    writeProject(refusing, true);
    struct Case {
        Road road;
        Finder finder;
        const QString *file;
    };
    std::vector<Case> cases;
    for (Finder f : {Finder::Wizard, Finder::Mdes}) {
        for (Road r : {Road::New, Road::Open, Road::CommandLine})
            cases.push_back({r, f, &other});
        cases.push_back({Road::Open, f, &refusing});
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << (c.finder == Finder::Wizard ? "wizard, " : "MDES, ") << nameOf(c.road)
                                        << (c.file == &refusing ? ", costs the wizard refuses" : ""));
        start();
        FillWorkingDesign(*d, 3, 3, nullptr);
        frmOptimal *wizard = nullptr;
        frmMDES *mdes = nullptr;
        if (c.finder == Finder::Wizard) {
            d->ActiveBar1_ToolClick(QStringLiteral("gfrmOptimal"));
            wizard = d->FormAs<frmOptimal>(tw::WindowId::frmOptimal);
            wizard->cmdOpt(2)->click();
            ASSERT_FALSE(wizard->cmdOpt(3)->isHidden());
        } else {
            d->ActiveBar1_ToolClick(QStringLiteral("gfrmMDES"));
            mdes = d->FormAs<frmMDES>(tw::WindowId::frmMDES);
            ASSERT_FALSE(mdes->cmdMDESClose(2)->isHidden());
        }

        take(c.road, *c.file);
        ASSERT_EQ(d->study().var.NumLevels, 2);
        ASSERT_TRUE(script.allConsumed());
        const std::vector<double> opened = counts();
        const double effect = d->txtd->Value();
        if (wizard) {
            EXPECT_TRUE(wizard->cmdOpt(3)->isHidden());
            EXPECT_FALSE(wizard->cmdOpt(2)->isHidden());
            EXPECT_EQ(wizard->pnlOptimalInner->Caption(), QStringLiteral("Set options above, then click <Compute>"));
            EXPECT_EQ(wizard->OptimalpnlNC(2)->Caption(), QStringLiteral("Find"));
            wizard->cmdOpt(3)->click(); // a press that reaches it all the same
        } else {
            EXPECT_TRUE(mdes->cmdMDESClose(2)->isHidden());
            EXPECT_EQ(mdes->pnlMDES(0)->Caption(), QStringLiteral("Parameters have been changed."));
            mdes->cmdMDESClose(2)->click();
        }
        EXPECT_EQ(counts(), opened);
        EXPECT_EQ(d->txtd->Value(), effect);
        if (wizard && c.file == &refusing) {
            // Compute on the new project's costs refuses and offers no Paste.
            wizard->cmdOpt(2)->click();
            EXPECT_EQ(wizard->pnlOptimalInner->Caption(),
                      QStringLiteral("Set all costs to values greater than zero. Then click <Compute>."));
            EXPECT_TRUE(wizard->cmdOpt(3)->isHidden());
            wizard->cmdOpt(3)->click();
            EXPECT_EQ(counts(), opened);
        }
        EXPECT_TRUE(script.allConsumed());
    }
}

// New and Open tell the MDES window themselves, not only through the refresh
// that follows them: with the refresh's status handler gone, its Paste is
// hidden all the same and its lines say the inputs changed.
TEST_F(WithdrawnResultsTest, NewAndOpenTellTheMdesWindowThemselves)
{
    QTemporaryDir dir;
    const QString other = dir.filePath(QStringLiteral("other.Tallwick"));
    writeProject(other, false);
    for (Road road : {Road::New, Road::Open}) {
        SCOPED_TRACE(nameOf(road));
        start();
        FillWorkingDesign(*d, 3, 3, nullptr);
        d->ActiveBar1_ToolClick(QStringLiteral("gfrmMDES"));
        frmMDES *mdes = d->FormAs<frmMDES>(tw::WindowId::frmMDES);
        ASSERT_FALSE(mdes->cmdMDESClose(2)->isHidden());
        auto &listeners = d->Redisplayed.listeners;
        const size_t before = listeners.size();
        std::erase_if(listeners, [](const auto &l) { return std::string_view(l.name) == "frmMDES status"; });
        ASSERT_EQ(listeners.size(), before - 1);

        take(road, other);
        ASSERT_EQ(d->study().var.NumLevels, 2);
        EXPECT_TRUE(mdes->cmdMDESClose(2)->isHidden());
        EXPECT_EQ(mdes->pnlMDES(0)->Caption(), QStringLiteral("Parameters have been changed."));
        EXPECT_TRUE(script.allConsumed());
    }
}
