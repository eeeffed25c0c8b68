#include "engine/whole_write.h"

#include "common/owned_fd.h"
#include "engine/drawing_folder.h"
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
#include <map>
#include <string>
#include <utility>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <octave/error.h>

namespace kernova {
namespace {

// The files being written beside the ones they replace, in memory every
// worker of this engine shares with the spawner, so that the next worker
// can remove what a killed one left: each by its folder's and its own
// device and inode, never by its name alone. A slot is taken before its
// file is made: a write that finds none free writes in place.
struct ReplacementSlot
{
    std::atomic<int> used; // 0 free, 1 taken, 2 its file made
    dev_t folder_dev, dev;
    ino_t folder_ino, ino;
    char folder[PATH_MAX];
    char name[64];
};

constexpr int kSlots = 256;

// What make_beside() answers where the file is to be written in place.
constexpr int kInPlace = -1;

ReplacementSlot *&record()
{
    static ReplacementSlot *r = nullptr;
    return r;
}

int take_slot(int folder, const std::string &name)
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
        std::memcpy(r[k].folder, path, static_cast<std::size_t>(n));
        r[k].folder[n] = '\0';
        std::memcpy(r[k].name, name.c_str(), name.size() + 1);
        return k;
    }
    return -1;
}

void remember_made(int slot, const struct stat &made)
{
    ReplacementSlot &s = record()[slot];
    s.dev = made.st_dev;
    s.ino = made.st_ino;
    s.used.store(2, std::memory_order_release);
}

void forget_replacement(int slot)
{
    if (slot >= 0 && record())
        record()[slot].used.store(0, std::memory_order_release);
}

// The entry's ending (its extension when that is short letters and
// digits), for a name that ends as it does.
std::string ending(const std::string &entry)
{
    const std::size_t dot = entry.rfind('.');
    if (dot != std::string::npos && dot > 0 && entry.size() - dot <= 12 &&
        std::all_of(entry.begin() + static_cast<std::ptrdiff_t>(dot) + 1, entry.end(),
                    [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }))
        return entry.substr(dot);
    return {};
}

// A name of ours beside the entry, drawn at random, ending as the entry
// does.
std::string beside_name(const std::string &entry)
{
    std::uint64_t r = 0;
    static std::uint64_t count = 0;
    if (getrandom(&r, sizeof r, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof r))
        r = (static_cast<std::uint64_t>(getpid()) << 32) ^ ++count;
    char stem[48];
    std::snprintf(stem, sizeof stem, ".kernova-new-%016llx", static_cast<unsigned long long>(r));
    return stem + ending(entry);
}

// True where the file or folder open at fd keeps its entries or bytes
// against a rename (chattr +a, +i); false where that cannot be told.
bool keeps_entries(int fd, bool folder)
{
    ScopedFd opened(open(through_descriptor(fd).c_str(),
                         O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (folder ? O_DIRECTORY : 0)));
    int flags = 0;
    return opened.fd >= 0 && ioctl(opened.fd, FS_IOC_GETFLAGS, &flags) == 0 &&
           (flags & (FS_APPEND_FL | FS_IMMUTABLE_FL)) != 0;
}

// True for an owner or group this user namespace does not map (shown as
// the kernel's overflow id): the new file could not be told to have it.
bool unmapped(const struct stat &s)
{
    static const std::pair<unsigned long, unsigned long> overflow = [] {
        unsigned long ids[2] = {65534, 65534};
        const char *files[2] = {"/proc/sys/kernel/overflowuid", "/proc/sys/kernel/overflowgid"};
        for (int k = 0; k < 2; ++k)
            if (FILE *f = std::fopen(files[k], "re")) {
                if (std::fscanf(f, "%lu", &ids[k]) != 1)
                    ids[k] = 65534;
                std::fclose(f);
            }
        return std::make_pair(ids[0], ids[1]);
    }();
    return s.st_uid == overflow.first || s.st_gid == overflow.second;
}

using Attributes = std::map<std::string, std::string>;

// The extended attributes of a file (by a name, or by fd where the name is
// empty), access lists among them; false where they cannot all be read.
bool attributes_of(const std::string &name, int fd, Attributes &out)
{
    out.clear();
    std::string list;
    for (;;) {
        const ssize_t n = name.empty() ? flistxattr(fd, nullptr, 0) : listxattr(name.c_str(), nullptr, 0);
        if (n < 0)
            return errno == ENOTSUP;
        list.resize(static_cast<std::size_t>(n));
        const ssize_t got = name.empty() ? flistxattr(fd, list.data(), list.size())
                                         : listxattr(name.c_str(), list.data(), list.size());
        if (got >= 0) {
            list.resize(static_cast<std::size_t>(got));
            break;
        }
        if (errno != ERANGE)
            return false;
    }
    for (std::size_t at = 0; at < list.size(); at += std::strlen(list.c_str() + at) + 1) {
        const char *key = list.c_str() + at;
        std::string value;
        for (;;) {
            const ssize_t n = name.empty() ? fgetxattr(fd, key, nullptr, 0) : getxattr(name.c_str(), key, nullptr, 0);
            if (n < 0)
                return false;
            value.resize(static_cast<std::size_t>(n));
            const ssize_t got = name.empty() ? fgetxattr(fd, key, value.data(), value.size())
                                             : getxattr(name.c_str(), key, value.data(), value.size());
            if (got >= 0) {
                value.resize(static_cast<std::size_t>(got));
                break;
            }
            if (errno != ERANGE)
                return false;
        }
        out[key] = value;
    }
    return true;
}

