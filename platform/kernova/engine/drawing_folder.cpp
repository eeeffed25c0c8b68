#include "engine/drawing_folder.h"

#include "common/owned_fd.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

#include <octave/error.h>

namespace kernova {
namespace {

constexpr char kPrefix[] = "kernova-figure";

struct Held
{
    std::string path;
    int fd = -1; // open and locked while the folder is the call's
    int scopes = 0;
};

Held &held()
{
    static auto *h = new Held;
    return *h;
}

std::string temporary_folder()
{
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::temp_directory_path(ec);
    return ec ? std::string("/tmp") : p.string();
}

// Removes all the folder open at dir holds (closed here); a link is removed
// as the link it is.
void empty_folder(int dir, int depth = 0)
{
    DIR *d = fdopendir(dir);
    if (!d) {
        close(dir);
        return;
    }
    std::vector<std::string> names;
    while (const dirent *e = readdir(d))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            names.emplace_back(e->d_name);
    for (const std::string &name : names) {
        struct stat s {};
        if (fstatat(dirfd(d), name.c_str(), &s, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISDIR(s.st_mode)) {
            const int sub = depth < 64 ? openat(dirfd(d), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC) : -1;
            if (sub >= 0)
                empty_folder(sub, depth + 1);
            unlinkat(dirfd(d), name.c_str(), AT_REMOVEDIR);
        } else {
            unlinkat(dirfd(d), name.c_str(), 0);
        }
    }
    closedir(d);
}

// Removes the folder open (and locked) at fd from the folder open at parent
// under name, when name still is that folder.
void remove_folder(int parent, const char *name, int fd)
{
    const int walk = dup(fd);
    if (walk >= 0)
        empty_folder(walk);
    struct stat now {}, at {};
    if (fstat(fd, &now) == 0 && fstatat(parent, name, &at, AT_SYMLINK_NOFOLLOW) == 0 && same_file(now, at))
        unlinkat(parent, name, AT_REMOVEDIR);
}

// The prefix and mkdtemp's six letters or digits.
bool named_as_ours(const char *name)
{
    constexpr std::size_t prefix = sizeof kPrefix - 1;
    if (std::strncmp(name, kPrefix, prefix) != 0 || std::strlen(name) != prefix + 6)
        return false;
    for (const char *c = name + prefix; *c; ++c)
        if (!std::isalnum(static_cast<unsigned char>(*c)))
            return false;
    return true;
}

} // namespace

const std::string &drawing_folder()
{
    Held &h = held();
    if (h.fd >= 0)
        return h.path;
    remove_abandoned_drawing_folders();
    int why = 0;
    for (int tries = 0; tries < 16; ++tries) {
        std::string name = temporary_folder() + "/" + kPrefix + "XXXXXX";
        if (!mkdtemp(name.data())) {
            why = errno;
            break;
        }
        const int fd = open(name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // Another worker's clean-up may take it between its making and its
        // lock: it is the call's only if it is still there once locked.
        struct stat mine {}, there {};
        if (fd >= 0 && flock(fd, LOCK_EX) == 0 && fstat(fd, &mine) == 0 && lstat(name.c_str(), &there) == 0 &&
            same_file(mine, there)) {
            h.fd = fd;
            h.path = name;
            return h.path;
        }
        why = errno;
        if (fd >= 0)
            close(fd);
    }
    error("drawnow: no folder for gnuplot's output: %s", std::strerror(why ? why : EEXIST));
}

DrawingFolderScope::DrawingFolderScope()
{
    ++held().scopes;
}

DrawingFolderScope::~DrawingFolderScope()
{
    Held &h = held();
    if (--h.scopes > 0 || h.fd < 0)
        return;
    const std::filesystem::path path(h.path);
    const int parent = open(path.parent_path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (parent >= 0) {
        remove_folder(parent, path.filename().c_str(), h.fd);
        close(parent);
    }
    close(h.fd);
    h.fd = -1;
    h.path.clear();
}

void remove_abandoned_drawing_folders()
{
    const int parent = open(temporary_folder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0)
        return;
    const int listing = dup(parent);
    DIR *d = listing >= 0 ? fdopendir(listing) : nullptr;
    if (!d) {
        if (listing >= 0)
            close(listing);
        close(parent);
        return;
    }
    std::vector<std::string> names;
    while (const dirent *e = readdir(d))
        if (named_as_ours(e->d_name))
            names.emplace_back(e->d_name);
    closedir(d);
    for (const std::string &name : names) {
        struct stat s {};
        if (fstatat(parent, name.c_str(), &s, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(s.st_mode) || s.st_uid != geteuid())
            continue;
        const int fd = openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat f {};
        // Held by a drawing of a worker that runs: left alone.
        if (fstat(fd, &f) == 0 && same_file(f, s) && flock(fd, LOCK_EX | LOCK_NB) == 0)
            remove_folder(parent, name.c_str(), fd);
        close(fd);
    }
    close(parent);
}

} // namespace kernova
