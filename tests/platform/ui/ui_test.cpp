#include "ui/qtui.h"
#include "ui/scriptedui.h"
#include "../../support/desktopenv.h"
#include "../../support/savedialog.h"

#include <QCursor>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QGuiApplication>
#include <gtest/gtest.h>
#include <memory>
#include <csignal>
#include <sys/types.h>
#include <optional>
#include <vector>

using namespace tw;

namespace {

// Takes the reports of unanswered windows for its lifetime instead of
// failing the test, so that a test can look at them.
class CaughtUnanswered {
public:
    CaughtUnanswered()
        : m_previous(setUnansweredHandler([this](const QString &what) { m_seen << what; }))
    {
    }
    ~CaughtUnanswered() { setUnansweredHandler(std::move(m_previous)); }
    const QStringList &seen() const { return m_seen; }

private:
    UnansweredHandler m_previous;
    QStringList m_seen;
};

} // namespace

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
    const CaughtUnanswered caught;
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
    // Each is reported even where the code that showed it catches the
    // exception; the window scripted but never shown when the guard ends.
    ASSERT_EQ(caught.seen().size(), 6);
    EXPECT_TRUE(caught.seen()[0].contains(QStringLiteral("surprise")));
    EXPECT_TRUE(caught.seen()[4].contains(QStringLiteral("window frmStart")));
    EXPECT_EQ(caught.seen()[5], "Scripted answers left unused: window frmAlpha");
}

TEST(ScriptedUi, AnswersLeftUnusedAreReportedWhenTheGuardEnds)
{
    const CaughtUnanswered caught;
    {
        ScriptedUi s;
        ScopedUi guard(s);
        s.queueAnswer(MsgAnswer::Yes);
        s.queueAnswer(MsgAnswer::No);
        s.queueOpen(QStringLiteral("/tmp/a.Tallwick"));
        s.queueSave(std::nullopt);
        s.queueModalResult(QStringLiteral("frmStart"), 0);
        EXPECT_EQ(MsgBox(QStringLiteral("Apply changes?"), MsgButtons::YesNo), MsgAnswer::Yes);
        EXPECT_TRUE(caught.seen().isEmpty());
    }
    EXPECT_EQ(caught.seen(), QStringList{"Scripted answers left unused: message answer 7, open dialog answer "
                                         "\"/tmp/a.Tallwick\", save dialog answer \"(cancel)\", window frmStart"});
    {
        ScriptedUi s;
        ScopedUi guard(s);
        s.queueAnswer(MsgAnswer::OK);
        MsgBox(QStringLiteral("Saved."));
    }
    EXPECT_EQ(caught.seen().size(), 1); // all taken: nothing more
}

TEST(ScopedUi, ANestedGuardGivesBackTheOuterScript)
{
    ScriptedUi outer;
    ScopedUi outerGuard(outer);
    {
        ScriptedUi inner;
        ScopedUi innerGuard(inner);
        EXPECT_EQ(&ui(), &inner);
        inner.queueAnswer(MsgAnswer::No);
        EXPECT_EQ(MsgBox(QStringLiteral("inner")), MsgAnswer::No);
    }
    // The outer script answers again, not the offscreen default.
    EXPECT_EQ(installedUi(), &outer);
    outer.queueAnswer(MsgAnswer::Retry);
    EXPECT_EQ(MsgBox(QStringLiteral("outer"), MsgButtons::RetryCancel, MsgIcon::None, {}, 2), MsgAnswer::Retry);
    ASSERT_EQ(outer.messages().size(), 1u);
    EXPECT_EQ(outer.messages()[0].text, "outer");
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

    bool opened = false;
    ui().shellOpen(QStringLiteral("mailto:someone@example.org"), [&](bool o) { opened = o; });
    EXPECT_TRUE(opened);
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
    // The tests run on the offscreen platform, where no one can answer:
    // each window is reported as unanswered.
    const CaughtUnanswered caught;
    QtUi q;
    QDialog d;
    EXPECT_EQ(q.runModal(&d, QStringLiteral("frmStart")), QDialog::Rejected);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(q.message({QStringLiteral("Ok to exit?"), QStringLiteral("Confirm exit"), MsgButtons::OKCancel,
                         MsgIcon::Information, 2}),
              MsgAnswer::Cancel);
    EXPECT_EQ(q.message({QStringLiteral("Saved."), {}, MsgButtons::OK, MsgIcon::None, 1}), MsgAnswer::OK);
    EXPECT_EQ(caught.seen(), (QStringList{"frmStart: no display, closed without a choice",
                                          "Confirm exit: Ok to exit? (no display: answered with the default button)",
                                          "Tallwick: Saved. (no display: answered with the first button)"}));
}