// What a file system that writes back at close says of the bytes written
// through fd: the last close of ours tells it.
int closed_whole(int fd)
{
    const int last = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (last < 0)
        return errno;
    return close(last) != 0 ? errno : 0;
}

// Room for size bytes in the file open at fd (of status s) before any is
// written over it: 0, or the reason they do not fit.
int room_for(int fd, const struct stat &s, off_t size)
{
    struct rlimit limit {};
    if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        static_cast<rlim_t>(size) > limit.rlim_cur)
        return EFBIG;
    if (size <= s.st_size)
        return 0;
    if (fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size) == 0)
        return 0;
    if (errno != EOPNOTSUPP && errno != ENOSYS)
        return errno;
    // A file system that reserves nothing: what is free now.
    struct statvfs v {};
    const off_t held = static_cast<off_t>(s.st_blocks) * 512;
    if (fstatvfs(fd, &v) == 0 && size > held &&
        static_cast<unsigned long long>(size - held) > static_cast<unsigned long long>(v.f_bavail) * v.f_frsize)
        return ENOSPC;
    return 0;
}

} // namespace

void remove_if_still(int folder, const std::string &entry, const struct stat &made)
{
    struct stat there {};
    if (fstatat(folder, entry.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 && same_file(made, there))
        unlinkat(folder, entry.c_str(), 0);
}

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
        const int used = r[k].used.load(std::memory_order_acquire);
        if (used == 2) {
            ScopedFd folder(open(r[k].folder, O_PATH | O_DIRECTORY | O_CLOEXEC));
            struct stat f {}, s {};
            if (folder.fd >= 0 && fstat(folder.fd, &f) == 0 && f.st_dev == r[k].folder_dev &&
                f.st_ino == r[k].folder_ino && fstatat(folder.fd, r[k].name, &s, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISREG(s.st_mode) && s.st_dev == r[k].dev && s.st_ino == r[k].ino)
                unlinkat(folder.fd, r[k].name, 0);
        }
        if (used != 0)
            r[k].used.store(0, std::memory_order_release);
    }
}

WholeWrite::WholeWrite(const std::string &who, const CheckedTarget &judged, const std::string &shown, bool keep,
                       const struct stat *source, Bytes bytes, mode_t fresh)
    : who_(who), shown_(shown), bytes_(bytes), entry_(judged.entry()), fresh_(fresh)
{
    // A call that fails here leaves nothing of it: no descriptor, no file.
    try {
        begin(judged, keep, source);
    } catch (...) {
        drop();
        close_all();
        throw;
    }
}

