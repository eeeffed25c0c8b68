#include "temp_folder.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <cstdint>
#include <iterator>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <iostream>
#include <numbers>
#include <set>
#include <thread>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kntest;

namespace {

struct sigaction g_sigint_before {};

// The interpreter starts once for the whole executable.
class EngineEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        sigaction(SIGINT, nullptr, &g_sigint_before);
        ASSERT_EQ(knInitM(), 0);
    }
};

const auto *const g_environment = ::testing::AddGlobalTestEnvironment(new EngineEnvironment);

bool is_empty_matrix(kn_handle h)
{
    return knIsHandle(&h) && knGetM(&h) == 0 && knGetN(&h) == 0;
}

} // namespace

// ---- handles ---------------------------------------------------------------

TEST(KernovaHandles, LifeCycle)
{
    kn_handle h = knCreateDoubleMatrix(2, 3, 0);
    ASSERT_NE(h, 0);
    EXPECT_TRUE(knIsHandle(&h));
    EXPECT_EQ(knGetM(&h), 2);
    EXPECT_EQ(knGetN(&h), 3);
    EXPECT_EQ(knGetNumberOfDimensions(&h), 2);
    EXPECT_EQ(knGetNumberOfElements(&h), 6);
    EXPECT_EQ(knGetDimension(&h, 1), 2);
    EXPECT_EQ(knGetDimension(&h, 2), 3);
    EXPECT_EQ(knGetDimension(&h, 3), 1);
    EXPECT_EQ(knGetDimension(&h, 0), 0);
    EXPECT_EQ(knGetR2(&h, 2, 3), 0.0);
    EXPECT_FALSE(knIsComplex(&h));
    EXPECT_FALSE(knIsString(&h));
    EXPECT_FALSE(knIsLogical(&h));
    EXPECT_FALSE(knIsSparse(&h));

    kn_handle copy = h;
    knDestroyMatrix(&copy);
    EXPECT_FALSE(knIsHandle(&h));
}

TEST(KernovaHandles, StaleHandleIsRefused)
{
    kn_handle old = knCreateDoubleMatrix(1, 1, 0);
    knSetR1(&old, 1, 5.0);
    const kn_handle stale = old;
    knDestroyMatrix(&old);
    // Newer matrices may reuse the slot; the stale handle names none of them.
    std::vector<kn_handle> fresh;
    for (int i = 0; i < 50; ++i)
        fresh.push_back(knCreateDoubleMatrix(4, 4, 0));
    kn_handle s = stale;
    for (kn_handle f : fresh)
        EXPECT_NE(f, stale);
    EXPECT_FALSE(knIsHandle(&s));
    EXPECT_EQ(knGetM(&s), 0);
    EXPECT_TRUE(std::isnan(knGetR1(&s, 1)));
    knSetR1(&s, 1, 3.0);
    EXPECT_EQ(knClone(&s), 0);
    EXPECT_GT(knDirty(&s), 100);
    knDestroyMatrix(&s); // a second destroy does nothing
    for (kn_handle f : fresh) {
        EXPECT_EQ(knGetR2(&f, 1, 1), 0.0);
        knDestroyMatrix(&f);
    }
}

TEST(KernovaHandles, NoneAndNullAreHarmless)
{
    kn_handle none = 0;
    knDestroyMatrix(&none);
    knDestroyMatrix(nullptr);
    EXPECT_FALSE(knIsHandle(&none));
    EXPECT_FALSE(knIsHandle(nullptr));
    EXPECT_EQ(knGetN(nullptr), 0);
    EXPECT_TRUE(std::isnan(knGetR1(nullptr, 1)));
    EXPECT_EQ(knGetPr(&none), nullptr);
    knSetString(&none, 1);
    EXPECT_EQ(knCreateDoubleMatrix(-1, 2, 0), 0);
}

// Handle 0 answers as the empty matrix that knCreateDoubleMatrix (0, 0, 0)
// makes, wherever a matrix is taken in; the expected values are Octave's for
// x = [] (size (x), x + 1, [x, [1 2]], a(x), x(2, 3) = 5, x(0) = 5).
TEST(KernovaHandles, ZeroIsTheEmptyMatrixWhereverOneIsTakenIn)
{
    const auto described = [](kn_handle h) {
        std::string out = std::to_string(knGetM(&h)) + "x" + std::to_string(knGetN(&h)) + ":";
        for (int k = 1; k <= knGetNumberOfElements(&h); ++k)
            out += " " + std::to_string(static_cast<int>(knGetR1(&h, k)));
        return out;
    };
    kn_handle empty = knCreateDoubleMatrix(0, 0, 0);
    const std::int32_t live = knLiveMatrices();
    for (bool zero : {true, false}) {
        SCOPED_TRACE(zero ? "handle 0" : "an empty matrix");
        kn_handle x = zero ? 0 : empty;
        // An input the call owns: 0 itself, or a copy of the empty matrix.
        const auto input = [&] { return zero ? kn_handle{0} : knClone(&empty); };
        EXPECT_EQ(knGetNumberOfDimensions(&x), 2);
        EXPECT_EQ(knGetDimension(&x, 2), 0);
        EXPECT_EQ(knGetDimension(&x, 3), 1);
        EXPECT_EQ(knGetNumberOfElements(&x), 0);
        EXPECT_LE(knDirty(&x), 100);

        Call size = call(size_v, 1, {input()});
        ASSERT_EQ(size.status, 0) << size.message;
        EXPECT_EQ(described(size[0]), "1x2: 0 0");
        Call plus = call(plus_v, 1, {input(), scalar(1)});
        ASSERT_EQ(plus.status, 0) << plus.message;
        EXPECT_EQ(described(plus[0]), "0x0:");
        Call joined = call(horzcat_v, 1, {input(), matrix({{1, 2}})});
        ASSERT_EQ(joined.status, 0) << joined.message;
        EXPECT_EQ(described(joined[0]), "1x2: 1 2");

        kn_handle copy = knClone(&x);
        ASSERT_NE(copy, 0);
        EXPECT_NE(copy, empty);
        EXPECT_EQ(described(copy), "0x0:");
        knDestroyMatrix(&copy);

        kn_handle a = matrix({{1, 2, 3}});
        kn_handle part = knIndexRHS1(&a, &x);
        ASSERT_NE(part, 0);
        EXPECT_EQ(described(part), "0x0:");
        knDestroyMatrix(&part);

        // An assignment into x: into 0 it leaves the handle of the matrix
        // made; a refused one leaves 0 and nothing behind.
        kn_handle target = zero ? 0 : knClone(&empty);
        kn_handle five = scalar(5), two = scalar(2), three = scalar(3), nought = scalar(0);
        EXPECT_EQ(knIndexLHS2(&target, &five, &two, &three), 0);
        EXPECT_NE(target, 0);
        EXPECT_EQ(described(target), "2x3: 0 0 0 0 0 5");
        knDestroyMatrix(&target);
        target = zero ? 0 : knClone(&empty);
        EXPECT_NE(knIndexLHS1(&target, &five, &nought), 0);
        EXPECT_EQ(target == 0, zero);
        EXPECT_EQ(described(target), "0x0:");
        if (!zero)
            knDestroyMatrix(&target);
        for (kn_handle h : {a, five, two, three, nought})
            knDestroyMatrix(&h);
    }
    // No matrix that stood in for 0 is left.
    EXPECT_EQ(knLiveMatrices(), live);
    knDestroyMatrix(&empty);
}

