// What a name reaches, as the system takes it: a name ending in "/" names a
// folder (open(2) answers EISDIR or ENOTDIR, and so do the writers), and the
// host's own standard streams, when they are files, are refused to every
// writer by any name, as the engine's own are. Each case runs in a child
// that loads a private copy of the library's folder.
#include "test_support.h"
#include "worker/worker_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

using namespace kntest;

namespace fs = std::filesystem;

namespace {

// Each answer is the refusal of the host's standard streams.
void expect_refused_as_streams(const std::vector<std::string> &answers)
{
    for (const std::string &a : answers)
        EXPECT_NE(a.find("refused: the host's standard input, output and error"), std::string::npos)
            << "answered: '" << a << "'";
}

} // namespace

// Each name opened for writing as octave-cli 7.3 answers it (fopen -1 with
// the system's reason, as open(2) gives it: with O_CREAT a name ending in
// "/" is EISDIR, without it a file is ENOTDIR and nothing there ENOENT);
// save and imwrite fail with the same reason, copyfile fails; the file, the
// folder and the missing name stay as they were. mkdir and rmdir take the
// slash as the system does.
TEST(KernovaJudgeNames, ANameEndingInASlashNamesAFolder)
{
    const TempFolder folder("kernova-names");
    const std::string work = folder.path().string();
    struct Case
    {
        const char *name;
        const char *mode;
        int why;
    };
    const Case cases[] = {
        {"e1.txt/", "w", EISDIR}, {"e1.txt/", "a", EISDIR},  {"e1.txt/", "r+", ENOTDIR},
        {"n1/", "w", EISDIR},     {"n1/", "a", EISDIR},      {"n1/", "r+", ENOENT},
        {"d1/", "w", EISDIR},     {"d1/", "w+", EISDIR},     {"l1/", "w", EISDIR},
        {"l1/", "r+", ENOTDIR},
    };
    const Ran r = in_child({}, [&] {
        LibraryCopy copy(work + "/lib");
        copy.load();
        ASSERT_EQ(copy.init(), 0);
        ASSERT_TRUE(write_text(work + "/e1.txt", "the caller's own bytes\n"));
        ASSERT_TRUE(write_text(work + "/source.txt", "copied over\n"));
        fs::create_directories(work + "/d1");
        fs::create_symlink(work + "/e1.txt", work + "/l1");
        const auto unchanged = [&] {
            EXPECT_EQ(bytes_of(work + "/e1.txt"), "the caller's own bytes\n");
            EXPECT_FALSE(fs::exists(fs::symlink_status(work + "/n1")));
            EXPECT_TRUE(fs::is_directory(work + "/d1"));
            EXPECT_TRUE(fs::is_empty(work + "/d1"));
            EXPECT_TRUE(fs::is_symlink(work + "/l1"));
        };
        for (const Case &c : cases) {
            const std::string name = work + "/" + c.name;
            SCOPED_TRACE(std::string("fopen '") + c.mode + "' " + c.name);
            const Opened o = fopen_answer(copy, name, c.mode);
            EXPECT_EQ(o.fid, -1);
            EXPECT_NE(o.message.find(std::strerror(c.why)), std::string::npos) << "answered: '" << o.message << "'";
            unchanged();
        }
        for (const char *given : {"e1.txt/", "n1/", "d1/"}) {
            const std::string name = work + "/" + given;
            SCOPED_TRACE(given);
            const std::string why = std::strerror(EISDIR);
            const std::string saved = copy.run(copy.entry("vbsave_v"), {copy.text(name), copy.scalar(7)}, nullptr, 0);
            EXPECT_NE(saved.find(why), std::string::npos) << "answered: '" << saved << "'";
            const std::string image =
                copy.run(copy.entry("imwrite_v"), {copy.filled(4, 4, 0.5), copy.text(name), copy.text("png")}, nullptr, 0);
            EXPECT_NE(image.find(why), std::string::npos) << "answered: '" << image << "'";
            if (std::string(given) != "d1/")
                EXPECT_NE(copy.run(copy.entry("copyfile_v"), {copy.text(work + "/source.txt"), copy.text(name)}, nullptr, 0),
                          "");
            unchanged();
        }
        EXPECT_EQ(copy.run(copy.entry("mkdir_v"), {copy.text(work + "/made/")}), "");
        EXPECT_TRUE(fs::is_directory(work + "/made"));
        EXPECT_EQ(copy.run(copy.entry("rmdir_v"), {copy.text(work + "/made/")}, nullptr, 0), "");
        EXPECT_FALSE(fs::exists(work + "/made"));
        EXPECT_EQ(copy.cauchy_of_one(), 0.5);
    });
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
}

