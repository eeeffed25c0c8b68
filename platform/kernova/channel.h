// The private channel between the library and its engine worker: framed
// messages through two rings in shared memory (one each way), so that a
// call and its reply cost no system call while both sides run; a side
// that waits long sleeps on a futex. A socket pair beside them only tells
// each side that the other has gone. Each request gets one reply, except
// kPut and kDestroy, which take none.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace kernova::channel {

// The descriptors the worker finds its end of the socket pair and the
// shared rings on.
inline constexpr int kWorkerFd = 3;
inline constexpr int kWorkerRingsFd = 4;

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
};

struct Header
{
    std::uint32_t op;
    std::uint32_t size;
};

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

    bool has(Flag f) const { return (flags & f) != 0; }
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

// Reads values from a message body; past its end every value is zero.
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
            p_ = end_;
        }
        return v;
    }
    // The next n bytes, or nullptr when the body holds fewer.
    const char *bytes(std::size_t n)
    {
        if (static_cast<std::size_t>(end_ - p_) < n) {
            p_ = end_;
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
    Meta meta()
    {
        Meta m;
        const auto n = get<std::uint32_t>();
        if (n > 64)
            return m;
        for (std::uint32_t k = 0; k < n; ++k)
            m.dims.push_back(get<std::int64_t>());
        m.flags = get<std::uint32_t>();
        return m;
    }

private:
    const char *p_;
    const char *end_;
};

enum class Received { kOk, kClosed, kTimeout };

struct Rings;

// One side's end of the channel.
class Channel
{
public:
    // The shared memory both sides map, as a descriptor to hand on; -1 on
    // failure.
    static int make_rings();

    // Maps the rings; the library sends on the first ring, the worker on
    // the second. peer is this side's end of the socket pair.
    Channel(int rings_fd, int peer, bool worker);
    ~Channel();
    Channel(const Channel &) = delete;
    Channel &operator=(const Channel &) = delete;

    bool ok() const { return out_ != nullptr; }

    // Sends one message; false when the other side is gone.
    bool send(Op op, const std::vector<char> &body);

    // Receives one message into op and body, waiting at most timeout_ms
    // (negative: no limit).
    Received receive(Op &op, std::vector<char> &body, int timeout_ms);

private:
    void *map_ = nullptr;
    struct Ring *out_ = nullptr;
    struct Ring *in_ = nullptr;
    int peer_ = -1;
};

} // namespace kernova::channel
