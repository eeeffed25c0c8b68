#pragma once

#include <string>

namespace octave {
class interpreter;
}

namespace kernova {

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
// system or a device other than the harmless ones.
bool reaches_host_streams(const std::string &name);

// True when path lies in or below a folder of the function path.
bool inside_function_folders(const std::string &path);

} // namespace kernova
