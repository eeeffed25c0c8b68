// Save on the real main window over a file that another program or a second
// instance wrote since it was opened or saved here: it asks, naming the
// file, and No keeps the other's file and the work marked unsaved. Through a
// symbolic link a save writes the file the link names, and says so.
#include "scenariofixture.h"

#include "composition/windows.h"
#include "scenarios/model/projectfile.h"
#include "scenarios/scenarios.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>

using namespace tw::scenarios;
using tw::MsgAnswer;
using tw::MsgButtons;

namespace {

// A file that cannot be opened gives an empty array, the same as an empty file. Callers compare
// the result with an earlier reading of the same path, so a file that vanished shows up as a
// difference.
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Truncates and rewrites the file in place, so its modification time moves on. The ASSERT macros
// return from the function they stand in, which must be void: a failure here ends this helper, not
// the test that called it.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Sets the file's modification time to what stat gave.
void setModified(const QString &path, const struct timespec &when)
{
    // utimensat takes the access time first and the modification time second; both get the same
    // value here.
    const struct timespec times[2] = {when, when};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

// Keeps the full timespec, nanoseconds included, so that setModified can put back exactly the time
// read here. When stat fails, the zeroed structure gives the epoch.
struct timespec modifiedOf(const QString &path)
{
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mtim;
}

// The units of level 1 in the treated group, as the file's working block holds them.
QString savedUnits(const QString &path)
{
    // The working block is the last BlockRows rows of the store, so Rows() - BlockRows is its
    // first row. A file that cannot be read gives a word instead, which no expected number equals,
    // and the null store is never dereferenced.
    const LoadResult r = ReadProjectFile(path);
    if (!r.store)
        return QStringLiteral("unreadable");
    return r.store->TextMatrix(r.store->Rows() - BlockRows, ColNT);
}

} // namespace

// Each round saves a project, perhaps opens it again, edits it, lets the other program act on the
// file and then saves once more. Three cases ask and run with two answers, two do not ask and run
// with one; each is done after Save and after Open, which makes 16 rounds.
TEST_F(ScenarioTest, SaveAsksBeforeReplacingAFileChangedElsewhere)
{
    struct Case {
        const char *what;
        // Called with the path of the saved project, after the edit made in the window and before
        // the Save under test.
        std::function<void(const QString &)> change; // done by the other program
        // Whether that Save must ask first. When false, a question would take the OK meant for the
        // closing message and the round would fail.
        bool asks;
    };
    const Case cases[] = {
        {"nothing but our own save", [](const QString &) {}, false},
        {"another program added a line",
         [](const QString &p) { writeBytes(p, bytesOf(p) + "\nadded by hand\n"); }, true},
        {"another program changed a cell, keeping the size and the time",
         [](const QString &p) {
             // Read before the file is written, since writeBytes moves the time that setModified
             // restores below.
             const struct timespec when = modifiedOf(p);
             QByteArray b = bytesOf(p);
             // In "Scenario 0001" the digits stand at offsets 9 to 12, so at + 12 is the final 1
             // and the name becomes "Scenario 0009". The length stays the same, and with the time
             // restored only the bytes tell of the change.
             const qsizetype at = b.indexOf("Scenario 0001");
             ASSERT_GE(at, 0);
             b[at + 12] = '9';
             writeBytes(p, b);
             setModified(p, when);
         },
         true},
        {"a second instance saved other work",
         [](const QString &p) {
             // Reads and writes through the project's own file code, so the result is a valid
             // project and not merely damaged text. A question is therefore due even when the new
             // file could be opened.
             LoadResult other = ReadProjectFile(p);
             ASSERT_TRUE(other.store);
             other.store->setTextMatrix(1, ColDescription, QStringLiteral("theirs"));
             // WriteProjectFile returns a value only when it fails; an empty result is success.
             ASSERT_FALSE(WriteProjectFile(p, *other.store).has_value());
         },
         true},
        {"another program only touched it, bytes unchanged",
         [](const QString &p) {
             struct timespec later = modifiedOf(p);
             // A minute later is a clear difference in time, yet the bytes are equal: a new time
             // alone must not raise the question.
             later.tv_sec += 60;
             setModified(p, later);
         },
         false},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("shared project.Tallwick"));
    // Compared whole with the message, so the path, its space included, has to appear exactly as
    // it was given to Save As.
    const QString question = QStringLiteral("The file ") + path
                             + QStringLiteral(" was changed by another program since it was opened or saved here. "
                                              "Replace it?");
    for (const Case &c : cases)
        for (bool reopened : {false, true})
            for (MsgAnswer answer : {MsgAnswer::Yes, MsgAnswer::No}) {
                // Without a question there is nothing to answer No to, so such a case runs once,
                // under Yes.
                if (!c.asks && answer == MsgAnswer::No)
                    continue;
                SCOPED_TRACE(testing::Message() << c.what << (reopened ? ", after Open" : ", after Save")
                                                << (answer == MsgAnswer::Yes ? ", Yes" : ", No"));
                // All rounds share one path. The file of the round before goes first, so that Save
                // As starts from a free name; in the first round there is nothing to remove and
                // the result is ignored.
                QFile::remove(path);
                start();
                d->ActiveBar1->click(QStringLiteral("Add scenario"));
                // The file name and the answer are queued before the click, because the click runs
                // the whole save and takes them on its way.
                script.queueSave(path);
                script.queueAnswer(MsgAnswer::OK);
                d->ActiveBar1->click(QStringLiteral("SaveAs"));
                ASSERT_EQ(script.messages().back().title, "File saved");
                // What the window knows of the file comes from its own Save in one half of the
                // rounds and from OpenFile in the other. Both have to notice a later change.
                if (reopened) {
                    start();
                    ASSERT_TRUE(tw::windows(*d).scenarios->OpenFile(path));
                }
                // The edit gives this side work that could be lost, and 55 is the value looked for
                // in the file at the end.
                d->txtNT(1)->setValue(55);
                d->DoRefresh(-1);
                c.change(path);
                // Taken after the change and before Save, so it is exactly what No has to leave on
                // disk.
                const QByteArray theirs = bytesOf(path);

                // The number of messages so far is also the index of the first one that Save will
                // show.
                const std::size_t shown = script.messages().size();
                if (c.asks)
                    script.queueAnswer(answer);
                // This OK closes the "File saved" message. After No that message does not come,
                // and an answer queued for it would be left over.
                if (!c.asks || answer == MsgAnswer::Yes)
                    script.queueAnswer(MsgAnswer::OK);
                d->ActiveBar1->click(QStringLiteral("Save"));
                ASSERT_TRUE(script.allConsumed());
                if (c.asks) {
                    // Checked with ASSERT because the next line indexes the list at shown.
                    ASSERT_GT(script.messages().size(), shown);
                    const tw::MsgRequest &m = script.messages()[shown];
                    EXPECT_EQ(m.text, question);
                    EXPECT_EQ(m.title, "File changed");
                    EXPECT_EQ(m.buttons, MsgButtons::YesNo);
                }
                if (answer == MsgAnswer::No) {
                    EXPECT_EQ(script.messages().size(), shown + 1); // no "File saved"
                    EXPECT_EQ(bytesOf(path), theirs);
                    EXPECT_TRUE(d->study().DataChanged);
                    EXPECT_TRUE(tw::windows(*d).scenarios->ProjectChanged());
                    // The window stays tied to the same path, so the plain Save below goes there
                    // again without asking for a file name.
                    EXPECT_EQ(d->CurrentFile, path);
                    // The next Save asks again: the other's file is still unread here.
                    script.queueAnswer(MsgAnswer::Yes);
                    script.queueAnswer(MsgAnswer::OK);
                    d->ActiveBar1->click(QStringLiteral("Save"));
                    // The refused Save added one message, at shown, so the second question stands
                    // at shown + 1.
                    EXPECT_EQ(script.messages()[shown + 1].title, "File changed");
                }
                // Rounds answered No arrive here after their second Save, answered Yes, so from
                // here on the same end state holds for both answers.
                EXPECT_EQ(script.messages().back().title, "File saved");
                EXPECT_EQ(savedUnits(path), "55");
                EXPECT_FALSE(d->study().DataChanged);
                // Our own save never asks at the next one.
                const std::size_t before = script.messages().size();
                // Just one answer is queued, for "File saved". The count of before + 1 shows that
                // no question came ahead of it.
                script.queueAnswer(MsgAnswer::OK);
                d->ActiveBar1->click(QStringLiteral("Save"));
                EXPECT_EQ(script.messages().size(), before + 1);
                EXPECT_EQ(script.messages().back().title, "File saved");
                // Hidden files are listed too, so a temporary or lock file left beside the project
                // by any of the saves would fail this.
                EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                          QStringList{QStringLiteral("shared project.Tallwick")});
                EXPECT_TRUE(script.allConsumed());
            }
}

