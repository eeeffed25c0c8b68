#include "engine/drawing_folder.h"

#include "common/owned_fd.h"
#include "engine/worker_view.h"
#include "sandbox/kept_files.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

#include <octave/error.h>

namespace kernova {
namespace {

constexpr char kPrefix[] = "kernova-figure";

// The file inside each folder the engine makes that tells it for the
// engine's own: it holds a token drawn at random as the engine starts,
// which every worker of one host shares and no caller sees, so a folder
// merely named as the engine names them is never taken for one.
constexpr char kMark[] = ".kernova-drawing";

const std::string &token()
{
    static const std::string t = [] {
        unsigned char bytes[16] = {};
        std::size_t got = 0;
        while (got < sizeof bytes) {
            const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
            if (n > 0)
                got += static_cast<std::size_t>(n);
            else if (errno != EINTR)
                break;
        }
        std::string hex;
        // Without randomness no token: no folder is ever taken for ours.
        if (got == sizeof bytes)
            for (const unsigned char b : bytes) {
                constexpr char digits[] = "0123456789abcdef";
                hex += digits[b >> 4];
                hex += digits[b & 15];
            }
        return hex;
    }();
    return t;
}

// Marks the folder open at fd as the engine's own.
bool mark(int fd)
{
    if (token().empty())
        return false;
    const int m = openat(fd, kMark, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (m < 0)
        return false;
    const bool whole = write(m, token().data(), token().size()) == static_cast<ssize_t>(token().size());
    return close(m) == 0 && whole;
}

// True when the folder open at fd holds this engine's mark.
bool marked(int fd)
{
    if (token().empty())
        return false;
    const int m = openat(fd, kMark, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (m < 0)
        return false;
    struct stat s {};
    std::string held(token().size() + 1, '\0');
    const bool same = fstat(m, &s) == 0 && S_ISREG(s.st_mode) && s.st_size == static_cast<off_t>(token().size()) &&
                      read(m, held.data(), held.size()) == static_cast<ssize_t>(token().size()) &&
                      held.compare(0, token().size(), token()) == 0;
    close(m);
    return same;
}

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
    const int walk = openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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

void take_temporary_folder_whole()
{
    const char *set = std::getenv("TMPDIR");
    if (!set || !*set || *set == '/')
        return;
    std::error_code ec;
    const std::filesystem::path whole = std::filesystem::absolute(set, ec);
    if (ec || setenv("TMPDIR", whole.c_str(), 1) != 0)
        unsetenv("TMPDIR");
}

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
        struct stat mine {}, there {};
        const bool made = fd >= 0 && fstat(fd, &mine) == 0 && lstat(name.c_str(), &there) == 0 && same_file(mine, there);
        // Locked before it is marked: a clean-up never takes a marked
        // folder of a call.
        if (made && flock(fd, LOCK_EX) == 0 && mark(fd)) {
            h.fd = fd;
            h.path = name;
            return h.path;
        }
        why = errno;
        if (made) {
            unlinkat(fd, kMark, 0);
            rmdir(name.c_str());
        }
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
    // Drawn at the engine's start (its first clean-up), before the spawner
    // forks: every later worker holds the same.
    if (token().empty())
        return;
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
        // Held by a drawing of a worker that runs, or not the engine's own,
        // or holding what the host or the engine runs or loads: left alone.
        if (fstat(fd, &f) == 0 && same_file(f, s) && flock(fd, LOCK_EX | LOCK_NB) == 0 && marked(fd)) {
            // A listing of its own: a duplicate would share its place.
            const int walk = openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            // One it could not look through whole is left as it is.
            if (walk >= 0) {
                const Looked kept = holds_kept(walk);
                if (!kept.found && kept.unseen == 0)
                    remove_folder(parent, name.c_str(), fd);
            }
        }
        close(fd);
    }
    close(parent);
}

} // namespace kernova
