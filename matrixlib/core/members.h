// Facts of the _Calclib members expanded from the member table: slots,
// dispatch ids, entry points and numbers of outputs.
#pragma once

#include <cstdint>

namespace sollarix {

enum class MemberRole : std::uint8_t { Function, Line, CreateMatrix };

struct MemberEntry {
  const char *name;
  const char *entryPoint;  // name + "_v" for a function member
  int outputs;
  MemberRole role;
};

// Slots 10 to 513 in order.
inline constexpr MemberEntry kListMembers[] = {
#define SOLLARIX_FUNCTION(n, k) {#n, #n "_v", k, MemberRole::Function},
#define SOLLARIX_LINE(n) {#n, nullptr, 0, MemberRole::Line},
#define SOLLARIX_CREATE_MATRIX(n) {#n, nullptr, 0, MemberRole::CreateMatrix},
#include "calclib_members.inc"
#undef SOLLARIX_FUNCTION
#undef SOLLARIX_LINE
#undef SOLLARIX_CREATE_MATRIX
};
inline constexpr int kListMemberCount = static_cast<int>(sizeof kListMembers / sizeof kListMembers[0]);
inline constexpr int kFirstListSlot = 10;
inline constexpr int kCreateMatrixSlot = 506;

// Index of each member in kListMembers (slot - 10).
enum ListIndex : int {
#define SOLLARIX_FUNCTION(n, k) kList_##n,
#define SOLLARIX_LINE(n) kList_##n,
#define SOLLARIX_CREATE_MATRIX(n) kList_##n,
#include "calclib_members.inc"
#undef SOLLARIX_FUNCTION
#undef SOLLARIX_LINE
#undef SOLLARIX_CREATE_MATRIX
};

// Number of each function member among the 502 (its engine binding).
enum FunctionIndex : int {
#define SOLLARIX_FUNCTION(n, k) kFn_##n,
#define SOLLARIX_LINE(n)
#define SOLLARIX_CREATE_MATRIX(n)
#include "calclib_members.inc"
#undef SOLLARIX_FUNCTION
#undef SOLLARIX_LINE
#undef SOLLARIX_CREATE_MATRIX
  kFunctionCount
};

// Dispatch ids count up from 0x60030002 at slot 10, one id left free behind
// CreateMatrix.
constexpr std::int32_t DispIdOfSlot(int slot) {
  return static_cast<std::int32_t>(slot <= kCreateMatrixSlot ? 0x60030002 + (slot - kFirstListSlot)
                                                             : 0x60030003 + (slot - kFirstListSlot));
}

}  // namespace sollarix
