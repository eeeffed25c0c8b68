// The kernel's limits on the engine worker, set before the engine starts:
// resource limits (address space, open files, no core files), Landlock
// (programs, function folders, other processes' /proc) and seccomp (ptrace,
// other processes' memory, new sockets, namespaces).
#pragma once

#include <string>

namespace kernova {

struct Confinement
{
    bool landlock = false;
    // Why Landlock is not in force; empty when it is.
    std::string note;
};

// Confines the calling process for good. Settings: KERNOVA_MEMORY_LIMIT_MB
// (address space in MiB, 0 for none; 4096 when unset), KERNOVA_NO_LANDLOCK
// (set: behave as on a kernel without Landlock).
Confinement confine();

// The folders the engine's functions come from, which the engine must never
// write: Octave's own and kernova-m beside the worker.
std::string own_folder();

} // namespace kernova
