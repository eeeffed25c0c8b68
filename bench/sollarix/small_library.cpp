// A small library of the host's own; the judged-write benchmarks load a
// hundred copies of it, so that the host maps as much as a large client.
extern "C" __attribute__((visibility("default"))) int sollarix_bench_small_library()
{
    return 7;
}
