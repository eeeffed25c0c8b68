// A drawing the time limit stops leaves nothing in the worker's temporary
// folder: what it had made there goes by the next call, or when the host
// ends the engine; and the clean-up takes only the engine's own folders.
#include "temp_folder.h"
#include "test_support.h"
#include "worker/worker_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <set>
#include <string>
#include <sys/inotify.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace kntest;
namespace fs = std::filesystem;

namespace {

std::set<std::string> entries(const std::string &folder)
{
    std::set<std::string> names;
    for (const auto &e : std::filesystem::directory_iterator(folder))
        names.insert(e.path().filename().string());
    return names;
}

bool starts_with(const std::string &s, const char *prefix)
{
    return s.rfind(prefix, 0) == 0;
}

// Stops every worker but the spawner once gnuplot has opened its output
// (a file named figure... in one of the engine's folders below folder), so
// that the drawing cannot end before the time limit does; gives up when
// done turns readable.
class StopWhenGnuplotWrites
{
public:
    StopWhenGnuplotWrites(const std::string &folder) : in_(inotify_init1(IN_CLOEXEC | IN_NONBLOCK))
    {
        EXPECT_GE(in_, 0);
        EXPECT_EQ(pipe2(done_, O_CLOEXEC), 0);
        watch(folder);
        thread_ = std::thread([this] { run(); });
    }
    ~StopWhenGnuplotWrites()
    {
        const char byte = 1;
        EXPECT_EQ(write(done_[1], &byte, 1), 1);
        thread_.join();
        close(in_);
        close(done_[0]);
        close(done_[1]);
    }
    bool stopped() const { return stopped_; }

private:
    void watch(const std::string &folder)
    {
        const int wd = inotify_add_watch(in_, folder.c_str(), IN_CREATE);
        if (wd < 0)
            return;
        folders_[wd] = folder;
        // What was made before the watch.
        std::error_code ec;
        for (const auto &e : std::filesystem::directory_iterator(folder, ec))
            seen(folder, e.path().filename().string(), e.is_directory(ec));
    }
    void seen(const std::string &folder, const std::string &name, bool is_folder)
    {
        if (is_folder && (starts_with(name, "kernova-figure") || starts_with(name, "drawing")))
            watch(folder + "/" + name);
        else if (!is_folder && starts_with(name, "figure") && !stopped_)
            stop_workers();
    }
    void stop_workers()
    {
        const pid_t s = spawner();
        for (pid_t w : children())
            if (w != s)
                kill(-w, SIGSTOP);
        stopped_ = true;
    }
    void run()
    {
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            pollfd p[2] = {{in_, POLLIN, 0}, {done_[0], POLLIN, 0}};
            if (poll(p, 2, -1) < 0 && errno == EINTR)
                continue;
            if (p[1].revents)
                return;
            const ssize_t n = read(in_, buffer, sizeof buffer);
            for (ssize_t at = 0; at < n;) {
                const auto *e = reinterpret_cast<const inotify_event *>(buffer + at);
                if (e->len > 0 && folders_.count(e->wd))
                    seen(folders_[e->wd], e->name, (e->mask & IN_ISDIR) != 0);
                at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            }
        }
    }

    int in_ = -1;
    int done_[2] = {-1, -1};
    std::map<int, std::string> folders_;
    bool stopped_ = false;
    std::thread thread_;
};

// The time limit of these cases: it only ever fires on a drawing held
// stopped, so it is long enough for the figure calls before it on a busy
// machine, and the drawing cannot end before it whatever the speed.
constexpr char kLimit[] = "10";

// Draws a figure with mprint into out and holds the drawing stopped once
// gnuplot has opened its output, so that the time limit ends it; the
// temporary folder's entries before the drawing come back.
std::set<std::string> drawing_stopped_by_the_limit(const std::string &tmp, const std::string &out)
{
    Call fig = call(figure_v, 1, {});
    EXPECT_EQ(fig.status, 0) << fig.message;
    Call line = call(plot_v, 1, {matrix({{3, 1, 2}})});
    EXPECT_EQ(line.status, 0) << line.message;
    const std::set<std::string> before = entries(tmp);
    bool stopped = false;
    std::optional<Call> drawn;
    {
        const StopWhenGnuplotWrites stopper(tmp);
        drawn.emplace(call(mprint_v, 0, {knClone(&fig.out[0]), text(out + "/picture.png"), text("-dpng")}));
        stopped = stopper.stopped();
    }
    for (pid_t w : children())
        kill(-w, SIGCONT);
    EXPECT_TRUE(stopped) << "gnuplot was not seen writing: " << drawn->message;
    EXPECT_NE(drawn->message.find(std::string("ran past the engine's time limit of ") + kLimit + " s"),
              std::string::npos)
        << drawn->message;
    return before;
}

bool any_of_the_engines(const std::set<std::string> &names)
{
    for (const std::string &n : names)
        if (starts_with(n, "kernova-figure"))
            return true;
    return false;
}

} // namespace

TEST(KernovaDrawingTimeLimit, ADrawingStoppedByTheLimitLeavesTheTemporaryFolderAsItWas)
{
    const TempFolder temporary("kernova-tmp");
    const TempFolder out("kernova-out");
    const std::string tmp = temporary.path().string();
    const Ran r = in_child({{"KERNOVA_TIME_LIMIT_S", kLimit}, {"TMPDIR", tmp.c_str()}}, [&] {
        const std::set<std::string> before = drawing_stopped_by_the_limit(tmp, out.path().string());
        EXPECT_TRUE(any_of_the_engines(entries(tmp))) << "the stopped drawing left no folder";
        // The next call is answered, and by then the temporary folder is as
        // it was.
        Call sum = call(plus_v, 1, {scalar(1), scalar(2)});
        ASSERT_EQ(sum.status, 0) << sum.message;
        EXPECT_EQ(knGetR1(&sum.out[0], 1), 3);
        EXPECT_EQ(entries(tmp), before);
    });
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
}

