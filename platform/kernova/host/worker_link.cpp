#include "host/worker_link.h"

#include "host/time_limit.h"

#include "common/stream_ids.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace kernova {
namespace {

// Long enough for Octave to start on a slow, busy machine.
constexpr int kStartLimitMs = 120000;
// The start's reply: a status, two short texts and a flag.
constexpr std::uint64_t kMostReady = 64 * 1024;

// The file of the library this code was loaded from, as the loader mapped
// it (the worker finds its own folder by /proc/self/exe instead); empty if
// unknown.
std::string loaded_library_file()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&loaded_library_file), &info) == 0 || !info.dli_fname)
        return {};
    return info.dli_fname;
}

// The worker's program beside the library's own file, opened once as the
// library loads: every worker runs what lay beside the library then,
// whatever has since been written or renamed there.
struct HeldFiles
{
    std::string program;
    OwnedFd program_fd;
};

HeldFiles &held_files()
{
    static auto *h = new HeldFiles;
    return *h;
}

__attribute__((constructor)) void hold_own_files()
{
    const std::string library = loaded_library_file();
    if (library.empty())
        return;
    HeldFiles &h = held_files();
    h.program = std::filesystem::path(library).parent_path() / "kernova-worker";
    h.program_fd = OwnedFd(open(h.program.c_str(), O_PATH | O_CLOEXEC));
}

// What a full start needs of the held files: the program still held (by
// its first number, or opened again as the very file held). Empty when it
// may start.
std::string held_files_refuse()
{
    HeldFiles &h = held_files();
    if (!h.program_fd.reopen(h.program.c_str(), O_PATH))
        return h.program_fd.held() ? "the engine's worker cannot be started: " + h.program +
                                         " is no longer the file libkernova opened as it loaded, and the descriptor "
                                         "it held it on was closed or reused by the program that loaded it"
                                   : "the engine's worker cannot be started: kernova-worker: " +
                                         std::string(std::strerror(ENOENT));
    return {};
}

std::string signal_text(int s)
{
    const char *name = strsignal(s);
    return "signal " + std::to_string(s) + (name ? std::string(" (") + name + ")" : std::string());
}

std::string seconds_text(int ms)
{
    char b[32];
    std::snprintf(b, sizeof b, "%g", ms / 1000.0);
    return b;
}

// A descriptor above those the worker looks for, closed in every other
// program the host starts.
int above_worker_fds(int fd)
{
    if (fd < 0)
        return -1;
    const int moved = fcntl(fd, F_DUPFD_CLOEXEC, channel::kWorkerRingsFd + 1);
    close(fd);
    return moved;
}

} // namespace

int worker_program()
{
    const OwnedFd &fd = held_files().program_fd;
    return fd.valid() ? fd.get() : -1;
}

void use_worker_program(int program)
{
    held_files().program_fd = OwnedFd(program);
}

