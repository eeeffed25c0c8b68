#include "channel/channel.h"

#include "channel/bulk_transfer.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <linux/futex.h>
#include <sys/types.h>
#include <poll.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace kernova::channel {

// A byte ring with one writer and one reader. Positions count bytes for
// ever (mod 2^32); the ring's bytes, a power of two of them, follow it.
struct Ring
{
    alignas(64) std::atomic<std::uint32_t> head{0}; // written up to here
    std::atomic<std::uint32_t> reader_sleeps{0};
    alignas(64) std::atomic<std::uint32_t> tail{0}; // read up to here
    std::atomic<std::uint32_t> writer_sleeps{0};
    // The CPU the writer last ran on, plus one, while it runs; 0 while it
    // sleeps. Only a hint for whether waiting on it is worth a spin.
    alignas(64) std::atomic<std::uint32_t> writer_on{0};
    // The writer's thread id, as a robust futex of the writer's, which the
    // kernel marks FUTEX_OWNER_DIED when the writer ends, however it ends;
    // 0 until the writer has set it. Written by the worker only.
    alignas(64) std::atomic<std::uint32_t> writer_alive{0};
    // In the worker's ring: how many bodies from the library's region it
    // has done with.
    alignas(64) std::atomic<std::uint64_t> region_done{0};
    // In the library's ring: the bytes it has ever copied into its region,
    // told as it copies, so that the worker copies each piece out while
    // the next goes in; turn changes with each, for the worker to sleep on.
    alignas(64) std::atomic<std::uint64_t> region_written{0};
    std::atomic<std::uint32_t> region_turn{0};
    std::atomic<std::uint32_t> region_sleeps{0};
};

static_assert(sizeof(Ring) % 64 == 0);

namespace {

// The longest a wait spins while the other side runs on another CPU, or
// sleeps: a reply to a short call comes within microseconds, and a side
// that does not come within this is busy or preempted, and is slept on.
// One that sleeps may have just been woken: on a loaded machine it takes
// tens of microseconds to run, and a side that slept on it then would make
// both sleep on every call from then on.
constexpr std::int64_t kMostSpinNs = 50000;
// Bytes copied into or out of a ring before the other side is told: a large
// message is copied by both sides at once, a piece apart.
constexpr std::size_t kMostPiece = std::size_t{1} << 18;
// The largest message left for the reader to find, unwoken.
constexpr std::size_t kMostLaterBytes = std::size_t{1} << 12;
// Bytes copied into the region before the worker is told.
constexpr std::size_t kRegionPiece = std::size_t{1} << 16;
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

// With one CPU to run on, a spin only keeps the other side from running.
bool several_cpus()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return sysconf(_SC_NPROCESSORS_ONLN) > 1;
    return CPU_COUNT(&set) > 1;
}

void pause_briefly()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

// The smallest rings the file-size limit may leave.
constexpr std::uint32_t kLeastRingBytes = 1u << 12;

// The bytes of the shared memory holding two rings of bytes each.
std::uint64_t rings_size(std::uint32_t bytes)
{
    return 2 * (sizeof(Ring) + std::uint64_t{bytes});
}

} // namespace

char *Channel::bytes_of(Ring *ring)
{
    return reinterpret_cast<char *>(ring) + sizeof(Ring);
}

