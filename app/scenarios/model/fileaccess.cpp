#include "fileaccess.h"

#include "scenariotexts.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <csignal>
#include <cstring>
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

} // namespace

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
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    // Looked at before it is opened: a pipe or a device is never opened.
    if (name.isEmpty() || ::stat(name.constData(), &st) != 0) {
        result.refusal = ReasonOfError(name.isEmpty() ? ENOENT : errno);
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
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (name.isEmpty())
        return ReasonOfError(ENOENT);
    if (::stat(name.constData(), &st) == 0) {
        // Renaming over a device or a pipe would replace it, not fill it.
        if (const auto why = notRegular(st))
            return why;
    } else if (errno != ENOENT) {
        return ReasonOfError(errno);
    }
    QSaveFile f(path);
    errno = 0;
    if (!f.open(QIODevice::WriteOnly)) {
        const int error = errno;
        if (error == ENOENT)
            return Text(T::NoSuchFolder);
        return error != 0 ? ReasonOfError(error) : f.errorString();
    }
    if (const auto why = WriteAll(f.handle(), bytes)) {
        f.cancelWriting();
        return why;
    }
    errno = 0;
    if (!f.commit()) {
        const int error = errno;
        return error != 0 ? ReasonOfError(error) : f.errorString();
    }
    return std::nullopt;
}

} // namespace tw::scenarios
