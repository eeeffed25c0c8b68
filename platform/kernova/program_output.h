// Runs a program without a shell and collects its standard output. The
// worker may start no shell, so the figure program's version query runs
// this way.
#pragma once

#include <string>
#include <vector>

namespace kernova {

struct ProgramOutput
{
    int status = 127; // the exit status; 127 when it could not run
    std::string output;
};

ProgramOutput run_program(const std::string &program, const std::vector<std::string> &args);

} // namespace kernova
