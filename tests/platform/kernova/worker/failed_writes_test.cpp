// A call that fails changes nothing of the caller's, as octave-cli 7.3 does
// the same on a copy of the same folder: a drawing writes the caller's file
// only once its picture exists, and a writer that refuses its own arguments
// leaves no new file. A picture written over a file keeps that file (its
// inode and mode); a new one takes the umask.
#include "temp_folder.h"
#include "test_support.h"
#include "tree_compare.h"
#include "worker/worker_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace kntest;
namespace fs = std::filesystem;

namespace {

// 27 bytes of the caller's own.
const std::string kCallersBytes = "the caller's own 27 bytes.\n";

struct FailedCall
{
    const char *what;
    const char *file;     // below the test's folder
    bool exists;          // the file holds kCallersBytes before the call
    std::function<Call(const std::string &file)> run;
    const char *octave;   // the same call in octave-cli, on F
};

Call plotted_then(kn_entry_point f, std::vector<kn_handle> in)
{
    Call line = call(plot_v, 1, {matrix({{3, 1, 2}})});
    EXPECT_EQ(line.status, 0) << line.message;
    return call(f, 0, std::move(in));
}

// What octave-cli 7.3 answers for each: an error, and f as it was (28 bytes
// kept by drawnow ("xyzzy", f); no file after fopen (f, "w",
// "no-such-arch"), audiowrite with 7 bits or imwrite with a format the
// image library lacks).
const std::vector<FailedCall> &failed_calls()
{
    static const std::vector<FailedCall> all = {
        {"drawnow onto a terminal gnuplot lacks, over a file", "f.txt", true,
         [](const std::string &f) { return plotted_then(drawnow_v, {text("xyzzy"), text(f)}); },
         "drawnow ('xyzzy', F);"},
        {"drawnow onto a terminal gnuplot lacks, to a new file", "new.txt", false,
         [](const std::string &f) { return plotted_then(drawnow_v, {text("xyzzy"), text(f)}); },
         "drawnow ('xyzzy', F);"},
        {"fopen with an architecture there is none of", "n1.txt", false,
         [](const std::string &f) { return call(fopen_v, 1, {text(f), text("w"), text("no-such-arch")}); },
         "fopen (F, 'w', 'no-such-arch');"},
        {"wavwrite with 7 bits a sample", "n3.wav", false,
         [](const std::string &f) {
             return call(wavwrite_v, 0, {matrix({{0.1}, {0.2}}), scalar(8000), scalar(7), text(f)});
         },
         "audiowrite (F, [0.1; 0.2], 8000, 'BitsPerSample', 7);"},
        {"imwrite in a format the image library lacks", "n4.img", false,
         [](const std::string &f) {
             return call(imwrite_v, 0, {matrix({{0, 1}, {1, 0}}), text(f), text("nosuchfmt")});
         },
         "imwrite ([0 1; 1 0], F, 'nosuchfmt');"},
    };
    return all;
}

mode_t mode_of(const std::string &path)
{
    struct stat s {};
    EXPECT_EQ(stat(path.c_str(), &s), 0) << path;
    return s.st_mode & 07777;
}

ino_t inode_of(const std::string &path)
{
    struct stat s {};
    EXPECT_EQ(stat(path.c_str(), &s), 0) << path;
    return s.st_ino;
}

bool is_png(const std::string &path)
{
    return bytes_of(path).rfind("\x89PNG", 0) == 0;
}

} // namespace

TEST(KernovaFailedWrites, AFailedCallLeavesTheCallersFilesAsTheyWere)
{
    const TempFolder folder("kernova-failed");
    const Ran r = in_child({}, [&] {
        for (const FailedCall &c : failed_calls()) {
            SCOPED_TRACE(c.what);
            const std::string f = folder / c.file;
            if (c.exists)
                ASSERT_TRUE(write_text(f, kCallersBytes));
            const Call failed = c.run(f);
            EXPECT_NE(failed.status, 0) << "answered";
            if (c.exists)
                EXPECT_EQ(bytes_of(f), kCallersBytes);
            else
                EXPECT_FALSE(fs::exists(f)) << failed.message;
        }
    });
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
}

// The same failed calls in octave-cli, on a second copy of the folder: each
// folder holds afterwards what the other does.
TEST(KernovaFailedWrites, AFailedCallLeavesWhatOctaveLeaves)
{
    const TempFolder folder("kernova-failed-octave");
    const std::string engine = folder / "engine", octave = folder / "octave";
    std::string script = "graphics_toolkit ('gnuplot'); figure ('visible', 'off'); plot ([3 1 2]);";
    for (const std::string &root : {engine, octave}) {
        fs::create_directories(root);
        for (const FailedCall &c : failed_calls())
            if (c.exists)
                ASSERT_TRUE(write_text(root + "/" + c.file, kCallersBytes));
    }
    for (const FailedCall &c : failed_calls())
        script += std::string(" F = '") + c.file + "'; try, " + c.octave + " catch, end;";
    // The image library's failure may end octave-cli badly after the calls:
    // its folder is what counts, once it has run them all.
    const std::string log = (folder / "octave.log").string();
    ASSERT_TRUE(octave_cli_ran(octave, script, log));
    const Ran r = in_child({}, [&] {
        for (const FailedCall &c : failed_calls())
            EXPECT_NE(c.run(engine + "/" + c.file).status, 0) << c.what;
    });
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
    EXPECT_EQ(tree_difference(tree_of(engine), tree_of(octave), "the engine", "octave-cli"), "")
        << contents_of(log);
}

