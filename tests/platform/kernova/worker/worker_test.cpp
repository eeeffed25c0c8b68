// The engine's worker process: a crash, a runaway call or an exhausted
// memory limit ends that one call with a message, a fresh worker takes the
// next, and matrices of the lost worker answer as lost. Each case runs in a
// child process of its own, with its own settings and its standard error
// caught, so that every case starts the engine afresh.
#include "temp_folder.h"
#include "test_support.h"
#include "worker/worker_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <dlfcn.h>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <atomic>
#include <optional>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>
#include <cstring>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>
#include <unistd.h>

using namespace kntest;

namespace {

// A figure whose tag is 200,000 letters, searched with a regular expression
// that recurses once per letter: Octave's stack runs out (SIGSEGV).
Call crashing_call()
{
    Call f = call(figure_v, 1, {});
    kn_handle fig = f.status == 0 ? knClone(&f.out[0]) : 0;
    std::string tag;
    for (int k = 0; k < 100000; ++k)
        tag += "ab";
    Call s = call(mset_v, 0, {knClone(&fig), text("tag"), text(tag)});
    EXPECT_EQ(s.status, 0) << s.message;
    return call(findall_v, 1, {fig, text("-regexp"), text("tag"), text("(a|b)*")});
}

void next_call_works()
{
    Call sum = call(plus_v, 1, {scalar(1), scalar(2)});
    ASSERT_EQ(sum.status, 0) << sum.message;
    EXPECT_EQ(knGetR1(&sum.out[0], 1), 3);
}

// The matrices of a lost worker: neutral answers, a message from an entry
// point, and no alias among the new worker's handles.
void answers_as_lost(kn_handle old)
{
    EXPECT_EQ(knIsHandle(&old), 0);
    EXPECT_EQ(knDirty(&old), 101);
    EXPECT_EQ(knGetM(&old), 0);
    EXPECT_TRUE(std::isnan(knGetR1(&old, 1)));
    EXPECT_EQ(knGetPr(&old), nullptr);
    knSetR1(&old, 1, 5); // nothing happens
    kn_handle copy = old;
    Call c = call(plus_v, 1, {knClone(&copy), scalar(1)});
    kn_handle given[] = {old};
    char message[kKernovaMessageSize];
    kn_handle out = 0;
    const int status = plus_v(message, 1, &out, 1, given);
    EXPECT_GT(status, 0);
    EXPECT_NE(std::string(message).find("was lost when the engine's worker stopped"), std::string::npos) << message;
    std::vector<kn_handle> made;
    for (int k = 0; k < 50; ++k) {
        made.push_back(knCreateDoubleMatrix(1, 1, 0));
        EXPECT_NE(made.back(), old);
    }
    for (kn_handle &h : made)
        knDestroyMatrix(&h);
    knDestroyMatrix(&old);
}

} // namespace

TEST(KernovaWorker, ACrashEndsTheCallAndAFreshWorkerTakesTheNext)
{
    const Ran r = in_child({}, [] {
        kn_handle kept = matrix({{1, 2, 3}});
        Call crash = crashing_call();
        EXPECT_GT(crash.status, 0);
        EXPECT_NE(crash.message.find("stopped on signal 11"), std::string::npos) << crash.message;
        next_call_works();
        answers_as_lost(kept);
    });
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
}

TEST(KernovaWorker, ACallPastTheTimeLimitIsStopped)
{
    const Ran r = in_child({{"KERNOVA_TIME_LIMIT_S", "1"}}, [] {
        kn_handle kept = scalar(7);
        next_call_works();
        // A worker stopped from outside cannot answer, however fast the
        // machine: the call waits until the limit ends it.
        const std::vector<pid_t> workers = children();
        ASSERT_FALSE(workers.empty());
        for (pid_t w : workers)
            kill(-w, SIGSTOP);
        // Without a limit the call would wait for ever: the child then ends
        // its stopped workers and itself.
        static std::vector<pid_t> stopped;
        stopped = workers;
        signal(SIGALRM, [](int) {
            for (pid_t w : stopped)
                kill(-w, SIGKILL);
            _exit(2);
        });
        alarm(60);
        Call stuck = call(plus_v, 1, {scalar(1), scalar(2)});
        alarm(0);
        for (pid_t w : children())
            kill(-w, SIGCONT);
        EXPECT_GT(stuck.status, 0);
        EXPECT_NE(stuck.message.find("ran past the engine's time limit of 1 s"), std::string::npos) << stuck.message;
        next_call_works();
        answers_as_lost(kept);
    });
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
}

