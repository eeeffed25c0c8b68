/*
 * Converts automation values from one kind to another, with ChangeType at the centre and the To
 * functions as thin wrappers that unpack its result. A value is first reduced to a plain scalar,
 * objects giving way to their default value, and numeric targets then go through a double that is
 * rounded and range-checked before the cast. Text is read by ParseNumber and numbers are written
 * by FormatNumber. A conversion that cannot be made raises an automation error instead of
 * returning a substitute.
 */
#include "convert.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "dispatch.h"
#include "errors.h"
#include "interfaces.h"
#include "safearray.h"

namespace tw::automation {

double RoundHalfEven(double x) {
  double r = std::round(x);
  // std::round takes halves away from zero, so exact halves are redone at half size: 2.5 gives 2 *
  // round(1.25) = 2, and 3.5 gives 2 * round(1.75) = 4.
  if (std::fabs(x - std::trunc(x)) == 0.5) r = 2.0 * std::round(x / 2.0);
  return r;
}

std::int32_t RoundToLong(double x) {
  // NaN needs its own test, because both range comparisons below are false for it and the cast
  // would be undefined.
  if (std::isnan(x)) Raise(kErrOverflow);
  double r = RoundHalfEven(x);
  // The limit applies to the rounded value: 2147483647.4 still fits, while 2147483647.5 rounds up
  // to 2147483648 and raises.
  if (r < -2147483648.0 || r > 2147483647.0) Raise(kErrOverflow);
  return static_cast<std::int32_t>(r);
}

Bstr FormatNumber(double x) {
  // Negative zero also compares equal to 0 and would otherwise come out as "-0".
  if (x == 0) return u"0";
  char buf[64];
  // Fifteen significant digits hide binary noise: 0.1 + 0.2 is written 0.3. Large values take an
  // exponent, 1e20 becoming "1E+20" after the loop below.
  auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, 15);
  std::string s(buf, res.ptr);
  for (char &c : s)
    if (c == 'e') c = 'E';
  return FromUtf8(s);
}

bool ParseNumber(std::u16string_view text, double &out) {
  std::string s;
  for (char16_t c : text) {
    if (c > 0x7F) return false;
    s.push_back(static_cast<char>(c));
  }
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && blank(s.back())) s.pop_back();
  std::size_t b = 0;
  while (b < s.size() && blank(s[b])) ++b;
  s.erase(0, b);
  if (s.empty()) return false;
  // The size test demands at least one character after the prefix. "&HFF" gives 255 and "&O17"
  // gives 15. Digits too large for 64 bits return false, unlike an overflowing decimal, which
  // raises.
  if (s.size() > 2 && s[0] == '&' && (s[1] == 'H' || s[1] == 'h' || s[1] == 'O' || s[1] == 'o')) {
    int base = (s[1] == 'H' || s[1] == 'h') ? 16 : 8;
    std::int64_t v = 0;
    auto r = std::from_chars(s.data() + 2, s.data() + s.size(), v, base);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
    out = static_cast<double>(v);
    return true;
  }
  bool negative = false;
  std::size_t i = 0;
  if (s[0] == '+' || s[0] == '-') {
    negative = s[0] == '-';
    i = 1;
  }
  // from_chars knows only e as exponent mark, so "1D3" is read as 1e3, that is 1000.
  for (char &c : s)
    if (c == 'd' || c == 'D') c = 'e';
  // from_chars would accept a minus of its own, so without this test "+-5" would pass as a number.
  if (i >= s.size() || s[i] == '+' || s[i] == '-') return false;
  // Keeps out words such as "inf" and "nan", which from_chars reads as numbers.
  for (std::size_t k = i; k < s.size(); ++k) {
    char c = s[k];
    if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-')) return false;
  }
  double v = 0;
  auto r = std::from_chars(s.data() + i, s.data() + s.size(), v, std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range) Raise(kErrOverflow);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
  out = negative ? -v : v;
  return true;
}

