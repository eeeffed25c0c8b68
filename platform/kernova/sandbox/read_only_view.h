// The worker's own view of the files, held by the kernel: what the host or a
// fresh worker runs or loads is read-only there, judged by the file itself,
// not by its name. Each folder and file kept is a read-only mount of its
// own, and every folder on the way to one a mount point: whatever spelling
// reaches a kept file (".", "..", symbolic links, /proc/self/cwd) reaches it
// through that mount (EROFS), a hard link or rename across it is refused
// (EXDEV), and a kept folder or a folder above it cannot be renamed or
// removed (EBUSY). Its /dev holds only null, zero, full and the random
// devices, so no disk is written beneath those mounts.
#pragma once

#include "sandbox/wall.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace kernova {

// The files of a folder as read at one moment, each from one descriptor.
struct FolderCopy
{
    std::string folder;
    struct Entry
    {
        std::string path; // below folder
        bool is_folder = false;
        mode_t mode = 0;
        std::string bytes;
    };
    // Each folder before what it holds.
    std::vector<Entry> entries;
};

// Reads folder and everything below it (symbolic links left out). refused
// says why the engine must not start when it cannot be read whole.
FolderCopy copy_folder(const std::string &folder, std::string &refused);

// Enters a mount namespace of the worker's own (within a user namespace of
// its own where it is not root), puts own there in place of the folder it
// was read from, and keeps the given folders, with all below them, and
// files read-only in it. Before Landlock and seccomp, which then refuse any
// further change of mounts. Empty on success, else why not.
std::string make_read_only_view(const std::vector<std::string> &folders, const std::vector<std::string> &files,
                                const FolderCopy &own = {});

// The files the process pid has mapped (its program, its libraries, the
// loader); empty where they cannot be read.
std::vector<std::string> mapped_files(pid_t pid);

} // namespace kernova
