// ToMatrix and CreateMatrix: every kind of value, and what each refuses.
#include "test_support.h"

namespace sollarix::test {
namespace {

class ToMatrixTest : public CoreTest {
 protected:
  ComPtr<_Calclib> lib = Calclib::Create();

  // Converts x; returns the error number (0 on success) and the result.
  int Convert(Variant x, ComPtr<_Matrix> &out) {
    // x is a copy with an address of its own, so tests can pass temporaries although ToMatrix
    // takes a pointer.
    HRESULT hr = lib->ToMatrix(&x, out.put());
    return ErrorOf(hr);
  }
  // Goes through HandleOf, so looking at an object without an engine matrix creates one. Tests
  // that count live matrices have to do so first.
  FakeMatrix &Of(_Matrix *m) { return engine.at(HandleOf(m)); }
};

// Takes the lower bound before the count for each dimension, while SafeArrayBound wants the count
// first. Array2(VT_I4, 0, 2, 5, 3) therefore runs from 0 to 1 and from 5 to 7.
SafeArray Array2(VARTYPE t, std::int32_t lb1, std::uint32_t n1, std::int32_t lb2, std::uint32_t n2) {
  return SafeArray(t, {SafeArrayBound{n1, lb1}, SafeArrayBound{n2, lb2}});
}

TEST_F(ToMatrixTest, NumbersGiveOneByOneRealMatrices) {
  struct Case {
    Variant v;
    // The values have an exact binary form, 0.5 as a float included, so they can be compared
    // without a tolerance.
    double expected;
  } cases[] = {{Variant::R8(2.5), 2.5}, {Variant::I4(3), 3.0}, {Variant::I2(-4), -4.0}, {Variant::R4(0.5f), 0.5}};
  for (auto &c : cases) {
    ComPtr<_Matrix> m;
    ASSERT_EQ(Convert(c.v, m), 0);
    FakeMatrix &f = Of(m.get());
    EXPECT_EQ(f.rows, 1);
    EXPECT_EQ(f.cols, 1);
    EXPECT_EQ(f.re[0], c.expected);
    EXPECT_FALSE(f.isString);
  }
}

TEST_F(ToMatrixTest, TextGivesACharacterRow) {
  ComPtr<_Matrix> m;
  ASSERT_EQ(Convert(Variant::Str("AB"), m), 0);
  FakeMatrix &f = Of(m.get());
  EXPECT_EQ(f.rows, 1);
  EXPECT_EQ(f.cols, 2);
  EXPECT_TRUE(f.isString);
  EXPECT_EQ(f.re, (std::vector<double>{65, 66}));
  ComPtr<_Matrix> e;
  ASSERT_EQ(Convert(Variant::Str(""), e), 0);
  EXPECT_EQ(Of(e.get()).cols, 0);
  EXPECT_TRUE(Of(e.get()).isString);
  ComPtr<_Matrix> euro;
  // Three bytes of UTF-8 are one character here, so the text is converted to the code page first
  // and not copied byte by byte.
  ASSERT_EQ(Convert(Variant::Str("\xE2\x82\xAC"), euro), 0);  // the euro sign is 128 in the code page
  EXPECT_EQ(Of(euro.get()).re[0], 128);
}

TEST_F(ToMatrixTest, TwoDimensionalArrayKeepsItsBounds) {
  SafeArray a = Array2(VT_I4, 0, 2, 5, 3);
  // The value 10 * i + j tells where an element came from. The matrix counts from 1 whatever the
  // bounds of the array, so element (2, 3) is the array's (1, 7), which is 17.
  for (int i = 0; i <= 1; ++i)
    for (int j = 5; j <= 7; ++j) a.put({i, j}, Variant::I4(10 * i + j));
  ComPtr<_Matrix> m;
  ASSERT_EQ(Convert(Variant::Array(a), m), 0);
  double x11 = 0, x23 = 0;
  m->get_r2(1, 1, &x11);
  m->get_r2(2, 3, &x23);
  EXPECT_EQ(Of(m.get()).rows, 2);
  EXPECT_EQ(Of(m.get()).cols, 3);
  EXPECT_EQ(x11, 5);   // x(0, 5)
  EXPECT_EQ(x23, 17);  // x(1, 7)
}

TEST_F(ToMatrixTest, ValueByReferenceCountsAsWhatItRefersTo) {
  Variant target = Variant::R8(6.0);
  ComPtr<_Matrix> m;
  ASSERT_EQ(Convert(Variant::Ref(&target), m), 0);
  EXPECT_EQ(Of(m.get()).re[0], 6.0);
  // Reading through the reference must not change the variable behind it.
  EXPECT_EQ(target.r8(), 6.0);
}

TEST_F(ToMatrixTest, EmptyGivesAMatrixWithoutEngineMatrixYet) {
  ComPtr<_Matrix> m;
  ASSERT_EQ(Convert(Variant(), m), 0);
  // This has to stand before the call of Of below, because that call gives the object its empty 0
  // x 0 matrix.
  EXPECT_TRUE(engine.live.empty());
  FakeMatrix &f = Of(m.get());
  EXPECT_EQ(f.rows, 0);
  EXPECT_EQ(f.cols, 0);
}

TEST_F(ToMatrixTest, AMatrixIsReturnedItself) {
  auto own = Matrix::Create();
  own->ReSize(1, 1);
  ComPtr<_Matrix> m;
  ASSERT_EQ(Convert(Variant::Dispatch(own.get()), m), 0);
  EXPECT_EQ(m.get(), own.get());
  // A write through the returned pointer shows up in own, so callers of ToMatrix share the
  // caller's matrix and do not get a copy to change freely.
  m->put_r1(1, 9.0);
  double x = 0;
  own->get_r1(1, &x);
  EXPECT_EQ(x, 9.0);
}

TEST_F(ToMatrixTest, EmptyObjectReferencePassesThrough) {
  ComPtr<_Matrix> m;
  // The call succeeds without giving a matrix, so success alone does not mean that the result can
  // be used.
  ASSERT_EQ(Convert(Variant::Dispatch(nullptr), m), 0);
  EXPECT_FALSE(m);
}

TEST_F(ToMatrixTest, RangesAreReadCellByCell) {
  ComPtr<_Matrix> one;
  ASSERT_EQ(Convert(Variant::Dispatch(MakeRange(1, 1, {Variant::I4(4)}).get()), one), 0);
  EXPECT_EQ(Of(one.get()).re, (std::vector<double>{4}));

  ComPtr<_Matrix> emptyCell;
  ASSERT_EQ(Convert(Variant::Dispatch(MakeRange(1, 1, {Variant()}).get()), emptyCell), 0);
  // The one live matrix belongs to the first cell. The object made from an empty cell has not
  // asked for its own yet, so Of must not be called on it before this line.
  EXPECT_TRUE(engine.live.size() == 1);  // still no matrix of its own

  ComPtr<_Matrix> textCell;
  ASSERT_EQ(Convert(Variant::Dispatch(MakeRange(1, 1, {Variant::Str("hi")}).get()), textCell), 0);
  EXPECT_TRUE(Of(textCell.get()).isString);
  EXPECT_EQ(Of(textCell.get()).cols, 2);

  ComPtr<_Matrix> block;
  // The cells are given by rows, 1, empty, 3 and then 4, 5, "6", but stored by columns. In a block
  // the empty cell counts as 0 and the text as the number 6, whereas a text alone in its range
  // becomes a row of characters.
  auto range = MakeRange(2, 3, {Variant::R8(1), Variant(), Variant::R8(3), Variant::R8(4), Variant::R8(5),
                                Variant::Str("6")});
  ASSERT_EQ(Convert(Variant::Dispatch(range.get()), block), 0);
  FakeMatrix &f = Of(block.get());
  EXPECT_EQ(f.rows, 2);
  EXPECT_EQ(f.cols, 3);
  EXPECT_EQ(f.re, (std::vector<double>{1, 4, 0, 5, 3, 6}));  // column by column
}

// make builds the value when the test runs, so objects and arrays are not shared between the cases
// or kept in the table.
struct RefusedCase {
  const char *what;
  std::function<Variant()> make;
  int error;
};

class ToMatrixRefusedTest : public ToMatrixTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(ToMatrixRefusedTest, FailsWithTheErrorAndLeavesNoMatrix) {
  ComPtr<_Matrix> m;
  EXPECT_EQ(Convert(GetParam().make(), m), GetParam().error) << GetParam().what;
  EXPECT_FALSE(m);
  // This matters most for the ranges whose first cell is a good 1 and whose second fails: the
  // matrix begun for them has to be released on the way out.
  EXPECT_TRUE(engine.live.empty()) << GetParam().what;
}

// Four errors occur: 94 for a Null, 9 for an array without exactly two dimensions, 424 for kinds
// that are not accepted, and 13 for an object or a cell that gives no usable number.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ToMatrixRefusedTest,
    ::testing::Values(
        RefusedCase{"null", [] { return Variant::Null(); }, 94},
        RefusedCase{"one-dimensional array",
                    [] { return Variant::Array(SafeArray(VT_R8, {SafeArrayBound{3, 0}})); }, 9},
        RefusedCase{"three-dimensional array",
                    [] {
                      return Variant::Array(SafeArray(
                          VT_R8, {SafeArrayBound{2, 0}, SafeArrayBound{2, 0}, SafeArrayBound{2, 0}}));
                    },
                    9},
        RefusedCase{"boolean", [] { return Variant::Bool(true); }, 424},
        RefusedCase{"date", [] { return Variant::Date(45000.0); }, 424},
        RefusedCase{"currency", [] { return Variant::Currency(10000); }, 424},
        RefusedCase{"byte", [] { return Variant::Byte(1); }, 424},
        RefusedCase{"decimal", [] { return Variant::Dec(Decimal{}); }, 424},
        RefusedCase{"error value", [] { return Variant::Error(ControlError(2042)); }, 424},
        RefusedCase{"array of texts", [] { return Variant::Array(SafeArray(VT_BSTR, {SafeArrayBound{1, 0}, SafeArrayBound{1, 0}})); }, 424},
        RefusedCase{"plain array of variants",
                    [] { return Variant::Array(SafeArray::List({Variant::I4(1), Variant::I4(2)})); }, 424},
        RefusedCase{"object without default",
                    [] {
                      return Variant::Dispatch(
                          LambdaObject::Make({}, [](DISPID, std::uint16_t, const std::vector<Variant> &, Variant *) {
                            return DISP_E_MEMBERNOTFOUND;
                          }).get());
                    },
                    13},
        RefusedCase{"range with a word in it",
                    [] { return Variant::Dispatch(MakeRange(1, 2, {Variant::I4(1), Variant::Str("x")}).get()); }, 13},
        RefusedCase{"range with a null in it",
                    [] { return Variant::Dispatch(MakeRange(2, 1, {Variant::I4(1), Variant::Null()}).get()); }, 94}));

TEST_F(ToMatrixTest, CreateMatrixBuildsARealRow) {
  SafeArray args = SafeArray::List({Variant::I4(1), Variant::R8(2), Variant::Str("3")});
  Variant r;
  ASSERT_EQ(lib->CreateMatrix(&args, &r), S_OK);
  ASSERT_EQ(r.vt(), VT_DISPATCH);
  // The pointer from AsMatrix is released at the end of this line, but r still holds the object,
  // so f stays valid until r is given its next value.
  FakeMatrix &f = Of(AsMatrix(r).get());
  EXPECT_EQ(f.rows, 1);
  EXPECT_EQ(f.re, (std::vector<double>{1, 2, 3}));

  // An empty argument list is no error: it gives a row without columns, 1 x 0.
  SafeArray none = SafeArray::List({});
  ASSERT_EQ(lib->CreateMatrix(&none, &r), S_OK);
  EXPECT_EQ(Of(AsMatrix(r).get()).rows, 1);
  EXPECT_EQ(Of(AsMatrix(r).get()).cols, 0);
}

TEST_F(ToMatrixTest, CreateMatrixIsAMatrixEvenWithIsXL) {
  // The setting is switched on to show that the result is still an object and not a plain value.
  lib->put_IsXL(VARIANT_TRUE);
  SafeArray args = SafeArray::List({Variant::I4(5)});
  Variant r;
  ASSERT_EQ(lib->CreateMatrix(&args, &r), S_OK);
  EXPECT_EQ(r.vt(), VT_DISPATCH);
}

TEST_F(ToMatrixTest, CreateMatrixWithAWordFailsAndLeavesNothing) {
  SafeArray args = SafeArray::List({Variant::I4(1), Variant::Str("abc")});
  Variant r;
  // The first argument is a good number and the second cannot be read as one, so the call fails
  // with 13 after part of the list was fine and must leave no matrix behind.
  EXPECT_EQ(ErrorOf(lib->CreateMatrix(&args, &r)), 13);
  EXPECT_TRUE(engine.live.empty());
}

}  // namespace
}  // namespace sollarix::test
