// EngineCall of acos against a direct call of the engine's acos_v, and both
// against the floor: a plain feval of acos on an interpreter in this
// process. Large arguments, the engine's start and the next answer after a
// worker was lost are set beside the same work on that interpreter; the
// start also beside the load of the worker's program alone. Run it
// also pinned to one CPU (taskset) and under load: the channel must not
// spin away the CPU the other side needs. --busy=N starts N busy processes
// (--busy=2x: twice the CPUs) spread over every CPU, as a load beside the
// figures; with taskset, host and worker stay on the CPUs it names.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>
#include <string>
#include <linux/futex.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <octave/interpreter.h>
#include <octave/oct.h>

#include "acos_call.h"
#include "bare_interpreter.h"
#include "platform/kernova/kernova.h"

extern "C" std::int32_t acos_v(char *message, std::int32_t nout, kn_handle *outputs, std::int32_t nin,
                               const kn_handle *inputs);
extern "C" std::int32_t inv_v(char *message, std::int32_t nout, kn_handle *outputs, std::int32_t nin,
                              const kn_handle *inputs);
extern "C" std::int32_t uplus_v(char *message, std::int32_t nout, kn_handle *outputs, std::int32_t nin,
                                const kn_handle *inputs);
extern "C" std::int32_t sum_v(char *message, std::int32_t nout, kn_handle *outputs, std::int32_t nin,
                              const kn_handle *inputs);

using namespace sollarix;
using namespace tw::automation;

namespace {

using Clock = std::chrono::steady_clock;

// Each iteration's time, reported as the median and the 99th percentile.
class CallTimes {
 public:
  void start() { at_ = Clock::now(); }
  void stop() { ns_.push_back(std::chrono::duration<double, std::nano>(Clock::now() - at_).count()); }
  void report(benchmark::State &state) {
    if (ns_.empty()) return;
    std::sort(ns_.begin(), ns_.end());
    const auto at = [&](double q) { return ns_[static_cast<std::size_t>(q * static_cast<double>(ns_.size() - 1))]; };
    state.counters["p50_us"] = at(0.50) / 1000;
    state.counters["p99_us"] = at(0.99) / 1000;
  }

 private:
  Clock::time_point at_;
  std::vector<double> ns_;
};

// The floor: an interpreter in this process, as the engine was before it
// moved into its worker. Made after the start benchmarks, whose children
// must each start one of their own.
octave::interpreter *BareInterpreter() {
  static octave::interpreter *in = StartInterpreter();
  return in;
}

// The seconds work takes in a child process of its own, and how the child
// ended.
double SecondsInChild(void (*work)(), int &status) {
  const auto t = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    work();
    _exit(0);
  }
  waitpid(pid, &status, 0);
  return std::chrono::duration<double>(Clock::now() - t).count();
}

double SecondsInChild(void (*work)()) {
  int status = 0;
  return SecondsInChild(work, status);
}

// kernova-worker beside the library, as the library starts it.
const char *WorkerProgram() {
  static const std::string path = [] {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&knInitM), &info) == 0 || !info.dli_fname) return std::string();
    return (std::filesystem::path(info.dli_fname).parent_path() / "kernova-worker").string();
  }();
  return path.c_str();
}

// The busy processes of --busy.
std::vector<pid_t> &LoadPids() {
  static std::vector<pid_t> pids;
  return pids;
}

// The library's worker that answers now: the oldest of this process's
// children but the busy ones and the spawner of fresh workers (a spare,
// when there is one, started after it).
pid_t AnsweringWorker() {
  std::ifstream in("/proc/self/task/" + std::to_string(getpid()) + "/children");
  pid_t oldest = -1;
  unsigned long long oldest_start = ~0ull;
  for (pid_t pid; in >> pid;) {
    if (std::find(LoadPids().begin(), LoadPids().end(), pid) != LoadPids().end()) continue;
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    if (std::getline(comm, name) && name == "kernova-spawner") continue;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    unsigned long long start = 0;
    for (int k = 3; k <= 22 && fields >> field; ++k)
      if (k == 22) start = std::stoull(field);
    if (start < oldest_start) oldest_start = start, oldest = pid;
  }
  return oldest;
}

