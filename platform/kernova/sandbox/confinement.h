// The kernel's limits on the engine worker, set before the engine starts:
// resource limits (address space, open files, no core files), a read-only
// view of what the host and a fresh worker run or load (read_only_view.h),
// only the caller's own capabilities once that view is made,
// Landlock (programs, function folders, other processes' /proc) and the
// system call filter (syscall_filter.h), which runs no program but the
// figure program held since the worker started (figure_program.h). What
// the host and the engine run or load is also learnt by identity here, for
// the engine's file routes (kept_files.h).
#pragma once

#include "sandbox/wall.h"

#include <linux/filter.h>
#include <string>
#include <vector>

namespace kernova {

struct Confinement
{
    bool landlock = false;
    // Why Landlock is not in force; empty when it is.
    std::string note;
    // The system call filter is in force.
    bool filtered = false;
    // Why the engine must not start (kernova-m cannot be read whole, or
    // powers its caller lacks cannot be given up); empty when it may.
    std::string refused;
};

// Confines the calling process for good. Settings: KERNOVA_MEMORY_LIMIT_MB
// (address space in MiB, 0 for none; 4096 when unset), KERNOVA_NO_LANDLOCK
// (set: behave as on a kernel without Landlock).
// engine_folders: the installed engine's function and library folders
// (the engine's octave_folders()), which nothing confined may write. With
// forks, the system call filter allows a session to be started, until
// lead_own_session() (see filter_system_calls).
Confinement confine(const std::vector<std::string> &engine_folders, bool forks = false);

// The filter a worker forked from a confined one installs again, made ahead.
std::vector<sock_filter> worker_filter();

// In a worker forked from a confined one: a session and process group of its
// own (so that ending it ends nothing else), then the filter again without
// setsid (made now when program is empty). False when either failed; the
// worker must then not run.
bool lead_own_session(bool start_session, const std::vector<sock_filter> &program = {});

// The folders the engine's functions come from, which the engine must never
// write: Octave's own and kernova-m beside the worker.
std::string own_folder();

} // namespace kernova
