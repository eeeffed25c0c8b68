#include "fileaccess.h"

#include "scenariotexts.h"

#include "ui/filesizesignal.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <vector>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tw::scenarios {

namespace {

// What stat says of an existing path that is no regular file, else nothing.
std::optional<QString> notRegular(const struct stat &st)
{
    if (S_ISDIR(st.st_mode))
        return Text(T::IsAFolder);
    if (!S_ISREG(st.st_mode))
        return Text(T::NotRegular);
    return std::nullopt;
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
constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

int flushToDisk(int fd) { return ::fsync(fd); }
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
    QByteArray name = base + kLeftoverMark;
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
        const int fd = ::openat(::dirfd(folder), e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st {};
        // A save that still runs holds its file locked until it is renamed.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == me && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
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

} // namespace

int (*FlushToDisk)(int fd) = flushToDisk;
int (*OpenUnnamedFile)(int folder, unsigned mode) = openUnnamedFile;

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
    // Looked at before it is opened: a pipe or a device is never opened.
    if (::stat(name.constData(), &st) != 0) {
        result.refusal = ReasonOfError(errno);
        return result;
    }
    if (const auto why = notRegular(st)) {
        result.refusal = *why;
        return result;
    }
    // Should the path change meanwhile, opening never waits for a writer.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        result.refusal = ReasonOfError(errno);
        return result;
    }
    QByteArray bytes;
    std::optional<QString> failed;
    if (::fstat(fd, &st) != 0)
        failed = ReasonOfError(errno);
    else
        failed = notRegular(st);
    // The size stat gives is not trusted: a pseudo-file reports 0. It only
    // sizes the buffer, within the bound.
    if (!failed && st.st_size > 0)
        bytes.reserve(static_cast<qsizetype>(std::min<qint64>(st.st_size, limit) + 1));
    char buffer[65536];
    while (!failed && bytes.size() <= limit) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            failed = ReasonOfError(errno);
        else if (n == 0)
            break;
        else
            bytes.append(buffer, n);
    }
    ::close(fd);
    if (failed) {
        result.refusal = *failed;
        return result;
    }
    if (bytes.size() > limit + 1)
        bytes.truncate(limit + 1);
    result.bytes = std::move(bytes);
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

std::optional<QString> SaveWholeFile(const QString &path, const QByteArray &bytes)
{
    const Native n = native(path);
    if (n.refusal)
        return n.refusal;
    QByteArray name = n.name;
    struct stat st {};
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode_t mode = 0666 & ~mask;
    if (::stat(name.constData(), &st) == 0) {
        // Renaming over a device or a pipe would replace it, not fill it.
        if (const auto why = notRegular(st))
            return why;
        mode = st.st_mode & 07777;
        name = linkTarget(name);
    } else if (errno != ENOENT) {
        return ReasonOfError(errno);
    }
    const Place p = placeOf(name);
    if (p.base.isEmpty())
        return Text(T::IsAFolder);
    const int folder = ::open(p.folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return errno == ENOENT ? Text(T::NoSuchFolder) : ReasonOfError(errno);
    removeLeftovers(p);
    // Written into a file without a name, which gets one only when whole;
    // where the file system has no such files, under a name of our own.
    QByteArray temporary;
    int fd = OpenUnnamedFile(folder, mode);
    const bool unnamed = fd >= 0;
    std::optional<QString> failed;
    if (!unnamed && errno != EOPNOTSUPP && errno != EISDIR) {
        failed = ReasonOfError(errno);
    } else if (!unnamed) {
        QByteArray pattern = p.folder + '/' + p.base + kLeftoverMark + QByteArray(kLeftoverLetters, 'X');
        fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (fd < 0)
            failed = ReasonOfError(errno);
        else
            temporary = placeOf(pattern).base;
    }
    if (failed) {
        ::close(folder);
        return failed;
    }
    // Held until renamed, so that no other save takes it for a leftover.
    ::flock(fd, LOCK_EX | LOCK_NB);
    if (::fchmod(fd, mode) != 0)
        failed = ReasonOfError(errno);
    if (!failed)
        failed = WriteAll(fd, bytes);
    if (!failed && unnamed) {
        if (const auto named = nameUnnamed(fd, folder, p.base))
            temporary = *named;
        else
            failed = ReasonOfError(errno);
    }
    if (!failed && ::renameat(folder, temporary.constData(), folder, p.base.constData()) != 0)
        failed = ReasonOfError(errno);
    if (failed && !temporary.isEmpty())
        ::unlinkat(folder, temporary.constData(), 0);
    // The bytes reached the disk with the flush; closing has nothing left to report.
    ::close(fd);
    ::close(folder);
    return failed;
}

std::optional<QString> SymlinkTarget(const QString &path)
{
    const Native n = native(path);
    struct stat st {};
    if (n.refusal || ::lstat(n.name.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
        return std::nullopt;
    const QByteArray target = linkTarget(n.name);
    if (target == n.name)
        return std::nullopt;
    return PathFromNative(target);
}

bool IsSaveLeftover(const QByteArray &entry, const QByteArray &base)
{
    const QByteArray prefix = base + kLeftoverMark;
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

FileStamp StampOf(const QByteArray &bytes)
{
    return {bytes.size(), QCryptographicHash::hash(bytes, QCryptographicHash::Sha256)};
}

bool ChangedSince(const QString &path, const FileStamp &stamp)
{
    const Native n = native(path);
    if (n.refusal)
        return true;
    struct stat st {};
    if (::stat(n.name.constData(), &st) != 0)
        return errno != ENOENT;
    // One byte more than the stamp holds is enough to tell a longer file.
    const ReadResult now = ReadWholeFile(path, std::max<qint64>(stamp.size, 0));
    return !now.bytes || StampOf(*now.bytes) != stamp;
}

} // namespace tw::scenarios
