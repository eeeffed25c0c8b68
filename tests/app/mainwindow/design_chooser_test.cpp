// The design chooser's rows on the real window, and the about window's
// shell and clipboard calls.
#include "designfixture.h"

#include "forms/geometry.h"
#include "mainwindow/frmabout.h"
#include "mainwindow/frmdesigns.h"
#include "mainwindow/model/design_chooser_model.h"

#include <QCloseEvent>
#include <QCoreApplication>

using namespace tw::design;

// The eight rows with a design are clicked one after another on the same window, so each case
// starts from the state the case before it left.
TEST_F(DesignTest, ChooserRowsPresetLevelsAssignmentAndOutcome)
{
    start();
    Design &w = *d;
    w.ActiveBar1->click("StdDesigns");
    frmDesigns *c = w.designChooser;
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->isVisible());
    EXPECT_EQ(c->windowTitle(), "Select design using standard design terminology");
    EXPECT_TRUE(c->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_NEAR(tw::toTwips(c->height()), 6510, 20);
    EXPECT_EQ(c->pnl(0)->Caption(), "Continuous outcomes");
    EXPECT_EQ(c->pnl(7)->Caption(), "Binary outcomes");
    for (int k : {0, 6, 7})
        EXPECT_TRUE(c->optA(k)->isHidden()) << k;

    // Start from what each choice must overwrite: within d, a risk difference.
    w.SetDataType("Risk difference");
    // This second call returns the outcome to means with DType 1 but leaves BinaryType at 3 from
    // the risk difference. A continuous row must therefore move DType from 1 to 2 and leave the 3
    // alone.
    w.SetDataType("Mean difference W");
    const auto names = levelNamesOf(w.study());
    const auto groups = groupNamesOf(w.study());
    // The order of the cases matters: rows 1 to 5 expect the untouched BinaryType 3, while rows 8
    // to 10 set it to 1 and keep DType at 2. A continuous row placed after a binary one would find
    // 1 instead of 3.
    struct Case { int row, levels, assigned, dataType, dType, binaryType; };
    const Case cases[] = {
        {1, 2, 1, 1, 2, 3}, {2, 2, 2, 1, 2, 3}, {3, 3, 3, 1, 2, 3}, {4, 3, 2, 1, 2, 3},
        {5, 4, 3, 1, 2, 3}, {8, 2, 2, 2, 2, 1}, {9, 3, 3, 2, 2, 1}, {10, 3, 2, 2, 2, 1},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << "row " << k.row);
        // Cleared on each pass, so that the flag found set below must come from this click.
        w.study().DataChanged = false;
        c->optA(k.row)->click();
        EXPECT_TRUE(c->optA(k.row)->Value());
        EXPECT_EQ(w.study().var.NumLevels, k.levels);
        EXPECT_EQ(w.study().var.RandomizedAt, k.assigned);
        EXPECT_EQ(w.study().screen.RandomizedLevel, k.assigned);
        EXPECT_EQ(w.study().var.DataType, k.dataType);
        EXPECT_EQ(w.study().var.DType, k.dType);
        EXPECT_EQ(w.study().var.BinaryType, k.binaryType);
        EXPECT_TRUE(w.study().DataChanged);
        EXPECT_EQ(levelNamesOf(w.study()), names);
        EXPECT_EQ(groupNamesOf(w.study()), groups);
        // All four check boxes follow the assignment level, also those of rows not in use: row 1
        // has two levels assigned at 1, yet boxes 2, 3 and 4 are checked. Row 5, assigned at 3 of
        // four levels, checks only box 4.
        for (int i = 1; i <= 4; ++i)
            EXPECT_EQ(w.chkMatch(i)->Value(), i > k.assigned ? 1 : 0) << "level " << i;
    }
    // Rows without a design do nothing.
    const int levels = w.study().var.NumLevels;
    // The handler is called directly because buttons 0 and 6 are hidden. Row 10 left three levels,
    // and that count must survive all three calls.
    c->optA_Click(6);
    c->optA_Click(0);
    c->optA_Click(42);
    EXPECT_EQ(w.study().var.NumLevels, levels);

    // Closing unloads it; the command builds it anew.
    c->close();
    // Qt carries out a deferred deletion only when its event is delivered, and no event loop runs
    // here. After this line c points to a deleted window, so the test goes on through
    // w.designChooser.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.designChooser.isNull());
    w.ShowDesignChooser();
    ASSERT_FALSE(w.designChooser.isNull());
    // The study still holds the design of row 10, but a new chooser starts with no row selected.
    for (int row = 1; row < ChooserRowCount; ++row)
        EXPECT_FALSE(w.designChooser->optA(row)->Value());
}

