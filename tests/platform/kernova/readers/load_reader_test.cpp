// The engine's readers of loaded files, without an engine: files written by
// hand as Octave 7.3's save ("-text") writes each type, read back value for
// value; hostile files refused with the reason; plain tables of numbers.
#include "readers/load_reading.h"
#include "readers/number_table_reader.h"
#include "readers/text_format_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include <octave/Cell.h>
#include <octave/lo-ieee.h>
#include <octave/oct-map.h>

using kernova::LoadRefusal;
using kernova::read_number_table;
using kernova::read_text_format;

namespace {

// Stands for an infinite element in the expected lists. Infinities compare equal to themselves, so
// unlike NaN they need no branch of their own in the comparisons below.
const double kInf = std::numeric_limits<double>::infinity();

// The one value a file holds.
octave_value only(const std::string &file, const std::string &name = "x")
{
    // A refusal leaves this function as a LoadRefusal. The test over the saved types catches it
    // for each row and goes on with the next; the other callers let it leave the test body.
    const auto values = read_text_format(file);
    // A function that returns a value cannot use ASSERT_EQ, which returns nothing, so a wrong
    // count is only recorded here and the empty case is left by hand before values[0] is touched.
    EXPECT_EQ(values.size(), 1u);
    if (values.empty())
        return octave_value();
    // A wrong name is recorded but the value is still handed back, so the caller's checks of class
    // and elements run as well. Files whose value is not called x need the second argument.
    EXPECT_EQ(values[0].name, name);
    return values[0].value;
}

// Turns the reader's LoadRefusal into its text, in which the callers search for the reason they
// expect. The values read are dropped, and an exception of another type passes through.
std::string refusal(const std::string &file)
{
    try {
        read_text_format(file);
    } catch (const LoadRefusal &r) {
        return r.what();
    }
    return "";
}

// Writes the two lines that open a value, then the body, which must bring its own line ends. For
// example named("scalar", "3\n") gives "# name: x", "# type: scalar" and "3", each on a line. The
// result can be joined to another for a file of several values, or go into the body of a cell or
// struct, where the name is then "<cell-element>" or the field's.
std::string named(const std::string &type, const std::string &rest, const std::string &name = "x")
{
    return "# name: " + name + "\n# type: " + type + "\n" + rest;
}

// Copies the dimensions into a vector, which can be compared with a braced list and which gtest
// prints when they differ. A scalar gives {1, 1}, since Octave values have at least two
// dimensions.
std::vector<octave_idx_type> dims(const octave_value &v)
{
    std::vector<octave_idx_type> d;
    for (int k = 0; k < v.ndims(); ++k)
        d.push_back(v.dims()(k));
    return d;
}

// Class, dimensions and the elements in column order; NaN matches NaN.
template <class T>
void expect_elements(const octave_value &v, const std::string &cls, std::vector<octave_idx_type> d,
                     std::vector<T> elements)
{
    // The element type the caller chose also says whether the value must be complex. A complex
    // value that came back real therefore fails even where all its imaginary parts are zero.
    constexpr bool complex = std::is_same_v<T, Complex>;
    EXPECT_EQ(v.class_name(), cls);
    EXPECT_EQ(dims(v), d);
    EXPECT_EQ(v.iscomplex(), complex);
    // One conversion to complex doubles serves each class compared here: integers, singles, truth
    // values, and sparse or diagonal matrices, which become full, so their expected lists must
    // spell out the zeros. Integers past 2^53 can be rounded on this way; the int64 and uint64
    // rows compare as integers instead.
    const ComplexNDArray a = v.complex_array_value();
    // Stops before the loop, which would otherwise index past the end of the expected list. ASSERT
    // leaves only this function; the calling test runs on.
    ASSERT_EQ(a.numel(), static_cast<octave_idx_type>(elements.size()));
    for (octave_idx_type k = 0; k < a.numel(); ++k) {
        const Complex want(elements[k]);
        // This takes -0 and 0 as equal, so the sign of a zero goes unseen here.
        // ComplexStaysComplexWithTheSignsOfItsZeros compares bits for that reason.
        EXPECT_EQ(a(k).imag(), want.imag()) << k;
        if (std::isnan(want.real()))
            EXPECT_TRUE(std::isnan(a(k).real())) << k;
        else
            EXPECT_EQ(a(k).real(), want.real()) << k;
    }
}

// Fixes the element type to double. A braced list such as {1, 3, 2} gives the template nothing to
// deduce its type from, so callers could not pass one to expect_elements directly. It also demands
// that the value is not complex.
void expect_real(const octave_value &v, const std::string &cls, std::vector<octave_idx_type> d,
                 std::vector<double> elements)
{
    expect_elements(v, cls, std::move(d), std::move(elements));
}

// The same for complex elements, each written as {real, imaginary}. The value must still be
// complex, even if each imaginary part in the list is zero.
void expect_complex(const octave_value &v, const std::string &cls, std::vector<octave_idx_type> d,
                    std::vector<Complex> elements)
{
    expect_elements(v, cls, std::move(d), std::move(elements));
}

// chars holds the elements in column order, not row by row: the two rows "ab" and "cd" are
// expected as "acbd". double_quoted tells Octave's two kinds of text apart, which otherwise hold
// the same characters.
void expect_text(const octave_value &v, bool double_quoted, std::vector<octave_idx_type> d, const std::string &chars)
{
    EXPECT_TRUE(v.is_string());
    EXPECT_EQ(v.is_dq_string(), double_quoted);
    EXPECT_EQ(dims(v), d);
    const charNDArray c = v.char_array_value();
    // Built with its length, because the array's data carries no promise of a closing zero byte.
    EXPECT_EQ(std::string(c.data(), c.numel()), chars);
}

// One row of the table below: a label for the trace, the file's text, and the checks for its
// value. The check is a function because each type needs other accessors; it runs twice, each time
// on a freshly read value, so it must not keep state.
struct Saved
{
    const char *what;
    std::string file;
    std::function<void(const octave_value &)> check;
};

} // namespace