TEST(KernovaHandles, CloneIsIndependent)
{
    kn_handle a = matrix({{1, 2}});
    kn_handle b = knClone(&a);
    ASSERT_NE(b, 0);
    EXPECT_NE(a, b);
    EXPECT_LE(knDirty(&b), 100);
    knSetR1(&b, 1, 9);
    EXPECT_EQ(knGetR1(&a, 1), 1);
    EXPECT_EQ(knGetR1(&b, 1), 9);
    knDestroyMatrix(&a);
    EXPECT_EQ(knGetR1(&b, 2), 2);
    knDestroyMatrix(&b);
}

// ---- elements --------------------------------------------------------------

TEST(KernovaElements, GetAndSetBySubscripts)
{
    kn_handle h = knCreateDoubleMatrix(2, 3, 0);
    knSetR2(&h, 2, 3, 7.5);
    knSetR1(&h, 2, -1);
    knSetR3(&h, 1, 2, 1, 4);
    EXPECT_EQ(knGetR1(&h, 6), 7.5);
    EXPECT_EQ(knGetR2(&h, 2, 1), -1);
    EXPECT_EQ(knGetR2(&h, 1, 2), 4);
    EXPECT_EQ(knGetR3(&h, 2, 3, 1), 7.5);
    EXPECT_EQ(knGetI2(&h, 2, 3), 0.0);
    EXPECT_FALSE(knIsComplex(&h));
    knDestroyMatrix(&h);
}

TEST(KernovaElements, BadSubscriptsAreSafe)
{
    kn_handle h = matrix({{1, 2, 3}, {4, 5, 6}});
    struct Case
    {
        int i, j, k;
        int count; // subscripts used
    };
    const Case cases[] = {
        {0, 0, 0, 1},  {7, 0, 0, 1},  {-1, 0, 0, 1}, {3, 1, 0, 2},  {1, 4, 0, 2},  {0, 1, 0, 2},
        {1, 1, 2, 3},  {3, 1, 1, 3},  {1, 0, 1, 3},  {2147483647, 1, 0, 2}, {1, -2147483647, 0, 2},
    };
    for (const Case &c : cases) {
        double got = 0;
        switch (c.count) {
        case 1:
            got = knGetR1(&h, c.i);
            knSetR1(&h, c.i, 99);
            knSetI1(&h, c.i, 99);
            break;
        case 2:
            got = knGetR2(&h, c.i, c.j);
            knSetR2(&h, c.i, c.j, 99);
            knSetI2(&h, c.i, c.j, 99);
            break;
        default:
            got = knGetR3(&h, c.i, c.j, c.k);
            knSetR3(&h, c.i, c.j, c.k, 99);
            knSetI3(&h, c.i, c.j, c.k, 99);
        }
        EXPECT_TRUE(std::isnan(got)) << c.i << "," << c.j << "," << c.k;
    }
    // Nothing was set and nothing grew.
    EXPECT_EQ(rows_of(h), (Rows{{1, 2, 3}, {4, 5, 6}}));
    EXPECT_FALSE(knIsComplex(&h));
    knDestroyMatrix(&h);
}

TEST(KernovaElements, ComplexParts)
{
    kn_handle c = knCreateDoubleMatrix(2, 2, 1);
    EXPECT_TRUE(knIsComplex(&c));
    knSetR2(&c, 1, 2, 3);
    knSetI2(&c, 1, 2, -4);
    EXPECT_EQ(knGetR2(&c, 1, 2), 3);
    EXPECT_EQ(knGetI2(&c, 1, 2), -4);
    EXPECT_EQ(knGetI1(&c, 1), 0);
    knDestroyMatrix(&c);

    kn_handle r = matrix({{1, 2}});
    knSetI1(&r, 2, 0); // an imaginary 0 leaves a real matrix real
    EXPECT_FALSE(knIsComplex(&r));
    knSetI1(&r, 2, 5);
    EXPECT_TRUE(knIsComplex(&r));
    EXPECT_EQ(knGetR1(&r, 2), 2);
    EXPECT_EQ(knGetI1(&r, 2), 5);
    EXPECT_EQ(knGetR1(&r, 1), 1);
    knDestroyMatrix(&r);
}

TEST(KernovaElements, PrGivesTheRealData)
{
    kn_handle h = matrix({{1, 3}, {2, 4}});
    double *p = knGetPr(&h);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[0], 1);
    EXPECT_EQ(p[3], 4);
    EXPECT_EQ(knGetPi(&h), nullptr);
    knDestroyMatrix(&h);
}

