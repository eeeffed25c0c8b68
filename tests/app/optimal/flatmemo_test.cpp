// The memo of the searches: every key it was given is found again, with its
// value, however far it has grown past the room it starts with.
#include "optimal/model/flatmemo.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

using tw::optimal::FlatMemo;

namespace {

using Key = std::array<int, 5>;

// Counts as a search meets them: neighbours that differ in one level.
Key KeyOf(int n) { return {0, 1 + n % 7, 1 + (n / 7) % 11, 1 + n / 77, 4954 + n % 3}; }

TEST(FlatMemo, FindsEveryKeyAgainAfterGrowing)
{
    // Past the first room (4,096 entries) and through several growths.
    for (int count : {4095, 4096, 4097, 8193, 40000}) {
        SCOPED_TRACE(count);
        FlatMemo<Key, std::int64_t> memo;
        for (int n = 0; n < count; ++n) {
            const auto [index, fresh] = memo.TryEmplace(KeyOf(n));
            ASSERT_TRUE(fresh) << n;
            ASSERT_EQ(index, static_cast<std::uint32_t>(n));
            memo[index] = 1000003LL * n;
        }
        ASSERT_EQ(memo.size(), static_cast<std::size_t>(count));
        for (int n = 0; n < count; ++n) {
            ASSERT_TRUE(memo.Contains(KeyOf(n))) << n;
            const auto [index, fresh] = memo.TryEmplace(KeyOf(n));
            ASSERT_FALSE(fresh) << n;
            ASSERT_EQ(index, static_cast<std::uint32_t>(n)) << n;
            ASSERT_EQ(memo[index], 1000003LL * n) << n;
        }
        EXPECT_FALSE(memo.Contains(KeyOf(count)));
        EXPECT_EQ(memo.size(), static_cast<std::size_t>(count));
    }
}

// The room a memo hands back is taken by the next one, emptied.
TEST(FlatMemo, ANewMemoKeepsNothingOfTheOneBefore)
{
    {
        FlatMemo<Key, std::int64_t> memo;
        for (int n = 0; n < 9000; ++n)
            memo[memo.TryEmplace(KeyOf(n)).first] = n;
    }
    FlatMemo<Key, std::int64_t> memo;
    EXPECT_EQ(memo.size(), 0u);
    for (int n = 0; n < 9000; ++n)
        ASSERT_FALSE(memo.Contains(KeyOf(n))) << n;
    for (int n = 0; n < 9000; ++n)
        ASSERT_TRUE(memo.TryEmplace(KeyOf(n)).second) << n;
}

} // namespace