// Each row goes through only() and then its own check, so a new type needs just a new row. The
// blank lines that end the bodies are part of what is tested: the reader has to get past them,
// also where they pile up after nested cells.
TEST(KernovaLoadReader, EveryDataTypeAsSaveWritesItComesBackValueForValue)
{
    // With "# rows" and "# columns" the file lists a matrix row by row while the expected list
    // goes down the columns: 1 2 / 3 4.5 becomes {1, 3, 2, 4.5}. With "# ndims" the file is
    // already in column order, so 1 to 8 stay as they are. In the permutation row the numbers 3,
    // 1, 2 give the row of the one in each column, hence {0,0,1, 1,0,0, 0,1,0}.
    const Saved saved[] = {
        {"a matrix", named("matrix", "# rows: 2\n# columns: 2\n 1 2\n 3 4.5\n\n\n"),
         [](const octave_value &v) { expect_real(v, "double", {2, 2}, {1, 3, 2, 4.5}); }},
        {"a scalar", named("scalar", "3\n\n\n"), [](const octave_value &v) { expect_real(v, "double", {1, 1}, {3}); }},
        {"NA", named("scalar", "NA\n\n\n"),
         [](const octave_value &v) { EXPECT_TRUE(__lo_ieee_is_NA(v.double_value())); }},
        {"Inf, -Inf, NaN and an exponent", named("matrix", "# rows: 1\n# columns: 4\n Inf -Inf NaN -2.5e-3\n\n\n"),
         [](const octave_value &v) { expect_real(v, "double", {1, 4}, {kInf, -kInf, NAN, -2.5e-3}); }},
        {"an empty matrix of 0 by 3", named("matrix", "# rows: 0\n# columns: 3\n\n\n"),
         [](const octave_value &v) { expect_real(v, "double", {0, 3}, {}); }},
        {"a matrix of 2 by 2 by 2", named("matrix", "# ndims: 3\n 2 2 2\n 1\n 2\n 3\n 4\n 5\n 6\n 7\n 8\n\n\n"),
         [](const octave_value &v) { expect_real(v, "double", {2, 2, 2}, {1, 2, 3, 4, 5, 6, 7, 8}); }},
        {"a complex matrix", named("complex matrix", "# rows: 2\n# columns: 2\n (1,2) (3,0)\n (-Inf,0) (NaN,0)\n\n\n"),
         [](const octave_value &v) {
             // Read down the columns: the second element is the first of the file's second line,
             // (-Inf,0), and (3,0) comes third.
             expect_complex(v, "double", {2, 2}, {{1, 2}, {-kInf, 0}, {3, 0}, {NAN, 0}});
         }},
        {"a complex scalar", named("complex scalar", "(2,-3)\n\n\n"),
         [](const octave_value &v) { expect_complex(v, "double", {1, 1}, {{2, -3}}); }},
        {"a complex matrix of 1 by 2 by 2", named("complex matrix", "# ndims: 3\n 1 2 2\n (0,1)\n (0,2)\n (0,3)\n (0,4)\n\n\n"),
         [](const octave_value &v) { expect_complex(v, "double", {1, 2, 2}, {{0, 1}, {0, 2}, {0, 3}, {0, 4}}); }},
        {"numbers past the range of a single", named("float matrix", "# rows: 1\n# columns: 3\n 1e39 -1e39 1e-50\n\n\n"),
         [](const octave_value &v) { expect_real(v, "single", {1, 3}, {kInf, -kInf, 0}); }},
        {"a single matrix", named("float matrix", "# rows: 1\n# columns: 2\n 1.5 2\n\n\n"),
         [](const octave_value &v) {
             expect_real(v, "single", {1, 2}, {1.5, 2});
             EXPECT_TRUE(v.is_single_type());
         }},
        {"a single scalar of 0.1", named("float scalar", "0.100000001\n\n\n"),
         [](const octave_value &v) {
             EXPECT_TRUE(v.is_single_type());
             // Compared as a float. Widened to double, 0.1f is not 0.1, so expect_real with 0.1
             // would fail on a value read correctly.
             EXPECT_EQ(v.float_value(), 0.1f);
         }},
        {"a single complex matrix", named("float complex matrix", "# rows: 1\n# columns: 2\n (1,1) (2,0)\n\n\n"),
         [](const octave_value &v) {
             expect_complex(v, "single", {1, 2}, {{1, 1}, {2, 0}});
             EXPECT_TRUE(v.is_single_type());
         }},
        {"a single complex scalar", named("float complex scalar", "(1,-1)\n\n\n"),
         [](const octave_value &v) {
             expect_complex(v, "single", {1, 1}, {{1, -1}});
             EXPECT_TRUE(v.is_single_type());
         }},
        {"an int8 matrix at both ends", named("int8 matrix", "# ndims: 2\n 1 2\n -128\n 127\n\n\n"),
         [](const octave_value &v) { expect_real(v, "int8", {1, 2}, {-128, 127}); }},
        {"an int16 matrix", named("int16 matrix", "# ndims: 2\n 2 1\n -32768\n 32767\n\n\n"),
         [](const octave_value &v) { expect_real(v, "int16", {2, 1}, {-32768, 32767}); }},
        {"an int32 scalar", named("int32 scalar", "-2147483648\n\n\n"),
         [](const octave_value &v) { expect_real(v, "int32", {1, 1}, {-2147483648.0}); }},
        {"an int64 matrix at its lowest", named("int64 matrix", "# ndims: 2\n 1 2\n -9223372036854775808\n 5\n\n\n"),
         [](const octave_value &v) {
             EXPECT_EQ(v.class_name(), "int64");
             // Read as int64 to keep the comparison exact; the first element is -2^63, whose
             // positive counterpart does not fit the type.
             const int64NDArray a = v.int64_array_value();
             EXPECT_EQ(a(0).value(), std::numeric_limits<std::int64_t>::min());
             EXPECT_EQ(a(1).value(), 5);
         }},
        {"a uint8 scalar", named("uint8 scalar", "7\n\n\n"),
         [](const octave_value &v) { expect_real(v, "uint8", {1, 1}, {7}); }},
        {"a uint16 matrix of 2 by 2 by 1", named("uint16 matrix", "# ndims: 3\n 1 1 2\n 0\n 65535\n\n\n"),
         [](const octave_value &v) { expect_real(v, "uint16", {1, 1, 2}, {0, 65535}); }},
        {"a uint32 scalar", named("uint32 scalar", "4294967295\n\n\n"),
         [](const octave_value &v) { expect_real(v, "uint32", {1, 1}, {4294967295.0}); }},
        {"a uint64 scalar at its highest", named("uint64 scalar", "18446744073709551615\n\n\n"),
         [](const octave_value &v) {
             EXPECT_EQ(v.class_name(), "uint64");
             // 18446744073709551615 is 2^64 - 1, which no double holds; the nearest one is 2^64. A
             // reader that went through double could not give this value exactly, and a comparison
             // in doubles would not notice.
             EXPECT_EQ(v.uint64_scalar_value().value(), std::numeric_limits<std::uint64_t>::max());
         }},
        {"a truth value", named("bool", "1\n\n\n"),
         [](const octave_value &v) {
             EXPECT_TRUE(v.islogical());
             expect_real(v, "logical", {1, 1}, {1});
         }},
        {"a truth matrix", named("bool matrix", "# rows: 2\n# columns: 2\n 1 0\n 0 1\n\n\n"),
         [](const octave_value &v) { expect_real(v, "logical", {2, 2}, {1, 0, 0, 1}); }},
        {"a truth matrix of 2 by 1 by 2", named("bool matrix", "# ndims: 3\n 2 1 2\n 1\n 0\n 1\n 1\n\n\n"),
         [](const octave_value &v) { expect_real(v, "logical", {2, 1, 2}, {1, 0, 1, 1}); }},
        {"a double-quoted text", named("string", "# elements: 1\n# length: 2\nab\n\n\n"),
         [](const octave_value &v) { expect_text(v, true, {1, 2}, "ab"); }},
        {"a single-quoted text", named("sq_string", "# elements: 1\n# length: 2\ncd\n\n\n"),
         [](const octave_value &v) { expect_text(v, false, {1, 2}, "cd"); }},
        {"a text of two rows", named("string", "# elements: 2\n# length: 2\nab\n# length: 2\ncd\n\n\n"),
         [](const octave_value &v) { expect_text(v, true, {2, 2}, "acbd"); }},
        {"a text holding what looks like keywords and a line end",
         named("string", "# elements: 1\n# length: 27\n# type: function handle\n@()\n\n\n"),
         [](const octave_value &v) { expect_text(v, true, {1, 27}, "# type: function handle\n@()"); }},
        {"an empty text", named("string", "# elements: 0\n\n\n"),
         [](const octave_value &v) { expect_text(v, true, {0, 0}, ""); }},
        {"a text of 1 by 2 by 2", named("sq_string", "# ndims: 3\n 1 2 2\nabab\n\n\n"),
         [](const octave_value &v) { expect_text(v, false, {1, 2, 2}, "abab"); }},
        {"a null matrix", named("null_matrix", "# rows: 0\n# columns: 0\n\n\n"),
         [](const octave_value &v) { expect_real(v, "double", {0, 0}, {}); }},
        {"a null text", named("null_string", "# elements: 0\n\n\n"),
         [](const octave_value &v) { expect_text(v, true, {0, 0}, ""); }},
        {"a null single-quoted text", named("null_sq_string", "# elements: 0\n\n\n"),
         [](const octave_value &v) { expect_text(v, false, {0, 0}, ""); }},
        {"a cell of 2 by 2 with a cell inside",
         named("cell", "# rows: 2\n# columns: 2\n# name: <cell-element>\n# type: scalar\n1\n\n\n"
                       "# name: <cell-element>\n# type: cell\n# rows: 1\n# columns: 1\n# name: <cell-element>\n"
                       "# type: scalar\n2\n\n\n\n\n\n"
                       "# name: <cell-element>\n# type: string\n# elements: 1\n# length: 1\nx\n\n\n"
                       "# name: <cell-element>\n# type: null_matrix\n# rows: 0\n# columns: 0\n\n\n\n\n\n"),
         [](const octave_value &v) {
             ASSERT_TRUE(v.iscell());
             EXPECT_EQ(dims(v), (std::vector<octave_idx_type>{2, 2}));
             // The four elements fill the cell down its columns: the scalar is (0, 0), the inner
             // cell (1, 0), the text (0, 1) and the null matrix (1, 1).
             const Cell c = v.cell_value();
             expect_real(c(0, 0), "double", {1, 1}, {1});
             ASSERT_TRUE(c(1, 0).iscell());
             expect_real(c(1, 0).cell_value()(0), "double", {1, 1}, {2});
             expect_text(c(0, 1), true, {1, 1}, "x");
             expect_real(c(1, 1), "double", {0, 0}, {});
         }},
        {"an empty cell of 0 by 2", named("cell", "# rows: 0\n# columns: 2\n\n\n\n\n"),
         [](const octave_value &v) {
             EXPECT_TRUE(v.iscell());
             EXPECT_EQ(dims(v), (std::vector<octave_idx_type>{0, 2}));
         }},
        {"a scalar struct holding a cell",
         named("scalar struct", "# ndims: 2\n 1 1\n# length: 2\n# name: a\n# type: scalar\n1\n\n\n"
                                "# name: b\n# type: cell\n# rows: 1\n# columns: 1\n# name: <cell-element>\n"
                                "# type: scalar\n2\n\n\n\n\n\n\n\n"),
         [](const octave_value &v) {
             ASSERT_TRUE(v.isstruct());
             EXPECT_EQ(v.class_name(), "struct");
             const octave_scalar_map m = v.scalar_map_value();
             ASSERT_EQ(m.nfields(), 2);
             // The fields must keep the file's order, since Octave shows and numbers them by it;
             // finding them by name alone would not test that.
             EXPECT_EQ(m.fieldnames()(0), "a");
             EXPECT_EQ(m.fieldnames()(1), "b");
             expect_real(m.getfield("a"), "double", {1, 1}, {1});
             ASSERT_TRUE(m.getfield("b").iscell());
             expect_real(m.getfield("b").cell_value()(0), "double", {1, 1}, {2});
         }},
        {"a struct array of 1 by 2",
         named("struct", "# ndims: 2\n 1 2\n# length: 1\n# name: x\n# type: cell\n# rows: 1\n# columns: 2\n"
                         "# name: <cell-element>\n# type: scalar\n1\n\n\n\n"
                         "# name: <cell-element>\n# type: string\n# elements: 1\n# length: 1\nq\n\n\n\n\n\n\n\n"),
         [](const octave_value &v) {
             ASSERT_TRUE(v.isstruct());
             EXPECT_EQ(dims(v), (std::vector<octave_idx_type>{1, 2}));
             // A struct array is saved field by field, each field as a cell with the array's
             // dimensions. So the two elements of x are one cell of 1 by 2, and the types inside
             // may differ: a scalar, then a text.
             const octave_map m = v.map_value();
             ASSERT_EQ(m.nfields(), 1);
             expect_real(m.contents("x")(0), "double", {1, 1}, {1});
             expect_text(m.contents("x")(1), true, {1, 1}, "q");
         }},
        {"a sparse matrix", named("sparse matrix", "# nnz: 2\n# rows: 3\n# columns: 4\n1 2 5\n3 2 6\n\n\n"),
         [](const octave_value &v) {
             ASSERT_TRUE(v.issparse());
             EXPECT_EQ(v.nnz(), 2);
             // The file gives row, column and value counted from 1. In three rows, "1 2 5" lands
             // at place (2-1)*3 + (1-1) = 3 of the column order and "3 2 6" at place 5, which is
             // where 5 and 6 stand in this list.
             expect_real(v, "double", {3, 4}, {0, 0, 0, 5, 0, 6, 0, 0, 0, 0, 0, 0});
         }},
        {"a sparse complex matrix", named("sparse complex matrix", "# nnz: 1\n# rows: 2\n# columns: 2\n1 1 (1,2)\n\n\n"),
         [](const octave_value &v) {
             ASSERT_TRUE(v.issparse());
             expect_complex(v, "double", {2, 2}, {{1, 2}, {0, 0}, {0, 0}, {0, 0}});
         }},
        {"a sparse truth matrix", named("sparse bool matrix", "# nnz: 2\n# rows: 2\n# columns: 2\n1 1 1\n2 2 1\n\n\n"),
         [](const octave_value &v) {
             ASSERT_TRUE(v.issparse());
             expect_real(v, "logical", {2, 2}, {1, 0, 0, 1});
         }},
        {"a sparse matrix of 100000 by 100000 with one element",
         named("sparse matrix", "# nnz: 1\n# rows: 100000\n# columns: 100000\n3 4 7\n\n\n"),
         [](const octave_value &v) {
             // Only sparse accessors are used here: expect_real would make the full matrix of
             // 10^10 elements. The file's "3 4 7" counts from 1, so the element is found at (2,
             // 3).
             EXPECT_EQ(dims(v), (std::vector<octave_idx_type>{100000, 100000}));
             EXPECT_EQ(v.sparse_matrix_value()(2, 3), 7);
             EXPECT_EQ(v.nnz(), 1);
         }},
        {"a diagonal matrix", named("diagonal matrix", "# rows: 3\n# columns: 3\n1\n2\n3\n\n\n"),
         [](const octave_value &v) { expect_real(v, "double", {3, 3}, {1, 0, 0, 0, 2, 0, 0, 0, 3}); }},
        {"a complex diagonal matrix", named("complex diagonal matrix", "# rows: 2\n# columns: 2\n(1,1)\n(2,0)\n\n\n"),
         [](const octave_value &v) { expect_complex(v, "double", {2, 2}, {{1, 1}, {0, 0}, {0, 0}, {2, 0}}); }},
        {"a single diagonal matrix of 2 by 3", named("float diagonal matrix", "# rows: 2\n# columns: 3\n1\n2\n\n\n"),
         [](const octave_value &v) { expect_real(v, "single", {2, 3}, {1, 0, 0, 2, 0, 0}); }},
        {"a single complex diagonal matrix",
         named("float complex diagonal matrix", "# rows: 1\n# columns: 1\n(0,5)\n\n\n"),
         [](const octave_value &v) { expect_complex(v, "single", {1, 1}, {{0, 5}}); }},
        {"the permutation eye(3)([2 3 1],:)", named("permutation matrix", "# size: 3\n# orient: c\n3\n1\n2\n\n\n"),
         [](const octave_value &v) { expect_real(v, "double", {3, 3}, {0, 0, 1, 1, 0, 0, 0, 1, 0}); }},
        {"the range 1:5", named("double_range", "# base, limit, increment\n1 5 1\n\n\n"),
         [](const octave_value &v) { expect_real(v, "double", {1, 5}, {1, 2, 3, 4, 5}); }},
        {"the range 0:0.5:2", named("range", "# base, limit, increment\n0 2 0.5\n\n\n"),
         [](const octave_value &v) { expect_real(v, "double", {1, 5}, {0, 0.5, 1, 1.5, 2}); }},
    };
    for (const Saved &s : saved) {
        SCOPED_TRACE(s.what);
        try {
            // The value is read twice from the same text, without and then with a leading line, so
            // that a body which depends on being first in the file would show up.
            s.check(only(s.file));
            // The header save writes first changes nothing.
            s.check(only("# Created by Octave 7.3.0, Wed Dec 16 20:06:04 2026 UTC <root@vm>\n" + s.file));
        } catch (const LoadRefusal &r) {
            // Caught inside the loop, so that one refused type is reported under its label and the
            // rows after it still run.
            ADD_FAILURE() << r.what();
        }
    }
}

