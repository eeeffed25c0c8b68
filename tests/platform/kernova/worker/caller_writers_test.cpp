// The one-call writers (vbsave, imwrite, wavwrite, copyfile over a file)
// against octave-cli, as root and as an ordinary user with a second group:
// each case builds one folder twice, octave-cli writes in one and the
// engine in the other as the same caller, under the same umask, and the two
// folders (names, modes, owners, links, access lists, extended attributes,
// flags, bytes) and the answers must be the same. Where octave-cli cuts a
// file it cannot write whole (a full disk), the engine keeps the old one.
#include "octave_cli.h"
#include "test_support.h"
#include "worker/worker_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/eventfd.h>
#include <sched.h>
#include <sys/fanotify.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kntest;
namespace fs = std::filesystem;

namespace {

const std::string kOld = "the caller's own 27 bytes.\n";

// The exit of a test's child that cannot hold the engine's opens.
constexpr int kSkipped = 77;

// Others of the caller's groups: a colleague and a user named in an
// access list, by numeric ids only.
constexpr uid_t kColleague = 4301;
constexpr uid_t kReader = 4302;
constexpr gid_t kShared = 4202;

std::string output_of(const std::string &command)
{
    std::string out;
    if (FILE *p = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;)
            out.append(buffer, n);
        pclose(p);
    }
    return out;
}

std::string in_quotes(const fs::path &p)
{
    return "'" + p.string() + "'";
}

// All a file is but its name, as the system's own tools tell it.
std::string shape(const fs::path &f)
{
    struct stat s {};
    if (lstat(f.c_str(), &s) != 0)
        return "missing";
    char head[128];
    std::snprintf(head, sizeof head, "mode %04o owner %u:%u links %u\n", static_cast<unsigned>(s.st_mode & 07777),
                  static_cast<unsigned>(s.st_uid), static_cast<unsigned>(s.st_gid), static_cast<unsigned>(s.st_nlink));
    const std::string flags = output_of("lsattr -d " + in_quotes(f) + " 2>/dev/null");
    return head + output_of("getfacl -n -p --omit-header " + in_quotes(f) + " 2>&1") + "attributes\n" +
           output_of("getfattr -d -m '^user[.]' " + in_quotes(f) + " 2>/dev/null | tail -n +2") + "flags " +
           flags.substr(0, flags.find(' '));
}

// The bytes, less the line of a saved file that tells when and by whom.
std::string bytes_but_stamp(const fs::path &f)
{
    std::string b = bytes_of(f);
    if (b.rfind("# Created by Octave", 0) == 0)
        b.erase(0, b.find('\n'));
    return b;
}

std::set<std::string> entries(const fs::path &folder)
{
    std::set<std::string> names;
    for (const auto &e : fs::directory_iterator(folder))
        names.insert(e.path().filename().string());
    return names;
}

void old_file(const fs::path &f, uid_t uid, gid_t gid, mode_t mode)
{
    ASSERT_TRUE(write_text(f, kOld));
    ASSERT_EQ(chown(f.c_str(), uid, gid), 0);
    ASSERT_EQ(chmod(f.c_str(), mode), 0);
}

