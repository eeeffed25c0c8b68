// A worker that answers as its script says, for the channel tests: it
// speaks the channel on descriptors 3 and 4 and reads, before each reply,
// the one word of the file KERNOVA_FAKE_SCRIPT names. "good" answers every
// call with 1 x 1 outputs holding this process's id; the other words send
// one kind of malformed reply each. KERNOVA_FAKE_MARK says how it marks its
// end for the host: "kernel" as the worker does, "hidden" marked alive but
// with the kernel's mark taken away, "dead" marked by a thread that ends,
// so that the mark says ended while the process runs; unset, none.
// "<request>:<fault>" (getpart, setpart, setstring, clone, indexrhs,
// indexlhs; short, long, wrong-op, reshaped, bad-flags) answers that request
// so, and leads the library to send it; "cut-<n>" keeps the first n bytes of
// its reply, and "call:cut-<n>" and "ready:cut-<n>" so cut a call's reply
// (its outputs empty, 0 x 0, with their no elements inline) or the start's.
// "spawner-id:<who>" says, as the first worker says its spawner's, an id
// that names no child of the host ("decoy": KERNOVA_FAKE_DECOY, "host": the
// host itself);
// "worker-id:<who>" forks a spawner beside this process that answers a
// request for a fresh worker with such an id (or "spawner": its own) and
// then answers on that worker's channel itself, with negative values.
#include "channel/channel.h"
#include "kernova.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/memfd.h>
#include <fstream>
#include <linux/futex.h>
#include <sched.h>
#include <string>
#include <thread>
#include <vector>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace kernova::channel;

