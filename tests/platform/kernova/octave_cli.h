// octave-cli 7.3, the reference the differential tests compare the engine
// with: a script run in a folder of the test's, which counts only when it
// ran to its end. A program that answers without running the script (none
// there, or another by its name on PATH) gives no reference, and the test
// fails rather than compare with nothing.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace kntest {

// What octave-cli prints after the script, computed by it: no echo of the
// command gives it.
inline constexpr char kOctaveRanMarker[] = "kntest-reference-42";

// Runs code (Octave code, within double quotes of the shell: no " or $) with
// octave-cli in folder, its output and errors in log; settings go ahead of
// the program ("umask 022 && HOME=..."). Success only where it printed the
// marker after code, and so ran all of it.
inline ::testing::AssertionResult octave_cli_ran(const std::string &folder, const std::string &code,
                                                 const std::string &log, const std::string &settings = "")
{
    const std::string command = "cd '" + folder + "' && " + settings + " octave-cli --no-gui --norc --quiet --eval \"" +
                                code + " printf ('kntest-reference-%d\\n', 6 * 7); fflush (stdout);\" > '" + log +
                                "' 2>&1";
    [[maybe_unused]] const int ended = std::system(command.c_str());
    std::ifstream in(log, std::ios::binary);
    const std::string out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (out.find(kOctaveRanMarker) != std::string::npos)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "octave-cli gave no reference: it did not run the script to its end; "
                                         << "it said: '" << out << "'";
}

} // namespace kntest
