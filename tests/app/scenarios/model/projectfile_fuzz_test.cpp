// The loader under a seeded stream of damaged project files: whatever the
// bytes, it returns a checked store or a refusal, in bounded time.
#include "storefixture.h"

#include "scenarios/model/projectfile.h"

#include <gtest/gtest.h>
#include <random>

using namespace tw::scenarios;

namespace {

// One damage of the kinds a file meets: a byte changed, bytes cut out or
// doubled, a separator or an escape put where it does not belong, a digit
// turned into another.
QByteArray mutate(QByteArray t, std::mt19937 &rng)
{
    auto pick = [&rng](qsizetype n) { return std::uniform_int_distribution<qsizetype>(0, std::max<qsizetype>(0, n - 1))(rng); };
    const char inserts[] = {'\t', '\n', '\\', '\r', '0', '-', '9', '.', 'e', '\0', '\xff'};
    const int kinds = std::uniform_int_distribution<int>(1, 4)(rng);
    for (int k = 0; k < kinds; ++k) {
        const qsizetype at = pick(t.size());
        switch (std::uniform_int_distribution<int>(0, 6)(rng)) {
        case 0: t[at] = static_cast<char>(std::uniform_int_distribution<int>(0, 255)(rng)); break;
        case 1: t.remove(at, 1 + pick(400)); break;
        case 2: t.insert(at, t.mid(pick(t.size()), 1 + pick(3000))); break;
        case 3: t.insert(at, inserts[pick(sizeof inserts)]); break;
        case 4:
            if (t[at] >= '0' && t[at] <= '9')
                t[at] = static_cast<char>('0' + pick(10));
            break;
        case 5: t.truncate(at); break;
        default: {
            // A number of the header grown large.
            const qsizetype nl = t.indexOf('\n');
            if (nl > 0)
                t.insert(nl + 1, QByteArray::number(qint64(pick(1 << 30))) + '\t');
            break;
        }
        }
    }
    return t;
}

} // namespace

TEST(ProjectFileFuzz, DamagedFilesNeverCrashAndAcceptedOnesAreSound)
{
    const QByteArray good = ProjectFileText(fixture::sampleStore());
    std::mt19937 rng(20261215u);
    int accepted = 0;
    for (int i = 0; i < 3000; ++i) {
        const QByteArray damaged = mutate(good, rng);
        const LoadResult r = ParseProjectFile(damaged);
        if (!r.store) {
            ASSERT_FALSE(r.refusal.isEmpty()) << i;
            continue;
        }
        ++accepted;
        // What the loader lets through is a store every reader can walk.
        ASSERT_TRUE(CheckStore(*r.store).isEmpty()) << i;
        ASSERT_NE(FindBlock(*r.store, WorkingBlockName), 0) << i;
        for (int start = 1; start < r.store->Rows(); start += BlockRows) {
            const ScenarioValues v = ReadBlock(*r.store, start);
            ASSERT_GE(v.numLevels, 2) << i;
            ASSERT_LE(v.randomizedLevel, v.numLevels) << i;
        }
        const LoadResult again = ParseProjectFile(ProjectFileText(*r.store));
        ASSERT_TRUE(again.store.has_value()) << i;
    }
    // Some damage (inside free text) leaves a sound file: both paths ran.
    EXPECT_GT(accepted, 0);
    EXPECT_LT(accepted, 3000);
}
