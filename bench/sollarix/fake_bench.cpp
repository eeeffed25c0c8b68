// The cost of the calling convention itself, on the in-process fake engine:
// converting arguments, binding, wrapping results, releasing.
#include <benchmark/benchmark.h>

#include "acos_call.h"
#include "calclib.h"
#include "fake_engine.h"
#include "matrix.h"
#include "platform/automation/dispatch.h"

using namespace sollarix;
using namespace tw::automation;

// The fake engine is a local here, so it outlives the library object that RunAcosCalls creates and
// releases inside the call.
static void BM_EngineCallOneNumber(benchmark::State &state) {
  test::FakeEngine engine;
  RunAcosCalls(state, false);
}
BENCHMARK(BM_EngineCallOneNumber);

// Differs from the run above only in IsXL being set before the loop, so the gap between the two
// figures is what that mode adds per call.
static void BM_EngineCallIsXL(benchmark::State &state) {
  test::FakeEngine engine;
  RunAcosCalls(state, true);
}
BENCHMARK(BM_EngineCallIsXL);

// The method is named by string on every call; the argument vector is built once, outside the
// timing.
static void BM_EngineCallLateBound(benchmark::State &state) {
  test::FakeEngine engine;
  auto lib = Calclib::Create();
  std::vector<Variant> args{Variant::R8(0.5)};
  for (auto _ : state) benchmark::DoNotOptimize(CallMethod(lib.get(), "acos", args));
}
BENCHMARK(BM_EngineCallLateBound);

static void BM_ToMatrixOfArray(benchmark::State &state) {
  test::FakeEngine engine;
  auto lib = Calclib::Create();
  const auto n = static_cast<std::uint32_t>(state.range(0));
  // An n by n array of doubles with both lower bounds 1: 16 elements for argument 4, 1,024 for 32.
  Variant x = Variant::Array(SafeArray(VT_R8, {SafeArrayBound{n, 1}, SafeArrayBound{n, 1}}));
  for (auto _ : state) {
    // Declared inside the loop, so each iteration also times the release of its matrix pointer.
    ComPtr<_Matrix> m;
    lib->ToMatrix(&x, m.put());
    benchmark::DoNotOptimize(m.get());
  }
}
BENCHMARK(BM_ToMatrixOfArray)->Arg(4)->Arg(32);

BENCHMARK_MAIN();