int Channel::make_rings()
{
    // As large as the host's file-size limit lets a memory file be, which
    // a small limit makes smaller: a host under it still starts.
    std::uint32_t bytes = kRingBytes;
    while (bytes > kLeastRingBytes && !bulk::within_file_size_limit(rings_size(bytes)))
        bytes /= 2;
    if (!bulk::within_file_size_limit(rings_size(bytes))) {
        errno = EFBIG;
        return -1;
    }
    const int fd = static_cast<int>(syscall(SYS_memfd_create, "kernova-rings", 0));
    if (fd < 0)
        return -1;
    if (ftruncate(fd, static_cast<off_t>(rings_size(bytes))) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

Channel::Channel(int rings_fd, int peer, bool worker)
    : peer_(peer), worker_(worker), incoming_(std::make_unique<bulk::Incoming>())
{
    if (worker)
        region_view_ = std::make_unique<bulk::RegionView>();
    else
        region_ = std::make_unique<bulk::Region>();
    // The rings' size, as the library made them.
    struct stat st {};
    if (fstat(rings_fd, &st) != 0 || st.st_size <= static_cast<off_t>(2 * sizeof(Ring)))
        return;
    const std::uint64_t bytes = static_cast<std::uint64_t>(st.st_size) / 2 - sizeof(Ring);
    if (bytes < kLeastRingBytes || bytes > kRingBytes || (bytes & (bytes - 1)) != 0 ||
        rings_size(static_cast<std::uint32_t>(bytes)) != static_cast<std::uint64_t>(st.st_size))
        return;
    void *m = mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ | PROT_WRITE, MAP_SHARED, rings_fd, 0);
    if (m == MAP_FAILED)
        return;
    map_ = m;
    ring_bytes_ = static_cast<std::uint32_t>(bytes);
    char *first = static_cast<char *>(m);
    char *second = first + sizeof(Ring) + ring_bytes_;
    out_ = reinterpret_cast<Ring *>(worker ? second : first);
    in_ = reinterpret_cast<Ring *>(worker ? first : second);
    spins_ = several_cpus();
    publish_running();
}

// Leaves this CPU for another this process may run on, once in a while:
// the other side runs here, woken onto this CPU as the scheduler does, and
// the two would take turns on it.
bool Channel::move_off(int cpu)
{
    const auto now = Clock::now();
    if (now - moved_at_ < std::chrono::milliseconds(1))
        return false;
    moved_at_ = now;
    cpu_set_t all;
    CPU_ZERO(&all);
    if (cpu < 0 || sched_getaffinity(0, sizeof all, &all) != 0 || CPU_COUNT(&all) < 2)
        return false;
    cpu_set_t others = all;
    CPU_CLR(cpu, &others);
    if (sched_setaffinity(0, sizeof others, &others) != 0)
        return false;
    sched_setaffinity(0, sizeof all, &all);
    publish_running();
    return true;
}

void Channel::publish_running()
{
    const int cpu = sched_getcpu();
    out_->writer_on.store(cpu < 0 ? 1u : static_cast<std::uint32_t>(cpu) + 1, std::memory_order_relaxed);
}

// Whether a wait that began at start should go on spinning: only while the
// other side runs on another CPU (or has just been woken), never past the
// longest spin. On the CPU the other side needs, a spin only delays it: the
// worker then moves to another CPU, the library's side sleeps.
bool Channel::worth_spinning(Clock::time_point start)
{
    const int cpu = sched_getcpu();
    const std::uint32_t mine = cpu < 0 ? 0u : static_cast<std::uint32_t>(cpu) + 1;
    // Written only when it changes: the other side reads it as it spins.
    if (out_->writer_on.load(std::memory_order_relaxed) != (mine == 0 ? 1u : mine))
        out_->writer_on.store(mine == 0 ? 1u : mine, std::memory_order_relaxed);
    const std::uint32_t peer = in_->writer_on.load(std::memory_order_relaxed);
    if (peer != 0 && peer == mine && !(worker_ && move_off(cpu)))
        return false;
    const auto spun = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count();
    return spun < kMostSpinNs;
}

Channel::~Channel()
{
    if (map_)
        munmap(map_, static_cast<std::size_t>(rings_size(ring_bytes_)));
}

void Channel::mark_when_gone()
{
    if (!out_)
        return;
    // This thread's robust list holds the one word: the kernel's own list
    // walk at exit is what marks it, even after SIGKILL. It takes the place
    // of the C library's list, which serves robust mutexes shared with other
    // processes; the worker shares none.
    static robust_list entry;
    static robust_list_head list;
    out_->writer_alive.store(static_cast<std::uint32_t>(gettid()) & FUTEX_TID_MASK);
    entry.next = &list.list;
    list.list.next = &entry;
    list.futex_offset = reinterpret_cast<char *>(&out_->writer_alive) - reinterpret_cast<char *>(&entry);
    list.list_op_pending = nullptr;
    if (syscall(SYS_set_robust_list, &list, sizeof list) != 0)
        out_->writer_alive.store(0);
}

bool Channel::peer_left() const
{
    // A word the other side never set (or cleared) proves nothing: then the
    // socket is asked. A word that lies costs the liar its next call only,
    // which finds it gone as it waits.
    const std::uint32_t alive = in_ ? in_->writer_alive.load(std::memory_order_acquire) : 0;
    if (alive == 0)
        return peer_gone();
    return (alive & FUTEX_OWNER_DIED) != 0;
}

bool socket_closed(int socket)
{
    pollfd p{socket, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0)
        return false;
    if (p.revents & (POLLHUP | POLLERR | POLLNVAL))
        return true;
    char c;
    return (p.revents & POLLIN) && recv(socket, &c, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

bool Channel::peer_gone() const
{
    return !peer_.valid() || socket_closed(peer_.get());
}

// Waits until ready() holds: spinning first (if spin) while the other side runs
// elsewhere, then in naps on word, which the other side changes and wakes;
// every nap looks whether the other side has gone.
template <typename Ready>
Received Channel::wait_until(Ready ready, std::atomic<std::uint32_t> &word, std::atomic<std::uint32_t> &sleeps,
                             Deadline deadline, bool spin)
{
    if (ready())
        return Received::kOk;
    if (spin) {
        const auto start = Clock::now();
        // The clock and the CPU are looked at only now and then: that costs
        // more than looking at the ring.
        do {
            for (int k = 0; k < 32; ++k) {
                if (ready())
                    return Received::kOk;
                pause_briefly();
            }
        } while (worth_spinning(start));
    }
    for (;;) {
        const std::uint32_t seen = word.load();
        out_->writer_on.store(0, std::memory_order_relaxed);
        sleeps.store(1);
        if (ready()) {
            sleeps.store(0);
            publish_running();
            return Received::kOk;
        }
        int nap = deadline.limited ? kNapMs : kIdleNapMs;
        if (deadline.limited) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline.at - Clock::now()).count();
            if (left <= 0) {
                sleeps.store(0);
                publish_running();
                return Received::kTimeout;
            }
            nap = static_cast<int>(std::min<long long>(left, nap));
        }
        futex_wait(word, seen, nap);
        sleeps.store(0);
        publish_running();
        if (ready())
            return Received::kOk;
        if (peer_gone())
            return ready() ? Received::kOk : Received::kClosed;
    }
}

// Copies the parts into the ring one after the other and makes them
// visible in as few steps as it can: all at once when they fit (one wake of
// a sleeping reader for the whole message), else a piece at a time, so that
// both sides copy a large message at once. A full ring is a large message
// under way: the other side copies for a while, so this side sleeps at once,
// until a quarter of the ring (or what is left to send) is free. With wake
// false, a message that fits is left for the reader to find when it next
// looks (or is next woken): a request that takes no reply need not cost
// the reader a wake-up of its own.
Received Channel::write_parts(Span first, std::initializer_list<Span> rest, Deadline deadline, bool wake)
{
    if (!out_)
        return Received::kClosed;
    Ring &r = *out_;
    std::uint32_t head = r.head.load(std::memory_order_relaxed);
    std::uint32_t shown = head;
    // The reader's position is looked at again only when the room last
    // seen does not hold the message: it lives on the reader's cache line.
    const std::uint32_t size_of_ring = ring_bytes_;
    char *const data = bytes_of(out_);
    const auto room = [&] { return size_of_ring - (head - seen_tail_); };
    const auto look = [&] { seen_tail_ = r.tail.load(std::memory_order_acquire); };
    const auto show = [&](bool wake_now) {
        r.head.store(head, std::memory_order_seq_cst);
        shown = head;
        if (wake_now && r.reader_sleeps.load(std::memory_order_seq_cst))
            futex_wake(r.head);
    };
    std::size_t left = first.size;
    for (const Span &s : rest)
        left += s.size;
    if (room() < left)
        look();
    const Span *next = rest.begin();
    for (Span s = first;; s = *next++) {
        const char *p = static_cast<const char *>(s.data);
        std::size_t size = s.size;
        while (size > 0) {
            if (room() == 0)
                look();
            if (room() == 0) {
                show(true);
                const std::size_t want = std::min<std::size_t>(left, size_of_ring / 4);
                const Received w = wait_until([&] { return look(), room() >= want; }, r.tail, r.writer_sleeps,
                                              deadline, false);
                if (w != Received::kOk)
                    return w;
            }
            const std::size_t n = std::min<std::size_t>(
                {size, room(), size_of_ring - (head & (size_of_ring - 1)), kMostPiece - (head - shown)});
            std::copy_n(p, n, data + (head & (size_of_ring - 1)));
            head += static_cast<std::uint32_t>(n);
            p += n;
            size -= n;
            left -= n;
            if (head - shown >= kMostPiece && left > 0)
                show(true);
        }
        if (next == rest.end())
            break;
    }
    show(wake);
    return Received::kOk;
}

Received Channel::write(const void *data, std::size_t size, Deadline deadline)
{
    return write_parts({data, size}, {}, deadline, true);
}

Received Channel::send(Op op, std::initializer_list<Span> parts, Deadline deadline, Wake wake)
{
    std::uint64_t size = 0;
    for (const Span &s : parts)
        size += s.size;
    if (size > kMostBody)
        return Received::kMalformed;
    // Only where both sides share one CPU: there the reader runs only once
    // this side waits, and an early wake-up is a switch there and back.
    // Elsewhere it is woken at once, and is running when the next request
    // comes.
    const bool later_allowed = wake == Wake::kLater && !spins_;
    // A message the ring cannot hold whole would cross piece by piece, each
    // piece a hand-off that may wait for the scheduler. From the library it
    // goes through the region while it fits there, with no wait for the
    // worker; else (and from the worker always) whole as a sealed memfd of
    // its own, its descriptor ahead of the frame on the socket.
    const bool large = sizeof(Header) + size > ring_bytes_ && peer_.valid();
    if (large && region_) {
        const std::int64_t offset = region_->place(size, in_->region_done.load(std::memory_order_acquire));
        if (offset >= 0)
            return send_through_region(op, parts, size, static_cast<std::uint64_t>(offset), deadline, !later_allowed);
    }
    if (large && size <= bulk::kMostBytes) {
        const int fd = bulk::sealed_copy(parts, size);
        if (fd >= 0) {
            const bool sent = send_descriptors(peer_.get(), &fd, 1);
            close(fd);
            if (!sent)
                return Received::kClosed;
            const Header h{op, kBulk, size};
            return write_parts({&h, sizeof h}, {}, deadline, !later_allowed);
        }
    }
    const Header h{op, 0, size};
    const bool later = later_allowed && sizeof h + size <= kMostLaterBytes;
    return write_parts({&h, sizeof h}, parts, deadline, !later);
}

// The frame goes first, then the parts into the region a piece at a time,
// each told as it lands: the worker copies out what has landed while this
// side copies in the rest, and this side never waits for it.
Received Channel::send_through_region(Op op, std::initializer_list<Span> parts, std::uint64_t size,
                                      std::uint64_t offset, Deadline deadline, bool wake)
{
    const int fd = region_->unsent_fd();
    if (fd >= 0) {
        if (!send_descriptors(peer_.get(), &fd, 1))
            return Received::kClosed;
        region_->fd_sent();
    }
    Ring &r = *out_;
    const Header h{op, fd >= 0 ? kRegionFd : kRegion, size};
    const std::uint64_t where[2] = {offset, region_->written()};
    if (const Received sent = write_parts({&h, sizeof h}, {{where, sizeof where}}, deadline, wake);
        sent != Received::kOk)
        return sent;
    char *to = region_->at(offset);
    for (const Span &s : parts)
        for (std::size_t at = 0; at < s.size;) {
            const std::size_t n = std::min(s.size - at, kRegionPiece);
            std::memcpy(to, static_cast<const char *>(s.data) + at, n);
            to += n;
            at += n;
            r.region_written.store(region_->wrote(n), std::memory_order_release);
            r.region_turn.fetch_add(1, std::memory_order_seq_cst);
            if (r.region_sleeps.load(std::memory_order_seq_cst))
                futex_wake(r.region_turn);
        }
    return Received::kOk;
}

Received Channel::read(char *p, std::size_t left, Deadline deadline)
{
    if (incoming_->in_region()) {
        // Copied out as it lands.
        Ring &r = *in_;
        const auto landed = [&] { return incoming_->landed(r.region_written.load(std::memory_order_acquire)); };
        while (left > 0) {
            if (landed() == 0) {
                const Received w =
                    wait_until([&] { return landed() > 0; }, r.region_turn, r.region_sleeps, deadline, spins_);
                if (w != Received::kOk)
                    return w;
            }
            const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, landed()));
            if (!incoming_->take(p, n))
                return Received::kMalformed;
            p += n;
            left -= n;
        }
        return Received::kOk;
    }
    if (incoming_->active())
        return incoming_->take(p, left) ? Received::kOk : Received::kMalformed;
    Ring &r = *in_;
    while (left > 0) {
        const std::uint32_t tail = r.tail.load(std::memory_order_relaxed);
        const auto ready = [&] { return r.head.load(std::memory_order_acquire) - tail; };
        if (ready() == 0) {
            const Received w = wait_until([&] { return ready() > 0; }, r.head, r.reader_sleeps, deadline, spins_);
            if (w != Received::kOk)
                return w;
        }
        // The other side cannot claim more than the ring holds.
        const std::uint32_t have = std::min(ready(), ring_bytes_);
        const std::size_t n =
            std::min<std::size_t>({left, have, ring_bytes_ - (tail & (ring_bytes_ - 1)), kMostPiece});
        std::copy_n(bytes_of(in_) + (tail & (ring_bytes_ - 1)), n, p);
        r.tail.store(tail + static_cast<std::uint32_t>(n), std::memory_order_seq_cst);
        if (r.writer_sleeps.load(std::memory_order_seq_cst))
            futex_wake(r.tail);
        p += n;
        left -= n;
    }
    return Received::kOk;
}

