// The worker uses no power its caller lacks: it keeps the capabilities a
// program the caller runs has, so the kernel judges its writes as it judges
// octave-cli's, run by the same caller on a second copy of the same folder.
#include "test_support.h"
#include "tree_compare.h"
#include "worker/worker_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace kntest;

namespace {

namespace fs = std::filesystem;

using Capabilities = std::map<std::string, unsigned long long>;

// The Cap* lines of a /proc status text, by name (CapEff, CapBnd, ...).
Capabilities capabilities_in(const std::string &status)
{
    Capabilities caps;
    std::istringstream lines(status);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("Cap", 0) == 0 && line.find(':') != std::string::npos)
            caps[line.substr(0, line.find(':'))] = std::stoull(line.substr(line.find(':') + 1), nullptr, 16);
    return caps;
}

// What a program the caller runs has, as the kernel shows it to that program.
Capabilities callers_capabilities(const Caller &c, const std::string &home)
{
    const std::string command = run_as(c, home) + "cat /proc/self/status";
    FILE *p = popen(command.c_str(), "r");
    std::string out;
    char buffer[4096];
    for (std::size_t n; p && (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;)
        out.append(buffer, n);
    if (p)
        pclose(p);
    return capabilities_in(out);
}

// A file's bytes as the caller left them, or that a writer changed them.
constexpr char kOld[] = "the caller's old bytes\n";

// The caller's folder after the writers: each entry's kind and mode, and
// for a file whether it still holds the old bytes (the two programs write
// other bytes for the same picture or save).
Tree outcome(const std::string &root)
{
    Tree t = tree_of(root);
    for (auto &[name, what] : t)
        if (const std::size_t at = what.find(" file '"); at != std::string::npos)
            what = what.substr(0, at) + (contents_of(root + name) == kOld ? " file, as it was" : " file, written");
    return t;
}

// One kind of writer: the engine's call on a name below root (true when it
// wrote) and octave-cli's code for the same name (setting ok when it wrote).
struct Kind
{
    const char *what;
    const char *file;
    std::function<bool(const std::string &root, const std::string &name)> engine;
    std::function<std::string(const std::string &name)> octave;
    bool over_a_file = true; // also tried over a 0444 file of its name
};

bool stream_wrote(const std::string &name, const char *mode)
{
    Call opened = call(fopen_v, 1, {text(name), text(mode)});
    if (opened.status != 0 || knGetR1(&opened.out[0], 1) < 0)
        return false;
    const double fid = knGetR1(&opened.out[0], 1);
    Call printed = call(fprintf_v, 1, {scalar(fid), text("new")});
    Call closed = call(fclose_v, 1, {scalar(fid)});
    return printed.status == 0 && closed.status == 0 && knGetR1(&closed.out[0], 1) == 0;
}

Kind stream(const char *what, const char *file, const char *mode)
{
    return {what, file, [mode](const std::string &r, const std::string &n) { return stream_wrote(r + "/" + n, mode); },
            [mode](const std::string &n) {
                return "fid = fopen ('" + n + "', '" + mode +
                       "'); ok = fid >= 0; if (ok) fprintf (fid, 'new'); ok = fclose (fid) == 0; end; ";
            }};
}

// Octave code whose failure is an error: ok when it ran through.
std::function<std::string(const std::string &)> tried(const std::string &before, const std::string &after)
{
    return [=](const std::string &n) { return "try, " + before + n + after + "; ok = true; catch, ok = false; end; "; };
}

// A call whose status (its first output) says whether it wrote.
bool status_one(Call c)
{
    return c.status == 0 && knGetR1(&c.out[0], 1) == 1;
}

kn_handle picture()
{
    return matrix({{0, 0.5, 1}, {1, 0.5, 0}});
}

kn_handle sound()
{
    return matrix({{0}, {0.25}, {-0.25}, {0}});
}

const std::vector<Kind> &kinds()
{
    static const std::vector<Kind> all = {
        stream("fopen 'w'", "w.txt", "w"),
        stream("fopen 'a'", "a.txt", "a"),
        stream("fopen 'r+'", "r.txt", "r+"),
        {"vbsave", "s.txt",
         [](const std::string &r, const std::string &n) { return call(vbsave_v, 0, {text(r + "/" + n), scalar(7)}).status == 0; },
         tried("x = 7; save ('", "', 'x')")},
        {"copyfile", "c.txt",
         [](const std::string &r, const std::string &n) {
             return status_one(call(copyfile_v, 1, {text(r + "/source.txt"), text(r + "/" + n)}));
         },
         [](const std::string &n) { return "ok = copyfile ('source.txt', '" + n + "'); "; }},
        {"imwrite", "i.png",
         [](const std::string &r, const std::string &n) { return call(imwrite_v, 0, {picture(), text(r + "/" + n)}).status == 0; },
         tried("imwrite ([0 0.5 1; 1 0.5 0], '", "')")},
        {"wavwrite", "s.wav",
         [](const std::string &r, const std::string &n) { return call(wavwrite_v, 1, {sound(), text(r + "/" + n)}).status == 0; },
         tried("audiowrite ('", "', [0; 0.25; -0.25; 0], 8000)")},
        {"mkdir", "sub",
         [](const std::string &r, const std::string &n) { return status_one(call(mkdir_v, 1, {text(r + "/" + n)})); },
         [](const std::string &n) { return "ok = mkdir ('" + n + "'); "; }, false},
    };
    return all;
}

// Each kind over the caller's 0444 file of its name, and each making its
// name in the caller's 0555 folder.
struct Row
{
    std::string what;
    const Kind *kind;
    std::string name;
};

const std::vector<Row> &rows()
{
    static const std::vector<Row> all = [] {
        std::vector<Row> r;
        for (const Kind &k : kinds()) {
            if (k.over_a_file)
                r.push_back({std::string(k.what) + " over a 0444 file", &k, k.file});
            r.push_back({std::string(k.what) + " in a 0555 folder", &k, std::string("closed/") + k.file});
        }
        return r;
    }();
    return all;
}

// The caller's files: one 0444 file for each writer over a file, and a
// 0555 folder holding one, all the caller's own.
void make_callers_files(const std::string &root, const Caller &c)
{
    for (const Kind &k : kinds())
        if (k.over_a_file)
            file(root + "/" + k.file, kOld, 0444);
    file(root + "/closed/kept.txt", kOld, 0444);
    file(root + "/source.txt", "the source\n", 0644);
    ASSERT_EQ(chmod((root + "/closed").c_str(), 0555), 0);
    hand_to(root, c);
}

} // namespace

