// Writes the engine judges before it writes, through the C interface as a
// client calls them, each over files of its own (a file used again would
// hide what making a file beside it costs): fopen, fprintf and fclose into
// an existing file; an append of one line to a file of 1 KB, 64 MB and 1 GB
// (sparse); copyfile over an existing file; a delete of a 500-file pattern
// and 500 deletes of one file each; copyfile of a folder of 5,000 files, in
// one level and in two, and of a chain of folders hundreds deep. Each with no
// library of the client's own and with a hundred loaded (copies of a small
// one, made in a temporary folder at the start and removed at the end), so
// that a cost that grows with what the host maps shows here. The files are
// made in batches while the timing is paused.
//
// The engine measured is libkernova.so in the folder KERNOVA_BENCH_LIBRARY
// names (its kernova-worker and kernova-m beside it), else this build's own,
// so that one program measures two builds. Against a base commit:
//   git worktree add ../base BASE
//   cmake -S ../base -B ../base/build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
//   cmake --build ../base/build --target kernova
//   B=build/bench/sollarix/bench_sollarix_judged_writes
//   A='--benchmark_repetitions=7 --benchmark_report_aggregates_only=true --benchmark_filter=/100'
//   KERNOVA_BENCH_LIBRARY=../base/build/lib $B $A; $B $A
// and the ratio of the two medians of each benchmark: of the wall time, and
// of worker_us, the worker's own time on a CPU, which holds where a loaded
// machine makes the wall time wander.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/kernova/kernova.h"

namespace {

namespace fs = std::filesystem;

using Entry = std::int32_t (*)(char *, std::int32_t, kn_handle *, std::int32_t, const kn_handle *);

// The routines the benchmarks call, looked up in the library measured.
struct Engine {
  std::int32_t (*init)() = nullptr;
  kn_handle (*create)(std::int32_t, std::int32_t, std::int32_t) = nullptr;
  void (*destroy)(kn_handle *) = nullptr;
  void (*set_r1)(kn_handle *, std::int32_t, double) = nullptr;
  double (*get_r1)(kn_handle *, std::int32_t) = nullptr;
  void (*set_string)(kn_handle *, std::int32_t) = nullptr;
  Entry fopen = nullptr, fprintf = nullptr, fclose = nullptr, copyfile = nullptr, deleteM = nullptr;
};

Engine &TheEngine() {
  static Engine e;
  return e;
}

// Loads the library measured; false, having said why, when it or one of its
// routines is not there.
bool LoadEngine() {
  const char *folder = std::getenv("KERNOVA_BENCH_LIBRARY");
  const std::string file = folder && *folder ? (fs::path(folder) / "libkernova.so").string() : KERNOVA_LIBRARY;
  void *h = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!h) {
    std::fprintf(stderr, "%s\n", dlerror());
    return false;
  }
  bool all = true;
  const auto find = [&](auto &f, const char *name) {
    f = reinterpret_cast<std::remove_reference_t<decltype(f)>>(dlsym(h, name));
    if (!f) {
      std::fprintf(stderr, "%s has no %s\n", file.c_str(), name);
      all = false;
    }
  };
  Engine &e = TheEngine();
  find(e.init, "knInitM");
  find(e.create, "knCreateDoubleMatrix");
  find(e.destroy, "knDestroyMatrix");
  find(e.set_r1, "knSetR1");
  find(e.get_r1, "knGetR1");
  find(e.set_string, "knSetString");
  find(e.fopen, "fopen_v");
  find(e.fprintf, "fprintf_v");
  find(e.fclose, "fclose_v");
  find(e.copyfile, "copyfile_v");
  find(e.deleteM, "deleteM_v");
  std::fprintf(stderr, "engine: %s\n", file.c_str());
  return all;
}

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
  const Engine &e = TheEngine();
  kn_handle h = e.create(1, static_cast<int>(s.size()), 0);
  for (std::size_t k = 0; k < s.size(); ++k) e.set_r1(&h, static_cast<int>(k + 1), static_cast<unsigned char>(s[k]));
  e.set_string(&h, 1);
  return h;
}

kn_handle Scalar(double x) {
  kn_handle h = TheEngine().create(1, 1, 0);
  TheEngine().set_r1(&h, 1, x);
  return h;
}

