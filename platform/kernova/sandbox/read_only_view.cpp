#include "sandbox/read_only_view.h"

#include "common/owned_fd.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <linux/mount.h>
#include <sched.h>
#include <set>
#include <sstream>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace kernova {
namespace {

namespace fs = std::filesystem;

std::string failed(const std::string &what)
{
    return what + ": " + std::strerror(errno);
}

bool write_text(const char *path, const std::string &text)
{
    const int fd = open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool all = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    return all;
}

// A mount namespace of its own; without root, inside a user namespace of
// its own in which the worker keeps its own ids.
std::string own_namespace()
{
    if (geteuid() == 0)
        return unshare(CLONE_NEWNS) == 0 ? std::string() : failed("no mount namespace of its own");
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return failed("no user and mount namespace of its own");
    if (!write_text("/proc/self/setgroups", "deny") ||
        !write_text("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1") ||
        !write_text("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1"))
        return failed("its user namespace took no ids");
    return {};
}

std::size_t depth(const fs::path &p)
{
    return static_cast<std::size_t>(std::distance(p.begin(), p.end()));
}

bool beneath(const fs::path &p, const fs::path &folder)
{
    const auto [f, q] = std::mismatch(folder.begin(), folder.end(), p.begin(), p.end());
    return f == folder.end() && p != folder;
}

// Read-only, with every mount below it.
bool make_read_only(const fs::path &p)
{
    mount_attr attr{};
    attr.attr_set = MOUNT_ATTR_RDONLY;
    if (syscall(SYS_mount_setattr, AT_FDCWD, p.c_str(), AT_RECURSIVE, &attr, sizeof attr) == 0)
        return true;
    if (errno != ENOSYS)
        return false;
    // Older kernels: this mount only, keeping the flags a user namespace
    // may not drop.
    struct statvfs v{};
    unsigned long flags = MS_REMOUNT | MS_BIND | MS_RDONLY;
    if (statvfs(p.c_str(), &v) == 0) {
        if (v.f_flag & ST_NOSUID)
            flags |= MS_NOSUID;
        if (v.f_flag & ST_NODEV)
            flags |= MS_NODEV;
        if (v.f_flag & ST_NOEXEC)
            flags |= MS_NOEXEC;
    }
    return mount(nullptr, p.c_str(), nullptr, flags, nullptr) == 0;
}

// A /dev of the worker's own, read-only, holding only the devices the
// engine uses: a read-only mount does not stop a write to the disk beneath
// it through its device node. The originals are held before /dev is
// covered; on any failure the old /dev is shown again.
std::string own_devices()
{
    static const char *const kept[] = {"null", "zero", "full", "random", "urandom"};
    int held[std::size(kept)];
    for (std::size_t i = 0; i < std::size(kept); ++i)
        held[i] = open((std::string("/dev/") + kept[i]).c_str(), O_PATH | O_CLOEXEC);
    const auto release = [&] {
        for (const int fd : held)
            if (fd >= 0)
                close(fd);
    };
    if (mount("tmpfs", "/dev", "tmpfs", MS_NOSUID | MS_NOEXEC, "mode=755,size=16k") != 0) {
        release();
        return failed("no /dev of its own");
    }
    std::string why;
    for (std::size_t i = 0; i < std::size(kept) && why.empty(); ++i) {
        if (held[i] < 0)
            continue;
        const std::string node = std::string("/dev/") + kept[i];
        const int spot = open(node.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (spot >= 0)
            close(spot);
        const std::string from = "/proc/self/fd/" + std::to_string(held[i]);
        if (spot < 0 || mount(from.c_str(), node.c_str(), nullptr, MS_BIND, nullptr) != 0)
            why = failed("cannot keep " + node);
    }
    release();
    static const char *const links[][2] = {
        {"/proc/self/fd", "/dev/fd"},
        {"/proc/self/fd/0", "/dev/stdin"},
        {"/proc/self/fd/1", "/dev/stdout"},
        {"/proc/self/fd/2", "/dev/stderr"}};
    for (const auto &[to, name] : links)
        if (why.empty() && symlink(to, name) != 0)
            why = failed(std::string("cannot link ") + name);
    if (why.empty() && mount(nullptr, "/dev", nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY | MS_NOSUID | MS_NOEXEC, nullptr) != 0)
        why = failed("cannot keep /dev read-only");
    if (!why.empty()) {
        umount2("/dev", MNT_DETACH);
        return why;
    }
    // Standard streams on one of these devices are taken through the new
    // /dev, so that /dev/stdin and the like reopen where the rules reach.
    for (int stream = 0; stream <= 2; ++stream) {
        struct stat was{};
        const int flags = fcntl(stream, F_GETFL);
        if (flags < 0 || fstat(stream, &was) != 0 || !S_ISCHR(was.st_mode))
            continue;
        for (const char *name : kept) {
            const std::string node = std::string("/dev/") + name;
            struct stat now{};
            if (stat(node.c_str(), &now) != 0 || now.st_rdev != was.st_rdev)
                continue;
            const int fd = open(node.c_str(), (flags & O_ACCMODE) | O_CLOEXEC);
            if (fd >= 0) {
                dup3(fd, stream, 0);
                close(fd);
            }
            break;
        }
    }
    return {};
}

// Reads the folder open at dir into out, its entries named below prefix.
bool read_folder(int dir, const std::string &shown, const std::string &prefix, FolderCopy &out, std::string &refused)
{
    DIR *d = fdopendir(dir);
    if (!d) {
        close(dir);
        return false;
    }
    bool whole = true;
    while (const dirent *e = readdir(d)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        const int fd = openat(dirfd(d), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        struct stat st{};
        if (fd < 0 && errno == ELOOP)
            continue;
        if (fd < 0 || fstat(fd, &st) != 0) {
            if (fd >= 0)
                close(fd);
            whole = false;
            break;
        }
        const std::string path = prefix + name;
        if (S_ISDIR(st.st_mode)) {
            out.entries.push_back({path, true, st.st_mode & 0755, {}});
            if (!read_folder(fd, shown, path + "/", out, refused)) {
                whole = false;
                break;
            }
            continue;
        }
        if (!S_ISREG(st.st_mode)) {
            close(fd);
            continue;
        }
        std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
        const bool read_whole = pread(fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size());
        close(fd);
        if (!read_whole) {
            whole = false;
            break;
        }
        out.entries.push_back({path, false, st.st_mode & 0755, std::move(bytes)});
    }
    closedir(d);
    return whole;
}

// A tmpfs of the worker's own over own.folder, holding the copy, then
// read-only; on any failure the folder shows as it was.
std::string put_private_copy(const FolderCopy &own)
{
    std::size_t bytes = 0;
    for (const FolderCopy::Entry &e : own.entries)
        bytes += e.bytes.size() + 4096;
    const std::string options = "mode=755,size=" + std::to_string(bytes + (1 << 20));
    const char *at = own.folder.c_str();
    if (mount("tmpfs", at, "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC, options.c_str()) != 0)
        return failed("no private copy of " + own.folder);
    std::string why;
    for (const FolderCopy::Entry &e : own.entries) {
        const std::string path = own.folder + "/" + e.path;
        if (e.is_folder) {
            if (mkdir(path.c_str(), e.mode) != 0)
                why = failed("cannot copy " + path);
        } else {
            const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, e.mode);
            const bool all = fd >= 0 && write(fd, e.bytes.data(), e.bytes.size()) == static_cast<ssize_t>(e.bytes.size());
            if (fd >= 0)
                close(fd);
            if (!all)
                why = failed("cannot copy " + path);
        }
        if (!why.empty())
            break;
    }
    if (why.empty() && mount(nullptr, at, nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) != 0)
        why = failed("cannot keep the copy of " + own.folder + " read-only");
    if (!why.empty())
        umount2(at, MNT_DETACH);
    return why;
}

} // namespace

FolderCopy copy_folder(const std::string &folder, std::string &refused)
{
    FolderCopy out;
    std::error_code ec;
    out.folder = fs::canonical(folder, ec).string();
    if (ec)
        return out;
    const int dir = open(out.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0 || !read_folder(dir, out.folder, "", out, refused)) {
        if (refused.empty())
            refused = "the engine does not start: " + out.folder + " cannot be read whole";
        out.entries.clear();
    }
    return out;
}

std::vector<std::string> mapped_files(pid_t pid)
{
    std::vector<std::string> out;
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::string line;
    while (std::getline(maps, line)) {
        const std::size_t slash = line.find('/');
        if (slash == std::string::npos || line.find(" (deleted)") != std::string::npos)
            continue;
        const std::string path = line.substr(slash);
        struct stat st{};
        if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            std::find(out.begin(), out.end(), path) == out.end())
            out.push_back(path);
    }
    return out;
}

std::string make_read_only_view(const std::vector<std::string> &folders, const std::vector<std::string> &files,
                                const FolderCopy &own)
{
    // Each by its real name, once; nothing already kept with a folder.
    std::vector<fs::path> kept;
    for (const auto *list : {&folders, &files})
        for (const std::string &name : *list) {
            std::error_code ec;
            const fs::path p = fs::canonical(name, ec);
            if (!ec && p != p.root_path())
                kept.push_back(p);
        }
    // Sorted, a folder comes before everything below it. The outermost are
    // gathered into a list of their own: a predicate that read the list
    // being erased from would see moved-from, empty entries, below which
    // every path lies.
    std::sort(kept.begin(), kept.end());
    std::vector<fs::path> outermost;
    for (fs::path &p : kept)
        if (std::none_of(outermost.begin(), outermost.end(), [&](const fs::path &f) { return p == f || beneath(p, f); }))
            outermost.push_back(std::move(p));
    kept = std::move(outermost);
    std::set<fs::path> ways;
    for (const fs::path &p : kept)
        for (fs::path q = p.parent_path(); q != q.root_path() && !q.empty(); q = q.parent_path())
            ways.insert(q);
    std::vector<fs::path> on_the_way(ways.begin(), ways.end());
    const auto outer_first = [](const fs::path &a, const fs::path &b) { return depth(a) < depth(b); };
    std::stable_sort(on_the_way.begin(), on_the_way.end(), outer_first);
    std::stable_sort(kept.begin(), kept.end(), outer_first);

    std::error_code ec;
    const fs::path here = fs::current_path(ec);
    if (std::string why = own_namespace(); !why.empty())
        return why;
    // Nothing done here reaches the host's view.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return failed("the worker's mounts stay shared");
    // Before the folders above it are held, so that each holds the copy.
    if (!own.folder.empty())
        if (std::string why = put_private_copy(own); !why.empty())
            return why;
    for (const fs::path &p : on_the_way)
        if (mount(p.c_str(), p.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0)
            return failed("cannot hold " + p.string());
    for (const fs::path &p : kept)
        if (mount(p.c_str(), p.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0 || !make_read_only(p))
            return failed("cannot keep " + p.string() + " read-only");
    // The current folder as the new mounts show it: the old one still
    // reached the files below it writable.
    if (!here.empty() && chdir(here.c_str()) != 0)
        return failed("cannot return to the current folder");
    return own_devices();
}

} // namespace kernova