// The host ends the engine (here by ending itself) with no call after the
// stopped drawing: once every process of the engine has ended, nothing of
// the drawing is left.
TEST(KernovaDrawingTimeLimit, ADrawingStoppedByTheLimitLeavesNothingOnceTheHostEndsTheEngine)
{
    const TempFolder temporary("kernova-tmp");
    const TempFolder out("kernova-out");
    const std::string tmp = temporary.path().string();
    // The engine's processes, left behind by the host, come to this one.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    const Ran r = in_child({{"KERNOVA_TIME_LIMIT_S", kLimit}, {"TMPDIR", tmp.c_str()}}, [&] {
        drawing_stopped_by_the_limit(tmp, out.path().string());
        EXPECT_TRUE(any_of_the_engines(entries(tmp))) << "the stopped drawing left no folder";
    });
    int status = 0;
    while (waitpid(-1, &status, 0) > 0 || errno == EINTR) {
    }
    prctl(PR_SET_CHILD_SUBREAPER, 0);
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
    EXPECT_EQ(entries(tmp), std::set<std::string>{});
}

// What is merely named as the engine names its folders is no folder of the
// engine's: a folder of the caller's so named keeps its file, and a link so
// named is neither removed nor followed, through a worker's start and the
// drawings after it.
TEST(KernovaDrawingFolders, OnlyTheEnginesOwnFoldersAreCleanedUp)
{
    const TempFolder temporary("kernova-tmp");
    const TempFolder elsewhere("kernova-else");
    const TempFolder out("kernova-out");
    const std::string tmp = temporary.path().string();
    const fs::path named = temporary / "kernova-figureAbC123";
    const fs::path link = temporary / "kernova-figureLnK456";
    fs::create_directory(named);
    ASSERT_TRUE(write_text(named / "callers.txt", "the caller's\n"));
    ASSERT_TRUE(write_text(elsewhere / "target.txt", "the link's target\n"));
    // A file named as the engine's mark: naming it so makes nothing the
    // engine's.
    ASSERT_TRUE(write_text(named / ".kernova-drawing", "0123456789abcdef0123456789abcdef"));
    fs::create_directory_symlink(elsewhere.path(), link);
    const Ran r = in_child({{"TMPDIR", tmp.c_str()}}, [&] {
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round == 0 ? "the first worker" : "a fresh worker");
            Call line = call(plot_v, 1, {matrix({{3, 1, 2}})});
            ASSERT_EQ(line.status, 0) << line.message;
            Call drawn = call(mprint_v, 0, {text((out / "picture.png").string())});
            ASSERT_EQ(drawn.status, 0) << drawn.message;
            Call again = call(mprint_v, 0, {text((out / "again.png").string())});
            ASSERT_EQ(again.status, 0) << again.message;
            EXPECT_EQ(bytes_of(named / "callers.txt"), "the caller's\n");
            EXPECT_TRUE(fs::is_symlink(link));
            EXPECT_EQ(bytes_of(elsewhere / "target.txt"), "the link's target\n");
            const pid_t w = worker();
            kill(w, SIGKILL);
            wait_for_end(w);
        }
    });
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
}

// A relative TMPDIR names the folder below the one the client started in,
// for every drawing, whatever folder the engine is in by then: octave-cli
// draws so too. Every drawing is answered and leaves nothing there.
TEST(KernovaDrawingFolders, ARelativeTemporaryFolderServesEveryDrawingAfterACd)
{
    const TempFolder work("kernova-reltmp");
    for (const char *f : {"t", "sub/t", "octave", "engine"})
        fs::create_directories(work / f);
    const std::string at = work.path().string();
    const std::string draw = "graphics_toolkit gnuplot; figure ('visible', 'off'); plot ([3 1 2]); "
                             "print ('-dpngcairo', '" + at + "/octave/a.png'); cd sub; plot ([1 2 3]); "
                             "print ('-dpngcairo', '" + at + "/octave/b.png');";
    const std::string command = "cd '" + at + "' && TMPDIR=t octave-cli --no-gui --norc --quiet --eval \"" + draw +
                                "\" > /dev/null 2>&1";
    std::system(command.c_str());
    for (const char *f : {"a.png", "b.png"})
        ASSERT_EQ(bytes_of(work / "octave" / f).rfind("\x89PNG", 0), 0u) << "octave-cli drew no " << f;
    ASSERT_EQ(entries(at + "/t"), std::set<std::string>{});
    // A drawing the worker cannot finish runs into the time limit.
    const Ran r = in_child({{"TMPDIR", "t"}}, [&] {
        ASSERT_EQ(chdir(at.c_str()), 0);
        for (const char *f : {"a.png", "b.png"}) {
            SCOPED_TRACE(f);
            Call line = call(plot_v, 1, {matrix({{3, 1, 2}})});
            ASSERT_EQ(line.status, 0) << line.message;
            Call drawn = call(mprint_v, 0, {text(at + "/engine/" + f)});
            ASSERT_EQ(drawn.status, 0) << drawn.message;
            EXPECT_EQ(bytes_of(work / "engine" / f).rfind("\x89PNG", 0), 0u);
            EXPECT_EQ(entries(at + "/t"), std::set<std::string>{});
            EXPECT_EQ(entries(at + "/sub/t"), std::set<std::string>{});
            Call moved = call(chdir_v, 1, {text(at + "/sub")});
            ASSERT_EQ(moved.status, 0) << moved.message;
        }
    });
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
}