// The time limit covers the whole call, the arguments' crossing included:
// two arguments the ring cannot hold at once wait for a worker stopped for
// most of the limit, then the call itself would run for minutes (a full 2-D
// convolution of two 600 x 640 matrices). The call ends within the limit,
// not the limit after the arguments have crossed.
TEST(KernovaWorker, TheTimeLimitCoversTheArgumentsCrossing)
{
    const Ran r = in_child({{"KERNOVA_TIME_LIMIT_S", "1"}}, [] {
        next_call_works();
        const std::vector<pid_t> workers = children();
        ASSERT_FALSE(workers.empty());
        kn_handle a = knCreateDoubleMatrix(600, 640, 0), b = knCreateDoubleMatrix(600, 640, 0);
        // Every element nonzero: the convolution skips none.
        for (kn_handle *h : {&a, &b}) {
            double *p = knGetPr(h);
            ASSERT_NE(p, nullptr);
            std::fill(p, p + 600 * 640, 1.0);
        }
        for (pid_t w : workers)
            kill(-w, SIGSTOP);
        std::thread resume([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(600));
            for (pid_t w : workers)
                kill(-w, SIGCONT);
        });
        const auto start = std::chrono::steady_clock::now();
        Call slow = call(conv2_v, 1, {a, b});
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        resume.join();
        EXPECT_GT(slow.status, 0);
        EXPECT_NE(slow.message.find("ran past the engine's time limit of 1 s"), std::string::npos) << slow.message;
        EXPECT_LT(seconds, 1.4);
        next_call_works();
    });
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
}

namespace {

// A matrix made here too large for the worker's memory, given to a call,
// then to the routines that reach the worker: each refuses it, and the
// worker and its other matrices stay.
Call too_large_for_the_worker(int rows, int complexity)
{
    kn_handle h = knCreateDoubleMatrix(rows, rows, complexity);
    EXPECT_NE(h, 0);
    knSetR2(&h, rows, rows, 5);
    kn_handle one = scalar(1), value = scalar(2);
    Call first;
    for (int k = 0; k < 2; ++k) {
        kn_handle given[] = {h, one};
        char message[kKernovaMessageSize];
        kn_handle out = 0;
        first.status = plus_v(message, 1, &out, 2, given);
        first.message = message;
        EXPECT_EQ(first.message, "out of memory");
    }
    EXPECT_EQ(knGetR2(&h, rows, rows), 5);
    EXPECT_EQ(knClone(&h), 0);
    knSetString(&h, 1);
    EXPECT_EQ(knIsString(&h), 0);
    EXPECT_NE(knIndexLHS1(&h, &value, &one), 0);
    knGetR2(&h, rows, rows);
    knSetR2(&h, 1, 1, 3);
    knDestroyMatrix(&one);
    knDestroyMatrix(&value);
    knDestroyMatrix(&h);
    return first;
}

struct TooLarge
{
    const char *what;
    const char *memory_limit_mb;
    std::function<Call()> attempt;
};

const TooLarge kTooLarge[] = {
    // 3.2 GB, which this machine could give without the limit.
    {"an allocation inside a call", "2048", [] { return call(zeros_v, 1, {scalar(20000)}); }},
    {"a real matrix made here", "1024", [] { return too_large_for_the_worker(12000, 0); }},
    {"a complex matrix made here", "1024", [] { return too_large_for_the_worker(6000, 1); }},
};

} // namespace

TEST(KernovaWorker, AnAllocationPastTheMemoryLimitFailsAndTheWorkerGoesOn)
{
    for (const TooLarge &k : kTooLarge) {
        SCOPED_TRACE(k.what);
        // The time limit counts a matrix's crossing, and a gigabyte crossing
        // piece by piece can take a loaded machine past the default minute:
        // only the memory limit is tried here.
        const Ran r = in_child({{"KERNOVA_MEMORY_LIMIT_MB", k.memory_limit_mb}, {"KERNOVA_TIME_LIMIT_S", "600"}}, [&k] {
            kn_handle kept = scalar(7);
            next_call_works();
            Call huge = k.attempt();
            EXPECT_GT(huge.status, 0);
            EXPECT_NE(huge.message.find("out of memory"), std::string::npos) << huge.message;
            next_call_works();
            EXPECT_EQ(knIsHandle(&kept), 1);
            EXPECT_EQ(knGetR1(&kept, 1), 7);
            Call again = call(plus_v, 1, {knClone(&kept), scalar(1)});
            EXPECT_EQ(again.status, 0) << again.message;
        });
        EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
    }
}