Received Channel::receive_header(Op &op, std::uint64_t &size, std::uint64_t most, Deadline deadline)
{
    if (!in_)
        return Received::kClosed;
    Header h{};
    const Received got = read(reinterpret_cast<char *>(&h), sizeof h, deadline);
    if (got != Received::kOk)
        return got;
    // What was left unread of a body before goes.
    incoming_->reset();
    // Only the library sends from its region.
    const bool from_region = region_view_ && (h.reserved == kRegion || h.reserved == kRegionFd);
    if ((h.reserved != 0 && h.reserved != kBulk && !from_region) || h.size > std::min(most, kMostBody))
        return Received::kMalformed;
    if (from_region) {
        std::uint64_t where[2] = {};
        const Received at = read(reinterpret_cast<char *>(where), sizeof where, deadline);
        if (at != Received::kOk)
            return at;
        int fd = -1;
        if (h.reserved == kRegionFd &&
            (!peer_.valid() || !receive_descriptors(peer_.get(), &fd, 1, false) || !region_view_->adopt(fd)))
            return Received::kMalformed;
        if (!incoming_->open(*region_view_, where[0], h.size, where[1], out_->region_done))
            return Received::kMalformed;
    }
    if (h.reserved == kBulk) {
        // Sent ahead of the frame, so it is there now or never.
        int fd = -1;
        if (!peer_.valid() || !receive_descriptors(peer_.get(), &fd, 1, false) || !incoming_->open(fd, h.size))
            return Received::kMalformed;
    }
    op = static_cast<Op>(h.op);
    size = h.size;
    return Received::kOk;
}

