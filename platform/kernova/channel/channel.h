// The private channel between the library and its engine worker: framed
// messages through two rings in shared memory (one each way), so that a
// call and its reply cost no system call while both sides run; a side
// that waits long sleeps on a futex. A socket pair beside them tells each
// side that the other has gone, and carries the descriptor of a message too
// large for a ring, which crosses whole as a sealed memfd, or from the
// library through a region both keep mapped (bulk_transfer.h). Each
// request gets one reply, except kPut and kDestroy, which take none.
#pragma once

#include "channel/wall.h"

#include "common/owned_fd.h"

#include <atomic>
#include <climits>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace kernova::bulk {
class Incoming;
class Region;
class RegionView;
}

namespace kernova::channel {

// The descriptors the worker finds its end of the socket pair and the
// shared rings on.
inline constexpr int kWorkerFd = 3;
inline constexpr int kWorkerRingsFd = 4;
// Where the first worker finds the socket over which the library asks for
// fresh workers, forked from one whose engine has started (host/worker_link.h).
inline constexpr int kSpawnerFd = 5;

enum Op : std::uint32_t {
    kReady = 1,   // worker -> library, once: start status and text
    // Matrices are named by the library's handles throughout.
    kDestroy,     // handle -> no reply
    kClone,       // handle, new handle -> engine handle (0: failed), meta
    kFetch,       // handle -> the real and imaginary parts of every element
    kPut,         // handle, complex, dims, parts -> no reply; makes the matrix if new
    kGetPart,     // handle, linear index, imaginary -> value
    kSetPart,     // handle, linear index, imaginary, value -> meta
    kSetString,   // handle, flag -> meta
    kIndexRhs,    // handle, new handle, indices -> engine handle, meta
    kIndexLhs,    // handle, value, indices -> status, meta
    kCall,        // function id, nout, inputs, output handles -> status, message, outputs with meta
    kReply,
    // Within a call, worker -> library: the host's standard streams, asked
    // for as a file is judged (no body); library -> worker, the answer: them
    // now, as common/stream_ids.h writes them.
    kStreamsAsked,
    kStreams,
    // Flushes and closes the streams a caller left open (no body) -> no body.
    kCloseStreams,
};

// The length is 64 bits wide, so no body's size can wrap it.
struct Header
{
    std::uint32_t op;
    std::uint32_t reserved; // 0, kBulk, kRegion or kRegionFd
    std::uint64_t size;
};

// The body is not in the ring: it comes whole as a sealed memfd, whose
// descriptor lies on the socket pair before the frame (bulk_transfer.h).
inline constexpr std::uint32_t kBulk = 1;
// To the worker only: the body lies in the library's region, at the offset
// that follows the header in the ring, and lands there after the frame
// (the count of the region's bytes written before it follows the offset);
// with kRegionFd the region's descriptor lies on the socket pair before the
// frame, as the first such frame on a channel brings it.
inline constexpr std::uint32_t kRegion = 2;
inline constexpr std::uint32_t kRegionFd = 3;

// The largest body either side sends or takes: far above any matrix the
// worker's memory holds, far below what a size could wrap.
inline constexpr std::uint64_t kMostBody = std::uint64_t{1} << 40;
// The bytes each ring holds (fewer under a small file-size limit): a
// message larger than is free waits for the reader to make room.
inline constexpr std::uint32_t kRingBytes = 1u << 22;
// Most dimensions a matrix has on the channel.
inline constexpr std::uint32_t kMostDims = 4096;
// Outputs of a call this small come with their elements.
inline constexpr std::int64_t kMostInline = 4096;
// Most elements a full matrix has on the channel: its parts' bytes stay below kMostBody.
inline constexpr std::int64_t kMostElements = std::int64_t{1} << 35;

// What the library knows of a matrix without asking the worker.
struct Meta
{
    enum Flag : std::uint32_t {
        kString = 1,
        kComplex = 2,
        kLogical = 4,
        kChar = 8,
        kSparse = 16,
        kFullDouble = 32, // double, not sparse: its elements can be held here
    };
    std::vector<std::int64_t> dims;
    std::uint32_t flags = 0;

    static constexpr std::uint32_t kAllFlags = 63;

