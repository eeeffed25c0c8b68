// VARIANT: one automation value of any kind, with value semantics. Objects are
// reference counted, arrays copied whole, by-reference values point at storage
// the caller keeps alive.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "hresult.h"
#include "text.h"

namespace tw::automation {

struct IUnknown;
struct IDispatch;
class SafeArray;

using VARTYPE = std::uint16_t;
using VARIANT_BOOL = std::int16_t;
inline constexpr VARIANT_BOOL VARIANT_TRUE = -1;
inline constexpr VARIANT_BOOL VARIANT_FALSE = 0;

enum : VARTYPE {
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_R4 = 4,
  VT_R8 = 5,
  VT_CY = 6,
  VT_DATE = 7,
  VT_BSTR = 8,
  VT_DISPATCH = 9,
  VT_ERROR = 10,
  VT_BOOL = 11,
  VT_VARIANT = 12,
  VT_UNKNOWN = 13,
  VT_DECIMAL = 14,
  VT_I1 = 16,
  VT_UI1 = 17,
  VT_UI2 = 18,
  VT_UI4 = 19,
  VT_I8 = 20,
  VT_UI8 = 21,
  VT_INT = 22,
  VT_UINT = 23,
  VT_ARRAY = 0x2000,
  VT_BYREF = 0x4000,
  VT_TYPEMASK = 0x0FFF,
};

// 96-bit scaled integer of VT_DECIMAL.
struct Decimal {
  std::uint8_t scale = 0;  // 0 to 28 decimal places
  bool negative = false;
  std::uint32_t hi32 = 0;
  std::uint64_t lo64 = 0;
  double ToDouble() const;
};

class Variant {
 public:
  Variant() noexcept;
  Variant(const Variant &other);
  Variant(Variant &&other) noexcept;
  Variant &operator=(const Variant &other);
  Variant &operator=(Variant &&other) noexcept;
  ~Variant();

  static Variant Null();
  static Variant I2(std::int16_t v);
  static Variant I4(std::int32_t v);
  static Variant R4(float v);
  static Variant R8(double v);
  static Variant Bool(bool v);
  static Variant Currency(std::int64_t scaledBy10000);
  static Variant Date(double v);
  static Variant Byte(std::uint8_t v);
  static Variant I8(std::int64_t v);
  static Variant Error(HRESULT scode);
  static Variant Dec(Decimal v);
  static Variant Str(Bstr v);
  static Variant Str(std::string_view utf8);
  // One more reference to the object (null allowed: an empty reference).
  static Variant Dispatch(IDispatch *p);
  static Variant Unknown(IUnknown *p);
  static Variant Array(SafeArray array);
  // An omitted optional argument.
  static Variant Missing();
  // VT_BYREF | vt pointing at storage of that type (a Variant for VT_VARIANT,
  // a SafeArray* for VT_ARRAY kinds, IDispatch* for VT_DISPATCH ...).
  static Variant Ref(VARTYPE vt, void *target);
  static Variant Ref(Variant *target) { return Ref(VT_VARIANT, target); }

  // A VARIANT by reference to a VARIANT by reference is as deep as
  // automation clients go; a chain longer than that, or one that comes back
  // to itself, is refused.
  static constexpr int kMostReferences = 2;
  // Arrays held in arrays: the library reads one level, so a few dozen are
  // plenty. Copying a value nested deeper raises error 5 at the bound, so
  // no copy recurses past it on any thread's stack.
  static constexpr int kMostNesting = 32;

  VARTYPE vt() const { return vt_; }
  bool isByRef() const { return (vt_ & VT_BYREF) != 0; }
  bool isArray() const { return (vt_ & VT_ARRAY) != 0; }
  // Each of the three readers below follows references as target() does and
  // raises its errors: 91 for a null reference, 5 for a chain past the bound.
  bool isMissing() const;
  // The value with every reference followed, as a plain copy.
  Variant value() const;
  // The kind of value() without copying it.
  VARTYPE valueType() const;

  // Accessors of a plain (not by-reference) value of the named kind.
  std::int16_t i2() const { return u_.i2; }
  std::int32_t i4() const { return u_.i4; }
  float r4() const { return u_.r4; }
  double r8() const { return u_.r8; }
  VARIANT_BOOL boolVal() const { return u_.boolVal; }
  std::int64_t cy() const { return u_.i8; }
  double date() const { return u_.r8; }
  std::uint8_t ui1() const { return u_.ui1; }
  std::int64_t i8() const { return u_.i8; }
  HRESULT scode() const { return u_.scode; }
  const Decimal &decimal() const { return dec_; }
  const Bstr &bstr() const { return bstr_; }
  IDispatch *dispatch() const { return u_.disp; }
  IUnknown *unknown() const { return u_.unk; }
  const SafeArray *array() const { return array_.get(); }
  SafeArray *array() { return array_.get(); }
  void *ref() const { return u_.ref; }

  // Writes through a by-reference value (converting to its kind), or
  // replaces a plain one.
  void assign(const Variant &v);

 private:
  // The VARIANT a chain of VARIANT references ends in: a plain value, or a
  // reference to storage of another kind whose pointer is not null.
  const Variant &target() const;
  void clear() noexcept;
  void copyFrom(const Variant &o);
  // A copy of an array one level further down; raises error 5 past the bound.
  static std::unique_ptr<SafeArray> CopyNested(const SafeArray &a);
  // Frees an array and every array nested in it without a frame a level.
  static void ReleaseNested(std::unique_ptr<SafeArray> a) noexcept;

  VARTYPE vt_ = VT_EMPTY;
  union {
    std::int16_t i2;
    std::int32_t i4;
    float r4;
    double r8;
    VARIANT_BOOL boolVal;
    std::int64_t i8;
    std::uint8_t ui1;
    HRESULT scode;
    IDispatch *disp;
    IUnknown *unk;
    void *ref;
  } u_{};
  Bstr bstr_;
  Decimal dec_;
  std::unique_ptr<SafeArray> array_;
};

}  // namespace tw::automation
