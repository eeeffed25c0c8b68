// Folders copied, moved and removed with all they hold, onto or over links
// to what the host and the engine run or load: each entry is judged as it is
// written or removed, a link followed as the judge follows it, so that a
// link to a kept file is refused and the file keeps its bytes, and a link to
// a file of the caller's is written through as any write through a link is.
#include "test_support.h"
#include "worker/worker_support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace kntest;

namespace {

namespace fs = std::filesystem;

constexpr char kKeptRefusal[] = ": refused: the files the host and the engine run or load are not changed";

// The source tree every copy starts from, below work/src.
void make_source(const std::string &work)
{
    fs::create_directories(work + "/src/deep");
    ASSERT_TRUE(write_text(work + "/src/libprobe.so", "not a library\n"));
    ASSERT_TRUE(write_text(work + "/src/own.txt", "copied over\n"));
    ASSERT_TRUE(write_text(work + "/src/deep/cauchy.m", "function x = cauchy (n)\n  x = 99;\nend\n"));
}

// A symbolic link a destination holds: at, below the destination, leads to
// to, below the case's folder (which holds the library's copy lib/, the
// host's probe plugins/ and the caller's own file own.txt), or to to as it
// stands where that starts with a dot.
struct Link
{
    const char *at;
    const char *to;
};

// What a destination holds before the copy of work/src into it.
struct Destination
{
    const char *what;
    std::vector<Link> links;
    bool refused;
};

const Destination kDestinations[] = {
    {"a link to a library the host loaded after the start", {{"src/libprobe.so", "plugins/libprobe.so"}}, true},
    {"two chained links to that library", {{"hop", "plugins/libprobe.so"}, {"src/libprobe.so", "../hop"}}, true},
    {"the copied folder a link to that library's folder", {{"src", "plugins"}}, true},
    {"a link to a file of kernova-m", {{"src/deep/cauchy.m", "lib/kernova-m/elmat/cauchy.m"}}, true},
    {"a link to a file of the caller's", {{"src/own.txt", "own.txt"}}, false},
};

void make_links(const Destination &d, const std::string &dst, const std::string &work)
{
    for (const Link &l : d.links) {
        const fs::path at = fs::path(dst) / l.at;
        fs::create_directories(at.parent_path());
        fs::create_symlink(l.to[0] == '.' ? std::string(l.to) : work + "/" + l.to, at);
    }
}

// Runs body in a child on a started copy of the library below work/lib,
// with the host's probe (work/plugins/libprobe.so) loaded after the start;
// without namespaces, the kernel gives the worker none.
Ran on_started_copy(const std::string &work, const std::function<void(LibraryCopy &, const Probe &)> &body,
                    bool namespaces = true)
{
    return in_child({}, [&] {
        if (!namespaces)
            ASSERT_TRUE(refuse_namespaces()) << std::strerror(errno);
        LibraryCopy copy(work + "/lib");
        copy.load();
        ASSERT_EQ(copy.init(), 0);
        const Probe probe(work + "/plugins/libprobe.so");
        body(copy, probe);
    });
}

} // namespace

TEST(KernovaKeptTrees, AFolderCopiedOntoLinksToKeptFilesIsRefused)
{
    const TempFolder folder("kernova-trees");
    const std::string work = folder.path().string();
    const Ran r = on_started_copy(work, [&](LibraryCopy &copy, const Probe &probe) {
        make_source(work);
        const std::string library = bytes_of(work + "/plugins/libprobe.so");
        const std::string function = bytes_of(work + "/lib/kernova-m/elmat/cauchy.m");
        int k = 0;
        for (const Destination &d : kDestinations) {
            SCOPED_TRACE(d.what);
            ASSERT_TRUE(write_text(work + "/own.txt", "the caller's own bytes\n"));
            const std::string dst = work + "/dst" + std::to_string(k++);
            make_links(d, dst, work);
            const std::string m =
                copy.run(copy.entry("copyfile_v"), {copy.text(work + "/src"), copy.text(dst)}, nullptr, 0);
            if (d.refused) {
                EXPECT_NE(m.find(kKeptRefusal), std::string::npos) << "answered: '" << m << "'";
            } else {
                EXPECT_EQ(m, "");
                // Written through the link, which stays a link, as the
                // kernel writes through one; the rest made afresh.
                EXPECT_EQ(bytes_of(work + "/own.txt"), "copied over\n");
                EXPECT_TRUE(fs::is_symlink(dst + "/src/own.txt"));
                EXPECT_EQ(bytes_of(dst + "/src/libprobe.so"), "not a library\n");
                EXPECT_EQ(bytes_of(dst + "/src/deep/cauchy.m"), bytes_of(work + "/src/deep/cauchy.m"));
            }
            EXPECT_EQ(bytes_of(work + "/plugins/libprobe.so"), library);
            EXPECT_EQ(bytes_of(work + "/lib/kernova-m/elmat/cauchy.m"), function);
            EXPECT_TRUE(probe.whole());
            EXPECT_EQ(copy.cauchy_of_one(), 0.5);
        }
        // A fresh worker runs kernova-m as shipped.
        copy.replace_worker();
        EXPECT_EQ(copy.cauchy_of_one(), 0.5);
    });
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
}

