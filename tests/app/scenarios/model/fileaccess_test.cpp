// Whole-file saves on the system calls: permissions kept or given by the
// umask, a flush that fails, kills in the middle of saves, and the
// temporary files a killed save may leave.
#include "storefixture.h"
#include "../../../support/inchild.h"

#include "scenarios/model/fileaccess.h"
#include "scenarios/model/projectfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <QStringDecoder>
#include <algorithm>
#include <spawn.h>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <mutex>
#include <optional>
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

// Two users other than the superuser: the one who saves, and another.
constexpr uid_t kSaver = 65534, kOther = 65533;
bool root() { return ::geteuid() == 0; }

// Becomes the user, when the test may: the superuser becomes anybody.
void become(uid_t user)
{
    if (root() && (::setgroups(0, nullptr) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0))
        ::_exit(3);
}


// A folder every user may write in and only a file's owner may replace a
// file in, as /tmp; or one of another mode.
class SharedFolder {
public:
    explicit SharedFolder(mode_t mode = 01777) { m_open = ::chmod(nameOf(m_dir.path()).constData(), mode) == 0; }
    bool open() const { return m_open; }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }
    QString path() const { return m_dir.path(); }
    QStringList entries() const { return ::entries(m_dir); }
    // Whether the saving user reaches it: not when a folder above it (a
    // TMPDIR of the superuser's own) is closed to others.
    bool reached() const
    {
        return tw::testsupport::InChild([this] {
                   become(kSaver);
                   return QByteArray::number(::access(nameOf(m_dir.path()).constData(), W_OK | X_OK));
               }) == QByteArray("0");
    }

private:
    QTemporaryDir m_dir;
    bool m_open = false;
};

// A save made by the saving user in a child process: one that hangs is ended
// by the child's alarm, long after any save answers, and fails the test
// alone. "saved", or the reason nothing was saved.
std::optional<QByteArray> saveAsSaver(const QString &path, const QByteArray &bytes)
{
    return tw::testsupport::InChildWithin(20, [&] {
        become(kSaver);
        const auto failed = SaveWholeFile(path, bytes);
        return failed ? failed->toUtf8() : QByteArrayLiteral("saved");
    });
}