// f on the inputs (destroyed after); the first element of its output, or
// false with the engine's message.
bool Run(benchmark::State &state, Entry f, std::vector<kn_handle> in, double *first = nullptr) {
  std::array<char, kKernovaMessageSize> message{};
  kn_handle out = 0;
  const int status = f(message.data(), 1, &out, static_cast<int>(in.size()), in.data());
  if (status == 0 && first) *first = TheEngine().get_r1(&out, 1);
  TheEngine().destroy(&out);
  for (kn_handle &h : in) TheEngine().destroy(&h);
  if (status != 0) state.SkipWithError(message.data());
  return status == 0;
}

// A copy's first output, 1 when it succeeded.
bool Copied(benchmark::State &state, const fs::path &from, const fs::path &to) {
  double status = 0;
  if (!Run(state, TheEngine().copyfile, {Text(from.string()), Text(to.string())}, &status)) return false;
  if (status != 1) state.SkipWithError("the copy failed");
  return status == 1;
}

// The time on a CPU, in nanoseconds, of the engine's workers this process
// started: the judging's own cost, which a loaded machine's waits for a CPU
// leave out of it.
double WorkerCpuNs() {
  double ns = 0;
  std::error_code ec;
  for (const fs::directory_entry &e : fs::directory_iterator("/proc", ec)) {
    std::ifstream stat(e.path() / "stat");
    std::string line;
    if (!std::getline(stat, line) || line.find("(kernova-worker)") == std::string::npos) continue;
    std::istringstream rest(line.substr(line.rfind(')') + 1));
    char state = 0;
    long parent = 0;
    if (!(rest >> state >> parent) || parent != getpid()) continue;
    double on_cpu = 0;
    if (std::ifstream(e.path() / "schedstat") >> on_cpu) ns += on_cpu;
  }
  return ns;
}

// Runs body with state.range(0) libraries loaded, the engine started; the
// counter worker_us is the workers' time on a CPU per iteration.
template <class Body>
void WithLibraries(benchmark::State &state, Body body) {
  if (TheEngine().init() != 0) {
    state.SkipWithError("the engine did not start");
    return;
  }
  if (!TheLibraries().Load(static_cast<int>(state.range(0)))) {
    state.SkipWithError(dlerror());
    return;
  }
  const double before = WorkerCpuNs();
  body();
  state.counters["worker_us"] = benchmark::Counter((WorkerCpuNs() - before) / 1e3, benchmark::Counter::kAvgIterations);
  TheLibraries().Unload();
}

void WriteFile(const fs::path &p, const std::string &text) { std::ofstream(p, std::ios::binary) << text; }

// The 500 files of a delete, made while the timing is paused.
void Make500(benchmark::State &state, const fs::path &folder) {
  state.PauseTiming();
  fs::create_directories(folder);
  for (int k = 0; k < 500; ++k) WriteFile(folder / ("f" + std::to_string(k) + ".txt"), "x");
  state.ResumeTiming();
}

// Removes what a copy made, while the timing is paused.
void RemovePaused(benchmark::State &state, const fs::path &p) {
  state.PauseTiming();
  std::error_code ec;
  fs::remove_all(p, ec);
  state.ResumeTiming();
}

// A file of size bytes of text lines; a file past 64 MB is a hole but for
// its last line, so that a large one costs no disk to make.
void MakeFile(const fs::path &p, std::uintmax_t size) {
  constexpr std::uintmax_t kDense = std::uintmax_t{64} << 20;
  std::string lines;
  for (int k = 0; k < 1024; ++k) lines += std::string(63, 'x') + '\n';
  std::ofstream out(p, std::ios::binary);
  std::uintmax_t at = 0;
  if (size > kDense) {
    at = size - 64;
    out.seekp(static_cast<std::streamoff>(at));
  }
  for (; at < size; at += lines.size()) out.write(lines.data(), static_cast<std::streamsize>(std::min<std::uintmax_t>(lines.size(), size - at)));
}