namespace {

// lstat looks at the link itself, where stat would follow it to its file. A link to a missing file
// therefore still counts, and a path with nothing at it gives false.
bool isSymlink(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Clicks a save tool with the answers queued, each taken; the first message
// it showed.
template <class Script>
tw::MsgRequest firstOfSave(Script &script, Design &d, const QString &tool, const std::vector<MsgAnswer> &answers)
{
    // Index of the first message this click will add, whatever the test has shown before.
    const std::size_t shown = script.messages().size();
    for (MsgAnswer a : answers)
        script.queueAnswer(a);
    d.ActiveBar1->click(tool);
    // EXPECT and not ASSERT, since ASSERT cannot be used in a function that returns a value. The
    // size is tested again below for the same reason: after a failure the code runs on, and an
    // empty request is returned instead of reading past the end.
    EXPECT_TRUE(script.allConsumed());
    EXPECT_GT(script.messages().size(), shown);
    return script.messages().size() > shown ? script.messages()[shown] : tw::MsgRequest{};
}

} // namespace

// A project opened through a symbolic link saves into the file the link
// names: the link stays a link, and the message names both.
TEST_F(ScenarioTest, SaveThroughASymbolicLinkKeepsTheLinkAndWritesItsFile)
{
    QTemporaryDir dir;
    const QString real = dir.filePath(QStringLiteral("real.Tallwick"));
    const QString link = dir.filePath(QStringLiteral("shortcut.Tallwick"));
    start();
    script.queueSave(real);
    script.queueAnswer(MsgAnswer::OK);
    d->ActiveBar1->click(QStringLiteral("SaveAs"));
    ASSERT_EQ(script.messages().back().title, "File saved");
    // The link holds a relative name, which is resolved against the folder the link is in, not the
    // working directory.
    ASSERT_TRUE(QFile::link(QStringLiteral("real.Tallwick"), link));

    start();
    ASSERT_TRUE(tw::windows(*d).scenarios->OpenFile(link));
    d->txtNT(1)->setValue(55);
    d->DoRefresh(-1);
    script.queueAnswer(MsgAnswer::OK);
    d->ActiveBar1->click(QStringLiteral("Save"));
    // The file's side of the message is its canonical path, since the temporary folder may itself
    // be reached through a link. The link's side stays as it was opened.
    EXPECT_EQ(script.messages().back().text, QStringLiteral("The file ") + link + QStringLiteral(" -> ")
                                                 + QFileInfo(real).canonicalFilePath()
                                                 + QStringLiteral(" has been saved. "));
    EXPECT_TRUE(isSymlink(link));
    EXPECT_EQ(QFile::symLinkTarget(link), QFileInfo(real).canonicalFilePath());
    EXPECT_EQ(savedUnits(real), "55");
    // The project remains known by the link, so later saves go through it again.
    EXPECT_EQ(d->CurrentFile, link);
    // QDir::System makes the listing include links whose file is missing, so neither a broken link
    // nor a leftover file would escape it. The names come back sorted, which fixes the order of
    // the expected list.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
              (QStringList{QStringLiteral("real.Tallwick"), QStringLiteral("shortcut.Tallwick")}));
    EXPECT_TRUE(script.allConsumed());
}