void run(const std::string &command)
{
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// One writer over the file f: its call in Octave's language, and through
// the library ("" when it answered success, else why not).
struct Writer
{
    const char *what;
    const char *called; // the function the caller called, which its failures name
    const char *file;
    const char *octave; // F names the file, X the picture, Y the sound, S the copy's source
    std::function<std::string(LibraryCopy &, const std::string &f, const std::string &source)> engine;
};

kn_handle picture(LibraryCopy &c)
{
    kn_handle h = c.create(64, 64, 0);
    for (int j = 0; j < 64; ++j)
        for (int i = 0; i < 64; ++i)
            c.set(&h, j * 64 + i + 1, ((i * 7 + j * 13) % 17) / 16.0);
    return h;
}

kn_handle sound(LibraryCopy &c)
{
    kn_handle h = c.create(2000, 1, 0);
    for (int i = 0; i < 2000; ++i)
        c.set(&h, i + 1, (i % 100) / 200.0);
    return h;
}

constexpr char kOctaveInputs[] =
    "[I, J] = ndgrid (0:63, 0:63); X = mod (I * 7 + J * 13, 17) / 16; Y = mod ((0:1999)', 100) / 200;";

const std::vector<Writer> &writers()
{
    static const std::vector<Writer> all = {
        {"vbsave", "vbsave", "s.txt", "s.x = X; save ('-text', F, '-struct', 's');",
         [](LibraryCopy &c, const std::string &f, const std::string &) {
             return c.run(c.entry("vbsave_v"), {c.text(f), picture(c)}, nullptr, 0);
         }},
        {"imwrite", "imwrite", "i.png", "imwrite (X, F);",
         [](LibraryCopy &c, const std::string &f, const std::string &) {
             return c.run(c.entry("imwrite_v"), {picture(c), c.text(f)}, nullptr, 0);
         }},
        {"wavwrite", "wavwrite", "w.wav", "audiowrite (F, Y, 8000, 'BitsPerSample', 16);",
         [](LibraryCopy &c, const std::string &f, const std::string &) {
             return c.run(c.entry("wavwrite_v"), {sound(c), c.text(f)});
         }},
        {"copyfile over a file", "copyfile", "c.txt", "[st, msg] = copyfile (S, F); if (! st) error ('status 0: %s', msg); end,",
         [](LibraryCopy &c, const std::string &f, const std::string &source) {
             kn_handle in[2] = {c.text(source), c.text(f)}, out[2] = {0, 0};
             char failure[kKernovaMessageSize] = {};
             std::string said;
             if (c.entry("copyfile_v")(failure, 2, out, 2, in) != 0) {
                 said = failure;
             } else if (c.get(&out[0], 1) != 1) {
                 const auto numel = reinterpret_cast<decltype(&knGetNumberOfElements)>(dlsym(c.lib, "knGetNumberOfElements"));
                 said = "status 0: ";
                 for (int k = 1; k <= numel(&out[1]); ++k)
                     said += static_cast<char>(c.get(&out[1], k));
             }
             for (kn_handle *h : {&in[0], &in[1], &out[0], &out[1]})
                 c.destroy(h);
             return said;
         }},
    };
    return all;
}

// A tmpfs of its own at folder (in this child's mount namespace).
void small_file_system(const fs::path &folder, const std::string &options, const Caller &c)
{
    ASSERT_EQ(mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()), 0) << options;
    ASSERT_EQ(chown(folder.c_str(), c.uid, c.gid), 0);
}

// Files made at folder until the system refuses another: no inode left,
// or, with bytes, no block either.
void fill(const fs::path &folder, bool bytes)
{
    const std::string block(4096, 'f');
    for (int k = 0;; ++k) {
        const std::string name = (folder / (".filler" + std::to_string(k))).string();
        FILE *f = std::fopen(name.c_str(), "w");
        if (!f)
            return;
        bool more = true;
        while (bytes && (more = std::fwrite(block.data(), 1, block.size(), f) == block.size() && std::fflush(f) == 0)) {
        }
        std::fclose(f);
        if (bytes)
            return;
    }
}

// The situation a writer meets: the folder (made, the caller's) and its old
// files, one for each writer.
struct Row
{
    const char *what;
    std::function<void(const fs::path &folder, const Caller &c, const std::vector<fs::path> &files)> make;
    bool cuts = false; // octave-cli cuts the file where it fails
};

// The old files, each then given to command (its name last) where one is
// named.
void old_files(const std::vector<fs::path> &files, uid_t uid, gid_t gid, mode_t mode, const std::string &command = {})
{
    for (const fs::path &f : files) {
        old_file(f, uid, gid, mode);
        if (!command.empty())
            run(command + " " + in_quotes(f));
    }
}

