#include "channel/bulk_transfer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/memfd.h>
#include <sys/mman.h>
#include <sys/resource.h>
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

bool within_file_size_limit(std::uint64_t size)
{
    rlimit limit {};
    return getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || size <= limit.rlim_cur;
}

int sealed_copy(std::initializer_list<channel::Span> parts, std::uint64_t size)
{
    if (!within_file_size_limit(size))
        return -1;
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

Region::~Region()
{
    if (map_)
        munmap(map_, kRegionBytes);
}

bool Region::make()
{
    if (!within_file_size_limit(kRegionBytes))
        return false;
    const int fd = static_cast<int>(
        syscall(SYS_memfd_create, "kernova-region", MFD_CLOEXEC | MFD_ALLOW_SEALING));
    if (fd < 0)
        return false;
    // Sealed at its size before the worker sees it: it cannot cut away the
    // pages this side writes to.
    void *m = MAP_FAILED;
    if (ftruncate(fd, static_cast<off_t>(kRegionBytes)) == 0 &&
        fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL) == 0)
        m = mmap(nullptr, kRegionBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (m == MAP_FAILED) {
        close(fd);
        return false;
    }
    fd_ = OwnedFd(fd);
    map_ = static_cast<char *>(m);
    return true;
}

std::int64_t Region::place(std::uint64_t size, std::uint64_t done)
{
    if (size == 0 || size > kRegionBytes)
        return -1;
    // Made once: where memory does not allow it, the old way serves.
    if (!map_) {
        if (tried_)
            return -1;
        tried_ = true;
        if (!make())
            return -1;
    }
    // Done with all: the next starts where the pages are had already.
    if (done == placed_)
        next_ = 0;
    if (size > kRegionBytes - next_)
        return -1;
    const std::uint64_t offset = next_;
    next_ = std::min<std::uint64_t>(kRegionBytes, (offset + size + 63) & ~std::uint64_t{63});
    ++placed_;
    return static_cast<std::int64_t>(offset);
}

void RegionView::reset()
{
    if (map_)
        munmap(const_cast<char *>(map_), size_);
    if (fd_ >= 0)
        close(fd_);
    fd_ = -1;
    map_ = nullptr;
    size_ = 0;
}

bool RegionView::adopt(int fd)
{
    reset();
    struct stat st {};
    const int seals = fd < 0 ? -1 : fcntl(fd, F_GET_SEALS);
    if (seals < 0 || !(seals & F_SEAL_SHRINK) || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) {
        if (fd >= 0)
            close(fd);
        return false;
    }
    fd_ = fd;
    size_ = static_cast<std::uint64_t>(st.st_size);
    // Kept mapped: a fresh mapping per message would take its pages again.
    void *m = mmap(nullptr, size_, PROT_READ, MAP_SHARED, fd, 0);
    map_ = m == MAP_FAILED ? nullptr : static_cast<const char *>(m);
    return true;
}

bool RegionView::copy(void *to, std::uint64_t offset, std::size_t n) const
{
    if (!holds(offset, n))
        return false;
    if (map_) {
        std::memcpy(to, map_ + offset, n);
        return true;
    }
    char *p = static_cast<char *>(to);
    return whole(n, [&](std::size_t at, std::size_t k) { return pread(fd_, p + at, k, static_cast<off_t>(offset + at)); });
}

bool Incoming::open(const RegionView &region, std::uint64_t offset, std::uint64_t size, std::uint64_t start,
                    std::atomic<std::uint64_t> &done)
{
    reset();
    // Done with, whether or not it is read.
    done_ = &done;
    if (!region.active() || size == 0 || !region.holds(offset, size)) {
        reset();
        return false;
    }
    region_ = &region;
    offset_ = offset;
    start_ = start;
    size_ = size;
    at_ = 0;
    return true;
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
    // A memfd is sealed at its size: a short read cannot happen, and is refused.
    const bool read = region_ ? region_->copy(p, offset_ + at_, n) : whole(n, [&](std::size_t at, std::size_t k) {
        return pread(fd_, p + at, k, static_cast<off_t>(at_ + at));
    });
    if (!read)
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
    if (done_)
        done_->fetch_add(1, std::memory_order_release);
    fd_ = -1;
    region_ = nullptr;
    done_ = nullptr;
    offset_ = start_ = size_ = at_ = 0;
}

} // namespace kernova::bulk