TEST(KernovaLoadReader, ValuesComeInTheFilesOrderWithTheirNames)
{
    // b comes before a, so a reader that sorted by name would fail. "global matrix" is read as a
    // plain matrix with the flag set; the prefix is not part of the type.
    const auto values = read_text_format(named("scalar", "1\n\n\n", "b") + named("global matrix", "# rows: 1\n# columns: 1\n 2\n\n\n", "a"));
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0].name, "b");
    EXPECT_FALSE(values[0].global);
    EXPECT_EQ(values[1].name, "a");
    EXPECT_TRUE(values[1].global);
    expect_real(values[1].value, "double", {1, 1}, {2});
}

// Each refused file must name the reason it was refused for, so a file that fails on some other
// check does not pass the test.
TEST(KernovaLoadReader, WhatIsNoDataOrNotAsSaveWritesItIsRefused)
{
    const std::string handle = "@<anonymous>\n@() figure_marker_code\n\n\n";
    struct Hostile
    {
        const char *what;
        std::string file;
        // Part of the message, not the whole of it: the test searches for it.
        std::string reason;
    };
    const std::string data = kernova::kLoadDataOnly, large = kernova::kLoadTooLarge;
    // Builds 20,000 cells, each in the one before. Every round ends in the name line of its
    // element, and the next round's type line completes it, so the first round types c itself and
    // the last line added types the innermost scalar. A reader that calls itself for each level
    // needs a bound, or such a small file could use up the stack.
    std::string deep = "# name: c\n";
    for (int k = 0; k < 20000; ++k)
        deep += "# type: cell\n# rows: 1\n# columns: 1\n# name: <cell-element>\n";
    deep += "# type: scalar\n1\n";
    // Integers beyond their width are refused, although Octave's own conversion would saturate
    // them, while a single past its range becomes infinite in the test above. The global handle
    // expects the same text as the plain one, as the prefix is taken off first. Three dimensions
    // of 2147483647 give about 10^28 elements, so a product in 64 bits would wrap around and might
    // look small; the size check has to see that.
    const Hostile hostile[] = {
        {"a function handle", named("function handle", handle), "type 'function handle'; " + data},
        {"a global function handle", named("global function handle", handle), "type 'function handle'; " + data},
        {"an inline function", named("inline function", "# nargs: 1\nx\nfigure_marker_code\nx\n\n"), "type 'inline function'"},
        {"an object", named("object", "# classname: system\n# length: 0\n\n"), "type 'object'"},
        {"a function handle in a cell",
         named("cell", "# rows: 1\n# columns: 1\n" + named("function handle", handle, "<cell-element>")), "type 'function handle'"},
        {"a function handle in a struct's field",
         named("scalar struct", "# ndims: 2\n 1 1\n# length: 1\n" + named("function handle", handle, "f")), "type 'function handle'"},
        {"a type line after a comment mark and a line end", "# name: f\n#\ntype: function handle\n" + handle, data},
        {"a type keyword after a comment mark and a digit", "# name: f\n#1type: function handle\n" + handle, data},
        {"a type line after two marks", "# name: f\n##\ntype: function handle\n" + handle, data},
        {"a type line after %", "# name: f\n%\ntype: function handle\n" + handle, data},
        {"a type keyword after % and a digit", "# name: f\n%7type: function handle\n" + handle, data},
        {"lines ended by carriage returns", "# name: f\r\n# type: scalar\r\n1\r\n", data},
        {"a type line written loosely", "# name: f\n#  TYPE :  scalar\n1\n", data},
        {"a type keyword in the middle of a line", "# name: f\nx # type: scalar\n1\n", data},
        {"a hidden type line in a cell's element",
         named("cell", "# rows: 1\n# columns: 1\n# name: <cell-element>\n#\ntype: function handle\n" + handle, "c"), data},
        {"a hidden type line in a struct's field",
         named("scalar struct", "# ndims: 2\n 1 1\n# length: 1\n# name: a\n#1type: function handle\n" + handle, "s"), data},
        {"a text declared shorter than it is", named("string", "# elements: 1\n# length: 1\nx#\nname: f\n"), data},
        {"a second value behind a scalar on its line", named("scalar", "1 2\n"), data},
        {"a matrix with a number missing", named("matrix", "# rows: 2\n# columns: 2\n 1 2\n 3\n"), data},
        {"a matrix without its columns line", named("matrix", "# rows: 1\n" + named("scalar", "5\n")), data},
        {"a name that is no variable's", named("scalar", "1\n", "x # type: string"), data},
        {"a cell element under another name", named("cell", "# rows: 1\n# columns: 1\n" + named("scalar", "1\n", "y")), data},
        {"an int8 beyond its width", named("int8 scalar", "128\n"), data},
        {"a uint8 below zero", named("uint8 matrix", "# ndims: 2\n 1 1\n -1\n"), data},
        {"a truth value of 2", named("bool", "2\n"), data},
        {"a sparse element out of order", named("sparse matrix", "# nnz: 2\n# rows: 2\n# columns: 2\n1 2 1\n1 1 1\n"), data},
        {"a sparse element outside", named("sparse matrix", "# nnz: 1\n# rows: 2\n# columns: 2\n3 1 1\n"), data},
        {"a permutation taking a place twice", named("permutation matrix", "# size: 2\n# orient: c\n1\n1\n"), data},
        {"a range without its numbers", named("double_range", "# base, limit, increment\n# name: s\n"),
         "failed to load range constant"},
        {"a huge int8 matrix in a small file", named("int8 matrix", "# ndims: 2\n 100000 100000\n 1\n"), large},
        {"a huge matrix", named("matrix", "# rows: 100000\n# columns: 100000\n 1\n"), large},
        {"a huge matrix by dimensions past 2^64", named("matrix", "# ndims: 3\n 2147483647 2147483647 2147483647\n 1\n"), large},
        {"a huge cell", named("cell", "# rows: 100000\n# columns: 100000\n"), large},
        {"a huge sparse count", named("sparse matrix", "# nnz: 1000000000\n# rows: 100000\n# columns: 100000\n1 1 1\n"), large},
        {"a huge struct", named("struct", "# ndims: 2\n 100000 100000\n# length: 0\n"), large},
        {"a huge text", named("string", "# elements: 1\n# length: 1000000\nab\n"), large},
        {"a huge diagonal", named("diagonal matrix", "# rows: 100000\n# columns: 100000\n1\n"), large},
        {"a huge permutation", named("permutation matrix", "# size: 100000\n# orient: c\n1\n"), large},
        {"cells nested 20,000 deep", deep, "nests cells and structs more than 256 deep"},
    };
    for (const Hostile &h : hostile) {
        SCOPED_TRACE(h.what);
        const std::string r = refusal(h.file);
        // The actual message is printed on failure, which shows whether the file was refused for
        // another reason.
        EXPECT_NE(r.find(h.reason), std::string::npos) << r;
    }
}