// A picture written onto another file system is judged as every write:
// mprint writes its picture from the engine's temporary folder to the
// caller's name, here in /dev/shm, which the worker sees where the kernel
// gives it no namespace (and so no /dev of its own).
TEST(KernovaKeptFiles, APictureWrittenOntoAnotherFileSystemIsJudgedAsEveryWrite)
{
    struct stat tmp {}, shm {};
    if (stat(temp_root().c_str(), &tmp) != 0 || stat("/dev/shm", &shm) != 0 || tmp.st_dev == shm.st_dev ||
        access("/dev/shm", W_OK) != 0)
        GTEST_SKIP() << "no second file system beside the temporary folder here";
    const TempFolder folder("kernova-trees");
    std::string other = "/dev/shm/kernova-treesXXXXXX";
    ASSERT_NE(mkdtemp(other.data()), nullptr);
    const std::string work = folder.path().string();
    const Ran r = on_started_copy(work, [&](LibraryCopy &copy, const Probe &probe) {
        const std::string library = bytes_of(work + "/plugins/libprobe.so");
        ASSERT_TRUE(write_text(other + "/own.txt", "the caller's own bytes\n"));
        fs::create_symlink(work + "/plugins/libprobe.so", other + "/kept.png");
        fs::create_symlink(other + "/own.txt", other + "/own.png");
        ASSERT_EQ(copy.run(copy.entry("plot_v"), {copy.scalar(3)}), "");
        const std::string m = copy.run(copy.entry("mprint_v"), {copy.text(other + "/kept.png")}, nullptr, 0);
        EXPECT_NE(m.find(kKeptRefusal), std::string::npos) << "answered: '" << m << "'";
        EXPECT_EQ(bytes_of(work + "/plugins/libprobe.so"), library);
        EXPECT_TRUE(probe.whole());
        EXPECT_EQ(copy.run(copy.entry("mprint_v"), {copy.text(other + "/own.png")}, nullptr, 0), "");
        EXPECT_EQ(bytes_of(other + "/own.txt").rfind("\x89PNG", 0), 0u);
        EXPECT_EQ(copy.cauchy_of_one(), 0.5);
    }, false);
    fs::remove_all(other);
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
}

// rmdir (d, "s") removes all d holds: a hard link to a kept file at any
// depth is refused, and so is one below a top folder that is itself a link
// (the removal lists what it leads to); links below are removed, never
// followed.
TEST(KernovaKeptTrees, ARemovalOfAllAFolderHoldsIsJudgedWhole)
{
    const TempFolder folder("kernova-trees");
    const std::string work = folder.path().string();
    const Ran r = on_started_copy(work, [&](LibraryCopy &copy, const Probe &probe) {
        const std::string kept = work + "/plugins/libprobe.so";
        const auto removed = [&](const std::string &d) {
            return copy.run(copy.entry("rmdir_v"), {copy.text(d), copy.text("s")}, nullptr, 0);
        };
        fs::create_directories(work + "/deep/a/b");
        ASSERT_TRUE(write_text(work + "/deep/a/own.txt", "own\n"));
        ASSERT_EQ(link(kept.c_str(), (work + "/deep/a/b/libprobe.so").c_str()), 0);
        EXPECT_NE(removed(work + "/deep").find(kKeptRefusal), std::string::npos);
        EXPECT_TRUE(fs::exists(work + "/deep/a/b/libprobe.so"));

        fs::create_directories(work + "/behind/c");
        ASSERT_EQ(link(kept.c_str(), (work + "/behind/c/libprobe.so").c_str()), 0);
        fs::create_symlink(work + "/behind", work + "/top");
        EXPECT_NE(removed(work + "/top").find(kKeptRefusal), std::string::npos);
        EXPECT_TRUE(fs::exists(work + "/behind/c/libprobe.so"));

        fs::create_directories(work + "/harmless/e");
        ASSERT_TRUE(write_text(work + "/harmless/e/own.txt", "own\n"));
        fs::create_symlink(kept, work + "/harmless/e/link.so");
        EXPECT_EQ(removed(work + "/harmless"), "");
        EXPECT_FALSE(fs::exists(work + "/harmless"));
        EXPECT_TRUE(fs::exists(kept));
        EXPECT_TRUE(probe.whole());
        EXPECT_EQ(copy.cauchy_of_one(), 0.5);
    });
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
}