// IEEE special values as bit patterns: each must come back from the engine
// as it went, real and imaginary parts, whether a result comes with its
// reply (small) or is fetched after it (large).
TEST(KernovaElements, SpecialValuesCrossTheEngineBitForBit)
{
    const std::uint64_t patterns[] = {
        0x7ff8000000000000, // quiet NaN
        0xfff8000000000000, // negative quiet NaN
        0x7ff0000000000123, // signalling NaN with a payload
        0x7ff8dead0000beef, // quiet NaN with a payload
        0x7ff0000000000000, // +Inf
        0xfff0000000000000, // -Inf
        0x8000000000000000, // -0
        0x0000000000000001, // smallest denormal
        0x800fffffffffffff, // largest negative denormal
        0x0010000000000000, // smallest normal
    };
    constexpr int kPatterns = static_cast<int>(std::size(patterns));
    const auto value = [&](int k) { return std::bit_cast<double>(patterns[k % kPatterns]); };
    const auto bits = [](double x) { return std::bit_cast<std::uint64_t>(x); };
    struct Case
    {
        const char *what;
        int n;
        int complexity;
    };
    const Case cases[] = {{"small real", kPatterns, 0}, {"large real", 10000, 0},
                          {"small complex", kPatterns, 1}, {"large complex", 10000, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        kn_handle h = knCreateDoubleMatrix(1, c.n, c.complexity);
        for (int k = 0; k < c.n; ++k) {
            knSetR1(&h, k + 1, value(k));
            if (c.complexity)
                knSetI1(&h, k + 1, value(k + 3));
        }
        Call same = call(uplus_v, 1, {knClone(&h)});
        ASSERT_EQ(same.status, 0) << same.message;
        int wrong = 0;
        for (int k = 0; k < c.n; ++k) {
            wrong += bits(knGetR1(&same.out[0], k + 1)) != patterns[k % kPatterns];
            if (c.complexity)
                wrong += bits(knGetI1(&same.out[0], k + 1)) != patterns[(k + 3) % kPatterns];
        }
        EXPECT_EQ(wrong, 0);
        knDestroyMatrix(&h);
    }
}

TEST(KernovaElements, LogicalStaysLogical)
{
    Call eq = call(eq_v, 1, {matrix({{1, 2}}), matrix({{1, 1}})});
    ASSERT_EQ(eq.status, 0) << eq.message;
    kn_handle h = eq.out[0];
    ASSERT_TRUE(knIsLogical(&h));
    knSetR1(&h, 2, 1);
    EXPECT_TRUE(knIsLogical(&h));
    EXPECT_EQ(rows_of(h), (Rows{{1, 1}}));
    knSetR1(&h, 1, 2.5); // Octave's rule: a nonzero value is true
    EXPECT_TRUE(knIsLogical(&h));
    EXPECT_EQ(rows_of(h), (Rows{{1, 1}}));
}

// ---- character matrices ----------------------------------------------------

TEST(KernovaStrings, FlagMarksAndClears)
{
    kn_handle h = text("abc");
    EXPECT_TRUE(knIsString(&h));
    EXPECT_TRUE(knIsChar(&h));
    EXPECT_EQ(knGetM(&h), 1);
    EXPECT_EQ(knGetN(&h), 3);
    EXPECT_EQ(knGetR1(&h, 2), 'b');
    EXPECT_EQ(string_of(h), "abc");
    knSetR1(&h, 1, 'X'); // a character code keeps the matrix a string
    EXPECT_TRUE(knIsString(&h));
    EXPECT_EQ(string_of(h), "Xbc");
    knSetString(&h, 0);
    EXPECT_FALSE(knIsString(&h));
    EXPECT_EQ(rows_of(h), (Rows{{'X', 'b', 'c'}}));
    knSetString(&h, 7); // any nonzero marks
    EXPECT_TRUE(knIsString(&h));
    knDestroyMatrix(&h);
}

TEST(KernovaStrings, MatrixWithoutCodesStaysNumeric)
{
    kn_handle h = matrix({{65, NAN}});
    knSetString(&h, 1);
    EXPECT_FALSE(knIsString(&h));
    EXPECT_EQ(knGetR1(&h, 1), 65);
    knDestroyMatrix(&h);

    kn_handle e = knCreateDoubleMatrix(1, 0, 0);
    knSetString(&e, 1);
    EXPECT_TRUE(knIsString(&e));
    EXPECT_EQ(knGetNumberOfElements(&e), 0);
    knDestroyMatrix(&e);
}

// ---- indexing --------------------------------------------------------------

TEST(KernovaIndexing, RightHandSide)
{
    kn_handle a = matrix({{1, 2, 3}, {4, 5, 6}});
    kn_handle i = matrix({{2, 5}});
    kn_handle r = knIndexRHS1(&a, &i);
    EXPECT_EQ(rows_of(r), (Rows{{4, 3}}));
    knDestroyMatrix(&r);

    kn_handle two = scalar(2);
    kn_handle colon = text(":");
    r = knIndexRHS2(&a, &two, &colon);
    EXPECT_EQ(rows_of(r), (Rows{{4, 5, 6}}));
    knDestroyMatrix(&r);

    kn_handle one = scalar(1);
    r = knIndexRHS3(&a, &two, &two, &one);
    EXPECT_EQ(rows_of(r), (Rows{{5}}));
    knDestroyMatrix(&r);
    r = knIndexRHS4(&a, &one, &two, &one, &one);
    EXPECT_EQ(rows_of(r), (Rows{{2}}));
    knDestroyMatrix(&r);

    // Failures give no matrix.
    kn_handle far = scalar(7);
    kn_handle none = 0;
    EXPECT_EQ(knIndexRHS1(&a, &far), 0);
    EXPECT_EQ(knIndexRHS2(&a, &two, &far), 0);
    EXPECT_EQ(knIndexRHS1(&none, &one), 0);
    EXPECT_EQ(knIndexRHS1(&a, nullptr), 0);
    EXPECT_EQ(rows_of(a), (Rows{{1, 2, 3}, {4, 5, 6}}));
    for (kn_handle h : {a, i, two, colon, one, far})
        knDestroyMatrix(&h);
}

TEST(KernovaIndexing, LeftHandSide)
{
    kn_handle a = matrix({{1, 2, 3}, {4, 5, 6}});
    kn_handle v = scalar(9);
    kn_handle i = scalar(2);
    EXPECT_EQ(knIndexLHS1(&a, &v, &i), 0);
    EXPECT_EQ(rows_of(a), (Rows{{1, 2, 3}, {9, 5, 6}}));

    kn_handle row = matrix({{7, 8, 9}});
    kn_handle one = scalar(1);
    kn_handle colon = text(":");
    EXPECT_EQ(knIndexLHS2(&a, &row, &one, &colon), 0);
    EXPECT_EQ(rows_of(a), (Rows{{7, 8, 9}, {9, 5, 6}}));
    EXPECT_EQ(knIndexLHS3(&a, &v, &one, &one, &one), 0);
    EXPECT_EQ(knIndexLHS4(&a, &i, &one, &one, &one, &one), 0);
    EXPECT_EQ(knGetR1(&a, 1), 2);

    // Refused assignments leave the matrix as it was.
    kn_handle pair = matrix({{1, 2}});
    kn_handle none = 0;
    kn_handle negative = scalar(-1);
    EXPECT_NE(knIndexLHS2(&a, &pair, &one, &colon), 0);
    EXPECT_NE(knIndexLHS1(&a, &v, &negative), 0);
    EXPECT_NE(knIndexLHS1(&a, &none, &one), 0);
    EXPECT_NE(knIndexLHS1(&a, &v, nullptr), 0);
    EXPECT_EQ(rows_of(a), (Rows{{2, 8, 9}, {9, 5, 6}}));

    // A matrix assigned into itself.
    kn_handle b = matrix({{1, 2}});
    kn_handle both = matrix({{2, 1}});
    EXPECT_EQ(knIndexLHS1(&b, &b, &both), 0);
    EXPECT_EQ(rows_of(b), (Rows{{2, 1}}));
    for (kn_handle h : {a, v, i, row, one, colon, pair, negative, b, both})
        knDestroyMatrix(&h);
}

// ---- entry points ----------------------------------------------------------

TEST(KernovaEntryPoints, AcosOneOutput)
{
    Call c = call(acos_v, 1, {scalar(0.5)});
    ASSERT_EQ(c.status, 0) << c.message;
    EXPECT_NEAR(knGetR1(&c.out[0], 1), std::numbers::pi / 3, 1e-15);

    Call big = call(acos_v, 1, {scalar(2)});
    ASSERT_EQ(big.status, 0);
    EXPECT_TRUE(knIsComplex(&big.out[0]));
    EXPECT_NEAR(knGetR1(&big.out[0], 1), 0.0, 1e-15);
    EXPECT_NEAR(std::abs(knGetI1(&big.out[0], 1)), std::acosh(2.0), 1e-14);
}

TEST(KernovaEntryPoints, Log2TwoOutputs)
{
    Call c = call(log2_v, 2, {matrix({{8, 0.75}})});
    ASSERT_EQ(c.status, 0) << c.message;
    // x = f * 2^e with 0.5 <= |f| < 1
    EXPECT_EQ(rows_of(c[0]), (Rows{{0.5, 0.75}}));
    EXPECT_EQ(rows_of(c[1]), (Rows{{4, 0}}));

    Call one = call(log2_v, 1, {scalar(8)});
    EXPECT_EQ(knGetR1(&one.out[0], 1), 3);
}

TEST(KernovaEntryPoints, EigAndItsCompanions)
{
    const Rows a{{2, 1}, {1, 2}}; // eigenvalues 1 and 3
    Call c = call(eig_v, 2, {matrix(a)});
    ASSERT_EQ(c.status, 0) << c.message;
    const Rows v = rows_of(c[0]);
    const Rows d = rows_of(c[1]);
    EXPECT_NEAR(d[0][0], 1, 1e-14);
    EXPECT_NEAR(d[1][1], 3, 1e-14);
    EXPECT_EQ(d[0][1], 0);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) // A V = V D
            EXPECT_NEAR(a[i][0] * v[0][j] + a[i][1] * v[1][j], v[i][j] * d[j][j], 1e-14);

    Call dd = call(eig_D_v, 1, {matrix(a)});
    ASSERT_EQ(dd.status, 0) << dd.message;
    EXPECT_EQ(rows_of(dd[0]).size(), 2u);
    EXPECT_NEAR(rows_of(dd[0])[1][1], 3, 1e-14);

    Call values = call(eig_v, 1, {matrix(a)});
    EXPECT_EQ(knGetN(&values.out[0]), 1);
    EXPECT_NEAR(knGetR1(&values.out[0], 2), 3, 1e-14);

    Call lu = call(lu_U_v, 1, {matrix({{4, 3}, {6, 3}})});
    ASSERT_EQ(lu.status, 0) << lu.message;
    EXPECT_EQ(rows_of(lu[0]), (Rows{{6, 3}, {0, 1}}));
}