void folder_of(const fs::path &d, uid_t uid, gid_t gid, mode_t mode)
{
    ASSERT_EQ(chown(d.c_str(), uid, gid), 0);
    ASSERT_EQ(chmod(d.c_str(), mode), 0);
}

using Files = std::vector<fs::path>;

const std::vector<Row> &rows()
{
    static const std::string reader = "setfacl -m u:" + std::to_string(kReader) + ":r";
    static const std::vector<Row> all = {
        {"the caller's own 0666 file, a mode the umask 027 would cut",
         [](const fs::path &, const Caller &c, const Files &files) { old_files(files, c.uid, c.gid, 0666); }},
        {"the caller's own 0664 file of its second group in a shared group folder",
         [](const fs::path &d, const Caller &c, const Files &files) {
             old_files(files, c.uid, kShared, 0664);
             folder_of(d, kColleague, kShared, 02775);
         }},
        {"a colleague's group-writable file in a shared group folder",
         [](const fs::path &d, const Caller &, const Files &files) {
             old_files(files, kColleague, kShared, 0664);
             folder_of(d, kColleague, kShared, 02775);
         }},
        {"a colleague's file in a folder the caller cannot add to",
         [](const fs::path &d, const Caller &, const Files &files) {
             old_files(files, kColleague, kColleague, 0666);
             folder_of(d, kColleague, kColleague, 0755);
         }},
        {"a 0640 file with an access entry for another user",
         [](const fs::path &, const Caller &c, const Files &files) { old_files(files, c.uid, c.gid, 0640, reader); }},
        {"a file with extended attributes of the user's",
         [](const fs::path &, const Caller &c, const Files &files) {
             old_files(files, c.uid, c.gid, 0644, "setfattr -n user.origin -v kept");
             for (const fs::path &f : files)
                 run("setfattr -n user.empty " + in_quotes(f));
         }},
        {"a file with a second name",
         [](const fs::path &, const Caller &c, const Files &files) {
             old_files(files, c.uid, c.gid, 0644);
             for (const fs::path &f : files)
                 fs::create_hard_link(f, f.string() + ".other");
         }},
        {"a file that only takes appends (chattr +a)",
         [](const fs::path &, const Caller &c, const Files &files) { old_files(files, c.uid, c.gid, 0644, "chattr +a"); }},
        {"an immutable file (chattr +i)",
         [](const fs::path &, const Caller &c, const Files &files) { old_files(files, c.uid, c.gid, 0644, "chattr +i"); }},
        {"a folder that keeps every entry (chattr +a)",
         [](const fs::path &d, const Caller &c, const Files &files) {
             old_files(files, c.uid, c.gid, 0644);
             run("chattr +a " + in_quotes(d));
         }},
        {"a file system with no inode left",
         [](const fs::path &d, const Caller &c, const Files &files) {
             small_file_system(d, "size=4m,nr_inodes=64,mode=0755", c);
             old_files(files, c.uid, c.gid, 0644);
             fill(d, false);
         }},
        {"a file system with room for the new bytes over the old ones only",
         [](const fs::path &d, const Caller &c, const Files &files) {
             small_file_system(d, "size=1m,mode=0755", c);
             old_files(files, c.uid, c.gid, 0644);
             for (const fs::path &f : files)
                 ASSERT_TRUE(write_text(f, kOld + std::string(48 << 10, 'o')));
             fill(d, true);
         }},
        {"a full file system",
         [](const fs::path &d, const Caller &c, const Files &files) {
             small_file_system(d, "size=1m,mode=0755", c);
             old_files(files, c.uid, c.gid, 0644);
             fill(d, true);
         },
         true},
    };
    return all;
}

std::string row_folder(std::size_t k)
{
    return "row" + std::to_string(k);
}

