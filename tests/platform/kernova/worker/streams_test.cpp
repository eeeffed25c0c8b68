// A stream fopen opens for writing is Octave's: written in place, its bytes
// there at fflush and fclose, two streams of one file as in Octave, one
// descriptor a stream, an append costing what it appends, and a stream
// never closed closed when the engine ends. Each case runs beside
// octave-cli on a second copy of the same folder, as root and as an
// ordinary user with a second group.
#include "octave_cli.h"
#include "temp_folder.h"
#include "test_support.h"
#include "worker/worker_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kntest;
namespace fs = std::filesystem;

namespace {

const std::string kOld = "the caller's own 27 bytes.\n";

// The exit of a test's child that could mount no small file system.
constexpr int kCannotMount = 77;

// One thing a case does with its streams, numbered from 0.
struct Step
{
    enum Kind { kOpen, kPrint, kFlush, kError, kClose, kLook } kind;
    int stream = 0;
    std::string file, mode; // kOpen; file for kLook
    char c = 'n';           // kPrint: count times c
    int count = 0;
};

Step opened(int k, const std::string &file, const std::string &mode) { return {Step::kOpen, k, file, mode}; }
Step printed(int k, char c, int count) { return {Step::kPrint, k, "", "", c, count}; }
Step flushed(int k) { return {Step::kFlush, k}; }
Step asked_error(int k) { return {Step::kError, k}; }
Step closed(int k) { return {Step::kClose, k}; }
Step looked(const std::string &file) { return {Step::kLook, 0, file}; }

// What a case's folder holds before it runs.
struct Old
{
    std::string file;
    std::string bytes;
    mode_t mode;
};

enum class Disk { kRoomy, kFull, kTight };

struct Case
{
    std::string what;
    std::vector<Old> old;
    std::vector<Step> steps;
    std::vector<std::string> files; // compared at the end
    // fclose answers -1 where octave-cli's answers 0 though bytes were lost.
    bool close_fails = false;
};

// The case's steps as Octave code, each answer shown on a line of its own
// (no blank before a call's parenthesis inside brackets, where it would
// part two elements); a step on a stream that did not open answers "none".
std::string script_of(const Case &c, std::size_t row)
{
    std::ostringstream s;
    const std::string answer = "disp (['kn-answer " + std::to_string(row) + " ";
    s << "cd ('row" << row << "'); f = -ones (1, 1000); ";
    for (const Step &p : c.steps) {
        const std::string f = "f(" + std::to_string(p.stream + 1) + ")";
        if (p.kind != Step::kOpen && p.kind != Step::kLook)
            s << "if (" << f << " < 0) " << answer << "none']); else ";
        switch (p.kind) {
        case Step::kOpen:
            s << "[" << f << ", m] = fopen ('" << p.file << "', '" << p.mode << "'); " << answer << "open ' num2str("
              << f << " >= 0) ' ' m]); ";
            break;
        case Step::kPrint:
            s << answer << "print ' num2str(fprintf(" << f << ", '%s', repmat('" << p.c << "', 1, " << p.count
              << ")))]); ";
            break;
        case Step::kFlush: s << answer << "flush ' num2str(fflush(" << f << "))]); "; break;
        case Step::kError: s << "[m, e] = ferror (" << f << "); " << answer << "ferror ' num2str(e) ' ' m]); "; break;
        case Step::kClose: s << answer << "close ' num2str(fclose(" << f << "))]); "; break;
        case Step::kLook: s << answer << "look ' num2str(numel(fileread('" << p.file << "')))]); "; break;
        }
        if (p.kind != Step::kOpen && p.kind != Step::kLook)
            s << "end; ";
    }
    s << "cd ('..'); ";
    return s.str();
}

// The answers octave-cli printed for row, in order.
std::vector<std::string> answers_in(const std::string &log, std::size_t row)
{
    std::vector<std::string> out;
    std::istringstream in(log);
    const std::string mark = "kn-answer " + std::to_string(row) + " ";
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, mark.size(), mark) == 0)
            out.push_back(line.substr(mark.size()));
    return out;
}

