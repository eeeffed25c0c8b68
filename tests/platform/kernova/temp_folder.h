// A folder of a test's own under TMPDIR (or /tmp when it is not set), taken
// away with everything in it when the test lets go of it, whether the test
// passed or not. Every file a kernova test makes lies in one.
#pragma once

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace kntest {

// Where a test's files go.
inline std::filesystem::path temp_root()
{
    const char *set = std::getenv("TMPDIR");
    return set && *set ? std::filesystem::path(set) : std::filesystem::path("/tmp");
}

class TempFolder
{
public:
    // Named stem and six letters of mkdtemp's, in the folder in.
    explicit TempFolder(const std::string &stem = "kernova-test", const std::filesystem::path &in = temp_root())
    {
        std::string name = (in / (stem + "XXXXXX")).string();
        if (!mkdtemp(name.data()))
            throw std::system_error(errno, std::generic_category(), "mkdtemp " + name);
        path_ = name;
    }
    ~TempFolder() { remove(); }
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;

    const std::filesystem::path &path() const { return path_; }
    std::filesystem::path operator/(const std::string &name) const { return path_ / name; }

    // Takes it away now. Only the process that made it does: a child that
    // was forked with it leaves it to the parent.
    void remove()
    {
        if (!path_.empty() && getpid() == owner_) {
            std::error_code ec;
            std::filesystem::remove_all(path_, ec);
        }
        path_.clear();
    }

private:
    std::filesystem::path path_;
    pid_t owner_ = getpid();
};

} // namespace kntest