// Another process holding a lock until it is let go: the other user's flock
// on a lock file, made where none is, a write lock of the file itself, or
// the other user's read lock of it, who may only read it.
enum class Hold { LockFile, TheFile, ReadByOther };
class LockHolder {
public:
    explicit LockHolder(const QString &file, Hold hold = Hold::LockFile)
    {
        int ready[2], release[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            ::alarm(60); // should the test never let go
            int fd = -1;
            bool locked = false;
            if (hold == Hold::LockFile) {
                become(kOther);
                ::umask(022);
                fd = ::open(nameOf(file).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
                locked = fd >= 0 && ::flock(fd, LOCK_EX) == 0;
            } else {
                const bool reader = hold == Hold::ReadByOther;
                if (reader)
                    become(kOther);
                struct flock whole {};
                whole.l_type = reader ? F_RDLCK : F_WRLCK;
                whole.l_whence = SEEK_SET;
                fd = ::open(nameOf(file).constData(), (reader ? O_RDONLY : O_RDWR) | O_CLOEXEC);
                locked = fd >= 0 && ::fcntl(fd, F_SETLK, &whole) == 0;
            }
            const char go = 1;
            if (!locked || ::write(ready[1], &go, 1) != 1)
                ::_exit(1);
            char c;
            while (::read(release[0], &c, 1) < 0 && errno == EINTR) {
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        m_release = release[1];
        char go = 0;
        m_holding = ::read(ready[0], &go, 1) == 1;
        ::close(ready[0]);
    }
    ~LockHolder()
    {
        ::close(m_release);
        int status = 0;
        if (m_pid > 0)
            ::waitpid(m_pid, &status, 0);
    }
    bool holding() const { return m_holding; }

private:
    pid_t m_pid = -1;
    int m_release = -1;
    bool m_holding = false;
};

// Gives what the test planted to the other user.
bool toOther(const QString &path) { return !root() || ::lchown(nameOf(path).constData(), kOther, kOther) == 0; }

} // namespace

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

// Rounds of two saves of one opened project made to meet. What went wrong,
// round by round: nothing when each time the second one was asked and the
// file held the first one's whole, its Yes then replaced it, and the folder
// held nothing more than `kept`.
QByteArray raceTwoSaves(const QString &path, const QStringList &kept, int rounds)
{
    FlexGrid ours = fixture::sampleStore(), theirs = fixture::sampleStore();
    ours.setTextMatrix(1, ColDescription, QStringLiteral("ours"));
    theirs.setTextMatrix(1, ColDescription, QStringLiteral("theirs"));
    Replaced<Step> held(SaveStepReached, meet);
    QByteArray wrong;
    for (int round = 0; round < rounds; ++round) {
        const QByteArray in = "round " + QByteArray::number(round) + ": ";
        if (WriteProjectFile(path, fixture::sampleStore()).has_value())
            return wrong + in + "the project could not be written\n";
        const LoadResult opened = ReadProjectFile(path);
        if (!opened.store)
            return wrong + in + "the project could not be read\n";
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
        saver = 0;
        if (!first.saved()) {
            wrong += in + "the first save failed: " + first.refusal.value_or(QString()).toUtf8() + "\n";
            continue;
        }
        if (!second.changed) {
            wrong += in + (second.saved() ? "the second save silently replaced the first's\n"
                                          : "the second save failed: " + second.refusal.value_or(QString()).toUtf8()
                                                + "\n");
            continue;
        }
        if (bytesOf(path) != ProjectFileText(ours))
            wrong += in + "the file is not the first save's\n";
        if (!(*second.changed == first.written))
            wrong += in + "the second save found another file than the first's\n";
        // Yes: the second replaces what it found.
        const SaveResult yes = WriteProjectFile(path, theirs, SaveGuard{&*second.changed, true});
        if (!yes.saved() || bytesOf(path) != ProjectFileText(theirs))
            wrong += in + "Yes did not replace the file\n";
        const QStringList left = QDir(QFileInfo(path).path())
                                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        if (left != kept)
            wrong += in + "the folder holds " + left.join(u' ').toUtf8() + "\n";
    }
    return wrong;
}

} // namespace

// Two instances that opened one project save it at once: the one second to
// the lock finds the other's file and is asked, every time; the file is the
// first one's whole. Its Yes then replaces it. So too where no lock can be
// had at the lock file's name, whatever another user put there: a pipe, or
// a file of theirs we may not open.
TEST(FileAccess, OfTwoSavesAtOnceTheSecondFindsTheFirstsFile)
{
    {
        SCOPED_TRACE("the lock file works");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("shared.Tallwick"));
        EXPECT_EQ(raceTwoSaves(path, {QStringLiteral("shared.Tallwick")}, 20).toStdString(), "");
    }
    enum class Planted { Pipe, ClosedFile };
    const std::pair<const char *, Planted> cases[] = {{"a pipe at the lock's name", Planted::Pipe},
                                                      {"another user's closed file there", Planted::ClosedFile}};
    for (const auto &[what, planted] : cases) {
        SCOPED_TRACE(what);
        if (planted == Planted::ClosedFile && !root())
            GTEST_SKIP() << "only the superuser can make a file of another user";
        SharedFolder shared;
        ASSERT_TRUE(shared.open());
        if (!shared.reached())
            GTEST_SKIP() << "a folder above " << shared.path().toStdString() << " is closed to other users";
        const QString lock = shared.filePath(QStringLiteral("shared.Tallwick.tw~lock"));
        if (planted == Planted::Pipe)
            ASSERT_EQ(::mkfifo(nameOf(lock).constData(), 0644), 0);
        else
            ASSERT_FALSE(SaveWholeFile(lock, "theirs").has_value());
        ASSERT_TRUE(toOther(lock));
        ASSERT_EQ(::chmod(nameOf(lock).constData(), planted == Planted::Pipe ? 0644 : 0600), 0);
        struct stat before {};
        ASSERT_EQ(::lstat(nameOf(lock).constData(), &before), 0);
        const QString path = shared.filePath(QStringLiteral("shared.Tallwick"));
        const auto report = tw::testsupport::InChildWithin(60, [&] {
            become(kSaver);
            return raceTwoSaves(path, {QStringLiteral("shared.Tallwick"), QStringLiteral("shared.Tallwick.tw~lock")},
                                20);
        });
        ASSERT_TRUE(report.has_value()) << "the saves did not return";
        EXPECT_EQ(report->toStdString(), "");
        struct stat after {};
        ASSERT_EQ(::lstat(nameOf(lock).constData(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
    }
}

// Two saves of a project not yet on the disk, made to meet where no lock
// can be had at the lock's name: one makes the file, the other finds it
// there and is asked, never replacing it.
TEST(FileAccess, OfTwoFirstSavesOfOneNameTheOtherFindsTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("new.Tallwick"));
    ASSERT_EQ(::mkfifo(nameOf(dir.filePath(QStringLiteral("new.Tallwick.tw~lock"))).constData(), 0644), 0);
    const FileStamp none; // there was no file
    Replaced<Step> held(SaveStepReached, meet);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        Meeting m;
        meeting = &m;
        SaveResult first, second;
        std::thread a([&] {
            saver = 1;
            first = SaveWholeFile(path, "first", SaveGuard{&none, false});
        });
        std::thread b([&] {
            saver = 2;
            {
                std::unique_lock<std::mutex> l(m.m);
                m.changed.wait(l, [&] { return m.firstChecked; });
            }
            second = SaveWholeFile(path, "second", SaveGuard{&none, false});
        });
        a.join();
        b.join();
        meeting = nullptr;
        saver = 0;
        ASSERT_NE(first.saved(), second.saved()) << "both saved, or neither";
        const SaveResult &made = first.saved() ? first : second, &asked = first.saved() ? second : first;
        ASSERT_TRUE(asked.changed.has_value()) << asked.refusal.value_or(QString()).toStdString();
        EXPECT_EQ(*asked.changed, made.written);
        EXPECT_EQ(bytesOf(path), first.saved() ? "first" : "second");
        EXPECT_EQ(entries(dir), (QStringList{"new.Tallwick", "new.Tallwick.tw~lock"}));
        ASSERT_TRUE(QFile::remove(path));
    }
}

// While another program holds a lock on the project file itself, the save
// is refused at once, naming the file, and leaves it whole: a write lock, or
// a read lock of another user who may only read the file.
TEST(FileAccess, ALockAnotherProgramHoldsOnTheFileRefusesTheSave)
{
    const std::pair<const char *, Hold> cases[] = {{"a write lock", Hold::TheFile},
                                                   {"another user's read lock", Hold::ReadByOther}};
    for (const auto &[what, hold] : cases) {
        SCOPED_TRACE(what);
        if (hold == Hold::ReadByOther && !root())
            GTEST_SKIP() << "only the superuser can lock a file as another user";
        SharedFolder folder;
        ASSERT_TRUE(folder.open());
        if (hold == Hold::ReadByOther && !folder.reached())
            GTEST_SKIP() << "a folder above " << folder.path().toStdString() << " is closed to other users";
        const QString path = folder.filePath(QStringLiteral("p.Tallwick"));
        ASSERT_FALSE(SaveWholeFile(path, "old").has_value());
        ASSERT_EQ(::chmod(nameOf(path).constData(), 0644), 0);
        std::optional<LockHolder> holder(std::in_place, path, hold);
        ASSERT_TRUE(holder->holding());
        const std::optional<QString> answer = SaveWholeFile(path, "new");
        holder.reset();
        EXPECT_EQ(answer.value_or(QString()).toStdString(),
                  QStringLiteral("another program holds a lock on the file %1: save again once that program has let "
                                 "it go, or save the project under another name")
                      .arg(path)
                      .toStdString());
        EXPECT_EQ(bytesOf(path), "old");
        EXPECT_EQ(folder.entries(), (QStringList{"p.Tallwick"}));
        // Let go, the file saves.
        EXPECT_FALSE(SaveWholeFile(path, "new").has_value());
        EXPECT_EQ(bytesOf(path), "new");
    }
}

namespace {

// A clock that moves on by a step at every reading, so that a save's
// waiting is counted in steps, whatever the machine's load; at the reading
// that reaches letGoAt it lets the held lock file go.
constexpr long kClockStepMs = 10;
long clockMs = 0, letGoAtMs = -1;
int heldLockFile = -1;
std::chrono::steady_clock::time_point steppedClock()
{
    clockMs += kClockStepMs;
    if (heldLockFile >= 0 && letGoAtMs >= 0 && clockMs >= letGoAtMs) {
        ::close(heldLockFile);
        heldLockFile = -1;
    }
    return std::chrono::steady_clock::time_point(std::chrono::milliseconds(clockMs));
}

using ClockNow = std::chrono::steady_clock::time_point (*)();

} // namespace

// The locks a save finds held share its one budget of half a second: a
// second lock found held after the first was let go late waits only what
// the first left, so that a refusal comes half a second after the save
// began, never later.
TEST(FileAccess, TheLocksASaveFindsHeldShareOneBudget)
{
    struct Case {
        const char *what;
        bool lockFile, theFile; // held by another program
        long letGoAtMs;         // of the lock file, by the save's clock; -1: never
        const char *answer;     // %1 the file
    };
    const char *lockHeld = "another program holds its lock file %1.tw~lock: save again once that program has finished "
                           "saving, or save the project under another name";
    const char *fileHeld = "another program holds a lock on the file %1: save again once that program has let it go, "
                           "or save the project under another name";
    const Case cases[] = {
        {"the lock file held throughout", true, false, -1, lockHeld},
        {"the file's own lock held throughout", false, true, -1, fileHeld},
        {"the lock file let go late, the file's own lock held", true, true, 400, fileHeld},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("p.Tallwick"));
        ASSERT_FALSE(SaveWholeFile(path, "old").has_value());
        // This process's own descriptors: no other open of the files shares their locks.
        const int file = ::open(nameOf(path).constData(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(file, 0);
        if (c.theFile) {
            struct flock whole {};
            whole.l_type = F_WRLCK;
            whole.l_whence = SEEK_SET;
            ASSERT_EQ(::fcntl(file, F_OFD_SETLK, &whole), 0);
        }
        if (c.lockFile) {
            heldLockFile = ::open(nameOf(path + QStringLiteral(".tw~lock")).constData(),
                                  O_RDWR | O_CREAT | O_CLOEXEC, 0644);
            ASSERT_GE(heldLockFile, 0);
            ASSERT_EQ(::flock(heldLockFile, LOCK_EX | LOCK_NB), 0);
        }
        clockMs = 0;
        letGoAtMs = c.letGoAtMs;
        std::optional<QString> answer;
        {
            Replaced<ClockNow> stepped(SaveClockNow, steppedClock);
            answer = SaveWholeFile(path, "new");
        }
        const long waitedMs = clockMs;
        if (heldLockFile >= 0)
            ::close(heldLockFile);
        heldLockFile = -1;
        ::close(file);
        EXPECT_EQ(answer.value_or(QString()).toStdString(), QString::fromLatin1(c.answer).arg(path).toStdString());
        // Half a second and the few steps its own readings take, not a
        // second budget on top of what the first lock used.
        EXPECT_GE(waitedMs, 500);
        EXPECT_LT(waitedMs, 700);
        EXPECT_EQ(bytesOf(path), "old");
    }
}

namespace {

// Three saves of one file: the first holds after its check until the second
// finds the lock busy, the second holds there until the first is done and
// the third has passed its check, the third holds after its check until the
// second has taken a step again. The second, woken on the lock the first
// removed, must find that the name now holds the third's lock.
struct ThreeSaves {
    std::mutex m;
    std::condition_variable changed;
    bool aChecked = false, aDone = false, bBusy = false, bBusyAgain = false, bChecked = false, cChecked = false,
         cDone = false;
    bool bPassedWithC = false;
};
ThreeSaves *three = nullptr;

void meetThree(SaveStep step)
{
    if (!three || saver == 0)
        return;
    ThreeSaves &t = *three;
    std::unique_lock<std::mutex> l(t.m);
    const auto set = [&t](bool &flag) {
        flag = true;
        t.changed.notify_all();
    };
    if (saver == 1 && step == SaveStep::Checked) {
        set(t.aChecked);
        t.changed.wait(l, [&t] { return t.bBusy; });
    } else if (saver == 2 && step == SaveStep::LockBusy && !t.bBusy) {
        set(t.bBusy);
        t.changed.wait(l, [&t] { return t.aDone && t.cChecked; });
    } else if (saver == 2 && step == SaveStep::LockBusy) {
        set(t.bBusyAgain);
        t.changed.wait(l, [&t] { return t.cDone; });
    } else if (saver == 2 && step == SaveStep::Checked) {
        t.bPassedWithC = t.cChecked && !t.cDone;
        set(t.bChecked);
    } else if (saver == 3 && step == SaveStep::Checked) {
        set(t.cChecked);
        t.changed.wait(l, [&t] { return t.bBusyAgain || t.bChecked; });
    }
}

} // namespace

// A save that waited on a lock its holder then removed holds a lock nobody
// else finds: it takes the one now at the lock's name instead, so that of
// three saves at once no two are past their checks together.
TEST(FileAccess, OfThreeSavesAtOnceNoTwoArePastTheirChecksTogether)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("shared.Tallwick"));
    const QByteArray a = "first", b = "second", c = "third";
    Replaced<Step> held(SaveStepReached, meetThree);
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        ASSERT_FALSE(SaveWholeFile(path, "old").has_value());
        ThreeSaves t;
        three = &t;
        std::optional<QString> first, second, third;
        const auto when = [&t](const std::function<bool()> &ready) {
            std::unique_lock<std::mutex> l(t.m);
            t.changed.wait(l, ready);
        };
        std::thread ta([&] {
            saver = 1;
            first = SaveWholeFile(path, a);
            std::lock_guard<std::mutex> l(t.m);
            t.aDone = true;
            t.changed.notify_all();
        });
        std::thread tb([&] {
            saver = 2;
            when([&t] { return t.aChecked; });
            second = SaveWholeFile(path, b);
        });
        std::thread tc([&] {
            saver = 3;
            when([&t] { return t.aDone; });
            third = SaveWholeFile(path, c);
            std::lock_guard<std::mutex> l(t.m);
            t.cDone = true;
            t.changed.notify_all();
        });
        ta.join();
        tb.join();
        tc.join();
        three = nullptr;
        EXPECT_FALSE(t.bPassedWithC) << "two saves were past their checks together";
        EXPECT_FALSE(first.has_value()) << first->toStdString();
        EXPECT_FALSE(second.has_value()) << second->toStdString();
        EXPECT_FALSE(third.has_value()) << third->toStdString();
        EXPECT_EQ(bytesOf(path), b);
        EXPECT_EQ(entries(dir), QStringList{QStringLiteral("shared.Tallwick")});
    }
}

