#include "engine/file_copy.h"

#include "common/owned_fd.h"
#include "engine/file_routes.h"
#include "engine/overrides.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <system_error>
#include <sys/stat.h>
#include <unistd.h>

#include <octave/interpreter.h>

namespace kernova {
namespace {

namespace fs = std::filesystem;

// As deep as a folder copy goes: a source link to a folder above it would
// otherwise lead on without end.
constexpr int kDeepest = 256;

[[noreturn]] void failed(const std::string &who, const std::string &name, int why)
{
    error("%s: %s: %s", who.c_str(), name.c_str(), std::strerror(why));
}

// A source opened to be read (through links, as the copy has always read
// them); its kind decides what is written.
int open_source(const std::string &who, int at, const std::string &name, const std::string &shown, struct stat &s)
{
    const int fd = openat(at, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        failed(who, shown, errno);
    if (fstat(fd, &s) != 0 || reaches_host_streams(s)) {
        close(fd);
        refuse(who, kStreams);
    }
    return fd;
}

void copy_bytes(const std::string &who, int from, int to, const std::string &shown)
{
    char buffer[65536];
    for (;;) {
        ssize_t n = read(from, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            failed(who, shown, errno);
        if (n == 0)
            return;
        for (const char *p = buffer; n > 0;) {
            const ssize_t w = write(to, p, static_cast<std::size_t>(n));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                failed(who, shown, w < 0 ? errno : EIO);
            p += w;
            n -= w;
        }
    }
}

// Copies the source open at from (its status s) to name, taken from the
// folder open at at: a file into the file the judge reaches there (a link
// followed as the judge follows it), a folder into the folder there, made
// when missing, entry by entry.
void copy_into(const std::string &who, int from, const struct stat &s, int at, const std::string &name,
               const std::string &shown, int depth)
{
    if (S_ISREG(s.st_mode)) {
        const OwnedFd to(open_for_writing(who, at, name, &s));
        copy_bytes(who, from, to.get(), shown);
        fchmod(to.get(), s.st_mode & 0777);
        return;
    }
    if (!S_ISDIR(s.st_mode))
        error("%s: %s is neither a file nor a folder", who.c_str(), shown.c_str());
    if (depth >= kDeepest)
        failed(who, shown, ELOOP);
    const CheckedTarget target(who, at, name, CheckedTarget::kContents);
    int folder = -1;
    if (target.found()) {
        struct stat t {};
        if (fstat(target.fd(), &t) != 0 || !S_ISDIR(t.st_mode))
            failed(who, shown, EEXIST);
        folder = fcntl(target.fd(), F_DUPFD_CLOEXEC, 0);
    } else {
        if (mkdirat(target.fd(), target.entry().c_str(), s.st_mode & 0777) != 0 && errno != EEXIST)
            failed(who, shown, errno);
        folder = openat(target.fd(), target.entry().c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
    if (folder < 0)
        failed(who, shown, errno);
    const OwnedFd into(folder);
    DIR *d = fdopendir(fcntl(from, F_DUPFD_CLOEXEC, 0));
    if (!d)
        failed(who, shown, errno);
    try {
        rewinddir(d);
        while (const dirent *e = readdir(d)) {
            const std::string entry = e->d_name;
            if (entry == "." || entry == "..")
                continue;
            const std::string below = shown + "/" + entry;
            struct stat es {};
            const OwnedFd source(open_source(who, dirfd(d), entry, below, es));
            copy_into(who, source.get(), es, into.get(), entry, below, depth + 1);
        }
    } catch (...) {
        closedir(d);
        throw;
    }
    closedir(d);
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

// Copies from to to, each entry judged as it is written.
void copy_one(const std::string &who, const std::string &from, const std::string &to)
{
    if (reaches_host_streams(from))
        refuse(who, kStreams);
    struct stat s {};
    const OwnedFd source(open_source(who, AT_FDCWD, from, from, s));
    copy_into(who, source.get(), s, AT_FDCWD, to, from, 0);
}

// Moves from to to: renamed from judged folder to judged folder, else (on
// another file system) copied and removed.
void move_one(const std::string &who, const std::string &from, const std::string &to)
{
    const CheckedTarget moved(who, from, CheckedTarget::kEntry);
    const CheckedTarget entry(who, to, CheckedTarget::kEntry);
    struct stat s {};
    if (lstat(moved.name().c_str(), &s) == 0 && S_ISDIR(s.st_mode))
        refuse_kept_below(who, moved.name());
    if (std::rename(moved.name().c_str(), entry.name().c_str()) == 0)
        return;
    if (errno != EXDEV)
        failed(who, from, errno);
    copy_one(who, from, to);
    std::error_code ec;
    fs::remove_all(moved.name(), ec);
    if (ec)
        error("%s: %s: %s", who.c_str(), from.c_str(), ec.message().c_str());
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
        for (octave_idx_type k = 0; k < sources.numel(); ++k) {
            refuse_cut_name(who, sources(k));
            const fs::path from = sources(k);
            const fs::path to = destination(from, target, folder);
            ec.clear();
            if (!fs::exists(fs::symlink_status(from, ec)))
                return ovl(false, std::string(who) + ": no such file or folder: " + from.string());
            if (move)
                move_one(who, from.string(), to.string());
            else
                copy_one(who, from.string(), to.string());
        }
    } catch (const octave::execution_exception &refused) {
        return ovl(false, refused.message());
    }
    return ovl(true, std::string());
}

} // namespace kernova
