// Save and Save As on the real main window onto a project file the user may
// not write, or one whose lock another program holds: refused with the
// reason and a way on, the file left as it was; one they may write but not
// read is saved.
#include "scenariofixture.h"
#include "../../support/asuser.h"

#include "scenarios/model/projectfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tw::scenarios;
using tw::MsgAnswer;

namespace {

QByteArray nameOf(const QString &path) { return QFile::encodeName(path); }

constexpr uid_t kNobody = 65534;

} // namespace

TEST_F(ScenarioTest, ASaveNeverReplacesAFileTheUserMayNotWrite)
{
    struct Case {
        const char *what;
        bool others;  // another user's file everybody may read, else the user's own read-only one
        bool saveAs;  // chosen in Save As, else the open project saved
    };
    const Case cases[] = {
        {"the user's read-only file, Save", false, false},
        {"the user's read-only file, Save As", false, true},
        {"another user's file, Save", true, false},
        {"another user's file, Save As", true, true},
    };
    const QString readOnly = QStringLiteral("the file is read-only (its permissions do not let it be changed): save "
                                            "the project under another name, or make the file writable first");
    const QString others = QStringLiteral("the file belongs to another user and its permissions do not let you "
                                          "change it: save the project under another name");
    // Only the superuser can give a file to another user.
    if (!tw::testsupport::MayBecomeOthers())
        RecordProperty("not tried", "another user's file: only the superuser can make one");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.others && !tw::testsupport::MayBecomeOthers())
            continue;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("kept.Tallwick"));
        ASSERT_EQ(startSavedAs(path), "File saved");
        if (c.others)
            ASSERT_EQ(::chown(nameOf(path).constData(), kNobody, kNobody), 0);
        ASSERT_EQ(::chmod(nameOf(path).constData(), c.others ? 0644 : 0444), 0);
        const Kept before = keptOf(path);
        ASSERT_NE(before.inode, 0u);

        if (c.saveAs)
            start();
        d->txtNT(1)->setValue(55);
        d->DoRefresh(-1);
        const std::size_t shown = script.messages().size();
        if (c.saveAs)
            script.queueSave(path);
        script.queueAnswer(MsgAnswer::OK);
        d->ActiveBar1->click(c.saveAs ? QStringLiteral("SaveAs") : QStringLiteral("Save"));
        EXPECT_TRUE(script.allConsumed());
        ASSERT_EQ(script.messages().size(), shown + 1);
        EXPECT_EQ(script.messages().back().title.toStdString(), "File not saved");
        EXPECT_EQ(script.messages().back().text.toStdString(),
                  (QStringLiteral("The file ") + path + QStringLiteral(" could not be saved: ")
                   + (c.others ? others : readOnly))
                      .toStdString());
        EXPECT_TRUE(keptOf(path) == before) << "the file was replaced or changed";
        EXPECT_TRUE(d->study().DataChanged);
        EXPECT_EQ(d->CurrentFile.toStdString(), (c.saveAs ? QString() : path).toStdString());
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("kept.Tallwick")});
    }
}

