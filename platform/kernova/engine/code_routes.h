#pragma once

#include "engine/wall.h"

#include <string>

#include <octave/oct.h>

namespace octave {
class interpreter;
}

namespace kernova {

// Replaces Octave's functions that start processes, evaluate text, read the
// terminal, change the function path or the environment, or keep code to
// run later. GNUPLOT is the figure program's starter, the one program that
// may still be started (popen2) and asked its version (system).
void close_code_routes(octave::interpreter &in, const std::string &gnuplot);

// True when every element of v is a file id or process id of a gnuplot the
// figure program started (an empty v too): the only values a figure's
// plot stream may take, since Octave writes to, closes and waits for them.
bool is_figure_stream(const octave_value &v);

// A file id given out anew (by fopen, tmpfile, mkstemp): whatever gnuplot
// held the same number before has gone, and the id is no figure stream.
void forget_figure_stream(const octave_value &id);

} // namespace kernova
