#pragma once

#include <string>

namespace octave {
class interpreter;
}

namespace kernova {

// Replaces Octave's functions that start processes, evaluate text, read the
// terminal, change the function path or the environment, or keep code to
// run later. GNUPLOT is the figure program's starter, the one program that
// may still be started (popen2) and asked its version (system).
void close_code_routes(octave::interpreter &in, const std::string &gnuplot);

} // namespace kernova