// Files of one size, handed out in turn. Fresh ones are each handed out
// once: a used batch is replaced by a new one, made while the timing is
// paused. Large ones (too costly to make a batch for every few writes) go
// round a batch made once, so that between two writes of one file the
// others are written.
class Files {
 public:
  Files(benchmark::State &state, std::string name, std::uintmax_t size, int count, bool fresh)
      : state_(state), name_(std::move(name)), size_(size), count_(count), fresh_(fresh) {}
  Files(const Files &) = delete;
  Files &operator=(const Files &) = delete;
  ~Files() { RemoveBatch(); }

  std::string Next() {
    if (next_ == count_ || batches_ == 0) {
      next_ = 0;
      if (fresh_ || batches_ == 0) {
        state_.PauseTiming();
        RemoveBatch();
        folder_ = Scratch() / (name_ + std::to_string(batches_++));
        fs::create_directories(folder_);
        for (int k = 0; k < count_; ++k) MakeFile(Name(k), size_);
        state_.ResumeTiming();
      }
    }
    return Name(next_++).string();
  }

 private:
  fs::path Name(int k) const { return folder_ / ("f" + std::to_string(k) + ".txt"); }
  void RemoveBatch() {
    std::error_code ec;
    if (!folder_.empty()) fs::remove_all(folder_, ec);
  }

  benchmark::State &state_;
  const std::string name_;
  const std::uintmax_t size_;
  const int count_;
  const bool fresh_;
  fs::path folder_;
  int next_ = 0, batches_ = 0;
};

// fopen of file in mode, one line written and fclose; false, the run
// skipped, when one of them failed.
bool WriteALine(benchmark::State &state, const std::string &file, const char *mode) {
  double fid = -1;
  return Run(state, TheEngine().fopen, {Text(file), Text(mode)}, &fid) &&
         Run(state, TheEngine().fprintf, {Scalar(fid), Text("%d\n"), Scalar(7)}) &&
         Run(state, TheEngine().fclose, {Scalar(fid)});
}

}  // namespace

static void BM_JudgedFopenFprintfFclose(benchmark::State &state) {
  WithLibraries(state, [&] {
    Files files(state, "existing", 6, 500, true);
    for (auto _ : state)
      if (!WriteALine(state, files.Next(), "w")) break;
  });
}
BENCHMARK(BM_JudgedFopenFprintfFclose)->Arg(0)->Arg(Libraries::kCount)->UseRealTime()->Unit(benchmark::kMicrosecond);

// An append of one line to a file of state.range(1) KB: its cost should be
// the line's, whatever the file's size.
static void BM_JudgedAppendOfALine(benchmark::State &state) {
  WithLibraries(state, [&] {
    const std::uintmax_t size = static_cast<std::uintmax_t>(state.range(1)) << 10;
    const bool small = size <= (std::uintmax_t{1} << 20);
    Files files(state, "appended", size, small ? 500 : 4, small);
    for (auto _ : state)
      if (!WriteALine(state, files.Next(), "a")) break;
    state.counters["file_kb"] = static_cast<double>(state.range(1));
  });
}
BENCHMARK(BM_JudgedAppendOfALine)
    ->Args({Libraries::kCount, 1})
    ->Args({Libraries::kCount, 64 << 10})
    ->Args({Libraries::kCount, 1 << 20})
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

static void BM_JudgedCopyOverAFile(benchmark::State &state) {
  WithLibraries(state, [&] {
    Files sources(state, "source", 7, 500, true), targets(state, "target", 6, 500, true);
    for (auto _ : state)
      if (!Copied(state, sources.Next(), targets.Next())) break;
  });
}
BENCHMARK(BM_JudgedCopyOverAFile)->Arg(0)->Arg(Libraries::kCount)->UseRealTime()->Unit(benchmark::kMicrosecond);

// 500 files deleted by one call of a pattern that names them all, or by a
// call for each; their making is not timed.
static void Delete500(benchmark::State &state, const fs::path &folder, bool each) {
  WithLibraries(state, [&] {
    for (auto _ : state) {
      Make500(state, folder);
      for (int k = 0; k < (each ? 500 : 1); ++k) {
        const fs::path named = folder / (each ? "f" + std::to_string(k) + ".txt" : "*.txt");
        if (!Run(state, TheEngine().deleteM, {Text(named.string())})) return;
      }
      state.PauseTiming();
      if (!fs::is_empty(folder)) state.SkipWithError("the files were not deleted");
      state.ResumeTiming();
    }
  });
}

