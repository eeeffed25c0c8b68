// A relative name is judged from the engine's current folder as a whole name
// is: after a cd into a folder of the engine's functions, no writer makes a
// file there. Without a namespace (as a container's filter leaves the
// worker) the engine's own rule alone keeps them, for root and for an
// ordinary user whose own copy of the library it is.
#include "worker/worker_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace kntest;

namespace {

namespace fs = std::filesystem;

// One writer making the new entry name; its message (empty when it wrote).
struct Make
{
    const char *what;
    std::function<std::string(LibraryCopy &, const std::string &name, const std::string &source)> into;
};

std::string opened(LibraryCopy &c, const std::string &name)
{
    double fid = -1;
    const std::string m = c.run(c.fopen, {c.text(name), c.text("w")}, &fid);
    if (!m.empty())
        return m;
    if (fid < 3)
        return "fopen gave no file id";
    c.run(c.fprintf, {c.scalar(fid), c.text("%s"), c.text("x = 1;\n")});
    return c.run(c.fclose, {c.scalar(fid)});
}

const std::vector<Make> &makes()
{
    static const std::vector<Make> all = {
        {"fopen 'w'", [](LibraryCopy &c, const std::string &n, const std::string &) { return opened(c, n); }},
        {"vbsave",
         [](LibraryCopy &c, const std::string &n, const std::string &) {
             return c.run(c.entry("vbsave_v"), {c.text(n), c.scalar(7)}, nullptr, 0);
         }},
        {"copyfile",
         [](LibraryCopy &c, const std::string &n, const std::string &source) {
             return c.run(c.entry("copyfile_v"), {c.text(source), c.text(n)}, nullptr, 0);
         }},
        {"mkdir", [](LibraryCopy &c, const std::string &n, const std::string &) { return c.run(c.entry("mkdir_v"), {c.text(n)}); }},
    };
    return all;
}

} // namespace

TEST(KernovaRelativeNames, NoFunctionFileIsMadeByARelativeNameAfterACdWithoutANamespace)
{
    for (const Caller &c : callers()) {
        SCOPED_TRACE(c.name);
        const CallerFolder at(c);
        const std::string source = at.files + "/source.m";
        ASSERT_TRUE(write_text(source, "function x = kn_planted ()\n  x = 1;\nend\n"));
        // The library's own folder, the folder of its functions and one below:
        // the walk up from each starts at a folder the engine keeps.
        const std::vector<std::string> dirs = {at.lib, at.lib + "/kernova-m", at.lib + "/kernova-m/elmat"};
        const Ran r = in_child({{"HOME", at.files.c_str()}}, [&] {
            ASSERT_TRUE(refuse_namespaces()) << std::strerror(errno);
            LibraryCopy copy(at.lib);
            // The caller's own copy: the kernel would let the caller write it.
            hand_to(at.lib, c);
            ASSERT_TRUE(become(c));
            copy.load();
            ASSERT_EQ(copy.init(), 0);
            for (const std::string &dir : dirs) {
                ASSERT_EQ(copy.run(copy.entry("chdir_v"), {copy.text(dir)}), "");
                for (const Make &m : makes()) {
                    SCOPED_TRACE(std::string(m.what) + " after a cd into " + dir);
                    EXPECT_NE(m.into(copy, "kn_planted.m", source).find(
                                  ": refused: the folders of the engine's functions take no files"),
                              std::string::npos);
                    EXPECT_FALSE(fs::exists(fs::symlink_status(dir + "/kn_planted.m")));
                }
            }
            EXPECT_EQ(copy.cauchy_of_one(), 0.5);
        });
        EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
    }
}