// In a folder every user writes in, what another user put at the name of a
// file's lock never holds its saves: a lock held by another process refuses
// the save at once, naming the lock file, and leaves the file whole; a pipe,
// a link or a folder there is no lock and left alone, and the save goes on.
TEST(FileAccess, WhatAnotherUserPutsAtTheLocksNameNeverHoldsTheSave)
{
    enum class Planted { HeldLock, Pipe, Link, LinkToDevice, Folder };
    struct Case {
        const char *what;
        Planted planted;
        bool saved;
    };
    const Case cases[] = {
        {"a lock another process holds", Planted::HeldLock, false},
        {"a pipe (FIFO)", Planted::Pipe, true},
        {"a symbolic link to a file", Planted::Link, true},
        {"a symbolic link to a device", Planted::LinkToDevice, true},
        {"a folder", Planted::Folder, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SharedFolder shared;
        ASSERT_TRUE(shared.open());
        if (!shared.reached())
            GTEST_SKIP() << "a folder above " << shared.path().toStdString() << " is closed to other users";
        const QString path = shared.filePath(QStringLiteral("p.Tallwick"));
        const QString lock = shared.filePath(QStringLiteral("p.Tallwick.tw~lock"));
        const QString bait = shared.filePath(QStringLiteral("bait"));
        ASSERT_EQ(saveAsSaver(path, "old"), "saved");
        ASSERT_FALSE(SaveWholeFile(bait, "bait").has_value());
        std::optional<LockHolder> holder;
        switch (c.planted) {
        case Planted::HeldLock:
            holder.emplace(lock);
            ASSERT_TRUE(holder->holding());
            break;
        case Planted::Pipe: ASSERT_EQ(::mkfifo(nameOf(lock).constData(), 0644), 0); break;
        case Planted::Link: ASSERT_EQ(::symlink(nameOf(bait).constData(), nameOf(lock).constData()), 0); break;
        case Planted::LinkToDevice: ASSERT_EQ(::symlink("/dev/zero", nameOf(lock).constData()), 0); break;
        case Planted::Folder: ASSERT_EQ(::mkdir(nameOf(lock).constData(), 0755), 0); break;
        }
        ASSERT_TRUE(toOther(lock));
        struct stat before {};
        ASSERT_EQ(::lstat(nameOf(lock).constData(), &before), 0);

        const std::optional<QByteArray> answer = saveAsSaver(path, "new");
        EXPECT_TRUE(answer.has_value()) << "the save did not return";
        if (c.saved) {
            EXPECT_EQ(answer.value_or("(none)").toStdString(), "saved");
            EXPECT_EQ(bytesOf(path), "new");
        } else {
            EXPECT_EQ(answer.value_or("(none)").toStdString(),
                      QStringLiteral("another program holds its lock file %1: save again once that program has "
                                     "finished saving, or save the project under another name")
                          .arg(lock)
                          .toStdString());
            EXPECT_EQ(bytesOf(path), "old");
        }
        struct stat after {};
        ASSERT_EQ(::lstat(nameOf(lock).constData(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(bytesOf(bait), "bait");
        holder.reset();
        EXPECT_EQ(shared.entries(), (QStringList{"bait", "p.Tallwick", "p.Tallwick.tw~lock"}));
    }
}

// Another user's file that anybody may write is written in place,
// whichever way the save would make a new file, and stays theirs, where
// the saver may keep its old bytes beside it: in a folder every user
// writes in, with the sticky bit (which would keep a new file from
// replacing it) or without; a folder the saver may not write in is named
// for itself.
TEST(FileAccess, AnotherUsersFileAnybodyMayWriteIsWrittenInPlace)
{
    if (!root())
        GTEST_SKIP() << "only the superuser can make a file of another user";
    struct Case {
        const char *what;
        mode_t folder;
        const char *answer; // %1 the folder
    };
    const Case cases[] = {
        {"a sticky folder every user writes in", 01777, "saved"},
        {"a plain folder every user writes in", 0777, "saved"},
        {"a plain folder the saver may not write in", 0755,
         "its folder %1 does not let you write in it (permission denied)"},
        {"a sticky folder the saver may not write in", 01755,
         "its folder %1 does not let you write in it (permission denied)"},
    };
    for (const Way &way : kWays)
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << way.what << ", " << c.what);
            Replaced<OpenUnnamed> open(OpenUnnamedFile, way.named ? refuseUnnamed : OpenUnnamedFile);
            SharedFolder folder(c.folder);
            ASSERT_TRUE(folder.open());
            if (!folder.reached() && (c.folder & 0002))
                GTEST_SKIP() << "a folder above " << folder.path().toStdString() << " is closed to other users";
            const QString path = folder.filePath(QStringLiteral("theirs.Tallwick"));
            ASSERT_FALSE(SaveWholeFile(path, "theirs").has_value());
            ASSERT_EQ(::chmod(nameOf(path).constData(), 0666), 0);
            ASSERT_TRUE(toOther(path));
            const std::optional<QByteArray> answer = saveAsSaver(path, "ours");
            ASSERT_TRUE(answer.has_value());
            const bool saved = QByteArray(c.answer) == "saved";
            EXPECT_EQ(answer->toStdString(),
                      saved ? std::string(c.answer) : QString::fromLatin1(c.answer).arg(folder.path()).toStdString());
            EXPECT_EQ(bytesOf(path), saved ? "ours" : "theirs");
            struct stat st {};
            ASSERT_EQ(::stat(nameOf(path).constData(), &st), 0);
            EXPECT_EQ(st.st_uid, kOther);
            EXPECT_EQ(st.st_mode & 07777, 0666u);
            EXPECT_EQ(folder.entries(), QStringList{QStringLiteral("theirs.Tallwick")});
        }
}

namespace {

// The letters of a name: of one byte, of two bytes, or of two bytes after
// one of one byte, so that the wide letters start at odd bytes.
enum class Letters { Narrow, Wide, WideFromOdd };
struct LettersCase {
    const char *what;
    Letters letters;
};
const LettersCase kLetterCases[] = {
    {"letters of one byte", Letters::Narrow},
    {"letters of two bytes", Letters::Wide},
    {"letters of two bytes from an odd byte", Letters::WideFromOdd},
};

// A name of that many bytes ending in ".Tallwick".
QString nameOfBytes(int bytes, Letters letters)
{
    const QByteArray end = ".Tallwick";
    QByteArray name = letters == Letters::WideFromOdd ? "n" : "";
    const bool wide = letters != Letters::Narrow;
    while (name.size() + end.size() + (wide ? 2 : 1) <= bytes)
        name += wide ? QByteArray("\xC3\xA9") : QByteArray("n");
    while (name.size() + end.size() < bytes)
        name += 'n';
    return QFile::decodeName(name + end);
}

// The names in a folder as the system holds them.
QByteArrayList rawEntries(const QString &folder)
{
    QByteArrayList out;
    if (DIR *d = ::opendir(nameOf(folder).constData())) {
        while (const dirent *e = ::readdir(d))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                out << QByteArray(e->d_name);
        ::closedir(d);
    }
    std::sort(out.begin(), out.end());
    return out;
}

bool wholeUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    return !decoder.hasError() && !text.contains(QChar(0xFFFD));
}

} // namespace

// Every name the system allows saves, opens and saves again, whichever way
// the save makes its temporary file, and a save killed on the way leaves
// only what the next open removes; one byte more is refused as the system
// refuses it.
TEST(FileAccess, EveryNameTheSystemAllowsSaves)
{
    const FlexGrid store = fixture::sampleStore();
    FlexGrid changed = fixture::sampleStore();
    changed.setTextMatrix(1, ColDescription, QStringLiteral("changed"));
    for (const Way &way : kWays)
        for (const LettersCase &kind : kLetterCases)
            for (int bytes : {245, 246, 254, 255}) {
                SCOPED_TRACE(testing::Message() << way.what << ", " << bytes << " bytes, " << kind.what);
                QTemporaryDir dir;
                const QString name = nameOfBytes(bytes, kind.letters);
                ASSERT_EQ(nameOf(name).size(), bytes);
                const QString path = dir.filePath(name);
                Replaced<OpenUnnamed> open(OpenUnnamedFile, way.named ? refuseUnnamed : OpenUnnamedFile);
                const auto first = WriteProjectFile(path, store);
                ASSERT_FALSE(first.has_value()) << first->toStdString();
                const LoadResult opened = ReadProjectFile(path);
                ASSERT_TRUE(opened.store.has_value()) << opened.refusal.toStdString();
                const SaveResult again = WriteProjectFile(path, changed, SaveGuard{&opened.stamp, false});
                ASSERT_TRUE(again.saved()) << again.refusal.value_or(QString()).toStdString();
                EXPECT_EQ(bytesOf(path), ProjectFileText(changed));
                EXPECT_EQ(entries(dir), QStringList{name});

                // Killed as it flushes: the lock and a named temporary file stay behind.
                const auto killed = tw::testsupport::InChild([&] {
                    FlushToDisk = [](int) {
                        ::raise(SIGKILL);
                        return 0;
                    };
                    SaveWholeFile(path, "half");
                    return QByteArray();
                });
                EXPECT_FALSE(killed.has_value());
                const QByteArrayList left = rawEntries(dir.path());
                EXPECT_EQ(left.size(), way.named ? 3 : 2) << left.join(' ').toStdString();
                for (const QByteArray &e : left)
                    if (e != nameOf(name)) {
                        EXPECT_LE(e.size(), 255);
                        EXPECT_TRUE(IsSaveLeftover(e, nameOf(name))) << e.toStdString();
                        EXPECT_FALSE(e.endsWith(".Tallwick")) << e.toStdString();
                        // Every letter is kept whole or not at all.
                        EXPECT_TRUE(wholeUtf8(e)) << e.toHex().toStdString();
                    }
                ASSERT_TRUE(ReadProjectFile(path).store.has_value());
                EXPECT_EQ(entries(dir), QStringList{name});
            }
    QTemporaryDir dir;
    const QString tooLong = dir.filePath(nameOfBytes(256, Letters::Narrow));
    EXPECT_EQ(WriteProjectFile(tooLong, store), "its name is too long");
    EXPECT_EQ(entries(dir), QStringList());
}

namespace {

// Run as a process of its own by the test below, before any test: a save of
// the named file killed as it flushes, which leaves the lock and a named
// temporary file behind.
[[maybe_unused]] const bool killedSaveRun = [] {
    const char *path = std::getenv("TW_TEST_KILLED_SAVE");
    if (!path)
        return false;
    OpenUnnamedFile = refuseUnnamed;
    FlushToDisk = [](int) {
        ::raise(SIGKILL);
        return 0;
    };
    SaveWholeFile(QFile::decodeName(path), "half");
    ::_exit(1);
}();

// What a killed save, started anew as this program, leaves beside the file;
// nothing when it was not killed.
std::optional<QByteArrayList> leftByANewProcess(const QString &path)
{
    const QByteArray var = "TW_TEST_KILLED_SAVE=" + nameOf(path);
    std::vector<char *> env;
    for (char **e = environ; *e; ++e)
        if (std::strncmp(*e, "TW_TEST_KILLED_SAVE=", 20) != 0)
            env.push_back(*e);
    env.push_back(const_cast<char *>(var.constData()));
    env.push_back(nullptr);
    char self[] = "/proc/self/exe", none[] = "--gtest_filter=-*";
    char *argv[] = {self, none, nullptr};
    pid_t pid = 0;
    if (::posix_spawn(&pid, self, nullptr, nullptr, argv, env.data()) != 0)
        return std::nullopt;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL)
        return std::nullopt;
    QByteArrayList left = rawEntries(QFileInfo(path).path());
    left.removeAll(nameOf(QFileInfo(path).fileName()));
    return left;
}

} // namespace