Received Channel::receive_bytes(void *to, std::size_t size, Deadline deadline)
{
    return in_ ? read(static_cast<char *>(to), size, deadline) : Received::kClosed;
}

Received Channel::receive(Op &op, Buffer &body, std::uint64_t most, Deadline deadline)
{
    std::uint64_t size = 0;
    const Received got = receive_header(op, size, most, deadline);
    if (got != Received::kOk)
        return got;
    if (!body.resize(static_cast<std::size_t>(size)))
        return Received::kMalformed;
    return read(body.data(), static_cast<std::size_t>(size), deadline);
}

namespace {

constexpr std::size_t kMostDescriptors = 2;

struct DescriptorMessage
{
    char byte = 0;
    iovec io{&byte, 1};
    alignas(cmsghdr) char control[CMSG_SPACE(kMostDescriptors * sizeof(int))] = {};
    msghdr m{};
    explicit DescriptorMessage(std::size_t n)
    {
        m.msg_iov = &io;
        m.msg_iovlen = 1;
        m.msg_control = control;
        m.msg_controllen = CMSG_SPACE(n * sizeof(int));
    }
};

} // namespace

bool send_descriptors(int socket, const int *fds, std::size_t n)
{
    if (n == 0 || n > kMostDescriptors)
        return false;
    DescriptorMessage d(n);
    cmsghdr *c = CMSG_FIRSTHDR(&d.m);
    c->cmsg_level = SOL_SOCKET;
    c->cmsg_type = SCM_RIGHTS;
    c->cmsg_len = CMSG_LEN(n * sizeof(int));
    std::memcpy(CMSG_DATA(c), fds, n * sizeof(int));
    ssize_t sent;
    do
        sent = sendmsg(socket, &d.m, MSG_NOSIGNAL);
    while (sent < 0 && errno == EINTR);
    return sent == 1;
}

