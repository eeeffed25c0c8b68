// The standard conversions and the error numbers they raise.
#include <gtest/gtest.h>

#include <functional>

#include "platform/automation/convert.h"
#include "platform/automation/errors.h"
#include "platform/automation/interfaces.h"
#include "platform/automation/safearray.h"

namespace tw::automation {
namespace {

int ErrorOf(const std::function<void()> &f) {
  try {
    f();
    return 0;
  } catch (const AutomationError &e) {
    return e.number();
  }
}

struct DoubleCase {
  const char *what;
  Variant v;
  double expected;
  int error;
};

class ToDoubleTest : public ::testing::TestWithParam<DoubleCase> {};

TEST_P(ToDoubleTest, ConvertsOrRaises) {
  const auto &c = GetParam();
  double got = 0;
  // When the conversion raises, the assignment never happens and got stays 0, so the value is
  // compared just for rows that expect no error.
  EXPECT_EQ(ErrorOf([&] { got = ToDouble(c.v); }), c.error) << c.what;
  if (!c.error) {
    EXPECT_EQ(got, c.expected) << c.what;
  }
}

// True converts to -1, as all bits set. Currency counts ten-thousandths, so 12345 reads as 1.2345.
// Text may have blanks around it or an &H prefix (&H1F is 31), but "inf" is refused although C
// parsers accept it. Null gives 94 and an empty object 91, apart from the general mismatch 13.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ToDoubleTest,
    ::testing::Values(DoubleCase{"empty", Variant(), 0, 0}, DoubleCase{"true", Variant::Bool(true), -1, 0},
                      DoubleCase{"false", Variant::Bool(false), 0, 0}, DoubleCase{"integer", Variant::I2(-7), -7, 0},
                      DoubleCase{"long", Variant::I4(123456), 123456, 0},
                      DoubleCase{"single", Variant::R4(0.25f), 0.25, 0},
                      DoubleCase{"currency", Variant::Currency(12345), 1.2345, 0},
                      DoubleCase{"byte", Variant::Byte(200), 200, 0},
                      DoubleCase{"text number", Variant::Str(" 2.5e1 "), 25, 0},
                      DoubleCase{"text negative", Variant::Str("-0.5"), -0.5, 0},
                      DoubleCase{"hex text", Variant::Str("&H1F"), 31, 0},
                      DoubleCase{"text word", Variant::Str("abc"), 0, 13},
                      DoubleCase{"empty text", Variant::Str(""), 0, 13},
                      DoubleCase{"text inf", Variant::Str("inf"), 0, 13},
                      DoubleCase{"null", Variant::Null(), 0, 94},
                      DoubleCase{"error value", Variant::Error(ControlError(2042)), 0, 13},
                      DoubleCase{"empty object", Variant::Dispatch(nullptr), 0, 91},
                      DoubleCase{"array", Variant::Array(SafeArray::List({Variant::I4(1)})), 0, 13}));

TEST(Convert, NarrowingOverflowsWithError6) {
  // Each source lies just or far outside its target: 3e9 is above 2147483647, 40000 above 32767,
  // 256 above 255, and 1e300 above the largest single, about 3.4e38.
  EXPECT_EQ(ErrorOf([] { ToLong(Variant::R8(3e9)); }), 6);
  EXPECT_EQ(ErrorOf([] { ToInteger(Variant::I4(40000)); }), 6);
  EXPECT_EQ(ErrorOf([] { ChangeType(Variant::I4(256), VT_UI1); }), 6);
  EXPECT_EQ(ErrorOf([] { ChangeType(Variant::R8(1e300), VT_R4); }), 6);
  // The text is a well-formed number too large for a double, so it is an overflow (6) and not a
  // mismatch (13).
  EXPECT_EQ(ErrorOf([] { ChangeType(Variant::Str("1e999"), VT_R8); }), 6);
}

TEST(Convert, IntegersRoundHalvesToEven) {
  // A half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Rounding halves up would give
  // 3 for the first, and 67 for 66.5 below.
  EXPECT_EQ(ToLong(Variant::R8(2.5)), 2);
  EXPECT_EQ(ToLong(Variant::R8(3.5)), 4);
  EXPECT_EQ(ToLong(Variant::R8(-2.5)), -2);
  EXPECT_EQ(ToInteger(Variant::Str("7.5")), 8);
  EXPECT_EQ(RoundHalfEven(65.5), 66);
  EXPECT_EQ(RoundHalfEven(66.5), 66);
}

TEST(Convert, Texts) {
  EXPECT_EQ(ToBstr(Variant::R8(2.5)), u"2.5");
  // Doubles print with 15 significant digits; 17 would show the binary remainder as
  // 0.33333333333333331.
  EXPECT_EQ(ToBstr(Variant::R8(1.0 / 3)), u"0.333333333333333");
  EXPECT_EQ(ToBstr(Variant::R8(1e20)), u"1E+20");
  EXPECT_EQ(ToBstr(Variant::I4(-12)), u"-12");
  EXPECT_EQ(ToBstr(Variant::Bool(true)), u"True");
  EXPECT_EQ(ToBstr(Variant()), u"");
  // Day 0 is 30 December 1899, so 2.0 falls on 1 January 1900.
  EXPECT_EQ(ToBstr(Variant::Date(2.0)), u"1/1/1900");
  EXPECT_EQ(ErrorOf([] { ToBstr(Variant::Null()); }), 94);
  EXPECT_EQ(ErrorOf([] { ToBstr(Variant::Array(SafeArray(VT_R8, {SafeArrayBound{1, 1}}))); }), 13);
  EXPECT_TRUE(ToBool(Variant::Str("TRUE")));
  EXPECT_FALSE(ToBool(Variant::Str("0")));
  EXPECT_EQ(ErrorOf([] { ToBool(Variant::Str("maybe")); }), 13);
}

TEST(Convert, ByReferenceValuesAreFollowed) {
  double d = 4.5;
  std::int32_t n = 3;
  Variant inner = Variant::Str("8");
  EXPECT_EQ(ToDouble(Variant::Ref(VT_R8, &d)), 4.5);
  EXPECT_EQ(ToDouble(Variant::Ref(VT_I4, &n)), 3);
  EXPECT_EQ(ToDouble(Variant::Ref(&inner)), 8);
  Variant ref = Variant::Ref(VT_I4, &n);
  // Assigning through a reference converts to the type of the storage: 6.4 becomes the Long 6 and
  // is written into n, while ref still refers to a Long.
  ref.assign(Variant::R8(6.4));
  EXPECT_EQ(n, 6);
  EXPECT_EQ(ref.valueType(), VT_I4);
}

// An object that answers only IUnknown, and whose failed answer to any other
// interface leaves a pointer to itself that holds no reference, as a client's
// object may: what a failed QueryInterface leaves must never be kept.
class LeavingObject final : public IDispatch {
 public:
  HRESULT QueryInterface(const Guid &iid, void **p) override {
    *p = this;
    // The reference is counted just on this path; on the failing one the caller gets a pointer it
    // has no right to release.
    if (iid == IID_IUnknown) return AddRef(), S_OK;
    return E_NOINTERFACE;
  }
  std::uint32_t AddRef() override { return ++refs; }
  std::uint32_t Release() override { return --refs; }
  HRESULT GetTypeInfoCount(std::uint32_t *c) override { return *c = 0, S_OK; }
  HRESULT GetTypeInfo(std::uint32_t, LCID, const InterfaceDesc **) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(const Guid &, const char *const *, std::uint32_t, LCID, DISPID *) override {
    return DISP_E_UNKNOWNNAME;
  }
  HRESULT Invoke(DISPID, const Guid &, LCID, std::uint16_t, DispParams *, Variant *, ExcepInfo *,
                 std::uint32_t *) override {
    ++invoked;
    return DISP_E_MEMBERNOTFOUND;
  }
  // Starts with the reference of the test that owns the object. Release doesn't delete at zero,
  // because the object lives on the stack.
  int refs = 1;
  int invoked = 0;
};

TEST(Convert, AFailedQueryInterfaceLeavesNothingHeldOrReleased) {
  const std::pair<const char *, std::function<void(const Variant &)>> uses[] = {
      {"ChangeType to VT_DISPATCH", [](const Variant &v) { ChangeType(v, VT_DISPATCH); }},
      {"ToDouble", [](const Variant &v) { ToDouble(v); }},
      {"ToBstr", [](const Variant &v) { ToBstr(v); }},
  };
  for (const auto &[what, use] : uses) {
    SCOPED_TRACE(what);
    LeavingObject object;
    {
      const Variant v = Variant::Unknown(&object);
      EXPECT_EQ(ErrorOf([&] { use(v); }), 13);
      // One reference is the test's and one is v's. If the failed conversion had released the
      // pointer left behind, the count would be 1 here, and v's own release would then take it to
      // 0.
      EXPECT_EQ(object.refs, 2);
    }
    EXPECT_EQ(object.refs, 1) << "released while still held";
    EXPECT_EQ(object.invoked, 0) << "used through an interface it did not give";
  }
  LeavingObject object;
  // The temporary ComPtr adds and drops its own reference, so the count returns to 1 only if as()
  // releases nothing for the refused interface.
  EXPECT_FALSE(ComPtr<IUnknown>(&object).as<IDispatch>(IID_IDispatch));
  EXPECT_EQ(object.refs, 1);
}

TEST(Text, AnsiCodePage) {
  EXPECT_EQ(ToAnsi(u'A'), 65);
  // The euro sign is 0x80 in Windows-1252, unlike its Unicode number, whereas U+00E9 keeps its
  // value. A character with no place in the code page becomes a question mark.
  EXPECT_EQ(ToAnsi(u'\u20AC'), 0x80);  // euro sign
  EXPECT_EQ(ToAnsi(u'\u00E9'), 0xE9);
  EXPECT_EQ(ToAnsi(u'\u4E2D'), '?');
  EXPECT_EQ(FromAnsi(static_cast<unsigned char>(0x80)), u'\u20AC');
  EXPECT_EQ(ToUtf8(FromUtf8("h\xC3\xA9llo \xF0\x9F\x98\x80")), "h\xC3\xA9llo \xF0\x9F\x98\x80");
  EXPECT_EQ(FromUtf8("\xF0\x9F\x98\x80").size(), 2u);  // one character, two code units
  EXPECT_TRUE(EqualNoCase("ToMatrix", "tomatrix"));
}

TEST(Errors, NumbersTravelAsControlHResults) {
  AutomationError e(999, "engine says no");
  // The number sits in the low 16 bits above the base 0x800A0000: 999 is 0x3E7.
  EXPECT_EQ(e.hresult(), static_cast<HRESULT>(0x800A03E7));
  EXPECT_EQ(e.number(), 999);
  HRESULT hr = Guard([] { Raise(13); });
  EXPECT_EQ(hr, ControlError(13));
  auto info = TakeErrorInfo();
  ASSERT_TRUE(info);
  EXPECT_EQ(info->description, "Type mismatch");
  // Taking the record also clears it, so a second take finds nothing.
  EXPECT_FALSE(TakeErrorInfo());
  // The returned code is dropped because the call is made for the record it leaves; ThrowIfFailed
  // then rebuilds the error with the text "x" from it.
  Guard([] { Raise(999, "x"); });
  try {
    ThrowIfFailed(ControlError(999));
    FAIL();
  } catch (const AutomationError &again) {
    EXPECT_EQ(again.number(), 999);
    EXPECT_EQ(again.description(), "x");
  }
}

TEST(SafeArray, AnyDimensionsAndLowerBounds) {
  // Each bound is a count and then a lower bound, so the index ranges are -1 to 0, 5 to 7 and 0 to
  // 1, giving 2 * 3 * 2 = 12 elements.
  SafeArray a(VT_R8, {SafeArrayBound{2, -1}, SafeArrayBound{3, 5}, SafeArrayBound{2, 0}});
  EXPECT_EQ(a.dims(), 3u);
  EXPECT_EQ(a.lbound(1), -1);
  EXPECT_EQ(a.ubound(1), 0);
  EXPECT_EQ(a.ubound(2), 7);
  EXPECT_EQ(a.size(), 12u);
  a.put({0, 6, 1}, Variant::Str("2.5"));  // converted to the element type
  EXPECT_EQ(a.at({0, 6, 1}).vt(), VT_R8);
  EXPECT_EQ(a.at({0, 6, 1}).r8(), 2.5);
  EXPECT_EQ(a.at({-1, 5, 0}).r8(), 0);
  // Error 9 covers an index past its bound (1 where the upper bound is 0), too few indices, and a
  // dimension number beyond the third.
  EXPECT_EQ(ErrorOf([&] { a.at({1, 5, 0}); }), 9);
  EXPECT_EQ(ErrorOf([&] { a.at({0, 5}); }), 9);
  EXPECT_EQ(ErrorOf([&] { a.lbound(4); }), 9);
  // The refused text leaves the element as it was: the copy taken next still reads 2.5.
  EXPECT_EQ(ErrorOf([&] { a.put({0, 6, 1}, Variant::Str("x")); }), 13);
  // Copies are deep.
  Variant v = Variant::Array(a);
  Variant w = v;
  w.array()->put({0, 6, 1}, Variant::R8(1));
  EXPECT_EQ(v.array()->at({0, 6, 1}).r8(), 2.5);
}

TEST(SafeArray, ElementsStartEmptyOfTheirKind) {
  for (VARTYPE t : {VT_I2, VT_I4, VT_R4, VT_R8, VT_CY, VT_DATE, VT_BSTR, VT_DISPATCH, VT_ERROR, VT_BOOL, VT_VARIANT,
                    VT_UNKNOWN, VT_DECIMAL, VT_UI1}) {
    SafeArray a(t, {SafeArrayBound{1, 0}});
    // An element of a typed array reports that type even before it is written; in an array of
    // variants each element starts as an empty Variant.
    EXPECT_EQ(a.at({0}).vt(), t == VT_VARIANT ? VT_EMPTY : t) << t;
  }
}

TEST(SafeArray, EmptyListHasUpperBoundMinusOne) {
  SafeArray a = SafeArray::List({});
  EXPECT_EQ(a.lbound(1), 0);
  // The upper bound is lower bound + count - 1, here 0 + 0 - 1, so a loop from lower to upper
  // bound runs zero times.
  EXPECT_EQ(a.ubound(1), -1);
}

}  // namespace
}  // namespace tw::automation
