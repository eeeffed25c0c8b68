// copyfile and movefile without a shell, written through what was judged.
#pragma once

#include "engine/wall.h"

#include <octave/oct.h>

namespace kernova {

// [status, msg] = __kn_copyfile__ (sources, target) and the same for moving
// (move): sources a list of existing names (the m-file expands the
// patterns), target one name. A copy is what cp -r makes: links are copied
// as links (never followed, a top source that is a link included), named
// pipes and sockets are made again, a file copied over one keeps that one's
// mode and a new file or folder takes its source's less the umask (a
// folder's sticky bit kept), nothing the call made or wrote is written onto
// again (known by device and inode), a copy onto the source itself is
// refused, and a folder copied into itself stops at the folder the copy
// made. Every
// destination is judged as it is written, the top by the caller's name and
// each entry below it through the descriptor of its judged folder, never
// expanded; every source is read through its own descriptor; a walk of any
// depth holds two folders open. A move renames, and where it cannot
// (another file system) copies the same way, but with the source's modes
// as mv keeps them, and then removes the source.
octave_value_list copy_or_move(const octave_value_list &args, bool move);

} // namespace kernova
