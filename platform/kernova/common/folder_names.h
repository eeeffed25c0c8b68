// The names a folder holds, read whole from its descriptor: the judge's walks
// and the engine's folder copies list a folder once, then go down by name.
#pragma once

#include <cerrno>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include <dirent.h>
#include <sys/types.h>

namespace kernova {

// Appends the entries of the folder open for reading at fd ("." and ".."
// left out), each with its inode; 0, or the errno of the read that failed.
inline int folder_names(int fd, std::vector<std::pair<ino_t, std::string>> &names)
{
    alignas(dirent64) char buffer[32768];
    for (;;) {
        const ssize_t n = getdents64(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return 0;
        for (ssize_t at = 0; at < n;) {
            const auto *e = reinterpret_cast<const dirent64 *>(buffer + at);
            const std::string name = e->d_name;
            if (name != "." && name != "..")
                names.emplace_back(static_cast<ino_t>(e->d_ino), name);
            at += e->d_reclen;
        }
    }
}

} // namespace kernova
