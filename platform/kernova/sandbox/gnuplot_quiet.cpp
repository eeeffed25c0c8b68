// Runs gnuplot with its standard error going nowhere. The engine starts
// gnuplot as a child, which would otherwise write its warnings ("difficulty
// making room for xtic labels") to the host's terminal. Standard input and
// output stay as given: Octave talks to gnuplot through them. gnuplot reads
// no start-up file, and runs in a folder no one can put files in. gnuplot
// is the file the worker holds open (figure_program.h), never a name.
#include "sandbox/figure_program.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>

#include <vector>

extern char **environ;

int main(int, char **argv)
{
    const int nowhere = open("/dev/null", O_WRONLY);
    if (nowhere >= 0) {
        dup2(nowhere, 2);
        close(nowhere);
    }
    // gnuplot loads the script of a lua terminal (tikz) from its current
    // folder before its own: it runs in an empty folder that is removed at
    // once, so that nothing can ever be put there, by anyone. Octave hands
    // it absolute file names.
    char folder[] = "/tmp/kernova-gnuplotXXXXXX";
    if (!mkdtemp(folder) || chdir(folder) != 0 || rmdir(folder) != 0)
        return 126;
    // Without start-up files (~/.gnuplot and the like), which anyone who can
    // write there could fill with commands.
    int n = 0;
    while (argv[n])
        ++n;
    std::vector<char *> args;
    char name[] = "gnuplot";
    char defaults[] = "--default-settings";
    args.push_back(name);
    args.push_back(defaults);
    for (int k = 1; k < n; ++k)
        args.push_back(argv[k]);
    args.push_back(nullptr);
    char empty[] = "";
    fcntl(kernova::kGnuplotFd, F_SETFD, FD_CLOEXEC);
    syscall(SYS_execveat, kernova::kGnuplotFd, empty, args.data(), environ, AT_EMPTY_PATH);
    return 127;
}