namespace {

// The shape the application's override cursor shows; nothing overridden
// reads as the window's own pointer.
std::optional<Qt::CursorShape> overridden()
{
    const QCursor *c = QGuiApplication::overrideCursor();
    return c ? std::optional<Qt::CursorShape>(c->shape()) : std::nullopt;
}

} // namespace

TEST(BusyPointer, ShownForTheGuardsLifetimeOnEveryWayOut)
{
    ScriptedUi s;
    ScopedUi guard(s);
    {
        const BusyPointer busy;
        EXPECT_EQ(s.busyDepth(), 1);
        {
            BusyPointer inner;
            EXPECT_EQ(s.busyDepth(), 2);
            inner.end();
            EXPECT_EQ(s.busyDepth(), 1);
            inner.end(); // taken off once only
            EXPECT_EQ(s.busyDepth(), 1);
        }
        EXPECT_EQ(s.busyDepth(), 1);
    }
    EXPECT_EQ(s.busyDepth(), 0);
    // An exception and a refused request leave by the same door.
    s.queueAnswer(MsgAnswer::Cancel);
    const auto refusal = [] {
        const BusyPointer busy;
        if (MsgBox(QStringLiteral("Ok to proceed?"), MsgButtons::OKCancel) == MsgAnswer::Cancel)
            return false;
        return true;
    };
    EXPECT_FALSE(refusal());
    {
        const CaughtUnanswered caught;
        EXPECT_THROW(
            {
                const BusyPointer busy;
                MsgBox(QStringLiteral("nobody expects this"));
            },
            UnexpectedModal);
        EXPECT_EQ(caught.seen().size(), 1);
    }
    EXPECT_EQ(s.busyDepth(), 0);
    EXPECT_EQ(s.busyBegins(), 4);
    EXPECT_EQ(s.busyEnds(), 4);
    EXPECT_EQ(s.messageBusyDepths(), (std::vector<int>{1, 1}));
}

TEST(BusyPointer, TheScriptedSeamRecordsThePointerOfEveryModal)
{
    ScriptedUi s;
    ScopedUi guard(s);
    s.queueOpen(std::nullopt);
    s.queueSave(std::nullopt);
    s.queueModalResult(QStringLiteral("frmStart"), 0);
    QDialog d;
    ui().openFile({});
    {
        const BusyPointer busy;
        ui().saveFile({});
        ui().runModal(&d, QStringLiteral("frmStart"));
    }
    EXPECT_EQ(s.fileBusyDepths(), (std::vector<int>{0, 1}));
    EXPECT_EQ(s.modalBusyDepths(), (std::vector<int>{1}));
    // An end without a begin is counted but never goes below nothing.
    s.busyEnd();
    EXPECT_EQ(s.busyDepth(), 0);
    EXPECT_EQ(s.busyEnds(), 2);
}

TEST(QtUi, TheBusyPointerIsTheWaitCursorAndModalsWaitWithTheNormalOne)
{
    const CaughtUnanswered caught; // the offscreen windows below
    QtUi q;
    ASSERT_FALSE(overridden());
    {
        // Nothing is busy: a modal leaves the pointer alone.
        const WaitingPointer waiting;
        EXPECT_FALSE(overridden());
    }
    q.busyBegin();
    EXPECT_EQ(overridden(), Qt::WaitCursor);
    {
        const WaitingPointer waiting;
        EXPECT_EQ(overridden(), Qt::ArrowCursor);
        // Busy again inside the modal: the hourglass until that ends.
        q.busyBegin();
        EXPECT_EQ(overridden(), Qt::WaitCursor);
        q.busyEnd();
        EXPECT_EQ(overridden(), Qt::ArrowCursor);
    }
    EXPECT_EQ(overridden(), Qt::WaitCursor);
    // The modals of the seam answer and give the hourglass back.
    EXPECT_EQ(q.message({QStringLiteral("Saved."), {}, MsgButtons::OK, MsgIcon::None, 1}), MsgAnswer::OK);
    QDialog d;
    q.runModal(&d, QStringLiteral("frmStart"));
    EXPECT_EQ(overridden(), Qt::WaitCursor);
    q.busyEnd();
    EXPECT_FALSE(overridden());
    q.busyEnd(); // one end too many changes nothing
    EXPECT_FALSE(overridden());
}

