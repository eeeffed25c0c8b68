/*
 * Exercises the window manager through SynchForms, which moves a window between 0 closed, 1 hidden
 * by the user, 2 suspended and 4 shown. SuspendForms and RestoreForms do this for a whole group,
 * and minimising, maximising and the exit question rely on the same states. Requests depend on the
 * current state, so the tests first bring a window to a known one. Besides the state number they
 * check its visible effects: the loaded form, its visibility and the menu tick.
 */
#include "designfixture.h"

#include "forms/geometry.h"
#include "host/alwaysontop.h"

#include <QCloseEvent>
#include <QCoreApplication>

namespace {
// Puts window n into a state by requests from closed.
void bringTo(Design &d, tw::WindowId n, int state)
{
    // A closed window ignores requests 1 and 2, so any other state is reached by showing the
    // window first. The caller must have closed it.
    if (state == 0)
        return;
    d.SynchForms(n, 4);
    if (state != 4)
        d.SynchForms(n, state);
}
} // namespace

TEST_F(DesignTest, SynchFormsStateTable)
{
    start();
    // current state -> state after requests 0, 1, 2, 3, 4
    struct Row {
        int from;
        int after[5];
    };
    // Request 3 is a restore: it turns 2 into 4 but leaves 1 alone, so a window the user hid does
    // not come back. Request 0 closes from 4 only; from 1 or 2 the state stays as it is.
    const Row rows[] = {{0, {0, 0, 0, 0, 4}}, {1, {1, 1, 1, 1, 4}}, {2, {2, 2, 2, 4, 4}}, {4, {0, 1, 2, 4, 4}}};
    const tw::WindowId n = tw::WindowId::frmGroupNames;
    for (const Row &r : rows) {
        for (int request = 0; request <= 4; ++request) {
            // The sequence ends closed from any starting state. A single 0 would not do, since it
            // has no effect on a hidden or suspended window; 4 followed by 0 does.
            d->SynchForms(n, 0);
            d->SynchForms(n, 1);
            d->SynchForms(n, 4);
            d->SynchForms(n, 0); // closed
            ASSERT_EQ(d->WindowStates[tw::slot(n)], 0);
            bringTo(*d, n, r.from);
            ASSERT_EQ(d->WindowStates[tw::slot(n)], r.from);
            d->SynchForms(n, request);
            const int want = r.after[request];
            EXPECT_EQ(d->WindowStates[tw::slot(n)], want) << "from " << r.from << " request " << request;
            EXPECT_EQ(d->ActiveBar1->tool(QStringLiteral("gfrmGroupNames"))->Checked(), want == 4);
            // Loaded goes with a wanted state other than 0: hidden and suspended windows keep
            // their form. In this table only the rows from 0 and 4 end in 0, and there the second
            // part is false too.
            EXPECT_EQ(d->loadedForm(n) != nullptr, want != 0 || (r.from != 0 && r.from != 4));
            if (SatelliteForm *f = d->loadedForm(n)) {
                EXPECT_EQ(f->isVisible(), want == 4);
            }
            // Make the test start from a closed window again.
            d->SynchForms(n, 4);
            d->SynchForms(n, 0);
        }
    }
}

TEST_F(DesignTest, FirstShowPlacesTheWindowAndLaterShowsDoNot)
{
    start();
    d->SynchForms(tw::WindowId::frmGroupNames, 4);
    SatelliteForm *f = d->loadedForm(tw::WindowId::frmGroupNames);
    ASSERT_NE(f, nullptr);
    const int W = tw::ScreenWidth(), H = tw::ScreenHeight();
    // The float factor and the cut to int must match the placement code, or the two can differ by
    // one unit.
    EXPECT_EQ(tw::Left(f), static_cast<int>(0.2f * float(W)));
    EXPECT_EQ(tw::Top(f), static_cast<int>(0.2f * float(H)));
    tw::Move(f, 300, 300);
    d->SynchForms(tw::WindowId::frmGroupNames, 1);
    d->SynchForms(tw::WindowId::frmGroupNames, 4);
    EXPECT_EQ(tw::Left(f), 300); // hidden by the user, shown where it was
    d->SynchForms(tw::WindowId::frmGroupNames, 0);
    d->SynchForms(tw::WindowId::frmGroupNames, 4);
    // Closing unloaded the old form, so the earlier pointer must not be used and is fetched again.
    f = d->loadedForm(tw::WindowId::frmGroupNames);
    EXPECT_EQ(tw::Left(f), static_cast<int>(0.2f * float(W))); // closed: placed again
}