// The other side of the bound that the 20,000 cells exceed: exactly kDeepestNesting cells around a
// scalar still load. Together they catch a limit that is off by one on the strict side, or gone.
TEST(KernovaLoadReader, CellsNestedAsDeepAsAllowedLoad)
{
    std::string file = "# name: c\n";
    for (int k = 0; k < kernova::kDeepestNesting; ++k)
        file += "# type: cell\n# rows: 1\n# columns: 1\n# name: <cell-element>\n";
    file += "# type: scalar\n1\n";
    octave_value v = only(file, "c");
    // Takes off one cell a round. The check comes first because cell_value on something that is no
    // cell is an error, and k then tells at which depth the nesting broke.
    for (int k = 0; k < kernova::kDeepestNesting; ++k) {
        ASSERT_TRUE(v.iscell()) << k;
        v = v.cell_value()(0);
    }
    expect_real(v, "double", {1, 1}, {1});
}

TEST(KernovaLoadReader, PlainTablesOfNumbers)
{
    struct Table
    {
        const char *what;
        std::string file;
        // Written line by line as in the file and compared by row and column, not in the column
        // order used by expect_elements.
        std::vector<std::vector<double>> rows;
    };
    // In "1 2\r\n3 4\r5 6" the pair ends one line, not two, the lone carriage return ends another,
    // and the last line needs no end: three rows. The text format above refuses carriage returns,
    // so the two readers differ here on purpose of this table. NA is only checked to be a NaN in
    // this test; its bits are compared in a later one.
    const Table tables[] = {
        {"blanks", "1 2 3\n4 5 6\n", {{1, 2, 3}, {4, 5, 6}}},
        {"a % comment line", "% counts\n1.5 2\n3 4e2\n", {{1.5, 2}, {3, 400}}},
        {"a # comment line and trailing comments", "# counts\n1 2 # first\n3 4 % second\n", {{1, 2}, {3, 4}}},
        {"commas, tabs and blank lines", "1,2\t3\n\n  4 ,5,\t6  \n", {{1, 2, 3}, {4, 5, 6}}},
        {"carriage returns", "1 2\r\n3 4\r5 6", {{1, 2}, {3, 4}, {5, 6}}},
        {"Inf, NaN and NA", "Inf -Inf\nNaN NA\n", {{kInf, -kInf}, {NAN, NAN}}},
        {"as printf's %E writes them", "1.500000E+00 INF\n-INF NAN\n", {{1.5, kInf}, {-kInf, NAN}}},
        {"Inf, NaN and NA in any letter case", "inf iNF -Nan\nna nA +NaN\n", {{kInf, kInf, NAN}, {NAN, NAN, NAN}}},
        {"Infinity in any letter case", "Infinity -infinity INFINITY\n", {{kInf, -kInf, kInf}}},
        // As the C library reads them: past the largest double infinite,
        // below the smallest zero, a denormal as itself.
        {"numbers past the range of a double", "1e400 -1e400\n1e-400 4.9406564584124654e-324\n",
         {{kInf, -kInf}, {0, std::numeric_limits<double>::denorm_min()}}},
    };
    for (const Table &t : tables) {
        SCOPED_TRACE(t.what);
        try {
            const Matrix m = read_number_table(t.file);
            ASSERT_EQ(m.rows(), static_cast<octave_idx_type>(t.rows.size()));
            // Takes the width from the first expected row, so each entry needs at least one row
            // and all its rows equally long. Both sizes are asserted before m is indexed.
            ASSERT_EQ(m.cols(), static_cast<octave_idx_type>(t.rows[0].size()));
            for (std::size_t i = 0; i < t.rows.size(); ++i)
                for (std::size_t j = 0; j < t.rows[i].size(); ++j) {
                    if (std::isnan(t.rows[i][j]))
                        EXPECT_TRUE(std::isnan(m(i, j)));
                    else
                        EXPECT_EQ(m(i, j), t.rows[i][j]);
                }
        } catch (const LoadRefusal &r) {
            ADD_FAILURE() << r.what();
        }
    }
    // The counterpart of refusal() for the table reader. Both returns build a std::string, since a
    // lambda's deduced return type must be the same at each of them.
    const auto refused = [](const std::string &file) {
        try {
            read_number_table(file);
        } catch (const LoadRefusal &r) {
            return std::string(r.what());
        }
        return std::string();
    };
    // The second line has one number where the first has two. The message gives both counts, and a
    // short row is refused rather than filled up.
    EXPECT_NE(refused("1 2\n3\n").find("has 1 numbers, the lines before it 2"), std::string::npos);
    // A line that starts with % is a comment to this reader, whatever it says, so the refusal
    // comes from the line after it, which is no number.
    EXPECT_NE(refused("%name: f\n@<anonymous>\n").find(kernova::kLoadDataOnly), std::string::npos);
    EXPECT_NE(refused("% nothing\n\n").find("holds no numbers"), std::string::npos);
    EXPECT_NE(refused("1 0x10\n").find(kernova::kLoadDataOnly), std::string::npos);
    // Only the whole words: what from_chars would also take is no number.
    EXPECT_NE(refused("1 infinit\n").find(kernova::kLoadDataOnly), std::string::npos);
    EXPECT_NE(refused("1 nan(1)\n").find(kernova::kLoadDataOnly), std::string::npos);
    EXPECT_NE(refused("1 Inf5\n").find(kernova::kLoadDataOnly), std::string::npos);
}