namespace {

// An answer of the seam's, kept where the test can read it after the test
// has gone, should the opener answer that late.
struct Answer {
    std::shared_ptr<std::optional<bool>> opened = std::make_shared<std::optional<bool>>();
    Ui::OpenAnswer take() const
    {
        return [o = opened](bool v) { *o = v; };
    }
    bool came() const { return opened->has_value(); }
};

QString makeFile(const QTemporaryDir &dir, const QString &name)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write("%PDF-1.4\n");
    return path;
}

} // namespace

// Whether a document opened is the desktop opener's own answer, its exit
// status, heard after the call: each is given the one argument it opens.
// ImageMagick's entry names image/pdf, an alias of PDF's type, which the
// opener does not take for a viewer of PDFs.
TEST(QtUi, WhetherADocumentOpenedIsTheOpenersAnswer)
{
    QTemporaryDir dir;
    const QString pdf = makeFile(dir, QStringLiteral("manual.pdf"));
    struct Case {
        const char *what;
        QByteArray lines;
        QString target;
        bool opened;
    };
    const Case cases[] = {
        {"no method available (3)", testsupport::kNoMethod, pdf, false},
        {"the action failed (4)", "exit 4\n", pdf, false},
        {"killed", "kill -9 $$\n", pdf, false},
        {"opened (0)", "exit 0\n", pdf, true},
        {"an address, opened", "exit 0\n", QStringLiteral("mailto:someone@example.org"), true},
        {"an address, no method", testsupport::kNoMethod, QStringLiteral("https://tallwick.example.org"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TestDesktop desktop(c.lines);
        desktop.entry(QStringLiteral("display-im6.q16.desktop"), "Exec=sh %f\nMimeType=image/pdf;\n");
        const Answer answer;
        QtUi().shellOpen(c.target, answer.take());
        EXPECT_FALSE(answer.came()) << "answered inside the call";
        ASSERT_TRUE(testsupport::WaitFor([&] { return answer.came(); })) << "the opener's answer never came";
        EXPECT_EQ(answer.opened->value(), c.opened);
        EXPECT_EQ(desktop.calls(), (QStringList{QStringLiteral("1"), c.target}));
    }
}

// An opener that cannot be started, or none on the PATH, answers that
// nothing opened, after the call too.
TEST(QtUi, AnOpenerThatCannotStartAnswersNotOpened)
{
    QTemporaryDir dir;
    const QString pdf = makeFile(dir, QStringLiteral("manual.pdf"));
    {
        SCOPED_TRACE("its interpreter is missing");
        testsupport::TestDesktop desktop("exit 0\n");
        QFile f(desktop.opener());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("#!/no/such/interpreter\n");
        f.close();
        const Answer answer;
        QtUi().shellOpen(pdf, answer.take());
        EXPECT_FALSE(answer.came());
        ASSERT_TRUE(testsupport::WaitFor([&] { return answer.came(); }));
        EXPECT_FALSE(answer.opened->value());
    }
    {
        SCOPED_TRACE("no opener on the PATH");
        testsupport::TestDesktop desktop("exit 0\n");
        const QString empty = dir.filePath(QStringLiteral("empty"));
        ASSERT_TRUE(QDir().mkpath(empty));
        ::setenv("PATH", QFile::encodeName(empty).constData(), 1); // given back by the desktop
        const Answer answer;
        QtUi().shellOpen(pdf, answer.take());
        EXPECT_FALSE(answer.came());
        ASSERT_TRUE(testsupport::WaitFor([&] { return answer.came(); }));
        EXPECT_FALSE(answer.opened->value());
    }
}

// A name that starts with '-' reaches the opener as a path, never as one of
// its options.
TEST(QtUi, ADocumentNamedLikeAnOptionIsGivenByItsPath)
{
    QTemporaryDir dir;
    makeFile(dir, QStringLiteral("-manual.pdf"));
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    testsupport::TestDesktop desktop("exit 0\n");
    const Answer answer;
    QtUi().shellOpen(QStringLiteral("-manual.pdf"), answer.take());
    const QString expected = QDir::currentPath() + QStringLiteral("/-manual.pdf");
    QDir::setCurrent(before);
    ASSERT_TRUE(testsupport::WaitFor([&] { return answer.came(); }));
    EXPECT_TRUE(answer.opened->value());
    EXPECT_EQ(desktop.calls(), (QStringList{QStringLiteral("1"), expected}));
}

// An opener that runs on (the viewer it started stays open) holds nothing:
// the call has returned and the program goes on; its end is heard when it
// comes, a kill read as not opened.
TEST(QtUi, AnOpenerThatRunsOnBlocksNothing)
{
    QTemporaryDir dir;
    const QString pdf = makeFile(dir, QStringLiteral("manual.pdf"));
    const QString pidFile = dir.filePath(QStringLiteral("pid"));
    testsupport::TestDesktop desktop("echo $$ > '" + QFile::encodeName(pidFile) + ".new'\nmv '"
                                     + QFile::encodeName(pidFile) + ".new' '" + QFile::encodeName(pidFile)
                                     + "'\nexec sleep 100000\n");
    const Answer answer;
    QtUi().shellOpen(pdf, answer.take());
    ASSERT_TRUE(testsupport::WaitFor([&] { return QFile::exists(pidFile); })) << "the opener did not start";
    QFile f(pidFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const pid_t pid = f.readAll().trimmed().toInt();
    ASSERT_GT(pid, 0);
    // Not left running where an assertion below fails.
    const std::unique_ptr<void, std::function<void(void *)>> ended(reinterpret_cast<void *>(1), [&](void *) {
        if (!answer.came())
            ::kill(pid, SIGKILL);
    });
    // The event loop runs while the opener does.
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    ASSERT_TRUE(testsupport::WaitFor([&] { return ran; }));
    EXPECT_FALSE(answer.came());
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    ASSERT_TRUE(testsupport::WaitFor([&] { return answer.came(); }));
    EXPECT_FALSE(answer.opened->value());
}

// The scripted seam hands its requests on to the Qt one where told, and
// records each and its answer.
TEST(ScriptedUi, ShellRequestsHandedOnHearTheDesktopsAnswer)
{
    QTemporaryDir dir;
    const QString pdf = makeFile(dir, QStringLiteral("manual.pdf"));
    ScriptedUi s;
    ScopedUi guard(s);
    s.setShellResult(false);
    bool told = true;
    ui().shellOpen(pdf, [&](bool opened) { told = opened; });
    EXPECT_FALSE(told); // scripted: at once
    QtUi qt;
    s.setShellSeam(&qt);
    testsupport::TestDesktop desktop(testsupport::kNoMethod);
    ui().shellOpen(pdf);
    ASSERT_TRUE(testsupport::WaitFor([&] { return s.shellAnswers().size() == 2; }));
    EXPECT_EQ(s.shellAnswers(), (std::vector<bool>{false, false}));
    EXPECT_EQ(s.shellTargets(), (std::vector<QString>{pdf, pdf}));
    EXPECT_EQ(desktop.calls(), (QStringList{QStringLiteral("1"), pdf}));
}

// A name longer than the system takes is taken by the save dialog, by its
// Save button as by Return, as one long only in bytes is: the save then says
// why the system refuses it. What the dialog gives is the name typed.
TEST(QtUi, TheSaveDialogTakesANameTheSystemWillNotTake)
{
    QTemporaryDir dir;
    const QString face = QString::fromUcs4(U"\U0001F600");
    struct Case {
        const char *what;
        QString name;
        bool byReturn;
    };
    const Case cases[] = {
        {"256 letters, Save", QString(247, u'n') + QStringLiteral(".Tallwick"), false},
        {"256 letters, Return", QString(247, u'n') + QStringLiteral(".Tallwick"), true},
        {"300 letters, Return", QString(291, u'n') + QStringLiteral(".Tallwick"), true},
        {"256 bytes of 4-byte letters, Return", face.repeated(64), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        bool enabled = false, stuck = false, found = false;
        QTimer::singleShot(0, [&] {
            const ShownSaveDialog shown = nameTyped(c.name, found);
            if (!shown.save)
                return;
            enabled = shown.save->isEnabled();
            if (c.byReturn) {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                QApplication::sendEvent(shown.edit, &press);
            } else {
                shown.save->click();
            }
            // Not taken: closed here, so that nothing waits for a person.
            if (shown.dialog->isVisible()) {
                stuck = true;
                shown.dialog->reject();
            }
        });
        const std::optional<QString> chosen =
            QtUi().saveFile({QStringLiteral("Save as"), QStringLiteral("Tallwick files (*.Tallwick)"), dir.path(), {}});
        ASSERT_TRUE(found) << "no save dialog showed";
        EXPECT_TRUE(enabled) << "Save greyed out";
        EXPECT_FALSE(stuck) << "the dialog did not take the name";
        EXPECT_EQ(chosen.value_or(QString()), QDir(dir.path()).filePath(c.name));
    }
}

// As Save is pressed, the save dialog tells whether the name held no file:
// a new name does; an existing file, which the dialog asks to replace,
// does not. Scripted the same way, the seam tells the same.
TEST(QtUi, TheSaveDialogTellsWhetherTheNameHeldNoFile)
{
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("there.Tallwick"));
    {
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    struct Case {
        const char *what;
        QString name;
        bool heldNoFile;
    };
    const Case cases[] = {
        {"a new name", QStringLiteral("new.Tallwick"), true},
        {"the name of a file", QStringLiteral("there.Tallwick"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        bool found = false, askedToReplace = false;
        // The dialog's question to replace a file, answered Yes.
        QTimer::singleShot(0, [&] { savePressed(c.name, QMessageBox::Yes, found, askedToReplace); });
        bool heldNoFile = !c.heldNoFile;
        FileRequest request{QStringLiteral("Save as"), QStringLiteral("Tallwick files (*.Tallwick)"), dir.path(), {}};
        request.nameHeldNoFile = &heldNoFile;
        const std::optional<QString> chosen = QtUi().saveFile(request);
        ASSERT_TRUE(found) << "no save dialog showed";
        EXPECT_EQ(chosen.value_or(QString()), QDir(dir.path()).filePath(c.name));
        EXPECT_EQ(askedToReplace, !c.heldNoFile);
        EXPECT_EQ(heldNoFile, c.heldNoFile);

        ScriptedUi script;
        script.queueSave(QDir(dir.path()).filePath(c.name));
        bool scripted = !c.heldNoFile;
        FileRequest again;
        again.nameHeldNoFile = &scripted;
        script.saveFile(again);
        EXPECT_EQ(scripted, c.heldNoFile);
    }
}

// A name typed without a suffix gets the default one before the save dialog
// looks for a file at it: the dialog asks to replace the file of that name
// (No keeps the dialog open; it is then cancelled), and for a new name gives
// it with the suffix, having held no file. The scripted seam gives the name
// the real dialog gave.
TEST(QtUi, TheSaveDialogAddsTheDefaultSuffixBeforeItAsks)
{
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("study.Tallwick"));
    {
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("kept");
    }
    struct Case {
        const char *what;
        QString typed;
        bool fileThere; // the typed name with the suffix is the file above
        QString given;  // what the dialog gives, empty when cancelled
    };
    const Case cases[] = {
        {"a file there", QStringLiteral("study"), true, {}},
        {"a new name", QStringLiteral("trial"), false, QStringLiteral("trial.Tallwick")},
        {"a name with a suffix", QStringLiteral("trial.txt"), false, QStringLiteral("trial.txt")},
        {"a name ending in a dot", QStringLiteral("trial."), false, QStringLiteral("trial.")},
        {"a hidden name", QStringLiteral(".trial"), false, QStringLiteral(".trial")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        bool found = false, asked = false, openAfterNo = false;
        QTimer::singleShot(0, [&] { openAfterNo = savePressed(c.typed, QMessageBox::No, found, asked); });
        bool heldNoFile = c.fileThere;
        FileRequest request{QStringLiteral("Save file"), QStringLiteral("(*.Tallwick)"), dir.path(), {}};
        request.defaultSuffix = QStringLiteral("Tallwick");
        request.nameHeldNoFile = &heldNoFile;
        const std::optional<QString> chosen = QtUi().saveFile(request);
        ASSERT_TRUE(found) << "no save dialog showed";
        EXPECT_EQ(asked, c.fileThere) << "the question to replace the file";
        EXPECT_EQ(openAfterNo, c.fileThere);
        EXPECT_EQ(heldNoFile, !c.fileThere);
        if (c.given.isEmpty())
            EXPECT_FALSE(chosen);
        else
            EXPECT_EQ(chosen.value_or(QString()), QDir(dir.path()).filePath(c.given));

        ScriptedUi script;
        script.queueSave(QDir(dir.path()).filePath(c.typed));
        bool scripted = c.fileThere;
        request.nameHeldNoFile = &scripted;
        const std::optional<QString> pressed = script.saveFile(request);
        EXPECT_EQ(pressed.value_or(QString()),
                  QDir(dir.path()).filePath(c.fileThere ? QStringLiteral("study.Tallwick") : c.given));
        EXPECT_EQ(scripted, !c.fileThere);
    }
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("kept"));
}