TEST_F(DesignTest, AboutWindowOpensAddressesThroughTheShell)
{
    start();
    Design &w = *d;
    struct Case { const char *panel; QString target; };
    const Case cases[] = {
        {"pnlB", "https://tallwick.example.org"},
        {"pnlD", "mailto:info@tallwick.example.org"},
        {"pnlE", "mailto:support@tallwick.example.org"},
    };
    for (const Case &k : cases) {
        bool closed = false;
        // The handler has to be queued before the About command, since it runs while the window is
        // open, inside the click below. That is also why it can capture locals of this pass by
        // reference.
        script.queueModal("frmAbout", [&](QDialog *dlg) {
            auto *about = qobject_cast<frmAbout *>(dlg);
            EXPECT_EQ(about->windowTitle(), "About Tallwick");
            EXPECT_EQ(about->pnlA->Caption(), QString("Tallwick") + QChar(13) + "Version 1.0.0" + QChar(13)
                                                  + "December 15, 2026");
            // A click on the product line or the telephone does nothing.
            emit about->pnlA->clicked();
            emit about->pnlF->clicked();
            // A result of 0 means that neither click has accepted the dialog.
            EXPECT_EQ(dlg->result(), 0);
            emit dlg->findChild<tw::CaptionPanel *>(k.panel)->clicked();
            closed = dlg->result() == QDialog::Accepted;
            return dlg->result();
        });
        // The list of targets grows over the passes, so it is compared with its earlier size.
        // Exactly one new entry also shows that the clicks on pnlA and pnlF opened nothing.
        const size_t before = script.shellTargets().size();
        w.ActiveBar1->click("About");
        ASSERT_EQ(script.shellTargets().size(), before + 1);
        EXPECT_EQ(script.shellTargets().back(), k.target);
        EXPECT_TRUE(closed) << k.panel;
    }
    // A failing shell closes the window all the same.
    script.setShellResult(false);
    bool closed = false;
    script.queueModal("frmAbout", [&](QDialog *dlg) {
        qobject_cast<frmAbout *>(dlg)->pnlB_Click();
        closed = dlg->result() == QDialog::Accepted;
        return dlg->result();
    });
    w.ShowAbout();
    EXPECT_TRUE(closed);
    // The expectations inside a queued handler count only if the handler ran; this confirms that
    // none was left over.
    EXPECT_TRUE(script.allConsumed());
}

TEST_F(DesignTest, PointerOnAnAddressCopiesIt)
{
    start();
    script.queueModal("frmAbout", [&](QDialog *dlg) {
        auto *about = qobject_cast<frmAbout *>(dlg);
        // Known text goes in first, so the first check passes only if the pointer really wrote to
        // the clipboard.
        script.clipboardSetText("earlier");
        emit about->pnlB->mouseEnter(0, 0, {});
        EXPECT_EQ(script.clipboardText(), "https://tallwick.example.org");
        emit about->pnlE->mouseEnter(0, 0, {});
        // The copied address is bare, whereas a click on the same panel opens it with the mailto:
        // prefix.
        EXPECT_EQ(script.clipboardText(), "support@tallwick.example.org");
        EXPECT_TRUE(script.shellTargets().empty());
        dlg->done(0);
        return 0;
    });
    d->ShowAbout();
}