TEST_F(DesignTest, SuspendAndRestoreBringBackExactlyTheShownWindows)
{
    start();
    d->SynchForms(tw::WindowId::frmDetails, 4);
    d->SynchForms(tw::WindowId::frmGroupNames, 4);
    d->SynchForms(tw::WindowId::frmLevelNames, 4);
    d->SynchForms(tw::WindowId::frmLevelNames, 1); // hidden by the user
    d->SynchForms(tw::WindowId::frmXVar, 4); // of the graph group
    d->SuspendForms(1);
    // Details, group names and the guide are in slots 3, 6 and 12 and go to 2. Level names, slot
    // 7, stays at 1 and slot 9 was not opened, so the restore below has nothing to bring back for
    // them. Slot 13 belongs to group 2 and is not touched by group 1.
    EXPECT_EQ(d->WindowStates[3], 2);
    EXPECT_EQ(d->WindowStates[6], 2);
    EXPECT_EQ(d->WindowStates[12], 2);
    EXPECT_EQ(d->WindowStates[7], 1);
    EXPECT_EQ(d->WindowStates[9], 0);
    EXPECT_EQ(d->WindowStates[13], 4);
    EXPECT_FALSE(d->ActiveBar1->tool(QStringLiteral("gfrmDetails"))->Checked());
    d->RestoreForms(1);
    EXPECT_EQ(d->WindowStates[3], 4);
    EXPECT_EQ(d->WindowStates[6], 4);
    EXPECT_EQ(d->WindowStates[12], 4);
    EXPECT_EQ(d->WindowStates[7], 1);
    EXPECT_EQ(d->WindowStates[9], 0);
    EXPECT_TRUE(d->ActiveBar1->tool(QStringLiteral("gfrmDetails"))->Checked());
    d->SuspendForms(2);
    EXPECT_EQ(d->WindowStates[13], 2);
    EXPECT_EQ(d->WindowStates[3], 4);
    d->RestoreForms(2);
    EXPECT_EQ(d->WindowStates[13], 4);
    d->SuspendForms(7); // another type does nothing
    EXPECT_EQ(d->WindowStates[3], 4);
    // Numbers without a window must be ignored, with the main window's state left as it was.
    d->SynchForms(static_cast<tw::WindowId>(21), 4); // no such window
    d->SynchForms(static_cast<tw::WindowId>(99), 4);
    EXPECT_EQ(d->WindowStates[1], 4);
}

TEST_F(DesignTest, MinimiseSuspendsAndMaximiseRestores)
{
    start();
    d->SynchForms(tw::WindowId::frmDetails, 4);
    d->setWindowState(Qt::WindowMinimized);
    EXPECT_EQ(d->WindowStates[3], 2);
    // Going through the normal size separates the two events: the restore is tied to reaching the
    // maximised state, not to leaving the minimised one.
    d->setWindowState(Qt::WindowNoState);
    EXPECT_EQ(d->WindowStates[3], 2); // the normal size brings nothing back
    d->setWindowState(Qt::WindowMaximized);
    EXPECT_EQ(d->WindowStates[3], 4);
}

// One exit attempt: whether data changed selects the text and title, and the answer decides
// whether the window closes.
struct ExitCase {
    bool dataChanged;
    tw::MsgAnswer answer;
    const char *text, *title;
};

