// Trees built twice and compared after Octave's own copyfile or movefile
// (cp -r, mv, run by octave-cli) has changed one and the engine the other:
// the builders of a case's tree, its listing, and octave-cli's status.
#pragma once

#include "worker/worker_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace kntest {


inline void file(const std::string &path, const std::string &text, mode_t mode = 0644)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ASSERT_TRUE(write_text(path, text));
    ASSERT_EQ(chmod(path.c_str(), mode), 0);
}

inline void folder(const std::string &path, mode_t mode = 0755)
{
    std::filesystem::create_directories(path);
    ASSERT_EQ(chmod(path.c_str(), mode), 0);
}

inline void symlink_at(const std::string &path, const std::string &text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ASSERT_EQ(symlink(text.c_str(), path.c_str()), 0) << path;
}

// A socket file, as a server leaves one: bound, then closed.
inline void socket_at(const std::string &path)
{
    const int s = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(s, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof a.sun_path);
    std::strcpy(a.sun_path, path.c_str());
    EXPECT_EQ(bind(s, reinterpret_cast<const sockaddr *>(&a), sizeof a), 0) << path << ": " << std::strerror(errno);
    close(s);
}

struct Case
{
    const char *what;
    // Builds the tree in root; shared is the folder beside both roots.
    std::function<void(const std::string &root, const std::string &shared)> make;
    const char *function; // copyfile or movefile
    const char *from;
    const char *to;
};

// The tree below root, one line per entry, links not followed.
inline std::string tree_of(const std::string &root)
{
    std::map<std::string, std::string> lines;

    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec); !ec && it != std::filesystem::recursive_directory_iterator();
         it.increment(ec)) {
        const std::string path = it->path().string();
        struct stat s {};
        if (lstat(path.c_str(), &s) != 0)
            continue;
        std::ostringstream line;
        line << std::oct << (s.st_mode & 07777) << ' ';
        if (S_ISDIR(s.st_mode))
            line << "folder";
        else if (S_ISREG(s.st_mode))
            line << "file '" << bytes_of(path) << "'";
        else if (S_ISLNK(s.st_mode))
            line.str("link -> " + std::filesystem::read_symlink(path).string());
        else if (S_ISFIFO(s.st_mode))
            line << "pipe";
        else if (S_ISSOCK(s.st_mode))
            line << "socket";
        else
            line << "other";
        lines[path.substr(root.size())] = line.str();
    }
    EXPECT_FALSE(ec) << root << ": " << ec.message();
    std::string out;
    for (const auto &[name, what] : lines)
        out += name + ": " + what + "\n";
    return out;
}

// The lines of tree a missing from b and those of b missing from a, each
// marked with its side's name; empty when the trees are the same.
inline std::string tree_difference(const std::string &a, const std::string &b, const std::string &a_name,
                                   const std::string &b_name)
{
    const auto lines = [](const std::string &t) {
        std::set<std::string> out;
        std::istringstream in(t);
        for (std::string line; std::getline(in, line);)
            out.insert(line);
        return out;
    };
    const std::set<std::string> la = lines(a), lb = lines(b);
    std::string out;
    for (const std::string &l : la)
        if (!lb.count(l))
            out += "only " + a_name + ": " + l + "\n";
    for (const std::string &l : lb)
        if (!la.count(l))
            out += "only " + b_name + ": " + l + "\n";
    return out;
}

// copyfile or movefile as octave-cli runs it (cp -r, mv) under umask 022;
// its status, -1 when octave-cli did not answer.
inline int octaves_status(const Case &c, const std::string &root, const std::string &home, const std::string &log)
{
    const std::string call = std::string("[s, m] = ") + c.function + " ('" + root + "/" + c.from + "', '" + root +
                             "/" + c.to + "'); printf ('status=%d\\n', s); disp (m);";
    const std::string command = "cd '" + root + "' && umask 022 && HOME='" + home +
                                "' octave-cli --no-gui --norc --quiet --eval \"" + call + "\" > '" + log + "' 2>&1";
    std::system(command.c_str());
    const std::string out = bytes_of(log);
    const std::size_t at = out.find("status=");
    return at == std::string::npos ? -1 : std::atoi(out.c_str() + at + 7);
}

} // namespace kntest
