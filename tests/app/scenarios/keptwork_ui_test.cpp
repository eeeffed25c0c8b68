// Paths that could lose work or leave it unsavable, on the real main window:
// the scenario counter at its top, scenarios that share a name, numbers that
// are not finite, closing the names dialogs, odd paths and failing saves
// with their causes, and files whose trailing tabs an editor stripped.
#include "scenariofixture.h"

#include "scenarios/model/projectfile.h"
#include "composition/windows.h"
#include "scenarios/scenarios.h"
#include "../../support/inchild.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <functional>
#include <limits>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

using namespace tw;
using namespace tw::scenarios;

namespace {

// Drives the composed main window as a user would, with `script` standing in for the dialogs.
// Tests queue the answers first, then click a tool or button, then compare the last message, the
// list, the store grid `vsFile` and the values in `study()`. Where a test builds a file in one
// window, a further `start()` comes before the file is opened, so that what is checked comes from
// the file. Many scenarios end in `expectSaved`, which reads the saved file back, and in
// `allConsumed`, which catches a dialog that was expected but did not come.
constexpr int kTop = std::numeric_limits<int>::max();

// Runs the step as somebody other than the superuser, who enters every folder.
template <class F>
void asNobody(F step)
{
    // Read before the switch, since geteuid() no longer gives 0 afterwards. Only the effective
    // user changes; the real one stays the superuser, which is what lets the last line switch
    // back. For an ordinary user the step simply runs as it is.
    const bool root = ::geteuid() == 0;
    // A failed ASSERT leaves only this helper, and the step is then not run. Callers therefore
    // start their result variable at the value that makes their own check fail.
    ASSERT_TRUE(!root || ::seteuid(65534) == 0);
    step();
    ASSERT_TRUE(!root || ::seteuid(0) == 0);
}

// Whether somebody other than the superuser can reach path: not when a
// folder above it (a TMPDIR of the superuser's own) is closed to others.
bool nobodyReaches(const QString &path)
{
    bool reaches = true;
    // AT_EACCESS makes the check use the effective user. Without it the real user counts, who is
    // still the superuser here, and every folder would seem open. X_OK on a folder means the right
    // to pass through it.
    if (::geteuid() == 0)
        asNobody([&] { reaches = ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), X_OK, AT_EACCESS) == 0; });
    return reaches;
}

// A file that cannot be opened gives the same empty result as an empty file, so compare with
// content that is not empty.
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces whatever the file held. A failed ASSERT ends only this helper, not the test that called
// it; the file is closed when `f` goes out of scope, so it can be read right after the call.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

} // namespace

class KeptWorkTest : public ScenarioTest {
protected:
    // Save As through the dialog; the message shown afterwards.
    MsgRequest saveAs(const QString &path)
    {
        // Both answers must be waiting before the click, because the click runs the whole save:
        // first the file dialog takes the path, then the closing message takes the OK. Failing
        // saves go the same way, so callers can use the returned message for either outcome.
        script.queueSave(path);
        script.queueAnswer(MsgAnswer::OK);
        d->ActiveBar1->click(QStringLiteral("SaveAs"));
        return script.messages().back();
    }
    void expectSaved(const QString &path)
    {
        const MsgRequest m = saveAs(path);
        EXPECT_EQ(m.title, "File saved");
        EXPECT_EQ(m.text, QStringLiteral("The file ") + path + QStringLiteral(" has been saved. "));
        // The message alone does not prove a good file; the loader has to accept what was written.
        EXPECT_TRUE(ReadProjectFile(path).store.has_value());
    }
};