void WaitUntilDead(pid_t pid) {
  for (int k = 0; k < 1000; ++k) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    const auto close = text.rfind(')');
    if (close == std::string::npos || text.substr(close + 2, 1) == "Z") return;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

double AcosOfHalf() {
  kn_handle x = knCreateDoubleMatrix(1, 1, 0);
  knSetR1(&x, 1, 0.5);
  std::array<char, kKernovaMessageSize + 1> message{};
  kn_handle out = 0;
  acos_v(message.data(), 1, &out, 1, &x);
  const double r = knGetR1(&out, 1);
  knDestroyMatrix(&out);
  knDestroyMatrix(&x);
  return r;
}

constexpr int kMillion = 1000000;

}  // namespace

// The engine's start against an interpreter started in process, each in a
// fresh process.
static void BM_BareInterpreterStart(benchmark::State &state) {
  for (auto _ : state) state.SetIterationTime(SecondsInChild([] { benchmark::DoNotOptimize(StartInterpreter()); }));
}
BENCHMARK(BM_BareInterpreterStart)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

static void BM_EngineStart(benchmark::State &state) {
  for (auto _ : state) state.SetIterationTime(SecondsInChild([] { benchmark::DoNotOptimize(knInitM()); }));
}
BENCHMARK(BM_EngineStart)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// The part of the engine's start that the bare one has no counterpart of:
// the worker's program run up to its first own step, that is the kernel's
// exec, the loader with Octave's hundred or so libraries, and their
// constructors. Without its channel the worker stops there (status 1). The
// bare interpreter starts in a copy of this process, where all of that is
// done already.
static void BM_WorkerProgramLoad(benchmark::State &state) {
  if (access(WorkerProgram(), X_OK) != 0) {
    state.SkipWithError("no kernova-worker beside the library");
    return;
  }
  for (auto _ : state) {
    int status = 0;
    state.SetIterationTime(SecondsInChild(
        [] {
          // None of this process's descriptors: the channel's places stay empty.
          syscall(SYS_close_range, 3u, ~0u, 0u);
          // No host streams to tell (an empty list): it goes on to its channel.
          execl(WorkerProgram(), "kernova-worker", "", static_cast<char *>(nullptr));
        },
        status));
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 1) {
      state.SkipWithError("kernova-worker did not stop at its missing channel");
      return;
    }
  }
}
BENCHMARK(BM_WorkerProgramLoad)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// The bare interpreter started in a fresh program instead, which loads
// Octave's libraries as the worker does: the engine's start against this
// is what the worker, its confinement and its settings add.
static void BM_BareProgramStart(benchmark::State &state) {
  for (auto _ : state) {
    int status = 0;
    state.SetIterationTime(SecondsInChild(
        [] {
          syscall(SYS_close_range, 3u, ~0u, 0u);
          execl(BARE_START_PROGRAM, "bench_sollarix_bare_start", static_cast<char *>(nullptr));
        },
        status));
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the bare program did not start its interpreter");
      return;
    }
  }
}
BENCHMARK(BM_BareProgramStart)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

static void BM_InterpreterFeval(benchmark::State &state) {
  octave::interpreter *in = BareInterpreter();
  if (!in) {
    state.SkipWithError("the interpreter did not start");
    return;
  }
  const octave_value_list args(octave_value(0.5));
  CallTimes times;
  for (auto _ : state) {
    times.start();
    benchmark::DoNotOptimize(in->feval("acos", args, 1));
    times.stop();
  }
  times.report(state);
}
BENCHMARK(BM_InterpreterFeval);

static void BM_DirectEngineCall(benchmark::State &state) {
  knInitM();
  kn_handle x = knCreateDoubleMatrix(1, 1, 0);
  knSetR1(&x, 1, 0.5);
  std::array<char, kKernovaMessageSize + 1> message{};
  CallTimes times;
  for (auto _ : state) {
    times.start();
    kn_handle out = 0;
    acos_v(message.data(), 1, &out, 1, &x);
    benchmark::DoNotOptimize(knGetR1(&out, 1));
    knDestroyMatrix(&out);
    times.stop();
  }
  times.report(state);
  knDestroyMatrix(&x);
}
BENCHMARK(BM_DirectEngineCall);

