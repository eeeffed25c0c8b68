// One name, one file. A file name with a zero byte, which the system would
// end there: every file function, reading or writing, refuses it before
// anything is opened, so that a name such as "libprobe.so\0/x" never reaches
// the file before the zero byte. Each case runs in a child that loads a
// private copy of the library's folder; the kept files keep their bytes and
// the host answers its next call. A name whose folder cannot be opened to be
// judged fails the call with the kernel's reason.
#include "test_support.h"
#include "worker/worker_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

using namespace kntest;

namespace {

namespace fs = std::filesystem;

constexpr char kZeroByteRefusal[] = ": refused: the file name holds a zero byte";

// One call given the name with the zero byte; what it answered.
struct Use
{
    const char *what;
    std::function<std::string(LibraryCopy &, const std::string &name, const std::string &work)> call;
};

std::string opened(LibraryCopy &c, const std::string &name, const char *mode)
{
    double fid = -1;
    const std::string m = c.run(c.fopen, {c.text(name), c.text(mode)}, &fid);
    if (!m.empty())
        return m;
    if (fid >= 3) {
        c.run(c.fprintf, {c.scalar(fid), c.text("%s"), c.text("written\n")});
        c.run(c.fclose, {c.scalar(fid)});
    }
    return "fopen gave file id " + std::to_string(fid);
}

std::string plotted_then(LibraryCopy &c, const char *entry, std::vector<kn_handle> in)
{
    const std::string m = c.run(c.entry("plot_v"), {c.scalar(3)});
    return m.empty() ? c.run(c.entry(entry), std::move(in), nullptr, 0) : m;
}

const std::vector<Use> &uses()
{
    static const std::vector<Use> all = {
        {"fopen 'w'", [](LibraryCopy &c, const std::string &n, const std::string &) { return opened(c, n, "w"); }},
        {"fopen 'a'", [](LibraryCopy &c, const std::string &n, const std::string &) { return opened(c, n, "a"); }},
        {"fopen 'r+'", [](LibraryCopy &c, const std::string &n, const std::string &) { return opened(c, n, "r+"); }},
        {"fopen 'r'", [](LibraryCopy &c, const std::string &n, const std::string &) { return opened(c, n, "r"); }},
        {"vbsave", [](LibraryCopy &c, const std::string &n,
                      const std::string &) { return c.run(c.entry("vbsave_v"), {c.text(n), c.scalar(7)}, nullptr, 0); }},
        {"vbload", [](LibraryCopy &c, const std::string &n,
                      const std::string &) { return c.run(c.entry("vbload_v"), {c.text(n)}); }},
        {"copyfile onto it",
         [](LibraryCopy &c, const std::string &n, const std::string &work) {
             return c.run(c.entry("copyfile_v"), {c.text(work + "/source.txt"), c.text(n)}, nullptr, 0);
         }},
        {"copyfile from it",
         [](LibraryCopy &c, const std::string &n, const std::string &work) {
             return c.run(c.entry("copyfile_v"), {c.text(n), c.text(work + "/copied")}, nullptr, 0);
         }},
        {"deleteM", [](LibraryCopy &c, const std::string &n,
                       const std::string &) { return c.run(c.entry("deleteM_v"), {c.text(n)}, nullptr, 0); }},
        {"mkdir", [](LibraryCopy &c, const std::string &n,
                     const std::string &) { return c.run(c.entry("mkdir_v"), {c.text(n)}, nullptr, 0); }},
        {"rmdir", [](LibraryCopy &c, const std::string &n,
                     const std::string &) { return c.run(c.entry("rmdir_v"), {c.text(n)}, nullptr, 0); }},
        {"rmdir 's'", [](LibraryCopy &c, const std::string &n, const std::string &) {
             return c.run(c.entry("rmdir_v"), {c.text(n), c.text("s")}, nullptr, 0);
         }},
        {"imwrite", [](LibraryCopy &c, const std::string &n, const std::string &) {
             return c.run(c.entry("imwrite_v"), {c.filled(4, 4, 0.5), c.text(n), c.text("png")}, nullptr, 0);
         }},
        {"bmpwrite", [](LibraryCopy &c, const std::string &n, const std::string &) {
             return c.run(c.entry("bmpwrite_v"), {c.filled(4, 4, 0.5), c.text(n)}, nullptr, 0);
         }},
        {"imread", [](LibraryCopy &c, const std::string &n,
                      const std::string &) { return c.run(c.entry("imread_v"), {c.text(n)}, nullptr, 2); }},
        {"wavwrite", [](LibraryCopy &c, const std::string &n, const std::string &) {
             return c.run(c.entry("wavwrite_v"), {c.filled(8, 1, 0.25), c.scalar(8000), c.text(n)});
         }},
        {"wavread", [](LibraryCopy &c, const std::string &n,
                       const std::string &) { return c.run(c.entry("wavread_v"), {c.text(n)}, nullptr, 3); }},
        {"drawnow", [](LibraryCopy &c, const std::string &n,
                       const std::string &) { return plotted_then(c, "drawnow_v", {c.text("dumb"), c.text(n)}); }},
        {"mprint", [](LibraryCopy &c, const std::string &n,
                      const std::string &) { return plotted_then(c, "mprint_v", {c.text(n), c.text("-dpng")}); }},
    };
    return all;
}

// What a name reaches before its zero byte.
enum class Reach { kLateLibrary, kLibraryByHardLink, kFunctionFile };

struct Target
{
    const char *what;
    Reach reach;
};

const Target kTargets[] = {
    {"a library the host loaded after the start", Reach::kLateLibrary},
    {"libkernova.so through a hard link made before the start", Reach::kLibraryByHardLink},
    {"a file of kernova-m", Reach::kFunctionFile},
};

// Every use on every target; namespaces: whether the kernel gives the worker
// its namespace (and so its read-only view).
void every_use_refuses(bool namespaces)
{
    const TempFolder folder("kernova-cut");
    const std::string work = folder.path().string();
    const Ran r = in_child({}, [&] {
        if (!namespaces)
            ASSERT_TRUE(refuse_namespaces()) << std::strerror(errno);
        LibraryCopy copy(work + "/lib");
        ASSERT_TRUE(write_text(work + "/source.txt", "copied over\n"));
        const std::string hard_link = work + "/libkernova-link.so";
        ASSERT_EQ(link((copy.folder + "/libkernova.so").c_str(), hard_link.c_str()), 0) << std::strerror(errno);
        copy.load();
        ASSERT_EQ(copy.init(), 0) << "the engine did not start";
        if (!namespaces)
            EXPECT_EQ(fs::read_symlink("/proc/" + std::to_string(worker()) + "/ns/mnt"),
                      fs::read_symlink("/proc/self/ns/mnt"))
                << "the worker has a namespace of its own";
        const Probe probe(work + "/plugins/libprobe.so");
        for (const Target &t : kTargets) {
            const std::string file = t.reach == Reach::kLateLibrary        ? work + "/plugins/libprobe.so"
                                     : t.reach == Reach::kLibraryByHardLink ? hard_link
                                                                            : copy.folder + "/kernova-m/elmat/cauchy.m";
            const std::string name = file + std::string(1, '\0') + "/x";
            for (const Use &u : uses()) {
                SCOPED_TRACE(std::string(u.what) + " on " + t.what);
                const std::string before = bytes_of(file);
                const std::string m = u.call(copy, name, work);
                EXPECT_NE(m.find(kZeroByteRefusal), std::string::npos) << "answered: '" << m << "'";
                EXPECT_EQ(bytes_of(file), before) << "the file was changed";
                EXPECT_FALSE(fs::exists(work + "/copied"));
                EXPECT_TRUE(probe.whole());
                EXPECT_EQ(copy.cauchy_of_one(), 0.5);
            }
        }
        // A fresh worker runs kernova-m as shipped.
        copy.replace_worker();
        EXPECT_EQ(copy.cauchy_of_one(), 0.5);
    });
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
}

} // namespace