TEST_F(KeptWorkTest, TheCounterAtTheTopOfItsRangeNeverBlocksASave)
{
    struct Case {
        int counter;
        const char *listed; // a scenario the file holds, or none
        const char *added;  // the name Add gives, or none when it refuses
    };
    // Add tries the number after the counter. From kTop - 2 = 2147483645 it gives 2147483646, or
    // 2147483647 if the file already holds the former. From kTop - 1 only 2147483647 is left, and
    // when that name is taten Add has to refuse; from kTop nothing is left at all.
    const Case cases[] = {
        {kTop, nullptr, nullptr},
        {kTop - 1, "Scenario 2147483647", nullptr},
        {kTop - 2, nullptr, "Scenario 2147483646"},
        {kTop - 2, "Scenario 2147483646", "Scenario 2147483647"},
    };
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("counter.Tallwick"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.counter);
        start();
        // Set before the working block is stored, since that block takes the counter into the file
        // along with the rest of the screen. The check after OpenFile confirms that it came back.
        d->study().screen.ScenarioNumber = c.counter;
        if (c.listed)
            tw::windows(*d).scenarios->SaveScenario(QString::fromLatin1(c.listed), QString());
        tw::windows(*d).scenarios->SaveScenario(WorkingBlockName, WorkingBlockName);
        ASSERT_FALSE(WriteProjectFile(file, d->vsFile).has_value());

        start();
        ASSERT_TRUE(tw::windows(*d).scenarios->OpenFile(file));
        ASSERT_EQ(d->study().screen.ScenarioNumber, c.counter);
        // Zero or one: the working block goes to the screen and is not listed. That is also why a
        // refused Add must leave 1 + 100 * listed rows in the store, the header and 100 rows for a
        // scenario.
        const int listed = list().listRows();
        if (!c.added)
            script.queueAnswer(MsgAnswer::OK);
        d->ActiveBar1->click(QStringLiteral("Add scenario"));
        if (c.added) {
            ASSERT_EQ(list().listRows(), listed + 1);
            EXPECT_EQ(listCell(listed + 1, 1), c.added);
        } else {
            EXPECT_EQ(script.messages().back().text,
                      "No scenario can be added: the numbers of the automatic names are used up");
            EXPECT_EQ(script.messages().back().title, "Add scenario");
            EXPECT_EQ(list().listRows(), listed);
            EXPECT_EQ(d->vsFile.Rows(), 1 + 100 * listed);
            EXPECT_EQ(d->study().screen.ScenarioNumber, c.counter);
        }
        // A counter stepped past the top of int would typically turn up as a negative number.
        EXPECT_GE(d->study().screen.ScenarioNumber, 0);
        // Deleting and renaming change nothing of the counter.
        if (list().listRows() > 0) {
            list().selectListRows(1, 1);
            list().cmdScenarios(2)->click();
        }
        expectSaved(dir.filePath(QStringLiteral("saved.Tallwick")));
        EXPECT_TRUE(script.allConsumed());
    }
}

TEST_F(KeptWorkTest, AFileWhoseScenariosShareANameIsRefusedAndTheWorkStays)
{
    QTemporaryDir dir;
    const QString twins = dir.filePath(QStringLiteral("twins.Tallwick"));
    start();
    // SaveScenario appends a block even when the name is already there, which makes the twins
    // possible. With 100 rows a block after the header, the first "Twin" starts at row 1, "Other"
    // at 101 and the second "Twin" at 201, the rows the refusal names.
    tw::windows(*d).scenarios->SaveScenario(QStringLiteral("Twin"), QStringLiteral("first"));
    tw::windows(*d).scenarios->SaveScenario(QStringLiteral("Other"), QString());
    tw::windows(*d).scenarios->SaveScenario(QStringLiteral("Twin"), QStringLiteral("second"));
    tw::windows(*d).scenarios->SaveScenario(WorkingBlockName, WorkingBlockName);
    writeBytes(twins, ProjectFileText(d->vsFile));

    start();
    d->ActiveBar1->click(QStringLiteral("Add scenario"));
    d->ActiveBar1->click(QStringLiteral("Add scenario"));
    const QStringList screen = screenCells();
    script.queueAnswer(MsgAnswer::OK);
    EXPECT_FALSE(tw::windows(*d).scenarios->OpenFile(twins));
    EXPECT_EQ(script.messages().back().title, "File not opened");
    EXPECT_EQ(script.messages().back().text,
              QStringLiteral("The file ") + twins
                  + QStringLiteral(" could not be opened: two scenarios share the name \"Twin\" (rows 1 and 201)"));
    // The work is as it was: Delete removes exactly the row chosen, Restore
    // restores the other, and Save keeps it.
    EXPECT_EQ(screenCells(), screen);
    ASSERT_EQ(list().listRows(), 2);
    // Both scenarios were added from the same screen, so this change is what gives Restore
    // something to undo. The later comparison with `screen` would pass without any restoring if
    // the value stayed as it was.
    d->txtNT(1)->setValue(77);
    list().selectListRows(1, 1);
    list().cmdScenarios(2)->click();
    ASSERT_EQ(list().listRows(), 1);
    EXPECT_EQ(listCell(1, 1), "Scenario 0002");
    // The header row and the 100 rows of the one scenario left.
    EXPECT_EQ(d->vsFile.Rows(), 101);
    EXPECT_EQ(d->vsFile.TextMatrix(1, ColName), "Scenario 0002");
    list().cmdScenarios(1)->click();
    EXPECT_EQ(screenCells(), screen);
    const QString saved = dir.filePath(QStringLiteral("kept.Tallwick"));
    expectSaved(saved);
    // No answer is queued for this open, so it has to succeed without a message.
    ASSERT_TRUE(tw::windows(*d).scenarios->OpenFile(saved));
    ASSERT_EQ(list().listRows(), 1);
    EXPECT_EQ(listCell(1, 1), "Scenario 0002");
    EXPECT_TRUE(script.allConsumed());
}

