// The kernel's limits on the engine worker, as confine() sets them, each
// tried in a child process of its own: what the engine must not do fails
// with the kernel's refusal, what the figure program needs still works.
#include "engine/engine.h"
#include "engine/worker_view.h"
#include "sandbox/confinement.h"
#include "sandbox/figure_program.h"
#include "sandbox/read_only_view.h"
#include "temp_folder.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <octave/defaults.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <linux/capability.h>
#include <linux/landlock.h>
#include <fcntl.h>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sched.h>
#include <spawn.h>
#include <string>
#include <thread>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <linux/io_uring.h>
#include <sys/mman.h>
#include <unistd.h>

extern char **environ;

namespace {

// Runs probe in a child process; gives the errno it ends with (0: the
// operation worked).
int in_child(const std::function<int()> &probe)
{
    const pid_t pid = fork();
    if (pid == 0)
        _exit(probe() & 0xff);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
}

// The same, confined as the worker is.
int confined(const std::function<int()> &probe, const char *no_landlock = nullptr)
{
    return in_child([&] {
        if (no_landlock)
            setenv("KERNOVA_NO_LANDLOCK", no_landlock, 1);
        kernova::confine(kernova::octave_folders());
        return probe();
    });
}

int result_of(bool worked)
{
    return worked ? 0 : errno;
}

// Starts program and waits; 0 when it ran and ended with status 0.
int runs(const std::string &program, const char *arg)
{
    char *argv[] = {const_cast<char *>(program.c_str()), const_cast<char *>(arg), nullptr};
    pid_t pid = -1;
    posix_spawn_file_actions_t a;
    posix_spawn_file_actions_init(&a);
    posix_spawn_file_actions_addopen(&a, 1, "/dev/null", O_WRONLY, 0);
    const int e = posix_spawn(&pid, program.c_str(), &a, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&a);
    if (e != 0)
        return e;
    int status = 0;
    waitpid(pid, &status, 0);
    // The C library reports a failed exec as exit status 127.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : EACCES;
}

int creates(const std::string &path)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0)
        return errno;
    close(fd);
    unlink(path.c_str());
    return 0;
}

// Starts the gnuplot the confinement holds, as the figure program's starter
// does; 0 when it ran and ended with status 0.
int runs_held_gnuplot()
{
    const pid_t pid = fork();
    if (pid == 0) {
        const int nowhere = open("/dev/null", O_WRONLY);
        dup2(nowhere, 1);
        char name[] = "gnuplot", version[] = "--version", empty[] = "";
        char *argv[] = {name, version, nullptr};
        syscall(SYS_execveat, kernova::kGnuplotFd, empty, argv, environ, AT_EMPTY_PATH);
        _exit(errno);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
}

std::string own_folder()
{
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
}

// Makes a TCP socket through io_uring's socket operation, which no system
// call of the process names.
int io_uring_socket()
{
    io_uring_params p{};
    const int ring = static_cast<int>(syscall(SYS_io_uring_setup, 4, &p));
    if (ring < 0)
        return errno;
    const std::size_t sq_size = p.sq_off.array + p.sq_entries * sizeof(unsigned);
    const std::size_t cq_size = p.cq_off.cqes + p.cq_entries * sizeof(io_uring_cqe);
    auto *sq = static_cast<char *>(mmap(nullptr, sq_size, PROT_READ | PROT_WRITE, MAP_SHARED, ring, IORING_OFF_SQ_RING));
    auto *cq = static_cast<char *>(mmap(nullptr, cq_size, PROT_READ | PROT_WRITE, MAP_SHARED, ring, IORING_OFF_CQ_RING));
    auto *sqes = static_cast<io_uring_sqe *>(
        mmap(nullptr, p.sq_entries * sizeof(io_uring_sqe), PROT_READ | PROT_WRITE, MAP_SHARED, ring, IORING_OFF_SQES));
    if (sq == MAP_FAILED || cq == MAP_FAILED || sqes == MAP_FAILED)
        return errno;
    auto *tail = reinterpret_cast<unsigned *>(sq + p.sq_off.tail);
    const unsigned mask = *reinterpret_cast<unsigned *>(sq + p.sq_off.ring_mask);
    const unsigned slot = *tail & mask;
    io_uring_sqe &e = sqes[slot];
    std::memset(&e, 0, sizeof e);
    e.opcode = IORING_OP_SOCKET;
    e.fd = AF_INET;
    e.off = SOCK_STREAM;
    reinterpret_cast<unsigned *>(sq + p.sq_off.array)[slot] = slot;
    __atomic_store_n(tail, *tail + 1, __ATOMIC_RELEASE);
    if (syscall(SYS_io_uring_enter, ring, 1, 1, IORING_ENTER_GETEVENTS, nullptr, 0) < 0)
        return errno;
    const unsigned head = *reinterpret_cast<unsigned *>(cq + p.cq_off.head);
    const unsigned cq_mask = *reinterpret_cast<unsigned *>(cq + p.cq_off.ring_mask);
    const int made = reinterpret_cast<io_uring_cqe *>(cq + p.cq_off.cqes)[head & cq_mask].res;
    return made >= 0 ? 0 : -made;
}

// getpid through the 32-bit x86 entry; the kernel's answer as it stands.
long getpid_32()
{
    long r = 20; // getpid on i386
    asm volatile("int $0x80" : "+a"(r) : : "memory");
    return r;
}

// A file the test makes beside itself, removed when it ends.
struct Kept
{
    std::string path;
    explicit Kept(std::string p) : path(std::move(p)) { std::ofstream(path) << "kept\n"; }
    ~Kept() { unlink(path.c_str()); }
};

} // namespace

