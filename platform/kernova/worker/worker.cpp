// The engine worker: a process of its own that the library starts, confines
// and speaks to over the channel on descriptors 3 and 4. It runs the engine's own
// kn* routines and entry points on the requests it reads, one at a time.
// Each request is read whole and checked before anything of it runs; one
// that is not well formed ends the worker.
#include "channel/channel.h"
#include "common/stream_ids.h"
#include "engine/worker_view.h"
#include "kernova.h"
#include "sandbox/confinement.h"
#include "sandbox/kept_files.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <iterator>
#include <memory>
#include <optional>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <limits>
#include <malloc.h>
#include <unordered_map>
#include <unistd.h>
#include <vector>

namespace {

using namespace kernova::channel;

constexpr kn_entry_point kEntries[] = {
#define KN_FUNCTION(slot, name, outputs, octave, nargout, take) &name##_v,
#include "kernova_functions.def"
};
constexpr int kEntryCount = static_cast<int>(sizeof kEntries / sizeof kEntries[0]);

// The library names every matrix by its own handle; the engine's handle of
// it is looked up here.
std::unordered_map<kn_handle, kn_handle> &ids()
{
    static auto *m = new std::unordered_map<kn_handle, kn_handle>;
    return *m;
}

kn_handle engine_handle(kn_handle id)
{
    const auto it = ids().find(id);
    return it == ids().end() ? 0 : it->second;
}

// Gives the engine's matrix h the library's name id; false for none.
bool bind(kn_handle id, kn_handle h)
{
    if (h == 0)
        return false;
    ids()[id] = h;
    return true;
}

// Beyond this many elements a matrix's elements are read one at a time.
constexpr std::int64_t kMostFetched = std::int64_t{1} << 27;

Meta meta_of(kn_handle h)
{
    kernova::ValueShape s = kernova::shape_of(h);
    Meta m;
    m.dims = std::move(s.dims);
    if (s.string)
        m.flags |= Meta::kString;
    if (s.complex)
        m.flags |= Meta::kComplex;
    if (s.logical)
        m.flags |= Meta::kLogical;
    if (s.chr)
        m.flags |= Meta::kChar;
    if (s.sparse)
        m.flags |= Meta::kSparse;
    if (s.full_double)
        m.flags |= Meta::kFullDouble;
    return m;
}

// A matrix the library cannot index is not made: 0 goes instead.
void handle_with_meta(Writer &w, kn_handle h)
{
    Meta m = h != 0 ? meta_of(h) : Meta{};
    if (h != 0 && !m.well_formed()) {
        knDestroyMatrix(&h);
        h = 0;
    }
    w.put(h);
    if (h != 0)
        w.meta(m);
}

// Elements that follow a reply's body from where the engine holds them,
// saving a copy of a large matrix.
struct Tail
{
    kernova::HeldParts held;
    Span span{nullptr, 0};
};

void fetch(Writer &w, kn_handle h, Tail *tail = nullptr);

void output(Writer &w, kn_handle h)
{
    handle_with_meta(w, h);
    if (h == 0)
        return;
    const kernova::ValueShape s = kernova::shape_of(h);
    const bool small = !s.dims.empty() && !s.sparse && s.elements <= kMostInline;
    w.put(static_cast<std::uint8_t>(small));
    if (small)
        fetch(w, h);
}

// The count and a flag for imaginary parts, 8 bytes each so that the
// elements lie aligned; then every element's real parts, then (but for real
// doubles, whose imaginary parts are 0) the imaginary parts; -1 alone for
// sparse or very large values.
void fetch(Writer &w, kn_handle h, Tail *tail)
{
    kernova::HeldParts parts = kernova::full_parts(h, kMostFetched);
    if (parts.count() < 0) {
        w.put(std::int64_t{-1});
        return;
    }
    const std::size_t bytes = static_cast<std::size_t>(parts.count()) * sizeof(double);
    const bool complex = parts.has_imaginary();
    w.put(parts.count()).put(std::uint64_t{complex});
    if (tail && !complex) {
        tail->held = std::move(parts);
        tail->span = {tail->held.real(), bytes};
        return;
    }
    w.bytes(parts.real(), bytes);
    if (complex)
        w.bytes(parts.imaginary(), bytes);
}

// Replaces a matrix's elements, making the matrix first when the library
// made it without the engine (knCreateDoubleMatrix).
void store(kn_handle id, kernova::ArrivingMatrix &&made)
{
    const kn_handle was = engine_handle(id);
    const kn_handle h = kernova::keep_arrived(was, std::move(made));
    if (h != was)
        bind(id, h);
}

enum class Answer { kReply, kNone, kMalformed };

// The matrices whose elements the engine's memory could not hold, with
// what the library knows of them: a call given one answers "out of memory",
// its elements read as NaN once the library no longer holds them, and the
// worker's other matrices stay as they were.
std::unordered_map<kn_handle, Meta> &starved()
{
    static auto *m = new std::unordered_map<kn_handle, Meta>;
    return *m;
}

const Meta *starved_meta(kn_handle id)
{
    if (starved().empty())
        return nullptr;
    const auto it = starved().find(id);
    return it == starved().end() ? nullptr : &it->second;
}

void destroy(kn_handle id)
{
    kn_handle h = engine_handle(id);
    knDestroyMatrix(&h);
    ids().erase(id);
}

// The host has gone: the streams a caller left open are closed first, as
// Octave closes its streams at exit.
[[noreturn]] void leave()
{
    kernova::close_streams();
    _exit(0);
}

// Reads a kPut body of size bytes from the channel: the handle, a complex
// flag and the dimensions, checked before anything else is read, then the
// parts, the real ones straight into the engine's array.
Answer put(Channel &channel, std::uint64_t size)
{
    const auto take = [&](void *to, std::size_t n) {
        if (channel.receive_bytes(to, n, Deadline::none()) != Received::kOk)
            leave();
    };
    constexpr std::size_t kHead = sizeof(kn_handle) + 1 + sizeof(std::uint32_t);
    char head[kHead];
    if (size < kHead)
        return Answer::kMalformed;
    take(head, kHead);
    Reader r(head, kHead);
    const auto id = r.get<kn_handle>();
    const auto complex = r.get<std::uint8_t>();
    const auto nd = r.get<std::uint32_t>();
    if (complex > 1 || nd < 2 || nd > kMostDims || (size - kHead) / sizeof(std::int64_t) < nd)
        return Answer::kMalformed;
    Meta m;
    m.flags = Meta::kFullDouble | (complex ? Meta::kComplex : 0);
    m.dims.resize(nd);
    take(m.dims.data(), nd * sizeof(std::int64_t));
    if (!m.well_formed())
        return Answer::kMalformed;
    const std::int64_t n = m.numel();
    const std::size_t bytes = static_cast<std::size_t>(n) * sizeof(double);
    if (size != kHead + nd * sizeof(std::int64_t) + bytes * (complex ? 2 : 1))
        return Answer::kMalformed;
    // Everything is allocated before the first element is read, so that a
    // matrix past the memory limit is read past whole, and only it is lost.
    std::optional<kernova::ArrivingMatrix> arriving;
    try {
        arriving.emplace(m.dims, complex != 0);
    } catch (const std::bad_alloc &) {
        static char scratch[1 << 16];
        for (std::uint64_t left = size - kHead - nd * sizeof(std::int64_t); left > 0;) {
            const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(left, sizeof scratch));
            take(scratch, piece);
            left -= piece;
        }
        destroy(id);
        starved()[id] = std::move(m);
        return Answer::kNone;
    }
    if (!starved().empty())
        starved().erase(id);
    take(arriving->real(), bytes);
    if (complex)
        take(arriving->imaginary(), bytes);
    store(id, std::move(*arriving));
    return Answer::kNone;
}

