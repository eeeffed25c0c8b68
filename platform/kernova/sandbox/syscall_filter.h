// The kernel's filter of the worker's system calls: an allow-list of what
// the engine (Octave, its libraries and the figure program it starts) needs;
// every other call is refused, on every architecture the machine runs.
#pragma once

#include "sandbox/wall.h"

#include <linux/filter.h>
#include <vector>

namespace kernova {

// Installs the filter for good; the figure program inherits it. Programs
// run only from the descriptors given (execveat with an empty name), never
// by a name. With sessions, setsid and seccomp are allowed too: for the
// process that forks fresh workers, each of which leads a session of its own
// and then installs the filter again without them (filters stack: a call
// must pass both). False when the kernel did not take it.
bool filter_system_calls(const int *programs, int count, bool sessions = false);

// The same filter (without sessions) as the kernel's program, made once by
// the spawner, since making it takes milliseconds; empty when it cannot be
// made. Installed by each fresh worker; false when the kernel refused it.
std::vector<sock_filter> filter_program(const int *programs, int count);
bool install_filter_program(const std::vector<sock_filter> &program);

} // namespace kernova