// The project's file replaced by a symbolic link since it was read: the
// question before Save names the file the link points to, which Yes writes;
// the link stays a link, and No writes nothing.
TEST_F(ScenarioTest, AFileReplacedByALinkIsNamedWithTheFileItPointsTo)
{
    for (MsgAnswer answer : {MsgAnswer::Yes, MsgAnswer::No}) {
        SCOPED_TRACE(answer == MsgAnswer::Yes ? "Yes" : "No");
        // Made anew for each answer, so the link and the file written under Yes are not there for
        // No.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("project.Tallwick"));
        const QString elsewhere = dir.filePath(QStringLiteral("elsewhere.Tallwick"));
        start();
        script.queueSave(path);
        script.queueAnswer(MsgAnswer::OK);
        d->ActiveBar1->click(QStringLiteral("SaveAs"));
        ASSERT_EQ(script.messages().back().title, "File saved");
        // Another program keeps a project of its own elsewhere and puts a
        // link to it where ours was.
        LoadResult other = ReadProjectFile(path);
        ASSERT_TRUE(other.store);
        // Gives the other project content of its own, so its bytes differ from those the window
        // saved.
        other.store->setTextMatrix(1, ColDescription, QStringLiteral("theirs"));
        ASSERT_FALSE(WriteProjectFile(elsewhere, *other.store).has_value());
        const QByteArray theirs = bytesOf(elsewhere);
        // The old file has to go first, as a link cannot be made where a name already exists.
        ASSERT_TRUE(QFile::remove(path));
        ASSERT_TRUE(QFile::link(QStringLiteral("elsewhere.Tallwick"), path));

        d->txtNT(1)->setValue(55);
        d->DoRefresh(-1);
        const std::size_t shown = script.messages().size();
        script.queueAnswer(answer);
        if (answer == MsgAnswer::Yes)
            script.queueAnswer(MsgAnswer::OK);
        d->ActiveBar1->click(QStringLiteral("Save"));
        ASSERT_TRUE(script.allConsumed());
        ASSERT_GT(script.messages().size(), shown);
        // The same pair of names is expected in the question and, after Yes, in the closing
        // message.
        const QString named = path + QStringLiteral(" -> ") + QFileInfo(elsewhere).canonicalFilePath();
        EXPECT_EQ(script.messages()[shown].text,
                  QStringLiteral("The file ") + named
                      + QStringLiteral(" was changed by another program since it was opened or saved here. "
                                       "Replace it?"));
        EXPECT_EQ(script.messages()[shown].title, "File changed");
        EXPECT_TRUE(isSymlink(path));
        if (answer == MsgAnswer::Yes) {
            EXPECT_EQ(script.messages().back().text, QStringLiteral("The file ") + named + QStringLiteral(" has been saved. "));
            EXPECT_EQ(savedUnits(elsewhere), "55");
        } else {
            EXPECT_EQ(script.messages().size(), shown + 1);
            // Read from the target itself: No must leave alone the file behind the link, not only
            // the link.
            EXPECT_EQ(bytesOf(elsewhere), theirs);
        }
    }
}