// The number of elements of matrix h, or -1 when it names none.
std::int64_t numel_of(kn_handle h)
{
    return kernova::element_count(engine_handle(h));
}

double get_part(kn_handle h, std::int64_t n, bool imaginary)
{
    return kernova::part_of(engine_handle(h), n, imaginary);
}

void set_part(kn_handle h, std::int64_t n, bool imaginary, double x)
{
    kernova::set_part_of(engine_handle(h), n, imaginary, x);
}

kn_handle index_rhs(kn_handle h, std::vector<kn_handle> &i)
{
    switch (i.size()) {
    case 1: return knIndexRHS1(&h, &i[0]);
    case 2: return knIndexRHS2(&h, &i[0], &i[1]);
    case 3: return knIndexRHS3(&h, &i[0], &i[1], &i[2]);
    case 4: return knIndexRHS4(&h, &i[0], &i[1], &i[2], &i[3]);
    default: return 0;
    }
}

std::int32_t index_lhs(kn_handle h, kn_handle v, std::vector<kn_handle> &i)
{
    switch (i.size()) {
    case 1: return knIndexLHS1(&h, &v, &i[0]);
    case 2: return knIndexLHS2(&h, &v, &i[0], &i[1]);
    case 3: return knIndexLHS3(&h, &v, &i[0], &i[1], &i[2]);
    case 4: return knIndexLHS4(&h, &v, &i[0], &i[1], &i[2], &i[3]);
    default: return 1;
    }
}

