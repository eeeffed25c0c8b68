// Trees built twice and compared after Octave's own copyfile or movefile
// (cp -r, mv, run by octave-cli) has changed one and the engine the other:
// the builders of a case's tree, its listing, and octave-cli's status.
#pragma once

#include "octave_cli.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace kntest {


// The bytes of the file at path.
inline std::string contents_of(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void file(const std::string &path, const std::string &text, mode_t mode = 0644)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ASSERT_TRUE(static_cast<bool>(std::ofstream(path, std::ios::binary) << text)) << path;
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
    mode_t umask = 022; // under which both sides copy
};

// What a tree holds: each entry's name below the root and what it is
// (permission bits, kind, a file's bytes, a link's text), links not followed.
using Tree = std::map<std::string, std::string>;

inline Tree tree_of(const std::string &root)
{
    Tree tree;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        const std::string path = it->path().string();
        struct stat s {};
        if (lstat(path.c_str(), &s) != 0)
            continue;
        std::ostringstream what;
        what << std::oct << (s.st_mode & 07777) << ' ';
        if (S_ISDIR(s.st_mode))
            what << "folder";
        else if (S_ISREG(s.st_mode))
            what << "file '" << contents_of(path) << "'";
        else if (S_ISLNK(s.st_mode))
            what.str("link -> " + std::filesystem::read_symlink(path).string());
        else if (S_ISFIFO(s.st_mode))
            what << "pipe";
        else if (S_ISSOCK(s.st_mode))
            what << "socket";
        else
            what << "other";
        tree[path.substr(root.size())] = what.str();
    }
    EXPECT_FALSE(ec) << root << ": " << ec.message();
    return tree;
}

// Each entry where tree a and tree b differ, with what each side holds;
// empty when they are the same.
inline std::string tree_difference(const Tree &a, const Tree &b, const std::string &a_name, const std::string &b_name)
{
    std::set<std::string> names;
    for (const Tree *t : {&a, &b})
        for (const auto &entry : *t)
            names.insert(entry.first);
    const auto of = [](const Tree &t, const std::string &name) {
        const auto it = t.find(name);
        return it == t.end() ? std::string("nothing") : it->second;
    };
    std::string out;
    for (const std::string &name : names)
        if (of(a, name) != of(b, name))
            out += name + ": " + a_name + " has " + of(a, name) + ", " + b_name + " has " + of(b, name) + "\n";
    return out;
}

// copyfile or movefile as octave-cli runs it (cp -r, mv) under the case's
// umask; its status, -1 when octave-cli gave no reference.
inline int octaves_status(const Case &c, const std::string &root, const std::string &home, const std::string &log)
{
    const std::string call = std::string("[s, m] = ") + c.function + " ('" + root + "/" + c.from + "', '" + root +
                             "/" + c.to + "'); printf ('status=%d\\n', s); disp (m);";
    char mask[8];
    std::snprintf(mask, sizeof mask, "%03o", static_cast<unsigned>(c.umask));
    const ::testing::AssertionResult ran =
        octave_cli_ran(root, call, log, std::string("umask ") + mask + " && HOME='" + home + "'");
    if (!ran) {
        ADD_FAILURE() << ran.message();
        return -1;
    }
    const std::string out = contents_of(log);
    const std::size_t at = out.find("status=");
    return at == std::string::npos ? -1 : std::atoi(out.c_str() + at + 7);
}

// Builds the case's tree twice below at, has octave-cli change one and
// engine (given the case, the root and a place for its message; it gives
// its status) the other, and compares the statuses and the trees. shared
// lies beside both roots; octave-cli runs with home as its HOME.
inline void compare_on_two_trees(const Case &c, const std::string &at, const std::string &shared,
                                 const std::string &home,
                                 const std::function<int(const Case &, const std::string &, std::string &)> &engine)
{
    const std::string octaves = at + "/octave", engines = at + "/engine";
    std::filesystem::create_directories(octaves);
    std::filesystem::create_directories(engines);
    c.make(octaves, shared);
    c.make(engines, shared);
    const int expected = octaves_status(c, octaves, home, at + "/octave.log");
    ASSERT_NE(expected, -1) << contents_of(at + "/octave.log");
    std::string message;
    EXPECT_EQ(engine(c, engines, message), expected)
        << "octave-cli said: " << contents_of(at + "/octave.log") << "the engine said: " << message;
    EXPECT_EQ(tree_difference(tree_of(engines), tree_of(octaves), "the engine", "octave-cli"), "");
}

} // namespace kntest