TEST(KernovaEntryPoints, Num2strGivesText)
{
    Call c = call(num2str_v, 2, {scalar(std::numbers::pi)});
    ASSERT_EQ(c.status, 0) << c.message;
    EXPECT_TRUE(knIsString(&c.out[0]));
    EXPECT_EQ(string_of(c[0]), "3.1416");
    // num2str gives one output; the second slot is a new empty matrix.
    EXPECT_TRUE(is_empty_matrix(c[1]));
    EXPECT_NE(c[0], c[1]);
}

TEST(KernovaEntryPoints, OctaveErrorBecomesMessage)
{
    Call c = call(horzcat_v, 1, {matrix({{1, 2}}), matrix({{1}, {2}})});
    EXPECT_GT(c.status, 0);
    EXPECT_NE(c.message.find("dimension mismatch"), std::string::npos) << c.message;
    EXPECT_EQ(c.out[0], 0); // nothing written on failure

    Call lasterr = call(lasterr_v, 1, {});
    ASSERT_EQ(lasterr.status, 0);
    EXPECT_EQ(string_of(lasterr[0]), c.message);
}

TEST(KernovaEntryPoints, LongMessageIsTruncated)
{
    char buffer[kKernovaMessageSize + 16];
    std::fill(std::begin(buffer), std::end(buffer), '#');
    kn_handle dir = text(std::string(3000, 'x'));
    kn_handle out = 0;
    const int status = chdir_v(buffer, 1, &out, 1, &dir);
    EXPECT_EQ(status, kKernovaMessageSize - 1);
    EXPECT_EQ(buffer[kKernovaMessageSize - 1], '\0');
    EXPECT_EQ(buffer[kKernovaMessageSize], '#');
    EXPECT_EQ(std::string(buffer).size(), static_cast<std::size_t>(status));
    knDestroyMatrix(&dir);
}

TEST(KernovaEntryPoints, QuitAndExitAreRefused)
{
    Call q = call(quit_v, 1, {});
    EXPECT_GT(q.status, 0);
    EXPECT_FALSE(q.message.empty());
    Call after = call(sin_v, 1, {scalar(0)});
    EXPECT_EQ(after.status, 0);
}

