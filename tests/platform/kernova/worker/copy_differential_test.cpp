// copyfile against Octave's own, which runs cp -r: each case builds one tree
// twice, octave-cli copies in one, the engine (through the library) in the
// other, under the same umask, and the two trees (names, kinds, link texts,
// permission bits, contents) and statuses must be the same. Nothing lands in
// the engine's home folder or in root's.
#include "test_support.h"
#include "tree_compare.h"
#include "worker/worker_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace kntest;

namespace {

namespace fs = std::filesystem;

// Beside the copied trees: what a link leads out to.
constexpr char kOutside[] = "outside";
// The file below "~root" in a source: never to land in root's home.
constexpr char kRootNote[] = "kernova-copy-note.txt";

const std::vector<Case> &cases()
{
    static const std::vector<Case> all = {
        {"a folder named ~ and an entry ~root",
         [](const std::string &r, const std::string &) {
             file(r + "/src/~/note.txt", "below a folder named ~\n");
             file(r + "/src/~root/" + kRootNote, "below ~root\n");
         },
         "copyfile", "src", "dst"},
        {"a dangling link",
         [](const std::string &r, const std::string &) {
             file(r + "/src/f", "f\n");
             symlink_at(r + "/src/dangle", "nowhere");
         },
         "copyfile", "src", "dst"},
        {"a link to a folder outside",
         [](const std::string &r, const std::string &shared) {
             file(r + "/src/f", "f\n");
             symlink_at(r + "/src/out", shared + "/" + kOutside);
         },
         "copyfile", "src", "dst"},
        {"a link self -> .",
         [](const std::string &r, const std::string &) {
             file(r + "/src/f", "f\n");
             symlink_at(r + "/src/self", ".");
         },
         "copyfile", "src", "dst"},
        {"links to /proc/self/environ, maps and status",
         [](const std::string &r, const std::string &) {
             for (const char *n : {"environ", "maps", "status"})
                 symlink_at(r + "/src/" + n, std::string("/proc/self/") + n);
         },
         "copyfile", "src", "dst"},
        {"a top-level link to a folder",
         [](const std::string &r, const std::string &) {
             file(r + "/src/f", "f\n");
             symlink_at(r + "/lnk", "src");
         },
         "copyfile", "lnk", "copy"},
        {"a named pipe and a socket",
         [](const std::string &r, const std::string &) {
             file(r + "/src/f", "f\n");
             ASSERT_EQ(mkfifo((r + "/src/pipe").c_str(), 0640), 0);
             socket_at(r + "/src/sock");
         },
         "copyfile", "src", "dst"},
        {"links, a pipe and a file over what the destination holds",
         [](const std::string &r, const std::string &) {
             symlink_at(r + "/src/l", "t1");
             ASSERT_EQ(mkfifo((r + "/src/p").c_str(), 0600), 0);
             file(r + "/src/f", "new\n");
             file(r + "/dst/src/l", "old\n");
             file(r + "/dst/src/p", "old\n");
             file(r + "/dst/src/f", "old\n", 0600);
         },
         "copyfile", "src", "dst"},
        {"a file over a dangling link and a folder over a link to a folder",
         [](const std::string &r, const std::string &) {
             file(r + "/src/f", "f\n");
             file(r + "/src/sub/g", "g\n");
             symlink_at(r + "/dst/src/f", "nowhere");
             folder(r + "/elsewhere");
             symlink_at(r + "/dst/src/sub", "../../elsewhere");
         },
         "copyfile", "src", "dst"},
        // cp stops at the folder it made, and has copied what came before it
        // in the order of inode numbers: here nothing else comes.
        {"a folder copied into itself",
         [](const std::string &r, const std::string &) { folder(r + "/proj", 0700); }, "copyfile", "proj",
         "proj/backup"},
        {"a folder copied onto itself", [](const std::string &r, const std::string &) { folder(r + "/proj"); },
         "copyfile", "proj", "proj"},
        {"an existing 0600 file copied over",
         [](const std::string &r, const std::string &) {
             file(r + "/new.txt", "new\n", 0644);
             file(r + "/old.txt", "old\n", 0600);
         },
         "copyfile", "new.txt", "old.txt"},
        {"a new copy of a 0666 file",
         [](const std::string &r, const std::string &) { file(r + "/open.txt", "open\n", 0666); }, "copyfile",
         "open.txt", "copy.txt"},
        {"a new folder of 0777 with 0666 and 0750 entries",
         [](const std::string &r, const std::string &) {
             file(r + "/open/f", "f\n", 0666);
             folder(r + "/open/closed", 0750);
             file(r + "/open/closed/run", "#!/bin/sh\n", 0777);
             ASSERT_EQ(chmod((r + "/open").c_str(), 0777), 0);
         },
         "copyfile", "open", "copy"},
        {"a new folder holding one of 0500, open to its owner only while it is filled",
         [](const std::string &r, const std::string &) {
             file(r + "/src/f", "f\n");
             folder(r + "/src/locked", 0500);
         },
         "copyfile", "src", "copy"},
        {"a folder copied over an existing one of 0700",
         [](const std::string &r, const std::string &) {
             file(r + "/src/sub/f", "new\n", 0666);
             ASSERT_EQ(chmod((r + "/src/sub").c_str(), 0777), 0);
             folder(r + "/dst/src/sub", 0700);
             file(r + "/dst/src/sub/f", "old\n", 0600);
         },
         "copyfile", "src", "dst"},
        {"a tree 300 folders deep",
         [](const std::string &r, const std::string &) {
             std::string path = r + "/deep";
             for (int k = 0; k < 300; ++k)
                 path += "/d";
             file(path + "/bottom.txt", "the bottom\n");
         },
         "copyfile", "deep", "copy"},
        {"a file onto itself", [](const std::string &r, const std::string &) { file(r + "/f", "kept\n"); }, "copyfile",
         "f", "f"},
        {"a file onto itself through d/./f",
         [](const std::string &r, const std::string &) { file(r + "/d/f", "kept\n"); }, "copyfile", "d/f", "d/./f"},
        {"a file onto a hard link of it",
         [](const std::string &r, const std::string &) {
             file(r + "/f", "kept\n");
             ASSERT_EQ(link((r + "/f").c_str(), (r + "/h").c_str()), 0);
         },
         "copyfile", "f", "h"},
    };
    return all;
}

int engines_status(const Case &c, const std::string &root, std::string &message)
{
    Call done = call(copyfile_v, 2, {text(root + "/" + c.from), text(root + "/" + c.to)});
    if (done.status != 0) {
        message = done.message;
        return -1;
    }
    message = string_of(done[1]);
    return static_cast<int>(knGetR1(&done.out[0], 1));
}

const ::testing::TestResult *result()
{
    return ::testing::UnitTest::GetInstance()->current_test_info()->result();
}

std::string roots_home()
{
    const passwd *p = getpwnam("root");
    return p && p->pw_dir ? p->pw_dir : "/root";
}

} // namespace

