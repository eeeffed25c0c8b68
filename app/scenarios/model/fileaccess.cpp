#include "fileaccess.h"

#include "scenariotexts.h"

#include <QStringDecoder>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <vector>
#include <fcntl.h>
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

// A file-size limit must come back as an error of the write, not end the
// program by its signal.
class IgnoreFileSizeSignal {
public:
    IgnoreFileSizeSignal()
    {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGXFSZ, &ignore, &m_old);
    }
    ~IgnoreFileSizeSignal() { sigaction(SIGXFSZ, &m_old, nullptr); }
    IgnoreFileSizeSignal(const IgnoreFileSizeSignal &) = delete;
    IgnoreFileSizeSignal &operator=(const IgnoreFileSizeSignal &) = delete;

private:
    struct sigaction m_old {};
};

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

} // namespace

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
    // The size stat gives is not trusted: a pseudo-file reports 0.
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
    // Space a file system grants only when the data reach the disk.
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS)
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
        // A link stays a link: its target is the file replaced.
        if (char *target = ::realpath(name.constData(), nullptr)) {
            name = target;
            std::free(target);
        }
    } else if (errno != ENOENT) {
        return ReasonOfError(errno);
    }
    // Written beside the file under a temporary name, renamed into place.
    QByteArray temporary = name + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? Text(T::NoSuchFolder) : ReasonOfError(errno);
    std::optional<QString> failed;
    if (::fchmod(fd, mode) != 0)
        failed = ReasonOfError(errno);
    if (!failed)
        failed = WriteAll(fd, bytes);
    if (::close(fd) != 0 && !failed)
        failed = ReasonOfError(errno);
    if (!failed && ::rename(temporary.constData(), name.constData()) != 0)
        failed = ReasonOfError(errno);
    if (failed)
        ::unlink(temporary.constData());
    return failed;
}

} // namespace tw::scenarios