std::string text_of(LibraryCopy &copy, kn_handle h)
{
    const auto numel = reinterpret_cast<decltype(&knGetNumberOfElements)>(dlsym(copy.lib, "knGetNumberOfElements"));
    std::string s;
    for (int k = 1; k <= numel(&h); ++k)
        s += static_cast<char>(copy.get(&h, k));
    return s;
}

// The entry point name on the inputs (destroyed after it) for nout
// outputs: the first element of each output, and output 1 as text; the
// message when the call failed.
struct Answer
{
    std::string failure;
    std::vector<double> first;
    std::string text;
};

Answer answer_of(LibraryCopy &copy, const char *name, std::vector<kn_handle> in, int nout)
{
    std::vector<kn_handle> out(static_cast<std::size_t>(nout), 0);
    char message[kKernovaMessageSize] = {};
    Answer a;
    if (copy.entry(name)(message, nout, out.data(), static_cast<int>(in.size()), in.data()) != 0) {
        a.failure = message;
    } else {
        for (kn_handle &h : out)
            a.first.push_back(copy.get(&h, 1));
        a.text = text_of(copy, out[0]);
    }
    for (kn_handle &h : out)
        copy.destroy(&h);
    for (kn_handle &h : in)
        copy.destroy(&h);
    return a;
}

std::string number(double x)
{
    std::ostringstream s;
    s << x;
    return s.str();
}

// The case's steps on the engine, in folder, answered as the script answers.
std::vector<std::string> engine_answers(LibraryCopy &copy, const Case &c, const fs::path &folder)
{
    std::vector<std::string> out;
    std::vector<double> fid(1000, -1);
    for (const Step &p : c.steps) {
        const auto k = static_cast<std::size_t>(p.stream);
        Answer a;
        if (p.kind != Step::kOpen && p.kind != Step::kLook && fid[k] < 0) {
            out.push_back("none");
            continue;
        }
        switch (p.kind) {
        case Step::kOpen: {
            const Opened o = fopen_answer(copy, (folder / p.file).string(), p.mode.c_str());
            fid[k] = o.fid;
            out.push_back(std::string("open ") + (o.fid >= 0 ? "1 " : "0 ") + o.message);
            continue;
        }
        case Step::kPrint:
            a = answer_of(copy, "fprintf_v", {copy.scalar(fid[k]), copy.text("%s"), copy.text(std::string(static_cast<std::size_t>(p.count), p.c))}, 1);
            out.push_back(a.failure.empty() ? "print " + number(a.first[0]) : a.failure);
            continue;
        case Step::kFlush:
            a = answer_of(copy, "fflush_v", {copy.scalar(fid[k])}, 1);
            out.push_back(a.failure.empty() ? "flush " + number(a.first[0]) : a.failure);
            continue;
        case Step::kError:
            a = answer_of(copy, "ferror_v", {copy.scalar(fid[k])}, 2);
            out.push_back(a.failure.empty() ? "ferror " + number(a.first[1]) + " " + a.text : a.failure);
            continue;
        case Step::kClose:
            a = answer_of(copy, "fclose_v", {copy.scalar(fid[k])}, 1);
            out.push_back(a.failure.empty() ? "close " + number(a.first[0]) : a.failure);
            continue;
        case Step::kLook:
            // Another reader: this process, not the engine.
            out.push_back("look " + std::to_string(bytes_of(folder / p.file).size()));
            continue;
        }
    }
    return out;
}

// A file as a case compares it: there or not, its mode and bytes.
std::string state_of(const fs::path &f)
{
    struct stat s {};
    if (lstat(f.c_str(), &s) != 0)
        return "missing";
    std::ostringstream o;
    o << std::oct << (s.st_mode & 07777) << std::dec << " " << bytes_of(f).size() << " bytes: ";
    const std::string b = bytes_of(f);
    // The bytes themselves, briefly where large: runs of one character.
    for (std::size_t i = 0; i < b.size();) {
        std::size_t j = i;
        while (j < b.size() && b[j] == b[i])
            ++j;
        o << (b[i] == '\n' ? std::string("\\n") : std::string(1, b[i])) << "x" << (j - i) << " ";
        i = j;
    }
    return o.str();
}