// The answers the engine gave, one line each: "row writer answer".
std::map<std::string, std::string> answers_in(const std::string &text, const char *mark)
{
    std::map<std::string, std::string> said;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        const std::size_t at = line.find(mark);
        if (at == std::string::npos)
            continue;
        std::istringstream fields(line.substr(at + std::strlen(mark)));
        std::string key, answer;
        fields >> key;
        std::getline(fields, answer);
        said[key] = answer.empty() ? "" : answer.substr(1);
    }
    return said;
}

void each_writer_as_octave_does(const Caller &c)
{
    CallerFolder top(c);
    const fs::path engine = fs::path(top.files) / "engine", octave = fs::path(top.files) / "octave";
    const fs::path home = fs::path(top.files) / "home";
    const std::string source = (fs::path(top.top.path()) / "source.txt").string();
    ASSERT_TRUE(write_text(source, std::string(40000, 'n')));
    ASSERT_EQ(chmod(source.c_str(), 0644), 0);
    LibraryCopy copy(top.lib);
    const Ran r = in_child({{"HOME", home.c_str()}}, [&] {
        // Its mounts are this child's own, and go with it.
        ASSERT_EQ(unshare(CLONE_NEWNS), 0);
        ASSERT_EQ(mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr), 0);
        umask(027);
        std::string script = kOctaveInputs;
        std::map<std::string, std::string> before;
        for (const fs::path &side : {engine, octave, home}) {
            fs::create_directory(side);
            hand_to(side, c);
        }
        for (std::size_t k = 0; k < rows().size(); ++k) {
            for (const fs::path &side : {engine, octave}) {
                const fs::path d = side / row_folder(k);
                fs::create_directory(d);
                hand_to(d, c);
                std::vector<fs::path> files;
                for (const Writer &w : writers())
                    files.push_back(d / w.file);
                rows()[k].make(d, c, files);
                for (const fs::path &f : files)
                    before[f.string()] = bytes_of(f);
            }
            for (std::size_t w = 0; w < writers().size(); ++w)
                script += " F = '" + (octave / row_folder(k) / writers()[w].file).string() + "'; S = '" + source +
                          "'; try, " + writers()[w].octave + " printf ('kn-octave " + row_folder(k) + "." +
                          std::to_string(w) + " ok\\n'); catch e, printf ('kn-octave " + row_folder(k) + "." +
                          std::to_string(w) + " %s\\n', e.message); end;";
        }
        const std::string log = (fs::path(top.top.path()) / "octave.log").string();
        ASSERT_TRUE(octave_cli_ran(octave.string(), script, log, "umask 027 && " + run_as(c, home.string())));
        const std::map<std::string, std::string> octaves = answers_in(bytes_of(log), "kn-octave ");

        const Ran ran = in_child({}, [&] {
            ASSERT_TRUE(become(c));
            copy.load();
            ASSERT_EQ(copy.init(), 0);
            for (std::size_t k = 0; k < rows().size(); ++k)
                for (std::size_t w = 0; w < writers().size(); ++w) {
                    const std::string m =
                        writers()[w].engine(copy, (engine / row_folder(k) / writers()[w].file).string(), source);
                    std::fprintf(stderr, "kn-engine %s.%zu %s\n", row_folder(k).c_str(), w, m.empty() ? "ok" : m.c_str());
                }
        });
        EXPECT_EQ(ran.exit_code, 0) << ran.stderr_text;
        const std::map<std::string, std::string> engines = answers_in(ran.stderr_text, "kn-engine ");

        for (std::size_t k = 0; k < rows().size(); ++k) {
            const Row &row = rows()[k];
            SCOPED_TRACE(row.what);
            const fs::path mine = engine / row_folder(k), theirs = octave / row_folder(k);
            for (std::size_t w = 0; w < writers().size(); ++w) {
                SCOPED_TRACE(writers()[w].what);
                const std::string key = row_folder(k) + "." + std::to_string(w);
                ASSERT_TRUE(octaves.count(key)) << bytes_of(log);
                ASSERT_TRUE(engines.count(key)) << ran.stderr_text;
                const std::string &said = engines.at(key);
                // Where octave-cli leaves the file cut (its write said
                // nothing of it), the engine fails and keeps the old one: a
                // whole file is what the first row's writer made.
                const fs::path f = mine / writers()[w].file, whole = engine / row_folder(0) / writers()[w].file;
                if (row.cuts && bytes_but_stamp(theirs / writers()[w].file) != bytes_but_stamp(whole))
                    EXPECT_NE(said, "ok");
                else
                    EXPECT_EQ(said == "ok", octaves.at(key) == "ok")
                        << "engine: " << said << "\noctave-cli: " << octaves.at(key);
                if (said != "ok") {
                    // Named as the caller named them.
                    EXPECT_EQ(said.find("/proc/"), std::string::npos) << said;
                    EXPECT_NE(said.find(std::string(writers()[w].called) + ": "), std::string::npos) << said;
                    EXPECT_NE(said.find(f.string()), std::string::npos) << said;
                    EXPECT_EQ(bytes_of(f), before[f.string()]) << "a failed write changed the file";
                }
            }
            ASSERT_EQ(entries(mine), entries(theirs));
            for (const std::string &name : entries(mine)) {
                SCOPED_TRACE(name);
                EXPECT_EQ(shape(mine / name), shape(theirs / name));
                if (!row.cuts || bytes_of(mine / name) != before[(mine / name).string()])
                    EXPECT_EQ(bytes_but_stamp(mine / name), bytes_but_stamp(theirs / name));
            }
        }
        // The flags go before the folders can.
        output_of("chattr -R -a -i " + in_quotes(fs::path(top.files)) + " 2>/dev/null");
    });
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
}

