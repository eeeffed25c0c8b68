#include "engine/file_routes.h"

#include "common/owned_fd.h"
#include "engine/code_routes.h"
#include "engine/data_load.h"
#include "engine/named_stream.h"
#include "engine/overrides.h"
#include "sandbox/kept_files.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <optional>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <octave/file-ops.h>
#include <octave/interpreter.h>

namespace kernova {
namespace {

namespace fs = std::filesystem;

// The folders of the function path, fixed at engine start, join what the
// worker keeps (those of Octave and kernova-m are kept already).
void remember_function_folders(octave::interpreter &in)
{
    const string_vector dirs = in.get_load_path().dirs();
    for (octave_idx_type k = 0; k < dirs.numel(); ++k)
        keep_folder(dirs(k));
}

// A descriptor closed when it goes out of scope, unless handed on.
struct Held
{
    int fd = -1;
    explicit Held(int f) : fd(f) {}
    Held(const Held &) = delete;
    Held &operator=(const Held &) = delete;
    ~Held()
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

std::string through_descriptor(int fd, const std::string &below = {})
{
    return "/proc/self/fd/" + std::to_string(fd) + (below.empty() ? "" : "/" + below);
}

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

bool on_proc(int fd)
{
    struct statfs s {};
    return fstatfs(fd, &s) == 0 && s.f_type == PROC_SUPER_MAGIC;
}

// A folder reached in a walk, and the device of a folder known to lie off
// the process file system: what lies on that device does too.
struct Reached
{
    Held fd{-1};
    std::optional<dev_t> off_proc;
    int moves = 0; // steps taken from the first folder
};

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

// Walks name from the folder r holds, as the kernel resolves it, one
// component at a time from the descriptor reached so far; true when that
// passes through the process file system: a folder of it or a link into it
// (/dev/stdin, /dev/fd/2, /proc/self/cwd/...). Else r holds the folder
// reached (-1 when a part is missing); the last component, what is opened,
// is looked at and not kept.
bool walk_through_proc(Reached &r, const std::string &name, int &links)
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
    const auto missing = [&r] {
        close(r.fd.fd);
        r.fd.fd = -1;
        return false;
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
        Held next(-1);
        const auto open_next = [&] { return next.fd = openat(r.fd.fd, part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC); };
        if (last ? fstatat(r.fd.fd, part.c_str(), &s, AT_SYMLINK_NOFOLLOW) != 0 : open_next() < 0 || fstat(next.fd, &s) != 0)
            return missing(); // a new file
        if (S_ISLNK(s.st_mode)) {
            std::string target(PATH_MAX, '\0');
            const ssize_t n = readlinkat(r.fd.fd, part.c_str(), target.data(), target.size());
            if (++links > 40 || n <= 0)
                return missing(); // the open fails
            target.resize(static_cast<std::size_t>(n));
            if (target[0] == '/') {
                Held root(open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
                struct stat rs {};
                std::swap(r.fd.fd, root.fd);
                ++r.moves;
                if (r.fd.fd < 0 || fstat(r.fd.fd, &rs) != 0)
                    return missing();
                if (on_proc(r, r.fd.fd, rs))
                    return true;
            }
            push(target);
            continue;
        }
        if (last && r.off_proc == s.st_dev)
            return false;
        if (last && open_next() < 0)
            return missing();
        if (on_proc(r, next.fd, s))
            return true;
        std::swap(r.fd.fd, next.fd);
        ++r.moves;
    }
    return false;
}

// A folder as one call walked it: the file it is on the mount it is on.
using Place = std::tuple<dev_t, ino_t, std::uint64_t>;

bool place_of(int fd, Place &p)
{
    struct statx x {};
    const unsigned need = STATX_TYPE | STATX_INO | STATX_MNT_ID;
    if (statx(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, need, &x) != 0 || (x.stx_mask & need) != need ||
        !S_ISDIR(x.stx_mode))
        return false;
    p = {makedev(x.stx_dev_major, x.stx_dev_minor), x.stx_ino, x.stx_mnt_id};
    return true;
}

// The folders this call reached without the process file system, by the
// name walked and where it was walked from (none for a whole name).
std::map<std::pair<std::string, Place>, Place> &walked_folders()
{
    static auto *w = new std::map<std::pair<std::string, Place>, Place>;
    return *w;
}

void forget_walked_folders()
{
    walked_folders().clear();
}

// The key of folder as walked from start, false when it cannot be had.
bool walk_key(int start, const std::string &folder, std::pair<std::string, Place> &key)
{
    key.first = folder;
    return folder[0] == '/' || place_of(start, key.second);
}

// The folder this call walked before, opened again: only while the kernel
// reaches the very same folder on the same mount.
bool walked_before(int start, const std::string &folder, Reached &r)
{
    std::pair<std::string, Place> key;
    if (walked_folders().empty() || !walk_key(start, folder, key))
        return false;
    const auto known = walked_folders().find(key);
    if (known == walked_folders().end())
        return false;
    r.fd.fd = openat(start, folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    Place now;
    if (r.fd.fd < 0 || !place_of(r.fd.fd, now) || now != known->second)
        return false;
    r.off_proc = std::get<0>(now);
    return true;
}

// Remembers the folder open at fd as reached this call; false when it is
// no folder.
bool remember_walked(int start, const std::string &folder, int fd)
{
    std::pair<std::string, Place> key;
    Place reached;
    if (!place_of(fd, reached))
        return false;
    if (walk_key(start, folder, key) && forget_at_end_of_look(forget_walked_folders))
        walked_folders()[key] = reached;
    return true;
}

// True when resolving NAME from the folder open at start (the engine's
// current folder for AT_FDCWD) passes through the process file system. Its
// descriptor links lead off it to whatever they name, so only the way there
// tells. The folder part is walked once in a call for the files it holds
// (a pattern's); the last part, what is opened, each time. The folder
// reached is handed to folder when asked for.
bool resolves_through_proc(const std::string &name, int start = AT_FDCWD, Held *folder = nullptr)
{
    const auto [dir, last] = split_name(name);
    int links = 0;
    Reached r;
    bool a_folder = walked_before(start, dir, r);
    if (!a_folder) {
        struct stat s {};
        Held from(openat(start, name[0] == '/' ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
        std::swap(r.fd.fd, from.fd);
        r.off_proc.reset();
        if (r.fd.fd < 0 || fstat(r.fd.fd, &s) != 0)
            return false; // nothing opens
        if (on_proc(r, r.fd.fd, s) || walk_through_proc(r, dir + "/.", links))
            return true;
        if (r.fd.fd < 0)
            return false;
        a_folder = remember_walked(start, dir, r.fd.fd);
    }
    const int moves = r.moves;
    const bool through = walk_through_proc(r, last, links);
    // The last part only looked at: the walk still holds its folder.
    if (folder && a_folder && r.moves == moves && r.fd.fd >= 0)
        folder->fd = r.fd.release();
    return through;
}

// A name the judge could not open to judge: the call fails with the reason.
constexpr char kUnjudged[] = "Kernova:unjudged";

[[noreturn]] void unjudged(const std::string &who, const std::string &name, int why)
{
    error_with_id(kUnjudged, "%s: cannot judge '%s' before changing it: %s", who.c_str(), name.c_str(),
                  std::strerror(why));
}

} // namespace

// True when opening name would reach one of the host's standard streams, a
// terminal, a socket, a named pipe the engine did not make, the process file
// system (its memory among it), or any device but the harmless ones.
bool reaches_host_streams(const std::string &given)
{
    // Octave opens "~user/..." names after expanding them: check what it opens.
    const std::string name = octave::sys::file_ops::tilde_expand(given);
    if (name == "-" || name.empty())
        return name == "-";
    if (resolves_through_proc(name))
        return true;
    struct stat s {};
    if (stat(name.c_str(), &s) != 0)
        return false; // a new file
    return reaches_host_streams(s);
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
    // Where the standard streams are files, those files.
    for (int fd = 0; fd <= 2; ++fd) {
        struct stat h {};
        if (fstat(fd, &h) == 0 && same_file(h, s))
            return true;
    }
    return false;
}

namespace {

bool names_standard_stream(const octave_value &fid)
{
    if (fid.is_string()) {
        const std::string n = fid.string_value();
        return n == "stdin" || n == "stdout" || n == "stderr";
    }
    if (!fid.isnumeric() || fid.numel() != 1)
        return false;
    const double d = fid.double_value();
    return d == 0 || d == 1 || d == 2;
}

} // namespace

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

CheckedTarget::CheckedTarget(const std::string &who, const std::string &given, Change change, bool creates)
    : CheckedTarget(who, AT_FDCWD, given, change, creates)
{
}

CheckedTarget::CheckedTarget(const std::string &who, int start, const std::string &given, Change change, bool creates)
    : CheckedTarget(who, start, given, (refuse_cut_name(who, given), octave::sys::file_ops::tilde_expand(given)), change,
                    creates)
{
}

CheckedTarget::CheckedTarget(const std::string &who, Below below, const std::string &entry, Change change, bool creates)
    : CheckedTarget(who, below.folder, entry, (refuse_cut_name(who, entry), entry), change, creates)
{
}

CheckedTarget::CheckedTarget(const std::string &who, int start, const std::string &given, const std::string &expanded,
                             Change change, bool creates)
    : name_(given)
{
    std::string name = expanded;
    if (name.empty())
        return; // nothing opens
    // Its descriptor links lead anywhere, the host's own descriptors among them.
    Held walked(-1); // the folder of the name, as that walk reached it
    if (resolves_through_proc(name, start, &walked))
        refuse(who, kStreams);
    int at = start;     // where a relative name is taken from
    Held link_folder(-1); // the folder of the last link followed
    for (int links = 0;; ++links) {
        if (links >= 40)
            unjudged(who, given, ELOOP);
        const auto [dir, base] = split_name(name);
        Held folder(walked.fd >= 0 ? walked.release() : openat(at, dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (folder.fd < 0)
            unjudged(who, given, errno);
        if (base.empty() || base == "." || base == "..") {
            // The name is a folder itself.
            Held self(openat(at, name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
            if (self.fd < 0)
                unjudged(who, given, errno);
            if (in_kept_folder(self.fd))
                refuse(who, kFunctionFolders);
            fd_ = self.release();
            found_ = true;
            return;
        }
        struct stat s {};
        const bool exists = fstatat(folder.fd, base.c_str(), &s, AT_SYMLINK_NOFOLLOW) == 0;
        if (!exists && errno != ENOENT)
            unjudged(who, given, errno);
        if (change == kEntry) {
            if (exists && kept_file(folder.fd, base, s))
                refuse(who, kKeptFiles);
            if (in_kept_folder(folder.fd) || (exists && kept_folder(s)))
                refuse(who, kFunctionFolders);
            name_ = through_descriptor(folder.fd, base);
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
            Held file(openat(folder.fd, base.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
            struct stat f {};
            if (file.fd < 0 || fstat(file.fd, &f) != 0)
                unjudged(who, given, errno);
            if (S_ISLNK(f.st_mode))
                continue; // made a link meanwhile: judged again
            if (kept_file(folder.fd, base, f))
                refuse(who, kKeptFiles);
            if (in_kept_folder(folder.fd) || kept_folder(f))
                refuse(who, kFunctionFolders);
            name_ = through_descriptor(file.fd);
            fd_ = file.release();
            found_ = true;
            entry_ = base;
            folder_ = folder.release();
            return;
        }
        if (in_kept_folder(folder.fd))
            refuse(who, kFunctionFolders);
        if (!creates) {
            name_ = through_descriptor(folder.fd, base);
            entry_ = base;
            fd_ = folder.release();
            return;
        }
        const int made = openat(folder.fd, base.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (made >= 0) {
            name_ = through_descriptor(made);
            fd_ = made;
            found_ = true;
            made_ = true;
            entry_ = base;
            folder_ = folder.release();
            return;
        }
        if (errno != EEXIST)
            unjudged(who, given, errno);
        // Made by someone else meanwhile: judged again.
    }
}

CheckedTarget::~CheckedTarget()
{
    if (fd_ >= 0)
        close(fd_);
    if (folder_ >= 0)
        close(folder_);
}

void CheckedTarget::remove_if_made_and_empty() const
{
    struct stat now {}, there {};
    if (made_ && fstat(fd_, &now) == 0 && now.st_size == 0 &&
        fstatat(folder_, entry_.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 && same_file(now, there))
        unlinkat(folder_, entry_.c_str(), 0);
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
    const bool kept_top = fstat(dir, &s) != 0 || kept_folder(s) || in_kept_folder(dir);
    if (kept_top) {
        close(dir);
        refuse(who, kFunctionFolders);
    }
    if (holds_kept(dir))
        refuse(who, kKeptFiles);
}

int open_for_writing(const std::string &who, const std::string &name)
{
    return open_for_writing(who, AT_FDCWD, name);
}

namespace {

// Opens the file target judged (made when missing) for writing and cuts it;
// name is the caller's.
int open_judged_for_writing(const std::string &who, const CheckedTarget &target, const std::string &name,
                            const struct stat *source)
{
    struct stat judged {};
    const bool found = fstat(target.fd(), &judged) == 0;
    if (found && reaches_host_streams(judged))
        refuse(who, kStreams);
    if (found && source && same_file(judged, *source))
        error("%s: '%s' is the file copied itself", who.c_str(), name.c_str());
    const int fd = open(target.name().c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        error("%s: cannot write '%s': %s", who.c_str(), name.c_str(), std::strerror(errno));
    struct stat st {};
    if (fstat(fd, &st) != 0 || reaches_host_streams(st)) {
        close(fd);
        refuse(who, kStreams);
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0)
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

} // namespace

int open_for_writing(const std::string &who, int at, const std::string &name, const struct stat *source)
{
    // Judged and made (when missing) without cutting it; only the very file
    // judged is opened again and cut.
    const CheckedTarget target(who, at, name, CheckedTarget::kContents, true);
    return open_judged_for_writing(who, target, name, source);
}

int open_for_writing(const std::string &who, Below below, const std::string &entry, const struct stat *source)
{
    const CheckedTarget target(who, below, entry, CheckedTarget::kContents, true);
    return open_judged_for_writing(who, target, entry, source);
}

int open_for_writing(const std::string &who, const CheckedTarget &judged, const std::string &name)
{
    if (judged.found())
        return open_judged_for_writing(who, judged, name, nullptr);
    if (judged.fd() < 0)
        error("%s: cannot write '%s': %s", who.c_str(), name.c_str(), std::strerror(ENOENT));
    return open_for_writing(who, Below{judged.fd()}, judged.entry());
}

namespace {

// Functions whose first argument is a file id.
octave_value_list by_file_id(octave::interpreter &in, const octave_value_list &args, int nargout)
{
    const std::string name = called_name(in);
    if (args.length() > 0 && names_standard_stream(args(0)) && !(name == "textscan" && args(0).is_string()))
        refuse(name, kStreams);
    return call_original(in, name, args, nargout);
}

// Functions whose first argument is a file name (fopen also takes ids and
// "all" for queries).
octave_value_list by_file_name(octave::interpreter &in, const octave_value_list &args, int nargout)
{
    const std::string name = called_name(in);
    // dlmread and the like also read from a file id.
    if (args.length() > 0 && name != "fopen" && !args(0).is_string() && names_standard_stream(args(0)))
        refuse(name, kStreams);
    if (args.length() > 0 && args(0).is_string()) {
        const std::string file = file_name(name, args(0));
        if (reaches_host_streams(file))
            refuse(name, kStreams);
        // The image library runs what follows a leading bar as a command.
        if (name.compare(0, 9, "__magick_") == 0 && !file.empty() && file[0] == '|')
            refuse(name, "the engine starts no programs");
    }
    const std::string mode = name == "fopen" && args.length() > 1 && args(1).is_string() ? lower(args(1).string_value()) : "";
    const bool opens_to_write = mode.find_first_of("wa+") != std::string::npos;
    const bool writes = name == "__magick_write__" || name == "audiowrite" || opens_to_write;
    std::unique_ptr<CheckedTarget> target;
    octave_value_list given = args;
    if (writes && args.length() > 0 && args(0).is_string()) {
        try {
            target = std::make_unique<CheckedTarget>(name, args(0).string_value(), CheckedTarget::kContents,
                                                     !opens_to_write || mode.find_first_of("wa") != std::string::npos);
        } catch (const octave::execution_exception &e) {
            // fopen answers a name it cannot open with -1 and the reason.
            if (name != "fopen" || e.identifier() != kUnjudged)
                throw;
            return ovl(-1.0, e.message());
        }
        // The sound library tells the format by the name's ending only: the
        // entry judged, below its folder's descriptor; the image writer is
        // told its format (its second argument).
        given(0) = name == "audiowrite" ? target->entry_name() : target->name();
    }
    octave_value_list out;
    try {
        out = call_original(in, name, given, nargout);
    } catch (...) {
        // A writer that refused its other arguments leaves no file behind.
        if (target)
            target->remove_if_made_and_empty();
        throw;
    }
    if (target && name == "fopen" && (out.length() == 0 || !out(0).is_real_scalar() || out(0).double_value() < 0))
        target->remove_if_made_and_empty();
    if (target && opens_to_write && out.length() > 0)
        out(0) = under_callers_name(in, out(0), args(0).string_value(), mode);
    // fopen ("all") lists the ids open, gnuplot's among them.
    if (name == "fopen" && out.length() > 0 && args.length() > 0 && args(0).is_string() &&
        args(0).string_value() != "all")
        forget_figure_stream(out(0));
    return out;
}

// copyfile and movefile expand their patterns (by names cut at a zero byte)
// before the engine's own copy sees them.
octave_value_list whole_names(octave::interpreter &in, const octave_value_list &args, int nargout)
{
    const std::string name = called_name(in);
    for (octave_idx_type k = 0; k < args.length(); ++k) {
        if (args(k).is_string())
            file_name(name, args(k));
        else if (args(k).iscellstr())
        {
            const Array<std::string> names = args(k).cellstr_value();
            for (octave_idx_type n = 0; n < names.numel(); ++n)
                refuse_cut_name(name, names(n));
        }
    }
    return call_original(in, name, args, nargout);
}

// tmpfile and mkstemp give out file ids too.
octave_value_list new_file_id(octave::interpreter &in, const octave_value_list &args, int nargout)
{
    const std::string name = called_name(in);
    const octave_value_list out = call_original(in, name, args, nargout);
    if (out.length() > 0)
        forget_figure_stream(out(0));
    return out;
}

// save: the first argument that is no option is the file.
octave_value_list checked_save(octave::interpreter &in, const octave_value_list &args, int nargout)
{
    for (octave_idx_type k = 0; k < args.length(); ++k) {
        if (!args(k).is_string())
            continue;
        const std::string a = file_name("save", args(k));
        if (!a.empty() && a[0] == '-' && a != "-")
            continue;
        if (reaches_host_streams(a))
            refuse("save", kStreams);
        if (a == "-")
            break;
        const CheckedTarget target("save", a, CheckedTarget::kContents, true);
        octave_value_list given = args;
        given(k) = target.name();
        try {
            return call_original(in, "save", given, nargout);
        } catch (...) {
            target.remove_if_made_and_empty();
            throw;
        }
    }
    return call_original(in, "save", args, nargout);
}

// ---- geometry -----------------------------------------------------------

// Qhull's T options trace to the standard streams or reopen them onto files
// (TI, TO).
octave_value_list checked_qhull(octave::interpreter &in, const octave_value_list &args, int nargout)
{
    const std::string name = called_name(in);
    for (octave_idx_type k = 1; k < args.length(); ++k) {
        if (!args(k).is_string() && !args(k).iscellstr())
            continue;
        const string_vector options = args(k).is_string() ? args(k).string_vector_value()
                                                          : string_vector(args(k).cellstr_value());
        for (octave_idx_type o = 0; o < options.numel(); ++o) {
            const std::string &text = options(o);
            for (std::size_t i = 0; i < text.size(); ++i)
                if (text[i] == 'T' && (i == 0 || text[i - 1] == ' ' || text[i - 1] == '\t'))
                    refuse(name, "qhull's T options (trace, TI and TO files) reach the host's standard streams");
        }
    }
    return call_original(in, name, args, nargout);
}

// mkfifo (name, mode): the pipe made is one the engine may open.
octave_value_list remembered_pipe(octave::interpreter &in, const octave_value_list &args, int nargout)
{
    const octave_value_list made = call_original(in, "mkfifo", args, std::max(nargout, 1));
    struct stat s {};
    if (args.length() > 0 && args(0).is_string() && stat(args(0).string_value().c_str(), &s) == 0 &&
        S_ISFIFO(s.st_mode))
        own_pipes().insert({s.st_dev, s.st_ino});
    return made;
}

// __mkdir__ (parent, name) or (name); rename (from, to); unlink (name);
// rmdir (name) or (name, "s"), which removes all the folder holds.
octave_value_list checked_folder_change(octave::interpreter &in, const octave_value_list &args, int nargout)
{
    const std::string name = called_name(in);
    if (args.length() == 0 || !args(0).is_string() || (args.length() > 1 && !args(1).is_string()))
        return call_original(in, name, args, nargout);
    for (octave_idx_type k = 0; k < args.length(); ++k)
        file_name(name, args(k));
    if (name == "__mkdir__") {
        const std::string made = args.length() == 2
                                     ? (fs::path(args(0).string_value()) / args(1).string_value()).string()
                                     : args(0).string_value();
        const CheckedTarget target(name, made, CheckedTarget::kEntry);
        return call_original(in, name, ovl(target.name()), nargout);
    }
    const CheckedTarget first(name, args(0).string_value(), CheckedTarget::kEntry);
    octave_value_list given = args;
    given(0) = first.name();
    if (name == "rename" && args.length() == 2) {
        const CheckedTarget second(name, args(1).string_value(), CheckedTarget::kEntry);
        given(1) = second.name();
        return call_original(in, name, given, nargout);
    }
    // What the removal of all the folder holds walks, by the name it is given.
    if (name == "rmdir" && args.length() == 2)
        refuse_kept_below(name, first.name());
    return call_original(in, name, given, nargout);
}

// delete (files...) takes patterns, which it expands itself before it
// unlinks each (judged there again): a name through /proc is refused as
// given, whether or not it can be expanded here, and a name that is there
// as given is judged as given. A pattern that matches nothing is Octave's
// to answer.
octave_value_list checked_delete(octave::interpreter &in, const octave_value_list &args, int)
{
    for (octave_idx_type k = 0; k < args.length(); ++k)
        if (args(k).is_string()) {
            const std::string pattern = octave::sys::file_ops::tilde_expand(file_name("delete", args(k)));
            struct stat s {};
            if (!pattern.empty() && resolves_through_proc(pattern))
                refuse("delete", kStreams);
            if (lstat(pattern.c_str(), &s) == 0)
                CheckedTarget("delete", pattern, CheckedTarget::kEntry);
        }
    // It gives nothing back: asked for more, the m-file would refuse.
    return call_original(in, "delete", args, 0);
}

} // namespace

void guard_file_routes(octave::interpreter &in)
{
    remember_function_folders(in);
    for (const char *name : {"__mkdir__", "rename", "unlink", "rmdir"})
        replace_function(in, name, checked_folder_change);
    for (const char *name : {"fgetl", "fgets", "fskipl", "fread", "fscanf", "textscan", "fseek", "frewind", "fclose"})
        replace_function(in, name, by_file_id);
    for (const char *name : {"fopen", "dlmread", "fileread", "textread", "csvread", "importdata", "__magick_read__",
                             "__magick_write__", "__magick_finfo__", "__magick_ping__", "audioread", "audiowrite",
                             "audioinfo"})
        replace_function(in, name, by_file_name);
    for (const char *name : {"tmpfile", "mkstemp"})
        replace_function(in, name, new_file_id);
    replace_function(in, "save", checked_save);
    for (const char *name : {"copyfile", "movefile"})
        replace_function(in, name, whole_names);
    replace_function(in, "delete", checked_delete);
    replace_function(in, "mkfifo", remembered_pipe);
    replace_function(in, "load", load_data_only);
    for (const char *name : {"__delaunayn__", "__voronoi__", "convhulln"})
        replace_function(in, name, checked_qhull);
}

} // namespace kernova