// A count from least to most and that many of the library's handles; a
// count outside marks the request as malformed.
// Read into out, which has room for most; returns the count.
std::uint32_t names(Reader &r, std::uint32_t least, std::uint32_t most, kn_handle *out)
{
    const auto n = r.get<std::uint32_t>();
    if (n < least || n > most) {
        r.fail();
        return 0;
    }
    for (std::uint32_t k = 0; k < n; ++k)
        out[k] = r.get<kn_handle>();
    return n;
}

std::vector<kn_handle> names(Reader &r, std::uint32_t least, std::uint32_t most)
{
    kn_handle read[4];
    const std::uint32_t n = names(r, least, std::min<std::uint32_t>(most, 4), read);
    return std::vector<kn_handle>(read, read + n);
}

// The library's handles as the engine's.
std::vector<kn_handle> engine_handles(const std::vector<kn_handle> &ids)
{
    std::vector<kn_handle> out;
    out.reserve(ids.size());
    for (kn_handle id : ids)
        out.push_back(engine_handle(id));
    return out;
}

constexpr std::int32_t kMostOutputs = 64;

// false: the request is malformed, and nothing of it ran.
bool call(Reader &r, Writer &w)
{
    const auto id = r.get<std::int32_t>();
    const auto nout = r.get<std::int32_t>();
    // On the stack: a short call allocates nothing here.
    std::array<kn_handle, kKernovaMaxInputs> in;
    std::array<kn_handle, kMostOutputs> given;
    const std::uint32_t nin = names(r, 0, kKernovaMaxInputs, in.data());
    const std::uint32_t ngiven = names(r, 0, kMostOutputs, given.data());
    if (!r.complete() || id < 0 || id >= kEntryCount || nout < 0 || nout > kMostOutputs ||
        ngiven != static_cast<std::uint32_t>(nout))
        return false;
    for (std::uint32_t k = 0; k < nin; ++k) {
        if (starved_meta(in[k])) {
            constexpr std::string_view kOutOfMemory = "out of memory";
            w.put(static_cast<std::int32_t>(kOutOfMemory.size())).text(kOutOfMemory).put(std::int32_t{0});
            return true;
        }
        in[k] = engine_handle(in[k]);
    }
    char message[kKernovaMessageSize + 1] = {};
    std::array<kn_handle, kMostOutputs + 1> out{};
    std::int32_t status = kEntries[id](message, nout, out.data(), static_cast<std::int32_t>(nin), in.data());
    // A result whose size the library cannot index (sparse(2^62, 4)) is not
    // sent: the call fails as Octave fails to count its elements.
    if (status == 0 && !std::all_of(out.begin(), out.begin() + nout, [](kn_handle h) { return meta_of(h).well_formed(); })) {
        for (std::int32_t k = 0; k < nout; ++k)
            knDestroyMatrix(&out[static_cast<std::size_t>(k)]);
        constexpr std::string_view kTooLarge = "out of memory or dimension too large for Octave's index type";
        std::copy(kTooLarge.begin(), kTooLarge.end(), message);
        status = static_cast<std::int32_t>(kTooLarge.size());
    }
    w.put(status);
    w.text(status > 0 ? std::string_view(message, static_cast<std::size_t>(status)) : std::string_view());
    const std::int32_t made = status == 0 ? nout : 0;
    w.put(made);
    for (std::int32_t k = 0; k < made; ++k) {
        const kn_handle h = out[static_cast<std::size_t>(k)];
        bind(given[static_cast<std::size_t>(k)], h);
        output(w, h);
    }
    return true;
}