bool receive_descriptors(int socket, int *fds, std::size_t n, bool wait)
{
    if (n == 0 || n > kMostDescriptors)
        return false;
    // Room for the most a message may carry: more than n shows as too many
    // rather than being cut off unseen.
    DescriptorMessage d(kMostDescriptors);
    ssize_t got;
    do
        got = recvmsg(socket, &d.m, MSG_CMSG_CLOEXEC | (wait ? 0 : MSG_DONTWAIT));
    while (got < 0 && errno == EINTR);
    cmsghdr *c = got == 1 && !(d.m.msg_flags & MSG_CTRUNC) ? CMSG_FIRSTHDR(&d.m) : nullptr;
    if (!c || c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS || c->cmsg_len != CMSG_LEN(n * sizeof(int)) ||
        CMSG_NXTHDR(&d.m, c) != nullptr) {
        // Whatever did come is closed.
        for (cmsghdr *x = got > 0 ? CMSG_FIRSTHDR(&d.m) : nullptr; x; x = CMSG_NXTHDR(&d.m, x))
            if (x->cmsg_level == SOL_SOCKET && x->cmsg_type == SCM_RIGHTS)
                for (std::size_t k = 0; k < (x->cmsg_len - CMSG_LEN(0)) / sizeof(int); ++k) {
                    int fd;
                    std::memcpy(&fd, CMSG_DATA(x) + k * sizeof(int), sizeof fd);
                    close(fd);
                }
        return false;
    }
    std::memcpy(fds, CMSG_DATA(c), n * sizeof(int));
    return true;
}

} // namespace kernova::channel
