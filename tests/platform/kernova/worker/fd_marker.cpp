// Stands at a descriptor the library let go of: run as the engine's worker,
// it creates the file KERNOVA_TEST_MARKER names and ends.
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

int main()
{
    if (const char *marker = std::getenv("KERNOVA_TEST_MARKER"))
        close(open(marker, O_WRONLY | O_CREAT, 0600));
    return 0;
}