// The folder and the last extension go, so "a.b.c" keeps "a.b" and becomes a_b. Characters that a
// variable's name cannot hold become underscores, as in my_data. An X goes in front where the rest
// is still no valid name: "1st" starts with a digit, "for" is a keyword.
TEST(KernovaLoadReader, ATableIsNamedAsLoadNamesIt)
{
    EXPECT_EQ(kernova::table_name("/a/b/my-data.txt"), "my_data");
    EXPECT_EQ(kernova::table_name("t.txt"), "t");
    EXPECT_EQ(kernova::table_name("~/1st.dat"), "X1st");
    EXPECT_EQ(kernova::table_name("for.txt"), "Xfor");
    EXPECT_EQ(kernova::table_name("a.b.c"), "a_b");
}

// The bits of a double.
std::uint64_t bits(double x)
{
    std::uint64_t b = 0;
    // Copying the bytes is the defined way to see a double's bits. The tests need them because ==
    // finds -0 equal to 0 and finds no NaN equal to itself.
    std::memcpy(&b, &x, sizeof b);
    return b;
}

TEST(KernovaLoadReader, NumbersInAnyLetterCaseWithTheirSigns)
{
    // NA is a NaN whose low word is 1954 (0x7a2); -NA its negation, which
    // Octave's own load gives for "-NA" as well.
    const std::uint64_t na = 0x7ff840f440000000, negative = std::uint64_t(1) << 63;
    // Infinity has all exponent bits set and no fraction; this NaN has the top fraction bit as
    // well. The sign is the highest bit alone, so "-inf" is expected as inf | negative,
    // 0xfff0000000000000.
    const std::uint64_t inf = 0x7ff0000000000000, nan = 0x7ff8000000000000;
    const struct
    {
        const char *token;
        std::uint64_t want;
    } numbers[] = {
        {"INF", inf}, {"-inf", inf | negative}, {"+Inf", inf}, {"Infinity", inf}, {"-INFINITY", inf | negative},
        {"iNfInItY", inf}, {"NAN", nan}, {"nan", nan}, {"-NaN", nan | negative}, {"NA", na}, {"na", na},
        {"nA", na}, {"-NA", na | negative}, {"1.500000E+00", 0x3ff8000000000000}, {"-0", negative},
        {"2.5e-3", bits(2.5e-3)},
    };
    for (const auto &n : numbers) {
        SCOPED_TRACE(n.token);
        const auto x = kernova::real_number(n.token);
        ASSERT_TRUE(x.has_value());
        // Compared by bits, which tells NA from NaN, -NaN from NaN and -0 from 0, none of which a
        // comparison of doubles could do.
        EXPECT_EQ(bits(*x), n.want);
    }
    EXPECT_TRUE(__lo_ieee_is_NA(*kernova::real_number("na")));
    EXPECT_TRUE(std::isinf(*kernova::float_number("INFINITY")));
    // A token counts only if the whole of it is a number: "infinityy" and "nana" start with valid
    // words but have something left over. A refused token gives an empty result and no exception,
    // so the caller must check before using it.
    for (const char *no : {"infinit", "infinityy", "nana", "Inf5", "nan(1)", "0x10", "1d3", "-", "", "i"})
        EXPECT_FALSE(kernova::real_number(no).has_value()) << no;
}

