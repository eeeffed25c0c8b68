#include "bulk_transfer.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <linux/memfd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace kernova::bulk {
namespace {

constexpr int kSeals = F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE;

// Moves all n bytes through io (a write or a read of at most the count it
// is given, from the offset it is given), however the kernel splits them;
// false on a failure or an end of file.
template <typename Io>
bool whole(std::size_t n, Io io)
{
    for (std::size_t done = 0; done < n;) {
        const ssize_t got = io(done, std::min<std::size_t>(n - done, std::size_t{1} << 30));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

} // namespace

int sealed_copy(std::initializer_list<channel::Span> parts, std::uint64_t size)
{
    const int fd = static_cast<int>(
        syscall(SYS_memfd_create, "kernova-bulk", MFD_CLOEXEC | MFD_ALLOW_SEALING));
    if (fd < 0)
        return -1;
    // Sized first: the pages are then taken once, as they are written.
    bool ok = ftruncate(fd, static_cast<off_t>(size)) == 0;
    for (const channel::Span &s : parts)
        ok = ok && whole(s.size, [&](std::size_t at, std::size_t n) {
                 return write(fd, static_cast<const char *>(s.data) + at, n);
             });
    ok = ok && fcntl(fd, F_ADD_SEALS, kSeals | F_SEAL_SEAL) == 0;
    if (!ok) {
        close(fd);
        return -1;
    }
    return fd;
}

bool Incoming::open(int fd, std::uint64_t size)
{
    reset();
    struct stat st {};
    const int seals = fd < 0 ? -1 : fcntl(fd, F_GET_SEALS);
    if (seals < 0 || (seals & kSeals) != kSeals || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 ||
        static_cast<std::uint64_t>(st.st_size) != size || size == 0) {
        if (fd >= 0)
            close(fd);
        return false;
    }
    fd_ = fd;
    size_ = size;
    at_ = 0;
    return true;
}

bool Incoming::take(void *to, std::size_t n)
{
    if (n > left())
        return false;
    char *p = static_cast<char *>(to);
    // Sealed at its size: a short read cannot happen, and is refused.
    if (!whole(n, [&](std::size_t at, std::size_t k) { return pread(fd_, p + at, k, static_cast<off_t>(at_ + at)); }))
        return false;
    at_ += n;
    if (at_ == size_)
        reset();
    return true;
}

void Incoming::reset()
{
    if (fd_ >= 0)
        close(fd_);
    fd_ = -1;
    size_ = at_ = 0;
}

} // namespace kernova::bulk
