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
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <random>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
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
        // The lock of the saves, which a killed one leaves.
        {"p.Tallwick.tw~lock", true},     {"q.Tallwick.tw~lock", false},   {"p.Tallwick.tw~lock~", false},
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

namespace {

int readsSeen = 0;
long countedRead(int fd, void *buffer, unsigned long size)
{
    ++readsSeen;
    return ::read(fd, buffer, size);
}

using Read = long (*)(int, void *, unsigned long);

// A file of the size given, sparse: nothing of it is written.
void sparseFile(const QString &path, const QByteArray &head, qint64 size)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(head);
    ASSERT_TRUE(f.resize(size));
}

} // namespace

// A file past the limit is refused by the size of the file opened: not one
// byte of it is read. One within the limit is read.
TEST(FileAccess, AFilePastTheLimitIsRefusedByItsSizeBeforeAnyRead)
{
    const QByteArray good = ProjectFileText(fixture::sampleStore());
    struct Case {
        const char *what;
        qint64 size;
        bool refused;
    };
    const Case cases[] = {
        {"one byte past the limit", MaxProjectBytes + 1, true},
        {"two gigabytes", qint64(2) << 30, true},
        {"a project", good.size(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("p.Tallwick"));
        sparseFile(path, good, c.size);
        readsSeen = 0;
        LoadResult r;
        {
            Replaced<Read> counted(ReadSome, countedRead);
            r = ReadProjectFile(path);
        }
        if (c.refused) {
            EXPECT_FALSE(r.store.has_value());
            EXPECT_EQ(r.refusal, "the file is larger than a project file can be");
            EXPECT_EQ(readsSeen, 0);
        } else {
            EXPECT_TRUE(r.store.has_value()) << r.refusal.toStdString();
            EXPECT_GT(readsSeen, 0);
        }
    }
}

// Files that are no files on a disk are refused for what they are, whether
// named or reached through a link; a file of the kernel is never read.
TEST(FileAccess, SpecialFilesAreNamedForWhatTheyAre)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(nameOf(fifo).constData(), 0600), 0);
    const QString socketPath = dir.filePath(QStringLiteral("sock"));
    const int sock = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(nameOf(socketPath).size(), qsizetype(sizeof address.sun_path));
    std::strcpy(address.sun_path, nameOf(socketPath).constData());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    const auto linked = [&](const char *name, const QString &to) {
        const QString link = dir.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(QFile::link(to, link));
        return link;
    };
    struct Case {
        const char *what;
        QString path;
        const char *reason;
    };
    const Case cases[] = {
        {"a folder", dir.path(), "it is a folder"},
        {"a pipe", fifo, "it is a pipe (FIFO), not a file"},
        {"a socket", socketPath, "it is a socket, not a file"},
        {"a device", QStringLiteral("/dev/null"), "it is a device, not a file"},
        {"a link to a device", linked("zero.Tallwick", QStringLiteral("/dev/zero")), "it is a device, not a file"},
        {"a link to the process's memory", linked("mem.Tallwick", QStringLiteral("/proc/self/mem")),
         "it is a file of the kernel's /proc, not a file on a disk"},
        {"a pseudo-file of size 0", QStringLiteral("/proc/self/status"),
         "it is a file of the kernel's /proc, not a file on a disk"},
        {"a file of /sys", QStringLiteral("/sys/devices/system/cpu/online"),
         "it is a file of the kernel's /sys, not a file on a disk"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        readsSeen = 0;
        ReadResult r;
        {
            Replaced<Read> counted(ReadSome, countedRead);
            r = ReadWholeFile(c.path, MaxProjectBytes);
        }
        EXPECT_FALSE(r.bytes.has_value());
        EXPECT_EQ(r.refusal, c.reason);
        EXPECT_EQ(readsSeen, 0);
    }
    // A save through a link to the kernel's file writes nothing there.
    const auto written = SaveWholeFile(dir.filePath(QStringLiteral("mem.Tallwick")), "project");
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(*written, "it is a file of the kernel's /proc, not a file on a disk");
    ::close(sock);
}

