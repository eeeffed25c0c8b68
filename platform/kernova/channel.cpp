#include "channel.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

namespace kernova::channel {
namespace {

using Clock = std::chrono::steady_clock;

// Waits until fd can be read; false on timeout. A negative limit waits for
// ever.
bool wait_readable(int fd, Clock::time_point deadline, bool limited)
{
    for (;;) {
        int wait = -1;
        if (limited) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0)
                return false;
            wait = static_cast<int>(std::min<long long>(left, 1 << 30));
        }
        pollfd p{fd, POLLIN, 0};
        const int r = poll(&p, 1, wait);
        if (r > 0)
            return true;
        if (r == 0)
            return false;
        if (errno != EINTR)
            return true; // the read that follows reports the fault
    }
}

// A reply to a short request comes within microseconds; waiting for it in
// poll would cost a sleep and a wake-up each, so the reader tries again for
// this long first.
constexpr auto kSpin = std::chrono::microseconds(50);

Received read_full(int fd, char *p, std::size_t n, Clock::time_point deadline, bool limited)
{
    const auto spin_until = Clock::now() + kSpin;
    while (n > 0) {
        const ssize_t r = recv(fd, p, n, MSG_DONTWAIT);
        if (r > 0) {
            p += r;
            n -= static_cast<std::size_t>(r);
            continue;
        }
        if (r == 0)
            return Received::kClosed;
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return Received::kClosed;
        if (Clock::now() < spin_until)
            continue;
        if (!wait_readable(fd, deadline, limited))
            return Received::kTimeout;
    }
    return Received::kOk;
}

} // namespace

bool send(int fd, Op op, const std::vector<char> &body)
{
    Header h{op, static_cast<std::uint32_t>(body.size())};
    iovec parts[2] = {{&h, sizeof h}, {const_cast<char *>(body.data()), body.size()}};
    std::size_t left = sizeof h + body.size();
    int first = 0;
    while (left > 0) {
        msghdr m{};
        m.msg_iov = parts + first;
        m.msg_iovlen = static_cast<std::size_t>(2 - first);
        const ssize_t w = sendmsg(fd, &m, MSG_NOSIGNAL);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        left -= static_cast<std::size_t>(w);
        auto done = static_cast<std::size_t>(w);
        while (first < 2 && done >= parts[first].iov_len) {
            done -= parts[first].iov_len;
            ++first;
        }
        if (first < 2) {
            parts[first].iov_base = static_cast<char *>(parts[first].iov_base) + done;
            parts[first].iov_len -= done;
        }
    }
    return true;
}

Received receive(int fd, Op &op, std::vector<char> &body, int timeout_ms)
{
    const bool limited = timeout_ms >= 0;
    const auto deadline = Clock::now() + std::chrono::milliseconds(limited ? timeout_ms : 0);
    Header h{};
    Received r = read_full(fd, reinterpret_cast<char *>(&h), sizeof h, deadline, limited);
    if (r != Received::kOk)
        return r;
    op = static_cast<Op>(h.op);
    body.resize(h.size);
    return read_full(fd, body.data(), h.size, deadline, limited);
}

} // namespace kernova::channel
