#include "engine/file_judge.h"

#include "common/owned_fd.h"
#include "engine/overrides.h"
#include "engine/worker_view.h"
#include "sandbox/kept_files.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <octave/file-ops.h>

namespace kernova {
namespace {

// The folder part of a name and its last part.
std::pair<std::string, std::string> split_name(std::string name)
{
    while (name.size() > 1 && name.back() == '/')
        name.pop_back();
    const std::size_t slash = name.rfind('/');
    if (slash == std::string::npos)
        return {".", name};
    return {slash == 0 ? "/" : name.substr(0, slash), name.substr(slash + 1)};
}

} // namespace

std::string through_descriptor(int fd, const std::string &below)
{
    return "/proc/self/fd/" + std::to_string(fd) + (below.empty() ? "" : "/" + below);
}

namespace {

// The named pipes the engine made (the figure program reads gnuplot's
// answers through one); any other would block its opener until someone
// writes to it.
std::set<std::pair<dev_t, ino_t>> &own_pipes()
{
    static auto *p = new std::set<std::pair<dev_t, ino_t>>;
    return *p;
}

} // namespace

namespace {

// True when the file open at fd lies on the process file system, or when
// that cannot be told.
bool on_proc(int fd)
{
    struct statfs s {};
    return fstatfs(fd, &s) != 0 || s.f_type == PROC_SUPER_MAGIC;
}

// The reasons an open fails that fail the kernel's open of the same name
// too: nothing opens, so nothing is reached. Any other (no descriptor left,
// no memory) leaves the walk unseen.
bool nothing_opens(int why)
{
    return why == ENOENT || why == ENOTDIR || why == EACCES || why == ELOOP || why == ENAMETOOLONG;
}

// What a walk saw of the last part of a name, in the folder it reached
// (links not followed): its status, or that it is missing.
struct LastSeen
{
    bool seen = false;
    bool missing = false;
    struct stat s {};
    std::optional<FolderPlace> folder; // where that folder is, when known
};

// A folder reached in a walk, and the device of a folder known to lie off
// the process file system: what lies on that device does too.
struct Reached
{
    ScopedFd fd{-1};
    std::optional<dev_t> off_proc;
    int moves = 0; // steps taken from the first folder
    // The place of the folder held, when known: what a walk down by name
    // from it tells in_kept_folder (kept_files.h).
    std::optional<FolderPlace> place;
    // What the last component is in the folder held, once the walk looked.
    LastSeen last;
};

// Holds the folder open at fd, just opened by part from the one r holds,
// whose status is s and place is place.
void step_down(Reached &r, ScopedFd &fd, const std::string &part, const struct stat &s,
               const std::optional<FolderPlace> &place)
{
    if (place && r.place && part != "..")
        walked_down(r.place, *place, s);
    std::swap(r.fd.fd, fd.fd);
    r.place = place;
    ++r.moves;
}

// True when the file open at fd, whose status is s, lies on the process
// file system; a folder's device found off it is remembered in r (a file of
// a stacked file system may give the device of the one beneath).
bool on_proc(Reached &r, int fd, const struct stat &s)
{
    if (r.off_proc == s.st_dev)
        return false;
    if (on_proc(fd))
        return true;
    if (S_ISDIR(s.st_mode))
        r.off_proc = s.st_dev;
    return false;
}

// The status of the root r holds, which is its own "..": 0, or why it
// cannot be looked at.
int root_status(Reached &r, struct stat &s)
{
    if (const int why = status_of(r.fd.fd, s, r.place))
        return why;
    if (r.place)
        walked_down(std::nullopt, *r.place, s);
    return 0;
}

// Walks name from the folder r holds, as the kernel resolves it, one
// component at a time from the descriptor reached so far; found when that
// passes through the process file system: a folder of it or a link into it
// (/dev/stdin, /dev/fd/2, /proc/self/cwd/...), unseen when a component
// cannot be looked at for a reason the kernel's open would not fail on
// (too many open files). Else r holds the folder reached (-1 when a part is
// missing); the last component, what is opened, is looked at and not kept.
Looked walk_through_proc(Reached &r, const std::string &name, int &links)
{
    std::vector<std::string> pending; // components still to walk, last first
    const auto push = [&pending](const std::string &path) {
        const std::size_t old = pending.size();
        for (std::size_t from = 0; from <= path.size();) {
            const std::size_t to = std::min(path.find('/', from), path.size());
            if (to > from)
                pending.push_back(path.substr(from, to - from));
            from = to + 1;
        }
        std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(old), pending.end());
    };
    // The open fails (a new file), or the walk cannot tell.
    const auto missing = [&r](int why) {
        close(r.fd.fd);
        r.fd.fd = -1;
        return nothing_opens(why) ? Looked{} : Looked{false, why};
    };
    push(name);
    while (r.fd.fd >= 0 && !pending.empty()) {
        const std::string part = pending.back();
        pending.pop_back();
        if (part == ".")
            continue;
        // The last component is only looked at, unless it leads on.
        struct stat s {};
        const bool last = pending.empty();
        ScopedFd next(-1);
        std::optional<FolderPlace> place;
        // 0, or why the next component cannot be opened and looked at.
        const auto open_next = [&] {
            next.fd = openat(r.fd.fd, part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
            return next.fd < 0 ? errno : status_of(next.fd, s, place);
        };
        if (last ? fstatat(r.fd.fd, part.c_str(), &s, AT_SYMLINK_NOFOLLOW) != 0 : (errno = open_next()) != 0) {
            // A new entry: the folder it goes in stays held.
            if (last && errno == ENOENT) {
                r.last = {true, true, {}};
                return {};
            }
            return missing(errno);
        }
        if (last)
            r.last = {true, false, s};
        if (S_ISLNK(s.st_mode)) {
            std::string target(PATH_MAX, '\0');
            const ssize_t n = readlinkat(r.fd.fd, part.c_str(), target.data(), target.size());
            if (++links > 40 || n <= 0)
                return missing(n < 0 ? errno : ELOOP);
            target.resize(static_cast<std::size_t>(n));
            if (target[0] == '/') {
                ScopedFd root(open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
                struct stat rs {};
                std::swap(r.fd.fd, root.fd);
                ++r.moves;
                if (r.fd.fd < 0 || (errno = root_status(r, rs)) != 0)
                    return missing(errno);
                if (on_proc(r, r.fd.fd, rs))
                    return {true, 0};
            }
            push(target);
            continue;
        }
        if (last && r.off_proc == s.st_dev)
            return {};
        if (last && (errno = open_next()) != 0)
            return missing(errno);
        if (on_proc(r, next.fd, s))
            return {true, 0};
        step_down(r, next, part, s, place);
    }
    return {};
}

// The folders this call reached without the process file system, by the
// name walked and where it was walked from (none for a whole name).
std::map<std::pair<std::string, FolderPlace>, FolderPlace> &walked_folders()
{
    static auto *w = new std::map<std::pair<std::string, FolderPlace>, FolderPlace>;
    return *w;
}

void forget_walked_folders()
{
    walked_folders().clear();
}

// The key of folder as walked from start, false when it cannot be had.
bool walk_key(int start, const std::string &folder, std::pair<std::string, FolderPlace> &key)
{
    key.first = folder;
    return folder[0] == '/' || folder_place(start, key.second);
}

// The folder this call walked before, opened again: only while the kernel
// reaches the very same folder on the same mount.
bool walked_before(int start, const std::string &folder, Reached &r)
{
    std::pair<std::string, FolderPlace> key;
    if (walked_folders().empty() || !walk_key(start, folder, key))
        return false;
    const auto known = walked_folders().find(key);
    if (known == walked_folders().end())
        return false;
    r.fd.fd = openat(start, folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    // "." below start is start itself, whose place the key holds.
    FolderPlace now = key.second;
    if (r.fd.fd < 0 || (folder != "." && !folder_place(r.fd.fd, now)) || now != known->second)
        return false;
    r.off_proc = std::get<0>(now);
    r.place = now;
    return true;
}

// Remembers the folder r holds as reached this call; false when it is
// no folder.
bool remember_walked(int start, const std::string &folder, const Reached &r)
{
    std::pair<std::string, FolderPlace> key;
    FolderPlace reached;
    if (r.place)
        reached = *r.place; // as the walk just looked at it
    else if (!folder_place(r.fd.fd, reached))
        return false;
    if (walk_key(start, folder, key) && forget_at_end_of_look(forget_walked_folders))
        walked_folders()[key] = reached;
    return true;
}

// Whether resolving NAME from the folder open at start (the engine's
// current folder for AT_FDCWD) passes through the process file system. Its
// descriptor links lead off it to whatever they name, so only the way there
// tells. The folder part is walked once in a call for the files it holds
// (a pattern's); the last part, what is opened, each time. The folder
// reached is handed to folder when asked for.
Looked walk_of(const std::string &name, int start = AT_FDCWD, ScopedFd *folder = nullptr, LastSeen *seen = nullptr)
{
    const auto [dir, last] = split_name(name);
    int links = 0;
    Reached r;
    bool a_folder = walked_before(start, dir, r);
    if (!a_folder) {
        struct stat s {};
        ScopedFd from(openat(start, name[0] == '/' ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
        std::swap(r.fd.fd, from.fd);
        r.off_proc.reset();
        if (r.fd.fd < 0 || (errno = name[0] == '/' ? root_status(r, s) : status_of(r.fd.fd, s, r.place)) != 0)
            return nothing_opens(errno) ? Looked{} : Looked{false, errno};
        if (on_proc(r, r.fd.fd, s))
            return {true, 0};
        const Looked folder_part = walk_through_proc(r, dir + "/.", links);
        if (folder_part.found || folder_part.unseen || r.fd.fd < 0)
            return folder_part;
        a_folder = remember_walked(start, dir, r);
    }
    const int moves = r.moves, followed = links;
    r.last = {};
    const Looked through = walk_through_proc(r, last, links);
    // The last part only looked at: the walk still holds its folder, and
    // what it saw there is that part's, no link followed.
    if (folder && a_folder && r.moves == moves && r.fd.fd >= 0) {
        folder->fd = r.fd.release();
        if (seen && links == followed) {
            *seen = r.last;
            seen->folder = r.place;
        }
    }
    return through;
}

// A name the judge could not open to judge: the call fails with the reason.
[[noreturn]] void unjudged(const std::string &who, const std::string &name, int why)
{
    error_with_id(kUnjudged, "%s: cannot judge '%s' before changing it: %s", who.c_str(), name.c_str(),
                  std::strerror(why));
}

} // namespace

// A name that opens nothing as it is spelled: the call fails as the
// system's open would (fopen answers -1 with the reason).
void unopened(const std::string &who, const std::string &name, int why)
{
    error_with_id(kUnjudged, "%s: cannot open '%s': %s", who.c_str(), name.c_str(), std::strerror(why));
}

namespace {

// Refuses for who, or fails the call with the reason it could not look.
void refuse_kept(const std::string &who, const std::string &name, const Looked &kept, const char *why)
{
    if (kept.unseen != 0)
        unjudged(who, name, kept.unseen);
    if (kept.found)
        refuse(who, why);
}

} // namespace

// A file whose new bytes cannot be written: the call fails with the reason
// (fopen answers -1 with it).
void unwritten(const std::string &who, const std::string &name, int why)
{
    error_with_id(kUnjudged, "%s: cannot write '%s': %s", who.c_str(), name.c_str(), std::strerror(why));
}

namespace {

bool ends_in_slash(const std::string &name)
{
    return name.size() > 1 && name.back() == '/';
}

} // namespace

namespace {

// This worker's own standard streams, read once a call: a copy of many
// files asks about each of them.
struct OwnStreams
{
    bool known = false;
    bool open[3] = {};
    struct stat s[3] = {};
};

const OwnStreams &own_streams()
{
    static OwnStreams own;
    if (!own.known) {
        for (int fd = 0; fd <= 2; ++fd)
            own.open[fd] = fstat(fd, &own.s[fd]) == 0;
        own.known = forget_at_end_of_look([] { own.known = false; });
    }
    return own;
}

} // namespace

// Refuses what opening name would reach when it is one of the host's
// standard streams, a terminal, a socket, a named pipe the engine did not
// make, the process file system (its memory among it), or any device but the
// harmless ones.
void refuse_host_streams(const std::string &who, const std::string &given, const char *why)
{
    // Octave opens "~user/..." names after expanding them: check what it opens.
    const std::string name = octave::sys::file_ops::tilde_expand(given);
    if (name == "-")
        refuse(who, why);
    if (name.empty())
        return;
    refuse_through_proc(who, name, given, why);
    struct stat s {};
    if (stat(name.c_str(), &s) == 0 && reaches_host_streams(s))
        refuse(who, why);
}

bool reaches_host_streams(const struct stat &s)
{
    if (S_ISFIFO(s.st_mode))
        return !own_pipes().count({s.st_dev, s.st_ino});
    if (S_ISSOCK(s.st_mode) || S_ISBLK(s.st_mode))
        return true;
    if (S_ISCHR(s.st_mode)) {
        // /dev/null, /dev/zero, /dev/full, /dev/random and /dev/urandom, even
        // where the engine's own standard streams are /dev/null.
        const unsigned mj = major(s.st_rdev), mn = minor(s.st_rdev);
        return !(mj == 1 && (mn == 3 || mn == 5 || mn == 7 || mn == 8 || mn == 9));
    }
    // Where the standard streams are files, those files: the host's, as it
    // told them, and this process's own.
    if (host_stream(s))
        return true;
    const OwnStreams &own = own_streams();
    for (int fd = 0; fd <= 2; ++fd)
        if (own.open[fd] && same_file(own.s[fd], s))
            return true;
    return false;
}

bool reaches_host_streams(int fd, struct stat &s)
{
    return fstat(fd, &s) != 0 || reaches_host_streams(s) || on_proc(fd);
}

void refuse_through_proc(const std::string &who, const std::string &name, const std::string &given, const char *why)
{
    const Looked walk = walk_of(name);
    if (walk.unseen != 0)
        unjudged(who, given, walk.unseen);
    if (walk.found)
        refuse(who, why);
}

void remember_own_pipe(const struct stat &s)
{
    own_pipes().insert({s.st_dev, s.st_ino});
}

void refuse_cut_name(const std::string &who, const std::string &name)
{
    if (name.find('\0') != std::string::npos)
        refuse(who, kZeroByte);
}

std::string file_name(const std::string &who, const octave_value &v)
{
    std::string name = v.string_value();
    refuse_cut_name(who, name);
    return name;
}

CheckedTarget::CheckedTarget(const std::string &who, const std::string &given, Change change)
    : CheckedTarget(who, AT_FDCWD, given, change)
{
}

CheckedTarget::CheckedTarget(const std::string &who, int start, const std::string &given, Change change)
    : CheckedTarget(who, start, given, (refuse_cut_name(who, given), octave::sys::file_ops::tilde_expand(given)), change)
{
}

CheckedTarget::CheckedTarget(const std::string &who, Below below, const std::string &entry, Change change)
    : CheckedTarget(who, below.folder, entry, (refuse_cut_name(who, entry), entry), change)
{
}

CheckedTarget::CheckedTarget(const std::string &who, int start, const std::string &given, const std::string &expanded,
                             Change change)
    : name_(given)
{
    std::string name = expanded;
    if (name.empty())
        return; // nothing opens
    // Its descriptor links lead anywhere, the host's own descriptors among them.
    ScopedFd walked(-1); // the folder of the name, as that walk reached it
    LastSeen seen;   // and what it saw of its last part there
    const Looked proc = walk_of(name, start, &walked, &seen);
    if (proc.unseen != 0)
        unjudged(who, given, proc.unseen);
    if (proc.found)
        refuse(who, kStreams);
    int at = start;     // where a relative name is taken from
    ScopedFd link_folder(-1); // the folder of the last link followed
    // A name ending in "/" names a folder, through every link it leads on to.
    bool a_folder = false;
    for (int links = 0;; ++links) {
        if (links >= 40)
            unjudged(who, given, ELOOP);
        const auto [dir, base] = split_name(name);
        const LastSeen looked = walked.fd >= 0 ? seen : LastSeen{};
        const std::optional<FolderPlace> &place = looked.folder;
        ScopedFd folder(walked.fd >= 0 ? walked.release() : openat(at, dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (folder.fd < 0)
            unjudged(who, given, errno);
        if (base.empty() || base == "." || base == "..") {
            // The name is a folder itself.
            ScopedFd self(openat(at, name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
            if (self.fd < 0)
                unjudged(who, given, errno);
            refuse_kept(who, given, in_kept_folder(self.fd), kFunctionFolders);
            fd_ = self.release();
            found_ = true;
            return;
        }
        // As open(2) with O_CREAT answers a name ending in "/", before it looks.
        const bool slash = ends_in_slash(name);
        a_folder = a_folder || slash;
        slash_ = slash;
        struct stat s = looked.s;
        const bool exists = looked.seen ? !looked.missing : fstatat(folder.fd, base.c_str(), &s, AT_SYMLINK_NOFOLLOW) == 0;
        if (!exists && !looked.seen && errno != ENOENT)
            unjudged(who, given, errno);
        if (change == kEntry) {
            if (exists && kept_file(folder.fd, base, s))
                refuse(who, kKeptFiles);
            if (exists && kept_folder(s))
                refuse(who, kFunctionFolders);
            refuse_kept(who, given, in_kept_folder(folder.fd, place), kFunctionFolders);
            // The change itself answers for the "/" (mkdir and rmdir take it,
            // unlink and a file's rename do not).
            name_ = through_descriptor(folder.fd, base) + (slash ? "/" : "");
            entry_ = base;
            fd_ = folder.release();
            return;
        }
        if (exists && S_ISLNK(s.st_mode)) {
            // Followed as the kernel follows it: from the link's own folder.
            std::string target(PATH_MAX, '\0');
            const ssize_t n = readlinkat(folder.fd, base.c_str(), target.data(), target.size());
            if (n <= 0)
                unjudged(who, given, n < 0 ? errno : ENOENT);
            target.resize(static_cast<std::size_t>(n));
            name = target;
            if (target[0] == '/') {
                at = AT_FDCWD;
            } else {
                const int f = folder.release();
                if (link_folder.fd >= 0)
                    close(link_folder.fd);
                link_folder.fd = f;
                at = f;
            }
            continue;
        }
        if (exists) {
            ScopedFd file(openat(folder.fd, base.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
            struct stat f {};
            if (file.fd < 0 || fstat(file.fd, &f) != 0)
                unjudged(who, given, errno);
            if (S_ISLNK(f.st_mode))
                continue; // made a link meanwhile: judged again
            if (a_folder && !S_ISDIR(f.st_mode))
                unopened(who, given, ENOTDIR);
            if (kept_file(folder.fd, base, f))
                refuse(who, kKeptFiles);
            if (kept_folder(f))
                refuse(who, kFunctionFolders);
            refuse_kept(who, given, in_kept_folder(folder.fd, place), kFunctionFolders);
            name_ = through_descriptor(file.fd);
            fd_ = file.release();
            found_ = true;
            entry_ = base;
            folder_ = folder.release();
            return;
        }
        refuse_kept(who, given, in_kept_folder(folder.fd, place), kFunctionFolders);
        name_ = through_descriptor(folder.fd, base);
        entry_ = base;
        fd_ = folder.release();
        return;
    }
}

CheckedTarget::~CheckedTarget()
{
    if (fd_ >= 0)
        close(fd_);
    if (folder_ >= 0)
        close(folder_);
}

void refuse_folder_name(const std::string &who, const std::string &name)
{
    if (ends_in_slash(name))
        unopened(who, name, EISDIR);
}

std::string CheckedTarget::entry_name() const
{
    const int folder = folder_ >= 0 ? folder_ : fd_;
    return entry_.empty() ? name_ : through_descriptor(folder, entry_);
}

void refuse_kept_below(const std::string &who, const std::string &name)
{
    // The removal lists the top folder through a link, and removes the
    // entries below without following theirs.
    const int dir = open(octave::sys::file_ops::tilde_expand(name).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        unjudged(who, name, errno);
    struct stat s {};
    if (fstat(dir, &s) != 0) {
        const int why = errno;
        close(dir);
        unjudged(who, name, why);
    }
    if (kept_folder(s)) {
        close(dir);
        refuse(who, kFunctionFolders);
    }
    const Looked top = in_kept_folder(dir);
    if (top.found || top.unseen != 0)
        close(dir);
    refuse_kept(who, name, top, kFunctionFolders);
    refuse_kept(who, name, holds_kept(dir), kKeptFiles);
}

} // namespace kernova
