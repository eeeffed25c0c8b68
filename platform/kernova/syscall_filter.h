// The kernel's filter of the worker's system calls: an allow-list of what
// the engine (Octave, its libraries and the figure program it starts) needs;
// every other call is refused, on every architecture the machine runs.
#pragma once

namespace kernova {

// Installs the filter for good; the figure program inherits it. Programs
// run only from the descriptors given (execveat with an empty name), never
// by a name. False when the kernel did not take it.
bool filter_system_calls(const int *programs, int count);

} // namespace kernova
