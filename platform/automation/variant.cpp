/*
 * Implements the tagged value: vt_ says which of the union, bstr_, dec_ or array_ holds the
 * content. A plain object value owns one reference, taken by the makers and copyFrom and given
 * back by clear(), while a by-reference value owns nothing it points at. Reading and writing
 * through references both start at target(), which follows the chain; value() then copies out, and
 * assign() converts and stores. Nested arrays are copied by bounded recursion but freed by a loop.
 */
#include "variant.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "convert.h"
#include "errors.h"
#include "interfaces.h"
#include "safearray.h"

namespace tw::automation {

double Decimal::ToDouble() const {
  // The factor is 2^64, the weight of hi32. With lo64 = 12345 and scale = 2 the result is 123.45;
  // integers wider than a double's 53 bits are rounded.
  double v = static_cast<double>(hi32) * 18446744073709551616.0 + static_cast<double>(lo64);
  v /= std::pow(10.0, scale);
  return negative ? -v : v;
}

Variant::Variant() noexcept = default;
Variant::Variant(const Variant &other) { copyFrom(other); }
Variant::Variant(Variant &&other) noexcept
    : vt_(other.vt_), u_(other.u_), bstr_(std::move(other.bstr_)), dec_(other.dec_), array_(std::move(other.array_)) {
  // The object reference moved over without an AddRef, so the source must become empty or both
  // destructors would release it.
  other.vt_ = VT_EMPTY;
  other.u_.i8 = 0;
}
Variant &Variant::operator=(const Variant &other) {
  if (this != &other) {
    // The copy is complete before this value is cleared, so a copy that raises leaves it
    // unchanged, and other may even be an element of this value's own array.
    Variant copy(other);
    *this = std::move(copy);
  }
  return *this;
}
Variant &Variant::operator=(Variant &&other) noexcept {
  if (this != &other) {
    clear();
    vt_ = other.vt_;
    u_ = other.u_;
    bstr_ = std::move(other.bstr_);
    dec_ = other.dec_;
    array_ = std::move(other.array_);
    other.vt_ = VT_EMPTY;
    other.u_.i8 = 0;
  }
  return *this;
}
Variant::~Variant() { clear(); }

void Variant::clear() noexcept {
  if (!isByRef()) {
    if (vt_ == VT_DISPATCH && u_.disp) u_.disp->Release();
    if (vt_ == VT_UNKNOWN && u_.unk) u_.unk->Release();
  }
  vt_ = VT_EMPTY;
  u_.i8 = 0;
  bstr_.clear();
  if (array_) ReleaseNested(std::move(array_));
}

namespace {
// How many arrays the copy under way on this thread is inside.
thread_local int t_nesting = 0;
}  // namespace

std::unique_ptr<SafeArray> Variant::CopyNested(const SafeArray &a) {
  // Copying an array copies its elements, which come back here through copyFrom for arrays of
  // their own. Depths 0 to 31 pass; a 33rd level finds the count at 32 and raises.
  if (t_nesting == kMostNesting) Raise(kErrInvalidArgument);
  ++t_nesting;
  // A destructor does the decrement so that the count also falls when a deeper level raises;
  // otherwise later copies on this thread would start too deep.
  struct Leave {
    ~Leave() { --t_nesting; }
  } leave;
  return std::make_unique<SafeArray>(a);
}

void Variant::ReleaseNested(std::unique_ptr<SafeArray> top) noexcept {
  const auto holdsArray = [](const Variant &e) { return e.array_ != nullptr; };
  // With no arrays inside, top is simply freed on return and no work list is needed.
  if (std::none_of(top->data_.begin(), top->data_.end(), holdsArray)) return;
  // Each array's own arrays are taken out before it goes, so freeing one
  // never reaches the next level down.
  std::vector<std::unique_ptr<SafeArray>> pending;
  pending.push_back(std::move(top));
  while (!pending.empty()) {
    // Freed at the end of each pass, by which time its elements have handed their arrays to
    // pending and their own clear() finds none.
    std::unique_ptr<SafeArray> a = std::move(pending.back());
    pending.pop_back();
    for (Variant &e : a->data_)
      if (e.array_) pending.push_back(std::move(e.array_));
  }
}

void Variant::copyFrom(const Variant &o) {
  vt_ = o.vt_;
  u_ = o.u_;
  bstr_ = o.bstr_;
  dec_ = o.dec_;
  if (o.array_) array_ = CopyNested(*o.array_);
  if (!isByRef()) {
    // AddRef comes after the steps that can throw: when a constructor fails the destructor does
    // not run, so a reference taken earlier would never be released.
    if (vt_ == VT_DISPATCH && u_.disp) u_.disp->AddRef();
    if (vt_ == VT_UNKNOWN && u_.unk) u_.unk->AddRef();
  }
}

Variant Variant::Null() {
  Variant v;
  v.vt_ = VT_NULL;
  return v;
}
#define TW_SCALAR_MAKER(Name, Kind, field, Type) \
  Variant Variant::Name(Type x) {                \
    Variant v;                                   \
    v.vt_ = Kind;                                \
    v.u_.field = x;                              \
    return v;                                    \
  }
// Currency stores the integer as given, already scaled by 10000: 2.5 is held as 25000.
TW_SCALAR_MAKER(I2, VT_I2, i2, std::int16_t)
TW_SCALAR_MAKER(I4, VT_I4, i4, std::int32_t)
TW_SCALAR_MAKER(R4, VT_R4, r4, float)
TW_SCALAR_MAKER(R8, VT_R8, r8, double)
TW_SCALAR_MAKER(Currency, VT_CY, i8, std::int64_t)
TW_SCALAR_MAKER(Date, VT_DATE, r8, double)
TW_SCALAR_MAKER(Byte, VT_UI1, ui1, std::uint8_t)
TW_SCALAR_MAKER(I8, VT_I8, i8, std::int64_t)
TW_SCALAR_MAKER(Error, VT_ERROR, scode, HRESULT)
#undef TW_SCALAR_MAKER

Variant Variant::Bool(bool b) {
  Variant v;
  v.vt_ = VT_BOOL;
  v.u_.boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
  return v;
}
Variant Variant::Dec(Decimal d) {
  Variant v;
  v.vt_ = VT_DECIMAL;
  v.dec_ = d;
  return v;
}
Variant Variant::Str(Bstr s) {
  Variant v;
  v.vt_ = VT_BSTR;
  v.bstr_ = std::move(s);
  return v;
}
Variant Variant::Str(std::string_view utf8) { return Str(FromUtf8(utf8)); }
Variant Variant::Dispatch(IDispatch *p) {
  Variant v;
  v.vt_ = VT_DISPATCH;
  v.u_.disp = p;
  // The value takes its own reference, which clear() releases; the caller keeps the one it had.
  if (p) p->AddRef();
  return v;
}
Variant Variant::Unknown(IUnknown *p) {
  Variant v;
  v.vt_ = VT_UNKNOWN;
  v.u_.unk = p;
  if (p) p->AddRef();
  return v;
}
Variant Variant::Array(SafeArray array) {
  Variant v;
  // The element type is read before the array is moved from on the next line.
  v.vt_ = static_cast<VARTYPE>(VT_ARRAY | array.elementType());
  v.array_ = std::make_unique<SafeArray>(std::move(array));
  return v;
}
Variant Variant::Missing() { return Error(DISP_E_PARAMNOTFOUND); }
Variant Variant::Ref(VARTYPE vt, void *target) {
  Variant v;
  v.vt_ = static_cast<VARTYPE>(vt | VT_BYREF);
  v.u_.ref = target;
  return v;
}

const Variant &Variant::target() const {
  const Variant *v = this;
  // Two VARIANT references may be followed; a third arrives with steps at 2 and raises.
  for (int steps = 0; v->vt_ == (VT_BYREF | VT_VARIANT); ++steps) {
    // Counted, not remembered: a chain that comes back to itself ends here too.
    if (steps == kMostReferences) Raise(kErrInvalidArgument);
    v = static_cast<const Variant *>(v->u_.ref);
    if (!v) Raise(kErrObjectNotSet);
  }
  if (v->isByRef() && !v->u_.ref) Raise(kErrObjectNotSet);
  return *v;
}

bool Variant::isMissing() const {
  const Variant &t = target();
  // The kind is tested first, so value() copies only an error code and never a whole array or
  // string.
  return (t.vt_ & ~VT_BYREF) == VT_ERROR && t.value().scode() == DISP_E_PARAMNOTFOUND;
}

VARTYPE Variant::valueType() const { return static_cast<VARTYPE>(target().vt_ & ~VT_BYREF); }

Variant Variant::value() const {
  const Variant &t = target();
  if (!t.isByRef()) return t;
  VARTYPE base = static_cast<VARTYPE>(t.vt_ & ~VT_BYREF);
  void *p = t.u_.ref;
  // Arrays are handled ahead of the switch, since the VT_ARRAY bit keeps base from matching a
  // case. The tag comes from the array itself, not from the reference.
  if (base & VT_ARRAY) {
    Variant v;
    v.array_ = CopyNested(*static_cast<SafeArray *>(p));
    v.vt_ = static_cast<VARTYPE>(VT_ARRAY | v.array_->elementType());
    return v;
  }
  switch (base) {
    case VT_I2: return I2(*static_cast<std::int16_t *>(p));
    case VT_I4:
    case VT_INT: return I4(*static_cast<std::int32_t *>(p));
    case VT_R4: return R4(*static_cast<float *>(p));
    case VT_R8: return R8(*static_cast<double *>(p));
    case VT_CY: return Currency(*static_cast<std::int64_t *>(p));
    case VT_DATE: return Date(*static_cast<double *>(p));
    // Any nonzero stored value reads back as VARIANT_TRUE, which is -1.
    case VT_BOOL: return Bool(*static_cast<VARIANT_BOOL *>(p) != 0);
    case VT_UI1: return Byte(*static_cast<std::uint8_t *>(p));
    case VT_I8: return I8(*static_cast<std::int64_t *>(p));
    case VT_ERROR: return Error(*static_cast<HRESULT *>(p));
    case VT_DECIMAL: return Dec(*static_cast<Decimal *>(p));
    case VT_BSTR: return Str(*static_cast<Bstr *>(p));
    case VT_DISPATCH: return Dispatch(*static_cast<IDispatch **>(p));
    case VT_UNKNOWN: return Unknown(*static_cast<IUnknown **>(p));
    default: Raise(kErrTypeMismatch);
  }
}

void Variant::assign(const Variant &v) {
  // What a reference reaches is the caller's storage, writable whatever the
  // constness of the reference itself.
  Variant &t = const_cast<Variant &>(target());
  if (!t.isByRef()) {
    // A plain target takes on the kind of v as well as its content. value() returns a separate
    // copy, so v may be this same value.
    t = v.value();
    return;
  }
  VARTYPE base = static_cast<VARTYPE>(t.vt_ & ~VT_BYREF);
  void *p = t.u_.ref;
  // Conversion comes before any write, so a value that cannot be converted leaves the caller's
  // storage as it was.
  Variant c = ChangeType(v, base);
  if (base & VT_ARRAY) {
    *static_cast<SafeArray *>(p) = *c.array();
    return;
  }
  switch (base) {
    case VT_I2: *static_cast<std::int16_t *>(p) = c.i2(); break;
    case VT_I4:
    case VT_INT: *static_cast<std::int32_t *>(p) = c.i4(); break;
    case VT_R4: *static_cast<float *>(p) = c.r4(); break;
    case VT_R8:
    case VT_DATE: *static_cast<double *>(p) = c.r8(); break;
    case VT_CY:
    case VT_I8: *static_cast<std::int64_t *>(p) = c.i8(); break;
    case VT_BOOL: *static_cast<VARIANT_BOOL *>(p) = c.boolVal(); break;
    case VT_UI1: *static_cast<std::uint8_t *>(p) = c.ui1(); break;
    case VT_ERROR: *static_cast<HRESULT *>(p) = c.scode(); break;
    case VT_DECIMAL: *static_cast<Decimal *>(p) = c.decimal(); break;
    case VT_BSTR: *static_cast<Bstr *>(p) = c.bstr(); break;
    case VT_DISPATCH: {
      auto **slot = static_cast<IDispatch **>(p);
      // The slot needs its own reference because c releases its one on return. AddRef precedes
      // Release in case the slot already holds this object and has the last reference to it.
      if (c.dispatch()) c.dispatch()->AddRef();
      if (*slot) (*slot)->Release();
      *slot = c.dispatch();
      break;
    }
    default: Raise(kErrTypeMismatch);
  }
}

}  // namespace tw::automation
