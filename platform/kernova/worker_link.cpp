/*
 * Starts a separate worker process, talks to it over a channel, and tears it down when anything
 * goes wrong. ensure() must succeed before post() or ask(), which both refuse when no worker runs.
 * A positive pid_ marks a live worker, and fd_ and channel_ are set and cleared along with it.
 * Failed sends, timeouts and unexpected replies go through lost(), which kills and reaps the
 * process so that the next ensure() can start a new one.
 */
#include "worker_link.h"

#include "time_limit.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace kernova {
namespace {

// Long enough for Octave to start on a slow, busy machine.
constexpr int kStartLimitMs = 120000;

std::string library_folder()
{
    Dl_info info{};
    // The address of a function in this library lets the loader name the file that holds it, so
    // the worker is looked up beside the library, not beside the host program.
    if (dladdr(reinterpret_cast<void *>(&library_folder), &info) == 0 || !info.dli_fname)
        return {};
    return std::filesystem::path(info.dli_fname).parent_path().string();
}

std::string signal_text(int s)
{
    const char *name = strsignal(s);
    return "signal " + std::to_string(s) + (name ? std::string(" (") + name + ")" : std::string());
}

std::string seconds_text(int ms)
{
    // %g drops trailing zeros: 1500 gives "1.5" and 120000 gives "120".
    char b[32];
    std::snprintf(b, sizeof b, "%g", ms / 1000.0);
    return b;
}

} // namespace

const std::string &WorkerLink::ensure()
{
    static const std::string ok;
    // Once final_ is set no further start is tried and the same text is returned. A failed spawn
    // leaves it unset, so the next call tries again.
    if (final_)
        return failure_;
    if (pid_ > 0)
        return ok;
    failure_ = start();
    return failure_.empty() ? ok : failure_;
}

