// Writes the engine judges before it writes, through the C interface as a
// client calls them: fopen, fprintf and fclose into an existing file, a
// delete of a 500-file pattern, and copyfile over an existing file. Each
// with no library of the client's own and with a hundred loaded (copies of
// a small one, made in a temporary folder at the start and removed at the
// end), so that a cost that grows with what the host maps shows here.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/kernova/kernova.h"

#define KN_FUNCTION(slot, name, outputs, octave, nargout, take)                                                        \
    extern "C" std::int32_t name##_v(char *message, std::int32_t nout, kn_handle *out, std::int32_t nin,              \
                                     const kn_handle *in);
#include "platform/kernova/kernova_functions.def"

namespace {

namespace fs = std::filesystem;

// A folder of the run's own, removed at the end.
const fs::path &Scratch() {
  static const fs::path path = [] {
    std::string name = (fs::temp_directory_path() / "sollarix-judgedXXXXXX").string();
    if (!mkdtemp(name.data())) std::abort();
    return fs::path(name);
  }();
  return path;
}

// The hundred libraries, made once; loaded while a benchmark asks for them.
class Libraries {
 public:
  static constexpr int kCount = 100;
  Libraries() {
    fs::create_directories(Scratch() / "libraries");
    for (int k = 0; k < kCount; ++k) {
      const fs::path p = Scratch() / "libraries" / ("libsmall" + std::to_string(k) + ".so");
      fs::copy_file(SMALL_LIBRARY, p);
      paths_.push_back(p.string());
    }
  }
  bool Load(int count) {
    for (int k = 0; k < count; ++k) {
      void *h = dlopen(paths_[static_cast<std::size_t>(k)].c_str(), RTLD_NOW | RTLD_LOCAL);
      if (!h) return false;
      loaded_.push_back(h);
    }
    return true;
  }
  void Unload() {
    for (void *h : loaded_) dlclose(h);
    loaded_.clear();
  }

 private:
  std::vector<std::string> paths_;
  std::vector<void *> loaded_;
};

Libraries &TheLibraries() {
  static auto *l = new Libraries;
  return *l;
}

kn_handle Text(const std::string &s) {
  kn_handle h = knCreateDoubleMatrix(1, static_cast<int>(s.size()), 0);
  for (std::size_t k = 0; k < s.size(); ++k) knSetR1(&h, static_cast<int>(k + 1), static_cast<unsigned char>(s[k]));
  knSetString(&h, 1);
  return h;
}

kn_handle Scalar(double x) {
  kn_handle h = knCreateDoubleMatrix(1, 1, 0);
  knSetR1(&h, 1, x);
  return h;
}

using Entry = std::int32_t (*)(char *, std::int32_t, kn_handle *, std::int32_t, const kn_handle *);

// f on the inputs (destroyed after); the first element of its output, or
// false with the engine's message.
bool Run(benchmark::State &state, Entry f, std::vector<kn_handle> in, double *first = nullptr) {
  std::array<char, kKernovaMessageSize> message{};
  kn_handle out = 0;
  const int status = f(message.data(), 1, &out, static_cast<int>(in.size()), in.data());
  if (status == 0 && first) *first = knGetR1(&out, 1);
  knDestroyMatrix(&out);
  for (kn_handle &h : in) knDestroyMatrix(&h);
  if (status != 0) state.SkipWithError(message.data());
  return status == 0;
}

// Runs body with state.range(0) libraries loaded, the engine started.
template <class Body>
void WithLibraries(benchmark::State &state, Body body) {
  if (knInitM() != 0) {
    state.SkipWithError("the engine did not start");
    return;
  }
  if (!TheLibraries().Load(static_cast<int>(state.range(0)))) {
    state.SkipWithError(dlerror());
    return;
  }
  body();
  TheLibraries().Unload();
}

void WriteFile(const fs::path &p, const std::string &text) { std::ofstream(p, std::ios::binary) << text; }

}  // namespace

static void BM_JudgedFopenFprintfFclose(benchmark::State &state) {
  WithLibraries(state, [&] {
    const std::string file = (Scratch() / "existing.txt").string();
    WriteFile(file, "there\n");
    for (auto _ : state) {
      double fid = -1;
      if (!Run(state, fopen_v, {Text(file), Text("w")}, &fid) ||
          !Run(state, fprintf_v, {Scalar(fid), Text("%d\n"), Scalar(7)}) || !Run(state, fclose_v, {Scalar(fid)}))
        break;
    }
  });
}
BENCHMARK(BM_JudgedFopenFprintfFclose)->Arg(0)->Arg(Libraries::kCount)->Unit(benchmark::kMicrosecond);

static void BM_JudgedCopyOverAFile(benchmark::State &state) {
  WithLibraries(state, [&] {
    const fs::path from = Scratch() / "source.txt", to = Scratch() / "target.txt";
    WriteFile(from, "copied\n");
    WriteFile(to, "there\n");
    for (auto _ : state)
      if (!Run(state, copyfile_v, {Text(from.string()), Text(to.string())})) break;
  });
}
BENCHMARK(BM_JudgedCopyOverAFile)->Arg(0)->Arg(Libraries::kCount)->Unit(benchmark::kMicrosecond);

// One delete of a pattern that names 500 files; their making is not timed.
static void BM_JudgedDeleteOf500Files(benchmark::State &state) {
  WithLibraries(state, [&] {
    const fs::path many = Scratch() / "many";
    for (auto _ : state) {
      state.PauseTiming();
      fs::create_directories(many);
      for (int k = 0; k < 500; ++k) WriteFile(many / ("f" + std::to_string(k) + ".dat"), "x");
      state.ResumeTiming();
      if (!Run(state, deleteM_v, {Text((many / "*.dat").string())})) break;
      state.PauseTiming();
      if (!fs::is_empty(many)) state.SkipWithError("the files were not deleted");
      state.ResumeTiming();
    }
  });
}
BENCHMARK(BM_JudgedDeleteOf500Files)->Arg(0)->Arg(Libraries::kCount)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  TheLibraries();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove_all(Scratch(), ec);
  return 0;
}