// Without the figure program beside the library no drawing is made, and the
// caller's file is kept (octave-cli keeps it for every drawing that fails).
TEST(KernovaFailedWrites, ADrawingWithoutTheFigureProgramKeepsTheCallersFile)
{
    const TempFolder folder("kernova-failed");
    const Ran r = in_child({}, [&] {
        LibraryCopy copy(folder / "lib");
        fs::remove(folder / "lib/kernova-gnuplot");
        copy.load();
        ASSERT_EQ(copy.init(), 0);
        const std::string f = folder / "f.png";
        ASSERT_TRUE(write_text(f, kCallersBytes));
        const std::string plotted = copy.run(copy.entry("plot_v"), {copy.scalar(3)});
        const std::string m = plotted.empty() ? copy.run(copy.entry("drawnow_v"), {copy.text("png"), copy.text(f)}, nullptr, 0)
                                              : plotted;
        EXPECT_NE(m, "");
        EXPECT_EQ(bytes_of(f), kCallersBytes);
        EXPECT_FALSE(fs::exists(folder / "new.png"));
        const std::string again = copy.run(copy.entry("drawnow_v"), {copy.text("png"), copy.text(folder / "new.png")},
                                           nullptr, 0);
        EXPECT_NE(again, "");
        EXPECT_FALSE(fs::exists(folder / "new.png"));
    });
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
}

// As octave-cli's print (h, name, "-dpngcairo"): a file there keeps its mode
// (0640 stays 0640), though it is a new file in its place; a new one takes the umask
// (0666 less 027: 0640); a name without a dot takes the kind's extension,
// so a folder's name gives the picture NAME.png beside the folder, which
// stays empty.
TEST(KernovaFailedWrites, APictureKeepsTheFileItIsWrittenOverAndANewOneTakesTheUmask)
{
    const TempFolder folder("kernova-picture");
    const Ran r = in_child({}, [&] {
        umask(027);
        const std::string there = folder / "there.png";
        ASSERT_TRUE(write_text(there, kCallersBytes));
        ASSERT_EQ(chmod(there.c_str(), 0640), 0);
        const ino_t inode = inode_of(there);
        Call written = plotted_then(mprint_v, {text(there)});
        ASSERT_EQ(written.status, 0) << written.message;
        EXPECT_TRUE(is_png(there));
        EXPECT_EQ(mode_of(there), 0640u);
        EXPECT_NE(inode_of(there), inode);

        const std::string fresh = folder / "fresh.png";
        Call made = call(mprint_v, 0, {text(fresh)});
        ASSERT_EQ(made.status, 0) << made.message;
        EXPECT_TRUE(is_png(fresh));
        EXPECT_EQ(mode_of(fresh), 0640u);

        fs::create_directory(folder / "afolder");
        Call beside = call(mprint_v, 0, {text(folder / "afolder"), text("-dpng")});
        ASSERT_EQ(beside.status, 0) << beside.message;
        EXPECT_TRUE(is_png(folder / "afolder.png"));
        EXPECT_TRUE(fs::is_empty(folder / "afolder"));
    });
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
}

// A refusal names the library function the caller called, once, never the
// engine's inner functions on the way (__mkdir__, delete, __magick_write__).
TEST(KernovaFailedWrites, ARefusalNamesTheFunctionTheCallerCalled)
{
    const std::string functions = KERNOVA_FUNCTIONS;
    struct Refused
    {
        const char *name;
        std::function<Call()> run;
        std::string said;
    };
    const std::vector<Refused> cases = {
        {"mkdir", [&] { return call(mkdir_v, 1, {text(functions + "/made")}); }, "mkdir: refused: "},
        {"deleteM", [&] { return call(deleteM_v, 0, {text(functions + "/files/vbsave.m")}); }, "deleteM: refused: "},
        {"imwrite", [&] { return call(imwrite_v, 0, {matrix({{0, 1}}), text(functions + "/p.png"), text("png")}); },
         "imwrite: refused: "},
        {"imwrite into no folder",
         [&] { return call(imwrite_v, 0, {matrix({{0, 1}}), text("/no/such/folder/p.png"), text("png")}); },
         "imwrite: cannot judge '/no/such/folder/p.png' before changing it: No such file or directory"},
        {"vbsave onto a folder's name", [&] { return call(vbsave_v, 0, {text("/tmp/"), matrix({{7}})}); },
         "vbsave: cannot open '/tmp/': Is a directory"},
    };
    const Ran r = in_child({}, [&] {
        for (const Refused &c : cases) {
            SCOPED_TRACE(c.name);
            const Call refused = c.run();
            EXPECT_EQ(refused.message.rfind(c.said, 0), 0u) << refused.message;
            for (const char *inner : {"__mkdir__", "delete:", "__magick_write__"})
                EXPECT_EQ(refused.message.find(inner), std::string::npos) << refused.message;
        }
    });
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
}