// A linear index inside matrix h; anything else is malformed.
bool inside(kn_handle h, std::int64_t n)
{
    return n >= 0 && n < numel_of(h);
}

// Answers one request into w, or finds it malformed before anything of it
// runs.
Answer answer(Op op, Reader &r, Writer &w, Tail &tail)
{
    const auto reply = [](bool well_formed) { return well_formed ? Answer::kReply : Answer::kMalformed; };
    switch (op) {
    case kDestroy: {
        const auto id = r.get<kn_handle>();
        if (!r.complete())
            return Answer::kMalformed;
        destroy(id);
        if (!starved().empty())
            starved().erase(id);
        return Answer::kNone;
    }
    case kClone: {
        kn_handle source = engine_handle(r.get<kn_handle>());
        const auto id = r.get<kn_handle>();
        if (!r.complete())
            return Answer::kMalformed;
        handle_with_meta(w, bind(id, knClone(&source)) ? engine_handle(id) : 0);
        return Answer::kReply;
    }
    case kFetch: {
        const auto h = r.get<kn_handle>();
        if (!r.complete())
            return Answer::kMalformed;
        fetch(w, engine_handle(h), &tail);
        return Answer::kReply;
    }
    case kGetPart: {
        const auto h = r.get<kn_handle>();
        const auto n = r.get<std::int64_t>();
        const auto imaginary = r.get<std::uint8_t>();
        if (!r.complete() || imaginary > 1)
            return Answer::kMalformed;
        if (starved_meta(h)) {
            w.put(std::numeric_limits<double>::quiet_NaN());
            return Answer::kReply;
        }
        if (!inside(h, n))
            return Answer::kMalformed;
        w.put(get_part(h, n, imaginary != 0));
        return Answer::kReply;
    }
    case kSetPart: {
        const auto h = r.get<kn_handle>();
        const auto n = r.get<std::int64_t>();
        const auto imaginary = r.get<std::uint8_t>();
        const auto x = r.get<double>();
        if (!r.complete() || imaginary > 1)
            return Answer::kMalformed;
        if (const Meta *s = starved_meta(h)) {
            w.meta(*s);
            return Answer::kReply;
        }
        if (!inside(h, n))
            return Answer::kMalformed;
        set_part(h, n, imaginary != 0, x);
        w.meta(meta_of(engine_handle(h)));
        return Answer::kReply;
    }
    case kSetString: {
        const auto id = r.get<kn_handle>();
        kn_handle h = engine_handle(id);
        const auto flag = r.get<std::int32_t>();
        if (!r.complete())
            return Answer::kMalformed;
        // Left as it was: the engine holds none of its elements.
        if (const Meta *s = starved_meta(id)) {
            w.meta(*s);
            return Answer::kReply;
        }
        if (h == 0)
            return Answer::kMalformed;
        knSetString(&h, flag);
        w.meta(meta_of(h));
        return Answer::kReply;
    }
    case kIndexRhs: {
        const kn_handle h = engine_handle(r.get<kn_handle>());
        const auto id = r.get<kn_handle>();
        std::vector<kn_handle> i = names(r, 1, 4);
        if (!r.complete())
            return Answer::kMalformed;
        i = engine_handles(i);
        handle_with_meta(w, bind(id, index_rhs(h, i)) ? engine_handle(id) : 0);
        return Answer::kReply;
    }
    case kIndexLhs: {
        const auto id = r.get<kn_handle>();
        const kn_handle h = engine_handle(id);
        const kn_handle v = engine_handle(r.get<kn_handle>());
        std::vector<kn_handle> i = names(r, 1, 4);
        if (!r.complete())
            return Answer::kMalformed;
        if (const Meta *s = starved_meta(id)) {
            w.put(std::int32_t{1});
            w.meta(*s);
            return Answer::kReply;
        }
        if (h == 0)
            return Answer::kMalformed;
        i = engine_handles(i);
        w.put(index_lhs(h, v, i));
        w.meta(meta_of(h));
        return Answer::kReply;
    }
    case kCall:
        return reply(call(r, w));
    case kCloseStreams:
        if (!r.complete())
            return Answer::kMalformed;
        kernova::close_streams();
        return Answer::kReply;
    default:
        return Answer::kMalformed;
    }
}