TEST(KernovaEntryPoints, OutputsAreCappedAndFilled)
{
    Call c = call(acos_v, 3, {scalar(1)});
    ASSERT_EQ(c.status, 0) << c.message;
    EXPECT_EQ(knGetR1(&c.out[0], 1), 0);
    EXPECT_TRUE(is_empty_matrix(c[1]));
    EXPECT_TRUE(is_empty_matrix(c[2]));
    EXPECT_NE(c[1], c[2]);

    // An m-file with fewer outputs than asked for is called with its own count.
    Call n = call(ellipke_v, 3, {scalar(0)});
    ASSERT_EQ(n.status, 0) << n.message;
    EXPECT_NEAR(knGetR1(&n.out[0], 1), std::numbers::pi / 2, 1e-15);
    EXPECT_NEAR(knGetR1(&n.out[1], 1), std::numbers::pi / 2, 1e-15);
    EXPECT_TRUE(is_empty_matrix(n[2]));

    // No output asked for: nothing is written.
    Call none = call(sin_v, 0, {scalar(1)});
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(none.out[0], 0);
}

TEST(KernovaEntryPoints, ManyOutputsAllDistinct)
{
    Call c = call(qz_v, 5, {matrix({{1, 2}, {3, 4}}), matrix({{5, 6}, {7, 9}})});
    ASSERT_EQ(c.status, 0) << c.message;
    std::set<kn_handle> seen(c.out.begin(), c.out.end());
    EXPECT_EQ(seen.size(), 5u);
    for (kn_handle h : c.out)
        EXPECT_TRUE(knIsHandle(&h));

    Call f = call(find_v, 3, {matrix({{0, 2}, {3, 0}})});
    ASSERT_EQ(f.status, 0) << f.message;
    EXPECT_EQ(rows_of(f[0]), (Rows{{2}, {1}}));
    EXPECT_EQ(rows_of(f[1]), (Rows{{1}, {2}}));
    EXPECT_EQ(rows_of(f[2]), (Rows{{3}, {2}}));
}

TEST(KernovaEntryPoints, InputsAreNeverChangedOrReused)
{
    kn_handle in = matrix({{3, 1, 2}});
    Call s = call(sort_v, 2, {in});
    ASSERT_EQ(s.status, 0) << s.message;
    EXPECT_EQ(rows_of(s[0]), (Rows{{1, 2, 3}}));
    EXPECT_EQ(rows_of(s[1]), (Rows{{2, 3, 1}}));
    EXPECT_EQ(rows_of(in), (Rows{{3, 1, 2}}));

    Call u = call(uplus_v, 1, {knClone(&in)});
    ASSERT_EQ(u.status, 0);
    EXPECT_NE(u[0], u.owned[0]);
    knDestroyMatrix(&u.out[0]);
    u.out[0] = 0;
    EXPECT_EQ(rows_of(u.owned[0]), (Rows{{3, 1, 2}}));
}

TEST(KernovaEntryPoints, BadCallsAreAnswered)
{
    Call missing = call(flops_v, 1, {scalar(1)});
    EXPECT_GT(missing.status, 0);
    EXPECT_EQ(missing.message, "flops: not available in this engine");

    char buffer[kKernovaMessageSize];
    kn_handle out = 0;
    kn_handle bogus = 0x12345;
    EXPECT_GT(acos_v(buffer, 1, &out, 1, &bogus), 0);
    EXPECT_EQ(out, 0);
    EXPECT_GT(acos_v(buffer, -1, &out, 0, nullptr), 0);
    EXPECT_GT(acos_v(buffer, 1, nullptr, 0, nullptr), 0);
    EXPECT_GT(acos_v(buffer, 1, &out, 1, nullptr), 0);
    std::vector<kn_handle> many(kKernovaMaxInputs + 1, 0);
    EXPECT_GT(horzcat_v(buffer, 1, &out, kKernovaMaxInputs + 1, many.data()), 0);
    EXPECT_GT(acos_v(nullptr, 1, &out, 0, nullptr), 0); // no buffer: status only
    EXPECT_EQ(out, 0);
}

TEST(KernovaEntryPoints, SixtyFourInputs)
{
    std::vector<kn_handle> in;
    for (int k = 1; k <= kKernovaMaxInputs; ++k)
        in.push_back(scalar(k));
    Call c = call(horzcat_v, 1, in);
    ASSERT_EQ(c.status, 0) << c.message;
    EXPECT_EQ(knGetN(&c.out[0]), kKernovaMaxInputs);
    EXPECT_EQ(knGetR1(&c.out[0], 64), 64);
}

TEST(KernovaEntryPoints, OctaveKindsAreReadable)
{
    Call eye = call(eye_v, 1, {scalar(3)}); // a diagonal matrix in Octave
    EXPECT_EQ(knGetR2(&eye.out[0], 2, 2), 1);
    EXPECT_EQ(knGetR2(&eye.out[0], 2, 3), 0);

    Call range = call(colon_v, 1, {scalar(1), scalar(5)});
    EXPECT_EQ(rows_of(range[0]), (Rows{{1, 2, 3, 4, 5}}));

    Call sparse = call(sparse_v, 1, {matrix({{0, 2}, {3, 0}})});
    EXPECT_TRUE(knIsSparse(&sparse.out[0]));
    EXPECT_EQ(knGetR2(&sparse.out[0], 2, 1), 3);
    EXPECT_EQ(knGetR2(&sparse.out[0], 1, 1), 0);

    Call eq = call(eq_v, 1, {scalar(1), scalar(1)});
    EXPECT_TRUE(knIsLogical(&eq.out[0]));
    EXPECT_EQ(knGetR1(&eq.out[0], 1), 1);

    Call i8 = call(muint8_v, 1, {matrix({{300, 2.4}})});
    EXPECT_EQ(rows_of(i8[0]), (Rows{{255, 2}}));

    Call set = call(optimset_v, 1, {}); // a structure: no elements to read
    EXPECT_EQ(set.status, 0) << set.message;
    EXPECT_TRUE(std::isnan(knGetR1(&set.out[0], 1)));
}

