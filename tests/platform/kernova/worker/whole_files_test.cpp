// No call of one writer leaves a caller's file cut: it keeps the old bytes
// until the new ones are whole, so a full file system and a call the time
// limit stops leave the old file exactly as it was, and nothing beside it.
// A stream writes in place, as Octave's does: a worker killed while one is
// open leaves what the stream had written. A writer whose bytes did not all
// arrive says so.
#include "octave_cli.h"
#include "temp_folder.h"
#include "test_support.h"
#include "worker/worker_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

using namespace kntest;
namespace fs = std::filesystem;

namespace {

const std::string kOld = "the caller's own 27 bytes.\n";

// The exit of a test's child that could mount no small file system.
constexpr int kCannotMount = 77;

std::set<std::string> entries(const fs::path &folder)
{
    std::set<std::string> names;
    for (const auto &e : fs::directory_iterator(folder))
        names.insert(e.path().filename().string());
    return names;
}

// The old files, 0640 each, as they are before every call.
void write_old(const fs::path &folder, const std::vector<std::string> &names)
{
    for (const std::string &n : names) {
        ASSERT_TRUE(write_text(folder / n, kOld));
        ASSERT_EQ(chmod((folder / n).c_str(), 0640), 0);
    }
}

// A file system of 1 MiB of its own at folder, filled but for what the old
// files hold; false where none can be mounted here.
bool full_small_file_system(const fs::path &folder, const std::vector<std::string> &old)
{
    if (mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=1m,mode=0755") != 0)
        return false;
    write_old(folder, old);
    const std::string filler = (folder / ".filler").string();
    FILE *f = std::fopen(filler.c_str(), "w");
    if (!f)
        return true;
    const std::string block(4096, 'f');
    while (std::fwrite(block.data(), 1, block.size(), f) == block.size() && std::fflush(f) == 0) {
    }
    std::fclose(f);
    return true;
}

// What is written over each old file: the text of 40,000 bytes, a picture,
// a sound of 20,000 samples.
std::string big_text()
{
    return std::string(40000, 'n');
}

// Too varied to shrink into the block a small old file holds.
kn_handle picture()
{
    Rows r(128, std::vector<double>(128));
    for (std::size_t i = 0; i < r.size(); ++i)
        for (std::size_t j = 0; j < r.size(); ++j)
            r[i][j] = static_cast<double>(((i * 2654435761u) ^ (j * 40503u)) % 257) / 256.0;
    return matrix(r);
}

kn_handle sound()
{
    Rows r(20000, std::vector<double>(1));
    for (std::size_t i = 0; i < r.size(); ++i)
        r[i][0] = static_cast<double>(i % 100) / 200.0;
    return matrix(r);
}

// One writer over an existing file; true when it answered a failure.
struct Writer
{
    const char *what;
    const char *file;
    std::function<bool(const std::string &file, const std::string &source)> fails;
    bool makes = true; // a missing file is made
    bool in_place = false; // a stream, written in place as Octave writes it
};

bool fails(const Call &c)
{
    return c.status != 0;
}

bool stream_fails(const std::string &f, const char *mode)
{
    Call opened = call(fopen_v, 1, {text(f), text(mode)});
    if (opened.status != 0)
        return true;
    const double fid = knGetR1(&opened.out[0], 1);
    if (fid < 0)
        return true;
    Call printed = call(fprintf_v, 1, {scalar(fid), text("%s"), text(big_text())});
    Call closed = call(fclose_v, 1, {scalar(fid)});
    return printed.status != 0 || closed.status != 0 || knGetR1(&closed.out[0], 1) != 0;
}

const std::vector<Writer> &writers()
{
    static const std::vector<Writer> all = {
        {"fopen 'w', fprintf, fclose", "w.txt", [](const std::string &f, const std::string &) { return stream_fails(f, "w"); }, true, true},
        {"fopen 'a', fprintf, fclose", "a.txt", [](const std::string &f, const std::string &) { return stream_fails(f, "a"); }, true, true},
        {"fopen 'r+', fprintf, fclose", "r.txt", [](const std::string &f, const std::string &) { return stream_fails(f, "r+"); }, false, true},
        {"vbsave", "s.txt", [](const std::string &f, const std::string &) { return fails(call(vbsave_v, 0, {text(f), picture()})); }},
        {"imwrite png", "i.png", [](const std::string &f, const std::string &) { return fails(call(imwrite_v, 0, {picture(), text(f)})); }},
        {"tiffwrite", "t.tif", [](const std::string &f, const std::string &) { return fails(call(tiffwrite_v, 0, {picture(), text(f)})); }},
        {"wavwrite", "s.wav", [](const std::string &f, const std::string &) { return fails(call(wavwrite_v, 1, {sound(), text(f)})); }},
        {"copyfile over a file", "c.txt", [](const std::string &f, const std::string &source) {
             Call c = call(copyfile_v, 1, {text(source), text(f)});
             return c.status != 0 || knGetR1(&c.out[0], 1) == 0;
         }},
        {"mprint png", "m.png", [](const std::string &f, const std::string &) {
             Call line = call(plot_v, 1, {matrix({{3, 1, 2}})});
             return fails(call(mprint_v, 0, {text(f)}));
         }},
        {"drawnow svg", "d.svg", [](const std::string &f, const std::string &) {
             Call line = call(plot_v, 1, {matrix({{3, 1, 2}})});
             return fails(call(drawnow_v, 0, {text("svg"), text(f)}));
         }},
    };
    return all;
}

std::vector<std::string> writer_files()
{
    std::vector<std::string> names;
    for (const Writer &w : writers())
        names.emplace_back(w.file);
    return names;
}

} // namespace

// On a full file system every writer of one call over an existing 0640
// file answers a failure, and every old file is as it was, with nothing
// left beside it. (A stream leaves what octave-cli's leaves, and frees what
// it cuts: streams_test.cpp.)
TEST(KernovaWholeFiles, AFullFileSystemKeepsEveryOldFileAndTheWriterSaysSo)
{
    const TempFolder folder("kernova-whole");
    const fs::path small = folder / "small";
    fs::create_directory(small);
    const std::string source = (folder / "source.txt").string();
    ASSERT_TRUE(write_text(source, big_text()));
    const Ran r = in_child({}, [&] {
        // Mounted before the engine starts, so that its view holds it; where
        // this process may not mount, in a user namespace of its own.
        if (!full_small_file_system(small, writer_files())) {
            const std::string own = own_mount_namespace();
            if (!own.empty() || !full_small_file_system(small, writer_files()))
                _exit(kCannotMount);
        }
        const std::set<std::string> before = entries(small);
        for (const Writer &w : writers()) {
            if (w.in_place)
                continue;
            SCOPED_TRACE(w.what);
            const std::string f = (small / w.file).string();
            EXPECT_TRUE(w.fails(f, source)) << "answered success";
            EXPECT_EQ(bytes_of(f), kOld);
            struct stat s {};
            ASSERT_EQ(stat(f.c_str(), &s), 0);
            EXPECT_EQ(s.st_mode & 07777, 0640u);
            EXPECT_EQ(entries(small), before);
        }
    });
    umount2(small.c_str(), MNT_DETACH);
    if (r.exit_code == kCannotMount)
        GTEST_SKIP() << "no file system can be mounted here, not even in a user namespace";
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
}

// A save too large for the room left, beside the file or over it: it
// fails, the old file stays, and no descriptor of it holds the blocks it
// had filled.
TEST(KernovaWholeFiles, ASaveThatFitsNowhereHoldsNoRoomOnceItFailed)
{
    const TempFolder folder("kernova-whole");
    const fs::path small = folder / "small";
    fs::create_directory(small);
    const Ran r = in_child({}, [&] {
        if (!full_small_file_system(small, {"s.txt"})) {
            const std::string own = own_mount_namespace();
            if (!own.empty() || !full_small_file_system(small, {"s.txt"}))
                _exit(kCannotMount);
        }
        const fs::path filler = small / ".filler";
        ASSERT_EQ(truncate(filler.c_str(), static_cast<off_t>(fs::file_size(filler)) - (256 << 10)), 0);
        struct statvfs room {}, now {};
        ASSERT_EQ(statvfs(small.c_str(), &room), 0);
        Call big = call(randM_v, 1, {scalar(250)});
        ASSERT_EQ(big.status, 0) << big.message;
        kn_handle x = big.out[0];
        big.out.clear();
        Call saved = call(vbsave_v, 0, {text((small / "s.txt").string()), x});
        EXPECT_NE(saved.message.find("No space left on device"), std::string::npos) << saved.message;
        EXPECT_EQ(bytes_of(small / "s.txt"), kOld);
        ASSERT_EQ(statvfs(small.c_str(), &now), 0);
        EXPECT_EQ(now.f_bfree, room.f_bfree);
    });
    umount2(small.c_str(), MNT_DETACH);
    if (r.exit_code == kCannotMount)
        GTEST_SKIP() << "no file system can be mounted here, not even in a user namespace";
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
}

// A folder copied into a full file system fails, and the file it was
// filling when the room ran out is not left cut in the folder it made.
TEST(KernovaWholeFiles, AFolderCopiedOntoAFullFileSystemLeavesNoCutFile)
{
    const TempFolder folder("kernova-whole");
    const fs::path small = folder / "small", tree = folder / "tree";
    fs::create_directory(small);
    fs::create_directories(tree / "below");
    ASSERT_TRUE(write_text(tree / "below" / "big.txt", std::string(2 << 20, 'b')));
    const Ran r = in_child({}, [&] {
        if (!full_small_file_system(small, {})) {
            const std::string own = own_mount_namespace();
            if (!own.empty() || !full_small_file_system(small, {}))
                _exit(kCannotMount);
        }
        Call c = call(copyfile_v, 2, {text(tree.string()), text((small / "copy").string())});
        ASSERT_EQ(c.status, 0) << c.message;
        EXPECT_EQ(knGetR1(&c.out[0], 1), 0) << "answered success";
        EXPECT_NE(string_of(c[1]).find("No space left on device"), std::string::npos) << string_of(c[1]);
        EXPECT_FALSE(fs::exists(small / "copy" / "below" / "big.txt"));
    });
    umount2(small.c_str(), MNT_DETACH);
    if (r.exit_code == kCannotMount)
        GTEST_SKIP() << "no file system can be mounted here, not even in a user namespace";
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
}

// With room to write, every writer writes an existing 0640 file of two
// names in place, as Octave does (the other name sees the new bytes), and
// keeps its mode and owner; it makes a missing one with the umask (0666
// less 027), and leaves nothing beside either.
TEST(KernovaWholeFiles, AWriterWithRoomKeepsTheModeAndLeavesNothingBeside)
{
    const TempFolder folder("kernova-whole");
    const fs::path there = folder / "there", fresh = folder / "fresh";
    fs::create_directory(there);
    fs::create_directory(fresh);
    const std::string source = (folder / "source.txt").string();
    ASSERT_TRUE(write_text(source, big_text()));
    ASSERT_EQ(chmod(source.c_str(), 0644), 0);
    const Ran r = in_child({}, [&] {
        umask(027);
        write_old(there, writer_files());
        const fs::path linked = folder / "linked";
        fs::create_directory(linked);
        // Run as root, the old files are another's, whose they stay.
        const uid_t owner = geteuid() == 0 ? 65534 : geteuid();
        for (const Writer &w : writers()) {
            fs::create_hard_link(there / w.file, linked / w.file);
            ASSERT_EQ(chown((there / w.file).c_str(), owner, static_cast<gid_t>(-1)), 0);
        }
        const std::set<std::string> before = entries(there);
        for (const Writer &w : writers()) {
            SCOPED_TRACE(w.what);
            for (const fs::path &f : {there / w.file, fresh / w.file}) {
                SCOPED_TRACE(f.string());
                if (f == fresh / w.file && !w.makes) {
                    EXPECT_TRUE(w.fails(f.string(), source));
                    continue;
                }
                EXPECT_FALSE(w.fails(f.string(), source));
                EXPECT_NE(bytes_of(f), kOld);
                EXPECT_GT(fs::file_size(f), 0u);
                struct stat s {};
                ASSERT_EQ(stat(f.c_str(), &s), 0);
                EXPECT_EQ(s.st_mode & 07777, 0640u);
                EXPECT_EQ(s.st_uid, f == there / w.file ? owner : geteuid());
            }
            EXPECT_EQ(entries(there), before);
            EXPECT_EQ(bytes_of(linked / w.file), bytes_of(there / w.file));
        }
        EXPECT_EQ(entries(fresh).size(), writers().size() - 1);
    });
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
}

// A large save the time limit stops, over a small file: the file is as it
// was once the next call is answered, and nothing is left beside it. The
// limit is set only once the input is made, and lifted for the next call.
TEST(KernovaWholeFiles, ASaveTheTimeLimitStopsKeepsTheOldFile)
{
    const TempFolder folder("kernova-whole");
    const std::string f = (folder / "results.txt").string();
    const Ran r = in_child({}, [&] {
        write_old(folder.path(), {"results.txt"});
        Call big = call(randM_v, 1, {scalar(3000)});
        ASSERT_EQ(big.status, 0) << big.message;
        kn_handle x = big.out[0];
        big.out.clear();
        setenv("KERNOVA_TIME_LIMIT_S", "1", 1);
        Call saved = call(vbsave_v, 0, {text(f), x});
        unsetenv("KERNOVA_TIME_LIMIT_S");
        EXPECT_NE(saved.message.find("time limit"), std::string::npos) << saved.message;
        Call sum = call(plus_v, 1, {scalar(1), scalar(2)});
        ASSERT_EQ(sum.status, 0) << sum.message;
        EXPECT_EQ(bytes_of(f), kOld);
        EXPECT_EQ(entries(folder.path()), std::set<std::string>{"results.txt"});
    });
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
}

// A worker killed while a stream over the file holds new bytes leaves what
// octave-cli's stream had written by then (its file read before fclose),
// and the next worker answers.
TEST(KernovaWholeFiles, AWorkerKilledInTheMiddleOfAWriteLeavesWhatTheStreamWrote)
{
    const TempFolder folder("kernova-whole");
    const fs::path mine = folder / "mine", octaves = folder / "octave";
    fs::create_directory(mine);
    fs::create_directory(octaves);
    for (const char *mode : {"w", "a"}) {
        SCOPED_TRACE(mode);
        write_old(octaves, {"log.txt"});
        ASSERT_TRUE(octave_cli_ran(octaves.string(),
                                   std::string("f = fopen ('log.txt', '") + mode +
                                       "'); fprintf (f, '%s', repmat ('n', 1, 40000)); "
                                       "copyfile ('log.txt', 'seen.txt'); fclose (f);",
                                   (folder / "octave.log").string()));
        const std::string seen = bytes_of(octaves / "seen.txt");
        const Ran r = in_child({}, [&] {
            write_old(mine, {"log.txt"});
            const std::string f = (mine / "log.txt").string();
            Call opened = call(fopen_v, 1, {text(f), text(mode)});
            ASSERT_EQ(opened.status, 0) << opened.message;
            const double fid = knGetR1(&opened.out[0], 1);
            ASSERT_GE(fid, 3);
            Call printed = call(fprintf_v, 1, {scalar(fid), text("%s"), text(big_text())});
            ASSERT_EQ(printed.status, 0) << printed.message;
            const pid_t w = worker();
            ASSERT_GT(w, 0);
            kill(w, SIGKILL);
            wait_for_end(w);
            EXPECT_EQ(bytes_of(f), seen);
            Call sum = call(plus_v, 1, {scalar(1), scalar(2)});
            ASSERT_EQ(sum.status, 0) << sum.message;
            EXPECT_EQ(bytes_of(f), seen);
            EXPECT_EQ(entries(mine), std::set<std::string>{"log.txt"});
        });
        EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
    }
}

// mprint without the figure program draws nothing: the caller's file is as
// it was and nothing was opened beside it.
TEST(KernovaWholeFiles, AnMprintThatDrawsNothingLeavesTheCallersFile)
{
    const TempFolder folder("kernova-whole");
    const Ran r = in_child({}, [&] {
        LibraryCopy copy(folder / "lib");
        fs::remove(folder / "lib/kernova-gnuplot");
        copy.load();
        ASSERT_EQ(copy.init(), 0);
        const fs::path out = folder / "out";
        fs::create_directory(out);
        write_old(out, {"f.png"});
        const std::string plotted = copy.run(copy.entry("plot_v"), {copy.scalar(3)});
        const std::string m = plotted.empty()
                                  ? copy.run(copy.entry("mprint_v"), {copy.text((out / "f.png").string())}, nullptr, 0)
                                  : plotted;
        EXPECT_NE(m, "");
        EXPECT_EQ(bytes_of(out / "f.png"), kOld);
        EXPECT_EQ(entries(out), std::set<std::string>{"f.png"});
    });
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
}
