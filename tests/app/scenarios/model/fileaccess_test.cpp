// Whole-file saves on the system calls: permissions kept or given by the
// umask, a flush that fails, kills in the middle of saves, and the
// temporary files a killed save may leave.
#include "storefixture.h"

#include "scenarios/model/fileaccess.h"
#include "scenarios/model/projectfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <gtest/gtest.h>

using namespace tw::scenarios;
using tw::FlexGrid;

namespace {

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray nameOf(const QString &path) { return QFile::encodeName(path); }

mode_t modeOf(const QString &path)
{
    struct stat st {};
    return ::stat(nameOf(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

QStringList entries(const QTemporaryDir &dir)
{
    return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

int refuseUnnamed(int, unsigned)
{
    errno = EOPNOTSUPP;
    return -1;
}

// Sets the umask for its lifetime.
class Umask {
public:
    explicit Umask(mode_t mask) : m_old(::umask(mask)) {}
    ~Umask() { ::umask(m_old); }

private:
    mode_t m_old;
};

// Puts a stand-in in place of a system call of the file access for its lifetime.
template <class F>
class Replaced {
public:
    Replaced(F &call, F standIn) : m_call(call), m_old(call) { call = standIn; }
    ~Replaced() { m_call = m_old; }

private:
    F &m_call;
    F m_old;
};

// The two ways a save makes its temporary file.
struct Way {
    const char *what;
    bool named;
};
const Way kWays[] = {{"unnamed temporary file", false}, {"named temporary file", true}};

using OpenUnnamed = int (*)(int, unsigned);
using Flush = int (*)(int);

} // namespace

TEST(FileAccess, SaveKeepsThePermissionsOrGivesTheUmasks)
{
    struct Case {
        const char *what;
        mode_t existing; // 0: a new file
        mode_t umask;
        mode_t expected;
    };
    const Case cases[] = {
        {"a private project", 0600, 022, 0600},
        {"a project the group reads", 0640, 022, 0640},
        {"a project everyone reads", 0644, 022, 0644},
        {"a project everyone reads, saved under a strict umask", 0644, 077, 0644},
        {"a new file under umask 022", 0, 022, 0644},
        {"a new file under umask 077", 0, 077, 0600},
    };
    for (const Way &way : kWays)
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << way.what << ", " << c.what);
            QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("p.Tallwick"));
            if (c.existing) {
                ASSERT_FALSE(SaveWholeFile(path, "old").has_value());
                ASSERT_EQ(::chmod(nameOf(path).constData(), c.existing), 0);
            }
            Replaced<OpenUnnamed> open(OpenUnnamedFile, way.named ? refuseUnnamed : OpenUnnamedFile);
            {
                const Umask mask(c.umask);
                ASSERT_FALSE(SaveWholeFile(path, "new").has_value());
            }
            EXPECT_EQ(modeOf(path), c.expected) << std::oct << modeOf(path);
            EXPECT_EQ(bytesOf(path), "new");
            EXPECT_EQ(entries(dir), QStringList{QStringLiteral("p.Tallwick")});
        }
}

TEST(FileAccess, AFlushThatFailsIsAFailedSaveAndTheOldFileStays)
{
    struct Case {
        int error;
        const char *reason;
    };
    // What a file system that fails only at the flush says: quota, NFS.
    const Case cases[] = {
        {EIO, "the disk could not be read or written"},
        {EDQUOT, "the disk quota is used up"},
        {ENOSPC, "no space left on the disk"},
    };
    static int injected = 0;
    const Flush failing = [](int) {
        errno = injected;
        return -1;
    };
    for (const Way &way : kWays)
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << way.what << ", " << c.reason);
            QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("p.Tallwick"));
            ASSERT_FALSE(WriteProjectFile(path, fixture::sampleStore()).has_value());
            const QByteArray before = bytesOf(path);
            FlexGrid changed = fixture::sampleStore();
            changed.setTextMatrix(1, ColDescription, QStringLiteral("changed"));
            injected = c.error;
            Replaced<OpenUnnamed> open(OpenUnnamedFile, way.named ? refuseUnnamed : OpenUnnamedFile);
            std::optional<QString> failed;
            {
                Replaced<Flush> flush(FlushToDisk, failing);
                failed = WriteProjectFile(path, changed);
            }
            ASSERT_TRUE(failed.has_value());
            EXPECT_EQ(*failed, c.reason);
            EXPECT_EQ(bytesOf(path), before);
            EXPECT_EQ(entries(dir), QStringList{QStringLiteral("p.Tallwick")});
        }
}

