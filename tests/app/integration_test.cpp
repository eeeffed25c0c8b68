// The program's main paths on the real main window, one design of each
// outcome kind: change the design, run the optimal wizard and the MDES
// search, preview the report, step the guide to its end and open the
// variance windows. Every modal window is answered by script; after each
// step no modal window waits and every window is where its state says.
#include "engine/window/computefixture.h"
#include "optimal/windowfixture.h"

#include "composition/windows.h"
#include "forms/commandbar.h"
#include "guide/guide.h"
#include "guide/guideforms.h"
#include "guide/model/guide_design.h"
#include "guide/model/guide_frames.h"
#include "optimal/frmmdes.h"
#include "optimal/frmoptimal.h"
#include "reports/printform.h"
#include "reports/reports.h"
#include "variancewindow/varianceforms.h"

#include <QApplication>
#include <QPushButton>

namespace {

struct Kind {
    const char *outcome;
    int levels, at;
};

const Kind kKinds[] = {
    {"Mean difference W", 2, 2},
    {"Mean difference T", 3, 2},
    {"Odds ratio", 3, 3},
    {"Risk difference", 4, 3},
};

class IntegrationTest : public ComputeTest {
protected:
    tw::Tool *band1(const char *name) { return d->ActiveBar1->tool(QStringLiteral("Band1"), QString::fromLatin1(name)); }
    void click(const char *tool) { d->ActiveBar1_ToolClick(QString::fromLatin1(tool)); }

    void design(const Kind &k)
    {
        FillWorkingDesign(*d, k.levels, k.at, k.outcome);
        ASSERT_EQ(d->study().var.RandomizedAt, k.at);
    }

    // No modal window waits, and every loaded window is shown exactly when
    // its state says so; the wizard's and the MDES window's toolbar marks
    // follow their windows.
    void checkSettled(const char *step)
    {
        SCOPED_TRACE(step);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        for (int n = 2; n < int(d->WindowStates.size()); ++n) {
            SatelliteForm *f = d->loadedForm(static_cast<tw::WindowId>(n));
            const int state = d->WindowStates[static_cast<size_t>(n)];
            EXPECT_NE(state, 2) << "window " << n << " is left suspended";
            if (state == 4)
                EXPECT_TRUE(f && f->isVisible()) << "window " << n << " is marked shown";
            else if (f)
                EXPECT_FALSE(f->isVisible()) << "window " << n << " shows in state " << state;
        }
        for (auto [tool, n] : {std::pair{"gfrmOptimal", 17}, std::pair{"gfrmMDES", 18}})
            EXPECT_EQ(band1(tool)->Checked(), d->WindowStates[n] == 4) << tool;
    }