// Save As onto a symbolic link whose file does not exist asks, naming the
// link and its file: Yes makes the file and the link stays; No writes
// nothing. A link whose file's folder is gone is refused with that reason.
TEST_F(ScenarioTest, SaveAsOntoALinkToNoFileAsksOrRefusesAndKeepsTheLink)
{
    struct Case {
        const char *what;
        const char *target; // as the link holds it
        MsgAnswer answer;   // OK: no question, a refusal
    };
    const Case cases[] = {
        {"a file not made yet, Yes", "made.Tallwick", MsgAnswer::Yes},
        {"a file not made yet, No", "made.Tallwick", MsgAnswer::No},
        {"a folder that is gone", "unmounted/made.Tallwick", MsgAnswer::OK},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString link = dir.filePath(QStringLiteral("link.Tallwick"));
        // symlink stores the text as given and does not check that the target exists, which is
        // what these cases need.
        ASSERT_EQ(::symlink(c.target, QFile::encodeName(link).constData()), 0);
        // canonicalFilePath gives an empty string for a file that does not exist, so the folder is
        // resolved and the name joined on by hand. In the refused case the folder named by the
        // link is missing as well, and the path is expected with dir.path() unresolved.
        const QString file = (c.answer == MsgAnswer::OK ? dir.path() : QFileInfo(dir.path()).canonicalFilePath())
                             + QLatin1Char('/') + QLatin1String(c.target);
        const QString named = link + QStringLiteral(" -> ") + file;
        start();
        const std::size_t shown = script.messages().size();
        script.queueSave(link);
        // In the refused case the single OK closes the refusal. Under Yes a second answer, OK, is
        // needed for the "File saved" message.
        std::vector<MsgAnswer> answers{c.answer};
        if (c.answer == MsgAnswer::Yes)
            answers.push_back(MsgAnswer::OK);
        const tw::MsgRequest first = firstOfSave(script, *d, QStringLiteral("SaveAs"), answers);
        EXPECT_TRUE(isSymlink(link));
        if (c.answer == MsgAnswer::OK) {
            EXPECT_EQ(first.title, "File not saved");
            EXPECT_EQ(first.text, QStringLiteral("The file ") + named
                                      + QStringLiteral(" could not be saved: the symbolic link names a file in a "
                                                       "folder that does not exist (moved, or on a disk that is not "
                                                       "mounted)"));
            // The project was never saved, so a refused save must not leave it tied to the link.
            EXPECT_TRUE(d->CurrentFile.isEmpty());
            continue;
        }
        EXPECT_EQ(first.text, QStringLiteral("The file ") + named
                                  + QStringLiteral(" does not exist: the symbolic link names a file that was moved, "
                                                   "renamed or never made. Save the project as that file?"));
        EXPECT_EQ(first.buttons, MsgButtons::YesNo);
        if (c.answer == MsgAnswer::Yes) {
            EXPECT_EQ(script.messages().back().text,
                      QStringLiteral("The file ") + named + QStringLiteral(" has been saved. "));
            EXPECT_EQ(savedUnits(file), savedUnits(link));
            // Needed beside the line above: two failed readings would both give "unreadable" and
            // compare equal.
            EXPECT_NE(savedUnits(file), "unreadable");
            EXPECT_EQ(d->CurrentFile, link);
            EXPECT_FALSE(d->study().DataChanged);
        } else {
            EXPECT_EQ(script.messages().size(), shown + 1);
            EXPECT_FALSE(QFileInfo::exists(file));
            EXPECT_TRUE(d->CurrentFile.isEmpty());
        }
    }
}

