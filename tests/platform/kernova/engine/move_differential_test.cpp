// movefile against Octave's own, which runs mv: the engine's move of the
// names its movefile hands on (no library entry point moves a folder), run
// on an interpreter of this process, beside octave-cli on a copy of the same
// tree, and the trees and statuses compared.
#include "engine/engine.h"
#include "engine/file_copy.h"
#include "temp_folder.h"
#include "tree_compare.h"

#include <gtest/gtest.h>

#include <octave/interpreter.h>

#include <dlfcn.h>
#include <glob.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace kntest;

namespace {

// Each case builds its tree under the root r it is given, and its source and destination are
// relative to that root, so the same case can be laid out once for Octave and once for the engine.
const std::vector<Case> &cases()
{
    static const std::vector<Case> all = {
        {"a folder moved into an existing folder",
         [](const std::string &r, const std::string &) {
             file(r + "/src/a/q", "q\n");
             symlink_at(r + "/src/l", "a/q");
             folder(r + "/dst");
         },
         "movefile", "src", "dst"},
        {"a folder moved to a new name",
         [](const std::string &r, const std::string &) { file(r + "/src/a/q", "q\n", 0600); }, "movefile", "src",
         "moved"},
        {"a folder moved into itself",
         [](const std::string &r, const std::string &) { file(r + "/src/a/q", "q\n"); }, "movefile", "src", "src/a"},
        // mv keeps the first and refuses the second onto what it moved there.
        {"a file by a pattern onto the link moved there before it",
         [](const std::string &r, const std::string &) {
             file(r + "/home/.profile", "the caller's profile\n");
             // The link must be moved before in/b/rc. A second move that followed backup/rc
             // instead of refusing it would write over home/.profile, which the comparison of the
             // trees would show.
             symlink_at(r + "/in/a/rc", "../home/.profile");
             file(r + "/in/b/rc", "second\n");
             folder(r + "/backup");
         },
         "movefile", "in/*/rc", "backup"},
    };
    return all;
}

// Moves c.from to c.to below root with the engine in this process. Gives 1 when the engine reports
// success and 0 when it reports failure; -1 stays when an error ends the guarded call before a
// status is read, and message then holds that error.
int engines_status(const Case &c, const std::string &root, std::string &message)
{
    int status = -1;
    const std::string failure = kernova::run_guarded([&] {
        Cell sources(1, 1);
        sources(0) = root + "/" + c.from;
        // The names movefile hands on: its pattern expanded, as glob does.
        glob_t found{};
        if (glob((root + "/" + c.from).c_str(), 0, nullptr, &found) == 0) {
            sources.resize(dim_vector(1, static_cast<octave_idx_type>(found.gl_pathc)));
            for (std::size_t k = 0; k < found.gl_pathc; ++k)
                sources(static_cast<octave_idx_type>(k)) = std::string(found.gl_pathv[k]);
        }
        // The names were copied into the cell as strings, so the list can go before the move.
        // Starting from a zeroed glob_t keeps this call valid when glob found nothing.
        globfree(&found);
        const octave_value_list out = kernova::copy_or_move(ovl(sources, root + "/" + c.to), true);
        status = out(0).bool_value() ? 1 : 0;
        message = out(1).string_value();
    });
    if (!failure.empty())
        message = failure;
    return status;
}

// A folder this user may write on another file system than the test's
// temporary folder; empty when there is none.
std::string another_file_system()
{
    struct stat here {};
    if (stat(temp_root().c_str(), &here) != 0)
        return "";
    const std::string runs = "/run/user/" + std::to_string(getuid());
    const char *home = std::getenv("HOME");
    // The first candidate that fits wins. An unset HOME becomes an empty string, which the loop
    // passes over.
    for (const std::string &c : {std::string("/dev/shm"), std::string("/run/shm"), runs, std::string("/var/tmp"),
                                 std::string(home ? home : "")}) {
        struct stat there {};
        // A device number unlike the temporary folder's is what marks another file system. Making
        // entries in a folder takes both write and search permission, hence W_OK with X_OK.
        if (!c.empty() && stat(c.c_str(), &there) == 0 && S_ISDIR(there.st_mode) && there.st_dev != here.st_dev &&
            access(c.c_str(), W_OK | X_OK) == 0)
            return c;
    }
    return "";
}

} // namespace

