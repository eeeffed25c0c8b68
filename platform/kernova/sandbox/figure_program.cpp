/*
 * Pins the starter and gnuplot to two fixed descriptor numbers, then runs the starter from its
 * number through fork and execveat. hold_figure_program has to come first, since the start
 * functions look up no path and rely on kStarterFd and kGnuplotFd being filled.
 * start_figure_program hands its caller the pid and two pipe ends, which the caller must close and
 * reap. figure_program_output does so itself, after reading the output to its end.
 */
#include "sandbox/figure_program.h"

#include "common/owned_fd.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <linux/close_range.h>
#include <sys/mman.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace kernova {
namespace {

namespace fs = std::filesystem;

// The file a name on PATH runs.
fs::path on_path(const char *name)
{
    const char *path = std::getenv("PATH");
    const std::string all = path ? path : "/usr/bin:/bin";
    std::size_t from = 0;
    // With "/usr/bin:/bin" (13 characters) the first entry ends at 8 and the second starts at 9;
    // no further colon is found, so it ends at 13, and from becomes 14, which stops the loop.
    while (from <= all.size()) {
        const std::size_t to = std::min(all.find(':', from), all.size());
        const fs::path candidate = fs::path(all.substr(from, to - from)) / name;
        std::error_code ec;
        // A relative or empty entry is skipped, as it would depend on the current folder.
        if (!candidate.is_relative() && access(candidate.c_str(), X_OK) == 0)
            return fs::canonical(candidate, ec);
        from = to + 1;
    }
    return {};
}

std::vector<std::string> &held()
{
    static auto *files = new std::vector<std::string>;
    return *files;
}

#ifndef MFD_EXEC
#define MFD_EXEC 0x0010U
#endif

// A sealed copy in memory of the file open at from; -1 when it cannot be
// made.
int sealed_copy(int from)
{
    struct stat st{};
    if (fstat(from, &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    int fd = memfd_create("kernova-gnuplot", MFD_CLOEXEC | MFD_ALLOW_SEALING | MFD_EXEC);
    // A kernel that does not know MFD_EXEC answers EINVAL; the copy is then made without that
    // flag.
    if (fd < 0 && errno == EINVAL)
        fd = memfd_create("kernova-gnuplot", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0)
        return -1;
    off_t at = 0;
    // sendfile may copy less than asked and advances at itself; a copy that stops early leaves at
    // short of the size and is rejected below.
    while (at < st.st_size) {
        const ssize_t n = sendfile(fd, from, &at, static_cast<std::size_t>(st.st_size - at));
        if (n <= 0)
            break;
    }
    // The seals come after the copying, because F_SEAL_WRITE refuses any later write; F_SEAL_SEAL
    // then fixes the set of seals.
    if (at != st.st_size || fchmod(fd, 0555) != 0 ||
        fcntl(fd, F_ADD_SEALS, F_SEAL_WRITE | F_SEAL_GROW | F_SEAL_SHRINK | F_SEAL_SEAL) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Opens path at the number fd, for running only, or (copied) as a sealed
// copy of it.
bool hold(const fs::path &path, int fd, bool copied)
{
    const int file = path.empty() ? -1 : open(path.c_str(), (copied ? O_RDONLY : O_PATH) | O_CLOEXEC);
    if (file < 0)
        return false;
    int got = file;
    if (copied) {
        got = sealed_copy(file);
        close(file);
        if (got < 0)
            return false;
    }
    // dup3 fails when both numbers are equal, so that case is tested first, and got is then left
    // open.
    const bool placed = got == fd || dup3(got, fd, O_CLOEXEC) == fd;
    if (got != fd)
        close(got);
    if (placed)
        held().push_back(path.string());
    return placed;
}

} // namespace

std::string hold_figure_program(const std::string &starter)
{
    std::error_code ec;
    const fs::path quiet = fs::canonical(starter, ec);
    const bool starter_held = !ec && hold(quiet, kStarterFd, true);
    // The starter hands gnuplot on: it stays open across that exec.
    const bool gnuplot_held =
        hold(on_path("gnuplot"), kGnuplotFd, false) && fcntl(kGnuplotFd, F_SETFD, 0) == 0;
    if (!starter_held)
        return "no figure program beside the worker";
    return gnuplot_held ? std::string() : "no gnuplot on the path";
}

std::vector<std::string> held_figure_files()
{
    return held();
}

StartedProgram start_figure_program(const std::vector<std::string> &args)
{
    StartedProgram started;
    int to[2], from[2];
    if (pipe2(to, O_CLOEXEC) != 0)
        return started;
    if (pipe2(from, O_CLOEXEC) != 0) {
        close(to[0]);
        close(to[1]);
        return started;
    }
    // Built before the fork, because allocating memory is not async-signal-safe.
    std::vector<char *> argv;
    static char name[] = "gnuplot";
    argv.push_back(name);
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    static char empty[] = "";
    const pid_t pid = fork();
    if (pid == 0) {
        // Only what runs async-signal-safe: the worker has threads.
        if (dup2(to[0], 0) < 0 || dup2(from[1], 1) < 0)
            _exit(127);
        // Closes 3 to 1019, then 1022 and up: the standard streams, the starter and gnuplot
        // remain.
        syscall(SYS_close_range, 3u, static_cast<unsigned>(kStarterFd - 1), 0u);
        syscall(SYS_close_range, static_cast<unsigned>(kGnuplotFd + 1), ~0u, 0u);
        syscall(SYS_execveat, kStarterFd, empty, argv.data(), environ, AT_EMPTY_PATH);
        _exit(127);
    }
    // While the worker kept its copy of the write end, reading from the other end would never meet
    // end of file.
    close(to[0]);
    close(from[1]);
    if (pid < 0) {
        close(to[1]);
        close(from[0]);
        return started;
    }
    started.pid = pid;
    started.to = to[1];
    started.from = from[0];
    return started;
}

ProgramOutput figure_program_output(const std::vector<std::string> &args)
{
    ProgramOutput out;
    const StartedProgram p = start_figure_program(args);
    if (p.pid < 0)
        return out;
    close(p.to);
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(p.from, buffer, sizeof buffer);
        if (n > 0)
            out.output.append(buffer, static_cast<std::size_t>(n));
        else if (n == 0 || errno != EINTR)
            break;
    }
    close(p.from);
    int status = 0;
    while (waitpid(p.pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A program ended by a signal has no exit status and is reported as 127.
    out.status = WIFEXITED(status) ? WEXITSTATUS(status) : 127;
    return out;
}

} // namespace kernova