TEST_F(KeptWorkTest, NumberBoxesRefuseTextThatIsNoFiniteNumber)
{
    QTemporaryDir dir;
    start();
    Design &w = *d;
    // Spellings that common number parsers take as infinity or not-a-number, and two decimals
    // whose size is beyond a double and which would overflow to infinity.
    const char *typed[] = {"inf", "-inf", "nan", "NAN", "Infinity", "-infinity", "1e999", "-1E999"};
    struct Box {
        const char *what;
        NumBox *box;
    };
    const Box boxes[] = {
        {"units", w.txtNT(2)}, {"ICC", w.txtICC(2)}, {"alpha", w.txtAlpha}, {"d", w.txtd},
        {"cost per unit", w.txtCostT(1)},
    };
    for (const Box &b : boxes) {
        const double before = b.box->Value();
        for (const char *t : typed) {
            SCOPED_TRACE(std::string(b.what) + " " + t);
            b.box->setText(QString::fromLatin1(t));
            // setText() clears the modified flag of a line edit, so it is set by hand to make the
            // text count as typed. Return then asks the box to take it.
            b.box->setModified(true);
            emit b.box->returnPressed();
            // This also catches a box that took "nan", since NaN compares unequal to every number.
            EXPECT_EQ(b.box->Value(), before);
        }
    }
    // The maximum-cost pane takes its typed text on Apply; its box holds a
    // 64-bit whole number, so what lies past that range is refused too.
    const double maxCost = w.study().screen.MaxCost;
    // The largest signed 64-bit number is about 9.223e18. So 9.3e18 lies just past it, while 1e19
    // and 1e300 lie further out; all three are finite doubles and a check for finiteness alone
    // would let them through.
    std::vector<const char *> refusedByPane(std::begin(typed), std::end(typed));
    for (const char *t : {"1e19", "9.3e18", "1e300"})
        refusedByPane.push_back(t);
    for (const char *t : refusedByPane) {
        SCOPED_TRACE(t);
        w.txtMaxCost->setText(QString::fromLatin1(t));
        w.txtMaxCost->setModified(true);
        script.queueAnswer(MsgAnswer::OK);
        w.cmdSetMaxCost(1)->click();
        EXPECT_EQ(script.messages().back().text, "Please enter a maximum cost greater than 0.");
        EXPECT_EQ(w.study().screen.MaxCost, maxCost);
    }
    // The counterpart to the refusals: a good number is taken by the same button, with no answer
    // queued because no message may appear.
    w.txtMaxCost->setText(QStringLiteral("5000"));
    w.txtMaxCost->setModified(true);
    w.cmdSetMaxCost(1)->click();
    EXPECT_EQ(w.study().screen.MaxCost, 5000);
    w.ActiveBar1->click(QStringLiteral("Add scenario"));
    expectSaved(dir.filePath(QStringLiteral("finite.Tallwick")));
    EXPECT_TRUE(script.allConsumed());
}