namespace {

// Days since 1899-12-30 to a calendar date.
Bstr FormatDate(double serial) {
  double dayPart = std::floor(serial);
  double frac = std::fabs(serial - std::trunc(serial));
  // Counting from 1 March puts the leap day at the end of the year, and 146097 days make one
  // 400-year era. Serial 25569 gives z = 719468, era 4, yoe 369 and doy 306, which the steps below
  // turn into 1/1/1970.
  long long z = static_cast<long long>(dayPart) + 693594 + 306 - 1;  // days since 0000-03-01
  long long era = (z >= 0 ? z : z - 146096) / 146097;
  long long doe = z - era * 146097;
  long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  long long y = yoe + era * 400;
  long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months count from March as 0, and five of them from there span 153 days. January and February
  // come out as 10 and 11 and belong to the next calendar year, hence the ++y.
  long long mp = (5 * doy + 2) / 153;
  long long d = doy - (153 * mp + 2) / 5 + 1;
  long long m = mp < 10 ? mp + 3 : mp - 9;
  if (m <= 2) ++y;
  std::string s = std::to_string(m) + "/" + std::to_string(d) + "/" + std::to_string(y);
  long long secs = std::llround(frac * 86400.0);
  // A time of exactly midnight is left out. Serial 25569.5 has 43200 seconds and ends in "
  // 12:00:00 PM".
  if (secs > 0) {
    long long h = secs / 3600, mi = secs / 60 % 60, se = secs % 60;
    char buf[32];
    std::snprintf(buf, sizeof buf, " %lld:%02lld:%02lld %s", h % 12 == 0 ? 12 : h % 12, mi, se, h < 12 ? "AM" : "PM");
    s += buf;
  }
  return FromUtf8(s);
}

// The number a scalar value stands for; error 13 when it stands for none.
double NumberOf(const Variant &v) {
  switch (v.vt()) {
    case VT_EMPTY: return 0;
    case VT_NULL: Raise(kErrInvalidNull);
    case VT_I2: return v.i2();
    case VT_I4:
    case VT_INT: return v.i4();
    case VT_R4: return v.r4();
    case VT_R8:
    case VT_DATE: return v.r8();
    // Currency is an integer in ten-thousandths: 12345 stands for 1.2345.
    case VT_CY: return static_cast<double>(v.cy()) / 10000.0;
    case VT_BOOL: return v.boolVal() ? -1.0 : 0.0;
    case VT_UI1: return v.ui1();
    case VT_I8: return static_cast<double>(v.i8());
    case VT_DECIMAL: return v.decimal().ToDouble();
    case VT_BSTR: {
      double x = 0;
      if (ParseNumber(v.bstr(), x)) return x;
      Raise(kErrTypeMismatch);
    }
    default: Raise(kErrTypeMismatch);
  }
}

// The plain, non-object value to convert: an object by its default value.
Variant Scalar(const Variant &in) {
  Variant v = in.value();
  if (v.vt() == VT_UNKNOWN) {
    if (!v.unknown()) Raise(kErrObjectNotSet);
    ComPtr<IDispatch> q = ComPtr<IUnknown>(v.unknown()).as<IDispatch>(IID_IDispatch);
    if (!q) Raise(kErrTypeMismatch);
    v = Variant::Dispatch(q.get());
  }
  if (v.vt() != VT_DISPATCH) return v;
  if (!v.dispatch()) Raise(kErrObjectNotSet);
  Variant def;
  try {
    // The default value is taken one level deep. If it is an object again, the conversion fails
    // below instead of following a chain that might not end.
    def = DefaultValue(v.dispatch()).value();
  } catch (const AutomationError &e) {
    // An object without a default member is simply a value of the wrong kind to the caller; other
    // errors from the object pass through unchanged.
    if (e.number() == kErrNoSuchMember) Raise(kErrTypeMismatch);
    throw;
  }
  if (def.vt() == VT_DISPATCH || def.vt() == VT_UNKNOWN) Raise(kErrTypeMismatch);
  return def;
}

}  // namespace

