/*
 * Runs a program with empty standard input and collects its standard output and exit status. The
 * child writes into a pipe, which the parent drains to its end before waiting, since a child
 * blocked on a full pipe would never exit.
 */
#include "program_output.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace kernova {

ProgramOutput run_program(const std::string &program, const std::vector<std::string> &args)
{
    ProgramOutput out;
    int pipe_ends[2];
    if (pipe2(pipe_ends, O_CLOEXEC) != 0)
        return out;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // The copy on descriptor 1 stays open across exec; O_CLOEXEC closes the two original ends.
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], 1);
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(program.c_str()));
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While the parent holds a write end, read never reports end of file.
    close(pipe_ends[1]);
    if (spawned != 0) {
        close(pipe_ends[0]);
        return out;
    }
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(pipe_ends[0], buffer, sizeof buffer);
        if (n > 0)
            out.output.append(buffer, static_cast<std::size_t>(n));
        else if (n == 0 || errno != EINTR)
            break;
    }
    close(pipe_ends[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child ended by a signal has no exit code and counts as 127.
    out.status = WIFEXITED(status) ? WEXITSTATUS(status) : 127;
    return out;
}

} // namespace kernova