    // The report and the guide both take the roles from the window; each
    // agrees with the assignment level.
    void checkRoles(const Kind &k)
    {
        ASSERT_EQ(d->study().var.RandomizedAt, k.at);
        const tw::reports::ReportInputs in = tw::windows(*d).reports->ReadReportInputs();
        const tw::guide::GuideDesign g = tw::windows(*d).guide->guideDesign();
        ASSERT_EQ(in.NumLevels, k.levels);
        ASSERT_EQ(g.numLevels, k.levels);
        for (int lv = 1; lv <= k.levels; ++lv) {
            SCOPED_TRACE(lv);
            const char *role = lv > k.at ? "(Blocked)" : lv == k.at ? "(Randomized)" : "(Nested)";
            const tw::guide::Role guideRole = lv > k.at    ? tw::guide::Role::Blocked
                                              : lv == k.at ? tw::guide::Role::Randomized
                                                           : tw::guide::Role::Nested;
            EXPECT_EQ(in.level[lv].role, role);
            EXPECT_EQ(tw::guide::roleOf(g, lv), guideRole);
            EXPECT_EQ(QString::fromStdString(in.level[lv].name), g.levelNames[static_cast<size_t>(lv - 1)]);
        }
    }
};

// The number of levels and the assignment level changed as the user does,
// down and up again: the report and the guide follow each change.
TEST_F(IntegrationTest, RolesFollowEveryChangeOfTheAssignmentLevel)
{
    for (int levels : {4, 2, 3})
        for (int at = 1; at <= levels; ++at) {
            SCOPED_TRACE(testing::Message() << levels << " levels at " << at);
            d->txtLevels->setValue(levels);
            ASSERT_TRUE(d->ApplyNumLevels());
            ASSERT_TRUE(d->DoRandomize(at));
            checkRoles({"Mean difference W", levels, at});
        }
    EXPECT_TRUE(script.allConsumed());
}

TEST_F(IntegrationTest, MainPathsOfEveryOutcomeKind)
{
    for (const Kind &k : kKinds) {
        SCOPED_TRACE(testing::Message() << k.outcome << ", " << k.levels << " levels at " << k.at);
        // The guide panel stays open throughout, as a user would keep it.
        if (d->WindowStates[12] != 4)
            EXPECT_NO_THROW(click("gfrmTips"));
        design(k);
        ASSERT_EQ(d->study().calc.xValid, 1);
        checkRoles(k);
        checkSettled("design");

        // The optimal wizard: Compute, Paste, Close.
        EXPECT_NO_THROW(click("gfrmOptimal"));
        auto *w = d->FormAs<frmOptimal>(tw::WindowId::frmOptimal);
        ASSERT_TRUE(w->isVisible());
        w->cmdOpt(2)->click();
        ASSERT_FALSE(w->cmdOpt(3)->isHidden()) << w->pnlOptimalInner->Caption().toStdString();
        w->cmdOpt(3)->click();
        EXPECT_EQ(d->study().calc.xValid, 1);
        EXPECT_GE(d->study().calc.txtPower, d->study().ReqPower);
        checkSettled("optimal pasted");
        w->cmdOpt(4)->click();
        EXPECT_FALSE(w->isVisible());
        checkSettled("optimal closed");

        // The MDES search opens with its result; the tool closes it again.
        EXPECT_NO_THROW(click("gfrmMDES"));
        auto *m = d->FormAs<frmMDES>(tw::WindowId::frmMDES);
        ASSERT_TRUE(m->isVisible());
        const QString status = m->pnlMDES(0)->Caption();
        EXPECT_TRUE(status.startsWith(QStringLiteral("The m")) || status.startsWith(QStringLiteral("The h")))
            << status.toStdString();
        checkSettled("mdes");
        click("gfrmMDES");
        EXPECT_FALSE(m->isVisible());

        // The report preview, closed from its own bar.
        EXPECT_NO_THROW(click("gfrmPrint"));
        auto *p = qobject_cast<frmPrint *>(d->loadedForm(tw::WindowId::frmPrint));
        ASSERT_TRUE(p);
        EXPECT_TRUE(p->isVisible());
        EXPECT_GE(p->PageCount(), 1);
        // The satellites wait while the preview shows.
        EXPECT_EQ(d->WindowStates[12], 2);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        // Closed from its own bar, or by the main window's tool again.
        if (&k - kKinds == 0 || &k - kKinds == 2)
            p->ActiveBar1_ToolClick(QStringLiteral("Close"));
        else
            click("gfrmPrint");
        EXPECT_FALSE(p->isVisible());
        checkSettled("report closed");

        // The guide, Next to the last frame; every frame draws a text or a
        // section page.
        auto *t = d->FormAs<frmTips>(tw::WindowId::frmTips);
        ASSERT_TRUE(t->isVisible());
        d->TipFrame = 0;
        d->satellites().guideDotips(0);
        int steps = 0;
        while (d->TipFrame < tw::guide::LastFrame && steps < 400) {
            const int before = d->TipFrame;
            ASSERT_NO_THROW(t->frmClusterWizbutton(3)->click()) << "frame " << before;
            ASSERT_GT(d->TipFrame, before);
            const bool text = !t->frmClusterWizpnlTips->isHidden() && !t->frmClusterWizpnlTips->Caption().isEmpty();
            const bool section = !t->pnlSection->isHidden() && !t->pnlSection->Caption().isEmpty();
            EXPECT_TRUE(text || section) << "frame " << d->TipFrame;
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "frame " << d->TipFrame;
            ++steps;
        }
        EXPECT_EQ(d->TipFrame, tw::guide::LastFrame);
        checkSettled("guide at its end");

        // The variance windows, always on, then off again.
        EXPECT_NO_THROW(click("ICC Schematic always on"));
        EXPECT_TRUE(d->FormAs<frmDisplayICC>(tw::WindowId::frmDisplayICC)->isVisible());
        EXPECT_NO_THROW(click("TauSq Schematic always on"));
        EXPECT_EQ(d->FormAs<frmDisplayTauSq>(tw::WindowId::frmDisplayTauSq)->isVisible(), k.at < k.levels);
        checkSettled("variance windows");
        click("ICC Schematic always off");
        click("TauSq Schematic always off");
        EXPECT_FALSE(d->FormAs<frmDisplayICC>(tw::WindowId::frmDisplayICC)->isVisible());
        checkSettled("variance windows closed");
    }
    EXPECT_TRUE(script.allConsumed());
}

} // namespace