// A project opened through a link whose file was since moved away: Save asks
// the outside-change question naming the link and its file, and Yes writes
// that file, the link kept; whose file's folder is gone: it is refused.
TEST_F(ScenarioTest, SaveThroughALinkWhoseFileMovedAsksFirst)
{
    for (bool folderGone : {false, true})
        for (MsgAnswer answer : {MsgAnswer::Yes, MsgAnswer::No}) {
            // A refusal offers no choice, so the missing folder is tried once, under Yes, whose OK
            // closes the message.
            if (folderGone && answer == MsgAnswer::No)
                continue;
            SCOPED_TRACE(testing::Message() << (folderGone ? "folder gone" : "file moved")
                                            << (answer == MsgAnswer::Yes ? ", Yes" : ", No"));
            QTemporaryDir dir;
            // The file gets a folder of its own, so that the folder can be removed while the link
            // outside it stays.
            ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("share")));
            const QString real = dir.filePath(QStringLiteral("share/real.Tallwick"));
            const QString link = dir.filePath(QStringLiteral("shortcut.Tallwick"));
            start();
            script.queueSave(real);
            script.queueAnswer(MsgAnswer::OK);
            d->ActiveBar1->click(QStringLiteral("SaveAs"));
            ASSERT_TRUE(QFile::link(QStringLiteral("share/real.Tallwick"), link));
            start();
            ASSERT_TRUE(tw::windows(*d).scenarios->OpenFile(link));
            // Resolved while the file still exists; after the move or removal canonicalFilePath
            // would return an empty string.
            const QString file = QFileInfo(real).canonicalFilePath();
            if (folderGone)
                ASSERT_TRUE(QDir(dir.filePath(QStringLiteral("share"))).removeRecursively());
            else
                ASSERT_TRUE(QFile::rename(real, dir.filePath(QStringLiteral("moved.Tallwick"))));
            d->txtNT(1)->setValue(55);
            d->DoRefresh(-1);
            const std::size_t shown = script.messages().size();
            // The queue comes to Yes and OK, or No alone, when the file was moved, and to OK alone
            // when the folder is gone.
            std::vector<MsgAnswer> answers;
            if (!folderGone)
                answers.push_back(answer);
            if (answer == MsgAnswer::Yes)
                answers.push_back(MsgAnswer::OK);
            const tw::MsgRequest first = firstOfSave(script, *d, QStringLiteral("Save"), answers);
            EXPECT_TRUE(isSymlink(link));
            if (folderGone) {
                EXPECT_EQ(first.title, "File not saved");
                // Only the start and the end of the text are compared, which leaves open how the
                // path of the missing folder is written.
                EXPECT_TRUE(first.text.startsWith(QStringLiteral("The file ") + link + QStringLiteral(" -> ")))
                    << first.text.toStdString();
                EXPECT_TRUE(first.text.endsWith(QStringLiteral("could not be saved: the symbolic link names a file "
                                                               "in a folder that does not exist (moved, or on a "
                                                               "disk that is not mounted)")));
                EXPECT_TRUE(d->study().DataChanged);
                continue;
            }
            EXPECT_EQ(first.text, QStringLiteral("The file ") + link + QStringLiteral(" -> ") + file
                                      + QStringLiteral(" was changed by another program since it was opened or "
                                                       "saved here. Replace it?"));
            EXPECT_EQ(first.title, "File changed");
            if (answer == MsgAnswer::Yes) {
                EXPECT_EQ(script.messages().back().title, "File saved");
                // Yes makes the file again under the name the link holds; the copy moved away is
                // not what is read here.
                EXPECT_EQ(savedUnits(file), "55");
                EXPECT_FALSE(d->study().DataChanged);
            } else {
                EXPECT_EQ(script.messages().size(), shown + 1);
                EXPECT_FALSE(QFileInfo::exists(file));
                EXPECT_TRUE(d->study().DataChanged);
            }
        }
}
