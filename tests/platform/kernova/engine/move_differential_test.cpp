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

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace kntest;

namespace {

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
    };
    return all;
}

int engines_status(const Case &c, const std::string &root, std::string &message)
{
    int status = -1;
    const std::string failure = kernova::run_guarded([&] {
        Cell sources(1, 1);
        sources(0) = root + "/" + c.from;
        const octave_value_list out = kernova::copy_or_move(ovl(sources, root + "/" + c.to), true);
        status = out(0).bool_value() ? 1 : 0;
        message = out(1).string_value();
    });
    if (!failure.empty())
        message = failure;
    return status;
}

} // namespace

TEST(KernovaMoveDifferential, AFolderMovesAsMvMovesIt)
{
    const TempFolder base("kernova-move");
    const std::string work = base.path().string();
    std::filesystem::create_directories(work + "/octave-home");
    auto lock = kernova::lock_engine();
    ASSERT_EQ(kernova::start_engine(), "");
    const mode_t was = umask(022);
    int k = 0;
    for (const Case &c : cases()) {
        SCOPED_TRACE(c.what);
        compare_on_two_trees(c, work + "/case" + std::to_string(k++), work, work + "/octave-home", engines_status);
    }
    umask(was);
}
