#include "sandbox/kept_files.h"

#include "sandbox/read_only_view.h"

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <link.h>
#include <optional>
#include <set>
#include <string>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace kernova {
namespace {

using Id = std::pair<dev_t, ino_t>;

Id id_of(const struct stat &s)
{
    return {s.st_dev, s.st_ino};
}

std::set<Id> &files()
{
    static auto *f = new std::set<Id>;
    return *f;
}

std::set<Id> &folders()
{
    static auto *f = new std::set<Id>;
    return *f;
}

// The host's /proc/PID/maps, opened while it still could be.
int &host_maps()
{
    static int fd = -1;
    return fd;
}

// Shows visit every entry below the folder open at dir (which it closes),
// folders before what they hold, symbolic links not followed; true as soon
// as visit does.
bool any_below(int dir, const std::function<bool(const struct stat &)> &visit, int depth = 0)
{
    DIR *d = fdopendir(dir);
    if (!d) {
        close(dir);
        return false;
    }
    bool found = false;
    while (const dirent *e = readdir(d)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat s {};
        if (fstatat(dirfd(d), name.c_str(), &s, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        found = visit(s);
        if (!found && S_ISDIR(s.st_mode) && depth < 256) {
            const int sub = openat(dirfd(d), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            found = sub >= 0 && any_below(sub, visit, depth + 1);
        }
        if (found)
            break;
    }
    closedir(d);
    return found;
}

std::string read_all(int fd)
{
    std::string text;
    char buffer[16384];
    for (off_t at = 0;;) {
        const ssize_t n = pread(fd, buffer, sizeof buffer, at);
        if (n <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
        at += n;
    }
    return text;
}

// What the host and this worker map at this moment: by the numbers each
// line of the host's map gives, and by its name too, where a layered file
// system gives the numbers of the file beneath. This worker's own loaded
// objects come from the loader: a spawned worker cannot open its own /proc
// under Landlock.
std::set<Id> mapped_now()
{
    std::set<Id> ids;
    const std::string maps = host_maps() >= 0 ? read_all(host_maps()) : std::string();
    std::string last;
    for (std::size_t from = 0; from < maps.size();) {
        const std::size_t to = std::min(maps.find('\n', from), maps.size());
        const std::string line = maps.substr(from, to - from);
        from = to + 1;
        unsigned major_no = 0, minor_no = 0;
        unsigned long inode = 0;
        int at = 0;
        if (std::sscanf(line.c_str(), "%*s %*s %*s %x:%x %lu %n", &major_no, &minor_no, &inode, &at) < 3 || inode == 0)
            continue;
        ids.insert({makedev(major_no, minor_no), inode});
        const std::string path = line.substr(static_cast<std::size_t>(at));
        if (path.empty() || path[0] != '/' || path == last)
            continue;
        last = path;
        struct stat m {};
        if (stat(path.c_str(), &m) == 0)
            ids.insert(id_of(m));
    }
    auto loaded = [](dl_phdr_info *info, std::size_t, void *data) -> int {
        struct stat m {};
        const char *name = info->dlpi_name;
        if (name && name[0] == '/' && stat(name, &m) == 0)
            static_cast<std::set<Id> *>(data)->insert(id_of(m));
        return 0;
    };
    dl_iterate_phdr(loaded, &ids);
    return ids;
}

// kept_file against a snapshot of what is mapped, taken at the first
// regular file asked about.
bool kept_file(const struct stat &s, std::optional<std::set<Id>> &mapped)
{
    if (files().count(id_of(s)))
        return true;
    if (!S_ISREG(s.st_mode))
        return false;
    if (!mapped)
        mapped = mapped_now();
    return mapped->count(id_of(s)) > 0;
}

} // namespace

void keep_tree(const std::string &folder)
{
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return;
    struct stat s {};
    if (fstat(dir, &s) == 0)
        folders().insert(id_of(s));
    any_below(dir, [](const struct stat &e) {
        if (S_ISREG(e.st_mode))
            files().insert(id_of(e));
        else if (S_ISDIR(e.st_mode))
            folders().insert(id_of(e));
        return false;
    });
}

void keep_folder(const std::string &folder)
{
    struct stat s {};
    if (stat(folder.c_str(), &s) == 0 && S_ISDIR(s.st_mode))
        folders().insert(id_of(s));
}

void keep_open_file(int fd)
{
    struct stat s {};
    if (fd >= 0 && fstat(fd, &s) == 0)
        files().insert(id_of(s));
}

void watch_maps(pid_t host)
{
    if (host_maps() < 0)
        host_maps() = open(("/proc/" + std::to_string(host) + "/maps").c_str(), O_RDONLY | O_CLOEXEC);
    // What this worker maps as it starts (its program, Octave's libraries),
    // and the host now, should its map not open.
    std::vector<std::string> mapped = mapped_files(getpid());
    for (const std::string &f : mapped_files(host))
        mapped.push_back(f);
    for (const std::string &f : mapped) {
        struct stat s {};
        if (stat(f.c_str(), &s) == 0)
            files().insert(id_of(s));
    }
}

bool kept_file(const struct stat &s)
{
    std::optional<std::set<Id>> mapped;
    return kept_file(s, mapped);
}

bool holds_kept(int dir)
{
    // One look at what is mapped for the whole walk.
    std::optional<std::set<Id>> mapped;
    return any_below(dir, [&](const struct stat &e) { return kept_file(e, mapped) || kept_folder(e); });
}

bool kept_folder(const struct stat &s)
{
    return S_ISDIR(s.st_mode) && folders().count(id_of(s)) > 0;
}

bool in_kept_folder(int fd)
{
    int at = dup(fd);
    Id previous{};
    for (int depth = 0; at >= 0 && depth < 4096; ++depth) {
        struct stat s {};
        if (fstat(at, &s) != 0)
            break;
        if (kept_folder(s)) {
            close(at);
            return true;
        }
        if (depth > 0 && id_of(s) == previous)
            break; // the root
        previous = id_of(s);
        const int up = openat(at, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
        close(at);
        at = up;
    }
    if (at >= 0)
        close(at);
    return false;
}

} // namespace kernova
