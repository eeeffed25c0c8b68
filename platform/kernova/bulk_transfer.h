// A message too large for the ring crosses whole through a file of its own
// in memory (a memfd): the sender writes it once and seals it against any
// change of size or content, then hands over the descriptor beside the
// ring's frame; the receiver trusts it only once the kernel shows those
// seals and a size that is exactly the frame's, and reads each byte of it
// once, straight to where it belongs. So neither side waits for the other
// piece by piece, and a hostile sender cannot change, shrink or grow what
// the receiver reads. The receiver reads with pread rather than through a
// mapping: the kernel copies from its own view of the pages, which on a
// virtual machine is several times faster than faulting in a mapping.
#pragma once

#include "channel.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace kernova::bulk {

// The largest message sent so: the file is memory beside the sender's own
// copy until the receiver has read it, and a larger message (a matrix past
// what the worker's memory holds, mostly) crosses the ring as before.
inline constexpr std::uint64_t kMostBytes = std::uint64_t{1} << 28;

// A new sealed memfd holding the parts' bytes in order; -1 on failure
// (the caller then sends through the ring).
int sealed_copy(std::initializer_list<channel::Span> parts, std::uint64_t size);

// A received body, read from its mapping.
class Incoming
{
public:
    Incoming() = default;
    ~Incoming() { reset(); }
    Incoming(const Incoming &) = delete;
    Incoming &operator=(const Incoming &) = delete;

    // Takes fd (closing it when refused) when it is a sealed memfd of
    // exactly size bytes; false otherwise.
    bool open(int fd, std::uint64_t size);
    bool active() const { return fd_ >= 0; }
    std::uint64_t left() const { return size_ - at_; }
    // Copies the next n bytes to to; false when fewer are left.
    bool take(void *to, std::size_t n);
    void reset();

private:
    int fd_ = -1;
    std::uint64_t size_ = 0;
    std::uint64_t at_ = 0;
};

} // namespace kernova::bulk