void make_old(const fs::path &folder, const Case &c, const Caller &who)
{
    fs::create_directory(folder);
    for (const Old &o : c.old) {
        ASSERT_TRUE(write_text(folder / o.file, o.bytes));
        ASSERT_EQ(chmod((folder / o.file).c_str(), o.mode), 0);
    }
    hand_to(folder, who);
}

// Fills the file system at folder but for what lies there already.
void fill(const fs::path &folder)
{
    FILE *f = std::fopen((folder / ".filler").c_str(), "w");
    ASSERT_NE(f, nullptr);
    const std::string block(4096, 'f');
    while (std::fwrite(block.data(), 1, block.size(), f) == block.size() && std::fflush(f) == 0) {
    }
    std::fclose(f);
}

bool mount_small(const fs::path &at, const char *size)
{
    const std::string options = std::string("size=") + size + ",mode=0755";
    return mount("tmpfs", at.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
}

// Runs the cases on disk for caller: the engine's copy in mine, octave-cli's
// in octaves (each a small file system of its own where disk says so).
void run_cases(const std::vector<Case> &cases, Disk disk, const Caller &who)
{
    SCOPED_TRACE(who.name);
    CallerFolder top(who);
    LibraryCopy copy(top.lib);
    const fs::path mine = top.files + "/mine", octaves = top.files + "/octave";
    fs::create_directory(mine);
    fs::create_directory(octaves);
    const Ran r = in_child({{"HOME", top.files.c_str()}}, [&] {
        // The descriptors a desktop session gives a program.
        const rlimit descriptors{1024, 1024};
        ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &descriptors), 0);
        if (disk != Disk::kRoomy) {
            const char *size = disk == Disk::kFull ? "1m" : "8m";
            if (!mount_small(mine, size) || !mount_small(octaves, size))
                _exit(kCannotMount);
        }
        for (std::size_t row = 0; row < cases.size(); ++row)
            for (const fs::path &f : {mine, octaves})
                make_old(f / ("row" + std::to_string(row)), cases[row], who);
        if (disk == Disk::kFull) {
            fill(mine);
            fill(octaves);
        }
        std::string script;
        for (std::size_t row = 0; row < cases.size(); ++row)
            script += script_of(cases[row], row);
        // From a file: a thousand streams' steps are more than one argument holds.
        const std::string source = (top.top / "cases.m").string(), log = (top.top / "octave.log").string();
        ASSERT_TRUE(write_text(source, script));
        ASSERT_TRUE(octave_cli_ran(octaves.string(), "source ('" + source + "');", log, run_as(who, top.files)));
        const std::string said = bytes_of(log);
        // The engine as the caller, in a child of its own.
        const Ran engine = in_child({}, [&] {
            ASSERT_TRUE(become(who));
            copy.load();
            ASSERT_EQ(copy.init(), 0);
            for (std::size_t row = 0; row < cases.size(); ++row) {
                const Case &c = cases[row];
                SCOPED_TRACE(c.what);
                const std::string folder = "row" + std::to_string(row);
                std::vector<std::string> expected = answers_in(said, row);
                if (c.close_fails)
                    for (std::string &a : expected)
                        if (a == "close 0")
                            a = "close -1";
                EXPECT_EQ(engine_answers(copy, c, mine / folder), expected);
                for (const std::string &f : c.files)
                    EXPECT_EQ(state_of(mine / folder / f), state_of(octaves / folder / f)) << f;
            }
        });
        EXPECT_EQ(engine.exit_code, 0) << engine.stderr_text;
    });
    umount2(mine.c_str(), MNT_DETACH);
    umount2(octaves.c_str(), MNT_DETACH);
    if (r.exit_code == kCannotMount)
        GTEST_SKIP() << "no small file system can be mounted here";
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
}

constexpr int kMany = 1000;

const std::vector<Old> kOneOld = {{"old.txt", kOld, 0644}};