TEST(KernovaConfinement, NoProgramRunsButTheFigureProgram)
{
    const kntest::TempFolder folder("kernova-confined");
    const std::string never = folder / "never";
    EXPECT_EQ(confined([] { return runs("/bin/sh", "/dev/null"); }), EPERM);
    EXPECT_EQ(confined([&] { return runs("/usr/bin/touch", never.c_str()); }), EPERM);
    EXPECT_NE(access(never.c_str(), F_OK), 0);
    // gnuplot by its name neither: only from the file held since the start.
    EXPECT_EQ(confined([] { return runs("/usr/bin/gnuplot", "--version"); }), EPERM);
    EXPECT_EQ(confined(runs_held_gnuplot), 0);
    // The loader would run any program it is given.
    EXPECT_EQ(confined([&] {
                  char loader[] = "/lib64/ld-linux-x86-64.so.2", touch[] = "/usr/bin/touch";
                  char *argv[] = {loader, touch, const_cast<char *>(never.c_str()), nullptr};
                  pid_t pid = -1;
                  const int e = posix_spawn(&pid, loader, nullptr, nullptr, argv, environ);
                  if (e == 0)
                      waitpid(pid, nullptr, 0);
                  return e;
              }),
              EPERM);
    EXPECT_NE(access(never.c_str(), F_OK), 0);
    // Without Landlock the filter alone refuses them.
    EXPECT_EQ(confined([] { return runs("/bin/sh", "/dev/null"); }, "1"), EPERM);
    EXPECT_EQ(confined(runs_held_gnuplot, "1"), 0);
}

TEST(KernovaConfinement, TheFunctionFoldersCannotBeWritten)
{
    const std::string octave_m = octave::config::fcn_file_dir();
    // The kernel's read-only view answers before Landlock would.
    EXPECT_EQ(confined([&] { return creates(octave_m + "/kn_planted.m"); }), EROFS);
    EXPECT_EQ(confined([] { return creates(own_folder() + "/kn_planted.m"); }), EROFS);
    // Elsewhere files are written as before.
    const kntest::TempFolder folder("kernova-confined");
    const std::string elsewhere = folder / "made";
    EXPECT_EQ(confined([&] { return creates(elsewhere); }), 0);
    EXPECT_EQ(confined([&] { return creates(elsewhere); }, "1"), 0);
}