namespace {

std::string script()
{
    const char *path = std::getenv("KERNOVA_FAKE_SCRIPT");
    std::string word;
    if (path)
        std::ifstream(path) >> word;
    return word.empty() ? "good" : word;
}

// What the calls' outputs hold: this process's id, negative for a worker
// that is not one the host started.
double answer = getpid();

void meta(Writer &w, std::int64_t rows, std::int64_t cols, std::uint32_t flags = Meta::kFullDouble)
{
    Meta m;
    m.dims = {rows, cols};
    m.flags = flags;
    w.meta(m);
}

// The request a "<request>:<fault>" word is about, and its fault; empty
// for other words.
std::pair<std::string, std::string> aimed(const std::string &word)
{
    const std::size_t colon = word.find(':');
    if (colon == std::string::npos || word.rfind("spawner-id", 0) == 0 || word.rfind("worker-id", 0) == 0)
        return {};
    return {word.substr(0, colon), word.substr(colon + 1)};
}

const char *name_of(Op op)
{
    switch (op) {
    case kGetPart: return "getpart";
    case kSetPart: return "setpart";
    case kSetString: return "setstring";
    case kClone: return "clone";
    case kIndexRhs: return "indexrhs";
    case kIndexLhs: return "indexlhs";
    default: return "";
    }
}

// Keeps the first n bytes of the reply when fault is "cut-<n>".
void cut(Writer &w, const std::string &fault)
{
    if (fault.rfind("cut-", 0) == 0)
        w.body().resize(std::min<std::size_t>(w.body().size(), std::stoul(fault.substr(4))));
}

// The reply to one of those requests as the library expects it of a 1 x 1
// matrix, with the fault when the word aims at it. False when it is sent
// as some other request's reply.
bool other_reply(Writer &w, Op op, const std::string &word)
{
    const auto [request, fault] = aimed(word);
    const bool faulty = request == name_of(op);
    const std::int64_t rows = faulty && fault == "reshaped" ? 2 : 1;
    const std::uint32_t flags = faulty && fault == "bad-flags" ? 1u << 10 : Meta::kFullDouble;
    switch (op) {
    case kGetPart: w.put(answer); break;
    case kSetPart: meta(w, rows, 1, flags); break;
    case kSetString: meta(w, rows, 1, faulty && fault == "bad-flags" ? flags : Meta::kString | Meta::kChar); break;
    case kClone:
    case kIndexRhs: w.put(kn_handle{99}); meta(w, rows, 1, flags); break;
    case kIndexLhs: w.put(std::int32_t{0}); meta(w, rows, 1, flags); break;
    default: break;
    }
    if (faulty && fault == "short")
        w.body().pop_back();
    if (faulty && fault == "long")
        w.put(std::uint8_t{0});
    if (faulty)
        cut(w, fault);
    return !(faulty && fault == "wrong-op");
}

// The reply to a call of nout outputs as the script word says.
void call_reply(Writer &w, const std::string &word, std::int32_t nout)
{
    const double pid = answer;
    if (word == "no-status") {
        w.put(std::uint16_t{0});
        return;
    }
    if (word == "past-body") {
        w.put(std::int32_t{0}).put(std::uint32_t{1000}).put(std::uint8_t{'x'});
        return;
    }
    w.put(std::int32_t{word == "negative-status" ? -5 : 0}).text("");
    w.put(word == "wrong-count" ? nout + 1 : nout);
    for (std::int32_t k = 0; k < nout; ++k) {
        w.put(kn_handle{k + 1});
        if (word == "bad-meta") {
            w.put(std::uint32_t{2}).put(std::int64_t{-1}).put(std::int64_t{3}).put(std::uint32_t{Meta::kFullDouble});
        } else if (word == "short-inline") {
            // 100 elements said, one sent.
            meta(w, 10, 10);
            w.put(std::uint8_t{1}).put(std::int64_t{1}).put(std::uint64_t{0}).put(pid);
            continue;
        } else if (aimed(word).first == "getpart" || aimed(word).first == "setpart") {
            // Elements kept by the worker (a get asks for the one element);
            // not a double (a set asks the worker to set it).
            meta(w, 1, 1, aimed(word).first == "getpart" ? Meta::kFullDouble : Meta::kLogical);
            w.put(std::uint8_t{0});
            continue;
        } else if (aimed(word).first == "call") {
            // Its elements inline: none, and real.
            meta(w, 0, 0);
            w.put(std::uint8_t{1}).put(std::int64_t{0}).put(std::uint64_t{0});
            continue;
        } else if (word == "short-fetch" || word.rfind("fetch-", 0) == 0) {
            // Legitimate: too many to come inline.
            meta(w, 100, 100);
            w.put(std::uint8_t{0});
            continue;
        } else {
            meta(w, 1, 1);
        }
        w.put(std::uint8_t{1}).put(std::int64_t{1}).put(std::uint64_t{0}).put(pid);
    }
    if (word == "trailing")
        w.put(std::uint32_t{0});
    if (aimed(word).first == "call")
        cut(w, aimed(word).second);
}

[[noreturn]] void serve(Channel &channel);

pid_t decoy()
{
    const char *d = std::getenv("KERNOVA_FAKE_DECOY");
    return d ? static_cast<pid_t>(std::atoi(d)) : -1;
}

// As the first worker tells the host its spawner: the id the word names.
void tell_spawner()
{
    const std::string word = script();
    const std::string who = word.substr(word.find(':') + 1);
    std::int32_t id = -1;
    if (word.rfind("spawner-id:", 0) == 0) {
        id = who == "host" ? getppid() : decoy();
    } else if (word.rfind("worker-id:", 0) == 0) {
        // This worker's end of the channel is the host's only sign that it
        // has gone (it sets no mark): the spawner's copy is closed before
        // this worker says its id, so that the host never waits on a
        // spawner not yet run to find this worker ended.
        int closed[2];
        if (pipe2(closed, O_CLOEXEC) != 0)
            _exit(1);
        // A child of the host, as the real spawner is.
        const long pid = syscall(SYS_clone, CLONE_PARENT | SIGCHLD, nullptr, nullptr, nullptr, nullptr);
        if (pid == 0) {
            // As the real spawner: a session of its own, which ending the
            // first worker's group leaves, and not the first worker's end.
            setsid();
            close(kWorkerFd);
            close(closed[0]);
            close(closed[1]);
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            int fds[2];
            if (!receive_descriptors(kSpawnerFd, fds))
                _exit(0);
            const std::int32_t made = who == "host" ? getppid() : who == "spawner" ? getpid() : decoy();
            send(kSpawnerFd, &made, sizeof made, MSG_NOSIGNAL);
            close(kSpawnerFd);
            // Taken for that worker, it answers in its place.
            answer = -getpid();
            Channel channel(fds[1], fds[0], true);
            close(fds[1]);
            Writer w;
            w.put(std::int32_t{0}).text("").put(std::uint8_t{1}).text("");
            if (!channel.ok() || channel.send(kReady, w.body(), Deadline::none()) != Received::kOk)
                _exit(1);
            serve(channel);
        }
        close(closed[1]);
        char end = 0;
        while (pid > 0 && read(closed[0], &end, 1) < 0 && errno == EINTR) {
        }
        close(closed[0]);
        id = static_cast<std::int32_t>(pid);
    } else {
        return;
    }
    send(kSpawnerFd, &id, sizeof id, MSG_NOSIGNAL);
    close(kSpawnerFd);
}

// A call's reply sent as a frame whose body lies in a memfd beside it, as
// the word says: "bulk-unsealed" with no seals, "bulk-writable" sealed
// against size changes only, "bulk-short" sealed but a byte shorter than
// the frame says, "bulk-no-fd" with no descriptor at all; "bulk-region"
// as the library sends to the worker from its region, and "bulk-region-fd"
// so with a region of its own ahead.
void send_bulk(Channel &channel, const std::string &word, const std::vector<char> &body)
{
    if (word.rfind("bulk-region", 0) == 0) {
        if (word == "bulk-region-fd") {
            const int fd = static_cast<int>(syscall(SYS_memfd_create, "fake", MFD_ALLOW_SEALING));
            if (fd < 0 || write(fd, body.data(), body.size()) != static_cast<ssize_t>(body.size()) ||
                fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW) != 0)
                _exit(1);
            send_descriptors(kWorkerFd, &fd, 1);
            close(fd);
        }
        const Header h{kReply, word == "bulk-region-fd" ? kRegionFd : kRegion, body.size()};
        const std::uint64_t where[2] = {0, 0}; // the offset, the bytes written before
        channel.write(&h, sizeof h, Deadline::none());
        channel.write(where, sizeof where, Deadline::none());
        return;
    }
    if (word != "bulk-no-fd") {
        const int fd = static_cast<int>(syscall(SYS_memfd_create, "fake", MFD_ALLOW_SEALING));
        const std::size_t size = word == "bulk-short" ? body.size() - 1 : body.size();
        if (fd < 0 || write(fd, body.data(), size) != static_cast<ssize_t>(size))
            _exit(1);
        if (word == "bulk-writable")
            fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW);
        else if (word != "bulk-unsealed")
            fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE);
        send_descriptors(kWorkerFd, &fd, 1);
        close(fd);
    }
    const Header h{kReply, kBulk, body.size()};
    channel.write(&h, sizeof h, Deadline::none());
}

} // namespace