TEST_F(KeptWorkTest, BothWaysOfClosingANamesDialogAskTheSameQuestion)
{
    struct Case {
        tw::WindowId window; // the group names or the level names
        bool byTool;
        MsgAnswer answer;
    };
    // Two windows, two ways of closing and three answers make 12 cases, each on a new main window.
    std::vector<Case> cases;
    for (tw::WindowId window : {tw::WindowId::frmGroupNames, tw::WindowId::frmLevelNames})
        for (bool byTool : {false, true})
            for (MsgAnswer a : {MsgAnswer::Yes, MsgAnswer::No, MsgAnswer::Cancel})
                cases.push_back({window, byTool, a});
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << tw::slot(c.window) << (c.byTool ? " by its tool " : " by its close box ")
                                        << static_cast<int>(c.answer));
        start();
        tw::ScriptedUi answers; // this case's questions only
        // Takes the place of the fixture's script until the end of this pass, so that the count of
        // one message below covers this case alone. It is declared after `answers` and so is
        // destroyed before it.
        tw::ScopedUi useAnswers(answers);
        Design &w = *d;
        const QString tool = c.window == tw::WindowId::frmGroupNames ? QStringLiteral("gfrmGroupNames") : QStringLiteral("gfrmLevelNames");
        w.ActiveBar1->click(tool);
        // The window state is 4 while the dialog is open and 0 once it is closed, as the check
        // after the answer shows.
        ASSERT_EQ(w.WindowStates[tw::slot(c.window)], 4);
        // The two dialogs count differently: box 2 of the group names belongs to groupNameOf index
        // 1, while box 2 of the level names belongs to levelNameOf index 2. The old name is read
        // with the same indexes below.
        TextBox *box = c.window == tw::WindowId::frmGroupNames ? w.FormAs<frmGroupNames>(tw::WindowId::frmGroupNames)->txtGroupName(2)
                                     : w.FormAs<frmLevelNames>(tw::WindowId::frmLevelNames)->txtLevelNames(2);
        const QString before = c.window == tw::WindowId::frmGroupNames ? groupNameOf(w.study(), 1) : levelNameOf(w.study(), 2);
        box->setText(QStringLiteral("Renamed"));
        // A line edit sends textEdited only for a user's typing, not for setText(), so the signal
        // is sent by hand. It is what marks the names as changed; without that there would be
        // nothing to ask about.
        emit box->textEdited(box->text());
        answers.queueAnswer(c.answer);
        // The tool works as a switch: its first click opened the dialog and this one closes it.
        if (c.byTool)
            w.ActiveBar1->click(tool);
        else
            w.Form(c.window)->close();
        ASSERT_EQ(answers.messages().size(), 1u);
        EXPECT_EQ(answers.messages()[0].text, "Apply changes to names?          ");
        EXPECT_EQ(answers.messages()[0].title, "Apply changes?");
        EXPECT_EQ(answers.messages()[0].buttons, MsgButtons::YesNoCancel);
        const QString now = c.window == tw::WindowId::frmGroupNames ? groupNameOf(w.study(), 1) : levelNameOf(w.study(), 2);
        EXPECT_EQ(now, c.answer == MsgAnswer::Yes ? QStringLiteral("Renamed") : before);
        // Yes and No both close the dialog and differ only in whether the name reaches the study.
        // Cancel leaves everything pending: the window open, its tool checked, the typed text in
        // the box and the dirty flag at -1.
        const bool open = c.answer == MsgAnswer::Cancel;
        EXPECT_EQ(w.WindowStates[tw::slot(c.window)], open ? 4 : 0);
        EXPECT_EQ(w.ActiveBar1->tool(tool)->Checked(), open);
        EXPECT_EQ(w.NamesDirty[c.window == tw::WindowId::frmGroupNames ? 1 : 0], open ? -1 : 0);
        if (open)
            EXPECT_EQ(box->text(), "Renamed");
        EXPECT_TRUE(answers.allConsumed());
        // Destroys the window while this case's answers are still in force. After Cancel a dialog
        // with unapplied names is still open at this point. `w` must not be used after this line.
        d.reset();
    }
}

TEST_F(KeptWorkTest, OddPathsAreRefusedWithTheirCause)
{
    QTemporaryDir dir;
    start();
    Design &w = *d;
    w.ActiveBar1->click(QStringLiteral("Add scenario"));
    const QStringList screen = screenCells();
    const QString fifo = dir.filePath(QStringLiteral("pipe.Tallwick"));
    // The pipe has no writer, so an ordinary blocking open for reading would wait forever and hang
    // the test instead of failing it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString loop = dir.filePath(QStringLiteral("loop.Tallwick"));
    // QFile::link takes the target first. This link points to loop2, which does not exist yet, and
    // the next one makes loop2 point back here, closing the circle.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("loop2.Tallwick")), loop));
    ASSERT_TRUE(QFile::link(loop, dir.filePath(QStringLiteral("loop2.Tallwick"))));
    const QString memory = dir.filePath(QStringLiteral("memory.Tallwick"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), memory));
    const QString plain = dir.filePath(QStringLiteral("plain.txt"));
    writeBytes(plain, "x");
    const QString locked = dir.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkdir(locked));
    QFile::copy(QStringLiteral(TALLWICK_TEMPLATE), locked + QStringLiteral("/inside.Tallwick"));
    // Takes all rights from the folder, the owner's too. An ordinary user is thereby locked out of
    // their own folder, but the superuser is not, so the case that uses it runs through asNobody.
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::Permissions()));
    struct Case {
        const char *what;
        QString path;
        const char *reason;
        bool asSomebodyElse = false;
    };
    // Several of these would do harm if they were read like a file: /dev/zero never ends, and
    // files under /proc can report size 0 and still have content. The loader has to tell them by
    // their kind, not by their size.
    const Case cases[] = {
        {"a folder", dir.path(), "it is a folder"},
        {"a pipe, never waited on", fifo, "it is a pipe (FIFO), not a file"},
        {"a device", QStringLiteral("/dev/zero"), "it is a device, not a file"},
        {"a link to the program's memory", memory, "it is a file of the kernel's /proc, not a file on a disk"},
        {"a loop of links", loop, "its path holds a loop of symbolic links"},
        {"a pseudo-file of size 0", QStringLiteral("/proc/self/status"),
         "it is a file of the kernel's /proc, not a file on a disk"},
        {"below a file", plain + QStringLiteral("/p.Tallwick"), "a part of its path is not a folder"},
        {"missing", dir.filePath(QStringLiteral("none.Tallwick")), "there is no such file"},
        {"in a folder that may not be entered", locked + QStringLiteral("/inside.Tallwick"), "permission denied",
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        script.queueAnswer(MsgAnswer::OK);
        // Starts as true so that the check below fails if asNobody could not switch user and never
        // ran the open.
        bool opened = true;
        if (c.asSomebodyElse)
            asNobody([&] { opened = tw::windows(w).scenarios->OpenFile(c.path); });
        else
            opened = tw::windows(w).scenarios->OpenFile(c.path);
        EXPECT_FALSE(opened);
        EXPECT_EQ(script.messages().back().title, "File not opened");
        EXPECT_EQ(script.messages().back().text,
                  QStringLiteral("The file ") + c.path + QStringLiteral(" could not be opened: ")
                      + QString::fromLatin1(c.reason));
        // Checked after each refusal, so a damaged screen is blamed on the path that caused it.
        EXPECT_EQ(screenCells(), screen);
        EXPECT_EQ(list().listRows(), 1);
    }
    // Gives the owner the rights back, without which the temporary folder could not remove what
    // lies inside.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(script.allConsumed());
}

