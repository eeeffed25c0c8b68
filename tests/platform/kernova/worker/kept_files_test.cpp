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

std::string bytes_of(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool write_text(const std::string &path, const std::string &text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

enum class Name { kLinkBefore, kLinkAfter, kBindMount, kSymlink, kThroughProc };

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

// The refusals the engine gives for what it keeps: by the file, by the
// folder it lies in, and for a name through /proc.
bool engines_refusal(const std::string &m)
{
    return m.find(": refused: ") != std::string::npos &&
           (m.find("the files the host and the engine run or load are not changed") != std::string::npos ||
            m.find("the folders of the engine's functions take no files") != std::string::npos ||
            m.find("are not the engine's") != std::string::npos || m.find("process file") != std::string::npos);
}

// A mount namespace of the process's own, inside a user namespace in which
// it keeps its ids; empty when made, else why not.
std::string own_mount_namespace()
{
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return std::string("unshare: ") + std::strerror(errno);
    if (!write_text("/proc/self/setgroups", "deny") ||
        !write_text("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1") ||
        !write_text("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1"))
        return "the user namespace took no ids";
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("mount: ") + std::strerror(errno);
    return {};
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
        fs::create_directories(work + "/probe");
        fs::create_directories(names);
        fs::copy_file(KERNOVA_MAPPED_PROBE, work + "/probe/libprobe.so");
        void *probe = dlopen((work + "/probe/libprobe.so").c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(probe, nullptr) << dlerror();
        const auto answer = reinterpret_cast<int (*)()>(dlsym(probe, "kernova_probe_answer"));
        ASSERT_NE(answer, nullptr);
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
                    row.file = work + "/own-" + std::to_string(rows.size()) + ".txt";
                    ASSERT_TRUE(write_text(row.file, kOwnBytes));
                }
                row.name = names + "/" + std::to_string(rows.size());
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
            if (k == rows.size() / 2) {
                const pid_t w = worker();
                ASSERT_GT(w, 0);
                kill(w, SIGKILL);
                copy.run(copy.cauchy, {copy.scalar(1)});
            }
            SCOPED_TRACE(std::string(row.write->what) + " on " + row.target->what + " through " + row.name);
            const std::string before = bytes_of(row.file);
            const std::string m = row.write->call(copy, row.name, work);
            if (row.target->kept && !(how == Name::kSymlink && row.write->entry_only)) {
                EXPECT_TRUE(engines_refusal(m)) << "answered: '" << m << "'";
                EXPECT_TRUE(fs::exists(row.file));
                EXPECT_EQ(bytes_of(row.file), before) << "the file was changed";
            } else {
                EXPECT_EQ(m, "");
                if (row.target->kept)
                    EXPECT_EQ(bytes_of(row.file), before) << "the file was changed";
            }
            // The host's libraries are whole: a cut one ends it on SIGBUS here.
            EXPECT_EQ(answer(), 41);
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
            fs::copy_file(KERNOVA_MAPPED_PROBE, late);
            const std::string before = bytes_of(late);
            void *probe = dlopen(late.c_str(), RTLD_NOW | RTLD_LOCAL);
            ASSERT_NE(probe, nullptr) << dlerror();
            const auto answer = reinterpret_cast<int (*)()>(dlsym(probe, "kernova_probe_answer"));
            ASSERT_NE(answer, nullptr);
            for (const Write &w : writes()) {
                SCOPED_TRACE(w.what);
                const std::string m = w.call(copy, late, work);
                EXPECT_NE(m.find("refused: the files the host and the engine run or load are not changed"),
                          std::string::npos)
                    << m;
                EXPECT_TRUE(bytes_of(late) == before) << "the library was changed";
                // Cut, it ends the host on SIGBUS here.
                EXPECT_EQ(answer(), 41);
                EXPECT_EQ(copy.cauchy_of_one(), 0.5);
            }
        });
        EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
    }
}
