/*
 * Plays the matrix engine in memory, so that the library can be tested without the real one.
 * Constructing a `FakeEngine` installs `ResolveFake`, which answers a lookup with either a fixed
 * function or, for names ending in "_v", a trampoline. The fixed functions work on the matrices in
 * `live`, keyed by handle; a trampoline passes its name to `runEntry`, which logs the call and
 * runs the test's script or writes default outputs. All of this goes through the global `g_fake`,
 * so one engine is served at a time and it must outlive the calls made to it.
 */
#include "fake_engine.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "engine_binding.h"

namespace sollarix::test {

namespace {

// The entry points are plain functions and cannot carry an object, so they find the current engine
// here. The constructor sets the pointer and the destructor clears it; it owns nothing.
FakeEngine *g_fake = nullptr;

// Gives null for a null pointer, without an engine, and for a handle that is unknown or already
// destroyed. The result points into `live`, so it must not be used after that handle is erased.
FakeMatrix *Find(const kn_handle *h) {
  if (!h || !g_fake) return nullptr;
  auto it = g_fake->live.find(*h);
  return it == g_fake->live.end() ? nullptr : &it->second;
}

// `part` selects the real or the imaginary values. Anything outside gives 0, including the -1 from
// `Lin2` and each imaginary read from a matrix whose `im` is still empty.
double Get(const kn_handle *h, const std::vector<double> FakeMatrix::*part, std::int64_t linear) {
  FakeMatrix *m = Find(h);
  if (!m || linear < 0 || linear >= static_cast<std::int64_t>((m->*part).size())) return 0;
  return (m->*part)[static_cast<std::size_t>(linear)];
}

void Set(const kn_handle *h, std::vector<double> FakeMatrix::*part, std::int64_t linear, double v) {
  FakeMatrix *m = Find(h);
  // The limit is the size of `re`, because `im` may still be empty; it is grown to match just
  // before the write. A position outside is ignored without a sign.
  if (!m || linear < 0 || linear >= static_cast<std::int64_t>(m->re.size())) return;
  if ((m->*part).size() < m->re.size()) (m->*part).resize(m->re.size());
  (m->*part)[static_cast<std::size_t>(linear)] = v;
  // Any write to the imaginary part makes the matrix complex, even when the value is 0.
  if (part == &FakeMatrix::im) m->isComplex = true;
}

// Turns 1-based row and column into a 0-based position, column by column: with 2 rows, row 1 of
// column 3 is 2 * 2 + 0 = 4. The range check is needed because row 3 of a 2-row matrix would
// otherwise land in the next column.
std::int64_t Lin2(const kn_handle *h, std::int32_t i, std::int32_t j) {
  FakeMatrix *m = Find(h);
  if (!m || i < 1 || j < 1 || i > m->rows || j > m->cols) return -1;
  return static_cast<std::int64_t>(j - 1) * m->rows + (i - 1);
}

// Index values of an index matrix, 1-based.
std::vector<std::int64_t> Indices(const kn_handle *i) {
  std::vector<std::int64_t> out;
  // An unknown handle gives no indices at all, and fractions are cut off, so 2.7 selects element
  // 2.
  if (FakeMatrix *m = Find(i))
    for (double v : m->re) out.push_back(static_cast<std::int64_t>(v));
  return out;
}

extern "C" {
std::int32_t FkInitM() { return ++g_fake->initCount, 0; }
std::int32_t FkExitM() { return 0; }
kn_handle FkCreate(std::int32_t r, std::int32_t c, std::int32_t) {
  // The product is taken in 64 bits, since 65536 by 65536 would overflow 32. A size that is
  // negative or above the limit gives handle 0.
  if (r < 0 || c < 0 || static_cast<std::int64_t>(r) * c > g_fake->mostElements) return 0;
  return g_fake->make(r, c);
}
// Destroying 0 is only counted, while an unknown or already destroyed handle is listed, which is
// how tests notice a double release. The caller's handle is left as it was.
void FkDestroy(kn_handle *h) {
  if (*h == 0) {
    ++g_fake->destroyOfZero;
    return;
  }
  if (!g_fake->live.erase(*h)) g_fake->badDestroys.push_back(*h);
}
// The copy gets a handle of its own, so later writes to either matrix do not reach the other.
kn_handle FkClone(kn_handle *h) {
  FakeMatrix *m = Find(h);
  if (!m) return 0;
  kn_handle n = g_fake->next++;
  FakeMatrix copy = *m;
  g_fake->live[n] = copy;
  return n;
}
// A live handle gives its `dirty` value and an empty text; any other gives 101 and the reason the
// test has set. The message pointer may be null.
std::int32_t FkMadeStatus(kn_handle *h, char *message) {
  FakeMatrix *m = Find(h);
  if (message) std::snprintf(message, kKernovaMessageSize, "%s", m ? "" : g_fake->unmadeReason.c_str());
  return m ? m->dirty : 101;
}
std::int32_t FkIsHandle(kn_handle *h) { return Find(h) ? 1 : 0; }
std::int32_t FkGetM(kn_handle *h) { FakeMatrix *m = Find(h); return m ? m->rows : 0; }
std::int32_t FkGetN(kn_handle *h) { FakeMatrix *m = Find(h); return m ? m->cols : 0; }
std::int32_t FkDims(kn_handle *) { return 2; }
std::int32_t FkNumel(kn_handle *h) { FakeMatrix *m = Find(h); return m ? m->rows * m->cols : 0; }
// Matrices here have two dimensions, so every further one has length 1. The three-index getters
// and setters follow the same rule and accept only 1 as the third index.
std::int32_t FkDim(kn_handle *h, std::int32_t d) {
  FakeMatrix *m = Find(h);
  if (!m) return 0;
  return d == 1 ? m->rows : d == 2 ? m->cols : 1;
}
std::int32_t FkIsString(kn_handle *h) { FakeMatrix *m = Find(h); return m && m->isString; }
std::int32_t FkIsComplex(kn_handle *h) { FakeMatrix *m = Find(h); return m && m->isComplex; }
std::int32_t FkIsLogical(kn_handle *h) { FakeMatrix *m = Find(h); return m && m->isLogical; }
double FkGetR1(kn_handle *h, std::int32_t i) { return Get(h, &FakeMatrix::re, i - 1); }
double FkGetR2(kn_handle *h, std::int32_t i, std::int32_t j) { return Get(h, &FakeMatrix::re, Lin2(h, i, j)); }
double FkGetR3(kn_handle *h, std::int32_t i, std::int32_t j, std::int32_t k) { return k == 1 ? FkGetR2(h, i, j) : 0; }
double FkGetI1(kn_handle *h, std::int32_t i) { return Get(h, &FakeMatrix::im, i - 1); }
double FkGetI2(kn_handle *h, std::int32_t i, std::int32_t j) { return Get(h, &FakeMatrix::im, Lin2(h, i, j)); }
double FkGetI3(kn_handle *h, std::int32_t i, std::int32_t j, std::int32_t k) { return k == 1 ? FkGetI2(h, i, j) : 0; }
void FkSetR1(kn_handle *h, std::int32_t i, double v) { Set(h, &FakeMatrix::re, i - 1, v); }
void FkSetR2(kn_handle *h, std::int32_t i, std::int32_t j, double v) { Set(h, &FakeMatrix::re, Lin2(h, i, j), v); }
void FkSetR3(kn_handle *h, std::int32_t i, std::int32_t j, std::int32_t k, double v) { if (k == 1) FkSetR2(h, i, j, v); }
void FkSetI1(kn_handle *h, std::int32_t i, double v) { Set(h, &FakeMatrix::im, i - 1, v); }
void FkSetI2(kn_handle *h, std::int32_t i, std::int32_t j, double v) { Set(h, &FakeMatrix::im, Lin2(h, i, j), v); }
void FkSetI3(kn_handle *h, std::int32_t i, std::int32_t j, std::int32_t k, double v) { if (k == 1) FkSetI2(h, i, j, v); }
void FkSetString(kn_handle *h, std::int32_t s) {
  // As the engine does, a marked 0 becomes a marked empty matrix of the caller's.
  if (*h == 0 && s != 0) *h = g_fake->make(0, 0);
  if (FakeMatrix *m = Find(h)) m->isString = s != 0;
}

// Linear selection by the first index; 0 when an index lies outside.
kn_handle FkRHS1(kn_handle *h, kn_handle *i1) {
  FakeMatrix *m = Find(h);
  if (!m) return 0;
  std::vector<double> picked;
  for (auto k : Indices(i1)) {
    if (k < 1 || k > static_cast<std::int64_t>(m->re.size())) return 0;
    picked.push_back(m->re[static_cast<std::size_t>(k - 1)]);
  }
  // The result is one row, whatever the shape of the source: indices 3 and 1 on the values 5, 6, 7
  // give a 1 by 2 matrix with 7 and 5. Only real values are carried over.
  return g_fake->make(1, static_cast<std::int32_t>(picked.size()), picked);
}
kn_handle FkRHS2(kn_handle *h, kn_handle *i1, kn_handle *i2) {
  FakeMatrix *m = Find(h);
  if (!m) return 0;
  auto rows = Indices(i1), cols = Indices(i2);
  std::vector<double> picked;
  // Columns form the outer loop so that the values come out in storage order. Rows 1 and 2 of
  // column 3 in a 2 by 3 matrix are positions 4 and 5 and give a 2 by 1 result. One index outside
  // makes the whole selection 0.
  for (auto c : cols)
    for (auto r : rows) {
      std::int64_t lin = Lin2(h, static_cast<std::int32_t>(r), static_cast<std::int32_t>(c));
      if (lin < 0) return 0;
      picked.push_back(m->re[static_cast<std::size_t>(lin)]);
    }
  return g_fake->make(static_cast<std::int32_t>(rows.size()), static_cast<std::int32_t>(cols.size()), picked);
}
kn_handle FkRHS3(kn_handle *h, kn_handle *i1, kn_handle *i2, kn_handle *) { return FkRHS2(h, i1, i2); }
kn_handle FkRHS4(kn_handle *h, kn_handle *i1, kn_handle *i2, kn_handle *, kn_handle *) { return FkRHS2(h, i1, i2); }
std::int32_t FkLHS1(kn_handle *h, kn_handle *v, kn_handle *i1) {
  FakeMatrix *m = Find(h);
  FakeMatrix *val = Find(v);
  // A value without elements is refused up front, because the remainder below would divide by
  // zero.
  if (!m || !val || val->re.empty()) return 1;
  auto idx = Indices(i1);
  for (std::size_t k = 0; k < idx.size(); ++k) {
    if (idx[k] < 1 || idx[k] > static_cast<std::int64_t>(m->re.size())) return 1;
    // A single value fills each selected place; several are repeated in turn, so two values on
    // three places give first, second, first. Places written before a bad index keep their new
    // value.
    m->re[static_cast<std::size_t>(idx[k] - 1)] = val->re.size() == 1 ? val->re[0] : val->re[k % val->re.size()];
  }
  // On request the assignment moves the matrix to a new handle, so a test can check that the
  // caller reads its handle back. The copy has to come before the erase, because `m` points into
  // the old entry.
  if (g_fake->moveOnAssign) {
    kn_handle moved = g_fake->next++;
    g_fake->live[moved] = *m;
    g_fake->live.erase(*h);
    *h = moved;
  }
  return 0;
}
std::int32_t FkLHS2(kn_handle *h, kn_handle *v, kn_handle *i1, kn_handle *i2) {
  FakeMatrix *m = Find(h);
  FakeMatrix *val = Find(v);
  if (!m || !val || val->re.empty()) return 1;
  auto rows = Indices(i1), cols = Indices(i2);
  // Runs on across columns, so values are used in the same column-by-column order in which
  // `FkRHS2` picks them.
  std::size_t k = 0;
  for (auto c : cols)
    for (auto r : rows) {
      std::int64_t lin = Lin2(h, static_cast<std::int32_t>(r), static_cast<std::int32_t>(c));
      if (lin < 0) return 1;
      m->re[static_cast<std::size_t>(lin)] = val->re[k++ % val->re.size()];
    }
  return 0;
}
std::int32_t FkLHS3(kn_handle *h, kn_handle *v, kn_handle *i1, kn_handle *i2, kn_handle *) { return FkLHS2(h, v, i1, i2); }
std::int32_t FkLHS4(kn_handle *h, kn_handle *v, kn_handle *i1, kn_handle *i2, kn_handle *, kn_handle *) {
  return FkLHS2(h, v, i1, i2);
}
}  // extern "C"

// Entry points carry no name, so each bound name gets a trampoline of its own.
constexpr int kPool = 600;
std::array<std::string, kPool> g_poolNames;
int g_poolUsed = 0;

template <int I>
std::int32_t Trampoline(char *message, std::int32_t nout, kn_handle *outputs, std::int32_t nin, const kn_handle *inputs) {
  // The index is part of the function's type arguments, so each trampoline has its own address and
  // can tell which name it was bound to.
  return g_fake->runEntry(g_poolNames[I], message, nout, outputs, nin, inputs);
}

template <int... I>
constexpr std::array<kn_entry_point, sizeof...(I)> MakePool(std::integer_sequence<int, I...>) {
  return {&Trampoline<I>...};
}
const auto kTrampolines = MakePool(std::make_integer_sequence<int, kPool>());

void *ResolveFake(const char *name) {
  // Noted before the check for missing names, so failed lookups are counted too.
  g_fake->boundNames.push_back(name);
  if (g_fake->missing.count(name)) return nullptr;
  static const std::map<std::string, void *> fixed = {
      {"knInitM", reinterpret_cast<void *>(&FkInitM)},
      {"knExitM", reinterpret_cast<void *>(&FkExitM)},
      {"knCreateDoubleMatrix", reinterpret_cast<void *>(&FkCreate)},
      {"knDestroyMatrix", reinterpret_cast<void *>(&FkDestroy)},
      {"knClone", reinterpret_cast<void *>(&FkClone)},
      {"knMadeStatus", reinterpret_cast<void *>(&FkMadeStatus)},
      {"knIsHandle", reinterpret_cast<void *>(&FkIsHandle)},
      {"knGetM", reinterpret_cast<void *>(&FkGetM)},
      {"knGetN", reinterpret_cast<void *>(&FkGetN)},
      {"knGetNumberOfDimensions", reinterpret_cast<void *>(&FkDims)},
      {"knGetNumberOfElements", reinterpret_cast<void *>(&FkNumel)},
      {"knGetDimension", reinterpret_cast<void *>(&FkDim)},
      {"knIsString", reinterpret_cast<void *>(&FkIsString)},
      {"knIsComplex", reinterpret_cast<void *>(&FkIsComplex)},
      {"knIsLogical", reinterpret_cast<void *>(&FkIsLogical)},
      {"knGetR1", reinterpret_cast<void *>(&FkGetR1)},
      {"knGetR2", reinterpret_cast<void *>(&FkGetR2)},
      {"knGetR3", reinterpret_cast<void *>(&FkGetR3)},
      {"knGetI1", reinterpret_cast<void *>(&FkGetI1)},
      {"knGetI2", reinterpret_cast<void *>(&FkGetI2)},
      {"knGetI3", reinterpret_cast<void *>(&FkGetI3)},
      {"knSetR1", reinterpret_cast<void *>(&FkSetR1)},
      {"knSetR2", reinterpret_cast<void *>(&FkSetR2)},
      {"knSetR3", reinterpret_cast<void *>(&FkSetR3)},
      {"knSetI1", reinterpret_cast<void *>(&FkSetI1)},
      {"knSetI2", reinterpret_cast<void *>(&FkSetI2)},
      {"knSetI3", reinterpret_cast<void *>(&FkSetI3)},
      {"knSetString", reinterpret_cast<void *>(&FkSetString)},
      {"knIndexRHS1", reinterpret_cast<void *>(&FkRHS1)},
      {"knIndexRHS2", reinterpret_cast<void *>(&FkRHS2)},
      {"knIndexRHS3", reinterpret_cast<void *>(&FkRHS3)},
      {"knIndexRHS4", reinterpret_cast<void *>(&FkRHS4)},
      {"knIndexLHS1", reinterpret_cast<void *>(&FkLHS1)},
      {"knIndexLHS2", reinterpret_cast<void *>(&FkLHS2)},
      {"knIndexLHS3", reinterpret_cast<void *>(&FkLHS3)},
      {"knIndexLHS4", reinterpret_cast<void *>(&FkLHS4)},
  };
  if (auto it = fixed.find(name); it != fixed.end()) return it->second;
  std::string n = name;
  // Only a name with at least one character in front of "_v" gets a trampoline; anything else
  // counts as not found.
  if (n.size() < 3 || n.compare(n.size() - 2, 2, "_v") != 0) return nullptr;
  for (int i = 0; i < g_poolUsed; ++i)
    if (g_poolNames[static_cast<std::size_t>(i)] == n) return reinterpret_cast<void *>(kTrampolines[static_cast<std::size_t>(i)]);
  if (g_poolUsed == kPool) throw std::runtime_error("trampoline pool exhausted");
  g_poolNames[static_cast<std::size_t>(g_poolUsed)] = n;
  // The name is stored before the address is handed out, and the slot number moves on only after
  // it was used for both.
  return reinterpret_cast<void *>(kTrampolines[static_cast<std::size_t>(g_poolUsed++)]);
}

}  // namespace

FakeEngine::FakeEngine() {
  // Set before the resolver goes in, because `ResolveFake` writes through this pointer on every
  // lookup.
  g_fake = this;
  engine::SetResolver(&ResolveFake);
}

FakeEngine::~FakeEngine() {
  // The reverse of the constructor: lookups are cut off first, so none can reach `ResolveFake`
  // once the pointer is null. Addresses already handed out still go through `g_fake`, so library
  // objects have to be released before this runs.
  engine::SetResolver([](const char *) -> void * { return nullptr; });
  g_fake = nullptr;
}

FakeEngine &FakeEngine::Current() { return *g_fake; }

kn_handle FakeEngine::make(std::int32_t rows, std::int32_t cols, std::vector<double> re) {
  FakeMatrix m;
  m.rows = rows;
  m.cols = cols;
  m.re = std::move(re);
  // Fits the values to the size: missing ones become 0 and extra ones are cut, so a 1 by 2 matrix
  // made from {3} holds 3 and 0.
  m.re.resize(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols));
  // Handles are only counted upwards, so a destroyed one is not given out again and a stale use
  // stays recognisable.
  kn_handle h = next++;
  live[h] = std::move(m);
  return h;
}

FakeMatrix &FakeEngine::at(kn_handle h) { return live.at(h); }

std::int32_t FakeEngine::runEntry(const std::string &name, char *message, std::int32_t nout, kn_handle *outputs,
                                  std::int32_t nin, const kn_handle *inputs) {
  // Drops the "_v" ending, so scripts and logged calls use the plain name: "log2_v" becomes
  // "log2".
  std::string fn = name.substr(0, name.size() - 2);
  // Logged before the script runs, so a failing call is recorded as well. The handles are copied
  // because the array belongs to the caller; the matrices behind them may be gone by the time a
  // test looks.
  calls.push_back(EntryCall{fn, nout, std::vector<kn_handle>(inputs, inputs + nin)});
  if (auto it = scripts.find(fn); it != scripts.end()) return it->second(message, nout, outputs, nin, inputs);
  // Without a script each output is a 1 by 1 matrix holding its own number counted from 1, which
  // lets tests tell the outputs apart.
  for (std::int32_t k = 0; k < nout; ++k) outputs[k] = make(1, 1, {static_cast<double>(k + 1)});
  return 0;
}

}  // namespace sollarix::test