// The exit status of a worker that was sent a request it cannot read.
constexpr int kMalformedExit = 2;

// The socket's signal comes with its hang-up and with each descriptor a
// large message brings: it ends the worker only when the host has gone,
// at once when it waits for a request, else once the call under way (which
// is interrupted) returns and its answer finds the host gone.
void on_socket_signal(int)
{
    const int saved = errno;
    if (socket_closed(kWorkerFd) && kernova::close_streams_unless_busy())
        _exit(0);
    errno = saved;
}

// The worker ends with the host, even while its engine starts: the
// socket's hang-up raises SIGIO. Its handler comes first, so that a
// descriptor that arrives before the worker serves cannot end it by
// SIGIO's default. The figure program does not hold the socket open after
// the worker.
void tie_to_host()
{
    struct sigaction a {};
    a.sa_handler = on_socket_signal;
    a.sa_flags = SA_RESTART;
    sigemptyset(&a.sa_mask);
    if (sigaction(SIGIO, &a, nullptr) != 0)
        _exit(1);
    fcntl(kWorkerFd, F_SETFD, FD_CLOEXEC);
    fcntl(kWorkerFd, F_SETOWN, getpid());
    fcntl(kWorkerFd, F_SETFL, fcntl(kWorkerFd, F_GETFL) | O_ASYNC);
}

void say_ready(Channel &channel, const std::vector<char> &ready)
{
    if (channel.send(kReady, ready, Deadline::none()) != Received::kOk)
        _exit(1);
}

// The channel requests are answered on, for the question a request asks.
Channel *&serving()
{
    static Channel *c = nullptr;
    return c;
}

// The longest answer to it: three ids of two 20-digit numbers, and a length.
constexpr std::uint64_t kMostStreamsAnswer = 4 + 3 * 42;

// Asks the library, within the request under way, for the host's standard
// streams as they are now, and keeps them. Anything but its answer is no
// library's.
void ask_host_streams()
{
    Channel &channel = *serving();
    if (channel.send(kStreamsAsked, std::vector<char>(), Deadline::none()) != Received::kOk)
        _exit(0);
    Op op{};
    Buffer body;
    const Received got = channel.receive(op, body, kMostStreamsAnswer, Deadline::none());
    if (got != Received::kOk && got != Received::kMalformed)
        _exit(0);
    Reader r = body.reader();
    const std::string text = r.text();
    std::vector<kernova::StreamId> streams;
    if (got != Received::kOk || op != kStreams || !r.complete() || !kernova::parse_stream_ids(text, streams))
        _exit(kMalformedExit);
    kernova::keep_host_streams(streams);
}