std::vector<Case> roomy_cases()
{
    std::vector<Case> cases;
    for (const std::string mode : {"w", "a", "r+"}) {
        cases.push_back({"'" + mode + "' over an existing file", kOneOld,
                         {opened(0, "old.txt", mode), printed(0, 'n', 100), closed(0)}, {"old.txt"}});
        cases.push_back({"'" + mode + "' on a missing file", {},
                         {opened(0, "new.txt", mode), printed(0, 'n', 100), closed(0)}, {"new.txt"}});
        if (mode == "r+")
            cases.back().steps.resize(1);
    }
    cases.push_back({"two streams appending to one file", kOneOld,
                     {opened(0, "old.txt", "a"), opened(1, "old.txt", "a"), printed(0, 'x', 10), printed(1, 'y', 10),
                      closed(1), closed(0)},
                     {"old.txt"}});
    cases.push_back({"two streams writing one file", kOneOld,
                     {opened(0, "old.txt", "w"), printed(0, 'x', 10), opened(1, "old.txt", "w"), printed(1, 'y', 5),
                      closed(0), closed(1)},
                     {"old.txt"}});
    cases.push_back({"fflush, then another reader sees the bytes", kOneOld,
                     {opened(0, "old.txt", "a"), printed(0, 'z', 50), looked("old.txt"), flushed(0), looked("old.txt"),
                      closed(0)},
                     {"old.txt"}});
    Case many{std::to_string(kMany) + " streams open at once", {}, {}, {}};
    for (int k = 0; k < kMany; ++k)
        many.steps.push_back(opened(k, "f" + std::to_string(k) + ".txt", "w"));
    for (int k = 0; k < kMany; ++k) {
        many.steps.push_back(printed(k, static_cast<char>('a' + k % 26), 1 + k));
        many.files.push_back("f" + std::to_string(k) + ".txt");
    }
    for (int k = 0; k < kMany; ++k)
        many.steps.push_back(closed(k));
    cases.push_back(many);
    return cases;
}

} // namespace

TEST(KernovaStreams, AStreamWritesInPlaceAsOctaveDoes)
{
    const std::vector<Case> cases = roomy_cases();
    for (const Caller &who : callers())
        run_cases(cases, Disk::kRoomy, who);
}

// The caller's own 0444 file: root writes it, an ordinary user is refused
// (the ordinary user's rows answer as octave-cli's once the worker keeps
// only the caller's own capabilities).
TEST(KernovaStreams, ACallersOwnReadOnlyFileIsRefusedAsOctaveRefusesIt)
{
    std::vector<Case> cases;
    for (const std::string mode : {"w", "a", "r+"})
        cases.push_back({"'" + mode + "' over the caller's own 0444 file", {{"old.txt", kOld, 0444}},
                         {opened(0, "old.txt", mode), printed(0, 'n', 10), closed(0)}, {"old.txt"}});
    for (const Caller &who : callers())
        run_cases(cases, Disk::kRoomy, who);
}

// A full disk: every answer as octave-cli's, but fclose, which answers -1
// where bytes were lost (octave-cli's answers 0); the file is what
// octave-cli's stream leaves.
TEST(KernovaStreams, AFullDiskAnswersAsOctaveAndFcloseSaysBytesWereLost)
{
    std::vector<Case> cases;
    for (const std::string mode : {"a", "w", "r+"})
        cases.push_back({"'" + mode + "' on a full disk", kOneOld,
                         {opened(0, "old.txt", mode), printed(0, 'n', 40000), asked_error(0), flushed(0),
                          asked_error(0), closed(0)},
                         {"old.txt"},
                         true});
    cases.push_back({"a short line no room is left for, found at fclose", {},
                     {opened(0, "new.txt", "w"), printed(0, 's', 10), closed(0)}, {"new.txt"}, true});
    for (const Caller &who : callers())
        run_cases(cases, Disk::kFull, who);
}

// A 5 MiB file on an 8 MiB disk: there is no room for a second copy of
// it, and an append or an "r+" write costs only what it writes.
TEST(KernovaStreams, AnAppendWithNoRoomForASecondCopyWrites)
{
    const std::vector<Old> big = {{"big.log", std::string(5 << 20, 'b'), 0644}};
    const std::vector<Case> cases = {
        {"'a', then 'r+', onto a 5 MiB file",
         {{"big.log", std::string(5 << 20, 'b'), 0644}},
         {opened(0, "big.log", "a"), printed(0, 'l', 10), closed(0), opened(1, "big.log", "r+"), printed(1, 'r', 10),
          closed(1)},
         {"big.log"}},
    };
    for (const Caller &who : callers())
        run_cases(cases, Disk::kTight, who);
}