// Octave tends to narrow a complex value whose imaginary parts are all zero to a real one, which
// would lose both the type and the sign of a -0. These files hold only such values, so any
// narrowing on the way shows.
TEST(KernovaLoadReader, ComplexStaysComplexWithTheSignsOfItsZeros)
{
    struct Kept
    {
        const char *what;
        std::string file;
        const char *kind; // Octave's name of the value's type
        std::vector<octave_idx_type> dims;
        std::vector<double> imaginary; // column order; signs matter
    };
    // A 1 by 1 matrix is expected as a complex scalar, while an empty one stays a matrix. In the
    // sparse and diagonal rows the list also covers elements the file does not store, which are
    // +0: the 2 by 2 diagonal of (1,0) and (2,-0) gives 0, 0, 0, -0.
    const Kept kept[] = {
        {"complex(1,0)", named("complex scalar", "(1,0)\n\n\n"), "complex scalar", {1, 1}, {0.0}},
        {"complex(3,-0)", named("complex scalar", "(3,-0)\n\n\n"), "complex scalar", {1, 1}, {-0.0}},
        {"[1-0i, 2-0i]", named("complex matrix", "# rows: 1\n# columns: 2\n (1,-0) (2,-0)\n\n\n"), "complex matrix",
         {1, 2}, {-0.0, -0.0}},
        {"a complex 1 by 1 matrix", named("complex matrix", "# rows: 1\n# columns: 1\n (1,0)\n\n\n"), "complex scalar",
         {1, 1}, {0.0}},
        {"a complex 0 by 3 matrix", named("complex matrix", "# rows: 0\n# columns: 3\n\n\n"), "complex matrix", {0, 3},
         {}},
        {"a complex 1 by 1 by 2 matrix", named("complex matrix", "# ndims: 3\n 1 1 2\n (1,0)\n (2,-0)\n\n\n"),
         "complex matrix", {1, 1, 2}, {0.0, -0.0}},
        {"a single complex scalar", named("float complex scalar", "(1,-0)\n\n\n"), "float complex scalar", {1, 1},
         {-0.0}},
        {"a single complex matrix", named("float complex matrix", "# rows: 2\n# columns: 1\n (1,0)\n (2,-0)\n\n\n"),
         "float complex matrix", {2, 1}, {0.0, -0.0}},
        {"a sparse complex matrix", named("sparse complex matrix", "# nnz: 1\n# rows: 1\n# columns: 2\n1 2 (5,0)\n\n\n"),
         "sparse complex matrix", {1, 2}, {0.0, 0.0}},
        {"a complex diagonal matrix", named("complex diagonal matrix", "# rows: 2\n# columns: 2\n(1,0)\n(2,-0)\n\n\n"),
         "complex diagonal matrix", {2, 2}, {0.0, 0.0, 0.0, -0.0}},
        {"a single complex diagonal matrix",
         named("float complex diagonal matrix", "# rows: 1\n# columns: 2\n(1,-0)\n\n\n"),
         "float complex diagonal matrix", {1, 2}, {-0.0, 0.0}},
    };
    for (const Kept &k : kept) {
        SCOPED_TRACE(k.what);
        const octave_value v = only(k.file);
        // type_name tells scalar, matrix, sparse and diagonal apart, where class_name would say
        // "double" for each of them.
        EXPECT_EQ(v.type_name(), k.kind);
        EXPECT_TRUE(v.iscomplex());
        EXPECT_EQ(dims(v), k.dims);
        const ComplexNDArray a = v.complex_array_value();
        ASSERT_EQ(a.numel(), static_cast<octave_idx_type>(k.imaginary.size()));
        for (octave_idx_type n = 0; n < a.numel(); ++n)
            EXPECT_EQ(bits(a(n).imag()), bits(k.imaginary[n])) << n;
    }
}