// Holds every open of an entry of folder until it is answered; at the first
// of a file the engine makes beside its target, another program's change
// (meanwhile) is made first, while the write is under way.
class HeldOpens
{
public:
    HeldOpens(const fs::path &folder, std::function<void()> meanwhile) : meanwhile_(std::move(meanwhile))
    {
        fan_ = fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY | O_LARGEFILE);
        if (fan_ < 0 || fanotify_mark(fan_, FAN_MARK_ADD, FAN_OPEN_PERM | FAN_EVENT_ON_CHILD, AT_FDCWD, folder.c_str()) != 0)
            return;
        stop_ = eventfd(0, EFD_CLOEXEC);
        held_ = true;
        thread_ = std::thread([this] { answer(); });
    }
    ~HeldOpens()
    {
        if (thread_.joinable()) {
            const std::uint64_t one = 1;
            [[maybe_unused]] const ssize_t n = write(stop_, &one, sizeof one);
            thread_.join();
        }
        for (int fd : {fan_, stop_})
            if (fd >= 0)
                close(fd);
    }
    bool held() const { return held_; }
    bool met() const { return met_; }

private:
    void answer()
    {
        for (;;) {
            pollfd p[2] = {{fan_, POLLIN, 0}, {stop_, POLLIN, 0}};
            const int ready = poll(p, 2, -1);
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready < 0 || (p[1].revents & POLLIN))
                return;
            alignas(fanotify_event_metadata) char buffer[4096];
            const ssize_t n = read(fan_, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return;
            auto *m = reinterpret_cast<fanotify_event_metadata *>(buffer);
            for (ssize_t left = n; FAN_EVENT_OK(m, left); m = FAN_EVENT_NEXT(m, left)) {
                char name[PATH_MAX] = {};
                const std::string at = "/proc/self/fd/" + std::to_string(m->fd);
                if (m->fd >= 0 && readlink(at.c_str(), name, sizeof name - 1) > 0 && !met_ &&
                    fs::path(name).filename().string().rfind(".kernova-new-", 0) == 0) {
                    met_ = true;
                    meanwhile_();
                }
                const fanotify_response r{m->fd, FAN_ALLOW};
                [[maybe_unused]] const ssize_t w = write(fan_, &r, sizeof r);
                if (m->fd >= 0)
                    close(m->fd);
            }
        }
    }

    std::function<void()> meanwhile_;
    int fan_ = -1, stop_ = -1;
    bool held_ = false;
    std::atomic<bool> met_{false};
    std::thread thread_;
};