// Two programs started apart find one lock for one file and name its
// temporary files alike, whatever the length of its name: a name too long
// for the marks stands in them by a hash that no process seeds.
TEST(FileAccess, ProcessesStartedApartGiveALongNameOneLockAndOneStem)
{
    for (const LettersCase &kind : kLetterCases)
        for (int bytes : {246, 255}) {
            SCOPED_TRACE(testing::Message() << bytes << " bytes, " << kind.what);
            QTemporaryDir dir;
            const QString path = dir.filePath(nameOfBytes(bytes, kind.letters));
            ASSERT_FALSE(SaveWholeFile(path, "old").has_value());
            std::vector<QByteArrayList> runs;
            for (int run = 0; run < 2; ++run) {
                const auto left = leftByANewProcess(path);
                ASSERT_TRUE(left.has_value()) << "the save was not killed";
                ASSERT_EQ(left->size(), 2) << left->join(' ').toStdString();
                runs.push_back(*left);
                RemoveSaveLeftovers(path);
                ASSERT_EQ(entries(dir).size(), 1);
            }
            const auto lockOf = [](const QByteArrayList &left) {
                for (const QByteArray &e : left)
                    if (e.endsWith(".tw~lock"))
                        return e;
                return QByteArray();
            };
            const auto stemOf = [](const QByteArrayList &left) {
                for (const QByteArray &e : left)
                    if (!e.endsWith(".tw~lock"))
                        return e.chopped(6);
                return QByteArray();
            };
            EXPECT_FALSE(lockOf(runs[0]).isEmpty());
            EXPECT_EQ(lockOf(runs[0]), lockOf(runs[1]));
            EXPECT_EQ(stemOf(runs[0]), stemOf(runs[1]));
            EXPECT_EQ(bytesOf(path), "old");
        }
}
