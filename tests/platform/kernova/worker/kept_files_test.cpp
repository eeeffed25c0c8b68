// What the host and the engine run or load, reached by every kind of name a
// caller could give it: hard links made before and after the start, a bind
// mount, a symbolic link and a name through /proc. Each write is refused
// with the engine's message, the file keeps its bytes and the host answers
// its next call; the same writes on the caller's own files are answered.
// Each kind of name is a case of its own, in a child process that loads a
// private copy of the library's folder and a library of its own; the later
// half of its writes reach a fresh worker.
#include "test_support.h"
#include "worker/worker_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace kntest;

namespace {

namespace fs = std::filesystem;

enum class Name { kLinkBefore, kLinkAfter, kBindMount, kSymlink, kChainedLinks, kThroughProc };

// What a case's names reach, below the case's folder w/: the library's copy,
// the host's own library, and the caller's own files.
struct Target
{
    const char *what;
    const char *file;
    bool kept; // the host or the engine runs or loads it
};

const Target kTargets[] = {
    {"libkernova.so", "lib/libkernova.so", true},
    {"another library the host maps", "probe/libprobe.so", true},
    {"a file of kernova-m", "lib/kernova-m/elmat/cauchy.m", true},
    {"a file of the caller's own", "own.txt", false},
};

constexpr char kOwnBytes[] = "the caller's own bytes\n";

// One call that writes, truncates, replaces or removes the file at name.
struct Write
{
    const char *what;
    std::function<std::string(LibraryCopy &, const std::string &name, const std::string &work)> call;
    // The call changes the name's own entry: through a symbolic link it
    // removes the caller's link, never the file it leads to.
    bool entry_only = false;
    // What the name ends with: the sound library tells its format by it.
    const char *ending = "";
    // How a file of the caller's written so begins (its format's magic).
    const char *begins = "";
};

std::string opened(LibraryCopy &c, const std::string &name, const char *mode, const std::string &line)
{
    double fid = -1;
    const std::string m = c.run(c.fopen, {c.text(name), c.text(mode)}, &fid);
    if (!m.empty())
        return m;
    if (fid < 3)
        return "fopen gave no file id";
    if (!line.empty())
        c.run(c.fprintf, {c.scalar(fid), c.text("%s"), c.text(line)});
    return c.run(c.fclose, {c.scalar(fid)});
}

const std::vector<Write> &writes()
{
    static const std::vector<Write> all = {
        {"fopen 'w'", [](LibraryCopy &c, const std::string &n, const std::string &) { return opened(c, n, "w", ""); }},
        {"fopen 'w+' and a line",
         [](LibraryCopy &c, const std::string &n, const std::string &) { return opened(c, n, "w+", "cut\n"); }},
        {"fopen 'a' and a line",
         [](LibraryCopy &c, const std::string &n, const std::string &) { return opened(c, n, "a", "added\n"); }},
        {"vbsave", [](LibraryCopy &c, const std::string &n,
                      const std::string &) { return c.run(c.entry("vbsave_v"), {c.text(n), c.scalar(7)}, nullptr, 0); }},
        {"copyfile onto it",
         [](LibraryCopy &c, const std::string &n, const std::string &work) {
             write_text(work + "/source.txt", "copied over\n");
             return c.run(c.entry("copyfile_v"), {c.text(work + "/source.txt"), c.text(n)}, nullptr, 0);
         }},
        {"imwrite", [](LibraryCopy &c, const std::string &n, const std::string &) {
             return c.run(c.entry("imwrite_v"), {c.filled(4, 4, 0.5), c.text(n), c.text("png")}, nullptr, 0);
         }, false, "", "\x89PNG"},
        {"wavwrite", [](LibraryCopy &c, const std::string &n, const std::string &) {
             return c.run(c.entry("wavwrite_v"), {c.filled(8, 1, 0.25), c.scalar(8000), c.text(n)});
         }, false, ".wav", "RIFF"},
        {"the figure program's output",
         [](LibraryCopy &c, const std::string &n, const std::string &) {
             const std::string m = c.run(c.entry("plot_v"), {c.scalar(3)});
             if (!m.empty())
                 return m;
             return c.run(c.entry("drawnow_v"), {c.text("dumb"), c.text(n)}, nullptr, 0);
         }},
        {"delete", [](LibraryCopy &c, const std::string &n,
                      const std::string &) { return c.run(c.entry("deleteM_v"), {c.text(n)}, nullptr, 0); },
         true},
    };
    return all;
}

// Why this kernel gives no mount namespace with a bind mount in it; empty
// when it does. Tried in a child, which leaves this process as it is.
std::string bind_mounts_refused(const std::string &folder)
{
    const std::string from = folder + "/from", to = folder + "/to", why = folder + "/why";
    fs::create_directories(from);
    fs::create_directories(to);
    const pid_t pid = fork();
    if (pid == 0) {
        std::string w = own_mount_namespace();
        if (w.empty() && mount(from.c_str(), to.c_str(), nullptr, MS_BIND, nullptr) != 0)
            w = std::string("a bind mount: ") + std::strerror(errno);
        write_text(why, w);
        _exit(w.empty() ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const std::string w = bytes_of(why);
    fs::remove_all(from);
    fs::remove_all(to);
    fs::remove(why);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? std::string() : (w.empty() ? "the child failed" : w);
}

// Runs every write on every target through names of the given kind, in a
// child that starts the engine afresh.
void every_write_through(Name how)
{
    const TempFolder folder("kernova-kept");
    const std::string root = folder.path().string();
    const std::string work = root + "/w", names = root + "/names", second = root + "/second";
    if (how == Name::kBindMount) {
        if (const std::string why = bind_mounts_refused(root); !why.empty()) {
            GTEST_SKIP() << "no bind mount in a mount namespace of the test's own here: " << why;
        }
    }
    const Ran r = in_child({}, [&] {
        if (how == Name::kBindMount)
            ASSERT_EQ(own_mount_namespace(), "");
        LibraryCopy copy(work + "/lib");
        fs::create_directories(names);
        const Probe probe(work + "/probe/libprobe.so");
        ASSERT_TRUE(probe.whole());
        if (how == Name::kBindMount) {
            fs::create_directories(second);
            ASSERT_EQ(mount(work.c_str(), second.c_str(), nullptr, MS_BIND | MS_REC, nullptr), 0) << std::strerror(errno);
        }
        // Each write has a name, and an own file, of its own.
        struct Row
        {
            const Target *target;
            const Write *write;
            std::string file, name;
        };
        std::vector<Row> rows;
        for (const Target &t : kTargets) {
            for (const Write &w : writes()) {
                if (!t.kept && how == Name::kThroughProc)
                    continue; // no name through /proc opens, whatever it reaches
                Row row{&t, &w, work + "/" + t.file, {}};
                if (!t.kept) {
                    row.file = work + "/own-" + std::to_string(rows.size()) + ".txt" + w.ending;
                    ASSERT_TRUE(write_text(row.file, kOwnBytes));
                }
                row.name = names + "/" + std::to_string(rows.size()) + w.ending;
                rows.push_back(row);
            }
        }
        const auto make_names = [&] {
            for (Row &row : rows) {
                switch (how) {
                case Name::kLinkBefore:
                case Name::kLinkAfter:
                    ASSERT_EQ(link(row.file.c_str(), row.name.c_str()), 0) << row.file << ": " << std::strerror(errno);
                    break;
                case Name::kSymlink:
                    fs::create_symlink(row.file, row.name);
                    break;
                case Name::kChainedLinks:
                    // The first leads to the second, relative to its folder.
                    fs::create_symlink(row.file, row.name + "-next");
                    fs::create_symlink(fs::path(row.name).filename().string() + "-next", row.name);
                    break;
                case Name::kBindMount:
                    row.name = second + row.file.substr(work.size());
                    break;
                case Name::kThroughProc: {
                    const int fd = open(row.file.c_str(), O_RDONLY | O_CLOEXEC);
                    ASSERT_GE(fd, 0);
                    row.name = "/proc/" + std::to_string(getpid()) + "/fd/" + std::to_string(fd);
                    break;
                }
                }
            }
        };
        if (how == Name::kLinkBefore)
            make_names();
        copy.load();
        ASSERT_EQ(copy.init(), 0) << "the engine did not start";
        ASSERT_EQ(copy.cauchy_of_one(), 0.5);
        if (how != Name::kLinkBefore)
            make_names();
        for (std::size_t k = 0; k < rows.size(); ++k) {
            const Row &row = rows[k];
            // The later half in a fresh worker, forked from the spawner.
            if (k == rows.size() / 2)
                copy.replace_worker();
            SCOPED_TRACE(std::string(row.write->what) + " on " + row.target->what + " through " + row.name);
            const std::string before = bytes_of(row.file);
            const std::string m = row.write->call(copy, row.name, work);
            const bool through_links = how == Name::kSymlink || how == Name::kChainedLinks;
            if (row.target->kept && !(through_links && row.write->entry_only)) {
                EXPECT_TRUE(engines_refusal(m)) << "answered: '" << m << "'";
                EXPECT_TRUE(fs::exists(row.file));
                EXPECT_EQ(bytes_of(row.file), before) << "the file was changed";
            } else {
                EXPECT_EQ(m, "");
                // A file written whole is a new one in the entry's place: a
                // hard link's other name keeps the old bytes.
                const bool hard_link = how == Name::kLinkBefore || how == Name::kLinkAfter;
                if (!row.target->kept)
                    EXPECT_EQ(bytes_of(hard_link ? row.name : row.file).rfind(row.write->begins, 0), 0u)
                        << "not written as asked";
                if (row.target->kept)
                    EXPECT_EQ(bytes_of(row.file), before) << "the file was changed";
            }
            // The host's libraries are whole: a cut one ends it on SIGBUS here.
            EXPECT_TRUE(probe.whole());
            EXPECT_EQ(copy.cauchy_of_one(), 0.5);
        }
        if (how == Name::kBindMount)
            umount2(second.c_str(), MNT_DETACH);
    });
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
}

} // namespace

TEST(KernovaKeptFiles, EveryWriteThroughAHardLinkMadeBeforeTheStartIsRefused)
{
    every_write_through(Name::kLinkBefore);
}

TEST(KernovaKeptFiles, EveryWriteThroughAHardLinkMadeAfterTheStartIsRefused)
{
    every_write_through(Name::kLinkAfter);
}

TEST(KernovaKeptFiles, EveryWriteThroughABindMountIsRefused)
{
    every_write_through(Name::kBindMount);
}

TEST(KernovaKeptFiles, EveryWriteThroughASymbolicLinkIsRefused)
{
    every_write_through(Name::kSymlink);
}

TEST(KernovaKeptFiles, EveryWriteThroughTwoChainedSymbolicLinksIsRefused)
{
    every_write_through(Name::kChainedLinks);
}

TEST(KernovaKeptFiles, EveryWriteThroughANameInProcIsRefused)
{
    every_write_through(Name::kThroughProc);
}

// A library the host loads once the engine runs is kept from then on, by
// every write: what the host maps is looked at afresh in each call, so a
// judged write in an earlier call, which looked at it before the library
// came, changes nothing.
TEST(KernovaKeptFiles, ALibraryTheHostLoadsAfterTheStartIsKept)
{
    for (const bool judged_before : {false, true}) {
        SCOPED_TRACE(judged_before ? "loaded after a first judged write" : "loaded before any judged write");
        const TempFolder folder("kernova-kept");
        const Ran r = in_child({}, [&] {
            LibraryCopy copy(folder / "lib");
            copy.load();
            ASSERT_EQ(copy.init(), 0);
            EXPECT_EQ(copy.cauchy_of_one(), 0.5);
            const std::string work = folder.path().string();
            if (judged_before) {
                // An existing file of the caller's that the host holds open:
                // its judgement looks at what is mapped.
                const std::string own = work + "/own.txt";
                ASSERT_TRUE(write_text(own, kOwnBytes));
                const int held = open(own.c_str(), O_RDONLY | O_CLOEXEC);
                ASSERT_GE(held, 0);
                EXPECT_EQ(opened(copy, own, "w", "written\n"), "");
                EXPECT_EQ(bytes_of(own), "written\n");
                close(held);
            }
            const std::string late = folder / "libprobe.so";
            const Probe probe(late);
            const std::string before = bytes_of(late);
            for (const Write &w : writes()) {
                SCOPED_TRACE(w.what);
                const std::string m = w.call(copy, late, work);
                EXPECT_NE(m.find("refused: the files the host and the engine run or load are not changed"),
                          std::string::npos)
                    << m;
                EXPECT_TRUE(bytes_of(late) == before) << "the library was changed";
                // Cut, it ends the host on SIGBUS here.
                EXPECT_TRUE(probe.whole());
                EXPECT_EQ(copy.cauchy_of_one(), 0.5);
            }
        });
        EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
    }
}

// A terminal that writes a second file (epslatex: the picture beside the
// text) has that file judged as the first: a hard link to a library the host
// maps, where the second file lands, is refused.
TEST(KernovaKeptFiles, TheSecondFileOfADrawingIsJudged)
{
    const TempFolder folder("kernova-kept");
    const Ran r = in_child({}, [&] {
        LibraryCopy copy(folder / "lib");
        copy.load();
        ASSERT_EQ(copy.init(), 0);
        const Probe probe(folder / "probe/libprobe.so");
        const std::string before = bytes_of(folder / "probe/libprobe.so");
        ASSERT_EQ(link((folder / "probe/libprobe.so").c_str(), (folder / "pic.eps").c_str()), 0);
        ASSERT_EQ(copy.run(copy.entry("plot_v"), {copy.scalar(3)}), "");
        const std::string m = copy.run(copy.entry("drawnow_v"), {copy.text("epslatex"), copy.text(folder / "pic.tex")},
                                       nullptr, 0);
        EXPECT_NE(m.find("drawnow: refused: the files the host and the engine run or load are not changed"),
                  std::string::npos)
            << m;
        EXPECT_EQ(bytes_of(folder / "probe/libprobe.so"), before);
        EXPECT_TRUE(probe.whole());
        EXPECT_EQ(copy.cauchy_of_one(), 0.5);
    });
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
}

namespace {

// The folder Octave's own functions come from, as octave-config names it.
std::string octaves_function_folder()
{
    FILE *p = popen("octave-config -p FCNFILEDIR 2>/dev/null", "r");
    if (!p)
        return {};
    char line[4096] = {};
    const bool read = std::fgets(line, sizeof line, p) != nullptr;
    pclose(p);
    std::string folder = read ? line : "";
    while (!folder.empty() && (folder.back() == '\n' || folder.back() == '\r'))
        folder.pop_back();
    return folder;
}

// A new file or folder in a folder of the engine's functions, Octave's or
// kernova-m, is refused by the engine's own rule, which answers before the
// kernel's (a read-only view, Landlock) and where the kernel gives neither
// (namespaces: whether it gives the worker its namespace).
void new_files_in_function_folders(bool namespaces)
{
    const std::string octave = octaves_function_folder();
    if (octave.empty() || !fs::is_directory(octave + "/special-matrix"))
        GTEST_SKIP() << "octave-config names no function folder here";
    const TempFolder folder("kernova-kept");
    const std::string work = folder.path().string();
    ASSERT_TRUE(write_text(work + "/source.m", "function x = kn_planted ()\n  x = 1;\nend\n"));
    // The library's own folder too: the folder a walk up from a file
    // straight in it starts at is the only kept one it meets.
    const std::vector<std::string> dirs = {octave + "/special-matrix", octave + "/elfun", work + "/lib/kernova-m/elmat",
                                           work + "/lib/kernova-m", work + "/lib"};
    const Ran r = in_child({}, [&] {
        if (!namespaces)
            ASSERT_TRUE(refuse_namespaces()) << std::strerror(errno);
        LibraryCopy copy(work + "/lib");
        copy.load();
        ASSERT_EQ(copy.init(), 0);
        struct Make
        {
            const char *what;
            std::function<std::string(const std::string &)> into;
        };
        const Make makes[] = {
            {"fopen 'w'", [&](const std::string &made) { return opened(copy, made, "w", "x = 1;\n"); }},
            {"vbsave", [&](const std::string &made) { return copy.run(copy.entry("vbsave_v"), {copy.text(made), copy.scalar(7)}, nullptr, 0); }},
            {"copyfile", [&](const std::string &made) { return copy.run(copy.entry("copyfile_v"), {copy.text(work + "/source.m"), copy.text(made)}, nullptr, 0); }},
            {"mkdir", [&](const std::string &made) { return copy.run(copy.entry("mkdir_v"), {copy.text(made)}); }},
        };
        for (const std::string &dir : dirs)
            for (const Make &m : makes) {
                const std::string made = dir + "/kn_planted.m";
                SCOPED_TRACE(std::string(m.what) + " in " + dir);
                EXPECT_NE(m.into(made).find(": refused: the folders of the engine's functions take no files"),
                          std::string::npos);
                EXPECT_FALSE(fs::exists(fs::symlink_status(made)));
            }
        EXPECT_EQ(copy.cauchy_of_one(), 0.5);
    });
    // What a judge that let one through made outside the test's folder.
    for (const std::string &dir : dirs)
        fs::remove_all(dir + "/kn_planted.m");
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
}

} // namespace

TEST(KernovaKeptFiles, ANewFileInAFunctionFolderIsRefusedByTheEngine)
{
    new_files_in_function_folders(true);
}

// Where the kernel gives the worker no namespace, the engine's rule alone
// keeps them: a walk that skipped the folder asked about would let one in.
TEST(KernovaKeptFiles, ANewFileInAFunctionFolderIsRefusedWithoutANamespace)
{
    new_files_in_function_folders(false);
}

