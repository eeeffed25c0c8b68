// Whatever sets the target power (a tool, a restored scenario, a project
// opened, New), the windows that name it name the new one at once: the MDES
// window's heading and the wizard's, without another Compute.
#include "scenariofixture.h"
#include "../optimal/windowfixture.h"

#include "composition/windows.h"
#include "forms/geometry.h"
#include "optimal/frmmdes.h"
#include "optimal/frmoptimal.h"
#include "scenarios/model/projectfile.h"
#include "scenarios/scenarios.h"

#include <QPushButton>
#include <QTemporaryDir>

using namespace tw::scenarios;
using tw::MsgAnswer;

namespace {

enum class Way { Toolbar, Restore, Open, New };

const char *nameOf(Way w)
{
    switch (w) {
    case Way::Toolbar: return "the toolbar";
    case Way::Restore: return "a restored scenario";
    case Way::Open: return "Open";
    case Way::New: return "New";
    }
    return "";
}

QString mdesHeading(int percent)
{
    return QStringLiteral("Find the smallest effect size that can be detected with power of %1%").arg(percent);
}

// The wizard's heading names the top level of the design, then the target.
bool wizardHeadingNames(const QString &heading, int percent)
{
    return heading.startsWith(QStringLiteral("Find the number of "))
           && heading.endsWith(QStringLiteral(" needed for power of %1%, using the following settings").arg(percent));
}

} // namespace

class TargetPowerTest : public ScenarioTest {
protected:
    void setPower(int percent) { d->ActiveBar1_ToolClick(QStringLiteral("Set power %1").arg(percent)); }
    // A three-level design, the target set.
    void design(int percent)
    {
        start();
        FillWorkingDesign(*d, 3, 3, nullptr);
        setPower(percent);
    }
    void writeProject(const QString &path, int percent)
    {
        design(percent);
        windows().scenarios->SaveScenario(WorkingBlockName, WorkingBlockName);
        ASSERT_FALSE(WriteProjectFile(path, d->vsFile).has_value());
    }
    tw::Windows &windows() { return tw::windows(*d); }
};

TEST_F(TargetPowerTest, EveryWayOfSettingItReachesBothHeadings)
{
    QTemporaryDir dir;
    const QString at90 = dir.filePath(QStringLiteral("ninety.Tallwick"));
    writeProject(at90, 90);
    struct Case {
        Way way;
        int from, to; // the template of New holds 80
    } const cases[] = {
        {Way::Toolbar, 80, 95}, {Way::Restore, 80, 90}, {Way::Restore, 95, 85},
        {Way::Open, 80, 90},    {Way::Open, 99, 90},    {Way::New, 90, 80},
        {Way::New, 85, 80},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << nameOf(c.way) << ", " << c.from << "% to " << c.to << "%");
        design(c.way == Way::Restore ? c.to : c.from);
        if (c.way == Way::Restore) {
            windows().scenarios->SaveScenario(QStringLiteral("kept"), QString());
            setPower(c.from);
        }
        d->ActiveBar1_ToolClick(QStringLiteral("gfrmMDES"));
        d->ActiveBar1_ToolClick(QStringLiteral("gfrmOptimal"));
        auto *mdes = d->FormAs<frmMDES>(tw::WindowId::frmMDES);
        auto *wizard = d->FormAs<frmOptimal>(tw::WindowId::frmOptimal);
        ASSERT_TRUE(mdes->isVisible() && wizard->isVisible());
        ASSERT_EQ(mdes->pnlMDESTop->Caption(), mdesHeading(c.from));
        ASSERT_TRUE(wizardHeadingNames(wizard->pnlFindPower->Caption(), c.from)) << wizard->pnlFindPower->Caption().toStdString();

        switch (c.way) {
        case Way::Toolbar: setPower(c.to); break;
        case Way::Restore: ASSERT_TRUE(windows().scenarios->RestoreScenario(QStringLiteral("kept"))); break;
        case Way::Open:
            script.queueAnswer(MsgAnswer::OK); // the work is marked changed
            script.queueOpen(at90);
            d->ActiveBar1->click(QStringLiteral("Open"));
            break;
        case Way::New:
            script.queueAnswer(MsgAnswer::OK);
            d->ActiveBar1->click(QStringLiteral("Clear"));
            break;
        }
        ASSERT_TRUE(script.allConsumed());
        ASSERT_DOUBLE_EQ(d->study().ReqPower, c.to / 100.0);
        EXPECT_EQ(mdes->pnlMDESTop->Caption(), mdesHeading(c.to));
        EXPECT_EQ(mdes->pnlMDES(0)->Caption(), QStringLiteral("Parameters have been changed."));
        EXPECT_TRUE(wizardHeadingNames(wizard->pnlFindPower->Caption(), c.to)) << wizard->pnlFindPower->Caption().toStdString();
    }
}

// A result the MDES window shows belongs to the project it was found for:
// Open and New leave no part of it, neither its Paste nor its status, and
// the heading names the new project's target.
TEST_F(TargetPowerTest, OpenAndNewLeaveNothingOfTheMdesWindowsResult)
{
    QTemporaryDir dir;
    const QString at90 = dir.filePath(QStringLiteral("ninety.Tallwick"));
    writeProject(at90, 90);
    struct Case {
        Way way;
        int from, to;
    } const cases[] = {{Way::Open, 80, 90}, {Way::New, 95, 80}};
    for (const Case &c : cases) {
        SCOPED_TRACE(nameOf(c.way));
        design(c.from);
        d->ActiveBar1_ToolClick(QStringLiteral("gfrmMDES"));
        auto *mdes = d->FormAs<frmMDES>(tw::WindowId::frmMDES);
        ASSERT_TRUE(mdes->isVisible());
        ASSERT_FALSE(mdes->cmdMDESClose(2)->isHidden()) << "no result to paste";
        const QString found = mdes->pnlMDES(0)->Caption();
        ASSERT_NE(found, QStringLiteral("Parameters have been changed."));

        script.queueAnswer(MsgAnswer::OK); // the work is marked changed
        if (c.way == Way::Open)
            script.queueOpen(at90);
        d->ActiveBar1->click(c.way == Way::Open ? QStringLiteral("Open") : QStringLiteral("Clear"));
        ASSERT_TRUE(script.allConsumed());
        const double effect = d->txtd->Value();
        EXPECT_TRUE(mdes->cmdMDESClose(2)->isHidden());
        EXPECT_EQ(mdes->pnlMDESTop->Caption(), mdesHeading(c.to));
        EXPECT_EQ(mdes->pnlMDES(0)->Caption(), QStringLiteral("Parameters have been changed."));
        EXPECT_EQ(mdes->pnlMDES(1)->Caption(), QStringLiteral("Click <Compute minimum effect size> below."));
        EXPECT_EQ(mdes->pnlMDESOuter->BackColor(), tw::fromRGB(d->PanelColors[0]));
        mdes->cmdMDESClose(2)->click(); // a press that reaches it all the same
        EXPECT_EQ(d->txtd->Value(), effect);
        EXPECT_TRUE(script.allConsumed());
    }
}