pid_t spawn_worker(int program, int peer, int rings, int spawner)
{
    if (program < 0) {
        errno = ENOENT;
        return -1;
    }
    // Every descriptor the child moves into place comes from above the
    // places, so that none is overwritten before it has moved.
    constexpr int kProgramFd = channel::kSpawnerFd + 1;
    const int null_in = above_worker_fds(open("/dev/null", O_RDONLY | O_CLOEXEC));
    const int null_out = above_worker_fds(open("/dev/null", O_WRONLY | O_CLOEXEC));
    const int from = fcntl(program, F_DUPFD_CLOEXEC, channel::kWorkerRingsFd + 1);
    const int peer_from = fcntl(peer, F_DUPFD_CLOEXEC, channel::kWorkerRingsFd + 1);
    const int rings_from = fcntl(rings, F_DUPFD_CLOEXEC, channel::kWorkerRingsFd + 1);
    const int spawner_from = spawner < 0 ? -1 : fcntl(spawner, F_DUPFD_CLOEXEC, kProgramFd + 1);
    const auto close_own = [&] {
        for (int fd : {null_in, null_out, from, peer_from, rings_from, spawner_from})
            if (fd >= 0)
                close(fd);
    };
    if (null_in < 0 || null_out < 0 || from < 0 || peer_from < 0 || rings_from < 0 ||
        (spawner >= 0 && spawner_from < 0)) {
        // errno is the failed call's (EMFILE, mostly); the closes keep it.
        close_own();
        return -1;
    }
    // The host's own standard streams, which the worker knows as files.
    char name[] = "kernova-worker";
    std::string streams = own_stream_ids();
    char *argv[] = {name, streams.data(), nullptr};
    char empty[] = "";
    // No signal reaches the child before it has put every handler back.
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    volatile int exec_errno = 0;
    // vfork: the child shares this memory until it runs the program, so it
    // only sets up its descriptors and signals; exec_errno comes back.
    const pid_t pid = vfork();
    if (pid == 0) {
        struct sigaction dfl{};
        dfl.sa_handler = SIG_DFL;
        for (int s = 1; s < NSIG; ++s)
            sigaction(s, &dfl, nullptr);
        // A session of its own: no terminal to open, one group to end.
        setsid();
        if (dup2(null_in, 0) < 0 || dup2(null_out, 1) < 0 || dup2(null_out, 2) < 0 ||
            dup2(peer_from, channel::kWorkerFd) < 0 || dup2(rings_from, channel::kWorkerRingsFd) < 0 ||
            dup2(from, kProgramFd) < 0 || (spawner_from >= 0 && dup2(spawner_from, channel::kSpawnerFd) < 0)) {
            exec_errno = errno;
            _exit(127);
        }
        if (spawner_from < 0)
            close(channel::kSpawnerFd);
        const int at = kProgramFd;
        syscall(SYS_close_range, at + 1, ~0U, 0);
        fcntl(at, F_SETFD, FD_CLOEXEC);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        syscall(SYS_execveat, at, empty, argv, environ, AT_EMPTY_PATH);
        exec_errno = errno;
        _exit(127);
    }
    const int spawn_errno = errno;
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    close_own();
    if (pid < 0) {
        errno = spawn_errno;
        return -1;
    }
    if (exec_errno != 0) {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        errno = exec_errno;
        return -1;
    }
    return pid;
}

const std::string &WorkerLink::ensure()
{
    static const std::string ok;
    if (final_)
        return failure_;
    // One killed from outside since the last call gives way to a fresh one
    // now, not after the next call has failed. One whose socket the program
    // that loaded the library closed has ended on its hang-up, and is seen
    // so by the kernel's mark or, in a wait, by the socket's number no
    // longer naming it.
    if (now_.pid > 0 && now_.channel->peer_left())
        lost("");
    if (now_.pid > 0 && !starting_)
        return ok;
    // The engine's first start takes what Octave needs; a fresh worker
    // after it counts against the call's time limit.
    const int limit = time_limit_ms();
    const channel::Deadline by = channel::Deadline::after(started_once_ && limit > 0 ? limit : kStartLimitMs);
    failure_ = now_.pid > 0 ? finish_start(by) : start(spawner_fd_.held(), by);
    return failure_.empty() ? ok : failure_;
}

namespace {

// The state of pid ('R', 'S', 'T' for stopped, ...) when it is a child of
// this process, one whose id cannot be taken by another process before it
// is waited for; 0 when it is not.
char child_state(pid_t pid)
{
    if (pid <= 1)
        return 0;
    std::FILE *f = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "re");
    if (!f)
        return 0;
    char text[512] = {};
    const std::size_t n = std::fread(text, 1, sizeof text - 1, f);
    std::fclose(f);
    const char *close = std::strrchr(text, ')');
    char state = 0;
    int parent = 0;
    const bool read = n > 0 && close && std::sscanf(close + 1, " %c %d", &state, &parent) == 2;
    return read && parent == getpid() ? state : 0;
}

bool is_child(pid_t pid)
{
    return child_state(pid) != 0;
}

// Milliseconds left until by, at most most; 0 when it has passed.
int left_until(channel::Deadline by, int most)
{
    if (!by.limited)
        return most;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(by.at - channel::Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, most));
}

// Waits for one whole message on a datagram socket, into v; false when none
// came within ms or it was not of v's size.
template <typename T>
bool receive_within(int fd, T &v, int ms)
{
    pollfd p{fd, POLLIN, 0};
    int r;
    do
        r = poll(&p, 1, ms);
    while (r < 0 && errno == EINTR);
    return r == 1 && recv(fd, &v, sizeof v, MSG_DONTWAIT | MSG_TRUNC) == static_cast<ssize_t>(sizeof v);
}