// A host that has used up its descriptors is told why no worker starts,
// and one starts once it has room again.
TEST(KernovaWorker, AHostWithoutDescriptorsIsToldWhy)
{
    const Ran r = in_child({}, [] {
        rlimit before{};
        getrlimit(RLIMIT_NOFILE, &before);
        rlimit few = before;
        few.rlim_cur = 64;
        setrlimit(RLIMIT_NOFILE, &few);
        std::vector<int> held;
        for (int fd; (fd = open("/dev/null", O_RDONLY)) >= 0;)
            held.push_back(fd);
        for (int k = 0; k < 3 && !held.empty(); ++k) {
            close(held.back());
            held.pop_back();
        }
        Call c = call(plus_v, 1, {});
        EXPECT_GT(c.status, 0);
        EXPECT_NE(c.message.find(std::strerror(EMFILE)), std::string::npos) << c.message;
        for (int fd : held)
            close(fd);
        setrlimit(RLIMIT_NOFILE, &before);
        next_call_works();
    });
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
}

TEST(KernovaWorker, WithoutLandlockTheLibrarySaysSoOnce)
{
    const Ran absent = in_child({{"KERNOVA_NO_LANDLOCK", "1"}}, [] {
        next_call_works();
        Call crash = crashing_call(); // a second worker starts after this
        EXPECT_GT(crash.status, 0);
        next_call_works();
    });
    EXPECT_EQ(absent.exit_code, 0) << absent.stderr_text;
    const std::string line = "libkernova: Landlock is switched off (KERNOVA_NO_LANDLOCK); the engine runs with its "
                             "own checks only\n";
    EXPECT_EQ(absent.stderr_text, line);
}

TEST(KernovaWorker, WithLandlockTheLibrarySaysNothing)
{
    if (!landlock_available())
        GTEST_SKIP() << "no Landlock here (the kernel lacks it or KERNOVA_NO_LANDLOCK is set)";
    const Ran present = in_child({}, [] { next_call_works(); });
    EXPECT_EQ(present.exit_code, 0);
    EXPECT_EQ(present.stderr_text, "");
}

TEST(KernovaWorker, TheEngineCannotWriteItsFunctionFolder)
{
    if (!landlock_available())
        GTEST_SKIP() << "no Landlock here (the kernel lacks it or KERNOVA_NO_LANDLOCK is set)";
    const Ran r = in_child({}, [] {
        const std::string target = std::string(KERNOVA_FUNCTIONS) + "/planted.m";
        unlink(target.c_str()); // left by an earlier run that let it through
        // Named through root's home: the engine's check refuses it as Octave
        // expands it, and where it did not, the kernel would (fopen's -1).
        Call f = call(fopen_v, 1, {text("~root/.." + target), text("w")});
        if (f.status == 0)
            EXPECT_EQ(knGetR1(&f.out[0], 1), -1) << "opened for writing";
        else
            EXPECT_NE(f.message.find("take no files"), std::string::npos) << f.message;
        EXPECT_NE(access(target.c_str(), F_OK), 0);
    });
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
}