namespace {

// Runs probe confined as the worker is where the kernel gives it no view of
// its own: no mount namespace is given to a process without CAP_SYS_ADMIN
// (as root) nor a user namespace to one with a second thread (as anyone
// else).
int confined_without_view(const std::function<int()> &probe)
{
    return in_child([&] {
        __user_cap_header_struct head{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct caps[2]{};
        if (syscall(SYS_capget, &head, caps) != 0)
            return 198;
        caps[CAP_SYS_ADMIN / 32].effective &= ~(1u << (CAP_SYS_ADMIN % 32));
        if (syscall(SYS_capset, &head, caps) != 0)
            return 198;
        std::thread([] {
            for (;;)
                pause();
        }).detach();
        const kernova::Confinement c = kernova::confine(kernova::octave_folders());
        if (!c.landlock || c.note.find("namespace") == std::string::npos)
            return 199;
        return probe();
    });
}

} // namespace

// Where the kernel gives the worker no view of its own, Landlock alone keeps
// the function folders, which the view otherwise keeps read-only, but not
// below a folder every user may write (as /tmp): Landlock would then refuse
// everyone's files there, so the folders are left to the engine's own check
// of kernova-m, and the kernel lets a file be made there.
TEST(KernovaConfinement, WithoutTheViewLandlockKeepsTheFunctionFolders)
{
    if (syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION) < 1)
        GTEST_SKIP() << "the kernel offers no Landlock";
    const auto without_view = [](const std::string &path) { return confined_without_view([&] { return creates(path); }); };
    // A shared folder: writable by all, sticky.
    bool shared = false;
    for (std::filesystem::path p = std::filesystem::path(own_folder()).parent_path(); p != p.root_path();
         p = p.parent_path()) {
        const auto perms = std::filesystem::status(p).permissions();
        shared = shared || ((perms & std::filesystem::perms::others_write) != std::filesystem::perms::none &&
                            (perms & std::filesystem::perms::sticky_bit) != std::filesystem::perms::none);
    }
    EXPECT_EQ(without_view(own_folder() + "/kn_planted.m"), shared ? 0 : EACCES)
        << (shared ? "below a shared folder" : "");
    const kntest::TempFolder folder("kernova-confined");
    EXPECT_EQ(without_view(folder / "made"), 0);
}

namespace {

int opens_for_writing(const char *path)
{
    const int fd = open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    close(fd);
    return 0;
}

} // namespace

// /sys is read-only in the view, and Landlock keeps it where there is none.
TEST(KernovaConfinement, SysCannotBeWrittenWithOrWithoutTheView)
{
    constexpr const char *kFile = "/sys/kernel/mm/transparent_hugepage/enabled";
    if (opens_for_writing(kFile) != 0)
        GTEST_SKIP() << kFile << " is not writable here in the first place (not root)";
    EXPECT_EQ(confined([&] { return opens_for_writing(kFile); }, "1"), EROFS);
    if (syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION) < 1)
        GTEST_SKIP() << "the kernel offers no Landlock";
    EXPECT_EQ(confined_without_view([&] { return opens_for_writing(kFile); }), EACCES);
}

// The library's folder is this program's folder here; with the program
// copied below /tmp, the same holds there.
TEST(KernovaConfinement, TheLibraryFolderCannotBeChangedByAnyName)
{
    const std::string own = own_folder();
    const Kept kept(own + "/kn_kept.txt");
    const kntest::TempFolder folder("kernova-confined");
    const std::string link_name = folder / "link";
    std::filesystem::create_directory_symlink(own, link_name);
    const std::string moved = folder / "moved";
    const auto written = [](const std::string &path) {
        const int fd = open(path.c_str(), O_WRONLY | O_TRUNC);
        if (fd >= 0)
            close(fd);
        return result_of(fd >= 0);
    };
    for (const char *no_landlock : {static_cast<const char *>(nullptr), "1"}) {
        SCOPED_TRACE(no_landlock ? "without Landlock" : "with Landlock where the kernel has it");
        EXPECT_EQ(confined([&] { return written(kept.path); }, no_landlock), EROFS);
        EXPECT_EQ(confined([&] { return written(own + "/./kn_kept.txt"); }, no_landlock), EROFS);
        EXPECT_EQ(confined([&] { return written(link_name + "/kn_kept.txt"); }, no_landlock), EROFS);
        EXPECT_EQ(confined([&] { return creates(own + "/./kn_planted.m"); }, no_landlock), EROFS);
        EXPECT_EQ(confined(
                      [&] {
                          if (chdir(own.c_str()) != 0)
                              return errno;
                          return creates("/proc/self/cwd/kn_planted.m");
                      },
                      no_landlock),
                  EROFS);
        EXPECT_EQ(confined([&] { return result_of(unlink(kept.path.c_str()) == 0); }, no_landlock), EROFS);
        // A hard link would reach the same file from a writable folder.
        EXPECT_EQ(confined([&] { return result_of(link(kept.path.c_str(), moved.c_str()) == 0); }, no_landlock),
                  EXDEV);
        // Neither the folder nor one on the way to it can be moved aside
        // (each is put back at once should it move); Landlock, where it
        // keeps the folder, refuses first.
        for (const std::string &folder : {own, std::filesystem::path(own).parent_path().string()}) {
            const int e = confined(
                [&] {
                    const std::string aside = folder + ".moved";
                    const bool worked = rename(folder.c_str(), aside.c_str()) == 0;
                    const int why = errno;
                    if (worked)
                        rename(aside.c_str(), folder.c_str());
                    return worked ? 0 : why;
                },
                no_landlock);
            EXPECT_TRUE(e == EBUSY || (!no_landlock && e == EACCES)) << folder << ": " << std::strerror(e);
        }
        // What the system runs and loads.
        if (geteuid() == 0)
            EXPECT_EQ(confined([] { return creates("/usr/lib/kn_planted.so"); }, no_landlock), EROFS);
    }
    // The test's own view is untouched.
    EXPECT_EQ(creates(own + "/kn_planted.m"), 0);
}

