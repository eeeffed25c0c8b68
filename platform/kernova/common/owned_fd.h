// A descriptor the library keeps across calls, known by the file it names
// (device and inode, as fstat gives them for files, memfds and sockets
// alike) as well as by its number. The program that loaded the library may
// close any number or open something else at it; a number that no longer
// names the file opened there is never used, run or closed by the library.
#pragma once

#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <utility>

namespace kernova {

// True when a and b are the status of one file: the same device and inode.
inline bool same_file(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A descriptor's number and the file it named when it was taken; closes
// nothing. For a side that uses a descriptor another part owns.
class FdIdentity
{
public:
    FdIdentity() = default;
    // -1, or one fstat cannot read, names nothing.
    explicit FdIdentity(int fd)
    {
        struct stat st{};
        if (fd >= 0 && fstat(fd, &st) == 0) {
            fd_ = fd;
            dev_ = st.st_dev;
            ino_ = st.st_ino;
        }
    }

    // True when one was taken, whether or not it is still the same.
    bool held() const { return fd_ >= 0; }

    // True when the number still names what was taken at it.
    bool valid() const
    {
        struct stat st{};
        return fd_ >= 0 && fstat(fd_, &st) == 0 && st.st_dev == dev_ && st.st_ino == ino_;
    }

    // The number, for a call made right after valid() held.
    int get() const { return fd_; }

protected:
    int fd_ = -1;
    dev_t dev_ = 0;
    ino_t ino_ = 0;
};

// A descriptor the library opened and keeps: closed only while it is ours.
class OwnedFd : public FdIdentity
{
public:
    OwnedFd() = default;
    // Takes fd (may be -1); one that fstat cannot read is closed and not kept.
    explicit OwnedFd(int fd) : FdIdentity(fd)
    {
        if (fd >= 0 && fd_ < 0)
            close(fd);
    }
    OwnedFd(const OwnedFd &) = delete;
    OwnedFd &operator=(const OwnedFd &) = delete;
    OwnedFd(OwnedFd &&o) noexcept : FdIdentity(o) { o.fd_ = -1; }
    OwnedFd &operator=(OwnedFd &&o) noexcept
    {
        if (this != &o) {
            close_if_ours();
            FdIdentity::operator=(o);
            o.fd_ = -1;
        }
        return *this;
    }
    ~OwnedFd() { close_if_ours(); }

    // Closes it while it is ours, and forgets it either way.
    void close_if_ours()
    {
        if (valid())
            close(fd_);
        fd_ = -1;
    }

    // Opens path again when the number is no longer ours, keeping what it
    // opens only when it is the file first held: true when held again.
    bool reopen(const char *path, int flags)
    {
        if (valid())
            return true;
        if (fd_ < 0)
            return false;
        const int fd = open(path, flags | O_CLOEXEC);
        struct stat st{};
        if (fd >= 0 && fstat(fd, &st) == 0 && st.st_dev == dev_ && st.st_ino == ino_) {
            fd_ = fd;
            return true;
        }
        if (fd >= 0)
            close(fd);
        return false;
    }
};

// A descriptor closed when it goes out of scope, unless handed on.
struct ScopedFd
{
    int fd = -1;
    explicit ScopedFd(int f) : fd(f) {}
    ScopedFd(const ScopedFd &) = delete;
    ScopedFd &operator=(const ScopedFd &) = delete;
    ~ScopedFd()
    {
        if (fd >= 0)
            close(fd);
    }
    int release()
    {
        const int f = fd;
        fd = -1;
        return f;
    }
};

} // namespace kernova
