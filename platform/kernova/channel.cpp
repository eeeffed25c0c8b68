#include "channel.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <linux/futex.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace kernova::channel {

// A byte ring with one writer and one reader. Positions count bytes for
// ever (mod 2^32); the ring's size is a power of two.
struct Ring
{
    static constexpr std::uint32_t kSize = 1u << 22;
    alignas(64) std::atomic<std::uint32_t> head{0}; // written up to here
    std::atomic<std::uint32_t> reader_sleeps{0};
    alignas(64) std::atomic<std::uint32_t> tail{0}; // read up to here
    std::atomic<std::uint32_t> writer_sleeps{0};
    alignas(64) char data[kSize];
};

namespace {

using Clock = std::chrono::steady_clock;

// How long a side spins on the ring before it sleeps: a reply to a short
// call comes within microseconds, and a sleep and a wake-up cost far more.
constexpr auto kSpin = std::chrono::microseconds(200);
// While asleep, a side wakes this often to see whether the other has gone
// or its time is up; an idle worker, waiting with no limit, wakes seldom.
constexpr int kNapMs = 20;
constexpr int kIdleNapMs = 250;

void futex_wait(std::atomic<std::uint32_t> &word, std::uint32_t seen, int ms)
{
    timespec t{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
    syscall(SYS_futex, reinterpret_cast<std::uint32_t *>(&word), FUTEX_WAIT, seen, &t, nullptr, 0);
}

void futex_wake(std::atomic<std::uint32_t> &word)
{
    syscall(SYS_futex, reinterpret_cast<std::uint32_t *>(&word), FUTEX_WAKE, INT_MAX, nullptr, nullptr, 0);
}

// True once the other side has closed its end of the socket pair.
bool gone(int peer)
{
    pollfd p{peer, POLLIN, 0};
    return poll(&p, 1, 0) > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

enum class Wait { kReady, kGone, kTimeout };

// Waits until ready() holds: spinning first, then in naps on word, which
// the other side changes and wakes; every nap looks whether it has gone.
template <typename Ready>
Wait wait_until(Ready ready, std::atomic<std::uint32_t> &word, std::atomic<std::uint32_t> &sleeps, int peer,
                Clock::time_point deadline, bool limited)
{
    if (ready())
        return Wait::kReady;
    // The clock is read only now and then: reading it costs more than
    // looking at the ring.
    const auto spin_end = Clock::now() + kSpin;
    do {
        for (int k = 0; k < 64; ++k) {
            if (ready())
                return Wait::kReady;
            __builtin_ia32_pause();
        }
    } while (Clock::now() < spin_end);
    for (;;) {
        const std::uint32_t seen = word.load();
        sleeps.store(1);
        if (ready()) {
            sleeps.store(0);
            return Wait::kReady;
        }
        int nap = limited ? kNapMs : kIdleNapMs;
        if (limited) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) {
                sleeps.store(0);
                return Wait::kTimeout;
            }
            nap = static_cast<int>(std::min<long long>(left, nap));
        }
        futex_wait(word, seen, nap);
        sleeps.store(0);
        if (ready())
            return Wait::kReady;
        if (gone(peer))
            return ready() ? Wait::kReady : Wait::kGone;
    }
}

} // namespace

int Channel::make_rings()
{
    const int fd = static_cast<int>(syscall(SYS_memfd_create, "kernova-rings", 0));
    if (fd < 0)
        return -1;
    if (ftruncate(fd, 2 * static_cast<off_t>(sizeof(Ring))) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

Channel::Channel(int rings_fd, int peer, bool worker) : peer_(peer)
{
    void *m = mmap(nullptr, 2 * sizeof(Ring), PROT_READ | PROT_WRITE, MAP_SHARED, rings_fd, 0);
    if (m == MAP_FAILED)
        return;
    map_ = m;
    Ring *first = static_cast<Ring *>(m);
    out_ = worker ? first + 1 : first;
    in_ = worker ? first : first + 1;
}

Channel::~Channel()
{
    if (map_)
        munmap(map_, 2 * sizeof(Ring));
}

bool Channel::send(Op op, const std::vector<char> &body)
{
    if (!out_)
        return false;
    Header h{op, static_cast<std::uint32_t>(body.size())};
    const char *parts[2] = {reinterpret_cast<const char *>(&h), body.data()};
    const std::size_t sizes[2] = {sizeof h, body.size()};
    Ring &r = *out_;
    for (int k = 0; k < 2; ++k) {
        const char *p = parts[k];
        std::size_t left = sizes[k];
        while (left > 0) {
            const std::uint32_t head = r.head.load(std::memory_order_relaxed);
            const auto room = [&] { return Ring::kSize - (head - r.tail.load(std::memory_order_acquire)); };
            if (room() == 0 && wait_until([&] { return room() > 0; }, r.tail, r.writer_sleeps, peer_, {}, false) !=
                                   Wait::kReady)
                return false;
            const std::size_t n = std::min<std::size_t>({left, room(), Ring::kSize - (head & (Ring::kSize - 1))});
            std::copy_n(p, n, r.data + (head & (Ring::kSize - 1)));
            r.head.store(head + static_cast<std::uint32_t>(n), std::memory_order_seq_cst);
            if (r.reader_sleeps.load(std::memory_order_seq_cst))
                futex_wake(r.head);
            p += n;
            left -= n;
        }
    }
    return true;
}

Received Channel::receive(Op &op, std::vector<char> &body, int timeout_ms)
{
    if (!in_)
        return Received::kClosed;
    const bool limited = timeout_ms >= 0;
    const auto deadline = Clock::now() + std::chrono::milliseconds(limited ? timeout_ms : 0);
    Ring &r = *in_;
    const auto read = [&](char *p, std::size_t left) {
        while (left > 0) {
            const std::uint32_t tail = r.tail.load(std::memory_order_relaxed);
            const auto ready = [&] { return r.head.load(std::memory_order_acquire) - tail; };
            if (ready() == 0) {
                const Wait w = wait_until([&] { return ready() > 0; }, r.head, r.reader_sleeps, peer_, deadline, limited);
                if (w == Wait::kGone)
                    return Received::kClosed;
                if (w == Wait::kTimeout)
                    return Received::kTimeout;
            }
            const std::size_t n = std::min<std::size_t>({left, ready(), Ring::kSize - (tail & (Ring::kSize - 1))});
            std::copy_n(r.data + (tail & (Ring::kSize - 1)), n, p);
            r.tail.store(tail + static_cast<std::uint32_t>(n), std::memory_order_seq_cst);
            if (r.writer_sleeps.load(std::memory_order_seq_cst))
                futex_wake(r.tail);
            p += n;
            left -= n;
        }
        return Received::kOk;
    };
    Header h{};
    Received got = read(reinterpret_cast<char *>(&h), sizeof h);
    if (got != Received::kOk)
        return got;
    op = static_cast<Op>(h.op);
    body.resize(h.size);
    return read(body.data(), h.size);
}

} // namespace kernova::channel