namespace {

// Stops the spawner; its id, or -1 when none runs.
// Stops the spawner and waits until it is stopped: a signal sent is not yet
// taken, and a spawner that has not taken it forks on. It is a child of
// this process (forked beside the first worker), so its stop is waited for
// as a child's, and left to be seen again.
pid_t stop_spawner()
{
    const pid_t s = spawner();
    EXPECT_GT(s, 0) << "no spawner";
    if (s <= 0)
        return s;
    kill(s, SIGSTOP);
    siginfo_t info {};
    while (waitid(P_PID, static_cast<id_t>(s), &info, WSTOPPED | WNOWAIT) != 0 && errno == EINTR) {
    }
    return s;
}

// How long work took, in milliseconds.
long long milliseconds_taken(const std::function<void()> &work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

struct SecondName
{
    const char *what;
    const char *file;  // in the library's folder
    const char *other; // the second name, below the test's folder
};

// Each file the host maps or a worker runs, with a second name made before
// the start, as a profiler's build-id cache or a backup snapshot makes them.
const SecondName kSecondNames[] = {
    {"a function file of kernova-m", "kernova-m/elmat/cauchy.m", "backup/elmat/cauchy.m"},
    {"the library", "libkernova.so", "debug/.build-id/4f/0123456789abcdef"},
    {"the worker's program", "kernova-worker", "backup/kernova-worker"},
    {"the figure program's starter", "kernova-gnuplot", "backup/kernova-gnuplot"},
};

constexpr char kRewritten[] = "function C = cauchy (x)\n  C = 42;\nend\n";

} // namespace

TEST(KernovaWorker, AStartWithAProfilersOrABackupsHardLinkIsAnswered)
{
    const TempFolder folder("kernova-links");
    const Ran r = in_child({}, [&] {
        LibraryCopy copy(folder / "lib");
        for (const SecondName &k : kSecondNames) {
            const std::filesystem::path other = folder / k.other;
            std::filesystem::create_directories(other.parent_path());
            ASSERT_EQ(link((copy.folder + "/" + k.file).c_str(), other.c_str()), 0) << k.what;
        }
        copy.load();
        EXPECT_EQ(copy.init(), 0) << "refused to start";
        EXPECT_EQ(copy.cauchy_of_one(), 0.5);
    });
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
}

TEST(KernovaWorker, AWriteThroughASecondNameMadeLaterChangesNoFunctionTheWorkersRun)
{
    const TempFolder folder("kernova-links");
    const Ran r = in_child({}, [&] {
        LibraryCopy copy(folder / "lib");
        copy.load();
        ASSERT_EQ(copy.init(), 0);
        EXPECT_EQ(copy.cauchy_of_one(), 0.5);
        // Another program links the function file once the engine runs; a
        // call that writes through that name is refused.
        const std::string file = copy.folder + "/kernova-m/elmat/cauchy.m";
        const std::string other = folder / "other.m";
        std::ifstream shipped(file);
        std::stringstream before;
        before << shipped.rdbuf();
        ASSERT_EQ(link(file.c_str(), other.c_str()), 0);
        double fid = -1;
        const std::string m = copy.run(copy.fopen, {copy.text(other), copy.text("w")}, &fid);
        EXPECT_NE(m.find("fopen: refused: "), std::string::npos) << m;
        if (m.empty() && fid >= 3) {
            copy.run(copy.fprintf, {copy.scalar(fid), copy.text("%s"), copy.text(kRewritten)});
            copy.run(copy.fclose, {copy.scalar(fid)});
        }
        std::ifstream written(other);
        std::stringstream text;
        text << written.rdbuf();
        EXPECT_EQ(text.str(), before.str()) << "the function file was changed";
        EXPECT_EQ(copy.cauchy_of_one(), 0.5) << "in this worker";
        // A fresh worker, forked from the spawner.
        const pid_t w = worker();
        ASSERT_GT(w, 0);
        kill(w, SIGKILL);
        copy.run(copy.cauchy, {copy.scalar(1)});
        EXPECT_EQ(copy.cauchy_of_one(), 0.5) << "in a fresh worker";
    });
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
}

namespace {

struct View
{
    const char *what;
    std::vector<std::pair<const char *, const char *>> settings;
};

const View kViews[] = {
    {"the view and Landlock", {}},
    {"the view alone", {{"KERNOVA_NO_LANDLOCK", "1"}}},
};

// Files of /sys that root may write, a mount below /sys among them.
const char *const kSysFiles[] = {
    "/sys/kernel/mm/transparent_hugepage/enabled",
    "/sys/module/printk/parameters/time",
    "/sys/fs/cgroup/pids/tasks",
};

} // namespace

TEST(KernovaWorker, SysIsReadOnlyInTheWorkersView)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "not root: /sys is not writable here in the first place";
    // The control: this process, outside the worker, may open each for writing.
    std::vector<std::string> writable;
    for (const char *f : kSysFiles) {
        const int fd = open(f, O_WRONLY | O_CLOEXEC);
        if (fd >= 0) {
            writable.push_back(f);
            close(fd);
        }
    }
    if (writable.empty())
        GTEST_SKIP() << "no file of /sys is writable here";
    for (const View &v : kViews) {
        SCOPED_TRACE(v.what);
        const Ran r = in_child(v.settings, [&] {
            for (const std::string &f : writable) {
                SCOPED_TRACE(f);
                Call c = call(fopen_v, 1, {text(f), text("r+")});
                ASSERT_EQ(c.status, 0) << c.message;
                EXPECT_EQ(knGetR1(&c.out[0], 1), -1) << "opened for writing";
                if (knGetR1(&c.out[0], 1) >= 0)
                    call(fclose_v, 1, {knClone(&c.out[0])});
            }
        });
        EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
    }
}

