// What the host and the engine run or load, known by what each file is (its
// device and inode), never by a name: the library's folder (the worker, the
// figure program's starter, kernova-m), Octave's function and library
// folders, gnuplot, and every file the host or this worker maps at the
// moment it is asked. A name that reaches one of them, whichever way (a hard
// link made at any time, a bind mount, a symbolic link, /proc), reaches the
// same file and so is judged the same.
#pragma once

#include "sandbox/wall.h"

#include <cstdint>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <tuple>
#include <utility>
#include <vector>

namespace kernova {

// What a walk found: whether it met what it looks for, or why (an errno) it
// could not look where it had to; a caller that is told why refuses.
struct Looked
{
    bool found = false;
    int unseen = 0;
};

// A folder as a walk meets it: the file it is on the mount it is on. One
// folder reached through two mounts (a bind mount) has two ways up.
using FolderPlace = std::tuple<dev_t, ino_t, std::uint64_t>;

// The status of the file open at fd (links not followed) as a walk needs
// it (type, device, inode, owner, size), and for a folder whose mount the
// kernel tells, its place: 0, or why it cannot be looked at.
int status_of(int fd, struct stat &s, std::optional<FolderPlace> &place);

// The place of the folder open at fd; false for no folder, or when the
// kernel cannot tell its mount.
bool folder_place(int fd, FolderPlace &p);

// Within a OneLookAtMaps, tells in_kept_folder what a walk down found: the
// folder below (status s) was opened by its plain name from the folder
// above, so ".." leads back there (none: below is the root). True when that
// answers for below: above's answer is known.
bool walked_down(const std::optional<FolderPlace> &above, const FolderPlace &below, const struct stat &s);

// Keeps folder, every folder below it and every file in them (symbolic
// links are not followed). Before the worker's view covers any of them.
void keep_tree(const std::string &folder);

// Keeps the one folder, by its name.
void keep_folder(const std::string &folder);

// Keeps the file open at fd.
void keep_open_file(int fd);

// Keeps what this worker maps now and opens the host's memory map (host is
// this worker's parent), read again for each call from then on. Before
// confinement, after which other processes' /proc cannot be opened.
void watch_maps(pid_t host);

// While one lives (the worker holds one for each request it answers), what
// the host and this worker map is read at the first file that needs it and
// serves every file judged until it ends, and each folder is walked up to
// the root once; the next one looks afresh. Without one, each judgement
// looks for itself.
class OneLookAtMaps
{
public:
    OneLookAtMaps();
    ~OneLookAtMaps();
    OneLookAtMaps(const OneLookAtMaps &) = delete;
    OneLookAtMaps &operator=(const OneLookAtMaps &) = delete;
};

// True while a OneLookAtMaps lives: forget is then called as the last one
// ends, so that what a caller remembers within one call goes with it.
bool forget_at_end_of_look(void (*forget)());

// True when the entry name of the folder open at folder, whose fstatat
// (links not followed) is s, is a file kept, or one the host or this
// worker maps now. A regular file that no process holds
// open (the kernel grants a write lease on it only then), on a file system
// that maps a file as the very file opened, is mapped by none: what is
// mapped is read only for the others, and, within a OneLookAtMaps that has
// judged many files, answers for all the rest of them.
bool kept_file(int folder, const std::string &name, const struct stat &s);

// True when s is a kept folder itself.
bool kept_folder(const struct stat &s);

// Whether the folder open at dir (read-only; closed here) holds a kept file
// or folder at any depth; symbolic links are not followed, as a removal of
// all it holds does not follow them. A folder below that cannot be opened
// or read (other than one gone meanwhile) is unseen; so is a folder met
// again below itself.
Looked holds_kept(int dir);

// Whether the folder open at fd is kept or lies below a kept one, walked up
// by ".." to the root, so that every way to a folder leads to the same
// answer; unseen when a step up cannot be opened. place: where that folder
// is, when the caller looked at that very descriptor already.
Looked in_kept_folder(int fd, const std::optional<FolderPlace> &place = std::nullopt);

// The host's standard streams, by device and inode, as the host told them
// (common/stream_ids.h): at the worker's start, and as asked for.
void keep_host_streams(const std::vector<std::pair<dev_t, ino_t>> &streams);

// How the worker asks the host for its standard streams within a request
// (keep_host_streams with the answer): once in each look (OneLookAtMaps),
// as the first file is judged against them.
void ask_host_streams_by(void (*ask)());

// True when s is one of the host's standard streams, as they are in the
// request under way.
bool host_stream(const struct stat &s);

} // namespace kernova
