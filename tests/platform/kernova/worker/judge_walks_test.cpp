// The judge's walks fail closed: where a walk cannot look at what it must
// (the worker's descriptors used up by open files, a tree deeper than any
// fixed cut-off), the call is refused or fails with the reason, and nothing
// kept is made, changed or removed. Each case runs in a child that loads a
// private copy of the library's folder, without a namespace of the worker's
// own (the library lies below the temporary folder, where Landlock keeps
// nothing): the engine's own check alone holds.
#include "test_support.h"
#include "worker/worker_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

using namespace kntest;

namespace {

namespace fs = std::filesystem;

// A refusal by the engine, or a failure because it could not judge.
bool refused_or_unjudged(const std::string &m)
{
    return engines_refusal(m) || m.find("cannot judge") != std::string::npos;
}

// Opens file for reading in the worker until no more opens: every
// descriptor the worker may have is taken. The ids opened.
std::vector<double> use_up_descriptors(LibraryCopy &c, const std::string &file)
{
    EXPECT_TRUE(write_text(file, "own\n"));
    std::vector<double> ids;
    for (int k = 0; k < 4096; ++k) {
        double fid = -1;
        if (!c.run(c.fopen, {c.text(file), c.text("r")}, &fid).empty() || fid < 3)
            break;
        ids.push_back(fid);
    }
    EXPECT_GT(ids.size(), 500u) << "the worker's descriptors were not used up";
    return ids;
}

// Runs body in a child on a started copy of the library below work/lib,
// the kernel giving the worker no namespace.
Ran without_namespace(const std::string &work, const std::function<void(LibraryCopy &)> &body)
{
    return in_child({}, [&] {
        ASSERT_TRUE(refuse_namespaces()) << std::strerror(errno);
        LibraryCopy copy(work + "/lib");
        copy.load();
        ASSERT_EQ(copy.init(), 0);
        body(copy);
    });
}

void free_one(LibraryCopy &c, std::vector<double> &ids)
{
    ASSERT_FALSE(ids.empty());
    EXPECT_EQ(c.run(c.fclose, {c.scalar(ids.back())}), "");
    ids.pop_back();
}

// A chain of depth folders below top, the last holding a hard link to kept;
// the file's name.
std::string deep_tree(const std::string &top, int depth, const std::string &kept)
{
    std::string at = top;
    for (int k = 0; k < depth; ++k)
        at += "/d";
    fs::create_directories(at);
    EXPECT_TRUE(write_text(top + "/own.txt", "own\n"));
    const std::string linked = at + "/libprobe.so";
    if (!kept.empty())
        EXPECT_EQ(link(kept.c_str(), linked.c_str()), 0) << std::strerror(errno);
    return linked;
}

std::string removed(LibraryCopy &c, const std::string &folder)
{
    return c.run(c.entry("rmdir_v"), {c.text(folder), c.text("s")}, nullptr, 0);
}

} // namespace

// With its descriptors all but used up, the worker makes no folder and no
// function file in kernova-m: each walk up from the folder asked about needs
// a descriptor or two, and one that cannot have them refuses.
TEST(KernovaJudgeWalks, NoFunctionFileIsMadeWhenDescriptorsRunOut)
{
    const TempFolder folder("kernova-walks");
    const std::string work = folder.path().string();
    const Ran r = without_namespace(work, [&](LibraryCopy &copy) {
        const std::string elmat = copy.folder + "/kernova-m/elmat";
        std::vector<double> ids = use_up_descriptors(copy, work + "/own.txt");
        // From none free to a few.
        for (int spare = 1; spare <= 4; ++spare) {
            free_one(copy, ids);
            SCOPED_TRACE(std::to_string(spare) + " descriptors free");
            const std::string made_folder = copy.run(copy.entry("mkdir_v"), {copy.text(elmat + "/private")});
            EXPECT_TRUE(refused_or_unjudged(made_folder)) << "answered: '" << made_folder << "'";
            EXPECT_FALSE(fs::exists(fs::symlink_status(elmat + "/private")));
            double fid = 0;
            const std::string opened = copy.run(copy.fopen, {copy.text(elmat + "/isscalar.m"), copy.text("w")}, &fid);
            EXPECT_TRUE(opened.empty() ? fid == -1 : refused_or_unjudged(opened)) << "answered: '" << opened << "'";
            EXPECT_FALSE(fs::exists(fs::symlink_status(elmat + "/isscalar.m")));
        }
        while (!ids.empty())
            free_one(copy, ids);
        EXPECT_EQ(copy.cauchy_of_one(), 0.5);
    });
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
}

