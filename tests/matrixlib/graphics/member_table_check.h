// Checks a family's published member table (name, dispatch id, number of
// outputs) against the library's interface.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "members.h"

namespace sollarix::test {

struct PublishedMember {
  const char *name;
  std::int32_t dispid;
  int outputs;
};

// Every member stands in the interface once, with the dispatch id of its
// slot, the engine entry point of its own name and its number of outputs.
inline void CheckMemberTable(const std::vector<PublishedMember> &table) {
  std::set<std::string> seen;
  for (const PublishedMember &p : table) {
    EXPECT_TRUE(seen.insert(p.name).second) << p.name << " listed twice";
    int found = -1;
    for (int k = 0; k < kListMemberCount; ++k)
      if (std::string(kListMembers[k].name) == p.name) found = k;
    ASSERT_GE(found, 0) << p.name;
    const MemberEntry &e = kListMembers[found];
    EXPECT_EQ(e.role, MemberRole::Function) << p.name;
    EXPECT_EQ(DispIdOfSlot(kFirstListSlot + found), p.dispid) << p.name;
    EXPECT_EQ(e.outputs, p.outputs) << p.name;
    EXPECT_EQ(std::string(e.entryPoint), std::string(p.name) + "_v") << p.name;
  }
}

}  // namespace sollarix::test
