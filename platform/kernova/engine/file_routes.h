#pragma once

#include "engine/wall.h"

#include <string>

#include <sys/stat.h>

namespace octave {
class interpreter;
}

namespace kernova {

// Why a name reaching the host's streams is refused.
inline constexpr char kStreams[] =
    "the host's standard input, output and error, its terminal, named pipes and process memory are not the engine's";

// Replaces the Octave functions that read, open or close files so that none
// reaches the host's standard streams (descriptors 0 to 2, by number, by a
// name such as /dev/stdin or /proc/self/fd/0, by "-", through a geometry
// library option), and load gives data only: files that could carry
// functions or objects (any type but plain data, binary and compressed
// formats) are refused before Octave reads them.
// Files are not written into the folders of the function path either (the
// path is fixed by then), where they would run as functions.
void guard_file_routes(octave::interpreter &in);

// True when opening name would reach one of the host's standard streams, a
// terminal, a socket, a named pipe the engine did not make, the process file
// system (any name resolved through it) or a device other than the harmless
// ones.
bool reaches_host_streams(const std::string &name);

// The same judged by what a file is (fstat of an open one), for all but the
// process file system.
bool reaches_host_streams(const struct stat &s);

// True when path lies in or below a folder of the function path.
bool inside_function_folders(const std::string &path);

// Opens name (relative to the engine's current folder) for writing on
// behalf of who, judged as fopen judges a file it writes; refuses what it
// may not write. The descriptor is the caller's to close.
int open_for_writing(const std::string &who, const std::string &name);

} // namespace kernova
