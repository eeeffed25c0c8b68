#include "engine/engine.h"

#include "engine/drawing_folder.h"
#include "engine/safety.h"
#include "engine/worker_view.h"
#include "kernova.h"
#include "sandbox/worker_folder.h"

#include <csignal>
#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <algorithm>
#include <cstring>
#include <optional>
#include <new>
#include <streambuf>

#include <octave/defaults.h>
#include <octave/interpreter.h>
#include <octave/oct-env.h>
#include <octave/parse.h>
#include <octave/quit.h>
#include <octave/sighandlers.h>

namespace kernova {
namespace {

// Everything here lives until the process ends and is never destroyed: the
// interpreter cannot be shut down and restarted inside one process, and
// tearing it down during exit would run Octave's shutdown against half
// destroyed runtime state.
struct Engine
{
    std::mutex mutex;
    Table handles;
    octave::interpreter *interp = nullptr;
    bool tried = false;
    std::string failure;
};

Engine &engine()
{
    static Engine *e = new Engine;
    return *e;
}

// Swallows what Octave prints to its standard output: the host owns the
// terminal.
class DiscardBuffer : public std::streambuf
{
protected:
    int overflow(int c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char *, std::streamsize n) override { return n; }
};

DiscardBuffer &discard_buffer()
{
    static DiscardBuffer *b = new DiscardBuffer;
    return *b;
}

// Remembers the host's signal dispositions and puts back any that Octave
// replaced in the meantime (its interrupt handler above all).
class SignalKeeper
{
public:
    SignalKeeper()
    {
        for (int s = 1; s < kSignals; ++s)
            saved_ok_[s] = sigaction(s, nullptr, &saved_[s]) == 0;
    }
    ~SignalKeeper()
    {
        for (int s = 1; s < kSignals; ++s) {
            if (!saved_ok_[s] || s == SIGKILL || s == SIGSTOP)
                continue;
            struct sigaction now {};
            if (sigaction(s, nullptr, &now) != 0)
                continue;
            if (now.sa_handler != saved_[s].sa_handler || now.sa_flags != saved_[s].sa_flags)
                sigaction(s, &saved_[s], nullptr);
        }
    }
    SignalKeeper(const SignalKeeper &) = delete;
    SignalKeeper &operator=(const SignalKeeper &) = delete;

private:
    static constexpr int kSignals = 32;
    struct sigaction saved_[kSignals]{};
    bool saved_ok_[kSignals]{};
};

// Octave's state after an error it threw at us, as its own command loop
// leaves it; without re-arming its interrupt handler.
void clear_interrupt_state()
{
    octave_interrupt_state = 0;
    octave_signal_caught = 0;
    octave::can_interrupt = true;
}

void quiet_call(octave::interpreter &in, const char *name, const octave_value_list &args)
{
    try {
        in.feval(name, args, 0);
    } catch (const octave::execution_exception &) {
        // A missing setting leaves Octave's default; the engine still runs.
        clear_interrupt_state();
    }
}

// The folder of the engine's own functions, beside this library.
std::string own_functions_folder()
{
    const std::string lib = worker_folder();
    if (lib.empty())
        return {};
    std::error_code ec;
    const auto dir = std::filesystem::path(lib) / "kernova-m";
    return std::filesystem::is_directory(dir, ec) ? dir.string() : std::string();
}

void configure(octave::interpreter &in)
{
    in.get_error_system().set_quiet_warning(true);
    quiet_call(in, "page_screen_output", ovl(false));
    quiet_call(in, "history_save", ovl(false));
    quiet_call(in, "crash_dumps_octave_core", ovl(false));
    quiet_call(in, "sighup_dumps_octave_core", ovl(false));
    quiet_call(in, "sigterm_dumps_octave_core", ovl(false));
    // Our own functions come first, so they also stand in for Octave's where
    // one of theirs would be unsafe or answer otherwise.
    const std::string own = own_functions_folder();
    std::string folders;
    if (!own.empty()) {
        try {
            const octave_value_list found = in.feval("genpath", ovl(own), 1);
            if (found.length() > 0 && found(0).is_string())
                folders = found(0).string_value();
        } catch (const octave::execution_exception &) {
            clear_interrupt_state();
        }
    }
    // It puts them on the path and closes addpath among the rest.
    make_safe(in, folders);
    // Figures draw through gnuplot, off screen until shown; Octave's Qt
    // toolkit would bring a second Qt into the host. The toolkit is set as
    // graphics_toolkit sets it, but without asking gnuplot's version now: a
    // run of gnuplot is a fifth of the start, and the first figure drawn
    // asks it anyway. After make_safe, so that only the figure program the
    // worker holds answers.
    quiet_call(in, "__init_gnuplot__", ovl());
    quiet_call(in, "set", ovl(0.0, "defaultfigure__graphics_toolkit__", "gnuplot"));
    quiet_call(in, "set", ovl(0.0, "defaultfigurevisible", "off"));
}

// Octave runs the PKG_ADD file of every folder on its path as it starts,
// the current folder's among them, which is anyone's to write: it starts in
// an empty folder of its own and then comes back.
void start_in_empty_folder(octave::interpreter &in)
{
    std::error_code ec;
    const std::filesystem::path was = std::filesystem::current_path(ec);
    char name[] = "/tmp/kernova-startXXXXXX";
    const char *empty = ec ? nullptr : mkdtemp(name);
    if (!empty || chdir(empty) != 0) {
        in.initialize();
        return;
    }
    try {
        in.initialize();
    } catch (...) {
        octave::sys::env::chdir(was.string());
        rmdir(empty);
        throw;
    }
    // Through Octave, which remembers its current folder.
    octave::sys::env::chdir(was.string());
    rmdir(empty);
}

} // namespace

std::vector<std::string> octave_folders()
{
    return {octave::config::fcn_file_dir(), octave::config::oct_file_dir(), octave::config::local_fcn_file_dir(),
            octave::config::local_oct_file_dir()};
}

std::streambuf &silent_buffer()
{
    return discard_buffer();
}

std::unique_lock<std::mutex> lock_engine()
{
    return std::unique_lock<std::mutex>(engine().mutex);
}

std::unique_lock<std::mutex> lock_engine_if_idle()
{
    return std::unique_lock<std::mutex>(engine().mutex, std::try_to_lock);
}

Table &table()
{
    return engine().handles;
}

octave::interpreter &interpreter()
{
    return *engine().interp;
}

bool engine_started()
{
    return engine().interp != nullptr;
}

const std::string &start_engine()
{
    Engine &e = engine();
    if (e.tried)
        return e.failure;
    e.tried = true;
    take_temporary_folder_whole();
    SignalKeeper keep;
    octave::interpreter *in = nullptr;
    try {
        // Without an application object Octave installs no signal handlers
        // of its own and refuses quit/exit with an error.
        in = new octave::interpreter();
        in->interactive(false);
        in->inhibit_startup_message(true);
        in->read_site_files(false);
        in->read_init_files(false);
        in->initialize_history(false);
        start_in_empty_folder(*in);
        if (!in->initialized()) {
            e.failure = "the Octave interpreter did not initialise";
            return e.failure;
        }
        octave_stdout.rdbuf(&discard_buffer());
        configure(*in);
    } catch (const octave::execution_exception &ee) {
        e.failure = "the Octave interpreter failed to start: " + ee.message();
    } catch (const std::exception &ex) {
        e.failure = std::string("the Octave interpreter failed to start: ") + ex.what();
    } catch (...) {
        e.failure = "the Octave interpreter failed to start";
    }
    if (e.failure.empty())
        e.interp = in;
    // A half-built interpreter is left alone: deleting it could crash.
    return e.failure;
}

bool may_install_signal_handlers(std::string_view octave_function)
{
    // Octave installs handlers at start and otherwise only where it waits
    // for the terminal (kbhit, readline) or hands it to an editor.
    static constexpr std::string_view kTouching[] = {"input", "keyboard", "kbhit", "pause", "edit_history"};
    return std::find(std::begin(kTouching), std::end(kTouching), octave_function) != std::end(kTouching);
}

std::string run_guarded(const std::function<void()> &work, bool may_install_handlers)
{
    // Saving and comparing every disposition costs some 60 system calls, the
    // bulk of a call; only calls that can change one pay for it.
    std::optional<SignalKeeper> keep;
    if (may_install_handlers)
        keep.emplace();
    std::string failure;
    try {
        // Re-asserted each time: Octave may have reset its pager stream.
        octave_stdout.rdbuf(&discard_buffer());
        work();
        return failure;
    } catch (const octave::execution_exception &ee) {
        try {
            // Keeps lasterr answering as in Octave.
            if (engine().interp)
                engine().interp->get_error_system().save_exception(ee);
        } catch (...) {
        }
        failure = ee.message();
        if (failure.empty())
            failure = "unspecified error";
    } catch (const octave::interrupt_exception &) {
        failure = "interrupted";
    } catch (const octave::exit_exception &xe) {
        failure = "exit requested with status " + std::to_string(xe.exit_status()) + "; the engine stays running";
    } catch (const std::bad_alloc &) {
        failure = "out of memory";
    } catch (const std::exception &ex) {
        failure = ex.what();
        if (failure.empty())
            failure = "engine failure";
    } catch (...) {
        failure = "engine failure";
    }
    clear_interrupt_state();
    return failure;
}

} // namespace kernova
