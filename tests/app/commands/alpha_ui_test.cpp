/*
 * Drives the alpha dialog, the alpha and tails check marks and the alpha panel on the design
 * window, with scripted answers for the boxes. editAlpha queues a script for frmAlpha and clicks
 * its tool, so checks inside the script see the main window while the dialog is up, and those
 * after the call see what it left behind. WindowStates[2] follows the dialog: 4 while it is open,
 * 0 once it has closed. An answer must be queued before the action that shows its box.
 */
#include "../mainwindow/designfixture.h"

#include "mainwindow/grid/frmalpha.h"

#include <QMenu>
#include <QPushButton>

using tw::MsgAnswer;

namespace {

bool marked(Design &d, const char *tool)
{
    return d.ActiveBar1->tool(QStringLiteral("popAlpha"), QString::fromLatin1(tool))->Checked();
}

// Runs the alpha dialog through its tool with a script for the time it shows.
void editAlpha(Design &d, tw::ScriptedUi &s, std::function<void(frmAlpha &)> script)
{
    // Queued before the click, since the click shows the dialog and runs the script before it
    // returns. A failed cast is recorded and the script skipped, so that no null form is
    // dereferenced.
    s.queueModal(QStringLiteral("frmAlpha"), [script](QDialog *dlg) {
        auto *f = qobject_cast<frmAlpha *>(dlg);
        EXPECT_NE(f, nullptr);
        if (f)
            script(*f);
        return 0;
    });
    d.ActiveBar1->click(QStringLiteral("gfrmAlpha"));
}

} // namespace

TEST_F(DesignTest, AlphaOkChecksItsBounds)
{
    start();
    Design &w = *d;
    editAlpha(w, script, [&](frmAlpha &f) {
        // While the dialog is open the main window shows no settled values: both panels read as in
        // process and the mark for 0.05 is off.
        EXPECT_EQ(w.pnlAlphaTails->Caption(), QStringLiteral("In process ..."));
        EXPECT_EQ(w.pnlPower->Caption(), QStringLiteral("In process ..."));
        EXPECT_FALSE(marked(w, "Alpha = 0.05"));
        EXPECT_EQ(f.txtAlpha->Value(), w.txtAlpha->Value());
        EXPECT_TRUE(w.ActiveBar1->tool(QStringLiteral("gfrmAlpha"))->Checked());
        struct Case {
            double v;
            const char *message;
        };
        // Each value lies just outside a bound; its refusal must leave the dialog open and the
        // main window's alpha untouched.
        for (const Case &c : {Case{0.0009, "Alpha must be .001 or higher         "},
                              Case{0.491, "Alpha must be .49 or lower         "}}) {
            script.queueAnswer(MsgAnswer::OK);
            f.txtAlpha->setValue(c.v);
            f.cmdOk->click();
            EXPECT_EQ(script.messages().back().text, QString::fromLatin1(c.message));
            EXPECT_EQ(script.messages().back().title, QStringLiteral("Alpha"));
            EXPECT_EQ(w.WindowStates[2], 4); // the dialog stays
            EXPECT_NE(w.txtAlpha->Value(), c.v);
        }
        f.txtAlpha->setValue(0.025);
        f.cmdOk->click();
        EXPECT_EQ(w.WindowStates[2], 0);
    });
    EXPECT_EQ(w.txtAlpha->Value(), 0.025);
    // 0.025 lies within the bounds but has no tool of its own, so none of the marks may come on.
    for (const char *t : {"Alpha = 0.01", "Alpha = 0.05", "Alpha = 0.10", "Alpha = 0.20"})
        EXPECT_FALSE(marked(w, t)) << t;
    EXPECT_EQ(w.pnlAlphaTails->Caption(), QStringLiteral("Alpha = 0.025, two-tailed"));
    EXPECT_FALSE(w.ActiveBar1->tool(QStringLiteral("gfrmAlpha"))->Checked());
    EXPECT_TRUE(script.allConsumed());
}