void WholeWrite::begin(const CheckedTarget &judged, bool keep, const struct stat *source)
{
    const std::string &who = who_, &shown = shown_;
    if (bytes_ == kInMemory && (memory_ = memfd_create("kernova-new-bytes", MFD_CLOEXEC)) < 0)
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
    if ((folder_ = fcntl(judged.folder(), F_DUPFD_CLOEXEC, 0)) < 0)
        unwritten(who, shown, errno);
    if (found_ && (old_fd_ = fcntl(judged.fd(), F_DUPFD_CLOEXEC, 0)) < 0)
        unwritten(who, shown, errno);
    // A folder that keeps every entry (chattr +a) would keep ours too.
    appends_only_ = keeps_entries(folder_, true);
    struct stat f {};
    // Written in place, as Octave writes it: what is no file of one name
    // (a device, a pipe, a file of other names), a file that takes no
    // rename (chattr +a, +i), another's file under a sticky folder.
    in_place_ = found_ && (!S_ISREG(old_.st_mode) || entry_.empty() || old_.st_nlink != 1 || appends_only_ ||
                           (fstat(folder_, &f) == 0 && (f.st_mode & S_ISVTX) && old_.st_uid != geteuid() &&
                            f.st_uid != geteuid()) ||
                           keeps_entries(old_fd_, false));
    // The old bytes to keep; a file its owner may not read is appended to
    // in place, as before.
    ScopedFd old(-1);
    if (keep && found_ && S_ISREG(old_.st_mode)) {
        old.fd = open(judged.name().c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (old.fd < 0 && errno != EACCES)
            unwritten(who, shown, errno);
        in_place_ = in_place_ || old.fd < 0;
    }
    // Nothing is touched until the bytes are whole.
    if (old.fd >= 0 && memory_ >= 0)
        if (const int why = copy_whole(old.fd, memory_))
            unwritten(who, shown, why);
}

// The new file beside the old one, recorded, and given all the old one is
// but its bytes: 0; kInPlace where it cannot be (no entry, no slot, no room
// for an entry, an owner, group or attribute that cannot be given);
// otherwise the reason.
int WholeWrite::make_beside()
{
    if (appends_only_)
        return kInPlace;
    for (int tries = 0; tries < 100; ++tries) {
        const std::string name = beside_name(entry_);
        slot_ = take_slot(folder_, name);
        if (slot_ < 0)
            return kInPlace;
        const mode_t mode = found_ ? (old_.st_mode & 0777) : fresh_;
        const int made = openat(folder_, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, mode);
        if (made < 0) {
            const int why = errno;
            forget_replacement(slot_);
            slot_ = -1;
            if (why == EEXIST)
                continue;
            if (found_ && (why == EACCES || why == EPERM || why == EROFS || why == ENOSPC || why == EDQUOT ||
                           why == EMLINK))
                return kInPlace;
            return why;
        }
        fd_ = made;
        beside_ = name;
        struct stat now {};
        if (fstat(fd_, &now) != 0) {
            const int why = errno;
            remove_beside();
            return why;
        }
        remember_made(slot_, now);
        if (found_ && !carry_identity()) {
            remove_beside();
            return kInPlace;
        }
        return 0;
    }
    return EEXIST;
}

// The new file made the old one in all but its bytes: owner and group, its
// extended attributes (the access list among them) and mode. False where
// any of it cannot be given.
bool WholeWrite::carry_identity()
{
    struct stat now {};
    if (fstat(fd_, &now) != 0 || unmapped(old_))
        return false;
    // In a user namespace another's id, or a group it does not map, fails
    // with EINVAL: written in place as well.
    if ((now.st_uid != old_.st_uid || now.st_gid != old_.st_gid) &&
        fchown(fd_, now.st_uid != old_.st_uid ? old_.st_uid : static_cast<uid_t>(-1),
               now.st_gid != old_.st_gid ? old_.st_gid : static_cast<gid_t>(-1)) != 0)
        return false;
    Attributes old, made;
    if (!attributes_of(through_descriptor(old_fd_), -1, old) || !attributes_of({}, fd_, made))
        return false;
    for (const auto &[key, value] : made)
        if (!old.count(key) && fremovexattr(fd_, key.c_str()) != 0)
            return false;
    for (const auto &[key, value] : old) {
        const auto there = made.find(key);
        if ((there == made.end() || there->second != value) &&
            fsetxattr(fd_, key.c_str(), value.data(), value.size(), 0) != 0)
            return false;
    }
    // The mode last: an access list set sets the group's bits too.
    if (fchmod(fd_, old_.st_mode & 07777) != 0 || fstat(fd_, &now) != 0)
        return false;
    return (now.st_mode & 07777) == (old_.st_mode & 07777) && now.st_uid == old_.st_uid &&
           now.st_gid == old_.st_gid && attributes_of({}, fd_, made) && made == old;
}

WholeWrite::~WholeWrite()
{
    if (!done_)
        drop();
    close_all();
}

void WholeWrite::close_all()
{
    for (int *fd : {&fd_, &folder_, &memory_, &old_fd_}) {
        if (*fd >= 0)
            close(*fd);
        *fd = -1;
    }
    if (!link_.empty())
        unlink(link_.c_str());
    link_.clear();
}

// The new bytes of from over the old file, once they are sure to fit, cut
// to their length.
int WholeWrite::write_over(int from)
{
    ScopedFd to(open(through_descriptor(old_fd_).c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    struct stat s {}, in {};
    if (to.fd < 0 || fstat(to.fd, &s) != 0)
        return errno;
    if (!same_file(s, old_))
        return EEXIST;
    const bool file = S_ISREG(s.st_mode);
    if (file) {
        if (fstat(from, &in) != 0)
            return errno;
        if (const int why = room_for(to.fd, s, in.st_size))
            return why;
    }
    int why = copy_whole(from, to.fd);
    if (!why && file && ftruncate(to.fd, in.st_size) != 0)
        why = errno;
    if (!why)
        why = given_mode(to.fd);
    const int f = to.release();
    return close(f) != 0 && !why ? errno : why;
}

int WholeWrite::given_mode(int fd)
{
    return mode_ && fchmod(fd, *mode_) != 0 ? errno : 0;
}

std::string WholeWrite::name() const
{
    return through_descriptor(fd());
}

std::string WholeWrite::entry_name() const
{
    if (memory_ >= 0) {
        // A name of the call's own folder that ends as the caller's, for
        // the memory file.
        if (link_.empty()) {
            const std::string link = drawing_folder() + "/written" + ending(entry_);
            if (symlinkat(name().c_str(), AT_FDCWD, link.c_str()) != 0)
                unwritten(who_, shown_, errno);
            link_ = link;
        }
        return link_;
    }
    return in_place_ ? name() : through_descriptor(folder_, beside_);
}

void WholeWrite::remove_beside()
{
    if (beside_.empty())
        return;
    struct stat mine {};
    if (fstat(fd_, &mine) == 0)
        remove_if_still(folder_, beside_, mine);
    forget_replacement(slot_);
    slot_ = -1;
    beside_.clear();
    close(fd_);
    fd_ = -1;
}

void WholeWrite::drop()
{
    done_ = true;
    remove_beside();
}

// The file made beside put at the missing entry, where nothing came
// meanwhile.
int WholeWrite::put_new()
{
    int why = renameat2(folder_, beside_.c_str(), folder_, entry_.c_str(), RENAME_NOREPLACE) != 0 ? errno : 0;
    // A file system without the flag: a link made where nothing is.
    if (why == EINVAL) {
        why = linkat(folder_, beside_.c_str(), folder_, entry_.c_str(), 0) != 0 ? errno : 0;
        if (!why)
            unlinkat(folder_, beside_.c_str(), 0);
    }
    if (!why) {
        forget_replacement(slot_);
        slot_ = -1;
        beside_.clear();
    }
    return why;
}

// The file made beside in place of the old one: 0, kInPlace where the old
// one takes no rename, or the reason. What comes out must be the file
// judged, or it goes back.
int WholeWrite::exchange()
{
    struct stat mine {}, out {};
    if (fstat(fd_, &mine) != 0)
        return errno;
    // Only the file made goes in place, whatever came at its name meanwhile.
    if (fstatat(folder_, beside_.c_str(), &out, AT_SYMLINK_NOFOLLOW) != 0 || !same_file(out, mine))
        return EEXIST;
    if (renameat2(folder_, beside_.c_str(), folder_, entry_.c_str(), RENAME_EXCHANGE) != 0) {
        const int why = errno;
        // A file mounted on its own name, or one that keeps its entry.
        if (why == EBUSY || why == EPERM || why == EACCES)
            return kInPlace;
        if (why != EINVAL)
            return why;
        // A file system without the exchange: the entry looked at last.
        if (fstatat(folder_, entry_.c_str(), &out, AT_SYMLINK_NOFOLLOW) != 0)
            return errno;
        if (!same_file(out, old_))
            return EEXIST;
        if (renameat(folder_, beside_.c_str(), folder_, entry_.c_str()) != 0)
            return errno;
    } else if (fstatat(folder_, beside_.c_str(), &out, AT_SYMLINK_NOFOLLOW) != 0 || !same_file(out, old_)) {
        renameat2(folder_, beside_.c_str(), folder_, entry_.c_str(), RENAME_EXCHANGE);
        return EEXIST;
    } else {
        // The old file, by what it is.
        unlinkat(folder_, beside_.c_str(), 0);
    }
    forget_replacement(slot_);
    slot_ = -1;
    beside_.clear();
    return 0;
}

// The bytes of from made the file's: beside and renamed over it where the
// new file can be the old one, else (and where there is no room beside)
// over the old one.
int WholeWrite::replace_with(int from)
{
    if (!found_ || !in_place_) {
        const int made = make_beside();
        if (made > 0)
            return made;
        if (made == 0) {
            int why = copy_whole(from, fd_);
            if (!why)
                why = given_mode(fd_);
            if (!why)
                why = closed_whole(fd_);
            if (!why)
                why = found_ ? exchange() : put_new();
            if (why != kInPlace && why != ENOSPC && why != EDQUOT && why != EFBIG) {
                remove_beside();
                return why;
            }
            remove_beside();
            // No room for a second copy of a missing file: nowhere to go.
            if (!found_ && why != kInPlace)
                return why;
        }
    }
    if (found_)
        return write_over(from);
    // A folder that keeps its entries: the file made at its name.
    ScopedFd made(openat(folder_, entry_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, fresh_));
    if (made.fd < 0)
        return errno;
    int why = copy_whole(from, made.fd);
    if (!why)
        why = given_mode(made.fd);
    const int f = made.release();
    return close(f) != 0 && !why ? errno : why;
}

int WholeWrite::commit(int failed)
{
    if (done_)
        return failed;
    const int why = failed ? failed : bytes_ == kInMemory ? replace_with(memory_) : EINVAL;
    drop();
    return why;
}

int WholeWrite::commit_copy(int from)
{
    if (done_)
        return 0;
    const int why = replace_with(from);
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
