// Within one call the judge walks a folder once for all the names it judges
// there; the folder is reused only while the kernel reaches the very same
// one. Swapped meanwhile for a link into the process file system, where a
// descriptor's name leads to whatever the descriptor is, it is walked
// again, and a name through it refused. Judged here directly, in the
// engine's own process, one judgement after the other within one call's
// look: no worker lets a test step in between two of them.
#include "engine/engine.h"
#include "engine/file_judge.h"
#include "sandbox/kept_files.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string judged(const std::string &name)
{
    return kernova::run_guarded([&] { const kernova::CheckedTarget t("fopen", name, kernova::CheckedTarget::kContents); });
}

} // namespace

TEST(KernovaWalkedFolders, AFolderSwappedForALinkIntoProcIsWalkedAgain)
{
    const kntest::TempFolder made("kernova-walked");
    const std::string work = made.path().string();
    const std::string folder = work + "/d";
    fs::create_directories(folder);
    std::ofstream(work + "/target.txt") << "the caller's own bytes\n";
    const int fd = open((work + "/target.txt").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    std::ofstream(folder + "/" + std::to_string(fd)) << "a file of the folder's\n";
    auto lock = kernova::lock_engine();
    ASSERT_EQ(kernova::start_engine(), "");
    {
        const kernova::OneLookAtMaps call;
        EXPECT_EQ(judged(folder + "/" + std::to_string(fd)), "");
        fs::rename(folder, work + "/away");
        fs::create_symlink("/proc/self/fd", folder);
        const std::string m = judged(folder + "/" + std::to_string(fd));
        EXPECT_NE(m.find("refused: the host's standard input, output and error"), std::string::npos)
            << "answered: '" << m << "'";
    }
    close(fd);
}