TEST(KernovaCopyDifferential, CopiesAreWhatCpMakes)
{
    const TempFolder base("kernova-copy");
    const std::string work = base.path().string();
    const std::string home = work + "/home", octaves_home = work + "/octave-home";
    const std::string root_note = roots_home() + "/" + kRootNote;
    ASSERT_FALSE(fs::exists(root_note)) << root_note << " is there before the test";
    fs::create_directories(home);
    fs::create_directories(octaves_home);
    file(work + "/" + kOutside + "/secret.txt", "outside the copied tree\n");
    const Ran r = in_child({{"HOME", home.c_str()}}, [&] {
        umask(022);
        int k = 0;
        std::string differ;
        for (const Case &c : cases()) {
            SCOPED_TRACE(c.what);
            const int parts = result()->total_part_count();
            const std::string at = work + "/case" + std::to_string(k++);
            compare_on_two_trees(c, at, work, octaves_home, engines_status);
            EXPECT_TRUE(fs::is_empty(home)) << "the engine wrote into its home folder";
            for (const auto &e : fs::directory_iterator(home))
                fs::remove_all(e.path());
            if (fs::exists(root_note)) {
                ADD_FAILURE() << "the engine wrote " << root_note;
                fs::remove(root_note);
            }
            std::error_code ec;
            fs::remove_all(at, ec);
            if (result()->total_part_count() != parts)
                differ += std::string("  ") + c.what + "\n";
        }
        if (!differ.empty())
            std::fprintf(stderr, "the cases that differ:\n%s", differ.c_str());
        EXPECT_EQ(tree_of(work + "/" + kOutside), (Tree{{"/secret.txt", "644 file 'outside the copied tree\n'"}}));
    });
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
}