// Answers requests until the library goes. Octave's exit handlers never
// run: the library ends the worker by closing the channel, and nothing of
// the engine outlives it but what its streams wrote.
[[noreturn]] void serve(Channel &channel)
{
    channel.mark_when_gone();
    serving() = &channel;
    kernova::ask_host_streams_by(ask_host_streams);
    Buffer body;
    Writer w;
    for (;;) {
        Op op{};
        std::uint64_t size = 0;
        const Received got = channel.receive_header(op, size, kMostBody, Deadline::none());
        if (got == Received::kMalformed)
            _exit(kMalformedExit);
        if (got != Received::kOk)
            leave();
        // A matrix's elements go from the channel into the engine's array.
        if (op == kPut) {
            if (put(channel, size) == Answer::kMalformed)
                _exit(kMalformedExit);
            continue;
        }
        if (!body.resize(static_cast<std::size_t>(size)))
            _exit(kMalformedExit);
        if (channel.receive_bytes(body.data(), static_cast<std::size_t>(size), Deadline::none()) != Received::kOk)
            leave();
        Reader r = body.reader();
        w.clear();
        Tail tail;
        // What the host maps is read at most once for all the request judges.
        const kernova::OneLookAtMaps look;
        const Answer a = answer(op, r, w, tail);
        if (a == Answer::kMalformed)
            _exit(kMalformedExit);
        body.shrink();
        if (a == Answer::kReply &&
            channel.send(kReply, {span_of(w.body()), tail.span}, Deadline::none()) != Received::kOk)
            leave();
    }
}

// A child of the library's process, as this one is, so that the library
// waits for it and ends it as it does every worker. Like fork, without
// fork's handlers: the process has one thread.
pid_t fork_beside()
{
    return static_cast<pid_t>(syscall(SYS_clone, CLONE_PARENT | SIGCHLD, nullptr, nullptr, nullptr, nullptr));
}

bool one_thread()
{
    std::error_code ec;
    auto tasks = std::filesystem::directory_iterator("/proc/self/task", ec);
    return !ec && std::distance(tasks, std::filesystem::directory_iterator()) == 1;
}

// The two descriptors of a fresh worker's channel (its end of the socket
// pair, the rings), each moved above those a worker looks for; false when
// the library has gone or sent something else.
bool receive_channel(int fds[2])
{
    int given[2];
    if (!receive_descriptors(kSpawnerFd, given))
        return false;
    for (int k = 0; k < 2; ++k) {
        fds[k] = fcntl(given[k], F_DUPFD_CLOEXEC, kSpawnerFd + 1);
        close(given[k]);
    }
    return fds[0] >= 0 && fds[1] >= 0;
}

// The byte on settled that tells the first worker the spawner has its
// session and name. With KERNOVA_TEST_STOP_SETTLED set in the host's
// environment the spawner stops right after it, for the host to see it as
// the worker was told it was.
void say_settled(int settled)
{
    const char byte = 1;
    if (write(settled, &byte, 1) != 1)
        _exit(1);
    close(settled);
    if (std::getenv("KERNOVA_TEST_STOP_SETTLED"))
        raise(SIGSTOP);
}