TEST_F(KeptWorkTest, FailingSavesNameTheirCauseAndKeepTheWork)
{
    QTemporaryDir dir;
    start();
    Design &w = *d;
    w.ActiveBar1->click(QStringLiteral("Add scenario"));
    const QString plain = dir.filePath(QStringLiteral("plain.txt"));
    writeBytes(plain, "x");
    // Somebody else (of the owner's group or not) may pass through the
    // test's folder to the locked one.
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                      | QFile::ExeGroup | QFile::ExeOther));
    // Must come before the cases: with a closed folder further up, the saves would fail there and
    // give another cause than the one expected for `locked`.
    if (!nobodyReaches(dir.path()))
        GTEST_SKIP() << "a folder above " << dir.path().toStdString() << " is closed to other users";
    const QString locked = dir.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkdir(locked));
    // A file the user may write, in a folder where the save cannot make its new version.
    const QString writable = locked + QStringLiteral("/mine.Tallwick");
    // Written while the folder still allows new files; the folder's rights are taken away only
    // afterwards.
    writeBytes(writable, "mine");
    ASSERT_TRUE(QFile::setPermissions(writable, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                                    | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther));
    // Anyone may list and enter the folder but nobody may create, replace or remove an entry in
    // it. Rights on the file itself do not help a save that needs a new file beside it.
    ASSERT_TRUE(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup
                                                  | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
    const QString refusedBy = QStringLiteral("its folder ") + locked
                              + QStringLiteral(" does not let you write in it (permission denied)");
    const QString folder = dir.filePath(QStringLiteral("folder.Tallwick"));
    ASSERT_TRUE(QDir().mkdir(folder));
    // Saving onto a pipe must not put a file in its place (a pipe of the
    // test's own stands in for a device, which a faulty save would destroy).
    const QString pipe = dir.filePath(QStringLiteral("pipe.Tallwick"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    struct Case {
        const char *what;
        QString path;
        QString reason;
        // Wraps the save in whatever the case needs, by default nothing. The file-size case passes
        // an empty function, which would throw if called, so that case must take the other branch
        // in the loop.
        std::function<void(const std::function<void()> &)> around = [](const std::function<void()> &save) {
            save();
        };
        bool underFileSizeLimit = false; // of 1 KiB, in a child process
    };
    const Case cases[] = {
        {"a folder", folder, "it is a folder"},
        {"a pipe is never replaced", pipe, "it is a pipe (FIFO), not a file"},
        {"a missing folder", dir.filePath(QStringLiteral("none/p.Tallwick")), "its folder does not exist"},
        {"below a file", plain + QStringLiteral("/p.Tallwick"), "a part of its path is not a folder"},
        {"a folder that may not be written", locked + QStringLiteral("/p.Tallwick"), refusedBy,
         [](const std::function<void()> &save) { asNobody(save); }},
        {"a writable file in a folder that may not be written", writable, refusedBy,
         [](const std::function<void()> &save) { asNobody(save); }},
        {"a file-size limit", dir.filePath(QStringLiteral("big.Tallwick")), "the file is too large for this system",
         {}, true},
    };
    // What a save showed and left of the work.
    struct Seen {
        QString title, text;
        bool changed = false;
        QString current;
        int rows = 0;
    };
    // Copies everything of interest right after the save, so the same checks serve whether it ran
    // here, as another user or in a child process.
    const auto save = [&](const Case &c) {
        const MsgRequest m = saveAs(c.path);
        return Seen{m.title, m.text, w.study().DataChanged, w.CurrentFile, list().listRows()};
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Set anew for each case: a failed save must leave the work marked as changed, or the user
        // could close it without being asked.
        w.study().DataChanged = true;
        Seen seen;
        if (c.underFileSizeLimit) {
            // The limit applies to a whole process, so a child bears it and the test can go on
            // writing files. What the child changes in the window or the script is not seen here,
            // hence the packed bytes. By default the system ends a process that writes past the
            // limit, and the report is then empty.
            const auto report = tw::testsupport::WithFileSizeLimit(1024, [&] {
                const Seen s = save(c);
                QByteArray bytes;
                QDataStream out(&bytes, QIODevice::WriteOnly);
                // The fields must be read back below in exactly this order, as the stream carries
                // no names.
                out << s.title << s.text << s.changed << s.current << s.rows;
                return bytes;
            });
            ASSERT_TRUE(report.has_value()) << "the save ended its process";
            QDataStream in(*report);
            in >> seen.title >> seen.text >> seen.changed >> seen.current >> seen.rows;
        } else {
            c.around([&] { seen = save(c); });
        }
        EXPECT_EQ(seen.title, "File not saved");
        EXPECT_EQ(seen.text.toStdString(),
                  (QStringLiteral("The file ") + c.path + QStringLiteral(" could not be saved: ") + c.reason).toStdString());
        EXPECT_TRUE(seen.changed);
        // The work has never been saved, so it has no file name, and a failed save must not give
        // it the one it tried.
        EXPECT_TRUE(seen.current.isEmpty());
        EXPECT_EQ(seen.rows, 1);
    }
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(bytesOf(writable), "mine");
    struct stat after {};
    // lstat looks at the entry itself and neither opens the pipe nor follows a link put in its
    // place.
    ASSERT_EQ(::lstat(QFile::encodeName(pipe).constData(), &after), 0);
    EXPECT_TRUE(S_ISFIFO(after.st_mode));
    // Nothing was left behind, and the work still saves.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks), QStringList{"plain.txt"});
    expectSaved(dir.filePath(QStringLiteral("at last.Tallwick")));
    EXPECT_TRUE(script.allConsumed());
}

TEST_F(KeptWorkTest, AFileWhoseTrailingTabsWereStrippedOpens)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("edited.Tallwick"));
    start();
    Design &w = *d;
    // The scenario is added with 21 and the screen then moves on to 9, so the listed scenario and
    // the working block differ and a mix-up of the two would show after loading.
    w.txtNT(2)->setValue(21);
    w.DoRefresh(-1);
    w.ActiveBar1->click(QStringLiteral("Add scenario"));
    w.txtNT(2)->setValue(9);
    w.DoRefresh(-1);
    const QStringList screen = screenCells();
    const QString power = listCell(1, 3);
    expectSaved(path);
    QByteArray stripped;
    // Text that ends in a line break splits into one last empty piece, and the loop gives that
    // piece a line break too. So "a\t\nb\n" becomes "a\nb\n\n", and the chop after the loop takes
    // the extra one off again.
    for (QByteArray line : bytesOf(path).split('\n')) {
        while (line.endsWith('\t'))
            line.chop(1);
        stripped += line + '\n';
    }
    stripped.chop(1);
    // Makes sure that there were trailing tabs to strip; otherwise the test would only open an
    // unchanged file.
    ASSERT_LT(stripped.size(), bytesOf(path).size());
    writeBytes(path, stripped);

    start();
    ASSERT_TRUE(tw::windows(*d).scenarios->OpenFile(path));
    EXPECT_EQ(screenCells(), screen);
    ASSERT_EQ(list().listRows(), 1);
    EXPECT_EQ(listCell(1, 1), "Scenario 0001");
    EXPECT_EQ(listCell(1, 3), power);
    EXPECT_TRUE(script.allConsumed());
}