static void BM_JudgedDeleteOf500Files(benchmark::State &state) { Delete500(state, Scratch() / "many", false); }
BENCHMARK(BM_JudgedDeleteOf500Files)->Arg(0)->Arg(Libraries::kCount)->UseRealTime()->Unit(benchmark::kMillisecond);

static void BM_Judged500SingleDeletes(benchmark::State &state) { Delete500(state, Scratch() / "single", true); }
BENCHMARK(BM_Judged500SingleDeletes)->Arg(0)->Arg(Libraries::kCount)->UseRealTime()->Unit(benchmark::kMillisecond);

// A copy of a folder of 5,000 files to a new name: all in the folder
// (state.range(1) 1) or in 50 folders of 100 within it (2). The copy is
// removed after each, untimed.
static void BM_JudgedCopyOfAFolderOf5000Files(benchmark::State &state) {
  WithLibraries(state, [&] {
    const fs::path from = Scratch() / "folder5000", to = Scratch() / "folder5000-copy";
    const int folders = state.range(1) == 1 ? 1 : 50;
    for (int d = 0; d < folders; ++d) {
      const fs::path in = folders == 1 ? from : from / ("d" + std::to_string(d));
      fs::create_directories(in);
      for (int k = 0; k < 5000 / folders; ++k) WriteFile(in / ("f" + std::to_string(k)), "x");
    }
    for (auto _ : state) {
      if (!Copied(state, from, to)) break;
      RemovePaused(state, to);
    }
    state.counters["levels"] = static_cast<double>(state.range(1));
    std::error_code ec;
    fs::remove_all(from, ec);
  });
}
BENCHMARK(BM_JudgedCopyOfAFolderOf5000Files)
    ->Args({0, 1})
    ->Args({Libraries::kCount, 1})
    ->Args({Libraries::kCount, 2})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// A chain of depth folders, one in another, a file at the bottom: made by
// descriptors, as its whole name is longer than the system takes.
bool MakeChain(const fs::path &top, long depth) {
  if (mkdir(top.c_str(), 0755) != 0) return false;
  int at = open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (long k = 0; at >= 0 && k < depth; ++k) {
    const int below = mkdirat(at, "d", 0755) == 0 ? openat(at, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    close(at);
    at = below;
  }
  if (at < 0) return false;
  const int file = openat(at, "f", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  close(at);
  return file >= 0 && close(file) == 0;
}

// Removes what the folder open at dir holds, at any depth, by descriptors.
void EmptyFolder(int dir) {
  std::vector<std::pair<std::string, bool>> entries;
  if (DIR *d = fdopendir(dup(dir))) {
    while (const dirent *e = readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
        entries.emplace_back(e->d_name, e->d_type == DT_DIR);
    closedir(d);
  }
  for (const auto &[name, folder] : entries) {
    if (folder) {
      const int sub = openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (sub >= 0) {
        EmptyFolder(sub);
        close(sub);
      }
    }
    unlinkat(dir, name.c_str(), folder ? AT_REMOVEDIR : 0);
  }
}

void RemoveChain(const fs::path &top) {
  const int dir = open(top.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dir >= 0) {
    EmptyFolder(dir);
    close(dir);
  }
  rmdir(top.c_str());
}

// A copy of a chain of state.range(1) folders: its cost should grow with
// the depth, not with its square.
static void BM_JudgedCopyOfAChain(benchmark::State &state) {
  WithLibraries(state, [&] {
    const fs::path from = Scratch() / "chain", to = Scratch() / "chain-copy";
    if (!MakeChain(from, state.range(1))) {
      state.SkipWithError("the chain was not made");
      return;
    }
    for (auto _ : state) {
      if (!Copied(state, from, to)) break;
      state.PauseTiming();
      RemoveChain(to);
      state.ResumeTiming();
    }
    state.counters["depth"] = static_cast<double>(state.range(1));
    RemoveChain(from);
    RemoveChain(to);
  });
}
BENCHMARK(BM_JudgedCopyOfAChain)
    ->Args({Libraries::kCount, 250})
    ->Args({Libraries::kCount, 500})
    ->Args({Libraries::kCount, 1000})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  if (!LoadEngine()) return 1;
  TheLibraries();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove_all(Scratch(), ec);
  return 0;
}
