// Binding of the engine library: every routine is looked up by name on its
// first call and the address kept. The lookup goes through one resolver, so a
// test can put an in-process engine in place of libkernova.so.
#pragma once

#include <functional>
#include <utility>

#include "platform/kernova/kernova.h"

namespace sollarix::engine {

// Address of the named routine, or nullptr when there is none.
using Resolver = std::function<void *(const char *name)>;

// Replaces the resolver and forgets every bound address; an empty resolver
// restores the default, which loads libkernova.so from this library's folder.
void SetResolver(Resolver resolver);

enum class Fn : int {
#define SOLLARIX_KN(name) name,
#include "engine_functions.inc"
#undef SOLLARIX_KN
  Count
};

// The bound address; raises automation error 53 when the library cannot be
// loaded and 453 when it lacks the routine (tried again on the next call).
void *Bind(Fn fn, const char *name);
kn_entry_point EntryPoint(int function, const char *entryName);

}  // namespace sollarix::engine

// One call-through per engine routine: kn::knGetM(&h) and so on.
namespace sollarix::kn {
#define SOLLARIX_KN(name)                                                                              \
  template <class... A>                                                                                \
  inline auto name(A &&...args) {                                                                      \
    return reinterpret_cast<decltype(&::name)>(engine::Bind(engine::Fn::name, #name))(std::forward<A>(args)...); \
  }
#include "engine_functions.inc"
#undef SOLLARIX_KN
}  // namespace sollarix::kn