namespace {

// A result (or a matrix made here) that is sparse, huge or empty, and what
// it must answer: a sparse value is sized by what it stores, not by rows
// times columns; what cannot be held fails as out of memory; nothing ends
// the worker or loses the matrices made before.
struct Outsized
{
    const char *what;
    std::function<Call()> make;
    std::int32_t rows, cols; // -1 for a call that must fail
    double stored;           // nnz of the result; -1 for none asked
};

// One matrix made by knCreateDoubleMatrix: 0 and no new handle when it
// cannot be had.
Call created(std::int32_t rows, std::int32_t cols)
{
    const std::int32_t before = knLiveMatrices();
    Call c;
    c.out = {knCreateDoubleMatrix(rows, cols, 0)};
    EXPECT_EQ(c.out[0], 0);
    EXPECT_EQ(knLiveMatrices(), before) << "a failed create left a handle";
    c.status = c.out[0] == 0 ? 1 : 0;
    c.message = "out of memory";
    return c;
}

const Outsized kOutsized[] = {
    {"speye(200000)", [] { return call(speye_v, 1, {scalar(200000)}); }, 200000, 200000, 200000},
    {"sparse(1e6, 1e6)", [] { return call(sparse_v, 1, {scalar(1e6), scalar(1e6)}); }, 1000000, 1000000, 0},
    {"spalloc(1e6, 1e6, 10)", [] { return call(spalloc_v, 1, {scalar(1e6), scalar(1e6), scalar(10)}); }, 1000000,
     1000000, 0},
    {"colon(1, 1e11)", [] { return call(colon_v, 1, {scalar(1), scalar(1e11)}); }, -1, -1, -1},
    {"zeros(0, 5)", [] { return call(zeros_v, 1, {scalar(0), scalar(5)}); }, 0, 5, -1},
    // 80 GB, which the allocation refuses; and a size past what the
    // channel carries at all.
    {"knCreateDoubleMatrix(1e5, 1e5)", [] { return created(100000, 100000); }, -1, -1, -1},
    {"knCreateDoubleMatrix(2e9, 2e9)", [] { return created(2000000000, 2000000000); }, -1, -1, -1},
};

} // namespace

TEST(KernovaEntryPoints, SparseHugeAndEmptyResultsAreAnswered)
{
    kn_handle kept = matrix({{1, 2, 3}});
    for (const Outsized &o : kOutsized) {
        SCOPED_TRACE(o.what);
        Call c = o.make();
        if (o.rows < 0) {
            EXPECT_GT(c.status, 0);
            EXPECT_NE(c.message.find("out of memory"), std::string::npos) << c.message;
        } else {
            EXPECT_EQ(c.status, 0) << c.message;
            EXPECT_EQ(knGetM(&c.out[0]), o.rows);
            EXPECT_EQ(knGetN(&c.out[0]), o.cols);
        }
        if (o.stored >= 0) {
            EXPECT_EQ(knIsSparse(&c.out[0]), 1);
            Call n = call(nnz_v, 1, {knClone(&c.out[0])});
            EXPECT_EQ(n.status, 0) << n.message;
            EXPECT_EQ(knGetR1(&n.out[0], 1), o.stored);
            // An element read from the engine's copy: the diagonal of speye.
            EXPECT_EQ(knGetR2(&c.out[0], o.rows, o.cols), o.stored > 0 ? 1.0 : 0.0);
            EXPECT_EQ(knGetR2(&c.out[0], 1, o.cols), 0.0);
        }
        // The matrix made before is still there, in the same worker.
        EXPECT_EQ(knIsHandle(&kept), 1);
        EXPECT_EQ(rows_of(kept), (Rows{{1, 2, 3}}));
        Call sum = call(plus_v, 1, {knClone(&kept), scalar(1)});
        EXPECT_EQ(sum.status, 0) << sum.message;
        EXPECT_EQ(rows_of(sum.out[0]), (Rows{{2, 3, 4}}));
        // Made again for the next row, had it been lost.
        if (knIsHandle(&kept) == 0)
            kept = matrix({{1, 2, 3}});
    }
    knDestroyMatrix(&kept);
}

// A matrix larger than the channel's ring goes to the engine and comes back
// whole, every element bit for bit, and again with every change since,
// through knSetR1 or through a pointer knGetPr handed out.
TEST(KernovaEntryPoints, ALargeMatrixCrossesWholeEachWay)
{
    constexpr int n = (1 << 20) + 3; // 8 MB and a little more
    std::vector<double> sent(n);
    for (int k = 0; k < n; ++k)
        sent[k] = std::bit_cast<double>(0x3ff0000000000000ull + 2654435761ull * k);
    kn_handle a = knCreateDoubleMatrix(1, n, 0);
    double *p = knGetPr(&a);
    ASSERT_NE(p, nullptr);
    std::copy(sent.begin(), sent.end(), p);
    const auto comes_back = [&](const char *after) {
        SCOPED_TRACE(after);
        Call c = call(uplus_v, 1, {knClone(&a)});
        ASSERT_EQ(c.status, 0) << c.message;
        const double *q = knGetPr(&c.out[0]);
        ASSERT_NE(q, nullptr);
        int wrong = 0;
        for (int k = 0; k < n; ++k)
            wrong += std::bit_cast<std::uint64_t>(q[k]) != std::bit_cast<std::uint64_t>(sent[k]);
        EXPECT_EQ(wrong, 0);
    };
    comes_back("written through knGetPr");
    comes_back("unchanged");
    // The pointer stays the matrix's own: a write through it after a call
    // reaches the engine at the next.
    p[3] = sent[3] = 9.25;
    comes_back("written again through the pointer taken first");
    knSetR1(&a, 7, sent[6] = -3.5);
    comes_back("knSetR1");
    knGetPr(&a)[n - 1] = sent[n - 1] = 42;
    comes_back("written through knGetPr taken again");
    knDestroyMatrix(&a);
}

namespace {

// Element k of the j-th large argument: every bit pattern distinct.
double large_element(int j, std::int64_t k)
{
    return std::bit_cast<double>(0x3ff0000000000000ull + 2654435761ull * static_cast<std::uint64_t>(k) + (j << 20));
}

struct LargeArguments
{
    const char *what;
    std::vector<std::int64_t> counts; // elements of each argument, in order
};

// 8 MB is past the ring; 64 MiB is the most that goes through the library's
// shared region at once, 256 MiB the most that goes as a memfd of its own.
const LargeArguments kLargeArguments[] = {
    {"three of 8 MB, one call", {1 << 20, 1 << 20, 1 << 20}},
    {"two of 40 MB, one call", {5 << 20, 5 << 20}},
    {"one of 72 MB", {9 << 20}},
    {"small, large, small", {10, 2 << 20, 10}},
    {"ten of 8 MB: more than the region holds at once", std::vector<std::int64_t>(10, 1 << 20)},
};

} // namespace