namespace {

struct Identity
{
    int fd;
    dev_t dev;
    ino_t ino;
};

Identity identity_of(int fd)
{
    struct stat st{};
    EXPECT_EQ(fstat(fd, &st), 0) << "descriptor " << fd;
    return {fd, st.st_dev, st.st_ino};
}

} // namespace

// A client that closes every descriptor above its standard streams after
// the engine has started (as daemons do) and opens its own at the freed
// numbers: the library runs none of them, closes none, and the next call
// gets a fresh start or a message.
TEST(KernovaWorker, TheDescriptorsAClientClosedAreNeverRunOrClosedByTheLibrary)
{
    const TempFolder folder("kernova-fds");
    const std::string marker = folder / "marker";
    const Ran r = in_child({{"KERNOVA_TEST_MARKER", marker.c_str()}}, [] {
        next_call_works();
        const pid_t w = worker();
        syscall(SYS_close_range, 3u, ~0u, 0u);
        // Another program at the low numbers, where the library's were.
        std::vector<Identity> own;
        for (int k = 0; k < 6; ++k)
            own.push_back(identity_of(open(KERNOVA_FD_MARKER, O_PATH | O_CLOEXEC)));
        for (int k = 0; k < 6; ++k)
            own.push_back(identity_of(open("/dev/null", O_RDONLY | O_CLOEXEC)));
        // It ends on its socket's hang-up, if its crash does not come first.
        kill(w, SIGSEGV);
        wait_for_end(w);
        for (int k = 0; k < 3; ++k) {
            Call c = call(plus_v, 1, {scalar(1), scalar(2)});
            if (c.status == 0)
                EXPECT_EQ(knGetR1(&c.out[0], 1), 3);
            else
                EXPECT_NE(c.message, "");
        }
        for (const Identity &i : own) {
            const Identity now = identity_of(i.fd);
            EXPECT_TRUE(now.dev == i.dev && now.ino == i.ino) << "descriptor " << i.fd << " was closed or replaced";
        }
    });
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
    EXPECT_FALSE(std::filesystem::exists(marker)) << "the library ran the client's program";
}