TEST_F(DesignTest, AlphaBoundsThemselvesAreAccepted)
{
    start();
    for (double v : {0.001, 0.49}) {
        editAlpha(*d, script, [&](frmAlpha &f) {
            f.txtAlpha->setValue(v);
            f.cmdOk->click();
        });
        EXPECT_EQ(d->txtAlpha->Value(), v);
    }
    // From 0.49, which has no tool, back to 0.05, so the mark must come on again.
    editAlpha(*d, script, [&](frmAlpha &f) {
        f.txtAlpha->setValue(0.05);
        f.cmdOk->click();
    });
    EXPECT_TRUE(marked(*d, "Alpha = 0.05"));
    EXPECT_TRUE(script.messages().empty());
}

TEST_F(DesignTest, AlphaCloseBoxAsksYesNoCancel)
{
    start();
    Design &w = *d;
    const double before = w.txtAlpha->Value();
    editAlpha(w, script, [&](frmAlpha &f) {
        f.txtAlpha->setValue(0.03);
        // Cancel keeps the dialog open.
        script.queueAnswer(MsgAnswer::Cancel);
        f.close();
        const tw::MsgRequest &ask = script.messages().back();
        EXPECT_EQ(ask.text, QStringLiteral("Apply changes to alpha?          "));
        EXPECT_EQ(ask.title, QStringLiteral("Apply changes?"));
        EXPECT_EQ(ask.buttons, tw::MsgButtons::YesNoCancel);
        // Counted from the left, button 3 of Yes, No, Cancel is Cancel, the answer that keeps the
        // dialog open.
        EXPECT_EQ(ask.defaultButton, 3);
        EXPECT_EQ(w.WindowStates[2], 4);
        // Yes with a value out of bounds: refused, the dialog stays.
        f.txtAlpha->setValue(0.6);
        script.queueAnswer(MsgAnswer::Yes);
        // Answers are taken in the order queued: Yes goes to the question, OK to the refusal that
        // follows it.
        script.queueAnswer(MsgAnswer::OK);
        f.close();
        EXPECT_EQ(script.messages().back().text, QStringLiteral("Alpha must be .49 or lower         "));
        EXPECT_EQ(w.WindowStates[2], 4);
        // No closes it and keeps the old alpha.
        script.queueAnswer(MsgAnswer::No);
        f.close();
        EXPECT_EQ(w.WindowStates[2], 0);
    });
    EXPECT_EQ(w.txtAlpha->Value(), before);
    EXPECT_TRUE(marked(w, "Alpha = 0.05"));

    // Yes with a good value applies it.
    editAlpha(w, script, [&](frmAlpha &f) {
        f.txtAlpha->setValue(0.2);
        script.queueAnswer(MsgAnswer::Yes);
        f.close();
        EXPECT_EQ(w.WindowStates[2], 0);
    });
    EXPECT_EQ(w.txtAlpha->Value(), 0.2);
    EXPECT_TRUE(marked(w, "Alpha = 0.20"));

    // Unchanged: no question.
    const size_t asked = script.messages().size();
    editAlpha(w, script, [&](frmAlpha &f) { f.close(); });
    EXPECT_EQ(script.messages().size(), asked);
    EXPECT_EQ(w.WindowStates[2], 0);
    EXPECT_TRUE(script.allConsumed());
}

TEST_F(DesignTest, TailsMarksFollowTheValue)
{
    start();
    d->txtTails->setValue(2);
    d->TailsApply();
    EXPECT_TRUE(marked(*d, "Two-tailed test"));
    EXPECT_FALSE(marked(*d, "One-tailed test"));
    // 1.5 matches neither tool, so the mark that 2 set must go off rather than linger.
    d->txtTails->setValue(1.5);
    d->TailsApply();
    EXPECT_FALSE(marked(*d, "Two-tailed test"));
    EXPECT_FALSE(marked(*d, "One-tailed test"));
}

TEST_F(DesignTest, AlphaPanelMouse)
{
    start();
    // The first argument decides the reaction: 2 opens the popAlpha menu, 1 brings up tip frame
    // 15.
    emit d->pnlAlphaTails->mouseDown(2, 0, QPoint());
    EXPECT_EQ(d->ActiveBar1->lastPopup(), QStringLiteral("popAlpha"));
    d->ActiveBar1->band(QStringLiteral("popAlpha"))->menu()->hide();
    d->SynchForms(tw::WindowId::frmTips, 1);
    emit d->pnlAlphaTails->mouseDown(1, 0, QPoint());
    EXPECT_EQ(d->TipFrame, 15);
    EXPECT_EQ(d->WindowStates[12], 4);
}
