// An in-process engine for tests: a handle table with element storage, every
// call recorded, entry points scripted per name. Installed through the
// library's resolver seam for the life of the object.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/kernova/kernova.h"

namespace sollarix::test {

struct FakeMatrix {
  std::int32_t rows = 0, cols = 0;
  std::vector<double> re, im;  // column by column
  bool isString = false, isLogical = false, isComplex = false;
  std::int32_t dirty = 0;
};

struct EntryCall {
  std::string name;
  std::int32_t nout = 0;
  std::vector<kn_handle> inputs;
};

using EntryScript =
    std::function<std::int32_t(char *message, std::int32_t nout, kn_handle *outputs, std::int32_t nin, const kn_handle *inputs)>;

class FakeEngine {
 public:
  FakeEngine();
  ~FakeEngine();
  FakeEngine(const FakeEngine &) = delete;
  FakeEngine &operator=(const FakeEngine &) = delete;

  static FakeEngine &Current();

  // A new matrix (the engine's own, as an entry point makes one).
  kn_handle make(std::int32_t rows, std::int32_t cols, std::vector<double> re = {});
  FakeMatrix &at(kn_handle h);
  bool alive(kn_handle h) const { return live.count(h) != 0; }

  // Default for entry points without a script: output k gets a new 1 x 1
  // matrix holding k, status 0.
  std::int32_t runEntry(const std::string &name, char *message, std::int32_t nout, kn_handle *outputs,
                        std::int32_t nin, const kn_handle *inputs);

  std::map<kn_handle, FakeMatrix> live;
  kn_handle next = 1000;
  int initCount = 0;
  int destroyOfZero = 0;
  // Destroys of handles that were not live: a double destroy or a stale one.
  std::vector<kn_handle> badDestroys;
  std::vector<EntryCall> calls;
  std::vector<std::string> boundNames;  // every name the library resolved
  std::map<std::string, EntryScript> scripts;
  std::set<std::string> missing;  // names the resolver reports absent
  // Assignment by one index then moves the matrix to a new handle, which it
  // leaves in the caller's handle variable.
  bool moveOnAssign = false;
  // knCreateDoubleMatrix answers a negative size, or one of more elements
  // than this, with no matrix (handle 0), as the engine does.
  std::int64_t mostElements = std::int64_t{1} << 24;
  // What knMadeStatus says of a make that made none ("": the request was
  // refused).
  std::string unmadeReason;
};

}  // namespace sollarix::test
