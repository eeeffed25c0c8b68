// The engine's judge of the files its functions change or read, by what a
// name reaches (device and inode, sandbox/kept_files.h), never by the name.
// It has three doors: a caller's whole name to write (CheckedTarget;
// "~" expanded), a caller's name or an opened file to read
// (reaches_host_streams), and an entry below a folder it judged already
// (Below; taken there as it is, never expanded). Every walk it makes that
// cannot look where it must (no descriptor left, a folder that cannot be
// opened) fails the call with the reason; none answers "nothing there".
#pragma once

#include "engine/wall.h"

#include <string>

#include <sys/stat.h>

class octave_value;

namespace kernova {

// Why a name reaching the host's streams is refused.
inline constexpr char kStreams[] =
    "the host's standard input, output and error, its terminal, named pipes and process memory are not the engine's";

// Why a file the host or the engine runs or loads is refused to a writer.
inline constexpr char kKeptFiles[] =
    "the files the host and the engine run or load are not changed, removed or renamed, by any name";

// Why an entry of the folders the engine's functions come from is refused.
inline constexpr char kFunctionFolders[] =
    "the folders of the engine's functions take no files: one written there would run as a function";

// Why a name with a zero byte is refused: the system would end it there, at
// another file than the one judged.
inline constexpr char kZeroByte[] =
    "the file name holds a zero byte, where the system would end it and reach another file";

// Refuses for who a name holding a zero byte. Every route that takes a file
// name passes it here before anything is opened.
void refuse_cut_name(const std::string &who, const std::string &name);

// The text of v as a file name for who, refused when it holds a zero byte.
std::string file_name(const std::string &who, const octave_value &v);

// A file or folder entry a call is about to change, judged at this moment
// by what its name reaches (device and inode, kept_files.h), so that hard
// links, bind mounts, symbolic links, "..", and /proc all come to the same
// answer: a file the host or the engine runs or loads, or an entry of a
// folder they come from, is refused for who. What was judged stays open
// while the call runs, and name() reaches that very file or folder, so
// that no name changed meanwhile is written and nothing is cut before the
// judgement.
// A folder already judged, by its descriptor.
struct Below
{
    int folder;
};

class CheckedTarget
{
public:
    enum Change {
        kContents, // name is opened for writing, through symbolic links
        kEntry,    // name itself is made, removed or renamed
    };
    // A name that cannot be judged (its folder or the file cannot be
    // opened, a zero byte in it, a walk that cannot look) fails the call
    // with the reason. A name ending in "/" names a folder: a file it
    // reaches fails with ENOTDIR, and names_folder() tells the writer to
    // make no file there; an entry keeps its "/" for the change itself.
    CheckedTarget(const std::string &who, const std::string &name, Change change);
    // The same for name taken from the folder open at at (AT_FDCWD: the
    // engine's current folder).
    CheckedTarget(const std::string &who, int at, const std::string &name, Change change);
    // The same for an entry of the folder open at below.folder, one that
    // folder was judged for already: taken there as it is, never expanded
    // ("~" there is an entry like any other).
    CheckedTarget(const std::string &who, Below below, const std::string &entry, Change change);
    ~CheckedTarget();
    CheckedTarget(const CheckedTarget &) = delete;
    CheckedTarget &operator=(const CheckedTarget &) = delete;

    // A name of what was judged, below /proc/self/fd (the given name only
    // where it is a folder itself: ".", "/").
    const std::string &name() const { return name_; }
    // What was judged: the file or folder itself when found(), else the
    // folder of the entry to make or change.
    int fd() const { return fd_; }
    bool found() const { return found_; }
    // The entry's last part, and its name below the descriptor of the folder
    // judged with it (links followed), which ends as the entry does.
    const std::string &entry() const { return entry_; }
    std::string entry_name() const;
    // The folder of the file found, or of the entry to make.
    int folder() const { return folder_ >= 0 ? folder_ : fd_; }
    // True when the name ends in "/": what is missing there may be made a
    // folder, never a file.
    bool names_folder() const { return slash_; }
private:
    CheckedTarget(const std::string &who, int at, const std::string &given, const std::string &name, Change change);

    int fd_ = -1;
    int folder_ = -1; // the folder of a file found, kept beside it
    bool found_ = false;
    bool slash_ = false;
    std::string name_;
    std::string entry_;
};

// Refuses for who when the folder name reaches, or holds at any depth, a
// file or folder the host or the engine runs or loads, walked as a removal
// of all it holds walks it: a top folder that is a link is followed, the
// links below it are not.
void refuse_kept_below(const std::string &who, const std::string &name);

// The door for a name to read (and the check every writer makes too):
// refuses for who, with why, a name whose opening would reach one of the
// host's standard streams (the host's descriptors 0 to 2, as they are in
// the call, and the worker's own), a terminal, a socket, a named
// pipe the engine did not make, the process file system (any name resolved
// through it) or a device other than the harmless ones; where its walk
// cannot tell, the call fails with the reason (kUnjudged).
void refuse_host_streams(const std::string &who, const std::string &name, const char *why = kStreams);

// True for what refuse_host_streams refuses, judged by what a file is (fstat
// of an open one), for all but the process file system.
bool reaches_host_streams(const struct stat &s);

// The same for the file open at fd, which a reader opened by its name: what
// it is and the file system it lies on; its status is left in s.
bool reaches_host_streams(int fd, struct stat &s);

// A name ending in "/" given to a writer that makes a file fails for who as
// open(2) with O_CREAT answers it (EISDIR), before anything is looked at.
void refuse_folder_name(const std::string &who, const std::string &name);

// The identifier of the error a name that cannot be judged, or cannot be
// opened as it is spelled, fails its call with: fopen answers it with -1.
inline constexpr char kUnjudged[] = "Kernova:unjudged";

// Refuses for who, with why, a name whose resolving from the engine's
// current folder passes through the process file system; fails the call
// (kUnjudged) with the reason where that cannot be told. given is the
// caller's spelling of name.
void refuse_through_proc(const std::string &who, const std::string &name, const std::string &given,
                         const char *why = kStreams);

// A named pipe the engine made, which it may open.
void remember_own_pipe(const struct stat &s);

// A name below /proc/self/fd that reaches what fd is open at (and below, an
// entry of that folder).
std::string through_descriptor(int fd, const std::string &below = {});

// A name that opens nothing as it is spelled, or a file whose new bytes
// cannot be written: the call fails with the reason (kUnjudged; fopen
// answers -1 with it).
[[noreturn]] void unopened(const std::string &who, const std::string &name, int why);
[[noreturn]] void unwritten(const std::string &who, const std::string &name, int why);

} // namespace kernova