// Several large arguments of one call cross one after the other, each to
// the worker before the call, by whichever way each fits: the result holds
// every element of each, in order, bit for bit.
TEST(KernovaEntryPoints, LargeArgumentsOfOneCallCrossWhole)
{
    for (const LargeArguments &row : kLargeArguments) {
        SCOPED_TRACE(row.what);
        std::vector<kn_handle> in;
        std::int64_t total = 0;
        for (std::size_t j = 0; j < row.counts.size(); ++j) {
            const std::int64_t n = row.counts[j];
            kn_handle a = knCreateDoubleMatrix(1, static_cast<std::int32_t>(n), 0);
            double *p = knGetPr(&a);
            ASSERT_NE(p, nullptr);
            for (std::int64_t k = 0; k < n; ++k)
                p[k] = large_element(static_cast<int>(j), k);
            in.push_back(a);
            total += n;
        }
        Call c = call(horzcat_v, 1, in);
        ASSERT_EQ(c.status, 0) << c.message;
        ASSERT_EQ(knGetN(&c.out[0]), total);
        const double *q = knGetPr(&c.out[0]);
        ASSERT_NE(q, nullptr);
        std::int64_t wrong = 0, at = 0;
        for (std::size_t j = 0; j < row.counts.size(); ++j)
            for (std::int64_t k = 0; k < row.counts[j]; ++k)
                wrong += std::bit_cast<std::uint64_t>(q[at++]) !=
                         std::bit_cast<std::uint64_t>(large_element(static_cast<int>(j), k));
        EXPECT_EQ(wrong, 0);
    }
}

TEST(KernovaEngine, StartsOnceOnly)
{
    Call fail = call(horzcat_v, 1, {matrix({{1, 2}}), matrix({{1}, {2}})});
    ASSERT_GT(fail.status, 0);
    EXPECT_EQ(knInitM(), 0);
    EXPECT_EQ(knInitM(), 0);
    // The interpreter kept its state: a restarted one would have no last error.
    Call lasterr = call(lasterr_v, 1, {});
    EXPECT_EQ(string_of(lasterr[0]), fail.message);
    EXPECT_EQ(knExitM(), 0);
    Call after = call(sin_v, 1, {scalar(0)});
    EXPECT_EQ(after.status, 0);
}

TEST(KernovaEngine, LeavesTheHostsInterruptHandlerAlone)
{
    struct sigaction now {};
    sigaction(SIGINT, nullptr, &now);
    EXPECT_EQ(now.sa_handler, g_sigint_before.sa_handler);
}

TEST(KernovaEngine, FiguresAreInvisibleGnuplotFigures)
{
    Call fig = call(figure_v, 1, {});
    ASSERT_EQ(fig.status, 0) << fig.message;
    Call visible = call(mget_v, 1, {knClone(&fig.out[0]), text("visible")});
    ASSERT_EQ(visible.status, 0) << visible.message;
    EXPECT_EQ(string_of(visible[0]), "off");
    Call toolkit = call(mget_v, 1, {knClone(&fig.out[0]), text("__graphics_toolkit__")});
    EXPECT_EQ(string_of(toolkit[0]), "gnuplot");
    Call close = call(figure_close_v, 1, {knClone(&fig.out[0])});
    EXPECT_EQ(close.status, 0) << close.message;
}

// Axes need the engine's figure font; without it every plot fails with
// "ft_text_renderer: invalid bounding box".
TEST(KernovaEngine, PlotDrawsALineOnNewAxes)
{
    Call fig = call(figure_v, 1, {});
    ASSERT_EQ(fig.status, 0) << fig.message;
    Call line = call(plot_v, 1, {matrix({{1, 2, 3}})});
    ASSERT_EQ(line.status, 0) << line.message;
    Call type = call(mget_v, 1, {knClone(&line.out[0]), text("type")});
    ASSERT_EQ(type.status, 0) << type.message;
    EXPECT_EQ(string_of(type[0]), "line");
    Call close = call(figure_close_v, 1, {knClone(&fig.out[0])});
    EXPECT_EQ(close.status, 0) << close.message;
}

TEST(KernovaEngine, OctaveOutputStaysOffTheTerminal)
{
    std::fflush(stdout);
    std::fflush(stderr);
    std::cout.flush();
    std::cerr.flush();
    const TempFolder folder("kernova-out");
    const int file = open((folder / "out").c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    ASSERT_GE(file, 0);
    const int out = dup(1), err = dup(2);
    dup2(file, 1);
    dup2(file, 2);
    {
        Call p = call(printf_v, 0, {text("kernova-printed\n")});
        Call w = call(inv_v, 1, {matrix({{1, 1}, {1, 1}})}); // warns: singular
        EXPECT_EQ(p.status, 0) << p.message;
        EXPECT_EQ(w.status, 0) << w.message;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    std::cout.flush();
    std::cerr.flush();
    dup2(out, 1);
    dup2(err, 2);
    close(out);
    close(err);
    const off_t size = lseek(file, 0, SEEK_END);
    close(file);
    EXPECT_EQ(size, 0);
}

TEST(KernovaEngine, CallsFromSeveralThreadsAreSerialised)
{
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t, &wrong] {
            for (int k = 0; k < 25; ++k) {
                const double x = 0.01 * (t * 25 + k);
                kn_handle in = scalar(x);
                char buffer[kKernovaMessageSize];
                kn_handle out = 0;
                if (acos_v(buffer, 1, &out, 1, &in) != 0 || std::abs(knGetR1(&out, 1) - std::acos(x)) > 1e-15)
                    ++wrong;
                knDestroyMatrix(&in);
                knDestroyMatrix(&out);
            }
        });
    for (auto &t : threads)
        t.join();
    EXPECT_EQ(wrong, 0);
}