// A host whose standard output is a file: fopen 'a' of its name, save onto
// it and copyfile onto a hard link of it are refused, and the file keeps
// its bytes, in the first worker, in one forked from the spawner, and in
// one started after the host put another file there.
TEST(KernovaJudgeNames, TheHostsStandardStreamsAreNotWrittenByName)
{
    const TempFolder folder("kernova-names");
    const std::string work = folder.path().string();
    const Ran r = in_child({}, [&] {
        LibraryCopy copy(work + "/lib");
        ASSERT_TRUE(write_text(work + "/source.txt", "copied over\n"));
        const std::string kOwn = "the host's own output\n";
        const int kept_stdout = dup(1);
        ASSERT_GE(kept_stdout, 0);
        // Its standard output, then another file there.
        const auto put_on_stdout = [&](const std::string &file) {
            ASSERT_TRUE(write_text(file, kOwn));
            const int fd = open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
            ASSERT_GE(fd, 0);
            std::fflush(stdout);
            ASSERT_EQ(dup2(fd, 1), 1);
            close(fd);
            ASSERT_EQ(link(file.c_str(), (file + "-link").c_str()), 0) << std::strerror(errno);
        };
        put_on_stdout(work + "/stdout.txt");
        copy.load();
        ASSERT_EQ(copy.init(), 0);
        // What each write answered, told once the test's output is back.
        std::vector<std::string> answers;
        std::vector<std::string> bytes;
        const auto write_all = [&](const std::string &file) {
            Opened o = fopen_answer(copy, file, "a");
            answers.push_back(o.fid >= 3 ? "fopen gave an id" : o.message);
            if (o.fid >= 3)
                copy.run(copy.fclose, {copy.scalar(o.fid)});
            answers.push_back(copy.run(copy.entry("vbsave_v"), {copy.text(file), copy.scalar(7)}, nullptr, 0));
            answers.push_back(copy.run(copy.entry("copyfile_v"), {copy.text(work + "/source.txt"), copy.text(file + "-link")},
                                       nullptr, 0));
            bytes.push_back(bytes_of(file));
        };
        write_all(work + "/stdout.txt");
        copy.replace_worker();
        write_all(work + "/stdout.txt");
        put_on_stdout(work + "/later.txt");
        copy.replace_worker();
        write_all(work + "/later.txt");
        std::fflush(stdout);
        dup2(kept_stdout, 1);
        close(kept_stdout);
        expect_refused_as_streams(answers);
        for (const std::string &b : bytes)
            EXPECT_EQ(b, kOwn);
        EXPECT_EQ(copy.cauchy_of_one(), 0.5);
    });
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
}