// The spawner forks in milliseconds; this leaves room for a busy machine,
// and never more than half of what a call has left: the rest is for a full
// start should the spawner not answer.
constexpr int kForkLimitMs = 10000;

} // namespace

bool WorkerLink::launch(Process &p, bool forked, std::string &failure, channel::Deadline by)
{
    if (forked)
        return fork_worker(p, by);
    // A worker started from its program brings a spawner of its own.
    end_spawner();
    if (std::string why = held_files_refuse(); !why.empty()) {
        failure = why;
        return false;
    }
    const auto cannot = [&](int error) {
        failure = error == EFBIG ? "the engine's worker cannot be started: the file-size limit leaves no room for "
                                   "the memory its channel needs"
                                 : "the engine's worker cannot be started: kernova-worker: " +
                                       std::string(std::strerror(error));
        return false;
    };
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        return cannot(errno);
    int spawner[2] = {-1, -1};
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, spawner) != 0)
        spawner[0] = spawner[1] = -1;
    const int rings = channel::Channel::make_rings();
    const int rings_error = errno;
    auto mine = std::make_unique<channel::Channel>(rings, pair[0], false);
    const pid_t pid = rings < 0 || !mine->ok() ? -1 : spawn_worker(worker_program(), pair[1], rings, spawner[1]);
    const int error = rings < 0 ? rings_error : errno;
    close(pair[1]);
    if (spawner[1] >= 0)
        close(spawner[1]);
    if (rings >= 0)
        close(rings);
    if (pid < 0) {
        close(pair[0]);
        if (spawner[0] >= 0)
            close(spawner[0]);
        return cannot(error);
    }
    spawner_fd_ = OwnedFd(spawner[0]);
    p.pid = pid;
    p.fd = OwnedFd(pair[0]);
    p.channel = std::move(mine);
    return true;
}

bool WorkerLink::fork_worker(Process &p, channel::Deadline by)
{
    // A socket the program that loaded the library closed or reused is
    // not the spawner's: nothing is sent on it or read from it.
    if (!spawner_fd_.valid()) {
        end_spawner();
        return false;
    }
    const int spawner = spawner_fd_.get();
    // The first worker tells the spawner's id before it answers a request;
    // without it there is no spawner. It must be a child of this process.
    if (spawner_ <= 0) {
        std::int32_t id = -1;
        if (!receive_within(spawner, id, 0) || !is_child(id) || id == now_.pid) {
            end_spawner();
            return false;
        }
        spawner_ = id;
    }
    // A stopped spawner forks nothing until it is let go on: it is
    // replaced now, not after the wait. One that is no child of this
    // process any more is not ended: its id may be another's.
    const char state = child_state(spawner_);
    if (state == 0)
        spawner_ = -1;
    if (state == 0 || state == 'T' || state == 't') {
        end_spawner();
        return false;
    }
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        return false;
    const int rings = channel::Channel::make_rings();
    auto mine = std::make_unique<channel::Channel>(rings, pair[0], false);
    bool sent = false;
    if (rings >= 0 && mine->ok()) {
        const int fds[2] = {pair[1], rings};
        sent = channel::send_descriptors(spawner, fds);
    }
    close(pair[1]);
    if (rings >= 0)
        close(rings);
    std::int32_t id = -1;
    // The id of the worker it forked: a child of this process, and neither
    // the spawner nor the worker before.
    const int wait_ms = left_until(by, kForkLimitMs) / (by.limited ? 2 : 1);
    if (!sent || !receive_within(spawner, id, wait_ms) || id == spawner_ || id == now_.pid || !is_child(id)) {
        close(pair[0]);
        end_spawner();
        return false;
    }
    p.pid = id;
    p.fd = OwnedFd(pair[0]);
    p.channel = std::move(mine);
    return true;
}

void WorkerLink::end_spawner()
{
    // Closing its socket ends it; it is waited for (or ended) here.
    spawner_fd_.close_if_ours();
    if (spawner_ > 0) {
        Process p;
        p.pid = spawner_;
        end(p);
    }
    spawner_ = -1;
}

