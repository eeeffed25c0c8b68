// EngineCall of acos against a direct call of the engine's acos_v, and both
// against the floor: a plain feval of acos on the interpreter the engine
// started, in the same process.
#include <benchmark/benchmark.h>

#include <array>

#include <octave/oct.h>
#include <octave/interpreter.h>

#include "acos_call.h"
#include "platform/kernova/kernova.h"

extern "C" std::int32_t acos_v(char *message, std::int32_t nout, kn_handle *outputs, std::int32_t nin,
                               const kn_handle *inputs);

using namespace sollarix;
using namespace tw::automation;

static void BM_InterpreterFeval(benchmark::State &state) {
  knInitM();
  octave::interpreter *in = octave::interpreter::the_interpreter();
  if (!in) {
    state.SkipWithError("the engine did not start");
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

BENCHMARK_MAIN();