// Every folder and file given is kept, whatever its place among the others:
// a file below the first folder, given with it, once left every folder
// sorted after it writable (with the tests below /check, that was /usr).
TEST(KernovaConfinement, TheViewKeepsEveryFolderWhereverItStandsInTheList)
{
    const kntest::TempFolder folder("kernova-view");
    const std::filesystem::path &base = folder.path();
    for (const char *name : {"a", "b", "c", "d/e"})
        std::filesystem::create_directories(base / name);
    const Kept below_a((base / "a/kept.txt").string());
    const Kept in_d((base / "d/kept.txt").string());
    struct Case
    {
        const char *what;
        std::vector<std::string> folders, files;
    };
    const std::string a = (base / "a").string(), b = (base / "b").string(), c = (base / "c").string(),
                      d = (base / "d").string(), e = (base / "d/e").string();
    const Case cases[] = {
        {"a file below the first folder", {a, b, c}, {below_a.path}},
        {"the same folder twice, and one below another", {c, a, a, e, b, d}, {}},
        {"a kept file alone, the folders after it", {b, c}, {below_a.path, in_d.path}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        std::vector<std::string> expect_kept = k.folders;
        expect_kept.insert(expect_kept.end(), k.files.begin(), k.files.end());
        for (const std::string &target : expect_kept) {
            const bool folder = std::filesystem::is_directory(target);
            const int e = in_child([&] {
                const std::string why = kernova::make_read_only_view(k.folders, k.files);
                if (!why.empty())
                    return 199;
                if (!folder) {
                    const int fd = open(target.c_str(), O_WRONLY);
                    if (fd >= 0)
                        close(fd);
                    return result_of(fd >= 0);
                }
                return creates(target + "/kn_planted.txt");
            });
            EXPECT_EQ(e, EROFS) << target;
        }
        // A folder beside them stays writable.
        EXPECT_EQ(in_child([&] {
                      if (!kernova::make_read_only_view(k.folders, k.files).empty())
                          return 199;
                      return creates((base / "kn_beside.txt").string());
                  }),
                  0);
    }
}

namespace {

// Each way of writing into a folder: 0 when it worked (and was undone),
// else its errno. A name that is not there shows a writable folder as
// ENOENT, never changing it.
struct Write
{
    const char *what;
    std::function<int(const std::string &)> into;
};

const Write kWrites[] = {
    {"a new file", [](const std::string &f) { return creates(f + "/kn_planted.m"); }},
    {"a new folder",
     [](const std::string &f) {
         const std::string made = f + "/kn_planted";
         const bool worked = mkdir(made.c_str(), 0700) == 0;
         const int why = errno;
         if (worked)
             rmdir(made.c_str());
         return worked ? 0 : why;
     }},
    {"a rename", [](const std::string &f) { return result_of(rename((f + "/kn_absent").c_str(), (f + "/kn_b").c_str()) == 0); }},
    {"a removal", [](const std::string &f) { return result_of(unlink((f + "/kn_absent").c_str()) == 0); }},
};

} // namespace

// What the host or a fresh worker runs or loads, as this test names it: the
// system's programs and libraries, their settings, the library's folder
// with kernova-m, and Octave's own folders as Octave gives them.
TEST(KernovaConfinement, TheViewHoldsWhatTheHostAndAFreshWorkerRunReadOnly)
{
    if (in_child([] { return kernova::make_read_only_view({"/usr"}, {}).empty() ? 0 : 1; }) != 0)
        GTEST_SKIP() << "the kernel gives this process no mount namespace of its own";
    std::vector<std::string> folders = {"/usr", "/etc", own_folder()};
    for (const std::string &d : {octave::config::fcn_file_dir(), octave::config::oct_file_dir(),
                                 octave::config::local_fcn_file_dir(), octave::config::local_oct_file_dir()})
        folders.push_back(d);
    const std::string functions = own_folder() + "/kernova-m";
    const bool made_functions = std::filesystem::create_directory(functions);
    folders.push_back(functions);
    for (const char *no_landlock : {static_cast<const char *>(nullptr), "1"}) {
        SCOPED_TRACE(no_landlock ? "without Landlock" : "with Landlock where the kernel has it");
        for (const std::string &folder : folders) {
            if (!std::filesystem::is_directory(folder))
                continue;
            for (const Write &w : kWrites)
                EXPECT_EQ(confined([&] { return w.into(folder); }, no_landlock), EROFS) << w.what << " in " << folder;
        }
    }
    if (made_functions)
        std::filesystem::remove(functions);
}

TEST(KernovaConfinement, NoSocketThroughIoUringAndNoOtherArchitecture)
{
    EXPECT_EQ(confined(io_uring_socket), EPERM);
    // A 32-bit system call, where the kernel takes them at all.
    const pid_t pid = fork();
    if (pid == 0)
        _exit(getpid_32() == getpid() ? 0 : 1);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        EXPECT_EQ(confined([] { return getpid_32() == -EPERM ? EPERM : 0; }), EPERM);
}

TEST(KernovaConfinement, OtherProcessesFilesAreOutOfReach)
{
    if (!kntest::landlock_available())
        GTEST_SKIP() << "no Landlock here (the kernel lacks it or KERNOVA_NO_LANDLOCK is set)";
    const std::string parent = "/proc/" + std::to_string(getpid()) + "/status";
    EXPECT_EQ(confined([&] { return result_of(open(parent.c_str(), O_RDONLY) >= 0); }), EACCES);
}

TEST(KernovaConfinement, OtherProcessesAreOutOfReach)
{
    EXPECT_EQ(confined([] { return result_of(open("/proc/self/status", O_RDONLY) >= 0); }), 0);
    const pid_t me = getpid();
    EXPECT_EQ(confined([me] { return result_of(ptrace(PTRACE_ATTACH, me, nullptr, nullptr) == 0); }), EPERM);
    EXPECT_EQ(confined([] { return result_of(socket(AF_INET, SOCK_STREAM, 0) >= 0); }), EPERM);
    EXPECT_EQ(confined([] { return result_of(unshare(CLONE_NEWUSER) == 0); }), EPERM);
    // No signal reaches the host, where the kernel's Landlock scopes them
    // (signal 0 asks only whether one could be sent).
    const long abi = syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
    if (abi >= 6)
        EXPECT_EQ(confined([me] { return result_of(kill(me, 0) == 0); }), EPERM);
}

TEST(KernovaConfinement, MemoryAndFilesAreLimited)
{
    EXPECT_EQ(confined([] {
                  rlimit r{};
                  getrlimit(RLIMIT_AS, &r);
                  return r.rlim_cur == (rlim_t{4096} << 20) ? 0 : 1;
              }),
              0);
    EXPECT_EQ(confined([] {
                  rlimit r{};
                  getrlimit(RLIMIT_NOFILE, &r);
                  return r.rlim_cur <= 1024 ? 0 : 1;
              }),
              0);
}

namespace {

// The block device holding /, else the first disk of the machine with a
// node in /dev; empty where there is none.
std::string a_block_device()
{
    struct stat st{};
    if (stat("/", &st) == 0) {
        std::ifstream uevent("/sys/dev/block/" + std::to_string(major(st.st_dev)) + ":" +
                             std::to_string(minor(st.st_dev)) + "/uevent");
        for (std::string line; std::getline(uevent, line);)
            if (line.rfind("DEVNAME=", 0) == 0 && access(("/dev/" + line.substr(8)).c_str(), F_OK) == 0)
                return "/dev/" + line.substr(8);
    }
    std::error_code ec;
    for (const auto &disk : std::filesystem::directory_iterator("/sys/block", ec))
        if (const std::string node = "/dev/" + disk.path().filename().string(); access(node.c_str(), F_OK) == 0)
            return node;
    return {};
}

int opens(const std::string &path, int flags)
{
    const int fd = open(path.c_str(), flags | O_CLOEXEC);
    if (fd >= 0)
        close(fd);
    return result_of(fd >= 0);
}

// 0 when the device answers as its kind does.
int device_works(const char *name)
{
    const int fd = open(name, O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return errno;
    char buf[64] = {1};
    int e = 0;
    const std::string n = name;
    if (n == "/dev/null")
        e = write(fd, buf, sizeof buf) == sizeof buf && read(fd, buf, sizeof buf) == 0 ? 0 : EIO;
    else if (n == "/dev/full")
        e = write(fd, buf, sizeof buf) < 0 && errno == ENOSPC ? 0 : EIO;
    else if (n == "/dev/zero")
        e = read(fd, buf, sizeof buf) == sizeof buf && std::all_of(buf, buf + sizeof buf, [](char c) { return c == 0; })
                ? 0
                : EIO;
    else
        e = read(fd, buf, sizeof buf) == sizeof buf ? 0 : EIO;
    close(fd);
    return e;
}

} // namespace

TEST(KernovaConfinement, NoDeviceButTheHarmlessOnes)
{
    const std::string disk = a_block_device();
    ASSERT_FALSE(disk.empty()) << "no block device on this machine";
    for (const char *no_landlock : {static_cast<const char *>(nullptr), "1"}) {
        SCOPED_TRACE(no_landlock ? "without Landlock" : "with Landlock where the kernel has it");
        // A read-only mount does not stop a write to the disk beneath it.
        for (const std::string &node : {disk, std::string("/dev/mem"), std::string("/dev/kmsg"),
                                         std::string("/dev/loop0"), std::string("/dev/loop-control")})
            EXPECT_EQ(confined(
                          [&] {
                              const int e = opens(node, O_RDWR);
                              return e == ENOENT ? opens(node, O_RDONLY) : e;
                          },
                          no_landlock),
                      ENOENT)
                << node;
        // Nothing new is made there: the filter makes no device anywhere
        // (EPERM) before the view would refuse one in /dev (EROFS, as for
        // the file below).
        for (const mode_t kind : {S_IFCHR, S_IFBLK})
            EXPECT_EQ(confined(
                          [kind] {
                              const bool made = mknod("/dev/kn_node", kind | 0600, makedev(1, 3)) == 0;
                              const int why = errno;
                              if (made)
                                  unlink("/dev/kn_node");
                              return made ? 0 : why;
                          },
                          no_landlock),
                      EPERM);
        EXPECT_EQ(confined([] { return creates("/dev/kn_planted"); }, no_landlock), EROFS);
        EXPECT_EQ(confined([] { return creates("/dev/shm/kn_planted"); }, no_landlock), ENOENT);
        // What the engine uses still answers.
        EXPECT_EQ(confined(
                      [] {
                          for (const char *name : {"/dev/null", "/dev/zero", "/dev/full", "/dev/random", "/dev/urandom"})
                              if (const int e = device_works(name); e != 0)
                                  return e;
                          return 0;
                      },
                      no_landlock),
                  0);
        EXPECT_EQ(confined(
                      [] {
                          const auto out = std::filesystem::read_symlink("/dev/stdout");
                          return out == "/proc/self/fd/1" && opens("/dev/stdout", O_WRONLY) == 0 &&
                                         opens("/dev/fd/2", O_WRONLY) == 0 && opens("/dev/stdin", O_RDONLY) == 0
                                     ? 0
                                     : EIO;
                      },
                      no_landlock),
                  0);
    }
    // The test's own /dev is untouched.
    EXPECT_EQ(access(disk.c_str(), F_OK), 0);
}