std::string WorkerLink::take_ready(Process &p, bool &final, bool &late, channel::Deadline by)
{
    channel::Op op{};
    channel::Buffer body;
    const channel::Received r = p.channel->receive(op, body, kMostReady, by);
    final = late = false;
    // Its word comes whole: a start past the call's limit is waited for
    // again by the next call.
    if (r == channel::Received::kTimeout && started_once_ && time_limit_ms_ > 0 && !p.channel->peer_gone()) {
        late = true;
        return {};
    }
    channel::Reader in = body.reader();
    const auto status = in.get<std::int32_t>();
    const std::string failure = in.text();
    const bool landlock = in.get<std::uint8_t>() != 0;
    const std::string note = in.text();
    // A worker killed after it had started has said so, and is gone.
    if (r != channel::Received::kOk || op != channel::kReady || !in.complete() || p.channel->peer_gone())
        return end(p) + " while it started";
    if (!landlock && !told_unconfined_) {
        told_unconfined_ = true;
        std::fprintf(stderr, "libkernova: %s; the engine runs with its own checks only\n", note.c_str());
        std::fflush(stderr);
    }
    if (status != 0) {
        end(p);
        final = true;
        return failure.empty() ? std::string("the Octave interpreter did not initialise") : failure;
    }
    return {};
}

std::string WorkerLink::start(bool forked, channel::Deadline by)
{
    std::string failure;
    if (!launch(now_, forked, failure, by)) {
        if (forked)
            return start(false, by);
        return failure;
    }
    ++generation_;
    time_limit_ms_ = time_limit_ms();
    last_loss_.clear();
    starting_ = true;
    forked_start_ = forked;
    return finish_start(by);
}

std::string WorkerLink::finish_start(channel::Deadline by)
{
    bool final = false, late = false;
    const std::string why = take_ready(now_, final, late, by);
    if (late)
        return "the engine's worker did not start within the call's time limit of " + seconds_text(time_limit_ms_) +
               " s (KERNOVA_TIME_LIMIT_S); it goes on starting for the next call";
    starting_ = false;
    if (why.empty()) {
        started_once_ = true;
        return {};
    }
    // A forked worker that did not start leaves its spawner; one started
    // from the program is tried once.
    if (forked_start_ && !final) {
        end_spawner();
        return start(false, by);
    }
    final_ = true;
    return why + (final ? "" : "; a fresh engine takes the next call, and matrices made before are lost");
}

void WorkerLink::begin_call()
{
    // The limit as it is set when the call begins.
    time_limit_ms_ = time_limit_ms();
    deadline_ = channel::Deadline::after(time_limit_ms_);
    call_begun_ = true;
}

bool WorkerLink::post(channel::Op op, std::initializer_list<channel::Span> body)
{
    if (now_.pid <= 0) {
        if (last_loss_.empty())
            last_loss_ = "the engine's worker is not running";
        return false;
    }
    // Nothing waits for its answer: the worker takes it with the next
    // request that does, at no wake-up of its own.
    const channel::Received r = now_.channel->send(
        op, body, call_begun_ ? deadline_ : channel::Deadline::after(time_limit_ms_), channel::Wake::kLater);
    if (r == channel::Received::kOk)
        return true;
    // Told to the call that next asks.
    last_loss_ = r == channel::Received::kTimeout ? past_time_limit() : lost("as a request was sent");
    if (r == channel::Received::kTimeout)
        lost("");
    return false;
}

std::string WorkerLink::past_time_limit() const
{
    return "the call ran past the engine's time limit of " + seconds_text(time_limit_ms_) +
           " s (KERNOVA_TIME_LIMIT_S) and was stopped; the engine was restarted";
}

bool WorkerLink::ask(channel::Op op, std::initializer_list<channel::Span> body, channel::Buffer &reply,
                     std::uint64_t most, std::string &failure)
{
    std::uint64_t size = 0;
    if (!ask_header(op, body, size, most, failure))
        return false;
    if (!reply.resize(static_cast<std::size_t>(size))) {
        failure = malformed();
        return false;
    }
    return take(reply.data(), static_cast<std::size_t>(size), failure);
}