// The floor any crossing stands on: one word handed to a second process
// and back through shared memory, no work done on either side. Argument 0:
// each side sleeps on a futex until woken (two wake-ups per round, as a
// call costs where host and worker share a CPU); 1: each side spins first,
// at most 50 us, as the engine's channel does where they need not share.
static void BM_FloorPingPong(benchmark::State &state) {
  struct Words {
    alignas(64) std::atomic<std::uint32_t> ping{0};
    alignas(64) std::atomic<std::uint32_t> pong{0};
  };
  void *m = mmap(nullptr, sizeof(Words), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (m == MAP_FAILED) {
    state.SkipWithError("no shared memory");
    return;
  }
  auto *w = new (m) Words;
  const bool spin = state.range(0) != 0;
  const auto wait = [spin](std::atomic<std::uint32_t> &word, std::uint32_t seen) {
    if (spin) {
      const auto until = Clock::now() + std::chrono::microseconds(50);
      do {
        for (int k = 0; k < 32; ++k)
          if (word.load(std::memory_order_acquire) != seen) return;
      } while (Clock::now() < until);
    }
    while (word.load(std::memory_order_acquire) == seen)
      syscall(SYS_futex, reinterpret_cast<std::uint32_t *>(&word), FUTEX_WAIT, seen, nullptr, nullptr, 0);
  };
  const auto wake = [](std::atomic<std::uint32_t> &word) {
    syscall(SYS_futex, reinterpret_cast<std::uint32_t *>(&word), FUTEX_WAKE, 1, nullptr, nullptr, 0);
  };
  constexpr std::uint32_t kStop = ~0u;
  const pid_t peer = fork();
  if (peer == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    for (std::uint32_t seen = 0;;) {
      wait(w->ping, seen);
      seen = w->ping.load();
      if (seen == kStop) _exit(0);
      w->pong.store(seen, std::memory_order_release);
      wake(w->pong);
    }
  }
  CallTimes times;
  std::uint32_t n = 0;
  for (auto _ : state) {
    times.start();
    w->ping.store(++n, std::memory_order_release);
    wake(w->ping);
    wait(w->pong, n - 1);
    times.stop();
  }
  times.report(state);
  w->ping.store(kStop);
  wake(w->ping);
  waitpid(peer, nullptr, 0);
  munmap(m, sizeof(Words));
}
BENCHMARK(BM_FloorPingPong)->Arg(0)->Arg(1);

static void BM_EngineCall(benchmark::State &state) { RunAcosCalls(state, true); }
BENCHMARK(BM_EngineCall);

// A 500 x 500 matrix filled element by element, inverted, read back whole.
static void BM_Inverse500(benchmark::State &state) {
  knInitM();
  constexpr int n = 500;
  kn_handle a = knCreateDoubleMatrix(n, n, 0);
  for (int j = 1; j <= n; ++j)
    for (int i = 1; i <= n; ++i) knSetR2(&a, i, j, i == j ? n : 1.0 / (i + j));
  std::array<char, kKernovaMessageSize + 1> message{};
  for (auto _ : state) {
    kn_handle out = 0;
    inv_v(message.data(), 1, &out, 1, &a);
    double sum = 0;
    for (int k = 1; k <= n * n; ++k) sum += knGetR1(&out, k);
    benchmark::DoNotOptimize(sum);
    knDestroyMatrix(&out);
  }
  knDestroyMatrix(&a);
}
BENCHMARK(BM_Inverse500)->Unit(benchmark::kMillisecond);

// 10^6 elements set one by one, then handed to the engine (a copy) and read
// back one by one: the cost of element access around a call.
static void BM_MillionSetAndGet(benchmark::State &state) {
  knInitM();
  std::array<char, kKernovaMessageSize + 1> message{};
  for (auto _ : state) {
    kn_handle a = knCreateDoubleMatrix(1, kMillion, 0);
    for (int k = 1; k <= kMillion; ++k) knSetR1(&a, k, k);
    kn_handle out = 0;
    uplus_v(message.data(), 1, &out, 1, &a);
    double sum = 0;
    for (int k = 1; k <= kMillion; ++k) sum += knGetR1(&out, k);
    benchmark::DoNotOptimize(sum);
    knDestroyMatrix(&out);
    knDestroyMatrix(&a);
  }
}
BENCHMARK(BM_MillionSetAndGet)->Unit(benchmark::kMillisecond);

static void BM_BareMillionSetAndGet(benchmark::State &state) {
  octave::interpreter *in = BareInterpreter();
  for (auto _ : state) {
    NDArray a(dim_vector(1, kMillion));
    for (int k = 0; k < kMillion; ++k) a.xelem(k) = k + 1;
    const NDArray out = in->feval("uplus", octave_value_list(octave_value(a)), 1)(0).array_value();
    double sum = 0;
    for (int k = 0; k < kMillion; ++k) sum += out.xelem(k);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_BareMillionSetAndGet)->Unit(benchmark::kMillisecond);

// A new matrix of range(0) elements (10^6, 6.25 x 10^6), written in
// place, summed by the engine: the cost of a large argument's crossing,
// each call the first on its matrix. Timed is the whole round, as in the
// bare one: the matrix made and written, the sum, the matrix let go.
static void BM_MillionSum(benchmark::State &state) {
  knInitM();
  const int n = static_cast<int>(state.range(0));
  std::array<char, kKernovaMessageSize + 1> message{};
  CallTimes times;
  for (auto _ : state) {
    times.start();
    kn_handle a = knCreateDoubleMatrix(1, n, 0);
    double *p = knGetPr(&a);
    if (!p) {
      // No engine (one that refuses to start, say): a figure of nothing.
      state.SkipWithError("knCreateDoubleMatrix made no matrix");
      break;
    }
    for (int k = 0; k < n; ++k) p[k] = k + 1;
    kn_handle out = 0;
    sum_v(message.data(), 1, &out, 1, &a);
    benchmark::DoNotOptimize(knGetR1(&out, 1));
    knDestroyMatrix(&out);
    knDestroyMatrix(&a);
    times.stop();
  }
  times.report(state);
}
BENCHMARK(BM_MillionSum)->Arg(kMillion)->Arg(6250000)->Unit(benchmark::kMillisecond);

static void BM_BareMillionSum(benchmark::State &state) {
  octave::interpreter *in = BareInterpreter();
  const int n = static_cast<int>(state.range(0));
  CallTimes times;
  for (auto _ : state) {
    times.start();
    NDArray a(dim_vector(1, n), 0.0);
    double *p = a.fortran_vec();
    for (int k = 0; k < n; ++k) p[k] = k + 1;
    benchmark::DoNotOptimize(in->feval("sum", octave_value_list(octave_value(a)), 1)(0).double_value());
    times.stop();
  }
  times.report(state);
}
BENCHMARK(BM_BareMillionSum)->Arg(kMillion)->Arg(6250000)->Unit(benchmark::kMillisecond);

// The same matrix summed again and again, its elements written once through
// knSetR1: it crosses with its first call only. first_ms is that call. (One
// whose elements knGetPr handed out crosses at every call, as BM_MillionSum
// times.)
static void BM_SumAgain(benchmark::State &state) {
  knInitM();
  const int n = static_cast<int>(state.range(0));
  std::array<char, kKernovaMessageSize + 1> message{};
  kn_handle a = knCreateDoubleMatrix(1, n, 0);
  for (int k = 1; k <= n; ++k) knSetR1(&a, k, k);
  CallTimes times;
  bool first = true;
  for (auto _ : state) {
    const auto t = Clock::now();
    times.start();
    kn_handle out = 0;
    sum_v(message.data(), 1, &out, 1, &a);
    benchmark::DoNotOptimize(knGetR1(&out, 1));
    knDestroyMatrix(&out);
    times.stop();
    if (first) state.counters["first_ms"] = std::chrono::duration<double, std::milli>(Clock::now() - t).count();
    first = false;
  }
  times.report(state);
  knDestroyMatrix(&a);
}
BENCHMARK(BM_SumAgain)->Arg(kMillion)->Arg(6250000)->Unit(benchmark::kMillisecond);

static void BM_BareSumAgain(benchmark::State &state) {
  octave::interpreter *in = BareInterpreter();
  const int n = static_cast<int>(state.range(0));
  NDArray a(dim_vector(1, n), 0.0);
  double *p = a.fortran_vec();
  for (int k = 0; k < n; ++k) p[k] = k + 1;
  octave_value_list args;
  args(0) = octave_value(a);
  CallTimes times;
  for (auto _ : state) {
    times.start();
    benchmark::DoNotOptimize(in->feval("sum", args, 1)(0).double_value());
    times.stop();
  }
  times.report(state);
}
BENCHMARK(BM_BareSumAgain)->Arg(kMillion)->Arg(6250000)->Unit(benchmark::kMillisecond);

// The worker that answers is killed from outside; timed is the time until
// a call is answered again (a call that fails on the way counts in).
static void BM_AnswerAfterLostWorker(benchmark::State &state) {
  knInitM();
  int failed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    AcosOfHalf();
    const pid_t worker = AnsweringWorker();
    if (worker <= 1) {
      state.SkipWithError("no worker found");
      return;
    }
    kill(worker, SIGKILL);
    WaitUntilDead(worker);
    // A spare, if any, has had its time to start.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    state.ResumeTiming();
    for (int k = 0; k < 3 && std::isnan(AcosOfHalf()); ++k) ++failed;
  }
  state.counters["failed_calls"] = failed;
}
BENCHMARK(BM_AnswerAfterLostWorker)->Iterations(5)->Unit(benchmark::kMillisecond);

namespace {

// Busy processes on every CPU, whatever this process is pinned to; ended
// with it.
void StartLoad(int count) {
  cpu_set_t all;
  CPU_ZERO(&all);
  const long cpus = sysconf(_SC_NPROCESSORS_ONLN);
  for (long c = 0; c < cpus; ++c) CPU_SET(static_cast<int>(c), &all);
  std::vector<pid_t> &busy = LoadPids();
  for (int k = 0; k < count; ++k) {
    const pid_t pid = fork();
    if (pid == 0) {
      // Gone with the bench, however it ends.
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      sched_setaffinity(0, sizeof all, &all);
      for (unsigned long n = 0;; ++n) benchmark::DoNotOptimize(n);
    }
    if (pid > 0) busy.push_back(pid);
  }
}

std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

}  // namespace

int main(int argc, char **argv) {
  int busy = 0;
  std::vector<char *> rest;
  for (int k = 0; k < argc; ++k) {
    if (std::strncmp(argv[k], "--busy=", 7) == 0) {
      const std::string n = argv[k] + 7;
      busy = n == "2x" ? 2 * static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN)) : std::stoi(n);
    } else {
      rest.push_back(argv[k]);
    }
  }
  int count = static_cast<int>(rest.size());
  benchmark::Initialize(&count, rest.data());
  cpu_set_t mine;
  CPU_ZERO(&mine);
  sched_getaffinity(0, sizeof mine, &mine);
  benchmark::AddCustomContext("busy_processes", std::to_string(busy));
  benchmark::AddCustomContext("cpus_of_host_and_worker", std::to_string(CPU_COUNT(&mine)));
  benchmark::AddCustomContext("load_average_before", LoadAverage());
  StartLoad(busy);
  if (busy > 0) std::this_thread::sleep_for(std::chrono::seconds(2));
  benchmark::RunSpecifiedBenchmarks();
  for (pid_t pid : LoadPids()) kill(pid, SIGKILL);
  for (pid_t pid : LoadPids()) waitpid(pid, nullptr, 0);
  std::printf("load average after: %s\n", LoadAverage().c_str());
  benchmark::Shutdown();
  return 0;
}