// rmdir (d, "s") of a tree holding, far down, a hard link to a library the
// host loaded is refused at any depth (300 folders down), and with the
// worker's descriptors all but used up (12 folders down); everything stays.
// A tree as deep that holds nothing kept is removed.
TEST(KernovaJudgeWalks, ARemovalOfADeepTreeIsJudgedToItsBottom)
{
    const TempFolder folder("kernova-walks");
    const std::string work = folder.path().string();
    const Ran r = without_namespace(work, [&](LibraryCopy &copy) {
        const Probe probe(work + "/plugins/libprobe.so");
        const std::string kept = work + "/plugins/libprobe.so";

        const std::string deep = deep_tree(work + "/deep", 300, kept);
        const std::string m = removed(copy, work + "/deep");
        EXPECT_NE(m.find(": refused: the files the host and the engine run or load are not changed"), std::string::npos)
            << "answered: '" << m << "'";
        EXPECT_TRUE(fs::exists(deep));
        EXPECT_TRUE(fs::exists(work + "/deep/own.txt"));

        deep_tree(work + "/harmless", 300, "");
        EXPECT_EQ(removed(copy, work + "/harmless"), "");
        EXPECT_FALSE(fs::exists(work + "/harmless"));

        const std::string shallow = deep_tree(work + "/shallow", 12, kept);
        std::vector<double> ids = use_up_descriptors(copy, work + "/own.txt");
        for (int spare = 1; spare <= 4; ++spare) {
            free_one(copy, ids);
            SCOPED_TRACE(std::to_string(spare) + " descriptors free");
            const std::string answer = removed(copy, work + "/shallow");
            EXPECT_TRUE(refused_or_unjudged(answer)) << "answered: '" << answer << "'";
            EXPECT_TRUE(fs::exists(shallow));
            EXPECT_TRUE(fs::exists(work + "/shallow/own.txt"));
        }
        while (!ids.empty())
            free_one(copy, ids);
        EXPECT_TRUE(probe.whole());
        EXPECT_EQ(copy.cauchy_of_one(), 0.5);
    });
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
}

// With its descriptors used up, a writer fails with the reason its walk
// could not look (the system's EMFILE), not with the refusal of the host's
// streams: the name is one the caller may write, and nothing is made.
TEST(KernovaJudgeWalks, AWalkWithoutDescriptorsFailsWithItsReason)
{
    const TempFolder folder("kernova-walks");
    const std::string work = folder.path().string();
    const Ran r = without_namespace(work, [&](LibraryCopy &copy) {
        ASSERT_TRUE(write_text(work + "/source.txt", "copied\n"));
        std::vector<double> ids = use_up_descriptors(copy, work + "/own.txt");
        const std::string made = work + "/made.txt";
        const std::string why = "before changing it: " + std::string(std::strerror(EMFILE));
        const struct
        {
            const char *what;
            std::function<std::string()> run;
        } writers[] = {
            {"vbsave", [&] { return copy.run(copy.entry("vbsave_v"), {copy.text(made), copy.scalar(7)}, nullptr, 0); }},
            {"copyfile", [&] {
                 return copy.run(copy.entry("copyfile_v"), {copy.text(work + "/source.txt"), copy.text(made)}, nullptr, 0);
             }},
            {"imwrite", [&] {
                 return copy.run(copy.entry("imwrite_v"), {copy.filled(2, 2, 0.5), copy.text(made), copy.text("png")},
                                 nullptr, 0);
             }},
        };
        // The writers' answers, and fopen's: -1 and the reason.
        std::vector<std::string> answers;
        for (const auto &w : writers)
            answers.push_back(std::string(w.what) + ": " + w.run());
        const Opened opened = fopen_answer(copy, made, "w");
        answers.push_back("fopen: " + (opened.fid == -1 ? opened.message : "gave " + std::to_string(opened.fid)));
        while (!ids.empty())
            free_one(copy, ids);
        for (const std::string &a : answers) {
            EXPECT_NE(a.find("cannot judge '"), std::string::npos) << "answered: '" << a << "'";
            EXPECT_NE(a.find("' " + why), std::string::npos) << "answered: '" << a << "'";
            EXPECT_EQ(a.find("host's standard"), std::string::npos) << "answered: '" << a << "'";
        }
        EXPECT_FALSE(fs::exists(fs::symlink_status(made)));
        EXPECT_EQ(copy.cauchy_of_one(), 0.5);
    });
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
}
