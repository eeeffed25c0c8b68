// The folder the running worker program lies in, which is the library's:
// kernova-m, the figure program's starter and the worker sit there. Read
// from /proc/self/exe once, before confinement; empty if unknown. (The
// library finds its own folder from its mapping instead: host/worker_link.cpp.)
#pragma once

#include "sandbox/wall.h"

#include <string>

namespace kernova {

std::string worker_folder();

} // namespace kernova
