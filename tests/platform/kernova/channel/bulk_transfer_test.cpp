// The library's shared region for large messages to the worker, on its own:
// where each message goes, what the kernel keeps the worker from doing to
// the region, and which descriptors the worker's side refuses.
#include "channel/bulk_transfer.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <linux/memfd.h>
#include <string>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using kernova::bulk::Incoming;
using kernova::bulk::kRegionBytes;
using kernova::bulk::Region;
using kernova::bulk::RegionView;

namespace {

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;

struct Placement
{
    const char *what;
    std::uint64_t size;
    std::uint64_t done; // what the reader says it has done with
    std::int64_t offset;
};

// One region, message after message; offsets worked out by hand (64 MiB,
// each message starting on a 64-byte boundary).
const Placement kPlacements[] = {
    {"the first, at the start", 8 * kMiB, 0, 0},
    {"the reader not done: after it", 8 * kMiB + 1, 0, static_cast<std::int64_t>(8 * kMiB)},
    {"one of two done: after the last, aligned", 100, 1, static_cast<std::int64_t>(16 * kMiB + 64)},
    {"no room after the last", 48 * kMiB, 1, -1},
    {"all three done: at the start again", 48 * kMiB, 3, 0},
    {"exactly what is left", 16 * kMiB, 3, static_cast<std::int64_t>(48 * kMiB)},
    {"full", 1, 3, -1},
    {"all done: the whole region", kRegionBytes, 5, 0},
    {"larger than the region", kRegionBytes + 1, 6, -1},
    {"empty", 0, 6, -1},
    {"a count past what was placed proves nothing", 1, 1000, -1},
};

int memfd(unsigned flags)
{
    return static_cast<int>(syscall(SYS_memfd_create, "test", flags));
}

} // namespace

TEST(KernovaRegion, EachMessageGoesWhereNothingUnreadLies)
{
    Region region;
    for (const Placement &p : kPlacements) {
        SCOPED_TRACE(p.what);
        EXPECT_EQ(region.place(p.size, p.done), p.offset);
    }
}

// The worker holds the region's descriptor: the kernel, not the worker's
// good will, keeps every page the library writes to where it is.
TEST(KernovaRegion, TheKernelKeepsTheRegionsSizeAgainstTheWorker)
{
    Region region;
    ASSERT_EQ(region.place(kMiB, 0), 0);
    const int fd = dup(region.unsent_fd());
    ASSERT_GE(fd, 0);
    errno = 0;
    EXPECT_NE(ftruncate(fd, 0), 0);
    EXPECT_EQ(errno, EPERM);
    EXPECT_NE(ftruncate(fd, static_cast<off_t>(2 * kRegionBytes)), 0);
    EXPECT_NE(fcntl(fd, F_ADD_SEALS, F_SEAL_WRITE), 0) << "the seals can still be changed";
    EXPECT_EQ(lseek(fd, 0, SEEK_END), static_cast<off_t>(kRegionBytes));
    close(fd);
    region.fd_sent();
    EXPECT_EQ(region.unsent_fd(), -1);
}

TEST(KernovaRegion, WhatTheLibraryWritesIsWhatTheWorkerReads)
{
    Region region;
    const std::int64_t at = region.place(3 * kMiB, 0);
    ASSERT_EQ(at, 0);
    for (std::uint64_t k = 0; k < 3 * kMiB; ++k)
        region.at(0)[k] = static_cast<char>(k * 7 + 1);
    RegionView view;
    ASSERT_TRUE(view.adopt(dup(region.unsent_fd())));
    EXPECT_TRUE(view.holds(kRegionBytes, 0));
    EXPECT_FALSE(view.holds(kRegionBytes - 1, 2));
    EXPECT_FALSE(view.holds(kRegionBytes + 1, 0));

    // Read in two pieces; the body counts as done with once read whole.
    std::atomic<std::uint64_t> done{0};
    Incoming in;
    ASSERT_TRUE(in.open(view, kMiB, 2 * kMiB, 0, done));
    std::vector<char> got(2 * kMiB);
    ASSERT_TRUE(in.take(got.data(), kMiB));
    EXPECT_EQ(done.load(), 0u);
    EXPECT_FALSE(in.take(got.data(), kMiB + 1)) << "more than is left";
    ASSERT_TRUE(in.take(got.data() + kMiB, kMiB));
    EXPECT_EQ(done.load(), 1u);
    EXPECT_FALSE(in.active());
    int wrong = 0;
    for (std::uint64_t k = 0; k < 2 * kMiB; ++k)
        wrong += got[k] != static_cast<char>((k + kMiB) * 7 + 1);
    EXPECT_EQ(wrong, 0);

    // What of a body has landed, told by the count of the region's bytes
    // ever written: its own start is the 1000th.
    ASSERT_TRUE(in.open(view, 0, 500, 1000, done));
    EXPECT_EQ(in.landed(0), 0u);
    EXPECT_EQ(in.landed(1000), 0u);
    EXPECT_EQ(in.landed(1200), 200u);
    EXPECT_EQ(in.landed(5000), 500u);
    ASSERT_TRUE(in.take(got.data(), 300));
    EXPECT_EQ(in.landed(1200), 0u);
    EXPECT_EQ(in.landed(1450), 150u);
    in.reset();
    EXPECT_EQ(done.load(), 2u);

    // One left unread is done with as well: the library may write there again.
    ASSERT_TRUE(in.open(view, 0, 64, 0, done));
    in.reset();
    EXPECT_EQ(done.load(), 3u);
    EXPECT_FALSE(in.open(view, kRegionBytes - 8, 16, 0, done)) << "past the region's end";
    EXPECT_FALSE(in.active());
}

