#pragma once

#include "engine/wall.h"

#include <string>

class octave_value;

namespace octave {
class interpreter;
}

namespace kernova {

// fopen opened a file through the descriptor it was judged by: the stream
// with id fid is made again on the same open file under the name the caller
// gave, with its mode, float format, encoding and compression, so that
// fopen (fid), fopen ("all") and the messages name the caller's file. fid
// becomes the id of the stream now open; where it cannot be made (no
// descriptor left) the stream is closed, and the reason comes back.
int under_callers_name(octave::interpreter &in, octave_value &fid, const std::string &name, const std::string &mode);

} // namespace kernova
