/*
 * Takes the folder of the running executable from its /proc link.
 */
#include "sandbox/worker_folder.h"

#include <filesystem>
#include <system_error>

namespace kernova {

std::string worker_folder()
{
    // The first call's result stays, even an empty one after a failed read.
    static const std::string folder = [] {
        std::error_code ec;
        const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        return ec ? std::string() : exe.parent_path().string();
    }();
    return folder;
}

} // namespace kernova