TEST(KernovaLoadReader, AnyHeaderLineComesBeforeTheValues)
{
    const std::string values = named("matrix", "# rows: 2\n# columns: 2\n 1 2\n 3 4\n\n\n", "a") +
                               named("matrix", "# rows: 1\n# columns: 2\n 5 6\n\n\n", "b");
    // The headers include one that looks like a table's row, "1 2", an empty line, and one of two
    // lines. None may make the file count as a table or shift the values after it.
    for (const char *header : {"", "Data from the rig, 2026\n", "1 2\n", "\n", "two\nlines\n", "% made by hand\n",
                               "# Created by Octave 7.3.0, Thu Dec 17 08:56:50 2026 UTC <root@vm>\n"}) {
        SCOPED_TRACE(header);
        const std::string file = header + values;
        // Asked before reading, because the format must be recognised from the same text, header
        // included, that the reader then gets.
        EXPECT_TRUE(kernova::is_text_format(file));
        try {
            const auto v = read_text_format(file);
            ASSERT_EQ(v.size(), 2u);
            EXPECT_EQ(v[0].name, "a");
            expect_real(v[0].value, "double", {2, 2}, {1, 3, 2, 4});
            EXPECT_EQ(v[1].name, "b");
            expect_real(v[1].value, "double", {1, 2}, {5, 6});
        } catch (const LoadRefusal &r) {
            ADD_FAILURE() << r.what();
        }
    }
    // A table whose comments name nothing stays a table.
    EXPECT_FALSE(kernova::is_text_format("% name: x\n1 2\n# type: matrix\n"));
    // Lines of numbers without any name or type line belong to the table reader.
    EXPECT_FALSE(kernova::is_text_format("1 2\n3 4\n"));
}

