/*
 * Checks a handle table on its own by inserting ints, erasing some and looking the handles up
 * again. The second template argument is the number of low bits that pick a slot. The bits above
 * them tell one user of a slot from the next, so a stale handle misses, and 0 means no handle.
 */
#include "common/handle_table.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using kernova::HandleTable;

TEST(HandleTable, InsertFindErase)
{
    HandleTable<int, 4> t;
    const auto a = t.insert(10);
    const auto b = t.insert(20);
    ASSERT_NE(a, 0);
    ASSERT_NE(b, 0);
    EXPECT_NE(a, b);
    EXPECT_EQ(*t.find(a), 10);
    EXPECT_EQ(*t.find(b), 20);
    EXPECT_EQ(t.size(), 2u);
    EXPECT_TRUE(t.erase(a));
    EXPECT_FALSE(t.erase(a));
    EXPECT_EQ(t.find(a), nullptr);
    EXPECT_EQ(t.size(), 1u);
}

TEST(HandleTable, RefusesHandlesItNeverIssued)
{
    HandleTable<int, 4> t;
    const auto a = t.insert(1);
    // With a still live, a + 1 points beside its slot, while a ^ (1 << 20) keeps the slot bits and
    // alters only the generation.
    for (auto h : {0, -1, -a, a + 1, a ^ (1 << 20), 0x7fffffff})
        EXPECT_EQ(t.find(h), nullptr) << h;
    EXPECT_FALSE(t.erase(0));
}

TEST(HandleTable, StaleHandleNeverNamesTheSlotsNextValue)
{
    HandleTable<int, 4> t;
    const auto old = t.insert(1);
    t.erase(old);
    const auto reused = t.insert(2); // the only free slot: the same one
    EXPECT_NE(reused, old);
    EXPECT_EQ(t.find(old), nullptr);
    EXPECT_EQ(*t.find(reused), 2);
}

TEST(HandleTable, FreedSlotsComeBackOldestFirst)
{
    HandleTable<int, 4> t;
    std::vector<int> h;
    for (int i = 0; i < 3; ++i)
        h.push_back(t.insert(i));
    // Erased in the reverse of insertion order, so that reuse by lowest slot or by latest freed
    // would fail here.
    t.erase(h[1]);
    t.erase(h[0]);
    const auto low = [](int x) { return x & 0xF; };
    EXPECT_EQ(low(t.insert(7)), low(h[1]));
    EXPECT_EQ(low(t.insert(8)), low(h[0]));
}

TEST(HandleTable, FullTableGivesZero)
{
    HandleTable<int, 3> t; // 7 slots
    std::set<int> seen;
    for (unsigned i = 0; i < decltype(t)::kCapacity; ++i) {
        const auto h = t.insert(1);
        ASSERT_NE(h, 0);
        seen.insert(h);
    }
    EXPECT_EQ(seen.size(), decltype(t)::kCapacity);
    EXPECT_EQ(t.insert(1), 0);
    t.erase(*seen.begin());
    EXPECT_NE(t.insert(1), 0);
}

TEST(HandleTable, GenerationsStayPositiveAndCycle)
{
    // 28 slot bits leave 31 - 28 = 3 below the sign bit, hence 2^3 - 1 = 7 nonzero generations;
    // the eighth insert repeats the first handle.
    HandleTable<int, 28> t; // 7 generations
    std::set<int> seen;
    int first = 0;
    for (unsigned g = 0; g < decltype(t)::kMaxGeneration; ++g) {
        const auto h = t.insert(1);
        EXPECT_GT(h, 0);
        if (g == 0)
            first = h;
        seen.insert(h);
        t.erase(h);
    }
    EXPECT_EQ(seen.size(), decltype(t)::kMaxGeneration);
    EXPECT_EQ(t.insert(1), first);
}