    bool has(Flag f) const { return (flags & f) != 0; }
    // True when the dimensions are each 0 or more, at least two, and their
    // product stays within kMostElements; only then may numel() be trusted.
    // A sparse value's elements stay in the worker and never cross: its
    // product need only stay within what a 64-bit index holds.
    bool well_formed() const
    {
        if (dims.size() < 2 || dims.size() > kMostDims || (flags & ~kAllFlags) != 0)
            return false;
        const std::int64_t most = has(kSparse) ? INT64_MAX : kMostElements;
        std::int64_t n = 1;
        for (std::int64_t d : dims) {
            if (d < 0 || (d > 0 && n > most / d))
                return false;
            n *= d;
        }
        return true;
    }
    std::int64_t numel() const
    {
        std::int64_t n = 1;
        for (std::int64_t d : dims)
            n *= d;
        return n;
    }
};

// Appends values to a message body.
class Writer
{
public:
    template <typename T>
    Writer &put(const T &v)
    {
        const auto *p = reinterpret_cast<const char *>(&v);
        body_.insert(body_.end(), p, p + sizeof v);
        return *this;
    }
    Writer &bytes(const void *p, std::size_t n)
    {
        const auto *c = static_cast<const char *>(p);
        body_.insert(body_.end(), c, c + n);
        return *this;
    }
    Writer &text(std::string_view s)
    {
        put(static_cast<std::uint32_t>(s.size()));
        return bytes(s.data(), s.size());
    }
    Writer &meta(const Meta &m)
    {
        put(static_cast<std::uint32_t>(m.dims.size()));
        for (std::int64_t d : m.dims)
            put(d);
        return put(m.flags);
    }
    std::vector<char> &body() { return body_; }
    void clear() { body_.clear(); }

private:
    std::vector<char> body_;
};

// Reads values from a message body. Reading past its end gives zeros and
// marks the body as malformed; complete() says whether the body held what
// was read and nothing more.
class Reader
{
public:
    Reader(const char *data, std::size_t size) : p_(data), end_(data + size) {}
    template <typename T>
    T get()
    {
        T v{};
        if (static_cast<std::size_t>(end_ - p_) >= sizeof v) {
            std::memcpy(&v, p_, sizeof v);
            p_ += sizeof v;
        } else {
            fail();
        }
        return v;
    }
    // The next n bytes, or nullptr when the body holds fewer.
    const char *bytes(std::size_t n)
    {
        if (static_cast<std::size_t>(end_ - p_) < n) {
            fail();
            return nullptr;
        }
        const char *at = p_;
        p_ += n;
        return at;
    }
    std::string text()
    {
        const auto n = get<std::uint32_t>();
        const char *at = bytes(n);
        return at ? std::string(at, n) : std::string();
    }
    // A meta whose dimensions and flags are not well formed marks the body
    // as malformed.
    Meta meta()
    {
        Meta m;
        const auto n = get<std::uint32_t>();
        if (n > kMostDims) {
            fail();
            return m;
        }
        // Reserved at once: one allocation, where growing would take two
        // for the usual two dimensions. n is checked above.
        m.dims.reserve(n);
        for (std::uint32_t k = 0; k < n && !failed_; ++k)
            m.dims.push_back(get<std::int64_t>());
        m.flags = get<std::uint32_t>();
        if (!m.well_formed()) {
            fail();
            return Meta{};
        }
        return m;
    }
    // Marks the body as malformed, as a check of what was read found it.
    void fail()
    {
        failed_ = true;
        p_ = end_;
    }
    bool failed() const { return failed_; }
    bool complete() const { return !failed_ && p_ == end_; }

private:
    const char *p_;
    const char *end_;
    bool failed_ = false;
};

// A received body: grown without being filled, since every byte of it is
// written by the receive that follows.
class Buffer
{
public:
    char *data() { return data_.get(); }
    const char *data() const { return data_.get(); }
    std::size_t size() const { return size_; }
    // False when the memory cannot be had.
    bool resize(std::size_t n)
    {
        if (n > capacity_) {
            std::unique_ptr<char[]> more(new (std::nothrow) char[n]);
            if (!more)
                return false;
            data_ = std::move(more);
            capacity_ = n;
        }
        size_ = n;
        return true;
    }
    // Lets go of a very large body once it has been read; one of a few
    // megabytes is kept for the next.
    void shrink()
    {
        if (capacity_ > (std::size_t{1} << 26)) {
            data_.reset();
            capacity_ = size_ = 0;
        }
    }
    Reader reader() const { return Reader(data_.get(), size_); }

private:
    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

// Bytes of a message to send, as they stand where they are.
struct Span
{
    const void *data;
    std::size_t size;
};

inline Span span_of(const std::vector<char> &v)
{
    return {v.data(), v.size()};
}

using Clock = std::chrono::steady_clock;

// When a wait gives up; none means never.
struct Deadline
{
    Clock::time_point at{};
    bool limited = false;