const std::string kTheirs = "another program's file.\n";

// vbsave onto name in a folder of the caller's while another program puts
// its own file at that name (renamed from beside it) in the middle of the
// write: the other program's file is what the name holds afterwards, whole,
// and nothing is left beside it.
void another_programs_file_stays(const Caller &c, bool there)
{
    CallerFolder top(c);
    const fs::path folder = fs::path(top.files) / "out", f = folder / "results.txt";
    fs::create_directory(folder);
    if (there)
        old_file(f, c.uid, c.gid, 0644);
    old_file(folder / "theirs.txt", c.uid, c.gid, 0644);
    ASSERT_TRUE(write_text(folder / "theirs.txt", kTheirs));
    hand_to(folder, c);
    LibraryCopy copy(top.lib);
    const Ran r = in_child({{"HOME", top.files.c_str()}}, [&] {
        const HeldOpens held(folder, [&] { rename((folder / "theirs.txt").c_str(), f.c_str()); });
        if (!held.held())
            _exit(kSkipped);
        ASSERT_TRUE(become(c));
        copy.load();
        ASSERT_EQ(copy.init(), 0);
        const std::string m = copy.run(copy.entry("vbsave_v"), {copy.text(f.string()), picture(copy)}, nullptr, 0);
        EXPECT_TRUE(held.met()) << "no file was made beside: " << m;
        EXPECT_EQ(bytes_of(f), kTheirs) << m;
        EXPECT_EQ(entries(folder), std::set<std::string>{"results.txt"}) << m;
    });
    if (r.exit_code == kSkipped)
        GTEST_SKIP() << "no fanotify here to hold the engine's opens";
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
}

} // namespace

TEST(KernovaCallerWriters, AsRootEachWriterLeavesWhatOctaveLeaves)
{
    if (!callers().front().root())
        GTEST_SKIP() << "only the superuser runs as root";
    each_writer_as_octave_does(callers().front());
}

TEST(KernovaCallerWriters, AsAnOrdinaryUserEachWriterLeavesWhatOctaveLeaves)
{
    each_writer_as_octave_does(callers().back());
}

// The exchange puts the new file in place only where the old one came out:
// another program's file renamed over the name meanwhile stays there.
TEST(KernovaCallerWriters, AFileRenamedOverTheNameMeanwhileStays)
{
    for (const Caller &c : callers()) {
        SCOPED_TRACE(c.name);
        another_programs_file_stays(c, true);
    }
}

// A missing file is made only where nothing came meanwhile.
TEST(KernovaCallerWriters, AFileMadeAtAMissingNameMeanwhileStays)
{
    for (const Caller &c : callers()) {
        SCOPED_TRACE(c.name);
        another_programs_file_stays(c, false);
    }
}
// A writer's own failures (a format it does not know, no picture to print)
// name the function the caller called, not the one it writes through.
TEST(KernovaCallerWriters, AWritersFailureNamesTheFunctionTheCallerCalled)
{
    const TempFolder folder("kernova-writers");
    const std::string f = (folder / "x.qqq").string();
    const Ran r = in_child({}, [&] {
        const struct
        {
            const char *called;
            std::function<Call()> fails;
        } cases[] = {
            {"wavwrite", [&] { return call(wavwrite_v, 1, {matrix({{0.5}}), text(f)}); }},
            {"mprint", [&] { return call(mprint_v, 0, {text(f + ".png")}); }},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(c.called);
            const Call failed = c.fails();
            EXPECT_EQ(failed.message.rfind(std::string(c.called) + ": ", 0), 0u) << failed.message;
        }
        EXPECT_EQ(entries(folder.path()), std::set<std::string>{});
    });
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
}
