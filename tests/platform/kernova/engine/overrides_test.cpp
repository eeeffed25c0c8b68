// A replaced function's original is the function Octave had when the engine
// started: a file changed since, where the kernel does not keep it
// read-only, never runs in its place.
#include "engine/engine.h"
#include "engine/overrides.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <octave/interpreter.h>
#include <octave/parse.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

octave_value_list through_original(octave::interpreter &in, const octave_value_list &args, int nargout)
{
    return kernova::call_original(in, "kn_probe_original", args, nargout);
}

void write_probe(const std::string &folder, int answer)
{
    std::ofstream(folder + "/kn_probe_original.m") << "function r = kn_probe_original ()\n  r = " << answer
                                                   << ";\nend\n";
}

} // namespace

TEST(KernovaOverrides, TheOriginalIsTheFunctionOctaveHadAtStart)
{
    const kntest::TempFolder made("kernova-originals");
    const std::string folder = made.path().string();
    write_probe(folder, 1);
    setenv("OCTAVE_PATH", folder.c_str(), 1);
    auto lock = kernova::lock_engine();
    ASSERT_EQ(kernova::start_engine(), "");
    octave::interpreter &in = kernova::interpreter();
    kernova::replace_function(in, "kn_probe_original", through_original);
    write_probe(folder, 22);
    double got = 0;
    const std::string failure = kernova::run_guarded(
        [&] { got = in.feval("kn_probe_original", octave_value_list(), 1)(0).double_value(); });
    EXPECT_EQ(failure, "");
    EXPECT_EQ(got, 1);
}
