// The channel between the library and its worker as a trust boundary: the
// library driven against a fake worker that sends each kind of malformed
// reply, the real worker sent each kind of malformed request, a worker
// killed from outside between calls, and a worker program replaced beside
// the library after it loaded. Each case runs in a child process of its
// own, so that every case starts with no worker.
#include "channel/channel.h"
#include "host/worker_link.h"
#include "temp_folder.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <poll.h>
#include <set>
#include <sstream>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace kntest;
using namespace kernova::channel;
namespace fs = std::filesystem;

namespace {

// Runs body in a child; its own failures end the child with status 1.
int in_child(const std::function<void()> &body)
{
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const ::testing::TestResult *result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
        const int before = result->total_part_count();
        body();
        bool failed = false;
        for (int k = before; k < result->total_part_count(); ++k)
            failed = failed || result->GetTestPartResult(k).failed();
        std::fflush(nullptr);
        _exit(failed ? 1 : 0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The workers this process has started, oldest first: the one that
// answers, then its spare.
std::vector<pid_t> workers()
{
    std::ifstream in("/proc/self/task/" + std::to_string(getpid()) + "/children");
    std::vector<std::pair<unsigned long long, pid_t>> started;
    for (pid_t pid; in >> pid;) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string text;
        std::getline(stat, text);
        std::istringstream fields(text.substr(text.rfind(')') + 2));
        std::string field;
        for (int k = 3; k <= 22 && fields >> field; ++k)
            if (k == 22)
                started.emplace_back(std::stoull(field), pid);
    }
    std::sort(started.begin(), started.end());
    std::vector<pid_t> out;
    for (const auto &s : started)
        out.push_back(s.second);
    return out;
}

// SIGKILL for process pid alone: never for a group or every process.
void kill_one(pid_t pid)
{
    ASSERT_GT(pid, 1);
    kill(pid, SIGKILL);
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// 1 + 2 through the engine's plus; the fake worker answers with its id.
double one_plus_two(kn_entry_point plus = plus_v)
{
    Call c = call(plus, 1, {scalar(1), scalar(2)});
    EXPECT_EQ(c.status, 0) << c.message;
    return c.status == 0 ? knGetR1(&c.out[0], 1) : kNaN;
}

// The fake worker, run by the library from the next start on, reading its
// script from a file of this test.
class FakeWorker
{
public:
    FakeWorker() : script_(folder_ / "script")
    {
        setenv("KERNOVA_FAKE_SCRIPT", script_.c_str(), 1);
        say("good");
        kernova::use_worker_program(open(KERNOVA_FAKE_WORKER, O_PATH | O_CLOEXEC));
    }
    void say(const std::string &word) { std::ofstream(script_) << word << '\n'; }

private:
    TempFolder folder_{"kernova-channel"};
    fs::path script_;
};

enum class Action { kCall, kCallWithoutOutputs, kCallWithLargeArgument, kGetElement, kSetElement };

struct BadReply
{
    const char *word;
    Action action;
    const char *message; // part of the call's message
};

constexpr const char *kMalformed = "sent a reply that does not answer the call";

const BadReply kBadReplies[] = {
    {"short-inline", Action::kCall, kMalformed},     // fewer elements than the matrix's size
    {"short-fetch", Action::kGetElement, nullptr},    // the same, fetched for knGetR1
    {"short-fetch", Action::kSetElement, nullptr},    // the same, fetched for knSetR1
    // The right count in a frame one element short, or one too long.
    {"fetch-short-frame", Action::kGetElement, nullptr},
    {"fetch-short-frame", Action::kSetElement, nullptr},
    {"fetch-long-frame", Action::kGetElement, nullptr},
    {"empty", Action::kCall, kMalformed},
    {"wrong-op", Action::kCall, kMalformed},
    {"huge", Action::kCall, kMalformed},              // a body size of 2^62
    {"wide", Action::kCall, kMalformed},              // 2^32 + a whole reply's size
    {"past-body", Action::kCall, kMalformed},         // a text longer than the body
    {"no-status", Action::kCall, kMalformed},
    {"negative-status", Action::kCall, kMalformed},
    {"wrong-count", Action::kCall, kMalformed},       // more outputs than asked for
    {"bad-meta", Action::kCall, kMalformed},          // a negative dimension
    {"trailing", Action::kCall, kMalformed},          // bytes after the last output
    // Cut short just before a field whose zero would pass, counted by hand:
    // status 4, message length 4, count 4, handle 4, 2 dimensions 4 + 16,
    // flags 4, the byte that says elements follow 1, their count 8, then
    // the flag of imaginary parts.
    {"call:cut-36", Action::kCall, kMalformed},              // an empty output's flags
    {"call:cut-40", Action::kCall, kMalformed},              // the byte that says elements follow
    {"call:cut-41", Action::kCall, kMalformed},              // their count
    {"call:cut-49", Action::kCall, kMalformed},              // the flag of imaginary parts
    {"call:cut-8", Action::kCallWithoutOutputs, kMalformed}, // the count of no outputs
    // A body in a memfd of its own that is not sealed against change, not
    // of the frame's size, or not there; one said to lie in a region, which
    // only the library sends from.
    {"bulk-unsealed", Action::kCall, kMalformed},
    {"bulk-writable", Action::kCall, kMalformed},
    {"bulk-short", Action::kCall, kMalformed},
    {"bulk-no-fd", Action::kCall, kMalformed},
    {"bulk-region", Action::kCall, kMalformed},
    {"bulk-region-fd", Action::kCall, kMalformed},
    {"silent", Action::kCall, "ran past the engine's time limit of 1 s"},
    {"close-mid", Action::kCall, "during the call"},
    // Takes no request whole: the call, its large argument sent, still ends
    // at the time limit.
    {"deaf", Action::kCallWithLargeArgument, "ran past the engine's time limit of 1 s"},
};

} // namespace

namespace {

// In a child, with a fake worker that has answered a call: says word, runs
// then, and has the next call answered by a fresh worker, the old one gone.
int in_child_losing_the_worker(const char *time_limit, const char *word, const std::function<void()> &then)
{
    return in_child([&] {
        setenv("KERNOVA_TIME_LIMIT_S", time_limit, 1);
        // A call the time limit does not end ends this child.
        alarm(60);
        FakeWorker fake;
        const double before = one_plus_two();
        fake.say(word);
        then();
        fake.say("good");
        const double after = one_plus_two();
        EXPECT_NE(after, before) << "the same worker answered";
        ASSERT_GT(before, 1);
        EXPECT_NE(kill(static_cast<pid_t>(before), 0), 0) << "the old worker is still there";
    });
}

} // namespace

TEST(KernovaChannel, EachMalformedReplyEndsItsCallAndAFreshWorkerTakesTheNext)
{
    for (const BadReply &bad : kBadReplies) {
        SCOPED_TRACE(bad.word);
        const int code = in_child_losing_the_worker("1", bad.word, [&] {
            if (bad.action != Action::kGetElement && bad.action != Action::kSetElement) {
                const int n = bad.action == Action::kCallWithLargeArgument ? 1 << 20 : 1;
                const int nout = bad.action == Action::kCallWithoutOutputs ? 0 : 1;
                Call c = call(plus_v, nout, {knCreateDoubleMatrix(1, n, 0), scalar(2)});
                EXPECT_GT(c.status, 0);
                EXPECT_NE(c.message.find(bad.message), std::string::npos) << c.message;
            } else {
                Call c = call(plus_v, 1, {scalar(1), scalar(2)});
                ASSERT_EQ(c.status, 0) << c.message;
                ASSERT_EQ(knGetNumberOfElements(&c.out[0]), 10000);
                if (bad.action == Action::kSetElement)
                    knSetR1(&c.out[0], 10000, 5);
                // Lost with its worker: nothing was read or written past
                // the one element sent.
                EXPECT_TRUE(std::isnan(knGetR1(&c.out[0], 10000)));
                EXPECT_EQ(knIsHandle(&c.out[0]), 0);
            }
        });
        EXPECT_EQ(code, 0);
    }
}

// The start's word cut short just before a field whose zero would pass
// (status 4 bytes, failure's length 4, the flag of the kernel's limits 1,
// then the note's length) is refused: no call runs on that worker.
TEST(KernovaChannel, AStartsWordCutShortIsRefused)
{
    for (const char *word : {"ready:cut-0", "ready:cut-4", "ready:cut-8", "ready:cut-9"}) {
        SCOPED_TRACE(word);
        const int code = in_child([&] {
            setenv("KERNOVA_TIME_LIMIT_S", "5", 1);
            alarm(60);
            FakeWorker fake;
            fake.say(word);
            Call c = call(plus_v, 1, {scalar(1), scalar(2)});
            EXPECT_GT(c.status, 0);
            EXPECT_NE(c.message.find("the engine's worker stopped while it started"), std::string::npos) << c.message;
        });
        EXPECT_EQ(code, 0);
    }
}

namespace {

// A reply that does not answer its request, to each request other than a
// call: the request's result is the neutral one, never the reply's, and
// the worker is ended.
struct BadOtherReply
{
    const char *word; // the fake worker's "<request>:<fault>"
    // Sends the request about the output of a call; true when its result
    // is the neutral one.
    std::function<bool(kn_handle &)> ask;
};

bool get_is_neutral(kn_handle &h)
{
    return std::isnan(knGetR1(&h, 1));
}

bool set_is_neutral(kn_handle &h)
{
    knSetR1(&h, 1, 5);
    return knIsHandle(&h) == 0;
}

bool set_string_is_neutral(kn_handle &h)
{
    knSetString(&h, 1);
    return knIsString(&h) == 0;
}

bool clone_is_neutral(kn_handle &h)
{
    kn_handle copy = knClone(&h);
    const bool none = copy == 0;
    knDestroyMatrix(&copy);
    return none;
}

bool index_is_neutral(kn_handle &h)
{
    kn_handle one = scalar(1);
    kn_handle got = knIndexRHS1(&h, &one);
    const bool none = got == 0;
    knDestroyMatrix(&got);
    knDestroyMatrix(&one);
    return none;
}

bool assign_is_neutral(kn_handle &h)
{
    kn_handle one = scalar(1), value = scalar(4);
    const bool failed = knIndexLHS1(&h, &value, &one) != 0;
    knDestroyMatrix(&one);
    knDestroyMatrix(&value);
    return failed;
}

const BadOtherReply kBadOtherReplies[] = {
    {"getpart:short", get_is_neutral},        {"getpart:long", get_is_neutral},
    {"getpart:wrong-op", get_is_neutral},     {"setpart:short", set_is_neutral},
    {"setpart:long", set_is_neutral},         {"setpart:reshaped", set_is_neutral},
    {"setpart:bad-flags", set_is_neutral},    {"setpart:wrong-op", set_is_neutral},
    {"setstring:short", set_string_is_neutral}, {"setstring:long", set_string_is_neutral},
    {"setstring:reshaped", set_string_is_neutral}, {"setstring:bad-flags", set_string_is_neutral},
    {"clone:short", clone_is_neutral},        {"clone:long", clone_is_neutral},
    {"clone:reshaped", clone_is_neutral},     {"clone:bad-flags", clone_is_neutral},
    {"clone:wrong-op", clone_is_neutral},     {"indexrhs:short", index_is_neutral},
    {"indexrhs:long", index_is_neutral},      {"indexrhs:bad-flags", index_is_neutral},
    {"indexlhs:short", assign_is_neutral},    {"indexlhs:long", assign_is_neutral},
    {"indexlhs:bad-flags", assign_is_neutral}, {"indexlhs:wrong-op", assign_is_neutral},
    // Cut short just before a field whose zero would pass (a meta is 4 + 16
    // bytes of two dimensions, then its flags; a handle 4): the value, and
    // each meta's flags.
    {"getpart:cut-0", get_is_neutral},        {"setpart:cut-20", set_is_neutral},
    {"clone:cut-24", clone_is_neutral},       {"indexrhs:cut-24", index_is_neutral},
    {"indexlhs:cut-24", assign_is_neutral},
};

} // namespace

TEST(KernovaChannel, EachMalformedReplyToAnotherRequestEndsItsWorkerAndIsNotTaken)
{
    // The fake worker's well-formed replies to the same requests are taken.
    {
        const int code = in_child([] {
            setenv("KERNOVA_TIME_LIMIT_S", "5", 1);
            FakeWorker fake;
            Call c = call(plus_v, 1, {scalar(1), scalar(2)});
            ASSERT_EQ(c.status, 0) << c.message;
            kn_handle copy = knClone(&c.out[0]);
            EXPECT_NE(copy, 0);
            knSetString(&c.out[0], 1);
            EXPECT_EQ(knIsString(&c.out[0]), 1);
            knDestroyMatrix(&copy);
        });
        EXPECT_EQ(code, 0);
    }
    for (const BadOtherReply &bad : kBadOtherReplies) {
        SCOPED_TRACE(bad.word);
        const int code = in_child_losing_the_worker("5", bad.word, [&] {
            Call c = call(plus_v, 1, {scalar(1), scalar(2)});
            ASSERT_EQ(c.status, 0) << c.message;
            EXPECT_TRUE(bad.ask(c.out[0])) << "the reply was taken";
        });
        EXPECT_EQ(code, 0);
    }
}

// A request the worker does not take ends at the time limit, however it
// waits: here the call itself, behind a matrix that left the ring too full
// for it, to a worker that reads nothing more.
TEST(KernovaChannel, ARequestAWorkerDoesNotTakeEndsAtTheTimeLimit)
{
    const int code = in_child([] {
        setenv("KERNOVA_TIME_LIMIT_S", "1", 1);
        alarm(30);
        FakeWorker fake;
        Call first = call(plus_v, 1, {scalar(1), scalar(2)});
        ASSERT_EQ(first.status, 0) << first.message;
        const double before = knGetR1(&first.out[0], 1);
        fake.say("deaf");
        // Its elements all but fill the ring: the call of 64 inputs that
        // follows them does not fit.
        kn_handle inputs[kKernovaMaxInputs];
        inputs[0] = knCreateDoubleMatrix(1, static_cast<int>((kRingBytes - 256) / sizeof(double)), 0);
        for (int k = 1; k < kKernovaMaxInputs; ++k)
            inputs[k] = first.out[0];
        char message[kKernovaMessageSize] = {};
        kn_handle out = 0;
        EXPECT_GT(plus_v(message, 1, &out, kKernovaMaxInputs, inputs), 0);
        EXPECT_NE(std::string(message).find("ran past the engine's time limit of 1 s"), std::string::npos) << message;
        knDestroyMatrix(&inputs[0]);
        fake.say("good");
        EXPECT_NE(one_plus_two(), before) << "the same worker answered";
    });
    EXPECT_EQ(code, 0);
}

namespace {

// A process of the test's own in a group of its own, which is no child of
// the host: an id the host must never take for its spawner or worker.
struct Decoy
{
    pid_t pid = fork();
    Decoy()
    {
        if (pid == 0) {
            setpgid(0, 0);
            for (;;)
                pause();
        }
    }
    // True when it ran until now, untouched.
    bool ended_untouched()
    {
        int status = 0;
        const bool running = waitpid(pid, &status, WNOHANG) == 0;
        kill(pid, SIGTERM);
        if (running)
            waitpid(pid, &status, 0);
        return running && WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM;
    }
};

bool child_of_this_process(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    const auto close = text.rfind(')');
    if (close == std::string::npos)
        return false;
    std::istringstream fields(text.substr(close + 2));
    char state = 0;
    pid_t parent = 0;
    return fields >> state >> parent && parent == getpid();
}

} // namespace

// The ids the first worker and its spawner send name the processes the host
// ends and waits for: one that names no child of the host is refused, and a
// fresh worker started from its program takes the call. Never pid 1: a
// host that took it would end every process it may signal.
TEST(KernovaChannel, AnIdThatNamesNoChildOfTheHostIsNeverTaken)
{
    for (const char *word : {"spawner-id:decoy", "spawner-id:host", "worker-id:decoy", "worker-id:host",
                             "worker-id:spawner"}) {
        SCOPED_TRACE(word);
        Decoy decoy;
        ASSERT_GT(decoy.pid, 1);
        const int code = in_child([&] {
            // Taken for a worker, the host ends its own group only.
            setpgid(0, 0);
            // A fresh start counts against the call's limit: ample for a
            // loaded machine, since only the ids are tried here.
            setenv("KERNOVA_TIME_LIMIT_S", "30", 1);
            setenv("KERNOVA_FAKE_DECOY", std::to_string(decoy.pid).c_str(), 1);
            alarm(240);
            FakeWorker fake;
            fake.say(word);
            const double first = one_plus_two();
            ASSERT_GT(first, 1);
            kill_one(static_cast<pid_t>(first));
            wait_for_end(static_cast<pid_t>(first));
            // A fresh worker: the one the spawner would have forked, or
            // the spawner itself answering in its place, shows negative.
            const double next = one_plus_two();
            EXPECT_GT(next, 1) << "a worker the host did not start answered";
            EXPECT_NE(next, first);
            EXPECT_NE(next, decoy.pid);
            EXPECT_TRUE(next > 1 && child_of_this_process(static_cast<pid_t>(next)));
            // The worker the host ends now is the one that answered.
            fake.say("empty");
            Call c = call(plus_v, 1, {scalar(1), scalar(2)});
            EXPECT_GT(c.status, 0);
            fake.say("good");
            EXPECT_GT(one_plus_two(), 1);
        });
        EXPECT_EQ(code, 0);
        EXPECT_TRUE(decoy.ended_untouched()) << "the host signalled or waited for a process not its own";
    }
}

namespace {

// What a client may have made of SIGCHLD: the library's workers are its
// children, and it must find them ended and replace them all the same.
struct ChildSignal
{
    const char *what;
    void (*handler)(int);
};

void reap_every_child(int)
{
    const int saved = errno;
    int status;
    while (waitpid(-1, &status, WNOHANG) > 0) {
    }
    errno = saved;
}

const ChildSignal kChildSignals[] = {
    {"the default", SIG_DFL},
    {"ignored, so that the kernel reaps every child", SIG_IGN},
    {"a handler of the client's own that reaps every child", reap_every_child},
};

} // namespace

TEST(KernovaChannel, AWorkerKilledBetweenCallsGivesWayToAFreshOneAtTheNextCall)
{
    for (const ChildSignal &k : kChildSignals) {
        SCOPED_TRACE(k.what);
        const int code = in_child([&k] {
            struct sigaction a{};
            a.sa_handler = k.handler;
            sigaction(SIGCHLD, &a, nullptr);
            kernova::use_worker_program(open(KERNOVA_WORKER, O_PATH | O_CLOEXEC));
            EXPECT_EQ(one_plus_two(), 3);
            // The worker that answers, then every worker there is.
            const pid_t worker = workers().at(0);
            kill_one(worker);
            wait_for_end(worker);
            EXPECT_EQ(one_plus_two(), 3);
            EXPECT_NE(workers().at(0), worker);
            for (pid_t pid : workers()) {
                kill_one(pid);
                wait_for_end(pid);
            }
            EXPECT_EQ(one_plus_two(), 3);
        });
        EXPECT_EQ(code, 0);
    }
}

namespace {

// How a worker marks its end for the host, and what the calls after it
// see. The host trusts the mark only to skip a look at the socket: one that
// says alive for a worker that has ended costs that worker's next call, and
// one that says ended for a worker that runs costs that worker its place
// (and every matrix it held) at the next call.
struct EndMark
{
    const char *mark; // KERNOVA_FAKE_MARK; nullptr for none
    bool killed;      // killed from outside after the first call
    bool next_fails;  // the next call fails; the one after is answered
};

const EndMark kEndMarks[] = {
    {nullptr, true, false},
    {"kernel", true, false},
    {"hidden", true, true},
};

} // namespace

TEST(KernovaChannel, AWorkersMarkOfItsEndCostsAtMostItsOwnNextCall)
{
    for (const EndMark &m : kEndMarks) {
        SCOPED_TRACE(m.mark ? m.mark : "no mark");
        const int code = in_child([&] {
            setenv("KERNOVA_TIME_LIMIT_S", "5", 1);
            if (m.mark)
                setenv("KERNOVA_FAKE_MARK", m.mark, 1);
            FakeWorker fake;
            const double first = one_plus_two();
            ASSERT_GT(first, 1);
            const auto pid = static_cast<pid_t>(first);
            if (m.killed) {
                kill_one(pid);
                wait_for_end(pid);
            }
            if (m.next_fails) {
                Call c = call(plus_v, 1, {scalar(1), scalar(2)});
                EXPECT_GT(c.status, 0);
                EXPECT_EQ(c.message.find("time limit"), std::string::npos) << c.message;
            }
            const double next = one_plus_two();
            EXPECT_GT(next, 1);
            EXPECT_NE(next, first) << "the first worker answered";
            EXPECT_NE(kill(pid, 0), 0) << "the first worker is still there";
        });
        EXPECT_EQ(code, 0);
    }
}

TEST(KernovaChannel, AWorkerMarkedEndedWhileItRunsIsEndedAtTheNextCall)
{
    const int code = in_child([] {
        setenv("KERNOVA_TIME_LIMIT_S", "5", 1);
        setenv("KERNOVA_FAKE_MARK", "dead", 1);
        FakeWorker fake;
        const kn_handle x = scalar(1);
        const std::vector<pid_t> before = workers();
        ASSERT_FALSE(before.empty());
        // Taken as gone: its matrix is lost with it, and it is ended.
        Call c = call(plus_v, 1, {x, scalar(2)});
        EXPECT_GT(c.status, 0);
        EXPECT_NE(c.message.find("was lost when the engine's worker stopped"), std::string::npos) << c.message;
        EXPECT_NE(kill(before.at(0), 0), 0) << "the marked worker is still there";
    });
    EXPECT_EQ(code, 0);
}

namespace {

std::string text_of(const fs::path &file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string name_of(pid_t pid)
{
    std::string name;
    std::getline(std::ifstream("/proc/" + std::to_string(pid) + "/comm"), name);
    return name;
}

// The host's children named kernova-spawner. The first worker tells the
// host the spawner's id, before it answers a request, only once the spawner
// has named itself: after a call it has its name.
std::vector<pid_t> named_spawners()
{
    std::vector<pid_t> found;
    for (pid_t pid : workers())
        if (name_of(pid) == "kernova-spawner")
            found.push_back(pid);
    return found;
}

} // namespace

// Lost workers, the first among them, are replaced by forks of a worker
// whose engine had started before any call ran: a worker started from its
// program would hold the environment as it is when it starts, with the mark
// set after the first start.
TEST(KernovaChannel, AFreshWorkerIsForkedFromAnEngineStartedBeforeAnyCall)
{
    const int code = in_child([] {
        kernova::use_worker_program(open(KERNOVA_WORKER, O_PATH | O_CLOEXEC));
        EXPECT_EQ(one_plus_two(), 3);
        setenv("KERNOVA_TEST_MARK", "set after the first start", 1);
        const std::vector<pid_t> spawners = named_spawners();
        ASSERT_EQ(spawners.size(), 1u);
        // A session of its own, as well as its name.
        EXPECT_EQ(getsid(spawners[0]), spawners[0]);
        for (int loss = 0; loss < 3; ++loss) {
            SCOPED_TRACE(loss);
            const std::vector<pid_t> before = workers();
            const pid_t answering = before.at(0) == spawners[0] ? before.at(1) : before.at(0);
            kill_one(answering);
            wait_for_end(answering);
            EXPECT_EQ(one_plus_two(), 3);
            const std::vector<pid_t> after = workers();
            ASSERT_EQ(after.size(), 2u);
            EXPECT_NE(std::find(after.begin(), after.end(), spawners[0]), after.end()) << "the spawner went";
            const pid_t fresh = after.at(0) == spawners[0] ? after.at(1) : after.at(0);
            EXPECT_NE(fresh, answering);
            EXPECT_EQ(name_of(fresh), "kernova-worker");
            EXPECT_EQ(text_of("/proc/" + std::to_string(fresh) + "/environ").find("KERNOVA_TEST_MARK"),
                      std::string::npos)
                << "the fresh worker was started from its program";
            // A group of its own: ending the worker ends neither the
            // spawner nor the host.
            EXPECT_EQ(getpgid(fresh), fresh);
            // Confined as the first worker: the spawner's filter and the
            // worker's own again on top, which has no setsid.
            const std::string status = text_of("/proc/" + std::to_string(fresh) + "/status");
            EXPECT_NE(status.find("NoNewPrivs:\t1\n"), std::string::npos) << status;
            EXPECT_NE(status.find("Seccomp:\t2\n"), std::string::npos) << status;
            EXPECT_NE(status.find("Seccomp_filters:\t2\n"), std::string::npos) << status;
        }
    });
    EXPECT_EQ(code, 0);
}

// The spawner has its session and its name by the time it tells the first
// worker it has: stopped right at that byte (KERNOVA_TEST_STOP_SETTLED), it
// is seen as the worker was told it was, whatever the order of the two
// processes' steps; then it goes on and forks a fresh worker.
TEST(KernovaChannel, TheSpawnerHasItsSessionAndNameWhenItSaysSo)
{
    const int code = in_child([] {
        kernova::use_worker_program(open(KERNOVA_WORKER, O_PATH | O_CLOEXEC));
        setenv("KERNOVA_TEST_STOP_SETTLED", "1", 1);
        // Ends a spawner that never stops.
        alarm(120);
        EXPECT_EQ(one_plus_two(), 3);
        siginfo_t stopped{};
        while (waitid(P_ALL, 0, &stopped, WSTOPPED | WNOWAIT) < 0 && errno == EINTR) {
        }
        const pid_t spawner = stopped.si_pid;
        ASSERT_GT(spawner, 0) << std::strerror(errno);
        // Goes on however the checks end.
        const std::unique_ptr<const pid_t, void (*)(const pid_t *)> goes_on(&spawner,
                                                                          [](const pid_t *p) { kill(*p, SIGCONT); });
        EXPECT_EQ(stopped.si_code, CLD_STOPPED);
        // /proc/PID/stat: pid (comm) state ppid pgrp session ...
        const std::string stat = text_of("/proc/" + std::to_string(spawner) + "/stat");
        const std::size_t open = stat.find('('), close = stat.rfind(')');
        ASSERT_TRUE(open != std::string::npos && close != std::string::npos) << stat;
        std::istringstream rest(stat.substr(close + 2));
        std::string state, ppid, group, session;
        rest >> state >> ppid >> group >> session;
        EXPECT_EQ(state, "T") << stat;
        EXPECT_EQ(stat.substr(open + 1, close - open - 1), "kernova-spawner") << stat;
        EXPECT_EQ(session, std::to_string(spawner)) << stat;
        ASSERT_EQ(kill(spawner, SIGCONT), 0);
        const std::vector<pid_t> before = workers();
        ASSERT_EQ(before.size(), 2u);
        const pid_t answering = before.at(0) == spawner ? before.at(1) : before.at(0);
        kill_one(answering);
        wait_for_end(answering);
        EXPECT_EQ(one_plus_two(), 3);
        alarm(0);
    });
    EXPECT_EQ(code, 0);
}

// The spawner goes with the host that started it. The host hands this
// process a pidfd of it, which turns readable when it has ended.
TEST(KernovaChannel, TheSpawnerEndsWithTheHost)
{
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    const int code = in_child([&] {
        kernova::use_worker_program(open(KERNOVA_WORKER, O_PATH | O_CLOEXEC));
        EXPECT_EQ(one_plus_two(), 3);
        const std::vector<pid_t> spawners = named_spawners();
        ASSERT_EQ(spawners.size(), 1u);
        const int fd = static_cast<int>(syscall(SYS_pidfd_open, spawners[0], 0));
        ASSERT_GE(fd, 0) << std::strerror(errno);
        EXPECT_TRUE(send_descriptors(pair[1], &fd, 1));
    });
    EXPECT_EQ(code, 0);
    close(pair[1]);
    int spawner = -1;
    ASSERT_TRUE(receive_descriptors(pair[0], &spawner, 1));
    close(pair[0]);
    // Not a child of this process: only its end is seen, not its status.
    pollfd p{spawner, POLLIN, 0};
    int ready;
    while ((ready = poll(&p, 1, -1)) < 0 && errno == EINTR) {
    }
    EXPECT_EQ(ready, 1) << "the spawner outlived its host";
    close(spawner);
}

namespace {

// A copy of the build's library folder in to, a folder of the test's own.
void copy_library_into(const fs::path &to)
{
    const fs::path from = fs::path(KERNOVA_WORKER).parent_path();
    for (const char *name : {"libkernova.so", "kernova-worker", "kernova-gnuplot", "kernova-m"})
        fs::copy(from / name, to / name, fs::copy_options::recursive);
}

// 1 + 2 through the plus of the library loaded at lib: its message, empty
// when it answered, and the sum in sum.
std::string one_plus_two_through(void *lib, double &sum)
{
    auto plus = reinterpret_cast<kn_entry_point>(dlsym(lib, "plus_v"));
    auto create = reinterpret_cast<kn_handle (*)(std::int32_t, std::int32_t, std::int32_t)>(
        dlsym(lib, "knCreateDoubleMatrix"));
    auto set = reinterpret_cast<void (*)(kn_handle *, std::int32_t, double)>(dlsym(lib, "knSetR1"));
    auto get = reinterpret_cast<double (*)(kn_handle *, std::int32_t)>(dlsym(lib, "knGetR1"));
    kn_handle in[2] = {create(1, 1, 0), create(1, 1, 0)};
    set(&in[0], 1, 1);
    set(&in[1], 1, 2);
    kn_handle out = 0;
    char message[kKernovaMessageSize] = {};
    if (plus(message, 1, &out, 2, in) != 0)
        return message;
    sum = get(&out, 1);
    return {};
}

double one_plus_two_through(void *lib)
{
    double sum = kNaN;
    const std::string message = one_plus_two_through(lib, sum);
    EXPECT_EQ(message, "");
    return sum;
}

// As data would: a program of its own renamed over the copy's worker.
void rename_over_worker(const fs::path &copy)
{
    fs::copy_file(KERNOVA_FAKE_WORKER, copy / "planted");
    fs::rename(copy / "planted", copy / "kernova-worker");
}

// Ends the first worker and its spawner. The worker says it is ready before
// it forks the spawner: that is waited for (the spawner takes its name
// once it has settled), or a spawner forked after the look would be left to
// fork the next worker. The spawner goes first, and the list is looked at
// again until it holds none not ended: a spawner ended after the workers
// could fork one more first.
void end_every_worker()
{
    while (named_spawners().empty())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::set<pid_t> ended;
    const auto end = [&](pid_t pid) {
        if (ended.insert(pid).second) {
            kill_one(pid);
            wait_for_end(pid);
        }
    };
    for (pid_t pid : named_spawners())
        end(pid);
    for (bool more = true; more;) {
        more = false;
        for (pid_t pid : workers())
            if (!ended.count(pid)) {
                end(pid);
                more = true;
            }
    }
}

} // namespace

// Data that replaces kernova-worker beside the library changes nothing the
// host runs: it runs what it opened when it loaded.
TEST(KernovaChannel, TheHostRunsTheWorkerProgramItOpenedWhenItLoaded)
{
    const TempFolder folder("kernova-channel");
    const fs::path &to = folder.path();
    copy_library_into(to);
    const int code = in_child([&] {
        void *lib = dlopen((to / "libkernova.so").c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(lib, nullptr) << dlerror();
        EXPECT_EQ(one_plus_two_through(lib), 3);
        rename_over_worker(to);
        end_every_worker();
        EXPECT_EQ(one_plus_two_through(lib), 3) << "the planted program answered";
    });
    EXPECT_EQ(code, 0);
}

// The same once the client has closed the number the library held its
// worker's program on, or put another file there: opened again, the path
// names another file, and a fresh start is refused with a message that
// names the program.
TEST(KernovaChannel, AWorkerProgramRenamedOverIsRefusedOnceItsDescriptorIsGone)
{
    for (const bool reused : {false, true}) {
        SCOPED_TRACE(reused ? "another file at its number" : "its number closed");
        const TempFolder folder("kernova-channel");
        const fs::path &to = folder.path();
        copy_library_into(to);
        const fs::path program = to / "kernova-worker";
        const int code = in_child([&] {
            void *lib = dlopen((to / "libkernova.so").c_str(), RTLD_NOW | RTLD_LOCAL);
            ASSERT_NE(lib, nullptr) << dlerror();
            auto init = reinterpret_cast<std::int32_t (*)()>(dlsym(lib, "knInitM"));
            ASSERT_EQ(init(), 0);
            // The number the library holds the program on, by its link.
            int held = -1;
            for (const auto &link : fs::directory_iterator("/proc/self/fd")) {
                std::error_code ec;
                if (fs::read_symlink(link.path(), ec) == program)
                    held = std::stoi(link.path().filename().string());
            }
            ASSERT_GE(held, 0) << "no descriptor names " << program;
            rename_over_worker(to);
            if (reused) {
                const int other = open("/dev/null", O_RDONLY | O_CLOEXEC);
                ASSERT_EQ(dup2(other, held), held);
                close(other);
            } else {
                close(held);
            }
            end_every_worker();
            double sum = kNaN;
            EXPECT_EQ(one_plus_two_through(lib, sum),
                      "the engine's worker cannot be started: " + program.string() +
                          " is no longer the file libkernova opened as it loaded, and the descriptor it held it on "
                          "was closed or reused by the program that loaded it");
        });
        EXPECT_EQ(code, 0);
    }
}

namespace {

constexpr const char *kFunctionNames[] = {
#define KN_FUNCTION(slot, name, outputs, octave, nargout, take) #name,
#include "kernova_functions.def"
};

std::int32_t function_id(std::string_view name)
{
    for (std::size_t k = 0; k < std::size(kFunctionNames); ++k)
        if (name == kFunctionNames[k])
            return static_cast<std::int32_t>(k);
    return -1;
}

// Frames as bytes, written to the worker's ring as they stand.
class Frames
{
public:
    Frames &frame(Op op, const std::vector<char> &body, std::uint32_t reserved = 0)
    {
        return header({op, reserved, body.size()}).bytes(body);
    }
    Frames &header(const Header &h)
    {
        const auto *p = reinterpret_cast<const char *>(&h);
        bytes_.insert(bytes_.end(), p, p + sizeof h);
        return *this;
    }
    Frames &bytes(const std::vector<char> &b)
    {
        bytes_.insert(bytes_.end(), b.begin(), b.end());
        return *this;
    }
    const std::vector<char> &all() const { return bytes_; }

private:
    std::vector<char> bytes_;
};

// A real 1 x n matrix of the library's handle id.
std::vector<char> put_body(kn_handle id, const std::vector<double> &elements)
{
    Writer w;
    w.put(id).put(std::uint8_t{0}).put(std::uint32_t{2}).put(std::int64_t{1});
    w.put(static_cast<std::int64_t>(elements.size()));
    w.bytes(elements.data(), elements.size() * sizeof(double));
    return w.body();
}

// Frames that make folder through the engine's mkdir: a request the
// worker answers (twice) when it reads it.
Frames make_folder(const fs::path &folder)
{
    const std::string name = folder.string();
    std::vector<double> codes(name.begin(), name.end());
    Frames f;
    f.frame(kPut, put_body(7, codes));
    f.frame(kSetString, Writer().put(kn_handle{7}).put(std::int32_t{1}).body());
    Writer call;
    call.put(function_id("mkdir")).put(std::int32_t{1}).put(std::uint32_t{1}).put(kn_handle{7});
    call.put(std::uint32_t{1}).put(kn_handle{8});
    f.frame(kCall, call.body());
    return f;
}

struct BadRequest
{
    const char *what;
    std::function<void(Frames &)> add;
};

const BadRequest kBadRequests[] = {
    {"a length past what the channel carries", [](Frames &f) { f.header({kPut, 0, std::uint64_t{1} << 63}); }},
    {"a reserved field set", [](Frames &f) { f.frame(kFetch, Writer().put(kn_handle{7}).body(), 1); }},
    {"a matrix's elements cut short",
     [](Frames &f) {
         std::vector<char> body = put_body(9, std::vector<double>(1000, 1.0));
         body.resize(body.size() - 8 * 990);
         f.frame(kPut, body);
     }},
    {"dimensions whose product wraps",
     [](Frames &f) {
         Writer w;
         w.put(kn_handle{9}).put(std::uint8_t{0}).put(std::uint32_t{2});
         w.put(std::int64_t{1} << 32).put(std::int64_t{1} << 32);
         f.frame(kPut, w.body());
     }},
    {"an unknown request", [](Frames &f) { f.frame(static_cast<Op>(99), Writer().put(kn_handle{7}).body()); }},
    {"an unknown function",
     [](Frames &f) {
         Writer w;
         w.put(std::int32_t{1 << 20}).put(std::int32_t{0}).put(std::uint32_t{0}).put(std::uint32_t{0});
         f.frame(kCall, w.body());
     }},
    {"an index outside the matrix",
     [](Frames &f) {
         f.frame(kPut, put_body(9, {1, 2, 3}));
         f.frame(kGetPart, Writer().put(kn_handle{9}).put(std::int64_t{3}).put(std::uint8_t{0}).body());
     }},
    {"five indices",
     [](Frames &f) {
         f.frame(kPut, put_body(9, {1, 2, 3}));
         Writer w;
         w.put(kn_handle{9}).put(kn_handle{10}).put(std::uint32_t{5});
         for (int k = 0; k < 5; ++k)
             w.put(kn_handle{9});
         f.frame(kIndexRhs, w.body());
     }},
    {"a request with bytes to spare", [](Frames &f) { f.frame(kFetch, Writer().put(kn_handle{7}).put(1).body()); }},
};

// The real worker, started as the library starts it, spoken to directly.
struct RawWorker
{
    pid_t pid = -1;
    int fd = -1;
    std::unique_ptr<Channel> channel;

    RawWorker()
    {
        int pair[2];
        socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair);
        const int rings = Channel::make_rings();
        channel = std::make_unique<Channel>(rings, pair[0], false);
        pid = kernova::spawn_worker(open(KERNOVA_WORKER, O_PATH | O_CLOEXEC), pair[1], rings);
        close(pair[1]);
        close(rings);
        fd = pair[0];
        Op op{};
        Buffer body;
        EXPECT_EQ(channel->receive(op, body, 1 << 16, Deadline::after(120000)), Received::kOk);
        EXPECT_EQ(op, kReady);
    }
    ~RawWorker()
    {
        channel.reset();
        close(fd);
        if (pid > 1) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    // The exit status once it has ended; -1 for a signal.
    int exit_status()
    {
        int status = 0;
        waitpid(pid, &status, 0);
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

} // namespace

TEST(KernovaChannel, TheWorkerRunsNothingOfOrAfterAMalformedRequest)
{
    const TempFolder folder("kernova-channel");
    {
        SCOPED_TRACE("a well-formed request");
        RawWorker w;
        ASSERT_EQ(w.channel->write(make_folder(folder / "asked").all().data(), make_folder(folder / "asked").all().size(),
                                   Deadline::after(10000)),
                  Received::kOk);
        Op op{};
        Buffer reply;
        EXPECT_EQ(w.channel->receive(op, reply, 1 << 20, Deadline::after(60000)), Received::kOk);
        EXPECT_EQ(w.channel->receive(op, reply, 1 << 20, Deadline::after(60000)), Received::kOk);
        EXPECT_TRUE(fs::is_directory(folder / "asked"));
    }
    for (const BadRequest &bad : kBadRequests) {
        SCOPED_TRACE(bad.what);
        RawWorker w;
        Frames f;
        bad.add(f);
        f.bytes(make_folder(folder / "unasked").all());
        ASSERT_EQ(w.channel->write(f.all().data(), f.all().size(), Deadline::after(10000)), Received::kOk);
        Op op{};
        Buffer reply;
        const Received got = w.channel->receive(op, reply, 1 << 20, Deadline::after(60000));
        EXPECT_EQ(got, Received::kClosed);
        if (got != Received::kClosed)
            kill_one(w.pid);
        EXPECT_EQ(w.exit_status(), 2);
        EXPECT_FALSE(fs::exists(folder / "unasked"));
    }
}