// A child the host forks has a worker of its own: the parent's matrices are
// lost to it, its own calls are answered, and the parent's worker and
// matrices are untouched by it.
TEST(KernovaEngine, AForkedChildHasAWorkerOfItsOwn)
{
    kn_handle kept = scalar(5);
    Call before = call(plus_v, 1, {knClone(&kept), scalar(1)});
    ASSERT_EQ(before.status, 0) << before.message;
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        int wrong = 0;
        wrong += knIsHandle(&kept) != 0;
        char message[kKernovaMessageSize];
        kn_handle out = 0;
        kn_handle given[] = {kept, kept};
        wrong += plus_v(message, 1, &out, 2, given) == 0;
        kn_handle own[] = {knCreateDoubleMatrix(1, 1, 0), knCreateDoubleMatrix(1, 1, 0)};
        knSetR1(&own[0], 1, 2);
        knSetR1(&own[1], 1, 3);
        wrong += plus_v(message, 1, &out, 2, own) != 0 || knGetR1(&out, 1) != 5;
        _exit(wrong);
    }
    int status = -1;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(knGetR1(&kept, 1), 5);
    Call after = call(plus_v, 1, {knClone(&kept), scalar(1)});
    ASSERT_EQ(after.status, 0) << after.message;
    EXPECT_EQ(knGetR1(&after.out[0], 1), 6);
    knDestroyMatrix(&kept);
}

namespace {

// A row of n elements 1, 2, ..., n, set one by one as a client would.
kn_handle counting(std::int32_t n)
{
    kn_handle h = knCreateDoubleMatrix(1, n, 0);
    for (std::int32_t k = 1; k <= n; ++k)
        knSetR1(&h, k, k);
    return h;
}

// Large enough to cross through the library's region, not its ring.
constexpr std::int32_t kLarge = 1 << 20;
// 1 + 2 + ... + kLarge, by Gauss's formula.
constexpr double kLargeSum = static_cast<double>(std::int64_t{kLarge} * (kLarge + 1) / 2);

// The sum the engine gives of m; NaN when the call failed.
double sum_of(kn_handle m)
{
    Call c = call(sum_v, 1, {knClone(&m)});
    EXPECT_EQ(c.status, 0) << c.message;
    return c.status == 0 ? knGetR1(&c.out[0], 1) : std::nan("");
}

// The descriptors of this process that /proc shows as a memfd of the
// given name.
std::vector<int> memfds_named(const std::string &name)
{
    std::vector<int> found;
    for (const auto &link : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        const std::string target = std::filesystem::read_symlink(link.path(), ec).string();
        if (target.rfind("/memfd:" + name + " ", 0) == 0)
            found.push_back(std::stoi(link.path().filename().string()));
    }
    return found;
}

// How many mappings of this process are of a memfd of the given name.
int mappings_named(const std::string &name)
{
    std::ifstream maps("/proc/self/maps");
    int n = 0;
    for (std::string line; std::getline(maps, line);)
        n += line.find("/memfd:" + name + " ") != std::string::npos;
    return n;
}

// Ends every process this one started (the engine's worker and spawner)
// and waits for each to have ended, leaving it for the library to reap.
void end_every_child()
{
    const std::vector<pid_t> started = children();
    for (pid_t p : started)
        kill(p, SIGKILL);
    for (pid_t p : started) {
        siginfo_t info{};
        waitid(P_PID, static_cast<id_t>(p), &info, WEXITED | WNOWAIT);
    }
}

// A file of this test's own, open under TMPDIR and already unlinked.
int own_file()
{
    const char *tmp = std::getenv("TMPDIR");
    std::string name = std::string(tmp && *tmp ? tmp : "/tmp") + "/kernova-ownXXXXXX";
    const int fd = mkstemp(name.data());
    if (fd >= 0)
        unlink(name.c_str());
    return fd;
}

} // namespace

// The client puts a file of its own at the number of the library's region,
// and the worker is lost: the library closes nothing of the client's, and
// the fresh worker takes large calls as before.
TEST(KernovaEngine, AFileTheClientPutsAtTheRegionsNumberIsNeverClosed)
{
    kn_handle big = counting(kLarge);
    ASSERT_EQ(sum_of(big), kLargeSum);
    knDestroyMatrix(&big);
    const std::vector<int> region = memfds_named("kernova-region");
    ASSERT_EQ(region.size(), 1u);
    const int mine = own_file();
    ASSERT_GE(mine, 0);
    struct stat before{};
    ASSERT_EQ(fstat(mine, &before), 0);
    ASSERT_EQ(dup2(mine, region[0]), region[0]);
    close(mine);
    end_every_child();
    kn_handle again = counting(kLarge);
    EXPECT_EQ(sum_of(again), kLargeSum);
    knDestroyMatrix(&again);
    struct stat after{};
    EXPECT_EQ(fstat(region[0], &after), 0) << "the client's file was closed";
    EXPECT_TRUE(after.st_dev == before.st_dev && after.st_ino == before.st_ino) << "another file is at its number";
    close(region[0]);
}

// After fork the child's library holds nothing of its parent's channel: its
// first large call starts a worker of its own, and it then holds one region
// (descriptor and mapping) and one mapping of rings. The parent's worker
// and its matrices go on as before.
TEST(KernovaEngine, AForkedChildKeepsNothingOfItsParentsChannel)
{
    kn_handle big = counting(kLarge);
    ASSERT_EQ(sum_of(big), kLargeSum);
    struct Seen
    {
        double sum = 0;
        int region_fds = -1, region_maps = -1, ring_maps = -1;
    };
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        Seen seen;
        kn_handle own = counting(kLarge);
        kn_handle in[] = {own};
        kn_handle out = 0;
        char message[kKernovaMessageSize];
        seen.sum = sum_v(message, 1, &out, 1, in) == 0 ? knGetR1(&out, 1) : -1;
        seen.region_fds = static_cast<int>(memfds_named("kernova-region").size());
        seen.region_maps = mappings_named("kernova-region");
        seen.ring_maps = mappings_named("kernova-rings");
        const bool told = write(report[1], &seen, sizeof seen) == static_cast<ssize_t>(sizeof seen);
        _exit(told ? 0 : 1);
    }
    close(report[1]);
    Seen seen;
    const ssize_t got = read(report[0], &seen, sizeof seen);
    close(report[0]);
    int status = -1;
    waitpid(pid, &status, 0);
    ASSERT_EQ(got, static_cast<ssize_t>(sizeof seen));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(seen.sum, kLargeSum);
    EXPECT_EQ(seen.region_fds, 1);
    EXPECT_EQ(seen.region_maps, 1);
    EXPECT_EQ(seen.ring_maps, 1);
    // The parent's matrix, in its worker and here.
    EXPECT_EQ(sum_of(big), kLargeSum);
    EXPECT_EQ(knGetR1(&big, kLarge), kLarge);
    knDestroyMatrix(&big);
}