Variant ChangeType(const Variant &in, VARTYPE target) {
  if (target == VT_VARIANT) return in.value();
  // Object targets are settled before Scalar is called, which would replace the object by its
  // default value.
  if (target == VT_DISPATCH || target == VT_UNKNOWN) {
    Variant v = in.value();
    if (v.vt() == target) return v;
    if (v.vt() == VT_EMPTY) return target == VT_DISPATCH ? Variant::Dispatch(nullptr) : Variant::Unknown(nullptr);
    if (target == VT_UNKNOWN && v.vt() == VT_DISPATCH) return Variant::Unknown(v.dispatch());
    if (target == VT_DISPATCH && v.vt() == VT_UNKNOWN && v.unknown()) {
      if (ComPtr<IDispatch> q = ComPtr<IUnknown>(v.unknown()).as<IDispatch>(IID_IDispatch))
        return Variant::Dispatch(q.get());
    }
    Raise(v.vt() == VT_NULL ? kErrInvalidNull : kErrTypeMismatch);
  }
  // Arrays are never converted element by element: the kind must already match exactly.
  if (target & VT_ARRAY) {
    Variant v = in.value();
    if (v.vt() == target) return v;
    Raise(kErrTypeMismatch);
  }
  Variant v = Scalar(in);
  // An unchanged kind returns early, so a 64-bit integer keeps all its digits instead of passing
  // through a double.
  if (v.vt() == target) return v;
  if (v.isArray()) Raise(kErrTypeMismatch);
  if (v.vt() == VT_NULL && target != VT_NULL) Raise(kErrInvalidNull);
  switch (target) {
    case VT_EMPTY: return Variant();
    case VT_NULL: return Variant::Null();
    case VT_BSTR:
      switch (v.vt()) {
        case VT_EMPTY: return Variant::Str(Bstr());
        case VT_BOOL: return Variant::Str(v.boolVal() ? u"True" : u"False");
        case VT_DATE: return Variant::Str(FormatDate(v.date()));
        case VT_ERROR: Raise(kErrTypeMismatch);
        default: return Variant::Str(FormatNumber(NumberOf(v)));
      }
    case VT_BOOL:
      // The words are tried first, in any letter case; other text must read as a number, so "0" is
      // False and "abc" raises.
      if (v.vt() == VT_BSTR) {
        std::string s = ToUtf8(v.bstr());
        if (EqualNoCase(s, "true")) return Variant::Bool(true);
        if (EqualNoCase(s, "false")) return Variant::Bool(false);
      }
      return Variant::Bool(NumberOf(v) != 0);
    case VT_ERROR: Raise(kErrTypeMismatch);
    default: break;
  }
  double x = NumberOf(v);
  // The I2 and UI1 checks below would let NaN through to the cast, since its comparisons are all
  // false.
  if (std::isnan(x) && target != VT_R8 && target != VT_R4) Raise(kErrOverflow);
  switch (target) {
    case VT_R8: return Variant::R8(x);
    case VT_DATE: return Variant::Date(x);
    case VT_R4:
      // Infinity is passed on as a float infinity; only a finite value too large for a float
      // raises.
      if (std::isfinite(x) && std::fabs(x) > std::numeric_limits<float>::max()) Raise(kErrOverflow);
      return Variant::R4(static_cast<float>(x));
    case VT_I2: {
      double r = RoundHalfEven(x);
      if (r < -32768.0 || r > 32767.0) Raise(kErrOverflow);
      return Variant::I2(static_cast<std::int16_t>(r));
    }
    case VT_I4:
    case VT_INT: return Variant::I4(RoundToLong(x));
    case VT_UI1: {
      double r = RoundHalfEven(x);
      if (r < 0 || r > 255) Raise(kErrOverflow);
      return Variant::Byte(static_cast<std::uint8_t>(r));
    }
    case VT_I8: {
      double r = RoundHalfEven(x);
      // The upper bound is exclusive because 2^63 is a double but no 64-bit integer.
      if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0)) Raise(kErrOverflow);
      return Variant::I8(static_cast<std::int64_t>(r));
    }
    case VT_CY: {
      // Rounding happens in ten-thousandths: 1.23456 becomes 12345.6, then 12346, which stands for
      // 1.2346.
      double r = RoundHalfEven(x * 10000.0);
      if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0)) Raise(kErrOverflow);
      return Variant::Currency(static_cast<std::int64_t>(r));
    }
    default: Raise(kErrTypeMismatch);
  }
}

double ToDouble(const Variant &v) { return ChangeType(v, VT_R8).r8(); }
std::int32_t ToLong(const Variant &v) { return ChangeType(v, VT_I4).i4(); }
std::int16_t ToInteger(const Variant &v) { return ChangeType(v, VT_I2).i2(); }
bool ToBool(const Variant &v) { return ChangeType(v, VT_BOOL).boolVal() != 0; }
Bstr ToBstr(const Variant &v) { return ChangeType(v, VT_BSTR).bstr(); }

}  // namespace tw::automation