TEST_F(KeptWorkTest, TheWizardListsTheRecentFilesAndAnEmptyArgumentAsksForAFile)
{
    {
        // The inner block ends the settings object, which writes the entry out before the window
        // is made and loaded.
        QSettings s(QStringLiteral("Tallwick"), QStringLiteral("Tallwick"));
        s.setValue(QStringLiteral("Recent/ 0"), QStringLiteral("/some/where.Tallwick"));
    }
    d = ComposedDesign();
    // Composed by hand instead of through start(), because the command line has to be set before
    // Form_Load runs. The empty function keeps a request to end the program from having any effect
    // on the test.
    d->EndProgram = [] {};
    d->CommandLine = QStringLiteral("");
    // Stands for a file dialog closed without a choice; after it the start wizard comes up.
    script.queueOpen(std::nullopt);
    bool listShown = false;
    script.queueModal(QStringLiteral("frmStart"), [&](QDialog *dlg) {
        auto *wizard = qobject_cast<frmStart *>(dlg);
        // isVisibleTo asks whether the list would show if the wizard did, so it holds even while
        // the wizard itself is not on the screen. The flag also proves that this handler ran.
        listShown = wizard->flex->isVisibleTo(wizard);
        EXPECT_EQ(wizard->flex->item(2, 2)->text(), "/some/where.Tallwick");
        return 0;
    });
    d->Form_Load();
    ASSERT_EQ(script.fileRequests().size(), 1u);
    EXPECT_EQ(script.fileRequests()[0].title, "Open file");
    EXPECT_TRUE(listShown);
    EXPECT_TRUE(d->CurrentFile.isEmpty());
    EXPECT_TRUE(script.allConsumed());
}

