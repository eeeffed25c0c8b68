/*
 * Turns automation calls into calls of the engine's C entry points. A call comes early-bound
 * through the vtable or by name through Invoke, and both reach the same members; the function
 * members pass their number on to EngineCall. There the arguments become matrices through
 * ConvertToMatrix, their handles go to the entry point, and the output handles come back wrapped
 * as matrices, or as a plain value when the IsXL flag is set. Failures inside a call travel as
 * exceptions up to Guard. Create starts the engine before it hands out the reference-counted
 * object.
 */
#include "calclib.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "engine_binding.h"
#include "matrix.h"
#include "module.h"
#include "typelib.h"
#include "ui.h"
#include "platform/automation/convert.h"
#include "platform/automation/dispatch.h"
#include "platform/automation/errors.h"

namespace sollarix {

using namespace tw::automation;

namespace {

constexpr int kLibraryError = 999;
constexpr int kMostArguments = kKernovaMaxInputs;
// The most outputs a member asks for (qz has five).
constexpr std::size_t kMostOutputs = 5;

// The members of slots 10 to 513 as the vtable holds them, so that a dispatch
// call reaches the same code as an early-bound one.
using ListMember = HRESULT (_Calclib::*)(SafeArray *, Variant *);
// Indexed by slot minus kFirstListSlot, so the include must list the members in slot order; the
// assert below checks the length alone.
constexpr ListMember kListMethods[] = {
#define SOLLARIX_FUNCTION(n, k) &_Calclib::n,
#define SOLLARIX_LINE(n) &_Calclib::n,
#define SOLLARIX_CREATE_MATRIX(n) &_Calclib::n,
#include "calclib_members.inc"
#undef SOLLARIX_FUNCTION
#undef SOLLARIX_LINE
#undef SOLLARIX_CREATE_MATRIX
};
static_assert(sizeof kListMethods / sizeof kListMethods[0] == kListMemberCount);

// The list-member entry of each function number.
constexpr std::array<int, kFunctionCount> MakeFunctionSlots() {
  // Function numbers count the Function rows alone. If entries 0 and 2 are functions and entry 1
  // is not, out begins 0, 2, so function 1 finds entry 2. More such rows than kFunctionCount would
  // not compile; fewer would leave zeros at the end.
  std::array<int, kFunctionCount> out{};
  int f = 0;
  for (int i = 0; i < kListMemberCount; ++i)
    if (kListMembers[i].role == MemberRole::Function) out[static_cast<std::size_t>(f++)] = i;
  return out;
}
constexpr auto kFunctionEntries = MakeFunctionSlots();

// Evaluated at compile time, because outHandles and results in EngineCall have a fixed size and
// are indexed by this count unchecked.
constexpr bool OutputsFit() {
  for (const auto &e : kListMembers)
    if (e.outputs < 0 || static_cast<std::size_t>(e.outputs) > kMostOutputs) return false;
  return true;
}
static_assert(OutputsFit(), "a member asks for more outputs than EngineCall holds");

// The handle is read after ReSize, so it belongs to the sized matrix. Callers fill the elements
// through it while they hold the returned reference.
ComPtr<_Matrix> NewMatrix(std::int32_t rows, std::int32_t cols, kn_handle &handle) {
  ComPtr<_Matrix> m = Matrix::Create();
  ThrowIfFailed(m->ReSize(rows, cols));
  ThrowIfFailed(m->get_Handle(&handle));
  return m;
}

// The member, such as rows, answers with an object of its own, and the number is that object's
// Count.
std::int32_t CountOf(IDispatch *range, std::string_view member) {
  Variant part = GetProperty(range, member);
  Variant p = part.value();
  if (p.vt() != VT_DISPATCH || !p.dispatch()) Raise(kErrObjectRequired);
  return ToLong(GetProperty(p.dispatch(), "Count"));
}

// The Handle of an argument as a call by name reaches it. The library's own
// matrices are asked through the interface, which lands in the same member
// without the name lookup that would cost as much as the engine's work; a
// client's object is used only through what it answers.
std::int32_t HandleByName(_Matrix *m) {
  if (const ComPtr<_Matrix> own = ComPtr<_Matrix>(m).as<_Matrix>(IID_OwnMatrix)) {
    std::int32_t h = 0;
    ThrowIfFailed(own->get_Handle(&h));
    return h;
  }
  return ToLong(GetProperty(m, "Handle"));
}

}  // namespace

// Objects are settled first: one that answers IID__Matrix is returned itself, not copied, and
// another is replaced by its default member's value. After that, kind selects the case and value
// holds the data.
ComPtr<_Matrix> ConvertToMatrix(const Variant &xin) {
  Variant x = xin.value();
  VARTYPE kind = x.vt();
  Variant value = x;
  ComPtr<IDispatch> object;
  if (kind == VT_UNKNOWN && x.unknown()) {
    object = ComPtr<IUnknown>(x.unknown()).as<IDispatch>(IID_IDispatch);
    kind = VT_DISPATCH;
  } else if (kind == VT_DISPATCH && x.dispatch()) {
    object = ComPtr<IDispatch>(x.dispatch());
  }
  if (object) {
    ComPtr<_Matrix> m = object.as<_Matrix>(IID__Matrix);
    if (m) return m;
    // Any other object counts by the value of its default member.
    try {
      value = DefaultValue(object.get()).value();
      // A default member that gives yet another object is not followed further; it ends as a type
      // mismatch in the switch.
      kind = (value.vt() == VT_DISPATCH || value.vt() == VT_UNKNOWN) ? static_cast<VARTYPE>(VT_DISPATCH) : value.vt();
    } catch (const AutomationError &e) {
      // A missing default member becomes a type mismatch below; other errors of the object reach
      // the caller unchanged.
      if (e.number() != kErrNoSuchMember) throw;
      kind = VT_DISPATCH;
    }
  } else if (kind == VT_UNKNOWN) {
    // An empty VT_UNKNOWN reference shares the VT_DISPATCH case but raises a type mismatch there,
    // since x.vt() still tells the two apart.
    kind = VT_DISPATCH;
  }

  kn_handle h = 0;
  switch (kind) {
    case VT_EMPTY: return Matrix::Create();
    case VT_NULL:
    case VT_I2:
    case VT_I4:
    case VT_R4:
    case VT_R8: {
      ComPtr<_Matrix> m = NewMatrix(1, 1, h);
      kn::knSetR1(&h, 1, ToDouble(value));
      return m;
    }
    case VT_BSTR: {
      const Bstr &text = value.bstr();
      // One row with a column per character: "abc" gives a 1 x 3 matrix of 97, 98, 99, marked as
      // text through put_Str.
      ComPtr<_Matrix> m = NewMatrix(1, static_cast<std::int32_t>(text.size()), h);
      VARIANT_BOOL yes = VARIANT_TRUE;
      ThrowIfFailed(m->put_Str(&yes));
      for (std::size_t i = 0; i < text.size(); ++i)
        kn::knSetR1(&h, static_cast<std::int32_t>(i + 1), static_cast<double>(ToAnsi(text[i])));
      return m;
    }
    case VT_ARRAY | VT_I2:
    case VT_ARRAY | VT_I4:
    case VT_ARRAY | VT_R4:
    case VT_ARRAY | VT_R8: {
      const SafeArray &a = *value.array();
      const std::int32_t lb1 = a.lbound(1), ub1 = a.ubound(1);
      const std::int32_t lb2 = a.lbound(2), ub2 = a.ubound(2);
      // The array may start at any index. With bounds 0 to 2 and 1 to 4 the matrix is 3 x 4; its
      // element (1, 1) comes from a(0, 1) and (3, 4) from a(2, 4).
      const std::int32_t rows = ub1 - lb1 + 1, cols = ub2 - lb2 + 1;
      ComPtr<_Matrix> m = NewMatrix(rows, cols, h);
      for (std::int32_t i = 1; i <= rows; ++i)
        for (std::int32_t j = 1; j <= cols; ++j) kn::knSetR2(&h, i, j, ToDouble(a.at({lb1 + i - 1, lb2 + j - 1})));
      return m;
    }
    case VT_ARRAY | VT_VARIANT: {
      // An array of VARIANTs is accepted only as the default value of an object. The array itself
      // just selects this case: the size comes from the object's rows and columns, and each
      // element is asked of the object by row and column.
      if (!object) Raise(kErrObjectRequired);
      const std::int32_t rows = CountOf(object.get(), "rows");
      const std::int32_t cols = CountOf(object.get(), "columns");
      ComPtr<_Matrix> m = NewMatrix(rows, cols, h);
      for (std::int32_t i = 1; i <= rows; ++i)
        for (std::int32_t j = 1; j <= cols; ++j) {
          const Variant at[] = {Variant::I4(i), Variant::I4(j)};
          kn::knSetR2(&h, i, j, ToDouble(InvokeDispatch(object.get(), DISPID_VALUE, DISPATCH_PROPERTYGET, at)));
        }
      return m;
    }
    case VT_DISPATCH:
      // EngineCall turns this null into kErrObjectNotSet, while ToMatrix hands it to the client as
      // its result.
      if (!object && x.vt() == VT_DISPATCH) return nullptr;  // an empty reference passes through
      Raise(kErrTypeMismatch);
    default: Raise(kErrObjectRequired);
  }
}

Calclib::Calclib() { module::ObjectCreated(); }
Calclib::~Calclib() { module::ObjectDestroyed(); }

ComPtr<_Calclib> Calclib::Create() {
  // Attach takes over the count of one that refs_ starts with; a further AddRef here would keep
  // the object from ever being deleted.
  auto c = ComPtr<_Calclib>::Attach(new Calclib());
  // Every creation starts the engine; its answer is not looked at.
  kn::knInitM();
  return c;
}

HRESULT Calclib::QueryInterface(const Guid &iid, void **object) {
  if (!object) return E_POINTER;
  // One pointer answers all four identifiers, which keeps the COM rule that a query for IUnknown
  // gives the same address each time.
  if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID__Calclib || iid == IID_Calclib___v0) {
    *object = static_cast<_Calclib *>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

std::uint32_t Calclib::AddRef() { return ++refs_; }

std::uint32_t Calclib::Release() {
  // The count is kept in a local because refs_ is gone once the object is deleted.
  std::uint32_t n = --refs_;
  if (n == 0) delete this;
  return n;
}

HRESULT Calclib::get_IsXL(VARIANT_BOOL *value) {
  if (!value) return E_POINTER;
  *value = isXL_ ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT Calclib::put_IsXL(VARIANT_BOOL value) {
  isXL_ = value != 0;
  return S_OK;
}

HRESULT Calclib::ToMatrix(Variant *x, _Matrix **result) {
  return Guard([&] {
    if (!result) Raise(kErrObjectNotSet);
    *result = nullptr;
    // A null x is converted like an Empty value. The result is cleared beforehand, so a failed
    // conversion leaves null, and detach passes the reference to the caller.
    Variant empty;
    *result = ConvertToMatrix(x ? *x : empty).detach();
  });
}

HRESULT Calclib::line(SafeArray *, Variant *result) {
  return Guard([&] {
    Ui().message("Use mline instead of line", kLibraryName);
    if (result) *result = Variant();
  });
}

HRESULT Calclib::CreateMatrix(SafeArray *v, Variant *result) {
  return Guard([&] {
    if (!result) Raise(kErrObjectNotSet);
    // The list counts from 0, so its upper bound plus one is the number of arguments: three
    // numbers give a 1 x 3 matrix, and a null list gives 1 x 0.
    const std::int32_t n = v ? v->ubound(1) + 1 : 0;
    kn_handle h = 0;
    ComPtr<_Matrix> m = NewMatrix(1, n, h);
    for (std::int32_t i = 1; i <= n; ++i) kn::knSetR1(&h, i, ToDouble(v->at({i - 1})));
    *result = Variant::Dispatch(m.get());
  });
}

HRESULT Calclib::call(int function, SafeArray *vv, Variant *result) {
  return Guard([&] {
    if (!result) Raise(kErrObjectNotSet);
    *result = EngineCall(function, vv);
  });
}

Variant Calclib::EngineCall(int function, SafeArray *vv) {
  const MemberEntry &member = kListMembers[kFunctionEntries[static_cast<std::size_t>(function)]];
  const int outputs = member.outputs;

  std::array<char, kKernovaMessageSize + 1> errText{};
  std::array<kn_handle, kMostOutputs> outHandles{};
  std::array<kn_handle, kMostArguments> inHandles{};
  // Released when the call ends, by return or by error.
  std::array<ComPtr<_Matrix>, kMostArguments> inObjects;

  const SafeArray *list = vv;
  SafeArray unpacked(VT_VARIANT, {});
  // This is the last index, not the number of arguments: three arguments give 2, and none give -1,
  // so the loop below is skipped and the entry point is told 0 inputs.
  std::int32_t count = vv && vv->dims() > 0 ? vv->ubound(1) : -1;
  // A lone array of VARIANTs stands for its elements.
  if (count == 0) {
    // A single argument holding an array of two VARIANTs leaves count at 1, and the engine sees
    // two inputs. A lone array of doubles is not unpacked and becomes one matrix.
    Variant lone = vv->at({0}).value();
    if (lone.vt() == (VT_ARRAY | VT_VARIANT)) {
      unpacked = *lone.array();
      list = &unpacked;
      count = unpacked.ubound(1);
    }
  }
  // The tables hold 64 arguments; more is refused before any conversion.
  if (count + 1 > kMostArguments) Raise(kErrSubscript);
  for (std::int32_t i = 0; i <= count; ++i) {
    const Variant &arg = list->at({i});
    // The reference stays in inObjects because a matrix made here from a number or text has no
    // other owner, and its handle must stay valid while the entry point runs.
    inObjects[static_cast<std::size_t>(i)] = ConvertToMatrix(arg);
    ComPtr<_Matrix> &m = inObjects[static_cast<std::size_t>(i)];
    if (!m) Raise(kErrObjectNotSet);
    inHandles[static_cast<std::size_t>(i)] = HandleByName(m.get());
  }

  kn_entry_point entry = engine::EntryPoint(function, member.entryPoint);
  const std::int32_t status = entry(errText.data(), outputs, outHandles.data(), count + 1, inHandles.data());
  // The buffer has one byte more than the message size, so this terminator fits even behind a
  // message of full length.
  errText[kKernovaMessageSize] = '\0';

  // Every output handle is owned before the status is looked at, so the
  // failure path destroys them too.
  std::array<ComPtr<_Matrix>, kMostOutputs> results;
  // The first wrapping failure is kept until the remaining outputs are wrapped. An engine error
  // then takes precedence over it.
  std::exception_ptr wrapFailure;
  // A member of no outputs still gets one matrix, so results.front() is never a null reference
  // below.
  const std::size_t wrapped = static_cast<std::size_t>(std::max(outputs, 1));
  for (std::size_t k = 0; k < wrapped; ++k) {
    const kn_handle h = outHandles[k];
    ComPtr<_Matrix> m = Matrix::Create();
    try {
      kn_handle value = h;
      ThrowIfFailed(m->put_Handle(&value));
    } catch (...) {
      if (!wrapFailure) wrapFailure = std::current_exception();
    }
    results[k] = std::move(m);
  }

  // With IsXL the plain value of output 1 is made whatever the status, so
  // an error of that conversion reaches the client before the engine's.
  // When the engine wrote no output 1 (a member of no outputs, or a failed
  // call) there is no matrix to convert and no value: Empty, and the
  // engine's message stays the call's error.
  Variant plain;
  if (isXL_ && !wrapFailure && outHandles[0] != 0) {
    const HRESULT hr = results.front()->Simple(&plain);
    if (Failed(hr)) {
      results = {};
      ThrowIfFailed(hr);
    }
  }

  if (status > 0) {
    // A positive status is used as the length of the message: 12 takes the first 12 characters.
    // The limit keeps a larger status from reading past the buffer.
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(status), kKernovaMessageSize);
    std::string message = ToUtf8(FromAnsi(std::string_view(errText.data(), n)));
    results = {};
    throw AutomationError(kLibraryError, std::move(message));
  }
  if (wrapFailure) std::rethrow_exception(wrapFailure);

  if (isXL_) {
    results = {};
    return plain;
  }
  if (outputs <= 1) return Variant::Dispatch(results.front().get());
  // Several outputs come back as an array that starts at 1: for three outputs, results 0, 1 and 2
  // are stored at indexes 1, 2 and 3.
  SafeArray arr(VT_DISPATCH, {SafeArrayBound{static_cast<std::uint32_t>(outputs), 1}});
  for (int k = 0; k < outputs; ++k) arr.put({k + 1}, Variant::Dispatch(results[static_cast<std::size_t>(k)].get()));
  return Variant::Array(std::move(arr));
}

HRESULT Calclib::GetTypeInfoCount(std::uint32_t *count) { return DispatchGetTypeInfoCount(count); }

HRESULT Calclib::GetTypeInfo(std::uint32_t index, LCID, const InterfaceDesc **info) {
  return DispatchGetTypeInfo(CalclibInterface(), index, info);
}

HRESULT Calclib::GetIDsOfNames(const Guid &, const char *const *names, std::uint32_t count, LCID, DISPID *ids) {
  return DispatchGetIDsOfNames(CalclibInterface(), names, count, ids);
}

HRESULT Calclib::Invoke(DISPID member, const Guid &, LCID, std::uint16_t flags, DispParams *params, Variant *result,
                        ExcepInfo *excepInfo, std::uint32_t *argErr) {
  // DispatchInvoke resolves the member from the same interface description that GetIDsOfNames
  // uses; the lambda then only has to act on its slot.
  return DispatchInvoke(CalclibInterface(), member, flags, params, result, excepInfo, argErr,
                        [this](const MemberDesc &m, DispArgs &a, Variant *r) -> HRESULT {
                          switch (m.slot) {
                            case 7: {
                              VARIANT_BOOL b = 0;
                              HRESULT hr = get_IsXL(&b);
                              *r = Variant::Bool(b != 0);
                              return hr;
                            }
                            case 8: return put_IsXL(ToBool(*a.putValue()) ? VARIANT_TRUE : VARIANT_FALSE);
                            case 9: {
                              ComPtr<_Matrix> out;
                              HRESULT hr = ToMatrix(&a.at(0), out.put());
                              if (Succeeded(hr)) *r = Variant::Dispatch(out.get());
                              return hr;
                            }
                            default: {
                              if (m.slot < kFirstListSlot || m.slot >= kFirstListSlot + kListMemberCount)
                                return DISP_E_MEMBERNOTFOUND;
                              // The arguments are gathered into one list, the form an early-bound
                              // caller passes. Slot 10 takes entry 0 of the table and slot 513
                              // takes entry 503.
                              SafeArray list = a.collect(0);
                              return (this->*kListMethods[m.slot - kFirstListSlot])(&list, r);
                            }
                          }
                        });
}

}  // namespace sollarix