    static Deadline none() { return {}; }
    // ms milliseconds from now; negative for none.
    static Deadline after(int ms)
    {
        return ms < 0 ? none() : Deadline{Clock::now() + std::chrono::milliseconds(ms), true};
    }
};

// Whether a send wakes a reader that sleeps: kLater leaves a short message,
// where both sides share one CPU, for the reader to find with the next one
// that wakes it (or at its next look).
enum class Wake { kNow, kLater };

// kMalformed: the frame's header cannot be right (its size past what the
// receiver takes, a reserved field set); nothing of its body was read.
enum class Received { kOk, kClosed, kTimeout, kMalformed };

struct Rings;

// True when the other end of socket has closed; async-signal-safe. What
// waits on the socket (a descriptor beside a large message) is not an end.
bool socket_closed(int socket);

// One side's end of the channel.
class Channel
{
public:
    // The shared memory both sides map, as a descriptor to hand on; -1 on
    // failure (EFBIG: the file-size limit leaves no room for it).
    static int make_rings();

    // Maps the rings; the library sends on the first ring, the worker on
    // the second. peer is this side's end of the socket pair.
    Channel(int rings_fd, int peer, bool worker);
    ~Channel();
    Channel(const Channel &) = delete;
    Channel &operator=(const Channel &) = delete;

    bool ok() const { return out_ != nullptr; }

    // Sends one message of the given parts in order: kClosed when the other
    // side has gone, kTimeout when it did not make room in time, kMalformed
    // (before anything is sent) when the body is larger than kMostBody.
    // The message shows whole to the reader, with one wake-up, when it
    // fits the ring.
    Received send(Op op, std::initializer_list<Span> parts, Deadline deadline, Wake wake = Wake::kNow);
    Received send(Op op, const std::vector<char> &body, Deadline deadline)
    {
        return send(op, {span_of(body)}, deadline);
    }

    // Writes bytes into the ring as they stand, with no frame around them.
    Received write(const void *data, std::size_t size, Deadline deadline);

    // Receives one message into op and body; a body larger than most is
    // refused before anything of it is read or allocated.
    Received receive(Op &op, Buffer &body, std::uint64_t most, Deadline deadline);

    // The same in steps, for a body read straight to where it belongs: the
    // header, then the body's bytes in as many pieces as the reader likes.
    Received receive_header(Op &op, std::uint64_t &size, std::uint64_t most, Deadline deadline);
    Received receive_bytes(void *to, std::size_t size, Deadline deadline);

    // True once the other side has closed its end of the socket pair.
    bool peer_gone() const;

    // The worker's side: marks in shared memory, through the kernel, when
    // this process ends, so that the other side sees it without a system
    // call; for the thread that calls it.
    void mark_when_gone();
    // True when the other side is known to have ended: by its mark, or by
    // the socket while it has made none.
    bool peer_left() const;

private:
    template <typename Ready>
    Received wait_until(Ready ready, std::atomic<std::uint32_t> &word, std::atomic<std::uint32_t> &sleeps,
                        Deadline deadline, bool spin);
    Received read(char *p, std::size_t left, Deadline deadline);
    Received write_parts(Span first, std::initializer_list<Span> rest, Deadline deadline, bool wake);
    Received send_through_region(Op op, std::initializer_list<Span> parts, std::uint64_t size, std::uint64_t offset,
                                 Deadline deadline, bool wake);

    void publish_running();
    bool worth_spinning(Clock::time_point start);
    bool move_off(int cpu);

    static char *bytes_of(struct Ring *ring);

    void *map_ = nullptr;
    struct Ring *out_ = nullptr;
    struct Ring *in_ = nullptr;
    std::uint32_t ring_bytes_ = 0;
    // Owned by whoever made the channel; a number that no longer names the
    // socket counts as the other side gone.
    FdIdentity peer_;
    // False when this side has one CPU to run on (which the other then
    // shares): a spin would only keep the other side from running.
    bool spins_ = false;
    // The worker's side moves off the CPU the library's side runs on.
    bool worker_ = false;
    Clock::time_point moved_at_{};
    // Where the reader of the outgoing ring was last seen to be.
    std::uint32_t seen_tail_ = 0;
    // The body under way that came as a mapping of its own.
    std::unique_ptr<bulk::Incoming> incoming_;
    // The library's region, or the worker's view of it.
    std::unique_ptr<bulk::Region> region_;
    std::unique_ptr<bulk::RegionView> region_view_;
};

// n descriptors through a Unix socket, with one byte beside them; false
// when the message did not go.
bool send_descriptors(int socket, const int *fds, std::size_t n);
// The n descriptors of one such message (close-on-exec); false when the
// peer has gone or sent something else (or, with wait false, nothing is
// there yet), and then none is kept.
bool receive_descriptors(int socket, int *fds, std::size_t n, bool wait = true);

inline bool send_descriptors(int socket, const int (&fds)[2])
{
    return send_descriptors(socket, fds, 2);
}
inline bool receive_descriptors(int socket, int (&fds)[2])
{
    return receive_descriptors(socket, fds, 2);
}

} // namespace kernova::channel