// A file at the limits the loader accepts stays savable: an Add or a rename
// that would carry the project past what a file may hold is refused with
// that cause, and the project saves as it stands.
TEST_F(KeptWorkTest, AProjectAtTheFileLimitsStaysSavable)
{
    struct Case {
        const char *what;
        int blocks;         // scenarios of the file at least
        qint64 bytesBelow;  // the file this far below the byte limit, or 0: left as it is
        bool rename;        // rename the last scenario to a name 100 letters longer, else Add
        const char *title;  // of the refusal
        const char *prefix; // of its text
    };
    // The first file holds MaxProjectBlocks - 1 scenarios and the working block, so one more makes
    // the 2001 blocks of the message. In the second, 1000 bytes are free, but the new name alone
    // fills more than that over 100 rows. In the third, 100 letters more in 100 rows take 10000
    // bytes where 5000 are free.
    const Case cases[] = {
        {"as many blocks as a file holds, then Add", MaxProjectBlocks - 1, 0, false, "Add scenario",
         "No scenario can be added: the project could not be saved then (it holds 2001 blocks"},
        {"just below the byte limit, then Add", 2, 1000, false, "Add scenario",
         "No scenario can be added: the project could not be saved then (the file is larger than a project "
         "file can be)"},
        {"just below the byte limit, then a longer name", 2, 5000, true, "Tallwick",
         "The scenario cannot be renamed: the project could not be saved then (the file is larger than a "
         "project file can be)"},
    };
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("full.Tallwick"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        start();
        // Scenarios S1, S2, ... fill the file up to the wanted size, within
        // 100 bytes: a block's name stands in each of its 100 rows, so a
        // letter more of it takes 100 bytes, up to names of 300 letters.
        auto &scenarios = *tw::windows(*d).scenarios;
        d->vsFile = FlexGrid(1, StoreCols);
        int n = 0;
        const auto add = [&](int letters) {
            scenarios.SaveScenario(QStringLiteral("S%1").arg(++n, 4, 10, QLatin1Char('0')) + QString(letters, QLatin1Char('x')),
                                   QString());
        };
        // Measures the file as it would be saved, working block included, and then takes that
        // block out again so that further scenarios do not land behind it. Each call builds the
        // whole text, which is slow near the limit.
        const auto size = [&] {
            scenarios.SaveScenario(WorkingBlockName, WorkingBlockName);
            const qint64 bytes = ProjectFileText(d->vsFile).size();
            scenarios.DeleteScenario(WorkingBlockName);
            return bytes;
        };
        for (int i = 1; i < c.blocks; ++i)
            add(0);
        // `longest` is what a block with 290 extra letters adds and `base` what a plain one adds.
        // `gap` is the room left once the plain last scenario has been counted in.
        if (c.bytesBelow > 0) {
            qint64 before = size();
            add(290);
            const qint64 longest = size() - before;
            before = size();
            add(0);
            const qint64 base = size() - before; // and one more for the last scenario
            const auto gap = [&] { return MaxProjectBytes - c.bytesBelow - size() - base; };
            // Fills in batches to save calls of size(). With room for 10 of the longest blocks it
            // adds 7 and stops at 3; above 4 it adds at least one, so the loop always moves on.
            for (qint64 left = gap(); left > 4 * longest; left = gap())
                for (qint64 i = (left - 3 * longest) / longest; i > 0; --i)
                    add(290);
            // A block with k extra letters takes base + 100 * k bytes, so choosing k = (left -
            // base) / 100 leaves under 100. If that asks for more than 290 letters, about half go
            // into this block: of 300, taking 290 would leave some 1000 bytes, which may be too
            // few for another block, while 150 leaves some 15000.
            for (qint64 left = gap(); left >= base; left = gap()) {
                const qint64 letters = (left - base) / 100;
                add(static_cast<int>(letters <= 290 ? letters : std::min<qint64>(290, letters / 2)));
            }
            ASSERT_GE(gap(), 0);
            ASSERT_LT(gap(), 100);
        }
        // The scenario whose room `gap` kept free. It has no extra letters, so the plain name
        // expected at the end of the list holds in all cases, and it is the one the rename case
        // lengthens.
        add(0);
        scenarios.SaveScenario(WorkingBlockName, WorkingBlockName);
        writeBytes(file, ProjectFileText(d->vsFile));
        const int blocks = n;

        start();
        ASSERT_TRUE(tw::windows(*d).scenarios->OpenFile(file));
        const int listed = list().listRows();
        ASSERT_EQ(listed, blocks);
        // Counted before the action, so that a change accepted silently is noticed instead of an
        // older message being read as the refusal.
        const std::size_t shown = script.messages().size();
        script.queueAnswer(MsgAnswer::OK);
        if (c.rename) {
            list().selectListRows(listed, listed);
            list().cmdScenarios(3)->click();
            auto *dlg = d->FormAs<frmScenariosName>(tw::WindowId::frmScenariosName);
            // The old name with 100 letters added, so the growth is exactly 100 bytes for each of
            // the block's rows.
            dlg->txtScenariosName->setText(listCell(listed, 1) + QString(100, QLatin1Char('y')));
            dlg->cmdScenarioNameOk(0)->click();
        } else {
            d->ActiveBar1->click(QStringLiteral("Add scenario"));
        }
        if (script.messages().size() == shown) {
            ADD_FAILURE() << "taken without a word";
            script.queueAnswer(MsgAnswer::OK);
        } else {
            EXPECT_EQ(script.messages().back().title, QString::fromLatin1(c.title));
            EXPECT_TRUE(script.messages().back().text.startsWith(QString::fromLatin1(c.prefix)))
                << script.messages().back().text.toStdString();
            // A refusal has to undo everything: the number of rows in the list, the last name and
            // the size of the store are those of the opened file.
            EXPECT_EQ(list().listRows(), listed);
            EXPECT_EQ(listCell(listed, 1), QStringLiteral("S%1").arg(listed, 4, 10, QLatin1Char('0')));
            EXPECT_EQ(d->vsFile.Rows(), 1 + BlockRows * listed);
        }
        expectSaved(dir.filePath(QStringLiteral("still.Tallwick")));
    }
}

