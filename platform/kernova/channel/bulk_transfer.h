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

#include "channel/wall.h"

#include "channel/channel.h"
#include "common/owned_fd.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace kernova::bulk {

// The largest message sent so: the file is memory beside the sender's own
// copy until the receiver has read it, and a larger message (a matrix past
// what the worker's memory holds, mostly) crosses the ring as before.
inline constexpr std::uint64_t kMostBytes = std::uint64_t{1} << 28;

// True when this process's file-size limit lets a file, a memory file
// too, be size bytes long: past it the kernel would end the process with
// SIGXFSZ, so nothing larger is made.
bool within_file_size_limit(std::uint64_t size);

// A new sealed memfd holding the parts' bytes in order; -1 on failure
// (the caller then sends through the ring).
int sealed_copy(std::initializer_list<channel::Span> parts, std::uint64_t size);

// The library's messages to the worker of up to this size go through a
// region of memory both keep mapped for as long as the channel lasts: its
// pages are had once and stay, so a large argument costs one copy on each
// side and no page taken or given back per call. Only the library writes
// it, and never reads it: the worker, which may be hostile, can change
// nothing the library relies on.
inline constexpr std::uint64_t kRegionBytes = std::uint64_t{1} << 26;

// The library's side of the region, made at its first use.
class Region
{
public:
    Region() = default;
    ~Region();
    Region(const Region &) = delete;
    Region &operator=(const Region &) = delete;

    // Where a message of size bytes may be written now, given how many of
    // those placed before the reader says it has done with: the start when
    // it has done with all of them, else after the last; -1 when it does
    // not fit (the caller then sends it otherwise). The count is the
    // reader's word: one that lies only has its own messages overwritten.
    std::int64_t place(std::uint64_t size, std::uint64_t done);
    char *at(std::uint64_t offset) { return map_ + offset; }
    // The descriptor to send with the first message placed, -1 once sent.
    int unsent_fd() const { return sent_fd_ ? -1 : fd_.get(); }
    void fd_sent() { sent_fd_ = true; }
    // The bytes ever copied in, counted here rather than read back from
    // memory the worker may write; wrote(n) adds n and gives the new count.
    std::uint64_t written() const { return written_; }
    std::uint64_t wrote(std::uint64_t n) { return written_ += n; }

private:
    bool make();

    // The program that loaded the library may put a file of its own at
    // this number once it has been sent: that one is never closed here.
    OwnedFd fd_;
    char *map_ = nullptr;
    std::uint64_t next_ = 0;
    std::uint64_t placed_ = 0;
    std::uint64_t written_ = 0;
    bool tried_ = false;
    bool sent_fd_ = false;
};

// The worker's view of the library's region.
class RegionView
{
public:
    RegionView() = default;
    ~RegionView() { reset(); }
    RegionView(const RegionView &) = delete;
    RegionView &operator=(const RegionView &) = delete;

    // Takes fd (closing it when refused) when it is a memfd sealed against
    // shrinking; mapped where the address space allows, else read by pread.
    bool adopt(int fd);
    bool active() const { return fd_ >= 0; }
    // True when [offset, offset + n) lies inside the region.
    bool holds(std::uint64_t offset, std::uint64_t n) const { return offset <= size_ && n <= size_ - offset; }
    bool copy(void *to, std::uint64_t offset, std::size_t n) const;

private:
    void reset();

    int fd_ = -1;
    const char *map_ = nullptr;
    std::uint64_t size_ = 0;
};

// A received body, read from its memfd or from the region.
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
    // The body of size bytes at offset in region, which must hold it, its
    // first byte the region's start-th written; done counts the region's
    // bodies this side has done with, read or not.
    bool open(const RegionView &region, std::uint64_t offset, std::uint64_t size, std::uint64_t start,
              std::atomic<std::uint64_t> &done);
    bool active() const { return fd_ >= 0 || region_; }
    bool in_region() const { return region_ != nullptr; }
    // Of a body in the region: how many of its bytes not yet taken have
    // landed, once written bytes in all have.
    std::uint64_t landed(std::uint64_t written) const
    {
        const std::uint64_t taken = start_ + at_;
        return written <= taken ? 0 : std::min(written - taken, left());
    }
    std::uint64_t left() const { return size_ - at_; }
    // Copies the next n bytes to to; false when fewer are left.
    bool take(void *to, std::size_t n);
    void reset();

private:
    int fd_ = -1;
    const RegionView *region_ = nullptr;
    std::atomic<std::uint64_t> *done_ = nullptr;
    std::uint64_t offset_ = 0;
    std::uint64_t start_ = 0;
    std::uint64_t size_ = 0;
    std::uint64_t at_ = 0;
};

} // namespace kernova::bulk
