#pragma once

#include "engine/wall.h"

#include "engine/file_judge.h"

#include <string>

#include <sys/stat.h>

class octave_value;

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
// Every writer judges its target with CheckedTarget: nothing is written
// into the folders of the function path (fixed by then), where it would run
// as a function, nor into what the host or the engine runs or loads.
void guard_file_routes(octave::interpreter &in);

// Flushes and closes every stream a caller left open, as Octave closes its
// streams at exit (fclose ("all")).
void close_file_streams(octave::interpreter &in);

} // namespace kernova