// A recent-files list that some other hand damaged in the settings store
// never keeps a save from being made, nor takes a wrong entry into the list.
TEST_F(KeptWorkTest, ADamagedRecentListNeverBlocksASave)
{
    const QString odd = QStringLiteral("/a\nb\tc.Tallwick");
    struct Case {
        const char *what;
        std::function<void(QSettings &)> damage;
        QString kept; // entry 1 after the save
    };
    // The saved path becomes entry 0 and moves the former first entry to 1, which is why
    // "/f0.Tallwick" and the odd path are expected there unchanged.
    const Case cases[] = {
        {"entries that are no text",
         [](QSettings &s) {
             s.setValue(QStringLiteral("Recent/ 0"), QStringList{QStringLiteral("x"), QStringLiteral("y")});
             s.setValue(QStringLiteral("Recent/ 1"), 42);
         },
         QString()}, // the list reads as an empty entry, which keeps its place
        {"a thousand entries",
         [](QSettings &s) {
             for (int n = 0; n < 1000; ++n)
                 s.setValue(QStringLiteral("Recent/ ") + QString::number(n), QStringLiteral("/f%1.Tallwick").arg(n));
         },
         QStringLiteral("/f0.Tallwick")},
        {"a path with a line break and a tab",
         [&odd](QSettings &s) { s.setValue(QStringLiteral("Recent/ 0"), odd); }, odd},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        {
            QSettings s(QStringLiteral("Tallwick"), QStringLiteral("Tallwick"));
            // Removes the whole group, so the thousand entries of one case do not remain under the
            // single entry of the next. The block then closes the settings before the window
            // starts.
            s.remove(QStringLiteral("Recent"));
            c.damage(s);
        }
        start();
        const QString path = dir.filePath(QStringLiteral("recent.Tallwick"));
        expectSaved(path);
        // Opened only after the save, to read the list that the save stored.
        QSettings s(QStringLiteral("Tallwick"), QStringLiteral("Tallwick"));
        EXPECT_EQ(s.value(QStringLiteral("Recent/ 0")).toString(), path);
        EXPECT_EQ(s.value(QStringLiteral("Recent/ 1")).toString(), c.kept);
        EXPECT_TRUE(script.allConsumed());
    }
}
