// The engine's worker process: a crash, a runaway call or an exhausted
// memory limit ends that one call with a message, a fresh worker takes the
// next, and matrices of the lost worker answer as lost. Each case runs in a
// child process of its own, with its own settings and its standard error
// caught, so that every case starts the engine afresh.
#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <cstring>
#include <sys/resource.h>
#include <sys/wait.h>
#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>
#include <unistd.h>

using namespace kntest;

namespace {

struct Ran
{
    int exit_code = -1;
    std::string stderr_text;
};

// Runs body in a child with the given settings; its failures end the child
// with status 1, and what it wrote to standard error comes back.
Ran in_child(const std::vector<std::pair<const char *, const char *>> &settings, const std::function<void()> &body)
{
    char name[] = "/tmp/kernova-workerXXXXXX";
    const std::string err = std::string(mkdtemp(name)) + "/stderr";
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(e, 2);
        close(e);
        for (const auto &[k, v] : settings)
            setenv(k, v, 1);
        body();
        std::fflush(nullptr);
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    Ran r;
    int status = 0;
    waitpid(pid, &status, 0);
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::ifstream in(err);
    std::stringstream s;
    s << in.rdbuf();
    r.stderr_text = s.str();
    return r;
}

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
        const Ran r = in_child({{"KERNOVA_MEMORY_LIMIT_MB", k.memory_limit_mb}}, [&k] {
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
