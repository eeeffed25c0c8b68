// The Matrix object: handle ownership, shape, elements and Simple.
#include "test_support.h"

namespace sollarix::test {
namespace {

// GoogleTest builds a new fixture object for each test, so a test makes its own matrices and
// relies on nothing from an earlier one.
class MatrixTest : public CoreTest {};

TEST_F(MatrixTest, FirstHandleGetMakesAnEmptyRealMatrix) {
  auto m = Matrix::Create();
  // Reading the handle is what makes the 0 x 0 matrix here; until then the object holds handle 0.
  std::int32_t h = HandleOf(m.get());
  EXPECT_NE(h, 0);
  EXPECT_TRUE(engine.alive(h));
  std::int32_t rows = -1, cols = -1;
  EXPECT_EQ(m->get_rows(&rows), S_OK);
  EXPECT_EQ(m->get_cols(&cols), S_OK);
  EXPECT_EQ(rows, 0);
  EXPECT_EQ(cols, 0);
  // An array cannot have an upper bound below its lower bound 1.
  Variant v = Variant::R8(1);
  EXPECT_EQ(ErrorOf(m->Simple(&v)), 9);
}

TEST_F(MatrixTest, RowsOfNewObjectAsksAboutHandleZeroAndMakesNothing) {
  auto m = Matrix::Create();
  std::int32_t rows = -1;
  EXPECT_EQ(m->get_rows(&rows), S_OK);
  EXPECT_EQ(rows, 0);
  // A shape query must not have the side effect of a handle read: rows comes back as 0 while the
  // handle table stays empty.
  EXPECT_TRUE(engine.live.empty());
}

TEST_F(MatrixTest, ReleaseDestroysTheMatrixAndTellsTheEngineEvenForZero) {
  std::int32_t h;
  {
    auto m = Matrix::Create();
    h = HandleOf(m.get());
  }
  EXPECT_FALSE(engine.alive(h));
  { auto empty = Matrix::Create(); }
  // The first object held a real handle, so only the second, whose handle was never read, adds to
  // this count.
  EXPECT_EQ(engine.destroyOfZero, 1);
  EXPECT_TRUE(engine.badDestroys.empty());
}

TEST_F(MatrixTest, ReSizeReplacesTheMatrix) {
  auto m = Matrix::Create();
  std::int32_t first = HandleOf(m.get());
  ASSERT_EQ(m->ReSize(2, 3), S_OK);
  std::int32_t rows = 0, cols = 0;
  m->get_rows(&rows);
  m->get_cols(&cols);
  EXPECT_EQ(rows, 2);
  EXPECT_EQ(cols, 3);
  // The object owns one engine matrix at a time, so a resize that left the first one alive would
  // leak it.
  EXPECT_FALSE(engine.alive(first));
  EXPECT_NE(HandleOf(m.get()), first);
}

TEST_F(MatrixTest, DimensionLeavesItsArgumentAndStrPutMarksForAnyNonzero) {
  auto m = Matrix::Create();
  m->ReSize(4, 5);
  std::int32_t d = 2, n = 0;
  EXPECT_EQ(m->get_Dimension(&d, &n), S_OK);
  // The dimension number goes in by pointer, so the test checks that the callee did not write
  // through it; dimension 2 of the 4 x 5 matrix is its 5 columns.
  EXPECT_EQ(d, 2);
  EXPECT_EQ(n, 5);
  VARIANT_BOOL seven = 7, str = 0;
  m->put_Str(&seven);
  m->get_Str(&str);
  EXPECT_EQ(str, VARIANT_TRUE);
  VARIANT_BOOL no = 0;
  m->put_Str(&no);
  m->get_Str(&str);
  EXPECT_EQ(str, VARIANT_FALSE);
}

TEST_F(MatrixTest, ElementAccessPassesIndicesUnchanged) {
  auto m = Matrix::Create();
  m->ReSize(2, 2);
  // One index counts down the columns. In a 2 x 2 matrix (2, 1) is element 2, and element 4 is (2,
  // 2), so each value is written with one form of index and read back with the other.
  m->put_r2(2, 1, 7.5);
  m->put_i1(4, -1.0);
  double x = 0, y = 0;
  m->get_r1(2, &x);
  m->get_i2(2, 2, &y);
  EXPECT_EQ(x, 7.5);
  EXPECT_EQ(y, -1.0);
}

// Simple by the kind of the engine matrix.
struct SimpleCase {
  const char *what;
  std::int32_t rows, cols;
  std::vector<double> re, im;
  bool isString, isLogical;
  VARTYPE expectedType;
  // Compared only when expectedType is VT_BSTR; in the other rows it is a placeholder.
  std::string expectedText;  // for text results
  // 0 means success. With any other number the test ends at the error check and expectedType is
  // not looked at.
  int expectedError;
};

class SimpleTest : public CoreTest, public ::testing::WithParamInterface<SimpleCase> {};

TEST_P(SimpleTest, GivesThePlainValue) {
  const SimpleCase &c = GetParam();
  auto m = Matrix::Create();
  m->ReSize(c.rows, c.cols);
  // The contents are set in the engine's table directly, behind the object's back, so Simple has
  // to ask the engine for kind and elements.
  FakeMatrix &f = engine.at(HandleOf(m.get()));
  f.re = c.re;
  f.re.resize(static_cast<std::size_t>(c.rows * c.cols));
  if (!c.im.empty()) {
    f.im = c.im;
    f.isComplex = true;
  }
  f.isString = c.isString;
  f.isLogical = c.isLogical;
  Variant v;
  HRESULT hr = m->Simple(&v);
  ASSERT_EQ(ErrorOf(hr), c.expectedError) << c.what;
  if (c.expectedError) return;
  EXPECT_EQ(v.vt(), c.expectedType) << c.what;
  if (c.expectedType == VT_BSTR) {
    EXPECT_EQ(ToUtf8(v.bstr()), c.expectedText) << c.what;
  }
}

// The order of the decisions shows in the rows: text wins over the scalar case, and over the size
// check, so 0 x 0 text is "" while an empty number or logical is error 9. Codes 65.5 and 66.5 both
// round to 66, "B". A code outside 0 to 255 is error 5, but 5e9 does not fit 32 bits and gives 6.
// A complex 1 x 1 is still an array.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SimpleTest,
    ::testing::Values(
        // column-major storage: rows a b c / d e f
        SimpleCase{"2x3 text", 2, 3, {97, 100, 98, 101, 99, 102}, {}, true, false, VT_BSTR, "abc\r\ndef", 0},
        SimpleCase{"1x1 text before one element", 1, 1, {65}, {}, true, false, VT_BSTR, "A", 0},
        SimpleCase{"halves to even", 1, 2, {65.5, 66.5}, {}, true, false, VT_BSTR, "BB", 0},
        SimpleCase{"empty text", 0, 0, {}, {}, true, false, VT_BSTR, "", 0},
        SimpleCase{"code 256", 1, 1, {256}, {}, true, false, VT_BSTR, "", 5},
        SimpleCase{"negative code", 1, 1, {-1}, {}, true, false, VT_BSTR, "", 5},
        SimpleCase{"beyond 32 bits", 1, 1, {5e9}, {}, true, false, VT_BSTR, "", 6},
        SimpleCase{"logical 0", 1, 1, {0}, {}, false, true, VT_BOOL, "", 0},
        SimpleCase{"logical 2", 1, 1, {2}, {}, false, true, VT_BOOL, "", 0},
        SimpleCase{"real scalar", 1, 1, {2.5}, {}, false, false, VT_R8, "", 0},
        SimpleCase{"complex scalar", 1, 1, {1}, {2}, false, false, VT_ARRAY | VT_R8, "", 0},
        SimpleCase{"2x2 complex", 2, 2, {1, 2, 3, 4}, {5, 6, 7, 8}, false, false, VT_ARRAY | VT_R8, "", 0},
        SimpleCase{"no rows", 0, 3, {}, {}, false, false, VT_EMPTY, "", 9},
        SimpleCase{"no columns", 3, 0, {}, {}, false, false, VT_EMPTY, "", 9},
        SimpleCase{"no rows or columns", 0, 0, {}, {}, false, false, VT_EMPTY, "", 9},
        SimpleCase{"logical, no columns", 1, 0, {}, {}, false, true, VT_EMPTY, "", 9}));

TEST_F(MatrixTest, SimpleRefusesAHugeMatrixBeforeMakingTheArray) {
  // As a sparse engine matrix of 10^5 x 10^5 reports its shape.
  auto m = Matrix::Create();
  // Only the reported shape is enlarged below; the storage keeps one element, so the refusal has
  // to come from the shape alone.
  m->ReSize(1, 1);
  FakeMatrix &f = engine.at(HandleOf(m.get()));
  f.rows = 100000;
  f.cols = 100000;
  Variant v;
  EXPECT_EQ(ErrorOf(m->Simple(&v)), 7);
  // 4096 x 4096 is exactly 2^24, so 4096 x 4097 lies just past the limit, by 4096 elements.
  f.rows = 4096;
  f.cols = 4097;  // one row more than 2^24 elements
  EXPECT_EQ(ErrorOf(m->Simple(&v)), 7);
}

TEST_F(MatrixTest, SimpleValuesOfBooleansAndArrays) {
  auto m = Matrix::Create();
  m->ReSize(1, 1);
  FakeMatrix &f = engine.at(HandleOf(m.get()));
  f.isLogical = true;
  f.re = {2};
  Variant v;
  m->Simple(&v);
  EXPECT_EQ(v.boolVal(), VARIANT_TRUE);
  f.re = {0};
  m->Simple(&v);
  EXPECT_EQ(v.boolVal(), VARIANT_FALSE);

  m->ReSize(2, 2);
  // ReSize replaced the engine matrix, so f must not be used any more; the new one is looked up by
  // its new handle.
  FakeMatrix &c = engine.at(HandleOf(m.get()));
  c.re = {1, 2, 3, 4};  // (1,1)=1 (2,1)=2 (1,2)=3 (2,2)=4
  c.im = {5, 6, 7, 8};
  c.isComplex = true;
  ASSERT_EQ(m->Simple(&v), S_OK);
  const SafeArray &a = *v.array();
  ASSERT_EQ(a.dims(), 2u);
  EXPECT_EQ(a.lbound(1), 1);
  EXPECT_EQ(a.ubound(1), 2);
  // Complex values double the columns: real parts fill columns 1 and 2, imaginary parts 3 and 4.
  // The imaginary part of (r, c) is at (r, 2 + c), so that of (2, 1), which is 6, is at (2, 3).
  EXPECT_EQ(a.ubound(2), 4);
  EXPECT_EQ(a.at({1, 2}).r8(), 3);
  EXPECT_EQ(a.at({2, 3}).r8(), 6);
  EXPECT_EQ(a.at({1, 4}).r8(), 7);
}

TEST_F(MatrixTest, HandlePutTakesAFreshEngineHandle) {
  auto m = Matrix::Create();
  std::int32_t old = HandleOf(m.get());
  // No Matrix object owns this handle yet, which is what allows the put to take it over.
  std::int32_t fresh = engine.make(3, 1);
  ASSERT_EQ(m->put_Handle(&fresh), S_OK);
  EXPECT_FALSE(engine.alive(old));
  EXPECT_EQ(HandleOf(m.get()), fresh);
  m.reset();
  EXPECT_FALSE(engine.alive(fresh));
  EXPECT_TRUE(engine.badDestroys.empty());
}

TEST_F(MatrixTest, HandlePutOfTheHeldHandleKeepsTheMatrix) {
  auto m = Matrix::Create();
  std::int32_t h = HandleOf(m.get());
  // Destroying the old handle before storing the new one would kill the matrix here, since both
  // are the same.
  EXPECT_EQ(m->put_Handle(&h), S_OK);
  EXPECT_TRUE(engine.alive(h));
  EXPECT_EQ(HandleOf(m.get()), h);
}

TEST_F(MatrixTest, HandlePutOfAnotherObjectsHandleIsRefused) {
  auto a = Matrix::Create();
  auto b = Matrix::Create();
  std::int32_t ha = HandleOf(a.get());
  std::int32_t hb = HandleOf(b.get());
  // Two objects holding one handle would each destroy it on release, so the put fails and both
  // keep what they had.
  EXPECT_EQ(ErrorOf(b->put_Handle(&ha)), 5);
  EXPECT_EQ(HandleOf(b.get()), hb);  // b keeps its own
  a.reset();
  b.reset();
  EXPECT_TRUE(engine.badDestroys.empty());
}

TEST_F(MatrixTest, HandlePutOfAStaleHandleIsRefused) {
  std::int32_t stale = engine.make(1, 1);
  // Erased from the table rather than destroyed, so the handle is dead without any destroy being
  // recorded.
  engine.live.erase(stale);
  auto m = Matrix::Create();
  EXPECT_EQ(ErrorOf(m->put_Handle(&stale)), 5);
  std::int32_t rows = -1;
  m->get_rows(&rows);
  // Had the refused handle been stored, this release would destroy it and show up in badDestroys.
  m.reset();
  EXPECT_TRUE(engine.badDestroys.empty());
}

TEST_F(MatrixTest, HandleOfAReleasedObjectCanBeTakenOverNoLonger) {
  std::int32_t h;
  {
    auto a = Matrix::Create();
    h = HandleOf(a.get());
  }
  auto b = Matrix::Create();
  EXPECT_EQ(ErrorOf(b->put_Handle(&h)), 5);
  b.reset();
  EXPECT_TRUE(engine.badDestroys.empty());
}

TEST_F(MatrixTest, MembersByNameAndDispatchId) {
  auto m = Matrix::Create();
  // Names match whatever their case, as "resize" and "ROWS" show, and a 16-bit argument is
  // accepted for a 32-bit parameter.
  CallMethod(m.get(), "resize", std::vector<Variant>{Variant::I4(2), Variant::I2(3)});
  EXPECT_EQ(ToLong(GetProperty(m.get(), "ROWS")), 2);
  EXPECT_EQ(ToLong(InvokeDispatch(m.get(), 0x6803000A, DISPATCH_PROPERTYGET)), 3);
  PutProperty(m.get(), "r2", Variant::R8(4.25), std::vector<Variant>{Variant::I4(1), Variant::I4(2)});
  EXPECT_EQ(ToDouble(GetProperty(m.get(), "r2", std::vector<Variant>{Variant::I4(1), Variant::I4(2)})), 4.25);
  PutProperty(m.get(), "Str", Variant::Bool(true));
  EXPECT_TRUE(ToBool(GetProperty(m.get(), "Str")));
}

TEST_F(MatrixTest, ErrorsReachDispatchClientsAsDispException) {
  // A character code outside 0 to 255.
  auto m = Matrix::Create();
  m->ReSize(1, 1);
  FakeMatrix &f = engine.at(HandleOf(m.get()));
  f.isString = true;
  f.re = {256};
  DispParams none;
  Variant result;
  ExcepInfo info;
  // Through Invoke the return value says only that an exception occurred; the control error and
  // its text travel in info, unlike a direct call, whose HRESULT carries the error itself.
  HRESULT hr = m->Invoke(0x6003000D, IID_NULL, 0, DISPATCH_METHOD, &none, &result, &info, nullptr);
  EXPECT_EQ(hr, DISP_E_EXCEPTION);
  EXPECT_EQ(info.scode, ControlError(5));
  EXPECT_EQ(info.description, "Invalid procedure call or argument");
}

}  // namespace
}  // namespace sollarix::test