TEST(KernovaLoadReader, FieldsKeepTheNamesSaveGaveThem)
{
    // Neither name could be a variable's: one has a space, the other starts with a digit and holds
    // a dot, a space and a percent sign. The reader must keep them letter for letter, as getfield
    // below looks them up by the full name.
    const std::string field = "# name: Sample ID\n# type: scalar\n5\n\n\n# name: 1st.rate %\n# type: scalar\n6\n\n\n";
    const octave_value s = only(named("scalar struct", "# ndims: 2\n 1 1\n# length: 2\n" + field + "\n\n"));
    const octave_scalar_map m = s.scalar_map_value();
    ASSERT_EQ(m.nfields(), 2);
    expect_real(m.getfield("Sample ID"), "double", {1, 1}, {5});
    expect_real(m.getfield("1st.rate %"), "double", {1, 1}, {6});
    // The same for a struct array, whose fields are saved as cells and so come by another layout
    // than those of a scalar struct.
    const octave_value a = only(named("struct", "# ndims: 2\n 1 1\n# length: 1\n# name: a b\n# type: cell\n"
                                                "# rows: 1\n# columns: 1\n# name: <cell-element>\n# type: scalar\n"
                                                "7\n\n\n\n\n\n\n\n"));
    expect_real(a.map_value().contents("a b")(0), "double", {1, 1}, {7});
    // A value's own name is still a variable's.
    EXPECT_NE(refusal(named("scalar", "1\n", "Sample ID")).find("is no name of a variable"), std::string::npos);
}

TEST(KernovaLoadReader, ADiagonalMatrixIsHeldAsItsDiagonal)
{
    // 5000 by 5000 as a full matrix would be 200 MB; held as its diagonal
    // it is 40 kB.
    std::string numbers;
    // The numbers run from 1 to 5000, so each place on the diagonal has its own value and the
    // last, at (4999, 4999), is 5000.
    for (int k = 1; k <= 5000; ++k)
        numbers += std::to_string(k) + "\n";
    const octave_value v = only(named("diagonal matrix", "# rows: 5000\n# columns: 5000\n" + numbers + "\n\n"));
    EXPECT_TRUE(v.is_diag_matrix());
    EXPECT_EQ(dims(v), (std::vector<octave_idx_type>{5000, 5000}));
    // Taken as a diagonal matrix, so that the check does not build the full one. expect_real would
    // make 25,000,000 complex elements, about 400 MB.
    const DiagMatrix d = v.diag_matrix_value();
    EXPECT_EQ(d(4999, 4999), 5000);
    EXPECT_EQ(d(1, 0), 0);
}

// These files hold as many numbers as their type asks for, or describe a range by three, so
// counting numbers is not enough: the declared sizes need a bound of their own.
TEST(KernovaLoadReader, SizesTheFileDoesNotHoldAreRefusedBeforeAnythingIsMade)
{
    const std::string large = kernova::kLoadTooLarge;
    // The diagonal of a matrix of 200,000,000 by 1 has min(200000000, 1) = 1 element, and the file
    // holds it. Only the declared number of rows gives the size away.
    const std::string diagonal = named("diagonal matrix", "# rows: 200000000\n# columns: 1\n1\n");
    // A sparse matrix keeps an index for each column besides its elements. 200,000,000 columns at
    // 8 bytes each take 1.6 GB, however few elements are stored.
    const std::string sparse = named("sparse matrix", "# nnz: 1\n# rows: 1\n# columns: 200000000\n1 1 1\n\n\n");
    // Files of some 70 bytes that declare 1.6 GB of elements or indexes.
    EXPECT_LT(diagonal.size(), 100u);
    EXPECT_LT(sparse.size(), 100u);
    // Some of these overflow even while the length is worked out: 1e300 / 1e-300 is infinite, and
    // 1e308 - -1e308 is past the largest double. The check must refuse an infinite count too,
    // before it is turned into an integer. 33554433 is one more than 2^25, the longest range
    // accepted below.
    const struct
    {
        const char *what;
        std::string file;
    } refused[] = {
        {"a diagonal matrix of 200,000,000 by 1", diagonal},
        {"a complex diagonal matrix of 1 by 200,000,000", named("complex diagonal matrix", "# rows: 1\n# columns: 200000000\n(1,0)\n")},
        {"a sparse matrix of 200,000,000 columns", sparse},
        {"a range of length 1e300", named("double_range", "# base, length, increment\n1 1e300 0\n")},
        {"a range of one element past the bound",
         named("double_range", "# base, length, increment\n1 33554433 0\n")},
        {"a range from 0 to 1e300 by 1e-300", named("range", "# base, limit, increment\n0 1e300 1e-300\n")},
        {"a range from -1e308 to 1e308", named("range", "# base, limit, increment\n-1e308 1e308 1\n")},
        {"a range of 1e9 elements", named("range", "# base, limit, increment\n1 1e9 1\n")},
    };
    for (const auto &r : refused) {
        SCOPED_TRACE(r.what);
        EXPECT_NE(refusal(r.file).find(large), std::string::npos) << refusal(r.file);
    }
    // At the bound, and an empty sparse matrix (which Octave's own load
    // refuses, though its save writes it).
    const octave_value longest = only(named("double_range", "# base, length, increment\n1 33554432 0\n\n\n"));
    EXPECT_EQ(longest.numel(), 33554432);
    // The limit lies below the base while the increment is positive, so the range is empty. Its
    // computed length is hugely negative and must end as zero elements, not as a refusal for size.
    const octave_value wide = only(named("range", "# base, limit, increment\n1 -1e300 1\n\n\n"));
    EXPECT_EQ(wide.numel(), 0);
    // No element lines follow the sizes, so a reader that insists on at least one would fail. The
    // dimensions must survive although nothing is stored.
    const octave_value empty = only(named("sparse matrix", "# nnz: 0\n# rows: 2\n# columns: 3\n\n\n"));
    EXPECT_TRUE(empty.issparse());
    EXPECT_EQ(dims(empty), (std::vector<octave_idx_type>{2, 3}));
    EXPECT_EQ(empty.nnz(), 0);
}