TEST(FileAccess, OnlyOurOwnLeftoversAreTakenForThem)
{
    const QByteArray base = "p.Tallwick";
    struct Case {
        const char *entry;
        bool leftover;
    };
    const Case cases[] = {
        {"p.Tallwick.tw~a1B2c3", true},  {"p.Tallwick.tw~zzzzzz", true},  {"p.Tallwick.tw~a1B2c", false},
        {"p.Tallwick.tw~a1B2c34", false}, {"p.Tallwick.tw~a1B2c.", false}, {"q.Tallwick.tw~a1B2c3", false},
        {"p.Tallwick.a1B2c3", false},     {"p.Tallwick", false},           {"xp.Tallwick.tw~a1B2c3", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsSaveLeftover(c.entry, base), c.leftover) << c.entry;
    EXPECT_FALSE(IsSaveLeftover(".tw~a1B2c3", QByteArray()));
}

// A save killed after naming its file and before renaming it leaves that
// file; the next open or save of the project removes it, but nothing that
// is not ours or that a running save still holds.
TEST(FileAccess, TheNextOpenOrSaveRemovesOurLeftovers)
{
    for (bool bySave : {false, true}) {
        SCOPED_TRACE(bySave ? "by a save" : "by an open");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("p.Tallwick"));
        ASSERT_FALSE(WriteProjectFile(path, fixture::sampleStore()).has_value());
        const auto plant = [&](const char *name) {
            QFile f(dir.filePath(QString::fromLatin1(name)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("half a project");
        };
        plant("p.Tallwick.tw~a1B2c3");
        plant("p.Tallwick.tw~ZZZZZZ");
        plant("p.Tallwick.tw~short");   // no name of ours
        plant("q.Tallwick.tw~a1B2c3");  // another project's
        plant("p.Tallwick.tw~held00");  // a save that still runs
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("p.Tallwick.tw~folder")));
        ASSERT_TRUE(QFile::link(path, dir.filePath(QStringLiteral("p.Tallwick.tw~link00"))));
        const int held = ::open(nameOf(dir.filePath(QStringLiteral("p.Tallwick.tw~held00"))).constData(),
                                O_RDONLY | O_CLOEXEC);
        ASSERT_GE(held, 0);
        ASSERT_EQ(::flock(held, LOCK_EX), 0);
        if (bySave)
            ASSERT_FALSE(WriteProjectFile(path, fixture::sampleStore()).has_value());
        else
            ASSERT_TRUE(ReadProjectFile(path).store.has_value());
        ::close(held);
        EXPECT_EQ(entries(dir), (QStringList{"p.Tallwick", "p.Tallwick.tw~folder", "p.Tallwick.tw~held00",
                                             "p.Tallwick.tw~link00", "p.Tallwick.tw~short", "q.Tallwick.tw~a1B2c3"}));
    }
}

// Saves killed at random moments: the file is always the old one or the new
// one whole, and after the next open nothing but the file is left.
TEST(FileAccess, KillsDuringSavesLeaveAWholeFileAndNoTemporaryOne)
{
    FlexGrid first = fixture::sampleStore();
    FlexGrid second = fixture::sampleStore();
    second.setTextMatrix(1, ColDescription, QString(4000, QLatin1Char('x')));
    const QByteArray firstText = ProjectFileText(first), secondText = ProjectFileText(second);
    std::mt19937 random(20261216);
    for (const Way &way : kWays) {
        SCOPED_TRACE(way.what);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("p.Tallwick"));
        ASSERT_FALSE(WriteProjectFile(path, first).has_value());
        int leftoversSeen = 0;
        for (int kill = 0; kill < 25; ++kill) {
            int started[2];
            ASSERT_EQ(::pipe(started), 0);
            const pid_t pid = ::fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                ::close(started[0]);
                ::alarm(30); // should the test stop before its kill
                if (way.named)
                    OpenUnnamedFile = refuseUnnamed;
                const char go = 1;
                if (::write(started[1], &go, 1) != 1)
                    ::_exit(1);
                // The bytes are made once: the kills fall on the file's calls.
                for (int i = 0;; ++i)
                    SaveWholeFile(path, i % 2 ? firstText : secondText);
            }
            ::close(started[1]);
            char go = 0;
            ASSERT_EQ(::read(started[0], &go, 1), 1);
            ::close(started[0]);
            ::usleep(std::uniform_int_distribution<useconds_t>(0, 3000)(random));
            ::kill(pid, SIGKILL);
            int status = 0;
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            ASSERT_TRUE(WIFSIGNALED(status));
            const QByteArray now = bytesOf(path);
            ASSERT_TRUE(now == firstText || now == secondText) << "kill " << kill << ": " << now.size() << " bytes";
            const QStringList left = entries(dir);
            for (const QString &e : left)
                if (e != QStringLiteral("p.Tallwick")) {
                    EXPECT_TRUE(IsSaveLeftover(QFile::encodeName(e), "p.Tallwick")) << e.toStdString();
                    ++leftoversSeen;
                }
            ASSERT_TRUE(ReadProjectFile(path).store.has_value());
            ASSERT_EQ(entries(dir), QStringList{QStringLiteral("p.Tallwick")}) << "kill " << kill;
        }
        RecordProperty(std::string(way.what) + " leftovers", leftoversSeen);
    }
}
