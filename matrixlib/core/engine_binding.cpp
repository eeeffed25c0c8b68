/*
 * Finds engine routines by name and caches their addresses in two tables of atomics, one indexed
 * by Fn and one by function number, where null means not looked up yet. Bind and EntryPoint read
 * their slot first and call Resolve only on a miss, which asks the replacement resolver if one is
 * set and otherwise dlsym on a library that is opened on first need.
 */
#include "engine_binding.h"

#include <dlfcn.h>

#include <atomic>
#include <string>

#include "members.h"
#include "platform/automation/errors.h"

namespace sollarix::engine {

namespace {

using tw::automation::Raise;

constexpr const char *kLibraryName = "libkernova.so";

std::atomic<void *> g_fixed[static_cast<int>(Fn::Count)];
std::atomic<void *> g_entries[kFunctionCount];
std::atomic<void *> g_library{nullptr};
Resolver g_resolver;

// The folder this library was loaded from: the engine sits beside it.
std::string OwnFolder() {
  Dl_info info{};
  if (::dladdr(reinterpret_cast<void *>(&OwnFolder), &info) == 0 || !info.dli_fname) return ".";
  std::string path = info.dli_fname;
  auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

void *DefaultResolve(const char *name) {
  void *lib = g_library.load();
  if (!lib) {
    std::string path = OwnFolder() + "/" + kLibraryName;
    // Global, as in an Octave process of its own: the modules Octave loads
    // later (graphics toolkits, .oct files) resolve against its libraries.
    lib = ::dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (!lib) Raise(tw::automation::kErrFileNotFound, std::string("File not found: ") + kLibraryName);
    void *expected = nullptr;
    // Two threads may both have opened the library. The loser closes its own reference and goes on
    // with the winner's handle, which the failed exchange leaves in expected.
    if (!g_library.compare_exchange_strong(expected, lib)) {
      ::dlclose(lib);
      lib = expected;
    }
  }
  return ::dlsym(lib, name);
}

void *Resolve(const char *name) {
  void *p = g_resolver ? g_resolver(name) : DefaultResolve(name);
  // Raising here keeps null out of the caller's slot, so the next call looks the name up again.
  if (!p)
    Raise(tw::automation::kErrEntryPoint,
          std::string("Can't find DLL entry point ") + name + " in " + kLibraryName);
  return p;
}

}  // namespace

void SetResolver(Resolver resolver) {
  g_resolver = std::move(resolver);
  // g_library is kept, so a return to the default resolver does not open the library a second
  // time.
  for (auto &p : g_fixed) p.store(nullptr);
  for (auto &p : g_entries) p.store(nullptr);
}

void *Bind(Fn fn, const char *name) {
  auto &slot = g_fixed[static_cast<int>(fn)];
  void *p = slot.load(std::memory_order_acquire);
  if (!p) {
    p = Resolve(name);
    slot.store(p, std::memory_order_release);
  }
  return p;
}

kn_entry_point EntryPoint(int function, const char *entryName) {
  auto &slot = g_entries[function];
  void *p = slot.load(std::memory_order_acquire);
  if (!p) {
    p = Resolve(entryName);
    slot.store(p, std::memory_order_release);
  }
  return reinterpret_cast<kn_entry_point>(p);
}

}  // namespace sollarix::engine
