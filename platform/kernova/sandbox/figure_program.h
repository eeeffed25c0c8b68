// The one program the worker starts: gnuplot, through its quiet starter
// (kernova-gnuplot). Both are opened before confinement and started from
// those descriptors, never again by a path: what runs is the file the worker
// found when it started, whatever a call did to names since. The starter
// runs from a sealed copy in memory, so that not even a write through
// another name of its file changes it.
#pragma once

#include "sandbox/wall.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace kernova {

// Where the worker holds the starter and gnuplot, and where the starter
// finds gnuplot. High enough that nothing opened earlier sits there.
inline constexpr int kStarterFd = 1020;
inline constexpr int kGnuplotFd = 1021;

// Opens the starter and gnuplot (the program "gnuplot" names on PATH) at
// their numbers. Once, before confinement; empty when both are held, else
// why not.
std::string hold_figure_program(const std::string &starter);

// The files held, for the kernel's rules; empty where none is held.
std::vector<std::string> held_figure_files();

struct StartedProgram
{
    pid_t pid = -1;
    int to = -1;   // its standard input
    int from = -1; // its standard output
};

// Starts the held starter with args (gnuplot's arguments) and no other
// descriptor of the worker's; pid -1 when it could not.
StartedProgram start_figure_program(const std::vector<std::string> &args);

struct ProgramOutput
{
    int status = 127; // the exit status; 127 when it could not run
    std::string output;
};

// Runs the held starter to its end and collects its standard output.
ProgramOutput figure_program_output(const std::vector<std::string> &args);

} // namespace kernova
