// The timed loop both engine benchmarks share: acos of one number through the
// library's early-bound call, whichever engine is behind it.
#pragma once

#include <benchmark/benchmark.h>

#include "calclib.h"
#include "matrix.h"

inline void RunAcosCalls(benchmark::State &state, bool isXL)
{
    using namespace sollarix;
    using namespace tw::automation;
    auto lib = Calclib::Create();
    if (isXL)
        lib->put_IsXL(VARIANT_TRUE);
    SafeArray list = SafeArray::List({Variant::R8(0.5)});
    for (auto _ : state) {
        Variant r;
        lib->acos(&list, &r);
        benchmark::DoNotOptimize(r);
    }
}