namespace {

enum class End { kExitM, kExit, kSocket };

// A stream never closed: octave-cli closes it at its exit; the engine
// closes it at knExitM (before knExitM returns), at the host's exit (before
// the host has ended) and when the host's socket closes without an exit
// (before the worker ends).
void never_closed(End end, const Caller &who)
{
    SCOPED_TRACE(end == End::kExitM ? "knExitM" : end == End::kExit ? "the host's exit" : "the socket's end");
    SCOPED_TRACE(who.name);
    CallerFolder top(who);
    LibraryCopy copy(top.lib);
    const fs::path mine = top.files + "/mine", octaves = top.files + "/octave";
    for (const fs::path &f : {mine, octaves}) {
        fs::create_directory(f);
        ASSERT_TRUE(write_text(f / "old.txt", kOld));
        hand_to(f, who);
    }
    ASSERT_TRUE(octave_cli_ran(octaves.string(),
                               "f = fopen ('old.txt', 'a'); fprintf (f, 'an appended line'); "
                               "g = fopen ('new.txt', 'w'); fprintf (g, 'made at the end');",
                               (top.top / "octave.log").string(), run_as(who, top.files)));
    int said[2], go[2];
    ASSERT_EQ(pipe(said), 0);
    ASSERT_EQ(pipe(go), 0);
    std::fflush(nullptr);
    const pid_t host = fork();
    if (host == 0) {
        // The host: a failure ends it with status 3 before its end.
        close(said[0]);
        close(go[1]);
        setenv("HOME", top.files.c_str(), 1);
        if (!become(who))
            _exit(3);
        copy.load();
        if (::testing::Test::HasFailure() || copy.init() != 0)
            _exit(3);
        for (const auto &[file, mode, line] : {std::tuple{"old.txt", "a", "an appended line"},
                                               std::tuple{"new.txt", "w", "made at the end"}}) {
            const Opened o = fopen_answer(copy, (mine / file).string(), mode);
            if (o.fid < 0 || !copy.run(copy.fprintf, {copy.scalar(o.fid), copy.text(line)}).empty())
                _exit(3);
        }
        const pid_t w = worker();
        if (write(said[1], &w, sizeof w) != sizeof w)
            _exit(3);
        char byte;
        if (read(go[0], &byte, 1) != 1)
            _exit(3);
        if (end == End::kExitM) {
            reinterpret_cast<decltype(&knExitM)>(dlsym(copy.lib, "knExitM"))();
            _exit(state_of(mine / "old.txt") == state_of(octaves / "old.txt") &&
                          state_of(mine / "new.txt") == state_of(octaves / "new.txt")
                      ? 0
                      : 4);
        }
        if (end == End::kExit)
            std::exit(0);
        _exit(0);
    }
    close(said[1]);
    close(go[0]);
    pid_t w = -1;
    const bool told = read(said[0], &w, sizeof w) == static_cast<ssize_t>(sizeof w) && w > 0;
    close(said[0]);
    const int worker_end = told ? static_cast<int>(syscall(SYS_pidfd_open, w, 0)) : -1;
    // The host goes on only now; told nothing, it has ended or ends at the
    // pipe's close.
    if (told)
        EXPECT_EQ(write(go[1], "g", 1), 1);
    close(go[1]);
    int status = 0;
    waitpid(host, &status, 0);
    ASSERT_GE(worker_end, 0) << "the host found no worker";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "4: knExitM returned before the files were written";
    // The socket's end is seen by the worker alone: its end is waited for.
    if (end == End::kSocket) {
        pollfd p{worker_end, POLLIN, 0};
        while (poll(&p, 1, -1) < 0 && errno == EINTR) {
        }
    }
    close(worker_end);
    for (const char *f : {"old.txt", "new.txt"})
        EXPECT_EQ(state_of(mine / f), state_of(octaves / f)) << f;
}

} // namespace

TEST(KernovaStreams, AStreamNeverClosedIsClosedWhenTheEngineEnds)
{
    for (const End end : {End::kExitM, End::kExit, End::kSocket})
        for (const Caller &who : callers())
            never_closed(end, who);
}