class ExitTest : public DesignTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ExitTest, ConfirmationTextsAndAnswers)
{
    const ExitCase c = GetParam();
    start();
    d->SynchForms(tw::WindowId::frmDetails, 4);
    d->study().DataChanged = c.dataChanged;
    script.queueAnswer(c.answer);
    // A new close event starts out accepted, so after Cancel the window must have refused it
    // explicitly. sendEvent returns when the event is handled, so results can be checked at once.
    QCloseEvent e;
    QCoreApplication::sendEvent(d.get(), &e);
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_EQ(script.messages()[0].text.toStdString(), c.text);
    EXPECT_EQ(script.messages()[0].title.toStdString(), c.title);
    EXPECT_EQ(script.messages()[0].buttons, tw::MsgButtons::OKCancel);
    EXPECT_EQ(script.messages()[0].icon, tw::MsgIcon::Information);
    const bool ok = c.answer == tw::MsgAnswer::OK;
    EXPECT_EQ(e.isAccepted(), ok);
    EXPECT_EQ(ended, ok ? 1 : 0);
    EXPECT_EQ(d->WindowStates[3], 4); // restored whatever the answer
    // Asking must not alter the flag, or a second attempt after Cancel would show the other text.
    EXPECT_EQ(d->study().DataChanged, c.dataChanged);
}

// Both flags with both answers. The texts are compared whole, so their trailing spaces count.
INSTANTIATE_TEST_SUITE_P(
    Answers, ExitTest,
    ::testing::Values(
        ExitCase{true, tw::MsgAnswer::OK, "This will clear all data and saved scenarios. Ok to exit?         ",
                 "Confirmation needed"},
        ExitCase{true, tw::MsgAnswer::Cancel, "This will clear all data and saved scenarios. Ok to exit?         ",
                 "Confirmation needed"},
        ExitCase{false, tw::MsgAnswer::OK, "Ok to exit?                ", "Confirm exit"},
        ExitCase{false, tw::MsgAnswer::Cancel, "Ok to exit?                ", "Confirm exit"}));

TEST_F(DesignTest, SatelliteCloseBoxHidesOrUnloads)
{
    start();
    d->SynchForms(tw::WindowId::frmDetails, 4);
    QCloseEvent e;
    QCoreApplication::sendEvent(d->loadedForm(tw::WindowId::frmDetails), &e);
    EXPECT_EQ(d->WindowStates[3], 1); // hidden, kept loaded
    EXPECT_NE(d->loadedForm(tw::WindowId::frmDetails), nullptr);
    d->SynchForms(tw::WindowId::frmLevelNames, 4); // the level-names dialog unloads on close
    // A fresh event, because handling the first one may have changed its accepted flag.
    QCloseEvent e2;
    QCoreApplication::sendEvent(d->loadedForm(tw::WindowId::frmLevelNames), &e2);
    EXPECT_EQ(d->WindowStates[7], 0);
    EXPECT_EQ(d->loadedForm(tw::WindowId::frmLevelNames), nullptr);
}

TEST_F(DesignTest, GuideRequestsRedrawOrHideTheHighlight)
{
    start();
    // Frame 1 drawn round the name cells, as the guide does.
    d->DrawHighlightBox(true, 1, 60, 60, 125, d->txtName(2), d->txtName(1));
    // The panels are loaded on demand, so this stops the test before an absent one is used. Frame
    // 1 takes colour 0: frames count from 1, colours from 0.
    ASSERT_TRUE(d->HighlightPanels.loaded(0));
    EXPECT_TRUE(d->HighlightPanels(0)->isVisibleTo(d.get()));
    EXPECT_EQ(d->HighlightPanels(0)->BackColor(), tw::fromRGB(d->PanelColors[0]));
    d->SynchForms(tw::WindowId::frmTips, 1);
    // A frame consists of four panels, one for each side, and all must go.
    for (int s = 0; s < 4; ++s)
        EXPECT_FALSE(d->HighlightPanels(s)->isVisibleTo(d.get()));
    EXPECT_EQ(d->WindowStates[12], 1);
    d->SynchForms(tw::WindowId::frmTips, 0); // hidden: a close changes nothing, but the highlight is hidden again
    EXPECT_EQ(d->WindowStates[12], 1);
}

TEST_F(DesignTest, AlwaysOnTopKeepsTheWindowShown)
{
    start();
    d->SynchForms(tw::WindowId::frmGroupNames, 4);
    SatelliteForm *f = d->loadedForm(tw::WindowId::frmGroupNames);
    // Qt hides a widget when its window flags change, so the function has to show it again. -1
    // switches the flag on and 0 off.
    SetAlwaysOnTop(f, -1);
    EXPECT_TRUE(f->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(f->isVisible());
    SetAlwaysOnTop(f, 0);
    EXPECT_FALSE(f->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(f->isVisible());
}
