// Runs gnuplot with its standard error going nowhere. The engine starts
// gnuplot as a child, which would otherwise write its warnings ("difficulty
// making room for xtic labels") to the host's terminal. Standard input and
// output stay as given: Octave talks to gnuplot through them.
#include <fcntl.h>
#include <unistd.h>

int main(int, char **argv)
{
    const int nowhere = open("/dev/null", O_WRONLY);
    if (nowhere >= 0) {
        dup2(nowhere, 2);
        close(nowhere);
    }
    char name[] = "gnuplot";
    argv[0] = name;
    execvp(name, argv);
    return 127;
}
