// copyfile and movefile without a shell, written through what was judged.
#pragma once

#include "engine/wall.h"

#include <octave/oct.h>

namespace kernova {

// [status, msg] = __kn_copyfile__ (sources, target) and the same for moving
// (move): sources a list of existing names (the m-file expands the
// patterns), target one name. Each file is copied entry by entry: every
// destination is judged as it is written, through the descriptor of its
// judged folder, and every source is read through its own descriptor. A
// move renames, and where it cannot (another file system) copies the same
// way and then removes the source.
octave_value_list copy_or_move(const octave_value_list &args, bool move);

} // namespace kernova