TEST(KernovaCutNames, ANameWithAZeroByteIsRefusedByEveryFileFunction)
{
    every_use_refuses(true);
}

// Where the kernel gives the worker no namespace (a container runtime's
// filter refuses unshare) and the library lies below a shared folder, where
// Landlock keeps nothing, the engine's own check alone holds.
TEST(KernovaCutNames, ANameWithAZeroByteIsRefusedWithoutANamespace)
{
    every_use_refuses(false);
}

// Where the folder of a name cannot be opened (missing, a file, no right to
// search it), the writer fails with the kernel's reason for it; fopen
// answers -1 as it answers any name it cannot open.
TEST(KernovaCutNames, ANameWhoseFolderCannotBeJudgedFailsWithTheReason)
{
    const TempFolder folder("kernova-cut");
    const std::string work = folder.path().string();
    ASSERT_TRUE(write_text(work + "/plain.txt", "plain\n"));
    ASSERT_TRUE(write_text(work + "/source.txt", "copied\n"));
    fs::create_directories(work + "/closed");
    struct Where
    {
        std::string name;
        int why;
    };
    std::vector<Where> wheres = {{work + "/missing/x.txt", ENOENT}, {work + "/plain.txt/x.txt", ENOTDIR}};
    // A folder without the right to search it holds nothing for an owner
    // who may search everything.
    if (geteuid() != 0) {
        fs::permissions(work + "/closed", fs::perms::none);
        wheres.push_back({work + "/closed/x.txt", EACCES});
    }
    const Ran r = in_child({}, [&] {
        LibraryCopy copy(work + "/lib");
        copy.load();
        ASSERT_EQ(copy.init(), 0);
        for (const Where &w : wheres) {
            SCOPED_TRACE(w.name);
            const std::string why = std::strerror(w.why);
            double fid = 0;
            EXPECT_EQ(copy.run(copy.fopen, {copy.text(w.name), copy.text("w")}, &fid), "");
            EXPECT_EQ(fid, -1);
            EXPECT_NE(copy.run(copy.entry("vbsave_v"), {copy.text(w.name), copy.scalar(7)}, nullptr, 0).find(why),
                      std::string::npos);
            EXPECT_NE(copy.run(copy.entry("copyfile_v"), {copy.text(work + "/source.txt"), copy.text(w.name)}, nullptr, 0)
                          .find(why),
                      std::string::npos);
            EXPECT_NE(copy.run(copy.entry("wavwrite_v"), {copy.filled(8, 1, 0.25), copy.scalar(8000), copy.text(w.name + ".wav")})
                          .find(why),
                      std::string::npos);
        }
        EXPECT_EQ(copy.cauchy_of_one(), 0.5);
    });
    fs::permissions(work + "/closed", fs::perms::owner_all);
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
}
