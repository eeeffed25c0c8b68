#include "engine/whole_write.h"

#include "common/owned_fd.h"
#include "engine/overrides.h"
#include "engine/worker_view.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <octave/error.h>

namespace kernova {
namespace {

// The files being written beside the ones they replace, in memory every
// worker of this engine shares with the spawner, so that the next worker
// can remove what a killed one left: each by its folder's and its own
// device and inode, never by its name alone.
struct ReplacementSlot
{
    std::atomic<int> used;
    dev_t folder_dev, dev;
    ino_t folder_ino, ino;
    char folder[PATH_MAX];
    char name[64];
};

constexpr int kSlots = 256;

ReplacementSlot *&record()
{
    static ReplacementSlot *r = nullptr;
    return r;
}

int remember_replacement(int folder, const std::string &name, const struct stat &made)
{
    ReplacementSlot *r = record();
    struct stat f {};
    if (!r || name.size() >= sizeof r->name || fstat(folder, &f) != 0)
        return -1;
    char path[PATH_MAX];
    const ssize_t n = readlink(through_descriptor(folder).c_str(), path, sizeof path);
    if (n <= 0 || n >= static_cast<ssize_t>(sizeof path) || path[0] != '/')
        return -1;
    for (int k = 0; k < kSlots; ++k) {
        int free = 0;
        if (!r[k].used.compare_exchange_strong(free, 1))
            continue;
        r[k].folder_dev = f.st_dev;
        r[k].folder_ino = f.st_ino;
        r[k].dev = made.st_dev;
        r[k].ino = made.st_ino;
        std::memcpy(r[k].folder, path, static_cast<std::size_t>(n));
        r[k].folder[n] = '\0';
        std::memcpy(r[k].name, name.c_str(), name.size() + 1);
        r[k].used.store(2, std::memory_order_release);
        return k;
    }
    return -1;
}

void forget_replacement(int slot)
{
    if (slot >= 0 && record())
        record()[slot].used.store(0, std::memory_order_release);
}

// A name of ours beside the entry, drawn at random, ending as the entry
// does (its extension when that is short letters and digits).
std::string beside_name(const std::string &entry)
{
    std::string ext;
    const std::size_t dot = entry.rfind('.');
    if (dot != std::string::npos && dot > 0 && entry.size() - dot <= 12 &&
        std::all_of(entry.begin() + static_cast<std::ptrdiff_t>(dot) + 1, entry.end(),
                    [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }))
        ext = entry.substr(dot);
    std::uint64_t r = 0;
    static std::uint64_t count = 0;
    if (getrandom(&r, sizeof r, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof r))
        r = (static_cast<std::uint64_t>(getpid()) << 32) ^ ++count;
    char stem[48];
    std::snprintf(stem, sizeof stem, ".kernova-new-%016llx", static_cast<unsigned long long>(r));
    return stem + ext;
}

} // namespace

int copy_whole(int from, int to)
{
    if (lseek(from, 0, SEEK_SET) != 0)
        return errno;
    for (;;) {
        const ssize_t n = copy_file_range(from, nullptr, to, nullptr, 1 << 30, 0);
        if (n == 0)
            return 0;
        if (n > 0)
            continue;
        if (errno == EINTR)
            continue;
        if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
            return errno;
        break;
    }
    char buffer[65536];
    for (;;) {
        ssize_t n = read(from, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : 0;
        for (const char *p = buffer; n > 0;) {
            const ssize_t w = write(to, p, static_cast<std::size_t>(n));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                return w < 0 ? errno : EIO;
            p += w;
            n -= w;
        }
    }
}

void prepare_replacement_record()
{
    if (record())
        return;
    void *m = mmap(nullptr, sizeof(ReplacementSlot) * kSlots, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (m != MAP_FAILED)
        record() = static_cast<ReplacementSlot *>(m);
}

void remove_abandoned_replacements()
{
    ReplacementSlot *r = record();
    if (!r)
        return;
    for (int k = 0; k < kSlots; ++k) {
        if (r[k].used.load(std::memory_order_acquire) != 2)
            continue;
        ScopedFd folder(open(r[k].folder, O_PATH | O_DIRECTORY | O_CLOEXEC));
        struct stat f {}, s {};
        if (folder.fd >= 0 && fstat(folder.fd, &f) == 0 && f.st_dev == r[k].folder_dev && f.st_ino == r[k].folder_ino &&
            fstatat(folder.fd, r[k].name, &s, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(s.st_mode) &&
            s.st_dev == r[k].dev && s.st_ino == r[k].ino)
            unlinkat(folder.fd, r[k].name, 0);
        r[k].used.store(0, std::memory_order_release);
    }
}

WholeWrite::WholeWrite(const std::string &who, const CheckedTarget &judged, const std::string &shown, bool keep,
                         const struct stat *source, bool in_memory, mode_t fresh)
    : who_(who), shown_(shown), entry_(judged.entry())
{
    // A call that fails here leaves nothing of it: no descriptor, no file.
    try {
        begin(judged, keep, source, in_memory, fresh);
    } catch (...) {
        if (!done_)
            drop();
        close_all();
        throw;
    }
}

void WholeWrite::begin(const CheckedTarget &judged, bool keep, const struct stat *source, bool in_memory, mode_t fresh)
{
    const std::string &who = who_, &shown = shown_;
    if (in_memory && (memory_ = memfd_create("kernova-new-bytes", MFD_CLOEXEC)) < 0)
        unwritten(who, shown, errno);
    found_ = judged.found();
    if (found_) {
        if (fstat(judged.fd(), &old_) != 0)
            unwritten(who, shown, errno);
        if (reaches_host_streams(old_))
            refuse(who, kStreams);
        if (source && same_file(old_, *source))
            error("%s: '%s' is the file copied itself", who.c_str(), shown.c_str());
        if (S_ISDIR(old_.st_mode))
            unopened(who, shown, EISDIR);
        // A file the caller may not write is not replaced either: the kernel
        // answers for the caller's own powers, as it would for a write in
        // place (root's override included).
        if (faccessat(AT_FDCWD, judged.name().c_str(), W_OK, AT_EACCESS) != 0)
            unwritten(who, shown, errno);
    } else if (judged.fd() < 0) {
        unwritten(who, shown, ENOENT);
    } else if (judged.names_folder()) {
        unopened(who, shown, EISDIR);
    }
    const int folder = judged.folder();
    if (found_ && (old_fd_ = fcntl(judged.fd(), F_DUPFD_CLOEXEC, 0)) < 0)
        unwritten(who, shown, errno);
    struct stat f {};
    // Another's file under a sticky folder cannot be renamed over; a device
    // or pipe is no file to replace.
    in_place_ = found_ && (!S_ISREG(old_.st_mode) || entry_.empty() ||
                           (fstat(folder, &f) == 0 && (f.st_mode & S_ISVTX) && old_.st_uid != geteuid() &&
                            f.st_uid != geteuid()));
    // The old bytes to keep; a file its owner may not read is appended to
    // in place, as before.
    ScopedFd old(-1);
    if (keep && found_ && S_ISREG(old_.st_mode)) {
        old.fd = open(judged.name().c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (old.fd < 0 && errno != EACCES)
            unwritten(who, shown, errno);
        in_place_ = in_place_ || old.fd < 0;
    }
    for (int tries = 0; !in_place_ && tries < 100; ++tries) {
        const std::string name = beside_name(entry_);
        const mode_t mode = found_ ? (old_.st_mode & 0777) : fresh;
        const int made = openat(folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, mode);
        if (made < 0 && errno == EEXIST)
            continue;
        if (made < 0 && (errno == EACCES || errno == EPERM || errno == EROFS) && found_) {
            in_place_ = true; // the folder takes no new entry: as before
            break;
        }
        if (made < 0)
            unwritten(who, shown, errno);
        fd_ = made;
        beside_ = name;
        folder_ = fcntl(folder, F_DUPFD_CLOEXEC, 0);
        struct stat now {};
        int why = folder_ < 0 || fstat(fd_, &now) != 0 ? errno : 0;
        if (!why && found_ && (now.st_mode & 07777) != (old_.st_mode & 0777) && fchmod(fd_, old_.st_mode & 0777) != 0)
            why = errno;
        if (!why && found_ && (now.st_uid != old_.st_uid || now.st_gid != old_.st_gid) &&
            fchown(fd_, now.st_uid != old_.st_uid ? old_.st_uid : static_cast<uid_t>(-1),
                   now.st_gid != old_.st_gid ? old_.st_gid : static_cast<gid_t>(-1)) != 0) {
            why = errno;
            // Another's file that the new one cannot be given: written in
            // place, as before.
            if (why == EPERM) {
                drop();
                close(fd_);
                close(folder_);
                fd_ = folder_ = -1;
                beside_.clear();
                done_ = false;
                in_place_ = true;
                break;
            }
        }
        if (!why)
            slot_ = remember_replacement(folder_, beside_, now);
        if (!why && old.fd >= 0)
            why = copy_whole(old.fd, memory_ >= 0 ? memory_ : fd_);
        if (why) {
            drop();
            unwritten(who, shown, why);
        }
        return;
    }
    if (!in_place_)
        unwritten(who, shown, EEXIST);
    const int cut = keep || memory_ >= 0 ? 0 : O_TRUNC;
    fd_ = open(judged.name().c_str(), O_RDWR | cut | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd_ < 0 && errno == EACCES)
        fd_ = open(judged.name().c_str(), O_WRONLY | cut | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd_ < 0)
        unwritten(who, shown, errno);
    struct stat st {};
    if (fstat(fd_, &st) != 0 || reaches_host_streams(st) || !same_file(st, old_)) {
        close(fd_);
        fd_ = -1;
        refuse(who, kStreams);
    }
    const int flags = fcntl(fd_, F_GETFL);
    if (flags >= 0)
        fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
    if (old.fd >= 0 && memory_ >= 0)
        if (const int why = copy_whole(old.fd, memory_))
            unwritten(who, shown, why);
}

WholeWrite::~WholeWrite()
{
    if (!done_)
        drop();
    close_all();
}

void WholeWrite::close_all()
{
    if (fd_ >= 0)
        close(fd_);
    if (folder_ >= 0)
        close(folder_);
    if (memory_ >= 0)
        close(memory_);
    if (old_fd_ >= 0)
        close(old_fd_);
    fd_ = folder_ = memory_ = old_fd_ = -1;
}

int WholeWrite::write_in_place()
{
    ScopedFd to(open(through_descriptor(old_fd_).c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    struct stat s {};
    if (to.fd < 0 || fstat(to.fd, &s) != 0)
        return errno;
    if (!same_file(s, old_))
        return EEXIST;
    const int why = copy_whole(fd_, to.fd);
    if (why)
        return why;
    const int f = to.release();
    return close(f) != 0 ? errno : 0;
}

std::string WholeWrite::name() const
{
    return through_descriptor(fd());
}

std::string WholeWrite::entry_name() const
{
    return in_place_ ? name() : through_descriptor(folder_, beside_);
}

void WholeWrite::drop()
{
    done_ = true;
    if (in_place_ || beside_.empty())
        return;
    struct stat mine {}, there {};
    if (fstat(fd_, &mine) == 0 && fstatat(folder_, beside_.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 &&
        same_file(mine, there))
        unlinkat(folder_, beside_.c_str(), 0);
    forget_replacement(slot_);
}

int WholeWrite::commit(int failed)
{
    if (done_)
        return failed;
    if (!failed && memory_ >= 0)
        failed = in_place_ && S_ISREG(old_.st_mode) && (lseek(fd_, 0, SEEK_SET) != 0 || ftruncate(fd_, 0) != 0)
                     ? errno
                     : copy_whole(memory_, fd_);
    // What the writer's descriptors did not say, the last close of ours does
    // (a file system that writes back at close).
    const int last = fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    if (!failed && (last < 0 || close(last) != 0))
        failed = errno;
    if (failed || in_place_) {
        drop();
        return failed;
    }
    done_ = true;
    struct stat mine {}, out {};
    int why = fstat(fd_, &mine) != 0 ? errno : 0;
    // Only the file made goes in place, whatever came at its name meanwhile.
    if (!why && (fstatat(folder_, beside_.c_str(), &out, AT_SYMLINK_NOFOLLOW) != 0 || !same_file(out, mine)))
        why = EEXIST;
    if (!why && !found_) {
        // A missing file is made only now, and only where nothing came meanwhile.
        if (renameat2(folder_, beside_.c_str(), folder_, entry_.c_str(), RENAME_NOREPLACE) != 0) {
            why = errno;
            // A file system without the flag: a link made where nothing is.
            if (why == EINVAL && linkat(folder_, beside_.c_str(), folder_, entry_.c_str(), 0) == 0) {
                why = 0;
                unlinkat(folder_, beside_.c_str(), 0);
            } else if (why == EINVAL) {
                why = errno;
            }
        }
    } else if (!why) {
        // The exchange lands on whatever the entry names now: what came out
        // must be the file judged, or it goes back.
        if (renameat2(folder_, beside_.c_str(), folder_, entry_.c_str(), RENAME_EXCHANGE) != 0) {
            why = errno;
            // A file mounted on its own name takes no rename: written over.
            if (why == EBUSY) {
                why = write_in_place();
                drop();
                return why;
            }
            // A file system without the exchange: the entry looked at last.
            if (why == EINVAL) {
                why = fstatat(folder_, entry_.c_str(), &out, AT_SYMLINK_NOFOLLOW) != 0 ? errno
                      : !same_file(out, old_)                                       ? EEXIST
                      : renameat(folder_, beside_.c_str(), folder_, entry_.c_str()) != 0 ? errno
                                                                                         : 0;
                if (!why) {
                    forget_replacement(slot_);
                    return 0;
                }
            }
        } else if (fstatat(folder_, beside_.c_str(), &out, AT_SYMLINK_NOFOLLOW) != 0 || !same_file(out, old_)) {
            renameat2(folder_, beside_.c_str(), folder_, entry_.c_str(), RENAME_EXCHANGE);
            why = EEXIST;
        }
    }
    struct stat there {};
    if (!why) {
        // The old file, by what it is.
        if (fstatat(folder_, beside_.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 && same_file(there, old_))
            unlinkat(folder_, beside_.c_str(), 0);
        forget_replacement(slot_);
        return 0;
    }
    done_ = false;
    drop();
    return why;
}

void WholeWrite::commit_or_fail(int failed)
{
    const int why = commit(failed);
    if (why)
        unwritten(who_, shown_, why);
}

} // namespace kernova
