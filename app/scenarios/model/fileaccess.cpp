#include "fileaccess.h"

#include "scenariotexts.h"

#include "ui/filesizesignal.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <memory>
#include <thread>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <vector>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace tw::scenarios {

namespace {

// What stat says of an existing path that is no regular file, else nothing.
std::optional<QString> notRegular(const struct stat &st)
{
    if (S_ISDIR(st.st_mode))
        return Text(T::IsAFolder);
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return Text(T::IsADevice);
    if (S_ISFIFO(st.st_mode))
        return Text(T::IsAPipe);
    if (S_ISSOCK(st.st_mode))
        return Text(T::IsASocket);
    if (!S_ISREG(st.st_mode))
        return Text(T::NotRegular);
    return std::nullopt;
}

// A file the kernel makes up as it is read (stat calls most of them regular
// files of size 0): reading one may fail or never end, writing one acts.
std::optional<QString> kernelFile(const struct statfs &fs)
{
    if (fs.f_type == PROC_SUPER_MAGIC)
        return Fill(T::KernelFile, {QStringLiteral("/proc")});
    if (fs.f_type == SYSFS_MAGIC)
        return Fill(T::KernelFile, {QStringLiteral("/sys")});
    return std::nullopt;
}

bool sameInode(const struct stat &a, const struct stat &b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

FileIdentity identityOf(const struct stat &st)
{
    return {static_cast<quint64>(st.st_dev), static_cast<quint64>(st.st_ino)};
}

// The bytes of a path the system can be given, or the reason why not.
struct Native {
    QByteArray name;
    std::optional<QString> refusal;
};
Native native(const QString &path)
{
    Native n;
    const auto bytes = NativePath(path);
    if (!bytes)
        n.refusal = Text(T::PathNotText);
    else if (bytes->isEmpty())
        n.refusal = ReasonOfError(ENOENT);
    else
        n.name = *bytes;
    return n;
}

constexpr char16_t kEscapeBase = 0xDC00;

constexpr char kLeftoverMark[] = ".tw~";
constexpr int kLeftoverLetters = 6;
constexpr char kLockMark[] = ".tw~lock";
// The copy of a file's old bytes that a save in place keeps beside it.
constexpr char kOldCopyMark[] = ".tw~old";
constexpr qint64 kMostCompared = 256 * 1024 * 1024;
constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr int kHashDigits = 16;
// A lock another save holds is waited for this long at most: a save holds
// it for a few milliseconds, and the window waits meanwhile.
constexpr auto kMostLockWait = std::chrono::milliseconds(500);
constexpr auto kLockPoll = std::chrono::milliseconds(5);

// The start of the names of a file's temporary files and of its lock: the
// file's own name where the marks fit after it, else as much of its start
// as leaves room for a hash of the whole name, so that every name the
// system allows has them and two saves of one file find one lock.
QByteArray stemOf(const QByteArray &base)
{
    constexpr qsizetype room = NAME_MAX - (sizeof kLeftoverMark - 1) - kLeftoverLetters;
    static_assert(sizeof kLockMark - 1 <= (sizeof kLeftoverMark - 1) + kLeftoverLetters);
    static_assert(sizeof kOldCopyMark - 1 <= (sizeof kLeftoverMark - 1) + kLeftoverLetters);
    if (base.size() <= room)
        return base;
    qsizetype keep = room - 1 - kHashDigits;
    // A character of several bytes is kept whole or not at all.
    while (keep > 0 && (static_cast<unsigned char>(base[keep]) & 0xC0) == 0x80)
        --keep;
    return base.left(keep) + '~' + QCryptographicHash::hash(base, QCryptographicHash::Sha256).toHex().left(kHashDigits);
}

int flushToDisk(int fd) { return ::fsync(fd); }
long readSome(int fd, void *buffer, unsigned long size) { return ::read(fd, buffer, size); }
void stepReached(SaveStep) {}
std::chrono::steady_clock::time_point clockNow() { return std::chrono::steady_clock::now(); }
int openUnnamedFile(int folder, unsigned mode)
{
    return ::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, static_cast<mode_t>(mode));
}

// A path's folder and its last part, as bytes.
struct Place {
    QByteArray folder, base;
};
Place placeOf(const QByteArray &name)
{
    const qsizetype slash = name.lastIndexOf('/');
    if (slash < 0)
        return {QByteArrayLiteral("."), name};
    return {slash == 0 ? QByteArrayLiteral("/") : name.left(slash), name.mid(slash + 1)};
}

// The file a link names, so that a link stays a link.
QByteArray linkTarget(const QByteArray &name)
{
    if (char *target = ::realpath(name.constData(), nullptr)) {
        QByteArray resolved(target);
        std::free(target);
        return resolved;
    }
    return name;
}

QByteArray leftoverName(const QByteArray &base)
{
    QByteArray name = stemOf(base) + kLeftoverMark;
    for (int i = 0; i < kLeftoverLetters; ++i)
        name += kLetters[QRandomGenerator::system()->bounded(static_cast<int>(sizeof kLetters - 1))];
    return name;
}

void removeLeftovers(const Place &p)
{
    DIR *folder = ::opendir(p.folder.constData());
    if (!folder)
        return;
    const uid_t me = ::geteuid();
    while (const dirent *e = ::readdir(folder)) {
        const QByteArray entry(e->d_name);
        if (!IsSaveLeftover(entry, p.base))
            continue;
        // Only a regular file of ours is opened: a pipe or a device put
        // there could block the open or act on it.
        struct stat named {};
        if (::fstatat(::dirfd(folder), e->d_name, &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode)
            || named.st_uid != me)
            continue;
        const int fd = ::openat(::dirfd(folder), e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st {};
        // A save that still runs holds its file locked until it is renamed.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == me && sameInode(st, named)
            && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(::dirfd(folder), e->d_name, 0);
        ::close(fd);
    }
    ::closedir(folder);
}

// Gives the unnamed file a name beside the target; the name, or nothing
// with errno set.
std::optional<QByteArray> nameUnnamed(int fd, int folder, const QByteArray &base)
{
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = leftoverName(base);
        int done = ::linkat(AT_FDCWD, self.constData(), folder, name.constData(), AT_SYMLINK_FOLLOW);
        // Without /proc only a privileged process can link the descriptor itself.
        if (done != 0 && errno == ENOENT)
            done = ::linkat(fd, "", folder, name.constData(), AT_EMPTY_PATH);
        if (done == 0)
            return name;
        if (errno != EEXIST)
            return std::nullopt;
    }
    return std::nullopt;
}

// The bytes of an opened regular file; a size past the limit is refused by
// fstat before any read. The size stat gives is otherwise not trusted: a
// file that grows meanwhile is read up to one byte past the limit.
ReadResult readDescriptor(int fd, qint64 limit)
{
    ReadResult result;
    struct stat st {};
    struct statfs fs {};
    std::optional<QString> failed;
    if (::fstat(fd, &st) != 0 || ::fstatfs(fd, &fs) != 0)
        failed = ReasonOfError(errno);
    else if (!(failed = notRegular(st)) && !(failed = kernelFile(fs)) && st.st_size > limit)
        failed = Text(T::TooLarge);
    QByteArray bytes;
    if (!failed && st.st_size > 0)
        bytes.reserve(static_cast<qsizetype>(st.st_size + 1));
    char buffer[65536];
    while (!failed && bytes.size() <= limit) {
        const long n = ReadSome(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            failed = ReasonOfError(errno);
        else if (n == 0)
            break;
        else
            bytes.append(buffer, n);
    }
    if (failed) {
        result.refusal = *failed;
        return result;
    }
    if (bytes.size() > limit + 1)
        bytes.truncate(limit + 1);
    result.bytes = std::move(bytes);
    result.identity = identityOf(st);
    return result;
}

// Where a save of a path writes: the folder and the name of the file itself,
// every link followed, or the reason why none can be written.
struct Written {
    Place place;
    bool throughLink = false;   // the path is a symbolic link
    bool targetMissing = false; // whose file does not exist
    std::optional<QString> refusal;
};
Written writtenBy(const QByteArray &name)
{
    Written w;
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0) {
        if (errno != ENOENT)
            w.refusal = ReasonOfError(errno);
        w.place = placeOf(name);
        return w;
    }
    if (!S_ISLNK(st.st_mode)) {
        w.place = placeOf(linkTarget(name));
        return w;
    }
    // A link is followed by hand: realpath gives nothing for one whose file
    // is missing, and that file is the one a save may make.
    w.throughLink = true;
    QByteArray at = name;
    for (int hop = 0; hop < 40; ++hop) {
        QByteArray target(PATH_MAX, '\0');
        const ssize_t n = ::readlink(at.constData(), target.data(), static_cast<size_t>(target.size()));
        if (n < 0) {
            w.refusal = ReasonOfError(errno);
            return w;
        }
        target.truncate(n);
        if (!target.startsWith('/'))
            target = placeOf(at).folder + '/' + target;
        if (::lstat(target.constData(), &st) == 0) {
            if (S_ISLNK(st.st_mode)) {
                at = target;
                continue;
            }
            w.place = placeOf(linkTarget(target));
            return w;
        }
        if (errno != ENOENT) {
            w.refusal = ReasonOfError(errno);
            return w;
        }
        const Place missing = placeOf(target);
        const QByteArray folder = linkTarget(missing.folder);
        struct stat folderStat {};
        if (::stat(folder.constData(), &folderStat) != 0 || !S_ISDIR(folderStat.st_mode)) {
            w.place = missing;
            w.refusal = Text(T::LinkFolderMissing);
            return w;
        }
        w.targetMissing = true;
        w.place = {folder, missing.base};
        return w;
    }
    w.refusal = ReasonOfError(ELOOP);
    return w;
}

QByteArray joined(const Place &p) { return p.folder == "/" ? "/" + p.base : p.folder + '/' + p.base; }

// Why a save may not make files in the folder.
QString folderRefusal(int error, const Place &p)
{
    if (error == EACCES || error == EPERM)
        return Fill(T::FolderRefuses, {PathFromNative(p.folder)});
    return ReasonOfError(error);
}

using Clock = std::chrono::steady_clock;

// How long the locks of one save may still be waited for: one budget for
// all of them, so that a second lock found held waits only what the first
// left.
class Patience {
public:
    bool late() const { return SaveClockNow() >= m_until; }
    // A lock was found held: the first time on a file a test that holds the
    // save here holds its wait too, later the save waits a moment. False
    // once the time is up.
    bool waitAgain(bool &told)
    {
        if (!told) {
            const auto before = SaveClockNow();
            SaveStepReached(SaveStep::LockBusy);
            m_until += SaveClockNow() - before;
            told = true;
            return true;
        }
        if (late())
            return false;
        std::this_thread::sleep_for(kLockPoll);
        return true;
    }

private:
    Clock::time_point m_until = SaveClockNow() + kMostLockWait;
};

enum class LockTry { Held, Outlasted, Refused };

// Tries a lock (lock answers 0, or -1 with errno) without blocking, again
// while patience lasts: held, outlasted by another holder, or refused for
// the reason left in error.
template <class Lock>
LockTry lockWithin(Patience &patience, int &error, Lock &&lock)
{
    bool told = false;
    for (;;) {
        if (lock() == 0)
            return LockTry::Held;
        error = errno;
        if (error == EINTR)
            continue;
        if (error != EWOULDBLOCK && error != EAGAIN && error != EACCES)
            return LockTry::Refused;
        if (!patience.waitAgain(told))
            return LockTry::Outlasted;
    }
}

// Whether the name in the folder still reaches the file locked: a lock on a
// file another save removed or replaced meanwhile keeps nobody out.
bool stillNamed(int folder, const QByteArray &name, const struct stat &held, struct stat &named)
{
    return ::fstatat(folder, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 && sameInode(held, named);
}

// The lock every save of one file takes, on a file of its own beside it: it
// outlives the renames of the file. The holder removes it; one that finds
// the file it locked removed or replaced takes the one now there. Nothing
// but a regular file is taken for it, and it is never waited for long: a
// save goes on without a lock that cannot be had at its name (the lock on
// the file itself still keeps saves apart), and is refused while another
// program holds it.
class SaveLock {
public:
    enum Outcome { Held, Without, Busy };
    SaveLock(int folder, const QByteArray &base) : m_folder(folder), m_name(stemOf(base) + kLockMark) {}
    ~SaveLock()
    {
        if (m_fd < 0)
            return;
        // Only while the name is still the file locked.
        struct stat held {}, named {};
        if (::fstat(m_fd, &held) == 0 && ::fstatat(m_folder, m_name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0
            && sameInode(held, named))
            ::unlinkat(m_folder, m_name.constData(), 0);
        ::close(m_fd);
    }
    SaveLock(const SaveLock &) = delete;
    SaveLock &operator=(const SaveLock &) = delete;
    const QByteArray &name() const { return m_name; }
    Outcome take(Patience &patience)
    {
        for (;;) {
            struct stat named {};
            const bool existed = ::fstatat(m_folder, m_name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0;
            if (existed && !S_ISREG(named.st_mode))
                return Without;
            int fd = ::openat(m_folder, m_name.constData(),
                              O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
            // Another user's lock of a shared folder may be read only.
            if (fd < 0 && (errno == EACCES || errno == EPERM))
                fd = ::openat(m_folder, m_name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
            if (fd < 0) {
                // Its holder removed it between the two opens.
                if (errno == ENOENT && existed && !patience.late())
                    continue;
                return Without;
            }
            struct stat held {};
            if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
                ::close(fd);
                return Without;
            }
            int error = 0;
            const LockTry got = lockWithin(patience, error, [fd] { return ::flock(fd, LOCK_EX | LOCK_NB); });
            if (got == LockTry::Outlasted) {
                ::close(fd);
                return Busy;
            }
            // A file system without locks leaves the saves as they were.
            if (got == LockTry::Refused && error != ENOLCK && error != EOPNOTSUPP) {
                ::close(fd);
                return Without;
            }
            if (stillNamed(m_folder, m_name, held, named)) {
                m_fd = fd;
                return Held;
            }
            ::close(fd);
            if (patience.late())
                return Busy;
        }
    }

private:
    int m_folder;
    QByteArray m_name;
    int m_fd = -1;
};

// Whether the file's mode lets this process write it: its owner's, its
// group's or everybody else's write bit, by who the process is. The kernel
// answers this for anybody but the superuser, whom no mode stops.
bool modeLetsWrite(const struct stat &st)
{
    if (::geteuid() != 0)
        return true;
    if (st.st_uid == 0)
        return (st.st_mode & S_IWUSR) != 0;
    bool inGroup = st.st_gid == ::getegid();
    if (!inGroup) {
        std::vector<gid_t> groups(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)));
        groups.resize(static_cast<std::size_t>(std::max(::getgroups(static_cast<int>(groups.size()), groups.data()), 0)));
        inGroup = std::find(groups.begin(), groups.end(), st.st_gid) != groups.end();
    }
    return (st.st_mode & (inGroup ? S_IWGRP : S_IWOTH)) != 0;
}

// The lock every save takes on the file it replaces, whatever stands at the
// lock file's name: an open file description lock, which only a writer of
// the file can take, so no other user's file or pipe can take it away. A
// save renames another file into place, so the lock counts only once the
// name is found to reach the very file locked; one that finds the file
// replaced meanwhile takes the one now there. What it found at the name is
// what the save checks.
class FileLock {
public:
    enum Outcome { Held, Without, Busy, NotWritable };
    FileLock(int folder, const QByteArray &base) : m_folder(folder), m_name(base) {}
    ~FileLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;
    // Whether the name held a file and what stat said of it, or why not.
    bool exists() const { return m_exists; }
    int error() const { return m_error; }
    const struct stat &found() const { return m_found; }
    // The file held, open for writing; -1 where no lock was had.
    int fd() const { return m_fd; }
    // Why a file found NotWritable may not be replaced.
    QString notWritable() const
    {
        return Text(m_found.st_uid == ::geteuid() ? T::ReadOnlyFile : T::OthersFileNotWritable);
    }
    Outcome take(Patience &patience)
    {
        for (;;) {
            m_exists = ::fstatat(m_folder, m_name.constData(), &m_found, AT_SYMLINK_NOFOLLOW) == 0;
            m_error = m_exists ? 0 : errno;
            // No file yet (the rename into place makes sure none came
            // meanwhile), or none a save replaces: the save decides.
            if (!m_exists || !S_ISREG(m_found.st_mode))
                return Without;
            // For writing alone: a file the user may write but not read is saved.
            const int fd =
                ::openat(m_folder, m_name.constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
            struct stat held {};
            if (fd < 0 || ::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
                const int error = errno;
                if (fd >= 0)
                    ::close(fd);
                if (error == ENOENT && !patience.late())
                    continue;
                // The kernel will not let the user write the file: refused,
                // named by whose it is.
                if (fd < 0 && (error == EACCES || error == EPERM)) {
                    const int path = ::openat(m_folder, m_name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
                    if (path >= 0 && ::fstat(path, &held) == 0 && S_ISREG(held.st_mode))
                        m_found = held;
                    if (path >= 0)
                        ::close(path);
                    return NotWritable;
                }
                return Without;
            }
            // The superuser may write anything: the file's mode decides, as
            // for anybody else.
            if (!modeLetsWrite(held)) {
                ::close(fd);
                m_found = held;
                return NotWritable;
            }
            struct flock whole {};
            whole.l_type = F_WRLCK;
            whole.l_whence = SEEK_SET;
            int error = 0;
            const LockTry got = lockWithin(patience, error, [fd, &whole] { return ::fcntl(fd, F_OFD_SETLK, &whole); });
            if (got != LockTry::Held) {
                ::close(fd);
                return got == LockTry::Outlasted ? Busy : Without;
            }
            struct stat named {};
            if (stillNamed(m_folder, m_name, held, named)) {
                m_fd = fd;
                m_found = named;
                return Held;
            }
            ::close(fd);
            if (patience.late())
                return Busy;
        }
    }

private:
    int m_folder;
    QByteArray m_name;
    int m_fd = -1;
    bool m_exists = false;
    int m_error = 0;
    struct stat m_found {};
};

// Why a file could not be replaced: in a folder with the sticky bit, such
// as /tmp, only the owner of a file may replace it.
QString replaceRefusal(int error, int folder, const Place &p, const struct stat *target)
{
    struct stat folderStat {};
    const uid_t me = ::geteuid();
    if ((error == EPERM || error == EACCES) && target && target->st_uid != me && ::fstat(folder, &folderStat) == 0
        && (folderStat.st_mode & S_ISVTX) && folderStat.st_uid != me)
        return Fill(T::OthersFileInStickyFolder, {PathFromNative(p.folder)});
    return folderRefusal(error, p);
}

// What a save finds in a regular file: its identity and size, and its bytes
// when they are to be compared (an editor may write in place). One far past
// any stamp is told by its size alone; one that can no longer be read counts
// as changed, and is found so again.
FileStamp stampFound(int folder, const QByteArray &base, const struct stat &st, bool compared)
{
    FileStamp found;
    found.identity = identityOf(st);
    found.size = st.st_size;
    if (compared && st.st_size <= kMostCompared) {
        const int fd = ::openat(folder, base.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        const ReadResult now = fd >= 0 ? readDescriptor(fd, st.st_size) : ReadResult{};
        if (fd >= 0)
            ::close(fd);
        if (now.bytes)
            found = StampOf(*now.bytes, found.identity);
    }
    return found;
}

// Whether what a save found is still the file the stamp was taken of.
bool sameFile(const FileStamp &found, const FileStamp &expected)
{
    if (expected.size < 0 || found.size < 0)
        return expected.size == found.size;
    if (expected.identity.known() && found.identity != expected.identity)
        return false;
    return found.size == expected.size && found.digest == expected.digest;
}

// The file a save found, opened anew and checked to be that very file;
// -1 with errno set where it is not.
int openFound(int folder, const QByteArray &base, const struct stat &st, int flags)
{
    const int fd = ::openat(folder, base.constData(), flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat now {};
    if (fd >= 0 && (::fstat(fd, &now) != 0 || !S_ISREG(now.st_mode) || !sameInode(now, st))) {
        ::close(fd);
        errno = EAGAIN;
        return -1;
    }
    return fd;
}

// The names of a file's extended attributes; none on a file system without
// them, nothing where they cannot be listed.
std::optional<std::vector<QByteArray>> attributeNames(int fd)
{
    std::vector<QByteArray> names;
    for (;;) {
        const ssize_t size = ::flistxattr(fd, nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP ? std::optional(names) : std::nullopt;
        QByteArray list(size, '\0');
        const ssize_t n = size > 0 ? ::flistxattr(fd, list.data(), static_cast<size_t>(size)) : 0;
        if (n < 0 && errno == ERANGE) // more came meanwhile
            continue;
        if (n < 0)
            return std::nullopt;
        for (const QByteArray &name : list.left(n).split('\0'))
            if (!name.isEmpty())
                names.push_back(name);
        return names;
    }
}

std::optional<QByteArray> attributeValue(int fd, const QByteArray &name)
{
    for (;;) {
        const ssize_t size = ::fgetxattr(fd, name.constData(), nullptr, 0);
        if (size < 0)
            return std::nullopt;
        QByteArray value(size, '\0');
        const ssize_t n = size > 0 ? ::fgetxattr(fd, name.constData(), value.data(), static_cast<size_t>(size)) : 0;
        if (n < 0 && errno == ERANGE)
            continue;
        if (n < 0)
            return std::nullopt;
        value.truncate(n);
        return value;
    }
}

// Gives the file made every extended attribute of the old one, its access
// list among them, and no other (such as a list the folder's default gave
// it); false where the system will not.
bool sameAttributes(int old, int made)
{
    const auto names = attributeNames(old);
    const auto given = attributeNames(made);
    if (!names || !given)
        return false;
    for (const QByteArray &name : *given)
        if (std::find(names->begin(), names->end(), name) == names->end() && ::fremovexattr(made, name.constData()) != 0)
            return false;
    for (const QByteArray &name : *names) {
        const auto value = attributeValue(old, name);
        if (!value || ::fsetxattr(made, name.constData(), value->constData(), static_cast<size_t>(value->size()), 0) != 0)
            return false;
    }
    return true;
}

// Gives the file made beside all that the old one is but its bytes: owner
// and group, mode, access list and other attributes, as the saver may. False
// where it cannot have them all (another user's file, a group the saver is
// not in): renamed into place, it would take the file over.
bool givenAll(int made, int old, const struct stat &st)
{
    struct stat now {};
    if (::fstat(made, &now) != 0)
        return false;
    if ((now.st_uid != st.st_uid || now.st_gid != st.st_gid) && ::fchown(made, st.st_uid, st.st_gid) != 0)
        return false;
    // After the owner, whose change takes the set-id bits away.
    if (::fchmod(made, st.st_mode & 07777) != 0 || !sameAttributes(old, made) || ::fstat(made, &now) != 0)
        return false;
    return now.st_uid == st.st_uid && now.st_gid == st.st_gid && (now.st_mode & 07777) == (st.st_mode & 07777);
}

// Writes the bytes over the file from its start and cuts what is left of
// it after them.
std::optional<QString> overwrite(int fd, const QByteArray &bytes)
{
    if (::lseek(fd, 0, SEEK_SET) != 0)
        return ReasonOfError(errno);
    if (const auto failed = WriteAll(fd, bytes))
        return failed;
    if (::ftruncate(fd, bytes.size()) != 0 || (FlushToDisk(fd) != 0 && errno != EINVAL && errno != EROFS))
        return ReasonOfError(errno);
    return std::nullopt;
}

// Makes a name just made in the folder last through a crash.
std::optional<QString> flushFolder(int folder)
{
    const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int error = fd < 0 || ::fsync(fd) == 0 ? (fd < 0 ? errno : 0) : errno;
    if (fd >= 0)
        ::close(fd);
    if (error != 0 && error != EINVAL && error != EROFS)
        return ReasonOfError(error);
    return std::nullopt;
}

// Writes the file itself (target, open for writing), which so stays all it
// is but its bytes: a copy of its old bytes is kept beside it until the new
// ones are whole, and they are put back where the write fails. The reason
// when nothing was saved.
std::optional<QString> saveInPlace(int folder, const Place &p, int target, const struct stat &st,
                                   const QByteArray &bytes)
{
    const int reader = openFound(folder, p.base, st, O_RDONLY);
    if (reader < 0)
        return errno == EACCES || errno == EPERM ? Text(T::InPlaceUnreadable) : ReasonOfError(errno);
    const ReadResult old = readDescriptor(reader, kMostCompared);
    ::close(reader);
    if (!old.bytes)
        return old.refusal;
    if (old.bytes->size() > kMostCompared)
        return Text(T::TooLarge);
    const QByteArray copyName = stemOf(p.base) + kOldCopyMark;
    const QString copyPath = PathFromNative(joined({p.folder, copyName}));
    // The saver's alone: it gives nobody more than the file did.
    const int copy = ::openat(folder, copyName.constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    if (copy < 0)
        return errno == EEXIST ? Fill(T::OldCopyInTheWay, {copyPath}) : folderRefusal(errno, p);
    std::optional<QString> failed = WriteAll(copy, *old.bytes);
    ::close(copy);
    if (!failed)
        failed = flushFolder(folder);
    if (!failed) {
        failed = overwrite(target, bytes);
        if (failed && overwrite(target, *old.bytes))
            return Fill(T::OldBytesKeptIn, {*failed, copyPath});
    }
    ::unlinkat(folder, copyName.constData(), 0);
    return failed;
}

} // namespace

int (*FlushToDisk)(int fd) = flushToDisk;
int (*OpenUnnamedFile)(int folder, unsigned mode) = openUnnamedFile;
long (*ReadSome)(int fd, void *buffer, unsigned long size) = readSome;
void (*SaveStepReached)(SaveStep step) = stepReached;
std::chrono::steady_clock::time_point (*SaveClockNow)() = clockNow;

QString PathFromNative(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size());
    qsizetype i = 0;
    while (i < bytes.size()) {
        // The longest stretch that decodes cleanly, then one escaped byte.
        qsizetype end = i;
        while (end < bytes.size()) {
            const auto c = static_cast<unsigned char>(bytes[end]);
            int length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
            if (length == 0 || end + length > bytes.size())
                break;
            QStringDecoder one(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            const QString decoded = one.decode(QByteArrayView(bytes.constData() + end, length));
            if (one.hasError() || decoded.isEmpty())
                break;
            out += decoded;
            end += length;
        }
        if (end < bytes.size()) {
            out += QChar(char16_t(kEscapeBase + static_cast<unsigned char>(bytes[end])));
            ++end;
        }
        i = end;
    }
    return out;
}

std::optional<QByteArray> NativePath(const QString &path)
{
    QByteArray out;
    out.reserve(path.size());
    for (qsizetype i = 0; i < path.size(); ++i) {
        const QChar c = path[i];
        if (c.unicode() == 0)
            return std::nullopt;
        if (c.isHighSurrogate() && i + 1 < path.size() && path[i + 1].isLowSurrogate()) {
            out += QStringView(path).mid(i, 2).toUtf8();
            ++i;
        } else if (c.isSurrogate()) {
            if (c.unicode() < kEscapeBase + 0x80 || c.unicode() > kEscapeBase + 0xFF)
                return std::nullopt;
            out += static_cast<char>(c.unicode() - kEscapeBase);
        } else {
            out += QStringView(&c, 1).toUtf8();
        }
    }
    return out;
}

ChosenPath ResolveChosenPath(const QString &chosen)
{
    ChosenPath result{chosen, std::nullopt};
    if (!chosen.contains(QChar(0xFFFD)))
        return result;
    QByteArray resolved;
    const QStringList parts = chosen.split(QLatin1Char('/'));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString &part = parts[i];
        if (i > 0)
            resolved += '/';
        const auto bytes = NativePath(part);
        if (!bytes) {
            result.refusal = Text(T::PathNotText);
            return result;
        }
        if (!part.contains(QChar(0xFFFD))) {
            resolved += *bytes;
            continue;
        }
        std::vector<QByteArray> readAlike;
        if (DIR *folder = ::opendir(resolved.isEmpty() ? "." : resolved.constData())) {
            while (const dirent *e = ::readdir(folder))
                if (QString::fromUtf8(e->d_name) == part)
                    readAlike.emplace_back(e->d_name);
            ::closedir(folder);
        }
        if (readAlike.size() > 1) {
            result.refusal = Text(T::PathAmbiguous);
            return result;
        }
        resolved += readAlike.empty() ? *bytes : readAlike.front();
    }
    result.path = PathFromNative(resolved);
    return result;
}

QString ReasonOfError(int error)
{
    switch (error) {
    case ENOENT: return Text(T::NoSuchFile);
    case EISDIR: return Text(T::IsAFolder);
    case ELOOP: return Text(T::SymlinkLoop);
    case EACCES:
    case EPERM: return Text(T::PermissionDenied);
    case ENOTDIR: return Text(T::NotAFolderOnPath);
    case ENAMETOOLONG: return Text(T::NameTooLong);
    case ENOSPC: return Text(T::DiskFull);
    case EFBIG: return Text(T::FileTooLarge);
    case EROFS: return Text(T::ReadOnlyDisk);
    case EDQUOT: return Text(T::QuotaExceeded);
    case EIO: return Text(T::InputOutput);
    case ENXIO:
    case ENODEV: return Text(T::NotRegular);
    default: return Fill(T::SystemReason, {QString::fromLocal8Bit(std::strerror(error))});
    }
}

ReadResult ReadWholeFile(const QString &path, qint64 limit)
{
    ReadResult result;
    const Native n = native(path);
    if (n.refusal) {
        result.refusal = *n.refusal;
        return result;
    }
    const QByteArray &name = n.name;
    struct stat st {};
    struct statfs fs {};
    // Looked at before it is opened: a pipe, a device or a file of the
    // kernel is never opened.
    if (::stat(name.constData(), &st) != 0 || ::statfs(name.constData(), &fs) != 0) {
        result.refusal = ReasonOfError(errno);
        return result;
    }
    if (const auto why = notRegular(st) ? notRegular(st) : kernelFile(fs)) {
        result.refusal = *why;
        return result;
    }
    // Should the path change meanwhile, opening never waits for a writer.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        result.refusal = ReasonOfError(errno);
        return result;
    }
    result = readDescriptor(fd, limit);
    ::close(fd);
    return result;
}

std::optional<QString> WriteAll(int fd, const QByteArray &bytes)
{
    const IgnoreFileSizeSignal quiet;
    const char *p = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return ReasonOfError(errno);
        if (n == 0)
            return ReasonOfError(ENOSPC);
        p += n;
        left -= n;
    }
    // Space a file system grants only when the data reach the disk; a
    // descriptor that cannot be flushed (a pipe, a device) has nothing to lose.
    if (FlushToDisk(fd) != 0 && errno != EINVAL && errno != EROFS)
        return ReasonOfError(errno);
    return std::nullopt;
}

SaveResult SaveWholeFile(const QString &path, const QByteArray &bytes, const SaveGuard &guard)
{
    SaveResult result;
    const auto refuse = [&result](QString why) {
        result.refusal = std::move(why);
        return result;
    };
    const Native n = native(path);
    if (n.refusal)
        return refuse(*n.refusal);
    const Written w = writtenBy(n.name);
    if (w.refusal)
        return refuse(*w.refusal);
    const Place &p = w.place;
    if (p.base.isEmpty() || p.base == "." || p.base == "..")
        return refuse(Text(T::IsAFolder));
    const int folder = ::open(p.folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return refuse(errno == ENOENT ? Text(T::NoSuchFolder) : ReasonOfError(errno));
    // Closed on every way out, after the lock is given up.
    const std::unique_ptr<int, void (*)(int *)> folderHeld(new int(folder), [](int *fd) {
        ::close(*fd);
        delete fd;
    });
    struct statfs fs {};
    if (::fstatfs(folder, &fs) == 0)
        if (const auto why = kernelFile(fs))
            return refuse(*why);
    removeLeftovers(p);
    // From the check of the file to its rename, no other save of it runs.
    Patience patience;
    SaveLock lock(folder, p.base);
    if (lock.take(patience) == SaveLock::Busy)
        return refuse(Fill(T::LockHeld, {PathFromNative(joined({p.folder, lock.name()}))}));
    FileLock own(folder, p.base);
    const FileLock::Outcome owned = own.take(patience);
    if (owned == FileLock::Busy)
        return refuse(Fill(T::FileLockHeld, {PathFromNative(joined(p))}));
    // A file the user may not write is not replaced: the new one would be
    // the saver's, and writable.
    if (owned == FileLock::NotWritable)
        return refuse(own.notWritable());
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode_t mode = 0666 & ~mask;
    FileStamp found;
    const struct stat &st = own.found();
    const bool exists = own.exists();
    if (exists) {
        // A link put where the file was since it was looked up is not replaced.
        if (S_ISLNK(st.st_mode))
            return refuse(Text(T::NotRegular));
        // Renaming over a device or a pipe would replace it, not fill it.
        if (const auto why = notRegular(st))
            return refuse(*why);
        mode = st.st_mode & 07777;
        found = stampFound(folder, p.base, st, guard.expected != nullptr);
        if (guard.expected && !sameFile(found, *guard.expected)) {
            result.changed = found;
            return result;
        }
    } else if (own.error() != ENOENT) {
        return refuse(ReasonOfError(own.error()));
    } else if (w.throughLink) {
        // The file the link named was moved away since it was stamped.
        if (guard.expected && !sameFile(found, *guard.expected)) {
            result.changed = found;
            return result;
        }
        if (!guard.makeLinkTarget) {
            result.missingLinkTarget = PathFromNative(joined(p));
            return result;
        }
    }
    SaveStepReached(SaveStep::Checked);
    // Written into a file without a name, which gets one only when whole;
    // where the file system has no such files, under a name of our own.
    QByteArray temporary;
    int fd = OpenUnnamedFile(folder, mode);
    const bool unnamed = fd >= 0;
    if (!unnamed && errno != EOPNOTSUPP && errno != EISDIR)
        return refuse(folderRefusal(errno, p));
    if (!unnamed) {
        QByteArray pattern = p.folder + '/' + stemOf(p.base) + kLeftoverMark + QByteArray(kLeftoverLetters, 'X');
        fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (fd < 0)
            return refuse(folderRefusal(errno, p));
        temporary = placeOf(pattern).base;
    }
    std::optional<QString> failed;
    // Held until renamed, so that no other save takes it for a leftover.
    ::flock(fd, LOCK_EX | LOCK_NB);
    if (exists) {
        const int held = own.fd() >= 0 ? own.fd() : openFound(folder, p.base, st, O_WRONLY);
        if (held < 0) {
            failed = ReasonOfError(errno);
        } else if (st.st_nlink > 1 || !givenAll(fd, held, st)) {
            // The file made beside would take the file over, or part it
            // from its other names: the file itself is written instead.
            if (!temporary.isEmpty())
                ::unlinkat(folder, temporary.constData(), 0);
            ::close(fd);
            failed = saveInPlace(folder, p, held, st, bytes);
            if (held != own.fd())
                ::close(held);
            if (failed)
                return refuse(*failed);
            result.written = StampOf(bytes, identityOf(st));
            return result;
        }
        if (held >= 0 && held != own.fd())
            ::close(held);
    } else if (::fchmod(fd, mode) != 0) {
        failed = ReasonOfError(errno);
    }
    if (!failed)
        failed = WriteAll(fd, bytes);
    if (!failed && unnamed) {
        if (const auto named = nameUnnamed(fd, folder, p.base))
            temporary = *named;
        else
            failed = folderRefusal(errno, p);
    }
    struct stat written {};
    if (!failed && ::fstat(fd, &written) != 0)
        failed = ReasonOfError(errno);
    // A file that came where a guarded save found none is another save's:
    // it is found changed, never replaced.
    bool came = false, renamed = false;
    if (!failed && !exists && guard.expected) {
        renamed = ::renameat2(folder, temporary.constData(), folder, p.base.constData(), RENAME_NOREPLACE) == 0;
        const int error = renamed ? 0 : errno;
        came = error == EEXIST;
        // A file system that cannot refuse to replace has the plain rename.
        if (!renamed && !came && error != EINVAL && error != ENOSYS)
            failed = replaceRefusal(error, folder, p, nullptr);
    }
    if (!failed && !came && !renamed && ::renameat(folder, temporary.constData(), folder, p.base.constData()) != 0)
        failed = replaceRefusal(errno, folder, p, exists ? &st : nullptr);
    if (came) {
        struct stat now {};
        found = ::fstatat(folder, p.base.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0
                    ? stampFound(folder, p.base, now, true)
                    : FileStamp{};
    }
    if ((failed || came) && !temporary.isEmpty())
        ::unlinkat(folder, temporary.constData(), 0);
    // The bytes reached the disk with the flush; closing has nothing left to report.
    ::close(fd);
    if (failed)
        return refuse(*failed);
    if (came) {
        result.changed = found;
        return result;
    }
    result.written = StampOf(bytes, identityOf(written));
    return result;
}

std::optional<QString> SaveResult::failure() const
{
    if (missingLinkTarget)
        return Text(T::LinkNoFile);
    return refusal;
}

std::optional<QString> SaveWholeFile(const QString &path, const QByteArray &bytes)
{
    return SaveWholeFile(path, bytes, SaveGuard{}).failure();
}

std::optional<QString> SymlinkTarget(const QString &path)
{
    const Native n = native(path);
    struct stat st {};
    if (n.refusal || ::lstat(n.name.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
        return std::nullopt;
    const Written w = writtenBy(n.name);
    if (w.place.base.isEmpty())
        return std::nullopt;
    return PathFromNative(joined(w.place));
}

bool IsSaveLeftover(const QByteArray &entry, const QByteArray &base)
{
    const QByteArray stem = stemOf(base);
    if (!base.isEmpty() && entry == stem + kLockMark)
        return true;
    const QByteArray prefix = stem + kLeftoverMark;
    if (base.isEmpty() || entry.size() != prefix.size() + kLeftoverLetters || !entry.startsWith(prefix))
        return false;
    for (qsizetype i = prefix.size(); i < entry.size(); ++i)
        if (entry[i] == 0 || !std::strchr(kLetters, entry[i]))
            return false;
    return true;
}

void RemoveSaveLeftovers(const QString &path)
{
    const Native n = native(path);
    if (n.refusal)
        return;
    const Place p = placeOf(linkTarget(n.name));
    if (!p.base.isEmpty())
        removeLeftovers(p);
}

FileStamp StampOf(const QByteArray &bytes, FileIdentity identity)
{
    return {bytes.size(), QCryptographicHash::hash(bytes, QCryptographicHash::Sha256), identity};
}

} // namespace tw::scenarios
