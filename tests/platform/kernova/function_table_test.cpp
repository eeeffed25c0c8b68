/*
 * Checks the table in kernova_functions.def against fixed expectations and against the built
 * library. The table is expanded once into a shared list of rows, and each test walks that list:
 * the first three compare slots, output counts and Octave names with known values, and the last
 * two go on to the library itself, looking up the exported symbols and calling the entry points
 * that have no Octave counterpart.
 */
#include "test_support.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <map>
#include <set>
#include <string>
#include <vector>

using namespace kntest;

namespace {

struct Row
{
    int slot;
    std::string name;
    int outputs;
    // Empty when Octave has no such function; the entry point then answers with a message only.
    std::string octave;
    int nargout;
    // Counts from 1: which of the Octave function's outputs a companion such as eig_D hands back.
    int take;
    kn_entry_point entry;
};

const std::vector<Row> &rows()
{
    // Each table line becomes one Row: acos gives the string "acos" and the address of acos_v, so
    // an entry without a matching function fails to build.
    static const std::vector<Row> r = {
#define KN_FUNCTION(slot, name, outputs, octave, nargout, take) {slot, #name, outputs, octave, nargout, take, name##_v},
#include "kernova_functions.def"
    };
    return r;
}

} // namespace

TEST(KernovaFunctionTable, HasTheLibrarysFunctionsInSlotOrder)
{
    const auto &r = rows();
    ASSERT_EQ(r.size(), 502u);
    std::set<std::string> names;
    for (std::size_t k = 0; k < r.size(); ++k) {
        names.insert(r[k].name);
        if (k > 0) {
            EXPECT_LT(r[k - 1].slot, r[k].slot) << r[k].name;
        }
        // line (slot 270) shows a message and has no entry point.
        EXPECT_NE(r[k].slot, 270);
        // Slots 10 to 513 are 504 numbers; without 270 and 506 that leaves 502, so 502 strictly
        // rising slots must fill every one.
        EXPECT_GE(r[k].slot, 10);
        EXPECT_LE(r[k].slot, 513);
        EXPECT_NE(r[k].slot, 506) << "CreateMatrix has no entry point";
    }
    EXPECT_EQ(names.size(), 502u);

    // A name absent from the table reads as slot 0 here, which matches no expected value.
    std::map<std::string, int> slot;
    for (const Row &row : r)
        slot[row.name] = row.slot;
    const std::pair<const char *, int> known[] = {
        {"acos", 10},     {"atan2", 25},  {"airy", 16},  {"finite", 166}, {"is_scalar", 239}, {"log2", 275},
        {"mabs", 288},    {"msin", 319},  {"num2str", 336}, {"rat", 383}, {"sin", 416},     {"zoom", 505},
        {"lsqnonneg", 507}, {"mline", 508}, {"mmax", 509}, {"mmin", 510}, {"mprint", 511}, {"optimget", 512},
        {"optimset", 513},
    };
    for (const auto &[name, s] : known)
        EXPECT_EQ(slot[name], s) << name;
}

TEST(KernovaFunctionTable, OutputCountsAreTheLibrarys)
{
    std::map<int, int> count;
    std::map<std::string, int> outputs;
    for (const Row &row : rows()) {
        ++count[row.outputs];
        outputs[row.name] = row.outputs;
    }
    // The counts add up to 502, so every row falls in one of these groups.
    EXPECT_EQ(count, (std::map<int, int>{{0, 13}, {1, 439}, {2, 35}, {3, 12}, {4, 2}, {5, 1}}));
    const std::pair<const char *, int> known[] = {
        {"log2", 2}, {"qz", 5},      {"ind2sub", 4}, {"getimage", 4}, {"find", 3},  {"ginput", 3},
        {"num2str", 2}, {"helpwin", 0}, {"vbsave", 0}, {"eig_D", 1},  {"unique", 3}, {"sin", 1},
    };
    for (const auto &[name, n] : known)
        EXPECT_EQ(outputs[name], n) << name;
}

TEST(KernovaFunctionTable, PrefixesAndSuffixesMapToPlainFunctions)
{
    std::map<std::string, const Row *> by;
    for (const Row &row : rows())
        by[row.name] = &row;
    const std::pair<const char *, const char *> plain[] = {
        {"mabs", "abs"},   {"stdM", "std"},       {"randM", "rand"},   {"pascalM", "pascal"}, {"munion", "union"},
        {"mline", "line"}, {"deleteM", "delete"}, {"msqrt", "sqrt"},   {"acos", "acos"},      {"is_vector", "isvector"},
    };
    for (const auto &[name, octave] : plain)
        EXPECT_EQ(by[name]->octave, octave) << name;
    // eig_D asks eig for two outputs, [V, D], and keeps the second.
    EXPECT_EQ(by["eig_D"]->octave, "eig");
    EXPECT_EQ(by["eig_D"]->nargout, 2);
    EXPECT_EQ(by["eig_D"]->take, 2);
    EXPECT_EQ(by["svd_W"]->take, 3);
    EXPECT_EQ(by["lu_L"]->take, 1);
    EXPECT_EQ(by["acos"]->nargout, 0);
}

TEST(KernovaFunctionTable, EveryEntryPointIsExported)
{
    void *lib = dlopen(KERNOVA_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    int found = 0;
    for (const Row &row : rows()) {
        void *sym = dlsym(lib, (row.name + "_v").c_str());
        EXPECT_NE(sym, nullptr) << row.name;
        // The exported symbol must be the very function this test is linked to, not just one of
        // the same name.
        EXPECT_EQ(sym, reinterpret_cast<void *>(row.entry)) << row.name;
        found += sym != nullptr;
    }
    EXPECT_EQ(found, 502);
    for (const char *routine : {"knInitM", "knCreateDoubleMatrix", "knIndexLHS4", "knIsHandle", "knGetPi"})
        EXPECT_NE(dlsym(lib, routine), nullptr) << routine;
    dlclose(lib);
}

TEST(KernovaFunctionTable, FunctionsOctaveLacksAnswerWithAMessage)
{
    int lacking = 0;
    for (const Row &row : rows()) {
        if (!row.octave.empty())
            continue;
        ++lacking;
        // Asks for one output even where the table says 0, so out[0] shows that a refused call
        // writes no handle.
        Call c = call(row.entry, std::max(row.outputs, 1), {});
        EXPECT_EQ(c.message, row.name + ": not available in this engine");
        EXPECT_EQ(c.out[0], 0);
    }
    // Without this the test would pass even if no row had an empty Octave name.
    EXPECT_GT(lacking, 0);
}