int main()
{
    // Never outlives the host, whatever the host was left waiting for.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    Channel channel(kWorkerRingsFd, kWorkerFd, true);
    close(kWorkerRingsFd);
    tell_spawner();
    const char *mark = std::getenv("KERNOVA_FAKE_MARK");
    if (mark && (std::strcmp(mark, "kernel") == 0 || std::strcmp(mark, "hidden") == 0))
        channel.mark_when_gone();
    if (mark && std::strcmp(mark, "hidden") == 0) {
        // An empty list: the word still says alive when this process ends.
        static robust_list_head none;
        none.list.next = &none.list;
        syscall(SYS_set_robust_list, &none, sizeof none);
    }
    if (mark && std::strcmp(mark, "dead") == 0)
        std::thread([&] { channel.mark_when_gone(); }).join();
    Writer w;
    w.put(std::int32_t{0}).text("").put(std::uint8_t{1}).text("");
    if (const auto [request, fault] = aimed(script()); request == "ready")
        cut(w, fault);
    if (!channel.ok() || channel.send(kReady, w.body(), Deadline::none()) != Received::kOk)
        return 1;
    serve(channel);
}

namespace {

void serve(Channel &channel)
{
    Writer w;
    Buffer body;
    for (;;) {
        Op op{};
        std::uint64_t size = 0;
        if (channel.receive_header(op, size, kMostBody, Deadline::none()) != Received::kOk)
            _exit(0);
        const std::string word = script();
        // Takes no more bytes: a large request fills the ring.
        if (word == "deaf") {
            pause();
            _exit(0);
        }
        if (!body.resize(size) || channel.receive_bytes(body.data(), size, Deadline::none()) != Received::kOk)
            _exit(0);
        if (op == kPut || op == kDestroy)
            continue;
        w.clear();
        if (word == "silent") {
            pause();
            _exit(0);
        }
        if (word == "huge") {
            const Header h{kReply, 0, std::uint64_t{1} << 62};
            channel.write(&h, sizeof h, Deadline::none());
            pause();
            _exit(0);
        }
        if (word == "wide") {
            // A whole reply, under a size that needs more than 32 bits.
            Reader r = body.reader();
            r.get<std::int32_t>();
            call_reply(w, "good", r.get<std::int32_t>());
            const Header h{kReply, 0, (std::uint64_t{1} << 32) + w.body().size()};
            channel.write(&h, sizeof h, Deadline::none());
            channel.write(w.body().data(), w.body().size(), Deadline::none());
            pause();
            _exit(0);
        }
        if (word == "close-mid") {
            const Header h{kReply, 0, 100};
            const char part[10] = {};
            channel.write(&h, sizeof h, Deadline::none());
            channel.write(part, sizeof part, Deadline::none());
            _exit(0);
        }
        if (op == kCall) {
            Reader r = body.reader();
            r.get<std::int32_t>();
            const auto nout = r.get<std::int32_t>();
            call_reply(w, word, nout);
            if (word.rfind("bulk-", 0) == 0) {
                send_bulk(channel, word, w.body());
                continue;
            }
        } else if (op == kFetch && word.rfind("fetch-", 0) == 0) {
            // The matrix's own count of 10000, in a frame whose size says
            // otherwise; a short frame is followed by one more, whose bytes
            // a host that believed the count would take as the last element.
            const bool short_frame = word == "fetch-short-frame";
            std::vector<double> elements(short_frame ? 9999 : 10001, static_cast<double>(getpid()));
            w.put(std::int64_t{10000}).put(std::uint64_t{0});
            w.bytes(elements.data(), elements.size() * sizeof(double));
            channel.send(kReply, w.body(), Deadline::none());
            if (short_frame)
                channel.send(kReply, Writer().put(12345.0).body(), Deadline::none());
            continue;
        } else if (op == kFetch && aimed(word).first == "getpart") {
            // Kept by the worker: the count alone.
            w.put(std::int64_t{-1});
        } else if (op == kFetch) {
            // One element, whatever the matrix holds.
            w.put(std::int64_t{1}).put(std::uint64_t{0}).put(answer);
        } else if (op != kCall && !other_reply(w, op, word)) {
            channel.send(kReady, w.body(), Deadline::none());
            continue;
        }
        channel.send(word == "wrong-op" ? kReady : kReply, word == "empty" ? std::vector<char>{} : w.body(),
                     Deadline::none());
    }
}

} // namespace