TEST(KernovaMoveDifferential, AFolderMovesAsMvMovesIt)
{
    const TempFolder base("kernova-move");
    const std::string work = base.path().string();
    std::filesystem::create_directories(work + "/octave-home");
    auto lock = kernova::lock_engine();
    ASSERT_EQ(kernova::start_engine(), "");
    // The mask belongs to the whole process, engine included, so it is fixed for the comparison
    // whatever the caller had, and put back afterwards for the tests that follow.
    const mode_t was = umask(022);
    int k = 0;
    for (const Case &c : cases()) {
        SCOPED_TRACE(c.what);
        // Every case gets a numbered folder of its own, so nothing left by one move can change the
        // outcome of the next.
        compare_on_two_trees(c, work + "/case" + std::to_string(k++), work, work + "/octave-home", engines_status);
    }
    umask(was);
}

// Onto another file system mv cannot rename: it copies what it moves,
// modes, links and named pipes as they were, and removes the source. Each
// side's tree lies in the temporary folder, and its destination (reached
// through far, beside the tree) on the other file system.
TEST(KernovaMoveDifferential, AMoveOntoAnotherFileSystemIsAsMvMakesIt)
{
    const std::string other = another_file_system();
    if (other.empty())
        GTEST_SKIP() << "no second file system beside " << temp_root() << " that this user may write";
    const TempFolder base("kernova-move");
    const TempFolder away("kernova-move", other);
    const std::string work = base.path().string();
    std::filesystem::create_directories(work + "/octave-home");
    // Runs once for each side, after the mask is set to 022. The modes differ from one another so
    // that a copy made with default modes shows: the pipe's 0640 passes the mask unchanged, and
    // chmod gives sub exactly 0700 whatever the mask is. The pipe has to be made anew at the
    // destination, as opening it to read would wait for a writer.
    const auto make = [](const std::string &r, const std::string &) {
        file(r + "/src/open", "open\n", 0666);
        file(r + "/src/own", "own\n", 0600);
        file(r + "/src/sub/g", "g\n", 0640);
        ASSERT_EQ(chmod((r + "/src/sub").c_str(), 0700), 0);
        folder(r + "/src/sticky", 01777);
        symlink_at(r + "/src/link", "open");
        ASSERT_EQ(mkfifo((r + "/src/pipe").c_str(), 0640), 0);
        file(r + "/lone", "lone\n", 0666);
    };
    // The destination climbs out of the tree and goes through the link beside it: for the first
    // case on the engine's side, case0/engine/tree/../far/moved ends in case0/engine/moved on the
    // other file system.
    const Case moves[] = {{"a folder moved onto another file system", make, "movefile", "src", "../far/moved"},
                          {"a file moved onto another file system", make, "movefile", "lone", "../far/lone"}};
    auto lock = kernova::lock_engine();
    ASSERT_EQ(kernova::start_engine(), "");
    const mode_t was = umask(022);
    int k = 0;
    for (const Case &c : moves) {
        SCOPED_TRACE(c.what);
        const std::string at = work + "/case" + std::to_string(k), far = away.path().string() + "/case" + std::to_string(k);
        ++k;
        // -2 is a value engines_status does not give, so a side that had not run would stand out.
        int status[2] = {-2, -2};
        std::string message;
        for (int side = 0; side < 2; ++side) {
            const std::string name = side == 0 ? "/octave" : "/engine";
            std::filesystem::create_directories(at + name + "/tree");
            std::filesystem::create_directories(far + name);
            // The folder behind the link is made first, on the other file system; the link itself
            // lies beside tree, not in it, so it does not enter the comparison of the sources.
            std::filesystem::create_directory_symlink(far + name, at + name + "/far");
            c.make(at + name + "/tree", work);
            status[side] = side == 0 ? octaves_status(c, at + name + "/tree", work + "/octave-home", at + "/octave.log")
                                     : engines_status(c, at + name + "/tree", message);
        }
        ASSERT_NE(status[0], -1) << contents_of(at + "/octave.log");
        EXPECT_EQ(status[1], status[0]) << "octave-cli said: " << contents_of(at + "/octave.log")
                                        << "the engine said: " << message;
        // Compares what is left at the source, then what arrived at the destination; a move that
        // copied but left its source behind would differ only in the first.
        EXPECT_EQ(tree_difference(tree_of(at + "/engine/tree"), tree_of(at + "/octave/tree"), "the engine", "octave-cli"),
                  "");
        EXPECT_EQ(tree_difference(tree_of(far + "/engine"), tree_of(far + "/octave"), "the engine", "octave-cli"), "");
        // Two moves that both did nothing would agree in status and trees, so Octave's destination
        // must hold something.
        EXPECT_NE(tree_of(far + "/octave"), Tree{}) << "mv moved nothing";
    }
    umask(was);
}