std::string WorkerLink::start()
{
    const std::string program = library_folder() + "/kernova-worker";
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        return "the engine's worker cannot be started: no channel";
    // The worker's end and the rings, free of close-on-exec, above where the
    // worker looks for them.
    const int theirs = fcntl(pair[1], F_DUPFD, channel::kWorkerRingsFd + 1);
    close(pair[1]);
    const int made_rings = channel::Channel::make_rings();
    const int rings = made_rings < 0 ? -1 : fcntl(made_rings, F_DUPFD, channel::kWorkerRingsFd + 1);
    if (made_rings >= 0)
        close(made_rings);
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
    // Its standard streams are its own: nothing it does reaches the host's.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // dup2 onto a different number yields a descriptor that survives exec. The closefrom below
    // then drops the high duplicates and whatever else the host had open.
    posix_spawn_file_actions_adddup2(&actions, theirs, channel::kWorkerFd);
    posix_spawn_file_actions_adddup2(&actions, rings, channel::kWorkerRingsFd);
    posix_spawn_file_actions_addclosefrom_np(&actions, channel::kWorkerRingsFd + 1);
    // A session of its own: no terminal to open, one group to end.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    // Blocked and ignored signals are inherited through exec, so the host's settings are replaced
    // with an empty mask and default actions.
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    char name[] = "kernova-worker";
    char *argv[] = {name, nullptr};
    pid_t pid = -1;
    auto mine = std::make_unique<channel::Channel>(rings, pair[0], false);
    const int spawned = theirs < 0 || rings < 0 || !mine->ok()
                            ? EBADF
                            : posix_spawn(&pid, program.c_str(), &actions, &attr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (theirs >= 0)
        close(theirs);
    if (rings >= 0)
        close(rings);
    if (spawned != 0) {
        close(pair[0]);
        // posix_spawn returns its error number instead of setting errno, so the result goes
        // straight to strerror.
        return "the engine's worker cannot be started: " + program + ": " + std::strerror(spawned);
    }
    // These must be set before the wait below, because lost() uses them to kill and clean up a
    // worker that never reports ready.
    pid_ = pid;
    fd_ = pair[0];
    channel_ = std::move(mine);
    ++generation_;
    time_limit_ms_ = time_limit_ms();

    channel::Op op{};
    std::vector<char> body;
    const channel::Received r = channel_->receive(op, body, kStartLimitMs);
    if (r != channel::Received::kOk || op != channel::kReady) {
        const std::string why = lost("while it started");
        final_ = true;
        return why;
    }
    // The fields must be read in the order the worker writes them: status, failure text,
    // confinement flag, note.
    channel::Reader in(body.data(), body.size());
    const auto status = in.get<std::int32_t>();
    const std::string failure = in.text();
    const bool landlock = in.get<std::uint8_t>() != 0;
    const std::string note = in.text();
    if (!landlock && !told_unconfined_) {
        told_unconfined_ = true;
        std::fprintf(stderr, "libkernova: %s; the engine runs with its own checks only\n", note.c_str());
        std::fflush(stderr);
    }
    if (status != 0) {
        stop();
        final_ = true;
        return failure.empty() ? std::string("the Octave interpreter did not initialise") : failure;
    }
    return {};
}

bool WorkerLink::post(channel::Op op, const std::vector<char> &body)
{
    if (pid_ <= 0)
        return false;
    if (channel_->send(op, body))
        return true;
    // The text from lost() is dropped; the caller learns of the failure only through false.
    lost("");
    return false;
}

bool WorkerLink::ask(channel::Op op, const std::vector<char> &body, std::vector<char> &reply, std::string &failure)
{
    if (pid_ <= 0) {
        failure = "the engine's worker is not running";
        return false;
    }
    if (!channel_->send(op, body)) {
        failure = lost("as the call was sent");
        return false;
    }
    channel::Op got{};
    const channel::Received r = channel_->receive(got, reply, time_limit_ms_);
    if (r == channel::Received::kOk && got == channel::kReply)
        return true;
    if (r == channel::Received::kTimeout) {
        // Called for its teardown only; the message is replaced on the next line.
        failure = lost("");
        failure = "the call ran past the engine's time limit of " + seconds_text(time_limit_ms_) +
                  " s (KERNOVA_TIME_LIMIT_S) and was stopped; the engine was restarted";
        return false;
    }
    failure = lost("during the call");
    return false;
}

std::string WorkerLink::lost(const std::string &what)
{
    if (pid_ <= 0)
        return "the engine's worker is not running";
    // The whole group: the figure program goes with the worker.
    kill(-pid_, SIGKILL);
    kill(pid_, SIGKILL);
    int status = 0;
    pid_t got;
    // Reaping avoids a zombie; a wait interrupted by a signal is repeated.
    do
        got = waitpid(pid_, &status, 0);
    while (got < 0 && errno == EINTR);
    close(fd_);
    fd_ = -1;
    pid_ = -1;
    channel_.reset();
    std::string how = "the engine's worker stopped";
    // SIGKILL is left out because it is what was just sent here. A worker that had already crashed
    // keeps its own status, for instance signal 11.
    if (got > 0 && WIFSIGNALED(status) && WTERMSIG(status) != SIGKILL)
        how += " on " + signal_text(WTERMSIG(status));
    else if (got > 0 && WIFEXITED(status))
        how += " with exit status " + std::to_string(WEXITSTATUS(status));
    if (!what.empty())
        how += " " + what;
    return how + "; a fresh engine takes the next call, and matrices made before are lost";
}

// For the child of a fork: the worker still belongs to the parent, so it is neither killed nor
// waited for.
void WorkerLink::forget_after_fork()
{
    if (pid_ <= 0)
        return;
    close(fd_);
    fd_ = -1;
    pid_ = -1;
    // The mapping stays: unmapping is harmless but the parent may still use it.
    (void)channel_.release();
    ++generation_;
}

// Leaves final_ alone, so a later ensure() may start another worker.
void WorkerLink::stop()
{
    if (pid_ <= 0)
        return;
    // Closing the channel ends a waiting worker; one that is busy ends now.
    lost("");
}

} // namespace kernova