// An ordinary user's worker has no capability at all, root's has root's:
// neither it nor the spawner its fresh workers come from has more than a
// program the caller runs has.
TEST(KernovaCallersPowers, TheWorkerKeepsOnlyTheCallersCapabilities)
{
    for (const Caller &c : callers()) {
        SCOPED_TRACE(c.name);
        const CallerFolder at(c);
        const Capabilities own = callers_capabilities(c, at.files);
        ASSERT_TRUE(own.count("CapEff") && own.count("CapPrm")) << "no capabilities read for the caller";
        const Ran r = in_child({{"HOME", at.files.c_str()}}, [&] {
            LibraryCopy copy(at.lib);
            ASSERT_TRUE(become(c));
            copy.load();
            ASSERT_EQ(copy.init(), 0);
            // The worker that answers, and the spawner its fresh workers come from.
            const pid_t from = spawner();
            ASSERT_GT(from, 0);
            for (const pid_t p : {worker(), from}) {
                SCOPED_TRACE(p == from ? "the spawner" : "the worker");
                ASSERT_GT(p, 0);
                const Capabilities its = capabilities_in(contents_of("/proc/" + std::to_string(p) + "/status"));
                for (const char *set : {"CapEff", "CapPrm", "CapInh"})
                    EXPECT_EQ(its.at(set), own.at(set)) << set;
                EXPECT_EQ(its.at("CapAmb"), 0u);
                EXPECT_EQ(its.at("CapBnd") & ~own.at("CapPrm"), 0u) << "a bound above the caller's own";
            }
            // What the worker does after its view still works without them:
            // the figure program draws, and a fresh worker answers.
            const std::string drawn = at.files + "/drawn.png";
            EXPECT_EQ(copy.run(copy.entry("plot_v"), {copy.scalar(3)}), "");
            EXPECT_EQ(copy.run(copy.entry("mprint_v"), {copy.text(drawn), copy.text("-dpng")}, nullptr, 0), "");
            EXPECT_EQ(bytes_of(drawn).substr(0, 4), "\x89PNG");
            copy.replace_worker();
            EXPECT_EQ(copy.cauchy_of_one(), 0.5);
        });
        EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
    }
}

// A caller's own 0444 file and 0555 folder refuse every writer as they
// refuse octave-cli run by the same caller (root writes both, as its
// octave-cli does), and leave the same files.
TEST(KernovaCallersPowers, ACallersReadOnlyFileAndFolderAreWrittenAsOctaveWritesThem)
{
    for (const Caller &c : callers()) {
        SCOPED_TRACE(c.name);
        const CallerFolder at(c);
        const std::string octaves = at.files + "/octave", engines = at.files + "/engine";
        for (const std::string &root : {octaves, engines})
            make_callers_files(root, c);
        std::string code;
        for (std::size_t k = 0; k < rows().size(); ++k)
            code += rows()[k].kind->octave(rows()[k].name) + "printf ('row " + std::to_string(k) + ": %d\\n', ok); ";
        const std::string log = at.top / "octave.log";
        ASSERT_TRUE(octave_cli_ran(octaves, code, log, "umask 022 && " + run_as(c, at.files)));
        const std::string said = contents_of(log);
        const Ran r = in_child({{"HOME", at.files.c_str()}}, [&] {
            umask(022);
            ASSERT_TRUE(become(c));
            for (std::size_t k = 0; k < rows().size(); ++k) {
                SCOPED_TRACE(rows()[k].what);
                const std::string row = "row " + std::to_string(k) + ": ";
                const std::size_t there = said.find(row);
                ASSERT_NE(there, std::string::npos) << said;
                EXPECT_EQ(rows()[k].kind->engine(engines, rows()[k].name), said[there + row.size()] == '1')
                    << "octave-cli said: " << said;
            }
        });
        EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
        EXPECT_EQ(tree_difference(outcome(engines), outcome(octaves), "the engine", "octave-cli"), "");
    }
}