namespace {

bool isLink(const QString &path)
{
    struct stat st {};
    return ::lstat(nameOf(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

} // namespace

// A symbolic link is never replaced by a file. One whose file is missing
// writes nothing unless told to make that file; one whose file's folder is
// gone is refused.
TEST(FileAccess, ALinkStaysALinkWhateverItsFile)
{
    struct Case {
        const char *what;
        const char *target;     // as the link holds it, relative to the folder
        const char *madeFile;   // the file a save makes, relative to the folder; nothing: refused
        bool asks;              // the save is handed the missing file back first
    };
    const Case cases[] = {
        {"a file that exists", "real.Tallwick", "real.Tallwick", false},
        {"a missing file", "moved.Tallwick", "moved.Tallwick", true},
        {"a missing file through a second link", "second.Tallwick", "moved.Tallwick", true},
        {"a missing file in a folder of its own", "sub/moved.Tallwick", "sub/moved.Tallwick", true},
        {"a missing file in a missing folder", "gone/moved.Tallwick", nullptr, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
        ASSERT_FALSE(SaveWholeFile(dir.filePath(QStringLiteral("real.Tallwick")), "old").has_value());
        ASSERT_TRUE(QFile::link(QStringLiteral("moved.Tallwick"), dir.filePath(QStringLiteral("second.Tallwick"))));
        const QString link = dir.filePath(QStringLiteral("link.Tallwick"));
        ASSERT_EQ(::symlink(c.target, nameOf(link).constData()), 0);
        const QString made = c.madeFile ? QDir(dir.path()).canonicalPath() + QLatin1Char('/') + QLatin1String(c.madeFile)
                                        : QString();

        const SaveResult first = SaveWholeFile(link, "new", SaveGuard{});
        EXPECT_TRUE(isLink(link));
        if (!c.madeFile) {
            ASSERT_TRUE(first.refusal.has_value());
            EXPECT_EQ(*first.refusal, "the symbolic link names a file in a folder that does not exist (moved, or "
                                      "on a disk that is not mounted)");
            EXPECT_EQ(SymlinkTarget(link), dir.filePath(QStringLiteral("gone/moved.Tallwick")));
            continue;
        }
        EXPECT_EQ(SymlinkTarget(link), made);
        if (c.asks) {
            ASSERT_TRUE(first.missingLinkTarget.has_value());
            EXPECT_EQ(*first.missingLinkTarget, made);
            EXPECT_FALSE(QFile::exists(made));
            EXPECT_EQ(SaveWholeFile(link, "new"), "the symbolic link names a file that does not exist");
            EXPECT_FALSE(QFile::exists(made));
            const SaveResult made2 = SaveWholeFile(link, "new", SaveGuard{nullptr, true});
            EXPECT_TRUE(made2.saved());
        } else {
            EXPECT_TRUE(first.saved());
        }
        EXPECT_TRUE(isLink(link));
        EXPECT_EQ(bytesOf(made), "new");
        EXPECT_EQ(bytesOf(link), "new");
    }
}

namespace {

// Two saves made to meet: the first holds after its check until the second
// has either found the lock held or passed a check of its own.
struct Meeting {
    std::mutex m;
    std::condition_variable changed;
    bool firstChecked = false, secondMet = false;
};
Meeting *meeting = nullptr;
thread_local int saver = 0; // 1 the first, 2 the second

void meet(SaveStep step)
{
    if (!meeting || saver == 0)
        return;
    std::unique_lock<std::mutex> l(meeting->m);
    if (saver == 1 && step == SaveStep::Checked) {
        meeting->firstChecked = true;
        meeting->changed.notify_all();
        meeting->changed.wait(l, [] { return meeting->secondMet; });
    } else if (saver == 2) {
        meeting->secondMet = true;
        meeting->changed.notify_all();
    }
}

using Step = void (*)(SaveStep);

} // namespace

// Two instances that opened one project save it at once: the one second to
// the lock finds the other's file and is asked, every time; the file is the
// first one's whole. Its Yes then replaces it.
TEST(FileAccess, OfTwoSavesAtOnceTheSecondFindsTheFirstsFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("shared.Tallwick"));
    FlexGrid ours = fixture::sampleStore(), theirs = fixture::sampleStore();
    ours.setTextMatrix(1, ColDescription, QStringLiteral("ours"));
    theirs.setTextMatrix(1, ColDescription, QStringLiteral("theirs"));
    Replaced<Step> held(SaveStepReached, meet);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        ASSERT_FALSE(WriteProjectFile(path, fixture::sampleStore()).has_value());
        const LoadResult opened = ReadProjectFile(path);
        ASSERT_TRUE(opened.store);
        Meeting m;
        meeting = &m;
        SaveResult first, second;
        std::thread a([&] {
            saver = 1;
            first = WriteProjectFile(path, ours, SaveGuard{&opened.stamp, false});
        });
        std::thread b([&] {
            saver = 2;
            {
                std::unique_lock<std::mutex> l(m.m);
                m.changed.wait(l, [&] { return m.firstChecked; });
            }
            second = WriteProjectFile(path, theirs, SaveGuard{&opened.stamp, false});
        });
        a.join();
        b.join();
        meeting = nullptr;
        ASSERT_TRUE(first.saved()) << first.refusal.value_or(QString()).toStdString();
        ASSERT_TRUE(second.changed.has_value()) << "the second save was not asked";
        EXPECT_EQ(bytesOf(path), ProjectFileText(ours));
        EXPECT_EQ(*second.changed, first.written);
        // Yes: the second replaces what it found.
        saver = 0;
        const SaveResult yes = WriteProjectFile(path, theirs, SaveGuard{&*second.changed, true});
        EXPECT_TRUE(yes.saved());
        EXPECT_EQ(bytesOf(path), ProjectFileText(theirs));
        EXPECT_EQ(entries(dir), QStringList{QStringLiteral("shared.Tallwick")});
    }
}