// What the engine's process loads is neither written over by a move, nor
// moved away, nor removed with a folder moved onto another file system:
// each move is refused and leaves every file as it was.
TEST(KernovaMoveKept, AMoveOntoOrOfAFileTheEngineLoadsIsRefused)
{
    const std::string other = another_file_system();
    if (other.empty())
        GTEST_SKIP() << "no second file system beside " << temp_root() << " that this user may write";
    const TempFolder base("kernova-move");
    const TempFolder away("kernova-move", other);
    const std::string work = base.path().string(), far = away.path().string();
    const std::string kept = work + "/libkept.so";
    std::filesystem::copy_file(KERNOVA_MAPPED_PROBE, kept);
    const std::string library = contents_of(kept);
    // Loading the copy maps it into this process, which is also the engine's. It stays loaded
    // until the last check, because that is what makes it a file the moves must leave alone.
    void *loaded = dlopen(kept.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(loaded, nullptr) << dlerror();
    // Identity and bytes are both kept for later: a rename onto the file would change its inode,
    // while writing into it would keep the inode and change the bytes.
    struct stat was {};
    ASSERT_EQ(stat(kept.c_str(), &was), 0);
    file(work + "/own.txt", "own\n");
    file(far + "/own.txt", "far\n");
    file(work + "/holder/note.txt", "note\n");
    // A second name for the same inode, one that dlopen was not given. Only a check by file
    // identity, not by path, can recognise it inside the folder.
    ASSERT_EQ(link(kept.c_str(), (work + "/holder/libkept.so").c_str()), 0);
    struct Move
    {
        const char *what;
        std::string from, to;
    };
    // The moves share one set of files and run in turn. As each is expected to be refused, the
    // next one starts from the same state.
    const Move moves[] = {
        {"a file moved onto it", work + "/own.txt", kept},
        {"a file of another file system moved onto it", far + "/own.txt", kept},
        {"it moved to another name", kept, work + "/moved.so"},
        {"it moved onto another file system", kept, far + "/moved.so"},
        {"a folder holding a hard link of it moved onto another file system", work + "/holder", far + "/holder"},
    };
    auto lock = kernova::lock_engine();
    ASSERT_EQ(kernova::start_engine(), "");
    for (const Move &m : moves) {
        SCOPED_TRACE(m.what);
        std::string message;
        // The refusal is expected as a false status with a message, not as an error thrown out of
        // the call, so failure has to stay empty.
        const std::string failure = kernova::run_guarded([&] {
            Cell sources(1, 1);
            sources(0) = m.from;
            const octave_value_list out = kernova::copy_or_move(ovl(sources, m.to), true);
            EXPECT_FALSE(out(0).bool_value());
            message = out(1).string_value();
        });
        EXPECT_EQ(failure, "");
        EXPECT_NE(message.find("refused: the files the host and the engine run or load are not changed"),
                  std::string::npos)
            << message;
        struct stat now {};
        ASSERT_EQ(stat(kept.c_str(), &now), 0);
        EXPECT_TRUE(now.st_dev == was.st_dev && now.st_ino == was.st_ino);
        EXPECT_EQ(contents_of(kept), library);
        EXPECT_TRUE(std::filesystem::exists(m.from));
    }
    // Looks once more after all the moves, for damage to the other files and for partial results:
    // a folder copied before its library was noticed would leave far/holder behind.
    EXPECT_EQ(contents_of(work + "/own.txt"), "own\n");
    EXPECT_EQ(contents_of(far + "/own.txt"), "far\n");
    EXPECT_EQ(contents_of(work + "/holder/libkept.so"), library);
    EXPECT_FALSE(std::filesystem::exists(work + "/moved.so"));
    EXPECT_FALSE(std::filesystem::exists(far + "/moved.so"));
    EXPECT_FALSE(std::filesystem::exists(far + "/holder"));
    dlclose(loaded);
}
