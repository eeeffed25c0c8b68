// The refresh and the window manager announce: the satellites that follow
// them run, once each, in the order start-up connected them.
#include "designfixture.h"

#include "optimal/frmmdes.h"

#include <string>
#include <tuple>
#include <vector>

namespace {

// Wraps every listener so that its run is logged before the real one runs.
template <class... Args, class Log>
void recordRuns(Announcement<Args...> &a, Log log)
{
    for (auto &l : a.listeners)
        l.run = [name = l.name, run = l.run, log](Args... args) {
            log(name, args...);
            run(args...);
        };
}

} // namespace

TEST_F(DesignTest, RedisplayRunsTheSatellitesInTheOrderOfTheRefresh)
{
    start();
    struct Run {
        std::string name;
        QString alphaCaption; // what the grid showed when the listener ran
        int detailsLevel;
    };
    std::vector<Run> runs;
    recordRuns(d->Redisplayed, [&](const char *name) {
        runs.push_back({name, d->pnlAlphaTails->Caption(), d->DetailsLevel});
    });

    // Without redisplay nobody is told.
    d->DoRefresh(0);
    EXPECT_TRUE(runs.empty());

    d->txtAlpha->setValue(0.01);
    d->txtTails->setValue(1);
    d->DetailsLevel = d->study().var.NumLevels + 1; // a level the details must forget
    d->DetailsCol = 5;
    d->MdesRefresh = -1;
    d->FormAs<frmMDES>(tw::WindowId::frmMDES)->pnlMDES(0)->setCaption(QString());
    d->DoRefresh(-1);

    // The MDES window's status, the guide's current frame, the optimal-design
    // window, then the details window.
    const std::vector<std::string> order{"frmMDES status", "dotips", "ReDisplayOptimal", "GetDetails"};
    ASSERT_EQ(runs.size(), order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(runs[i].name, order[i]) << i;
        // Every caption of the grid is written before the satellites follow.
        EXPECT_EQ(runs[i].alphaCaption, QStringLiteral("Alpha = 0.010, one-tailed")) << order[i];
    }
    // The details cell is forgotten by the details, after the windows before it.
    EXPECT_EQ(runs[2].detailsLevel, d->study().var.NumLevels + 1);
    EXPECT_EQ(d->DetailsLevel, 0);
    EXPECT_EQ(d->DetailsCol, 0);
    // The real status listener ran; the window stays hidden.
    auto *mdes = qobject_cast<frmMDES *>(d->loadedForm(tw::WindowId::frmMDES));
    ASSERT_NE(mdes, nullptr);
    EXPECT_FALSE(mdes->isVisible());
    EXPECT_EQ(mdes->pnlMDES(0)->Caption(), QStringLiteral("Parameters have been changed."));

    // A second refresh runs each once more, in the same order.
    runs.clear();
    d->DoRefresh(-1);
    ASSERT_EQ(runs.size(), order.size());
    for (size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(runs[i].name, order[i]) << i;
}

TEST_F(DesignTest, RefreshRunsTheVarianceWindowsAroundTheComputation)
{
    start();
    struct Run {
        std::string name;
        int redisplay;   // what the refresh passed on, -2 for none
        bool computed;   // the computation had run when the listener ran
    };
    std::vector<Run> runs;
    constexpr double kUnset = -7; // no power the computation writes
    recordRuns(d->Refreshing, [&](const char *name, int redisplay) {
        runs.push_back({name, redisplay, d->study().calc.txtPower != kUnset});
    });
    recordRuns(d->Computed, [&](const char *name) { runs.push_back({name, -2, d->study().calc.txtPower != kUnset}); });
    recordRuns(d->Redisplayed, [&](const char *name) { runs.push_back({name, -2, true}); });

    // The ICC, tau-squared and effect-size entries before the computation;
    // without redisplay the cell counts and the result windows are not told.
    d->study().calc.txtPower = kUnset;
    d->DoRefresh(0);
    const std::vector<std::string> before{"SynchICC", "SynchTauSq", "ComputeES"};
    ASSERT_EQ(runs.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(runs[i].name, before[i]) << i;
        EXPECT_EQ(runs[i].redisplay, 0) << before[i];
        EXPECT_FALSE(runs[i].computed) << before[i];
    }
    EXPECT_NE(d->study().calc.txtPower, kUnset);

    // Redisplaying: the cell counts follow the computation, before the
    // windows that show the results.
    runs.clear();
    d->study().calc.txtPower = kUnset;
    d->DoRefresh(-1);
    const std::vector<std::string> order{"SynchICC",        "SynchTauSq", "ComputeES",        "SynchCellCounts",
                                         "frmMDES status", "dotips",     "ReDisplayOptimal", "GetDetails"};
    ASSERT_EQ(runs.size(), order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(runs[i].name, order[i]) << i;
        EXPECT_EQ(runs[i].computed, i >= 3) << order[i];
    }
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(runs[i].redisplay, -1) << order[i];
}

TEST_F(DesignTest, ARefreshRunsEachStepOnceAndTheWindowsDrawWhatItRan)
{
    start();
    std::vector<std::string> log;
    // The held study only: a window may compute on a copy of its own.
    d->study().stepRan = [&, held = &d->study()](const tw::Study &s, const char *step) {
        if (&s == held)
            log.push_back(std::string("step ") + step);
    };
    recordRuns(d->Refreshing, [&](const char *name, int) { log.push_back(std::string("draw ") + name); });
    recordRuns(d->Computed, [&](const char *name) { log.push_back(std::string("draw ") + name); });

    // The three variance steps, each once, then their windows in the same
    // order, then the computation; the cell counts after it when redisplaying.
    for (int redisplay : {0, -1}) {
        log.clear();
        d->DoRefresh(redisplay);
        std::vector<std::string> want{"step SynchICC",   "step SynchTauSq", "step ComputeES", "draw SynchICC",
                                      "draw SynchTauSq", "draw ComputeES",  "step Compute"};
        if (redisplay)
            want.push_back("draw SynchCellCounts");
        EXPECT_EQ(log, want) << redisplay;
    }
    d->study().stepRan = nullptr;
}

TEST_F(DesignTest, EveryWindowRequestIsAnnouncedAfterItIsApplied)
{
    start();
    std::vector<std::tuple<std::string, int, int, int>> runs; // name, window, request, state then
    recordRuns(d->FormSynched, [&](const char *name, tw::WindowId form, int request) {
        runs.emplace_back(name, static_cast<int>(form), request, d->WindowStates[tw::slot(form)]);
    });

    d->SynchForms(tw::WindowId::frmScenarios, 4);
    d->SynchForms(tw::WindowId::frmScenarios, 1);
    d->SynchForms(tw::WindowId::frmTips, 1);
    d->SynchForms(tw::WindowId::frmTips, 0); // changes nothing, still announced
    d->SynchForms(static_cast<tw::WindowId>(21), 4); // no such window: nothing happens
    const std::vector<std::tuple<std::string, int, int, int>> want{
        {"guide", 9, 4, 4}, {"guide", 9, 1, 1}, {"guide", 12, 1, 1}, {"guide", 12, 0, 1}};
    EXPECT_EQ(runs, want);
}
