// EngineCall of acos against a direct call of the engine's acos_v, and both
// against the floor: a plain feval of acos on an interpreter in this
// process.
#include <benchmark/benchmark.h>

#include <array>

#include <octave/oct.h>
#include <octave/interpreter.h>

#include "acos_call.h"
#include "platform/kernova/kernova.h"

extern "C" std::int32_t acos_v(char *message, std::int32_t nout, kn_handle *outputs, std::int32_t nin,
                               const kn_handle *inputs);
extern "C" std::int32_t inv_v(char *message, std::int32_t nout, kn_handle *outputs, std::int32_t nin,
                              const kn_handle *inputs);
extern "C" std::int32_t uplus_v(char *message, std::int32_t nout, kn_handle *outputs, std::int32_t nin,
                                const kn_handle *inputs);

using namespace sollarix;
using namespace tw::automation;

// The floor: an interpreter in this process, as the engine was before it
// moved into its worker.
static octave::interpreter *BareInterpreter() {
  static octave::interpreter *in = [] {
    auto *i = new octave::interpreter();
    i->interactive(false);
    i->inhibit_startup_message(true);
    i->read_site_files(false);
    i->read_init_files(false);
    i->initialize_history(false);
    i->initialize();
    return i->initialized() ? i : nullptr;
  }();
  return in;
}

static void BM_InterpreterFeval(benchmark::State &state) {
  octave::interpreter *in = BareInterpreter();
  if (!in) {
    state.SkipWithError("the interpreter did not start");
    return;
  }
  const octave_value_list args(octave_value(0.5));
  for (auto _ : state) benchmark::DoNotOptimize(in->feval("acos", args, 1));
}
BENCHMARK(BM_InterpreterFeval);

static void BM_DirectEngineCall(benchmark::State &state) {
  knInitM();
  kn_handle x = knCreateDoubleMatrix(1, 1, 0);
  knSetR1(&x, 1, 0.5);
  std::array<char, kKernovaMessageSize + 1> message{};
  for (auto _ : state) {
    kn_handle out = 0;
    acos_v(message.data(), 1, &out, 1, &x);
    benchmark::DoNotOptimize(knGetR1(&out, 1));
    knDestroyMatrix(&out);
  }
  knDestroyMatrix(&x);
}
BENCHMARK(BM_DirectEngineCall);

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
  constexpr int n = 1000000;
  std::array<char, kKernovaMessageSize + 1> message{};
  for (auto _ : state) {
    kn_handle a = knCreateDoubleMatrix(1, n, 0);
    for (int k = 1; k <= n; ++k) knSetR1(&a, k, k);
    kn_handle out = 0;
    uplus_v(message.data(), 1, &out, 1, &a);
    double sum = 0;
    for (int k = 1; k <= n; ++k) sum += knGetR1(&out, k);
    benchmark::DoNotOptimize(sum);
    knDestroyMatrix(&out);
    knDestroyMatrix(&a);
  }
}
BENCHMARK(BM_MillionSetAndGet)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
