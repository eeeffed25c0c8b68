#include "ui/qtui.h"
#include "ui/scriptedui.h"

#include <QDialog>
#include <gtest/gtest.h>

using namespace tw;

TEST(ScriptedUi, MessagesAreRecordedAndAnsweredInOrder)
{
    ScriptedUi s;
    ScopedUi guard(s);
    s.queueAnswer(MsgAnswer::Cancel);
    s.queueAnswer(MsgAnswer::Yes);
    EXPECT_EQ(MsgBox(QStringLiteral("Ok to exit?                "), MsgButtons::OKCancel, MsgIcon::Information,
                     QStringLiteral("Confirm exit")),
              MsgAnswer::Cancel);
    EXPECT_EQ(ui().message({QStringLiteral("Apply changes?"), QStringLiteral("t"), MsgButtons::YesNoCancel,
                            MsgIcon::Question, 3}),
              MsgAnswer::Yes);
    ASSERT_EQ(s.messages().size(), 2u);
    EXPECT_EQ(s.messages()[0].text, "Ok to exit?                ");
    EXPECT_EQ(s.messages()[0].title, "Confirm exit");
    EXPECT_EQ(s.messages()[0].buttons, MsgButtons::OKCancel);
    EXPECT_EQ(s.messages()[0].icon, MsgIcon::Information);
    EXPECT_EQ(s.messages()[1].defaultButton, 3);
    EXPECT_TRUE(s.allConsumed());
}

TEST(ScriptedUi, AnUnexpectedModalFailsLoudly)
{
    ScriptedUi s;
    ScopedUi guard(s);
    EXPECT_THROW(MsgBox(QStringLiteral("surprise")), UnexpectedModal);
    EXPECT_THROW(ui().openFile({}), UnexpectedModal);
    EXPECT_THROW(ui().saveFile({}), UnexpectedModal);
    QDialog d;
    EXPECT_THROW(ui().runModal(&d, QStringLiteral("frmStart")), UnexpectedModal);
    s.queueModalResult(QStringLiteral("frmAlpha"), 1);
    EXPECT_THROW(ui().runModal(&d, QStringLiteral("frmStart")), UnexpectedModal); // not the one scripted
}

TEST(ScriptedUi, FilesShellClipboardAndModals)
{
    ScriptedUi s;
    ScopedUi guard(s);
    s.queueOpen(QStringLiteral("/tmp/a.Tallwick"));
    s.queueOpen(std::nullopt);
    s.queueSave(QStringLiteral("/tmp/b.Tallwick"));
    EXPECT_EQ(ui().openFile({QStringLiteral("Open"), {}, {}, {}}).value(), "/tmp/a.Tallwick");
    EXPECT_FALSE(ui().openFile({}).has_value());
    EXPECT_EQ(ui().saveFile({}).value(), "/tmp/b.Tallwick");
    EXPECT_EQ(s.fileRequests().front().title, "Open");

    EXPECT_TRUE(ui().shellOpen(QStringLiteral("mailto:someone@example.org")));
    EXPECT_EQ(s.shellTargets().back(), "mailto:someone@example.org");

    ui().clipboardSetText(QStringLiteral("copied"));
    EXPECT_EQ(ui().clipboardText(), "copied");
    ui().clipboardClear();
    EXPECT_EQ(ui().clipboardText(), "");

    QDialog d;
    bool ran = false;
    s.queueModal(QStringLiteral("frmStart"), [&](QDialog *dlg) {
        ran = dlg == &d;
        return 7;
    });
    EXPECT_EQ(ui().runModal(&d, QStringLiteral("frmStart")), 7);
    EXPECT_TRUE(ran);
    EXPECT_EQ(s.modalsShown().back(), "frmStart");
}

TEST(Ui, TheQtSeamIsTheDefault)
{
    Ui *qt = &ui();
    {
        ScriptedUi s;
        ScopedUi guard(s);
        EXPECT_EQ(&ui(), &s);
    }
    EXPECT_EQ(&ui(), qt);
}

TEST(QtUi, WithoutADisplayNothingWaitsForAPerson)
{
    // The tests run on the offscreen platform, where no one can answer.
    QtUi q;
    QDialog d;
    EXPECT_EQ(q.runModal(&d, QStringLiteral("frmStart")), QDialog::Rejected);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(q.message({QStringLiteral("Ok to exit?"), QStringLiteral("Confirm exit"), MsgButtons::OKCancel,
                         MsgIcon::Information, 2}),
              MsgAnswer::Cancel);
    EXPECT_EQ(q.message({QStringLiteral("Saved."), {}, MsgButtons::OK, MsgIcon::None, 1}), MsgAnswer::OK);
}