bool WorkerLink::ask_header(channel::Op op, std::initializer_list<channel::Span> body, std::uint64_t &size,
                            std::uint64_t most, std::string &failure)
{
    if (now_.pid <= 0) {
        failure = last_loss_.empty() ? "the engine's worker is not running" : last_loss_;
        return false;
    }
    // The time limit covers the whole call, its arguments' crossing too: a
    // worker that takes no request holds the host no longer than one that
    // gives no reply.
    if (!call_begun_)
        deadline_ = channel::Deadline::after(time_limit_ms_);
    call_begun_ = false;
    channel::Received r = now_.channel->send(op, body, deadline_);
    if (r == channel::Received::kMalformed) {
        failure = "the arguments are larger than the engine's channel carries (" +
                  std::to_string(channel::kMostBody >> 30) + " GiB); nothing was sent";
        return false;
    }
    channel::Op got{};
    if (r == channel::Received::kOk)
        r = now_.channel->receive_header(got, size, most, deadline_);
    // A call that judges a file asks for the host's standard streams as
    // they are then: the host may have put other files there since.
    while (r == channel::Received::kOk && got == channel::kStreamsAsked && op == channel::kCall) {
        r = size == 0 ? tell_streams() : channel::Received::kMalformed;
        if (r == channel::Received::kOk)
            r = now_.channel->receive_header(got, size, most, deadline_);
    }
    if (r == channel::Received::kOk && got != channel::kReply)
        r = channel::Received::kMalformed;
    if (r == channel::Received::kOk)
        return true;
    failure = failed(r);
    return false;
}

channel::Received WorkerLink::tell_streams()
{
    channel::Writer w;
    w.text(own_stream_ids());
    return now_.channel->send(channel::kStreams, {channel::span_of(w.body())}, deadline_);
}

bool WorkerLink::take(void *to, std::size_t size, std::string &failure)
{
    if (now_.pid <= 0) {
        failure = "the engine's worker is not running";
        return false;
    }
    const channel::Received r = now_.channel->receive_bytes(to, size, deadline_);
    if (r == channel::Received::kOk)
        return true;
    failure = failed(r);
    return false;
}

std::string WorkerLink::failed(channel::Received r)
{
    if (r == channel::Received::kTimeout) {
        lost("");
        return past_time_limit();
    }
    return r == channel::Received::kClosed ? lost("during the call") : malformed();
}

std::string WorkerLink::malformed()
{
    lost("");
    return "the engine's worker sent a reply that does not answer the call and was stopped; a fresh engine takes "
           "the next call, and matrices made before are lost";
}

std::string WorkerLink::end(Process &p)
{
    // The whole group: the figure program goes with the worker.
    kill(-p.pid, SIGKILL);
    kill(p.pid, SIGKILL);
    int status = 0;
    pid_t got;
    do
        got = waitpid(p.pid, &status, 0);
    while (got < 0 && errno == EINTR);
    p.fd.close_if_ours();
    p.pid = -1;
    p.channel.reset();
    std::string how = "the engine's worker stopped";
    if (got > 0 && WIFSIGNALED(status) && WTERMSIG(status) != SIGKILL)
        how += " on " + signal_text(WTERMSIG(status));
    else if (got > 0 && WIFEXITED(status))
        how += " with exit status " + std::to_string(WEXITSTATUS(status));
    return how;
}

std::string WorkerLink::lost(const std::string &what)
{
    if (now_.pid <= 0)
        return "the engine's worker is not running";
    starting_ = false;
    std::string how = end(now_);
    // Its matrices are lost from now on, not only once a fresh one runs.
    ++generation_;
    if (!what.empty())
        how += " " + what;
    return how + "; a fresh engine takes the next call, and matrices made before are lost";
}

void WorkerLink::forget_after_fork()
{
    // This process's copies only: the parent keeps its socket, rings and
    // region, and its worker is told nothing. Each descriptor is closed
    // only while it is the library's own.
    now_.fd.close_if_ours();
    now_.pid = -1;
    now_.channel.reset();
    starting_ = false;
    spawner_fd_.close_if_ours();
    spawner_ = -1;
    ++generation_;
}

void WorkerLink::stop()
{
    end_spawner();
    if (now_.pid <= 0)
        return;
    // Closing the channel ends a waiting worker; one that is busy ends now.
    lost("");
}

} // namespace kernova