// What the worker's side takes for the region: a memfd that cannot shrink.
TEST(KernovaRegion, TheWorkerTakesOnlyAMemfdThatCannotShrink)
{
    const kntest::TempFolder folder("kernova-region");
    const int file = open((folder / "file").c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    ASSERT_GE(file, 0);
    ASSERT_EQ(ftruncate(file, 4096), 0);
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    close(pipe_ends[1]);
    const int unsealed = memfd(MFD_ALLOW_SEALING);
    const int grow_only = memfd(MFD_ALLOW_SEALING);
    const int empty = memfd(MFD_ALLOW_SEALING);
    for (int fd : {unsealed, grow_only})
        ASSERT_EQ(ftruncate(fd, 4096), 0);
    ASSERT_EQ(fcntl(grow_only, F_ADD_SEALS, F_SEAL_GROW), 0);
    ASSERT_EQ(fcntl(empty, F_ADD_SEALS, F_SEAL_SHRINK), 0);
    const struct
    {
        const char *what;
        int fd;
    } refused[] = {
        {"no descriptor", -1},
        {"a file on disk", file},
        {"a pipe", pipe_ends[0]},
        {"a memfd without seals", unsealed},
        {"a memfd that cannot grow but can shrink", grow_only},
        {"an empty memfd", empty},
    };
    for (const auto &r : refused) {
        SCOPED_TRACE(r.what);
        RegionView view;
        EXPECT_FALSE(view.adopt(r.fd));
        EXPECT_FALSE(view.active());
        std::atomic<std::uint64_t> done{0};
        Incoming in;
        EXPECT_FALSE(in.open(view, 0, 1, 0, done));
    }
}

// A worker whose memory limit leaves no room to map the region still reads
// what lies there, by pread.
TEST(KernovaRegion, AWorkerThatCannotMapTheRegionReadsItAllTheSame)
{
    Region region;
    ASSERT_EQ(region.place(kMiB, 0), 0);
    for (std::uint64_t k = 0; k < kMiB; ++k)
        region.at(0)[k] = static_cast<char>(k * 13 + 5);
    const int fd = dup(region.unsent_fd());
    ASSERT_GE(fd, 0);
    std::vector<char> got(kMiB);
    const pid_t pid = fork();
    if (pid == 0) {
        // Room for a few megabytes more than this process has mapped: far
        // less than the region.
        std::ifstream statm("/proc/self/statm");
        unsigned long pages = 0;
        statm >> pages;
        const rlim_t most = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + 8 * kMiB;
        const rlimit limit{most, most};
        if (setrlimit(RLIMIT_AS, &limit) != 0)
            _exit(2);
        if (mmap(nullptr, kRegionBytes, PROT_READ, MAP_SHARED, fd, 0) != MAP_FAILED)
            _exit(3); // the limit does not keep the mapping out
        RegionView view;
        std::atomic<std::uint64_t> done{0};
        Incoming in;
        if (!view.adopt(fd) || !in.open(view, 0, kMiB, 0, done) || !in.take(got.data(), kMiB))
            _exit(4);
        for (std::uint64_t k = 0; k < kMiB; ++k)
            if (got[k] != static_cast<char>(k * 13 + 5))
                _exit(5);
        _exit(done.load() == 1 ? 0 : 6);
    }
    close(fd);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: no limit set, 3: mapped under the limit, 4: not read, 5: wrong bytes";
}