// The spawner: forked from the first worker once its engine has started
// and before it has run any request (which then tells the library the
// spawner's id, before it answers one), it forks a fresh worker, in the same state, for each
// channel the library sends, and tells the library the worker's id.
// It runs no request itself, and ends when the library closes its socket.
// A byte on settled says it has its session and name: the library, once
// told its id, finds it so.
[[noreturn]] void spawn_workers(const std::vector<char> &ready, int settled)
{
    // A session of its own: ending the first worker's group leaves it.
    if (setsid() < 0)
        _exit(1);
    prctl(PR_SET_NAME, "kernova-spawner");
    say_settled(settled);
    const std::vector<sock_filter> filter = kernova::worker_filter();
    // Its end is the host's end of the engine: the folder of a drawing the
    // time limit stopped, whose worker the host ended and waited for, goes
    // with it.
    const auto end = [] {
        kernova::remove_abandoned_drawing_folders();
        kernova::remove_abandoned_replacements();
        _exit(0);
    };
    for (;;) {
        int fds[2] = {-1, -1};
        if (!receive_channel(fds))
            end();
        const pid_t pid = fork_beside();
        if (pid == 0) {
            close(kSpawnerFd);
            if (dup2(fds[0], kWorkerFd) < 0 || dup2(fds[1], kWorkerRingsFd) < 0)
                _exit(1);
            close(fds[0]);
            close(fds[1]);
            prctl(PR_SET_NAME, "kernova-worker");
            Channel channel(kWorkerRingsFd, kWorkerFd, true);
            close(kWorkerRingsFd);
            if (!channel.ok())
                _exit(1);
            tie_to_host();
            if (!kernova::lead_own_session(true, filter))
                _exit(1);
            // What the worker before, stopped at its time limit, left.
            kernova::remove_abandoned_drawing_folders();
            kernova::remove_abandoned_replacements();
            say_ready(channel, ready);
            serve(channel);
        }
        close(fds[0]);
        close(fds[1]);
        const std::int32_t made = pid;
        if (send(kSpawnerFd, &made, sizeof made, MSG_NOSIGNAL) != sizeof made)
            end();
    }
}

} // namespace

int main(int argc, char **argv)
{
    // The host's standard streams, as it tells them: anything else is no
    // start of the host's.
    std::vector<kernova::StreamId> streams;
    if (argc != 2 || !kernova::parse_stream_ids(argv[1], streams))
        _exit(1);
    kernova::keep_host_streams(streams);
    // Large arrays come from the heap and go back to it: a matrix that
    // arrives, or a result, takes memory the worker has touched before
    // rather than pages mapped afresh (and faulted in one by one) each time.
    // Up to 256 MiB left free stays for the next.
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    auto channel = std::make_unique<Channel>(kWorkerRingsFd, kWorkerFd, true);
    close(kWorkerRingsFd);
    if (!channel->ok())
        _exit(1);
    tie_to_host();
    const bool spawns = fcntl(kSpawnerFd, F_SETFD, FD_CLOEXEC) == 0;
    const kernova::Confinement confined = kernova::confine(kernova::octave_folders(), spawns);
    // A kernova-m that could not be read whole, or powers the caller lacks
    // kept: no engine.
    const bool refused = !confined.refused.empty();
    const std::int32_t started = refused ? 1 : knInitM();
    Writer w;
    w.put(started);
    if (refused) {
        w.text(confined.refused);
    } else {
        w.text(started == 0 ? std::string() : kernova::engine_failure());
    }
    w.put(static_cast<std::uint8_t>(confined.landlock));
    w.text(confined.note);
    // Said before the spawner is forked: the host may go on meanwhile.
    say_ready(*channel, w.body());
    if (spawns) {
        // Forked only from an engine that started, with nothing run yet,
        // and from one thread: a fork keeps no other.
        int settled[2];
        if (started == 0 && one_thread() && pipe2(settled, O_CLOEXEC) == 0) {
            const pid_t pid = fork_beside();
            if (pid == 0) {
                channel.reset();
                close(kWorkerFd);
                close(settled[0]);
                spawn_workers(w.body(), settled[1]);
            }
            close(settled[1]);
            // Its id once it has settled (or ended), there before this
            // worker answers a request.
            char byte;
            if (pid > 0)
                while (read(settled[0], &byte, 1) < 0 && errno == EINTR) {
                }
            close(settled[0]);
            const std::int32_t id = pid;
            if (pid > 0)
                send(kSpawnerFd, &id, sizeof id, MSG_NOSIGNAL);
        }
        close(kSpawnerFd);
        // From here on no session can be started.
        if (!kernova::lead_own_session(false) && confined.filtered)
            _exit(1);
    }
    serve(*channel);
}
