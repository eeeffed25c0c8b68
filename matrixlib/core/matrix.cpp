/*
 * Implements the automation object that owns one engine matrix through its handle. Clients call it
 * through the vtable or through Invoke, which ends in dispatchMember and from there in the same
 * methods. Queries and element writes give the engine a copy of the handle, while members that can
 * change which matrix is held use destroyHeld, take or keepLeft, so that the ownership register
 * follows handle_. One mutex per object covers the engine calls, and it is not recursive, so
 * arguments are converted and other objects are called while it is free.
 */
#include "matrix.h"

#include <cstdint>
#include <limits>
#include <mutex>
#include <vector>

#include "calclib.h"
#include "engine_binding.h"
#include "module.h"
#include "ownership.h"
#include "typelib.h"
#include "ui.h"
#include "platform/automation/convert.h"
#include "platform/automation/dispatch.h"
#include "platform/automation/errors.h"

namespace sollarix {

using namespace tw::automation;

namespace {

constexpr int kLibraryError = 999;
constexpr int kMostIndices = 4;
// The most elements a plain array is made with: 2^24 doubles, 128 MB of data.
constexpr std::int64_t kMostPlainElements = std::int64_t{1} << 24;

// A null pointer and a missing Variant both count as an index not given.
bool Present(const Variant *v) { return v && !v->isMissing(); }

// The number of leading indices given: the first missing one ends the list.
int CountIndices(Variant *const (&idx)[kMostIndices]) {
  // With (2, missing, 3) this gives 1, and the 3 is ignored.
  int k = 0;
  while (k < kMostIndices && Present(idx[k])) ++k;
  return k;
}

// The matrix the engine made for a member, h. One it could not make is an
// error, never the empty matrix that handle 0 stands for: the engine's reason
// as error 999, as an entry point's message is, or the member's own error
// `number` when only the request was refused.
kn_handle Made(kn_handle h, int number, const char *description = nullptr) {
  // The buffer starts zeroed, so an untouched one reads as no reason given, and its last byte is
  // set to zero below, so the text ends even if the engine fills it.
  char reason[kKernovaMessageSize] = {};
  kn_handle probe = h;
  // A status up to 100 passes the handle through; above that one of the three raises below ends
  // the call.
  if (kn::knMadeStatus(&probe, reason) <= 100) return h;
  reason[kKernovaMessageSize - 1] = '\0';
  if (reason[0] != '\0') Raise(kLibraryError, ToUtf8(FromAnsi(std::string_view(reason))));
  if (description) Raise(number, description);
  Raise(number);
}

// Asking through get_Handle means an object without a matrix gets an empty one first. It also
// takes that object's lock, so the caller must not hold it.
std::int32_t HandleOf(_Matrix *m) {
  if (!m) Raise(kErrObjectNotSet);
  std::int32_t h = 0;
  ThrowIfFailed(m->get_Handle(&h));
  return h;
}

}  // namespace

Matrix::Matrix() { module::ObjectCreated(); }

Matrix::~Matrix() {
  // The engine is told to destroy even handle 0; a failure to reach it must
  // not escape a release.
  try {
    destroyHeld();
  } catch (...) {
  }
  // The library object goes before the module is told that this object is gone.
  lib_.reset();
  module::ObjectDestroyed();
}

// refs_ starts at 1, and Attach takes over that reference without adding another.
ComPtr<_Matrix> Matrix::Create() { return ComPtr<_Matrix>::Attach(new Matrix()); }

// All four identifiers give the same pointer. For any other, the caller's pointer is set to null.
HRESULT Matrix::QueryInterface(const Guid &iid, void **object) {
  if (!object) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID__Matrix || iid == IID_OwnMatrix) {
    *object = static_cast<_Matrix *>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

std::uint32_t Matrix::AddRef() { return ++refs_; }

std::uint32_t Matrix::Release() {
  // The new count is kept in a local because refs_ is gone once the object deletes itself.
  std::uint32_t n = --refs_;
  if (n == 0) delete this;
  return n;
}

// The claim is dropped before the engine destroys the matrix, so the register does not name a dead
// matrix as this object's. handle_ still holds the old number afterwards: the caller must replace
// it at once or be the destructor.
void Matrix::destroyHeld() {
  kn_handle copy = handle_;
  ownership::Drop(handle_, this);
  kn::knDestroyMatrix(&copy);
}

// Overwrites handle_ without destroying anything, so the caller has either called destroyHeld or
// found handle_ at 0.
void Matrix::take(kn_handle h) {
  handle_ = h;
  ownership::Claim(h, this);
}

void Matrix::keepLeft(kn_handle before) {
  // Whatever handle the engine left in the object's variable is the object's.
  if (handle_ == before) return;
  // Only the claims move here; no matrix is destroyed. Called with calls_ held and with the handle
  // as it was before the engine call.
  ownership::Drop(before, this);
  ownership::Claim(handle_, this);
}

_Calclib *Matrix::lib() {
  // Made once and kept until release, so the pointer outlives the lock.
  std::lock_guard lock(calls_);
  if (!lib_) lib_ = Calclib::Create();
  return lib_.get();
}

namespace {

// A query of the engine on a copy of the handle, the answer into *value,
// with the object's calls held off.
template <class T, class F>
HRESULT Read(std::mutex &calls, const kn_handle &handle, T *value, F &&query) {
  // The handle comes in by reference and is read only under the lock, so the query sees the matrix
  // held at that moment, not the one held when the member was entered.
  return Guard([&] {
    if (!value) Raise(kErrObjectNotSet);
    std::lock_guard lock(calls);
    kn_handle h = handle;
    *value = query(&h);
  });
}

// A change made by the engine through a copy of the handle.
template <class F>
HRESULT Write(std::mutex &calls, const kn_handle &handle, F &&change) {
  return Guard([&] {
    std::lock_guard lock(calls);
    // Whatever the engine does to this copy is lost, so Write suits only changes made inside the
    // same matrix. Calls that may put another handle in place pass handle_ itself and then call
    // keepLeft.
    kn_handle h = handle;
    change(&h);
  });
}

}  // namespace

HRESULT Matrix::get_rows(std::int32_t *value) {
  return Read(calls_, handle_, value, [](kn_handle *h) { return kn::knGetM(h); });
}
HRESULT Matrix::get_cols(std::int32_t *value) {
  return Read(calls_, handle_, value, [](kn_handle *h) { return kn::knGetN(h); });
}
HRESULT Matrix::get_Dims(std::int32_t *value) {
  return Read(calls_, handle_, value, [](kn_handle *h) { return kn::knGetNumberOfDimensions(h); });
}
HRESULT Matrix::get_Dimension(std::int32_t *dim1, std::int32_t *value) {
  // Checked before Read, because the query dereferences dim1 and Read checks only value.
  if (!dim1) return Guard([] { Raise(kErrObjectNotSet); });
  return Read(calls_, handle_, value, [&](kn_handle *h) { return kn::knGetDimension(h, *dim1); });
}
HRESULT Matrix::get_Str(VARIANT_BOOL *value) {
  // Any nonzero answer becomes VARIANT_TRUE, which is -1, so clients can compare against it.
  return Read(calls_, handle_, value,
              [](kn_handle *h) { return kn::knIsString(h) != 0 ? VARIANT_TRUE : VARIANT_FALSE; });
}
HRESULT Matrix::put_Str(VARIANT_BOOL *value) {
  return Guard([&] {
    if (!value) Raise(kErrObjectNotSet);
    std::lock_guard lock(calls_);
    const kn_handle before = handle_;
    // Marking handle 0, the empty matrix, makes a marked one in its place.
    kn::knSetString(&handle_, *value != 0 ? 1 : 0);
    keepLeft(before);
    // Only marking the empty object asks for a new matrix, so only then is the result checked for
    // one that could not be made.
    if (before == 0 && *value != 0) Made(handle_, kErrOutOfMemory);
  });
}
HRESULT Matrix::get_r1(std::int32_t i, double *value) {
  // Indices go to the engine as given, without a range check here.
  return Read(calls_, handle_, value, [&](kn_handle *h) { return kn::knGetR1(h, i); });
}
HRESULT Matrix::put_r1(std::int32_t i, double v) {
  return Write(calls_, handle_, [&](kn_handle *h) { kn::knSetR1(h, i, v); });
}
HRESULT Matrix::get_i1(std::int32_t i, double *value) {
  return Read(calls_, handle_, value, [&](kn_handle *h) { return kn::knGetI1(h, i); });
}
HRESULT Matrix::put_i1(std::int32_t i, double v) {
  return Write(calls_, handle_, [&](kn_handle *h) { kn::knSetI1(h, i, v); });
}
HRESULT Matrix::get_r2(std::int32_t i, std::int32_t j, double *value) {
  return Read(calls_, handle_, value, [&](kn_handle *h) { return kn::knGetR2(h, i, j); });
}
HRESULT Matrix::put_r2(std::int32_t i, std::int32_t j, double v) {
  return Write(calls_, handle_, [&](kn_handle *h) { kn::knSetR2(h, i, j, v); });
}
HRESULT Matrix::get_i2(std::int32_t i, std::int32_t j, double *value) {
  return Read(calls_, handle_, value, [&](kn_handle *h) { return kn::knGetI2(h, i, j); });
}
HRESULT Matrix::put_i2(std::int32_t i, std::int32_t j, double v) {
  return Write(calls_, handle_, [&](kn_handle *h) { kn::knSetI2(h, i, j, v); });
}
HRESULT Matrix::get_r3(std::int32_t i, std::int32_t j, std::int32_t k, double *value) {
  return Read(calls_, handle_, value, [&](kn_handle *h) { return kn::knGetR3(h, i, j, k); });
}
HRESULT Matrix::put_r3(std::int32_t i, std::int32_t j, std::int32_t k, double v) {
  return Write(calls_, handle_, [&](kn_handle *h) { kn::knSetR3(h, i, j, k, v); });
}
HRESULT Matrix::get_i3(std::int32_t i, std::int32_t j, std::int32_t k, double *value) {
  return Read(calls_, handle_, value, [&](kn_handle *h) { return kn::knGetI3(h, i, j, k); });
}
HRESULT Matrix::put_i3(std::int32_t i, std::int32_t j, std::int32_t k, double v) {
  return Write(calls_, handle_, [&](kn_handle *h) { kn::knSetI3(h, i, j, k, v); });
}

HRESULT Matrix::get_Handle(std::int32_t *value) {
  return Guard([&] {
    if (!value) Raise(kErrObjectNotSet);
    std::lock_guard lock(calls_);
    // Nothing is held at this point, so take needs no destroyHeld before it. If Made raises,
    // handle_ stays 0 and the next call tries again.
    if (handle_ == 0) take(Made(kn::knCreateDoubleMatrix(0, 0, 0), kErrOutOfMemory));
    *value = handle_;
  });
}

HRESULT Matrix::put_Handle(std::int32_t *value) {
  return Guard([&] {
    if (!value) Raise(kErrObjectNotSet);
    kn_handle h = *value;
    std::lock_guard lock(calls_);
    // Putting the handle already held keeps the matrix.
    if (h == handle_) return;
    // A matrix that another object owns, or one the engine no longer has,
    // would be destroyed twice or used after it was freed.
    if (h != 0) {
      // Both checks come before destroyHeld, so a refused handle leaves the object with its old
      // matrix.
      if (ownership::IsOwnedByOther(h, this)) Raise(kErrInvalidArgument, "Handle belongs to another Matrix");
      kn_handle probe = h;
      if (kn::knIsHandle(&probe) == 0) Raise(kErrInvalidArgument, "Handle names no engine matrix");
    }
    // A handle of 0 skips the checks and leaves the object empty.
    destroyHeld();
    take(h);
  });
}

HRESULT Matrix::get_paren(Variant *idx0, Variant *idx1, Variant *idx2, Variant *idx3, _Matrix **result) {
  return Guard([&] {
    if (!result) Raise(kErrObjectNotSet);
    *result = nullptr;
    Variant *idx[kMostIndices] = {idx0, idx1, idx2, idx3};
    const int k = CountIndices(idx);
    ComPtr<_Matrix> out = Create();
    // No index means a copy of the whole matrix. The lock covers only the cloning and is free
    // again before out, another object, is called.
    if (k == 0) {
      kn_handle copy = 0;
      {
        std::lock_guard lock(calls_);
        kn_handle self = handle_;
        copy = kn::knClone(&self);
      }
      // The new object gets the handle before it is checked, so if Made raises, releasing out also
      // destroys whatever the engine returned.
      ThrowIfFailed(out->put_Handle(&copy));
      Made(copy, kLibraryError, "Operation not supported");
      *result = out.detach();
      return;
    }
    // These references keep the index matrices alive until the engine has used them; handles holds
    // bare numbers that own nothing.
    ComPtr<_Matrix> converted[kMostIndices];
    kn_handle handles[kMostIndices] = {};
    for (int i = 0; i < k; ++i) {
      ThrowIfFailed(lib()->ToMatrix(idx[i], converted[i].put()));
      handles[i] = HandleOf(converted[i].get());
    }
    // Indices are converted first: one of them may be this object, whose
    // Handle takes the lock itself.
    std::unique_lock lock(calls_);
    kn_handle self = handle_;
    kn_handle got = 0;
    // k is 1 to 4 here, so the default case is exactly four indices.
    switch (k) {
      case 1: got = kn::knIndexRHS1(&self, &handles[0]); break;
      case 2: got = kn::knIndexRHS2(&self, &handles[0], &handles[1]); break;
      case 3: got = kn::knIndexRHS3(&self, &handles[0], &handles[1], &handles[2]); break;
      default: got = kn::knIndexRHS4(&self, &handles[0], &handles[1], &handles[2], &handles[3]); break;
    }
    // Unlocked by hand because put_Handle below is a call on another object.
    lock.unlock();
    ThrowIfFailed(out->put_Handle(&got));
    Made(got, kErrSubscript);
    *result = out.detach();
  });
}

HRESULT Matrix::put_paren(Variant *idx0, Variant *idx1, Variant *idx2, Variant *idx3, Variant *value) {
  return Guard([&] {
    Variant *idx[kMostIndices] = {idx0, idx1, idx2, idx3};
    const int k = CountIndices(idx);
    if (k == 0) {
      Ui().message("Let matrix called", kLibraryName);
      return;
    }
    Variant empty;
    ComPtr<_Matrix> v;
    // A null value is converted as an empty Variant. v holds the matrix alive while vh is in use.
    ThrowIfFailed(lib()->ToMatrix(value ? value : &empty, v.put()));
    kn_handle vh = HandleOf(v.get());
    ComPtr<_Matrix> converted[kMostIndices];
    kn_handle handles[kMostIndices] = {};
    for (int i = 0; i < k; ++i) {
      ThrowIfFailed(lib()->ToMatrix(idx[i], converted[i].put()));
      handles[i] = HandleOf(converted[i].get());
    }
    // Taken only after the conversions, since the value or an index may be this object and its
    // Handle needs the same lock.
    std::lock_guard lock(calls_);
    const kn_handle before = handle_;
    std::int32_t rc = 0;
    // The engine gets handle_ itself, not a copy, because an assignment may leave a different
    // matrix in it. For that reason before is noted first.
    switch (k) {
      case 1: rc = kn::knIndexLHS1(&handle_, &vh, &handles[0]); break;
      case 2: rc = kn::knIndexLHS2(&handle_, &vh, &handles[0], &handles[1]); break;
      case 3: rc = kn::knIndexLHS3(&handle_, &vh, &handles[0], &handles[1], &handles[2]); break;
      default: rc = kn::knIndexLHS4(&handle_, &vh, &handles[0], &handles[1], &handles[2], &handles[3]); break;
    }
    // Runs before the result is checked, so the register matches handle_ even when the assignment
    // failed.
    keepLeft(before);
    if (rc != 0) Raise(kErrSubscript);
  });
}

HRESULT Matrix::ReSize(std::int32_t rows, std::int32_t cols) {
  return Guard([&] {
    std::lock_guard lock(calls_);
    // The new matrix is had before the old one goes: a size the engine
    // refuses (no handle) leaves the object as it was.
    const kn_handle made = Made(kn::knCreateDoubleMatrix(rows, cols, 0), kErrOutOfMemory);
    // take follows with nothing between that could raise an error of its own making, as the new
    // handle has already passed Made.
    destroyHeld();
    take(made);
  });
}

// Expects the caller to hold calls_. Tries three forms in order: text, single value, array. A
// single complex element is not a single value here and becomes a 1 by 2 array.
Variant Matrix::simple() const {
  kn_handle h = handle_;
  if (kn::knIsString(&h) != 0) {
    const std::int32_t m = kn::knGetM(&h), n = kn::knGetN(&h);
    Bstr text;
    for (std::int32_t i = 1; i <= m; ++i) {
      for (std::int32_t j = 1; j <= n; ++j) {
        // Halves go to the even neighbour: 65.5 and 66.5 both give 66.
        double code = RoundHalfEven(kn::knGetR2(&h, i, j));
        // Written as a negated range so that NaN, which fails both comparisons, is also an
        // overflow. A code such as 300 passes this test and is refused by the next as an invalid
        // argument.
        if (!(code >= -2147483648.0 && code <= 2147483647.0)) Raise(kErrOverflow);
        if (code < 0 || code > 255) Raise(kErrInvalidArgument);
        text.push_back(FromAnsi(static_cast<unsigned char>(code)));
      }
      // Rows are parted by a line break, with none after the last: rows "ab" and "cd" give
      // "ab\r\ncd".
      if (i < m) text += u"\r\n";
    }
    return Variant::Str(std::move(text));
  }
  if (kn::knGetNumberOfElements(&h) == 1 && kn::knIsComplex(&h) == 0) {
    const double x = kn::knGetR1(&h, 1);
    // A logical element keeps its type and returns as a Boolean, not as a number.
    if (kn::knIsLogical(&h) != 0) return Variant::Bool(x != 0);
    return Variant::R8(x);
  }
  const std::int32_t m = kn::knGetM(&h), n = kn::knGetN(&h);
  const bool complex = kn::knIsComplex(&h) != 0;
  // A complex matrix needs two columns for each of its own. The doubling is done in 64 bits, since
  // 2 * n can exceed a 32-bit integer, and the width is checked before it is narrowed.
  const std::int64_t w = complex ? 2 * static_cast<std::int64_t>(n) : n;
  if (w > std::numeric_limits<std::int32_t>::max()) Raise(kErrOverflow);
  // No rows or no columns: an array with an upper bound below its lower
  // bound 1 cannot be made.
  if (m < 1 || w < 1) Raise(kErrSubscript);
  // A sparse result can name far more elements than memory holds; it is
  // refused before the array is made.
  if (static_cast<std::int64_t>(m) * w > kMostPlainElements) Raise(kErrOutOfMemory);
  // Each bound is a count followed by the lower bound 1, so the array uses the same indices as the
  // engine.
  SafeArray a(VT_R8, {SafeArrayBound{static_cast<std::uint32_t>(m), 1}, SafeArrayBound{static_cast<std::uint32_t>(w), 1}});
  for (std::int32_t i = 1; i <= m; ++i)
    for (std::int32_t j = 1; j <= n; ++j) {
      a.put({i, j}, Variant::R8(kn::knGetR2(&h, i, j)));
      // Imaginary parts fill the right half: in a 2 by 3 complex matrix, element (1, 2) has its
      // real part in column 2 and its imaginary part in column 5.
      if (complex) a.put({i, n + j}, Variant::R8(kn::knGetI2(&h, i, j)));
    }
  return Variant::Array(std::move(a));
}

HRESULT Matrix::Simple(Variant *result) {
  return Guard([&] {
    if (!result) Raise(kErrObjectNotSet);
    std::lock_guard lock(calls_);
    *result = simple();
  });
}

// Formats the matrix with the library's own num2str, turns the result into text through Simple,
// and hands that to the viewer. No lock is taken here, because lib() takes it.
HRESULT Matrix::Show(Variant *how) {
  return Guard([&] {
    Variant list = Variant::Array(SafeArray::List({Variant::Dispatch(this)}));
    Variant formatted;
    HRESULT hr = lib()->num2str(list.array(), &formatted);
    list = Variant();
    ThrowIfFailed(hr);
    // The result must be an array of objects, because its first element is called below.
    if (formatted.vt() != (VT_ARRAY | VT_DISPATCH)) Raise(kErrTypeMismatch);
    IDispatch *first = formatted.array()->at({1}).dispatch();
    Bstr text = ToBstr(CallMethod(first, "Simple"));
    // An omitted argument means mode 1.
    const int mode = Present(how) ? ToLong(*how) : 1;
    Ui().showViewer(ToUtf8(text), mode);
  });
}

HRESULT Matrix::GetTypeInfoCount(std::uint32_t *count) { return DispatchGetTypeInfoCount(count); }

HRESULT Matrix::GetTypeInfo(std::uint32_t index, LCID, const InterfaceDesc **info) {
  return DispatchGetTypeInfo(MatrixInterface(), index, info);
}

HRESULT Matrix::GetIDsOfNames(const Guid &, const char *const *names, std::uint32_t count, LCID, DISPID *ids) {
  return DispatchGetIDsOfNames(MatrixInterface(), names, count, ids);
}

HRESULT Matrix::Invoke(DISPID member, const Guid &, LCID, std::uint16_t flags, DispParams *params, Variant *result,
                       ExcepInfo *excepInfo, std::uint32_t *argErr) {
  // The member is looked up in the interface description, and the callback runs it with its
  // arguments.
  return DispatchInvoke(MatrixInterface(), member, flags, params, result, excepInfo, argErr,
                        [this](const MemberDesc &m, DispArgs &a, Variant *r) { return dispatchMember(m, a, r); });
}

// Cases are vtable slot numbers from interfaces.h and must change together with the order there.
// The ret helpers write the result only when the member succeeded.
HRESULT Matrix::dispatchMember(const MemberDesc &m, DispArgs &a, Variant *r) {
  auto I = [&](std::size_t i) { return ToLong(a.at(i)); };
  auto put = [&] { return ToDouble(*a.putValue()); };
  std::int32_t n = 0;
  double x = 0;
  VARIANT_BOOL b = 0;
  HRESULT hr = S_OK;
  auto retLong = [&](HRESULT h) { if (Succeeded(h)) *r = Variant::I4(n); return h; };
  auto retDouble = [&](HRESULT h) { if (Succeeded(h)) *r = Variant::R8(x); return h; };
  switch (m.slot) {
    case 7: return retLong(get_rows(&n));
    case 8: return retLong(get_cols(&n));
    case 9: return retLong(get_Dims(&n));
    case 10: {
      // The member takes this argument by pointer, so the converted value needs a local to point
      // to.
      std::int32_t d = I(0);
      return retLong(get_Dimension(&d, &n));
    }
    case 11:
      hr = get_Str(&b);
      if (Succeeded(hr)) *r = Variant::Bool(b != 0);
      return hr;
    case 12:
      // Converts whatever the client put to a Boolean first, then to one of the two VARIANT_BOOL
      // values.
      b = ToBool(*a.putValue()) ? VARIANT_TRUE : VARIANT_FALSE;
      return put_Str(&b);
    case 13: return retDouble(get_r1(I(0), &x));
    case 14: return put_r1(I(0), put());
    case 15: return retDouble(get_i1(I(0), &x));
    case 16: return put_i1(I(0), put());
    case 17: return retDouble(get_r2(I(0), I(1), &x));
    case 18: return put_r2(I(0), I(1), put());
    case 19: return retDouble(get_i2(I(0), I(1), &x));
    case 20: return put_i2(I(0), I(1), put());
    case 21: return retDouble(get_r3(I(0), I(1), I(2), &x));
    case 22: return put_r3(I(0), I(1), I(2), put());
    case 23: return retDouble(get_i3(I(0), I(1), I(2), &x));
    case 24: return put_i3(I(0), I(1), I(2), put());
    case 25: return retLong(get_Handle(&n));
    case 26:
      n = ToLong(*a.putValue());
      return put_Handle(&n);
    case 27:
    case 28: {
      Variant *idx[kMostIndices] = {};
      // Positions beyond the arguments given become null, which CountIndices treats as the end of
      // the list.
      for (std::size_t i = 0; i < kMostIndices; ++i) idx[i] = i < a.count() ? &a.at(i) : nullptr;
      if (m.slot == 28) return put_paren(idx[0], idx[1], idx[2], idx[3], a.putValue());
      ComPtr<_Matrix> out;
      hr = get_paren(idx[0], idx[1], idx[2], idx[3], out.put());
      if (Succeeded(hr)) *r = Variant::Dispatch(out.get());
      return hr;
    }
    case 29: return ReSize(I(0), I(1));
    case 30: return Simple(r);
    // Null stands for the omitted argument, and Show then uses its default mode.
    case 31: return Show(a.count() > 0 ? &a.at(0) : nullptr);
    default: return DISP_E_MEMBERNOTFOUND;
  }
}

}  // namespace sollarix
