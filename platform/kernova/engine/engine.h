// The one Octave interpreter of the process and the lock that serialises every
// use of it and of the handle table.
#pragma once

#include "engine/wall.h"

#include "common/handle_table.h"

#include <functional>
#include <mutex>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include <octave/oct.h>

namespace octave {
class interpreter;
}

namespace kernova {

using Table = HandleTable<octave_value>;

// Held by every exported routine for its whole run.
std::unique_lock<std::mutex> lock_engine();
// The same, taken only when no routine holds it (owns_lock() says).
std::unique_lock<std::mutex> lock_engine_if_idle();

// Starts the interpreter on first use; later calls only report the outcome.
// Empty on success, else why the engine cannot run. Caller holds the lock.
const std::string &start_engine();

// The started interpreter. Caller holds the lock and started the engine.
octave::interpreter &interpreter();
// True once the interpreter has started. Caller holds the lock.
bool engine_started();

// The handle table. Caller holds the lock.
Table &table();

// True for the Octave functions that can install signal handlers of their
// own (they wait for the terminal); start-up is the only other place.
bool may_install_signal_handlers(std::string_view octave_function);

// Runs work on the interpreter. Octave's errors, interrupts and exit requests
// and any other exception become the returned text (empty on success). With
// may_install_handlers the host's signal dispositions are saved first and
// put back if anything in Octave changed them.
std::string run_guarded(const std::function<void()> &work, bool may_install_handlers = false);

// A stream buffer that swallows everything written to it.
std::streambuf &silent_buffer();

} // namespace kernova
