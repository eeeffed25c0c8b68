// A program of its own that starts a bare interpreter and stops: what a
// fresh process pays to load Octave and start it, as the engine's worker
// does, without the worker's confinement and settings.
#include "bare_interpreter.h"

#include <unistd.h>

int main()
{
    _exit(StartInterpreter() ? 0 : 1);
}
