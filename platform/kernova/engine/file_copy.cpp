#include "engine/file_copy.h"

#include "common/folder_names.h"
#include "common/owned_fd.h"
#include "engine/file_routes.h"
#include "engine/overrides.h"
#include "engine/whole_write.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <utility>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#include <octave/interpreter.h>

namespace kernova {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void failed(const std::string &who, const std::string &name, int why)
{
    error("%s: %s: %s", who.c_str(), name.c_str(), std::strerror(why));
}

// A source entry as cp -r takes it: a link is never followed (its text is
// copied), a file or folder is opened to be read, a named pipe or a socket
// is made again from its status alone.
struct Source
{
    struct stat s {};
    OwnedFd fd;       // a file or folder, opened for reading
    std::string link; // a link's text
};

Source look_at(const std::string &who, int at, const std::string &name, const std::string &shown)
{
    Source src;
    if (fstatat(at, name.c_str(), &src.s, AT_SYMLINK_NOFOLLOW) != 0)
        failed(who, shown, errno);
    if (S_ISLNK(src.s.st_mode)) {
        // The text of the very link looked at.
        const OwnedFd entry(openat(at, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        struct stat again {};
        if (!entry.held() || fstat(entry.get(), &again) != 0)
            failed(who, shown, errno);
        if (!same_file(again, src.s) || !S_ISLNK(again.st_mode))
            error("%s: %s changed while it was copied", who.c_str(), shown.c_str());
        std::string text(PATH_MAX, '\0');
        const ssize_t n = readlinkat(entry.get(), "", text.data(), text.size());
        if (n < 0 || static_cast<std::size_t>(n) >= text.size())
            failed(who, shown, n < 0 ? errno : EAGAIN);
        src.link.assign(text.data(), static_cast<std::size_t>(n));
        return src;
    }
    if (S_ISFIFO(src.s.st_mode) || S_ISSOCK(src.s.st_mode))
        return src;
    if (!S_ISREG(src.s.st_mode) && !S_ISDIR(src.s.st_mode))
        error("%s: %s is neither a file, a folder, a link, a named pipe nor a socket", who.c_str(), shown.c_str());
    const int flags = O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (S_ISDIR(src.s.st_mode) ? O_DIRECTORY : 0);
    src.fd = OwnedFd(openat(at, name.c_str(), flags));
    struct stat opened {};
    if (!src.fd.held())
        failed(who, shown, errno);
    if (reaches_host_streams(src.fd.get(), opened))
        refuse(who, kStreams);
    if (!same_file(opened, src.s))
        error("%s: %s changed while it was copied", who.c_str(), shown.c_str());
    return src;
}

// Where an entry is written: the caller's name (the top of a copy, from the
// engine's current folder) or an entry below a folder judged already, which
// is never expanded.
struct Place
{
    int at;
    std::string name;
    bool top;
    bool fresh = false; // at is a folder this call made
};

std::unique_ptr<CheckedTarget> judged(const std::string &who, const Place &p, CheckedTarget::Change change)
{
    if (p.top)
        return std::make_unique<CheckedTarget>(who, p.at, p.name, change);
    return std::make_unique<CheckedTarget>(who, Below{p.at}, p.name, change);
}

// Every entry but a folder that one call made or wrote, by device and
// inode (links not followed): cp writes onto none of them again in the same
// call, so a later source never lands on, or through, what an earlier made.
using Id = std::pair<dev_t, ino_t>;
using Made = std::set<Id>;

// One copy of one source as cp -r makes it (or, for a move, as mv does:
// every mode as the source's), and the first folder it made: a source
// folder that is that folder is the copy's own destination.
struct Copy
{
    std::string who, from, to; // the names the caller gave
    Made &made;
    bool keeps_modes;
    std::optional<struct stat> first_made;
};

// Refuses, as cp and mv refuse it, a source shown about to land at p on an
// entry the call made or wrote: the first stays. A copy would write
// through a link there.
void refuse_onto_made(const std::string &who, const Made &made, const Place &p, const std::string &shown,
                      const std::string &dst, bool through_links)
{
    struct stat t {};
    if (fstatat(p.at, p.name.c_str(), &t, AT_SYMLINK_NOFOLLOW) != 0 || !made.count({t.st_dev, t.st_ino}))
        return;
    if (through_links && S_ISLNK(t.st_mode))
        error("%s: will not copy '%s' through just-created symlink '%s'", who.c_str(), shown.c_str(), dst.c_str());
    error("%s: will not overwrite just-created '%s' with '%s'", who.c_str(), dst.c_str(), shown.c_str());
}

void refuse_onto_made(const Copy &c, const Place &p, const std::string &shown, const std::string &dst)
{
    refuse_onto_made(c.who, c.made, p, shown, dst, true);
}

// Remembers the entry at p (not followed) as one the call made or wrote.
void remember_made(Made &made, const Place &p)
{
    struct stat t {};
    if (fstatat(p.at, p.name.c_str(), &t, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(t.st_mode))
        made.insert({t.st_dev, t.st_ino});
}

// A file made in a folder the same call made: no old bytes to keep there,
// so it is made at its own name (never onto an entry that came meanwhile)
// and removed again, while it is still the file made, when its bytes did
// not all arrive.
void copy_into_fresh_folder(const Copy &c, const Source &src, const CheckedTarget &target, const std::string &dst)
{
    const int folder = target.fd();
    const char *entry = target.entry().c_str();
    const int fd = openat(folder, entry, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                          src.s.st_mode & 0777);
    if (fd < 0)
        failed(c.who, dst, errno);
    int why = copy_whole(src.fd.get(), fd);
    if (!why && c.keeps_modes && fchmod(fd, src.s.st_mode & 07777) != 0)
        why = errno;
    struct stat made {};
    const bool seen = fstat(fd, &made) == 0;
    if (close(fd) != 0 && !why)
        why = errno;
    if (!why)
        return;
    if (seen)
        remove_if_still(folder, entry, made);
    failed(c.who, dst, why);
}

// A file's bytes into the file the judge reaches at p (a link followed as
// it follows it): one there keeps its mode, a new one takes the source's
// less the umask, as open makes it.
void copy_file(const Copy &c, const Source &src, const Place &p, const std::string &shown, const std::string &dst)
{
    const auto target = judged(c.who, p, CheckedTarget::kContents);
    struct stat t {};
    if (target->found()) {
        if (fstat(target->fd(), &t) != 0)
            failed(c.who, dst, errno);
        if (same_file(t, src.s))
            error("%s: '%s' and '%s' are the same file", c.who.c_str(), shown.c_str(), dst.c_str());
    } else {
        if (fstatat(p.at, p.name.c_str(), &t, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(t.st_mode))
            error("%s: not writing through the dangling link '%s'", c.who.c_str(), dst.c_str());
        // A name ending in "/" names a folder, where no file is made.
        if (target->names_folder())
            failed(c.who, dst, EISDIR);
    }
    if (!target->found() && p.fresh) {
        copy_into_fresh_folder(c, src, *target, dst);
        remember_made(c.made, p);
        return;
    }
    // The file there keeps its bytes until the copy's are all beside it.
    WholeWrite to(c.who, *target, dst, false, &src.s, WholeWrite::kCopied, src.s.st_mode & 0777);
    if (c.keeps_modes)
        to.give_mode(src.s.st_mode & 07777);
    if (const int why = to.commit_copy(src.fd.get()))
        failed(c.who, dst, why);
    remember_made(c.made, p);
}

// A link, a named pipe or a socket made at p as the source is, in place of
// what is there (a folder there stays, and the copy fails). A link's text
// is data: whatever is later written through it is judged then.
void make_entry(const Copy &c, const Source &src, const Place &p, const std::string &dst)
{
    const auto target = judged(c.who, p, CheckedTarget::kEntry);
    const char *entry = target->entry().c_str();
    struct stat t {};
    if (fstatat(target->fd(), entry, &t, AT_SYMLINK_NOFOLLOW) == 0) {
        // As cp refuses a source onto itself, before it is taken away.
        if (same_file(t, src.s))
            error("%s: '%s' is the entry copied itself", c.who.c_str(), dst.c_str());
        if (S_ISDIR(t.st_mode))
            error("%s: cannot put a link, a named pipe or a socket in place of the folder '%s'", c.who.c_str(),
                  dst.c_str());
        if (unlinkat(target->fd(), entry, 0) != 0)
            failed(c.who, dst, errno);
    }
    const int made = S_ISLNK(src.s.st_mode) ? symlinkat(src.link.c_str(), target->fd(), entry)
                                             : mknodat(target->fd(), entry, (src.s.st_mode & S_IFMT) | (src.s.st_mode & 0777), 0);
    if (made != 0)
        failed(c.who, dst, errno);
    if (c.keeps_modes && !S_ISLNK(src.s.st_mode) && fchmodat(target->fd(), entry, src.s.st_mode & 07777, AT_SYMLINK_NOFOLLOW) != 0)
        failed(c.who, dst, errno);
    remember_made(c.made, p);
}

// A destination folder and the mode it is to have once filled, if another
// than it was made with.
struct Folder
{
    OwnedFd fd;
    struct stat s {};
    std::optional<mode_t> final_mode;
    bool made = false; // by this call
};

// The folder at p for the source folder src: the one there (the top of a
// copy as the judge reaches it; below it, a folder itself, never a link),
// else made with the source's mode less the umask, open to its owner until
// it is filled. As cp's, its sticky bit is the source's and its set-group-id
// bit what the kernel gives it below a set-group-id folder.
Folder folder_at(Copy &c, const Source &src, const Place &p, const std::string &dst)
{
    const auto target = judged(c.who, p, p.top ? CheckedTarget::kContents : CheckedTarget::kEntry);
    Folder f;
    struct stat t {};
    const bool there = p.top ? target->found()
                             : fstatat(target->fd(), target->entry().c_str(), &t, AT_SYMLINK_NOFOLLOW) == 0;
    if (there && !p.top && !S_ISDIR(t.st_mode))
        error("%s: cannot put a folder in place of '%s', which is no folder", c.who.c_str(), dst.c_str());
    if (there) {
        f.fd = OwnedFd(p.top ? fcntl(target->fd(), F_DUPFD_CLOEXEC, 0)
                             : openat(target->fd(), target->entry().c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!f.fd.held() || fstat(f.fd.get(), &f.s) != 0)
            failed(c.who, dst, errno);
        if (!S_ISDIR(f.s.st_mode))
            failed(c.who, dst, EEXIST);
        return f;
    }
    if (mkdirat(target->fd(), target->entry().c_str(), (src.s.st_mode & (S_ISVTX | 0777)) | S_IRWXU) != 0)
        failed(c.who, dst, errno);
    f.fd = OwnedFd(openat(target->fd(), target->entry().c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!f.fd.held() || fstat(f.fd.get(), &f.s) != 0)
        failed(c.who, dst, errno);
    f.made = true;
    if (!c.first_made)
        c.first_made = f.s;
    const mode_t made = f.s.st_mode & 07777;
    const mode_t wanted = c.keeps_modes ? src.s.st_mode & 07777 : made & (src.s.st_mode | ~static_cast<mode_t>(S_IRWXU));
    if (wanted != made)
        f.final_mode = wanted;
    return f;
}

// The names a folder holds, in the order cp takes them (by inode).
std::vector<std::pair<ino_t, std::string>> names_in(const std::string &who, int folder, const std::string &shown)
{
    const OwnedFd listed(openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!listed.held())
        failed(who, shown, errno);
    std::vector<std::pair<ino_t, std::string>> names;
    if (const int why = folder_names(listed.get(), names))
        failed(who, shown, why);
    std::sort(names.begin(), names.end());
    return names;
}

// A folder once filled (open at fd): the mode it was made to have, if any.
void finish(const std::string &who, int fd, std::optional<mode_t> final_mode, const std::string &dst)
{
    if (final_mode && chmod(("/proc/self/fd/" + std::to_string(fd)).c_str(), *final_mode) != 0)
        failed(who, dst, errno);
}

// The folder above the one open at below, which must be the folder known
// by s: a walk goes up by ".." and holds no descriptor per level.
OwnedFd up_from(const std::string &who, int below, const struct stat &s, const std::string &shown)
{
    OwnedFd up(openat(below, "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct stat now {};
    if (!up.held() || fstat(up.get(), &now) != 0 || !same_file(now, s))
        error("%s: %s moved while it was copied", who.c_str(), shown.c_str());
    return up;
}

// One level of a folder copy: what is left to copy, and the source and
// destination folders it lies in, known by their status.
struct Level
{
    std::vector<std::pair<ino_t, std::string>> names;
    std::size_t next = 0;
    struct stat from {};
    struct stat into {};
    std::optional<mode_t> final_mode;
    std::string shown, dst;
    bool fresh = false; // the destination folder was made by this call
};

void copy_entry(Copy &c, Source src, const Place &p, const std::string &shown, const std::string &dst);

// A folder copied entry by entry, level by level, with two folders open
// however deep it goes.
void copy_folder(Copy &c, Source top, const Place &p, const std::string &shown, const std::string &dst)
{
    Folder into = folder_at(c, top, p, dst);
    OwnedFd from = std::move(top.fd);
    std::vector<Level> levels;
    levels.push_back({names_in(c.who, from.get(), shown), 0, top.s, into.s, into.final_mode, shown, dst, into.made});
    OwnedFd current = std::move(into.fd);
    while (!levels.empty()) {
        Level &l = levels.back();
        if (l.next == l.names.size()) {
            finish(c.who, current.get(), l.final_mode, l.dst);
            const std::string done = l.shown, done_dst = l.dst;
            levels.pop_back();
            if (levels.empty())
                break;
            from = up_from(c.who, from.get(), levels.back().from, done);
            current = up_from(c.who, current.get(), levels.back().into, done_dst);
            continue;
        }
        const std::string name = l.names[l.next++].second;
        const std::string below = l.shown + "/" + name, below_dst = l.dst + "/" + name;
        Source src = look_at(c.who, from.get(), name, below);
        const Place at{current.get(), name, false, l.fresh};
        if (!S_ISDIR(src.s.st_mode)) {
            copy_entry(c, std::move(src), at, below, below_dst);
            continue;
        }
        refuse_onto_made(c, at, below, below_dst);
        if (c.first_made && same_file(src.s, *c.first_made))
            error("%s: cannot copy a folder, '%s', into itself, '%s'", c.who.c_str(), c.from.c_str(), c.to.c_str());
        Folder sub = folder_at(c, src, at, below_dst);
        levels.push_back({names_in(c.who, src.fd.get(), below), 0, src.s, sub.s, sub.final_mode, below, below_dst, sub.made});
        from = std::move(src.fd);
        current = std::move(sub.fd);
    }
}

void copy_entry(Copy &c, Source src, const Place &p, const std::string &shown, const std::string &dst)
{
    refuse_onto_made(c, p, shown, dst);
    if (S_ISREG(src.s.st_mode))
        copy_file(c, src, p, shown, dst);
    else if (S_ISDIR(src.s.st_mode))
        copy_folder(c, std::move(src), p, shown, dst);
    else
        make_entry(c, src, p, dst);
}

// Where one source lands: inside the target when that is a folder (as cp
// and mv do), else at the target itself.
fs::path destination(const fs::path &source, const fs::path &target, bool target_is_folder)
{
    if (!target_is_folder)
        return target;
    fs::path name = source.filename();
    if (name.empty())
        name = source.parent_path().filename();
    return target / name;
}

// Copies from to to as cp -r does, each entry judged as it is written, and
// onto nothing made (made) before in the same call. A named pipe or a
// socket is made again, never opened.
void copy_one(const std::string &who, const std::string &from, const std::string &to, Made &made,
              bool keeps_modes = false)
{
    struct stat s {};
    const bool remade = lstat(from.c_str(), &s) == 0 && (S_ISFIFO(s.st_mode) || S_ISSOCK(s.st_mode));
    if (remade)
        refuse_through_proc(who, from, from);
    else
        refuse_host_streams(who, from);
    Copy c{who, from, to, made, keeps_modes, std::nullopt};
    copy_entry(c, look_at(who, AT_FDCWD, from, from), Place{AT_FDCWD, to, true}, from, to);
}

// Moves from to to: renamed from judged folder to judged folder, else (on
// another file system) copied with the source's modes, as mv copies, and
// removed.
void move_one(const std::string &who, const std::string &from, const std::string &to, Made &made)
{
    const CheckedTarget moved(who, from, CheckedTarget::kEntry);
    const CheckedTarget entry(who, to, CheckedTarget::kEntry);
    const Place there{AT_FDCWD, entry.name(), true};
    refuse_onto_made(who, made, there, from, to, false);
    struct stat s {};
    if (lstat(moved.name().c_str(), &s) == 0 && S_ISDIR(s.st_mode))
        refuse_kept_below(who, moved.name());
    if (std::rename(moved.name().c_str(), entry.name().c_str()) == 0) {
        remember_made(made, there);
        return;
    }
    if (errno != EXDEV)
        failed(who, from, errno);
    copy_one(who, from, to, made, true);
    std::error_code ec;
    fs::remove_all(moved.name(), ec);
    if (ec)
        error("%s: %s: %s", who.c_str(), from.c_str(), ec.message().c_str());
}

// A source and the entry at its destination (neither followed), if both are.
std::optional<std::pair<Id, Id>> landed(const fs::path &from, const fs::path &to)
{
    struct stat f {}, t {};
    if (lstat(from.c_str(), &f) != 0 || lstat(to.c_str(), &t) != 0)
        return std::nullopt;
    return std::make_pair(Id{f.st_dev, f.st_ino}, Id{t.st_dev, t.st_ino});
}

} // namespace

octave_value_list copy_or_move(const octave_value_list &args, bool move)
{
    const char *who = move ? "movefile" : "copyfile";
    if (args.length() != 2 || !args(0).iscellstr() || !args(1).is_string() || args(1).rows() > 1)
        error("%s: give a list of source names and one target name", who);
    const Array<std::string> sources = args(0).cellstr_value();
    const std::string target_name = args(1).string_value();
    std::error_code ec;
    // A refusal comes back as the other failures do.
    try {
        refuse_cut_name(who, target_name);
        const fs::path target = target_name;
        const bool folder = fs::is_directory(target, ec);
        if (sources.numel() > 1 && !folder)
            return ovl(false, std::string(who) + ": the target must be an existing folder when several names are given");
        Made made;
        // Each source copied, with where it landed: one named again for the
        // same place is passed over, as cp passes it over.
        std::set<std::pair<Id, Id>> copied;
        for (octave_idx_type k = 0; k < sources.numel(); ++k) {
            refuse_cut_name(who, sources(k));
            const fs::path from = sources(k);
            const fs::path to = destination(from, target, folder);
            ec.clear();
            if (!fs::exists(fs::symlink_status(from, ec)))
                return ovl(false, std::string(who) + ": no such file or folder: " + from.string());
            if (move) {
                move_one(who, from.string(), to.string(), made);
                continue;
            }
            if (const auto again = landed(from, to); again && copied.count(*again))
                continue;
            copy_one(who, from.string(), to.string(), made);
            if (const auto done = landed(from, to))
                copied.insert(*done);
        }
    } catch (const octave::execution_exception &refused) {
        return ovl(false, refused.message());
    }
    return ovl(true, std::string());
}

} // namespace kernova