// A file of the user's own that they may write but not read (mode 200) is
// saved, never called read-only: Save cannot compare it with what it
// opened, so it asks before replacing it, and Save As replaces it as the
// dialog was told. The file keeps its mode.
TEST_F(ScenarioTest, AFileTheUserMayWriteButNotReadIsSaved)
{
    if (const auto f = tw::testsupport::RoleFields()) {
        // The user's own file saved, made unreadable, and saved again as the
        // role says; it reports every message shown since.
        ASSERT_EQ(f->size(), 2);
        const bool saveAs = (*f)[0] == "1";
        const QString path = QFile::decodeName((*f)[1]);
        ASSERT_EQ(startSavedAs(path), "File saved");
        ASSERT_EQ(::chmod(nameOf(path).constData(), 0200), 0);
        if (saveAs)
            start();
        d->txtNT(1)->setValue(55);
        d->DoRefresh(-1);
        const std::size_t before = script.messages().size();
        if (saveAs)
            script.queueSave(path);
        else
            script.queueAnswer(MsgAnswer::Yes);
        script.queueAnswer(MsgAnswer::OK);
        d->ActiveBar1->click(saveAs ? QStringLiteral("SaveAs") : QStringLiteral("Save"));
        QByteArray seen;
        for (std::size_t i = before; i < script.messages().size(); ++i)
            seen += (script.messages()[i].title + u'\n' + script.messages()[i].text + u'\n').toUtf8();
        ASSERT_TRUE(tw::testsupport::ReportRole(seen));
        return;
    }
    struct Case {
        const char *what;
        bool saveAs;
        const char *shown; // %1 the file
    };
    const Case cases[] = {
        {"Save", false,
         "File changed\nThe file %1 was changed by another program since it was opened or saved here. Replace "
         "it?\nFile saved\nThe file %1 has been saved. \n"},
        {"Save As", true, "File saved\nThe file %1 has been saved. \n"},
    };
    // The superuser reads every file: a user of no account stands in.
    if (tw::testsupport::MayBecomeOthers() && !tw::testsupport::OthersMayRunThisProgram()) {
        RecordProperty("not tried", "the program lies below a folder that other users may not pass");
        return;
    }
    const tw::testsupport::Ids user =
        tw::testsupport::MayBecomeOthers() ? tw::testsupport::Ids{61001, 61001, {}} : tw::testsupport::OwnIds();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        ASSERT_TRUE(tw::testsupport::GiveFolder(nameOf(dir.path()), user));
        const QString path = dir.filePath(QStringLiteral("unread.Tallwick"));
        const std::optional<QByteArray> shown =
            tw::testsupport::RunAsUser(user, QByteArray(c.saveAs ? "1" : "0") + '\t' + nameOf(path));
        ASSERT_TRUE(shown.has_value()) << "the saving program did not end well";
        EXPECT_EQ(shown->toStdString(), QString::fromLatin1(c.shown).arg(path).toStdString());
        const Kept after = keptOf(path);
        EXPECT_EQ(after.mode, S_IFREG | 0200) << std::oct << after.mode;
        EXPECT_EQ(after.owner, user.user);
        ASSERT_EQ(::chmod(nameOf(path).constData(), 0600), 0);
        const LoadResult saved = ReadProjectFile(path);
        ASSERT_TRUE(saved.store) << saved.refusal.toStdString();
        EXPECT_EQ(saved.store->TextMatrix(saved.store->Rows() - BlockRows, ColNT), "55");
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("unread.Tallwick")});
    }
}

namespace {

// A lock another program holds: this process's own descriptor, whose locks
// no other open of the file shares.
class HeldLock {
public:
    enum Kind { LockFile, TheFile };
    HeldLock(const QString &path, Kind kind)
    {
        const QString name = kind == LockFile ? path + QStringLiteral(".tw~lock") : path;
        m_fd = ::open(nameOf(name).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (m_fd < 0)
            return;
        struct flock whole {};
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        m_held = kind == LockFile ? ::flock(m_fd, LOCK_EX | LOCK_NB) == 0 : ::fcntl(m_fd, F_OFD_SETLK, &whole) == 0;
    }
    ~HeldLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool held() const { return m_held; }

private:
    int m_fd = -1;
    bool m_held = false;
};

} // namespace

// A lock that another program holds does not hold the window: the save is
// refused once its one budget for waiting is spent, which is half a second,
// never seconds.
TEST_F(ScenarioTest, ALockHeldElsewhereRefusesTheSaveWithinItsBudget)
{
    struct Case {
        const char *what;
        HeldLock::Kind kind;
        const char *reason; // %1 the lock file or the file
    };
    const Case cases[] = {
        {"the lock file beside the project", HeldLock::LockFile,
         "another program holds its lock file %1.tw~lock: save again once that program has finished saving, or save "
         "the project under another name"},
        {"the project file itself", HeldLock::TheFile,
         "another program holds a lock on the file %1: save again once that program has let it go, or save the "
         "project under another name"},
    };
    // Far past the half-second, far below a wait of seconds.
    constexpr auto kBound = std::chrono::seconds(3);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("held.Tallwick"));
        ASSERT_EQ(startSavedAs(path), "File saved");
        const QByteArray before = fileBytes(path);
        d->txtNT(1)->setValue(55);
        d->DoRefresh(-1);
        {
            const HeldLock lock(path, c.kind);
            ASSERT_TRUE(lock.held());
            script.queueAnswer(MsgAnswer::OK);
            const auto started = std::chrono::steady_clock::now();
            d->ActiveBar1->click(QStringLiteral("Save"));
            const auto waited = std::chrono::steady_clock::now() - started;
            EXPECT_LT(waited, kBound) << std::chrono::duration<double>(waited).count() << " s";
        }
        EXPECT_TRUE(script.allConsumed());
        EXPECT_EQ(script.messages().back().title.toStdString(), "File not saved");
        EXPECT_EQ(script.messages().back().text.toStdString(),
                  (QStringLiteral("The file ") + path + QStringLiteral(" could not be saved: ")
                   + QString::fromLatin1(c.reason).arg(path))
                      .toStdString());
        EXPECT_EQ(fileBytes(path), before);
        EXPECT_TRUE(d->study().DataChanged);
    }
}
