// Save and Save As on the real main window onto a project file the user may
// not write, or one whose lock another program holds: refused with the
// reason and a way on, the file left as it was.
#include "scenariofixture.h"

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
    bool skipped = false;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Only the superuser can give a file to another user.
        if (c.others && ::geteuid() != 0) {
            skipped = true;
            continue;
        }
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
    if (skipped)
        GTEST_SKIP() << "another user's file was not tried: only the superuser can make one";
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
