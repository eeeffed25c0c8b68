// Shared by the tests of the graphics, file, string, image, sound and time
// families: the engine started once, a scratch folder, host output capture.
#pragma once

#include "temp_folder.h"
#include "test_support.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace kntest {

// The scratch folder of this run; the engine's current folder too.
const std::string &scratch();

// A path inside the scratch folder.
inline std::string in_scratch(const std::string &name)
{
    return scratch() + "/" + name;
}

inline bool exists(const std::string &path)
{
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

// While alive, whatever the process writes to its standard output and error
// (its own and that of children started meanwhile) goes to a file;
// finish() puts the streams back and gives what was written.
class HostOutput
{
public:
    HostOutput();
    ~HostOutput();
    std::string finish();
    HostOutput(const HostOutput &) = delete;
    HostOutput &operator=(const HostOutput &) = delete;

private:
    int saved_out_ = -1;
    int saved_err_ = -1;
    TempFolder folder_{"kernova-hostout"};
    int file_ = -1;
};

// The dimensions of a matrix of the engine.
inline std::vector<int> dims_of(kn_handle h)
{
    std::vector<int> d;
    for (int k = 1; k <= knGetNumberOfDimensions(&h); ++k)
        d.push_back(knGetDimension(&h, k));
    return d;
}

} // namespace kntest