// A host that moves other files onto its standard streams while its worker
// runs: each file is refused from the next call on, in the same worker. The
// files put on standard output and error are neither appended to, saved
// over nor copied onto (by a hard link), and keep their bytes; the one put
// on standard input is not opened to read. Once the streams are back, the
// files open again.
TEST(KernovaJudgeNames, StreamsTheHostMovesAfterTheStartAreRefused)
{
    const TempFolder folder("kernova-names");
    const std::string work = folder.path().string();
    const std::string kOwn = "the host's own bytes\n";
    const Ran r = in_child({}, [&] {
        LibraryCopy copy(work + "/lib");
        ASSERT_TRUE(write_text(work + "/source.txt", "copied over\n"));
        copy.load();
        ASSERT_EQ(copy.init(), 0);
        ASSERT_EQ(copy.cauchy_of_one(), 0.5);
        const pid_t first = worker();
        struct Moved
        {
            int fd;
            const char *file;
        };
        const Moved moved[] = {{1, "stdout.txt"}, {2, "stderr.txt"}, {0, "stdin.txt"}};
        int kept[3];
        for (const Moved &m : moved) {
            const std::string file = work + "/" + m.file;
            ASSERT_TRUE(write_text(file, kOwn));
            ASSERT_EQ(link(file.c_str(), (file + "-link").c_str()), 0) << std::strerror(errno);
            kept[m.fd] = dup(m.fd);
            ASSERT_GE(kept[m.fd], 0);
            const int fd = open(file.c_str(), m.fd == 0 ? O_RDONLY | O_CLOEXEC : O_WRONLY | O_APPEND | O_CLOEXEC);
            ASSERT_GE(fd, 0);
            std::fflush(nullptr);
            ASSERT_EQ(dup2(fd, m.fd), m.fd);
            close(fd);
        }
        // Each answer, told once the test's streams are back.
        std::vector<std::string> answers;
        for (const Moved &m : moved) {
            const std::string file = work + "/" + m.file;
            const Opened read = fopen_answer(copy, file, "r");
            answers.push_back(std::string(m.file) + " read: " + (read.fid >= 3 ? "fopen gave an id" : read.message));
            if (read.fid >= 3)
                copy.run(copy.fclose, {copy.scalar(read.fid)});
            const Opened o = fopen_answer(copy, file, "a");
            answers.push_back(std::string(m.file) + " appended: " + (o.fid >= 3 ? "fopen gave an id" : o.message));
            if (o.fid >= 3)
                copy.run(copy.fclose, {copy.scalar(o.fid)});
            answers.push_back(std::string(m.file) + " saved: " +
                              copy.run(copy.entry("vbsave_v"), {copy.text(file), copy.scalar(7)}, nullptr, 0));
            answers.push_back(std::string(m.file) + " copied: " +
                              copy.run(copy.entry("copyfile_v"),
                                       {copy.text(work + "/source.txt"), copy.text(file + "-link")}, nullptr, 0));
        }
        const pid_t answered = worker();
        std::fflush(nullptr);
        for (const Moved &m : moved) {
            dup2(kept[m.fd], m.fd);
            close(kept[m.fd]);
        }
        EXPECT_EQ(answered, first) << "the worker was replaced";
        expect_refused_as_streams(answers);
        for (const Moved &m : moved)
            EXPECT_EQ(bytes_of(work + "/" + m.file), kOwn) << m.file;
        const Opened again = fopen_answer(copy, work + "/stdin.txt", "r");
        EXPECT_GE(again.fid, 3) << again.message;
        if (again.fid >= 3)
            copy.run(copy.fclose, {copy.scalar(again.fid)});
    });
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
}

// A host whose standard output is a file, and folders copied that hold a
// hard link to it: as a source, its bytes are not copied; below the
// destination, it is not written. Each copy is refused and the file keeps
// its bytes.
TEST(KernovaJudgeNames, AFolderHoldingALinkToTheHostsStreamIsNotCopiedThrough)
{
    const TempFolder folder("kernova-names");
    const std::string work = folder.path().string();
    const std::string kOwn = "the host's own output\n";
    const Ran r = in_child({}, [&] {
        LibraryCopy copy(work + "/lib");
        const std::string out = work + "/stdout.txt";
        ASSERT_TRUE(write_text(out, kOwn));
        fs::create_directories(work + "/in");
        ASSERT_EQ(link(out.c_str(), (work + "/in/out.txt").c_str()), 0) << std::strerror(errno);
        fs::create_directories(work + "/from");
        ASSERT_TRUE(write_text(work + "/from/out.txt", "copied over\n"));
        fs::create_directories(work + "/onto/from");
        ASSERT_EQ(link(out.c_str(), (work + "/onto/from/out.txt").c_str()), 0) << std::strerror(errno);
        copy.load();
        ASSERT_EQ(copy.init(), 0);
        const int kept_stdout = dup(1);
        ASSERT_GE(kept_stdout, 0);
        const int fd = open(out.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        std::fflush(stdout);
        ASSERT_EQ(dup2(fd, 1), 1);
        close(fd);
        const auto copied = [&](const std::string &from, const std::string &to) {
            return copy.run(copy.entry("copyfile_v"), {copy.text(work + "/" + from), copy.text(work + "/" + to)},
                            nullptr, 0);
        };
        const std::string as_source = copied("in", "copy");
        const std::string below_destination = copied("from", "onto");
        std::fflush(stdout);
        dup2(kept_stdout, 1);
        close(kept_stdout);
        expect_refused_as_streams({as_source, below_destination});
        EXPECT_FALSE(fs::exists(fs::symlink_status(work + "/copy/out.txt")));
        EXPECT_EQ(bytes_of(out), kOwn);
        EXPECT_EQ(copy.cauchy_of_one(), 0.5);
    });
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
}
