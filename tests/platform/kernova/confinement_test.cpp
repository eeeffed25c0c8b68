// The kernel's limits on the engine worker, as confine() sets them, each
// tried in a child process of its own: what the engine must not do fails
// with the kernel's refusal, what the figure program needs still works.
#include "confinement.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <octave/defaults.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sched.h>
#include <spawn.h>
#include <string>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

// Runs probe in a confined child; gives the errno it ends with (0: the
// operation worked).
int confined(const std::function<int()> &probe, const char *no_landlock = nullptr)
{
    const pid_t pid = fork();
    if (pid == 0) {
        if (no_landlock)
            setenv("KERNOVA_NO_LANDLOCK", no_landlock, 1);
        kernova::confine();
        _exit(probe() & 0xff);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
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

std::string own_folder()
{
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
}

} // namespace

TEST(KernovaConfinement, NoProgramRunsButTheFigureProgram)
{
    if (!kntest::landlock_available())
        GTEST_SKIP() << "no Landlock here (the kernel lacks it or KERNOVA_NO_LANDLOCK is set)";
    EXPECT_EQ(confined([] { return runs("/bin/sh", "/dev/null"); }), EACCES);
    EXPECT_EQ(confined([] { return runs("/usr/bin/touch", "/tmp/kernova-never"); }), EACCES);
    EXPECT_EQ(confined([] { return runs("/usr/bin/gnuplot", "--version"); }), 0);
    // Without Landlock the kernel runs them.
    EXPECT_EQ(confined([] { return runs("/bin/sh", "/dev/null"); }, "1"), 0);
}

TEST(KernovaConfinement, TheFunctionFoldersCannotBeWritten)
{
    if (!kntest::landlock_available())
        GTEST_SKIP() << "no Landlock here (the kernel lacks it or KERNOVA_NO_LANDLOCK is set)";
    const std::string octave_m = octave::config::fcn_file_dir();
    EXPECT_EQ(confined([&] { return creates(octave_m + "/kn_planted.m"); }), EACCES);
    // Below a shared folder (a build under /tmp) the kernel cannot keep the
    // engine's own folder without refusing every file made in /tmp itself;
    // there the engine's own check holds it.
    bool shared = false;
    for (std::filesystem::path p = std::filesystem::path(own_folder()).parent_path(); p != p.root_path();
         p = p.parent_path()) {
        struct stat st {};
        shared = shared || (stat(p.c_str(), &st) == 0 && (st.st_mode & S_IWOTH) && (st.st_mode & S_ISVTX));
    }
    if (!shared)
        EXPECT_EQ(confined([] { return creates(own_folder() + "/kn_planted.m"); }), EACCES);
    // Elsewhere files are written as before.
    EXPECT_EQ(confined([] { return creates("/tmp/kernova-confined-" + std::to_string(getpid())); }), 0);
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