namespace {

constexpr int kSide = 1000;
// Each a start of the engine from its program.
constexpr int kFirstStarts = 50;

// sum over a 1000 x 1000 matrix whose column j holds j + 1 throughout: the
// matrix is past what a ring holds, so it crosses through the region, whose
// descriptor comes on the socket beside the first frame. Column j sums to
// 1000 (j + 1). Empty when the call was answered so, else what went wrong.
std::string large_sum()
{
    kn_handle a = knCreateDoubleMatrix(kSide, kSide, 0);
    double *p = knGetPr(&a);
    if (!p)
        return "no elements to write";
    for (int j = 0; j < kSide; ++j)
        std::fill(p + j * kSide, p + (j + 1) * kSide, j + 1.0);
    Call s = call(sum_v, 1, {a});
    if (s.status != 0)
        return s.message;
    if (knGetM(&s.out[0]) != 1 || knGetN(&s.out[0]) != kSide)
        return "a sum of the wrong size";
    for (int j = 0; j < kSide; ++j)
        if (knGetR1(&s.out[0], j + 1) != 1000.0 * (j + 1))
            return "column " + std::to_string(j + 1) + " sums to " + std::to_string(knGetR1(&s.out[0], j + 1));
    return {};
}

// Runs attempt times times; the failures, counted, with the first one's text.
struct Losses
{
    int count = 0;
    std::string first;
};

Losses of(int times, const std::function<std::string()> &attempt)
{
    Losses l;
    for (int k = 0; k < times; ++k) {
        const std::string why = attempt();
        if (!why.empty() && l.count++ == 0)
            l.first = why;
    }
    return l;
}

// In a child forked here, which calls start (if any) and then makes the
// large call: what went wrong, or empty when its exit status says nothing did.
std::string large_sum_in_fork(bool start)
{
    int said[2];
    if (pipe(said) != 0)
        return std::strerror(errno);
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(said[0]);
        std::string why = start && knInitM() != 0 ? "knInitM failed" : large_sum();
        knExitM();
        if (write(said[1], why.data(), why.size()) < 0)
            _exit(2);
        _exit(why.empty() ? 0 : 1);
    }
    close(said[1]);
    std::string why;
    char piece[256];
    for (ssize_t n; (n = read(said[0], piece, sizeof piece)) > 0;)
        why.append(piece, static_cast<std::size_t>(n));
    close(said[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return why.empty() ? "the child ended with status " + std::to_string(status) : why;
    return why;
}

} // namespace

// A worker the spawner forks in place of a crashed one is sent a large
// argument at once: it has its socket's signal handled before the first
// descriptor can come, and answers.
TEST(KernovaWorker, AFreshWorkersFirstLargeCallIsAnswered)
{
    const Ran r = in_child({}, [] {
        next_call_works();
        const Losses l = of(200, [] {
            const pid_t w = worker();
            if (w <= 0)
                return std::string("no worker");
            kill(w, SIGKILL);
            wait_for_end(w);
            return large_sum();
        });
        EXPECT_EQ(l.count, 0) << "first: " << l.first;
    });
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
}

// The first worker of a process, right after knInitM or started by the
// call itself in a child the host forked, takes a large argument as its
// first request.
TEST(KernovaWorker, AFirstWorkersFirstLargeCallIsAnswered)
{
    const Ran r = in_child({}, [] {
        const Losses started = of(kFirstStarts, [] { return large_sum_in_fork(true); });
        EXPECT_EQ(started.count, 0) << "after knInitM, first: " << started.first;
        next_call_works();
        const Losses forked = of(kFirstStarts, [] { return large_sum_in_fork(false); });
        EXPECT_EQ(forked.count, 0) << "in a forked child, first: " << forked.first;
    });
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
}

// A stopped spawner holds no call past its limit: the call after a crash
// is answered within the limit, with room for a busy machine.
TEST(KernovaWorker, AStoppedSpawnerIsReplacedWithinTheCallsTimeLimit)
{
    const Ran r = in_child({{"KERNOVA_TIME_LIMIT_S", "2"}}, [] {
        next_call_works();
        const pid_t s = stop_spawner();
        Call crash = crashing_call();
        EXPECT_GT(crash.status, 0);
        EXPECT_LT(milliseconds_taken(next_call_works), 3500);
        kill(s, SIGCONT);
    });
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
}

namespace {

// Holds the next worker program started beside the ones known (stopped once
// it runs as kernova-worker, so never between the host's fork and its
// exec), so that its start cannot end within any limit; let go of when this
// goes.
class HoldTheNextWorker
{
public:
    explicit HoldTheNextWorker(std::vector<pid_t> known) : known_(std::move(known))
    {
        thread_ = std::thread([this] {
            while (!done_ && held_ <= 0) {
                for (pid_t p : children())
                    if (std::find(known_.begin(), known_.end(), p) == known_.end() && named(p, "kernova-worker") &&
                        kill(p, SIGSTOP) == 0)
                        held_ = p;
                // Nothing tells a process's start but its name: looked at
                // again shortly.
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    ~HoldTheNextWorker() { let_go(); }
    pid_t held() const { return held_; }
    void let_go()
    {
        done_ = true;
        if (thread_.joinable())
            thread_.join();
        if (held_ > 0)
            kill(held_, SIGCONT);
    }

private:
    static bool named(pid_t p, const char *name)
    {
        std::ifstream comm("/proc/" + std::to_string(p) + "/comm");
        std::string n;
        return std::getline(comm, n) && n == name;
    }
    std::vector<pid_t> known_;
    std::atomic<bool> done_{false};
    std::atomic<pid_t> held_{-1};
    std::thread thread_;
};

} // namespace

// A fresh worker that cannot start within a call's limit (here held stopped
// by the test, whatever the machine's speed) ends that call with a message,
// not past its limit, and goes on starting: a later call is answered by that
// same worker. The limit is long beside a short call on a busy machine.
TEST(KernovaWorker, AStartPastTheCallsTimeLimitGoesOnForTheNextCall)
{
    const Ran r = in_child({{"KERNOVA_TIME_LIMIT_S", "2"}}, [] {
        next_call_works();
        const pid_t s = stop_spawner();
        const pid_t w = worker();
        std::optional<HoldTheNextWorker> hold(std::in_place, std::vector<pid_t>{s, w});
        kill(w, SIGKILL);
        // Ended, not yet waited for: the library sees it gone as the call begins.
        wait_for_end(w);
        // No inputs: the call's own start gives the message.
        const std::string message = call(plus_v, 1, {}).message;
        EXPECT_NE(message.find("did not start within the call's time limit of 2 s"), std::string::npos) << message;
        const pid_t starting = hold->held();
        EXPECT_GT(starting, 0) << "no worker was started";
        hold.reset();
        // Each knInitM waits for the start up to the limit, and answers 0
        // once it has started.
        int started = 1;
        for (int k = 0; k < 60 && started != 0; ++k)
            started = knInitM();
        ASSERT_EQ(started, 0);
        Call later = call(plus_v, 1, {scalar(1), scalar(2)});
        ASSERT_EQ(later.status, 0) << later.message;
        EXPECT_EQ(knGetR1(&later.out[0], 1), 3);
        EXPECT_EQ(worker(), starting) << "another worker answered";
        kill(s, SIGCONT);
    });
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
}

// The same during a call: the worker ends on its socket's hang-up while the
// library waits for its answer, with other files at every number the client
// freed. The wait sees it gone at once, not at the time limit.
TEST(KernovaWorker, AWorkerWhoseSocketTheClientClosedIsSeenGoneInTheWait)
{
    const Ran r = in_child({{"KERNOVA_TIME_LIMIT_S", "30"}}, [] {
        next_call_works();
        const pid_t w = worker();
        // Held still: its hang-up ends it only once it runs again.
        kill(w, SIGSTOP);
        syscall(SYS_close_range, 3u, ~0u, 0u);
        for (int k = 0; k < 16; ++k)
            open(KERNOVA_FD_MARKER, O_PATH | O_CLOEXEC);
        std::thread resume([w] {
            std::this_thread::sleep_for(std::chrono::milliseconds(1000));
            kill(w, SIGCONT);
        });
        std::string message;
        EXPECT_LT(milliseconds_taken([&] { message = call(plus_v, 1, {scalar(1), scalar(2)}).message; }), 10000);
        resume.join();
        // A machine slow to reach the call has it answered by a fresh start.
        EXPECT_TRUE(message.empty() || message.find("stopped") != std::string::npos) << message;
    });
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
}

namespace {

// True when the kernel gives a process a mount namespace of its own, as the
// worker asks for it.
bool namespaces_given()
{
    const pid_t pid = fork();
    if (pid == 0)
        _exit(unshare(geteuid() == 0 ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS) == 0 ? 0 : 1);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A write into folder through the engine's file functions: "" when it made
// its name (removed here again), else what the call said.
struct EngineWrite
{
    const char *what;
    std::function<std::string(const std::string &)> into;
};

std::string unless_made(const std::string &made, const Call &c)
{
    const bool there = std::filesystem::exists(made);
    std::filesystem::remove(made);
    return there ? std::string() : c.message + (c.status == 0 ? string_of(c.out[1]) : std::string());
}

const EngineWrite kEngineWrites[] = {
    {"mkdir",
     [](const std::string &folder) {
         const std::string made = folder + "/kn_planted";
         return unless_made(made, call(mkdir_v, 3, {text(made)}));
     }},
    {"fopen for writing",
     [](const std::string &folder) {
         const std::string made = folder + "/kn_planted.m";
         return unless_made(made, call(fopen_v, 2, {text(made), text("w")}));
     }},
};

} // namespace

// What the host or a fresh worker runs or loads, as this test names it, is
// read-only in the worker's view: the kernel answers EROFS, or the engine
// refuses first where the folder holds its functions.
TEST(KernovaWorker, TheWorkersViewHoldsWhatTheHostRunsReadOnly)
{
    if (!namespaces_given())
        GTEST_SKIP() << "the kernel gives no mount namespace here: Landlock alone keeps the library's files";
    const std::string library = std::filesystem::path(KERNOVA_FUNCTIONS).parent_path().string();
    const std::string read_only = std::strerror(EROFS);
    const Ran r = in_child({}, [&] {
        for (const std::string folder : {"/usr", "/etc", library.c_str(), KERNOVA_FUNCTIONS})
            for (const EngineWrite &w : kEngineWrites) {
                const std::string said = w.into(folder);
                EXPECT_TRUE(said.find(read_only) != std::string::npos || said.find("take no files") != std::string::npos)
                    << w.what << " in " << folder << ": " << (said.empty() ? "made" : said);
            }
        next_call_works();
    });
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
}
