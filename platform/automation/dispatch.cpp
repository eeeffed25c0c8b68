/*
 * Serves both ends of a late-bound call. The Dispatch functions answer for an object from its
 * interface description and pass checked arguments to a handler, while InvokeDispatch and the
 * helpers around it call other objects. Arguments travel in reverse order, with a put's value in
 * front, so InvokeDispatch reverses them and DispArgs indexes from the end. Exceptions from a
 * handler leave as result codes and error details, which InvokeDispatch turns back into exceptions
 * on the calling side.
 */
#include "dispatch.h"

#include <vector>

#include "errors.h"

namespace tw::automation {

DispArgs::DispArgs(DispParams *params, bool isPut) : params_(params) {
  std::size_t total = params ? params->args.size() : 0;
  std::size_t named = params ? params->namedArgs.size() : 0;
  // Named arguments stand at the front, positional ones behind them in reverse. For a put with
  // args {value, b, a} and one name, positional_ is 2, at(0) is a and at(1) is b. The min keeps
  // the unsigned subtraction from wrapping.
  positional_ = total - std::min(total, named);
  if (!isPut || !params) return;
  for (std::size_t k = 0; k < named && k < total; ++k)
    if (params->namedArgs[k] == DISPID_PROPERTYPUT) putValue_ = &params->args[k];
  if (!putValue_ && positional_ > 0) {
    // Without the named value the last positional argument is the value.
    putValue_ = &params->args[named];
    // The value must not be reachable as an index too: with {value, a} and no names, only at(0),
    // which is a, remains.
    --positional_;
  }
}

Variant &DispArgs::at(std::size_t i) {
  if (i >= positional_) Raise(kErrSubscript);
  return params_->args[params_->args.size() - 1 - i];
}

// Unlike at, this answers false beyond the end, so an omitted trailing argument and one passed as
// missing look alike to a handler.
bool DispArgs::present(std::size_t i) const {
  if (i >= positional_) return false;
  return !params_->args[params_->args.size() - 1 - i].isMissing();
}

SafeArray DispArgs::collect(std::size_t from) const {
  std::vector<Variant> items;
  // Copies the arguments back into declaration order, starting at from; when none are left the
  // list is empty.
  for (std::size_t i = from; i < positional_; ++i) items.push_back(params_->args[params_->args.size() - 1 - i]);
  return SafeArray::List(std::move(items));
}

HRESULT DispatchGetTypeInfoCount(std::uint32_t *count) {
  if (!count) return E_POINTER;
  *count = 1;
  return S_OK;
}

HRESULT DispatchGetTypeInfo(const InterfaceDesc &desc, std::uint32_t index, const InterfaceDesc **info) {
  if (!info) return E_POINTER;
  if (index != 0) return DISP_E_BADINDEX;
  *info = &desc;
  return S_OK;
}

HRESULT DispatchGetIDsOfNames(const InterfaceDesc &desc, const char *const *names, std::uint32_t count, DISPID *ids) {
  if (!names || !ids || count == 0) return E_POINTER;
  for (std::uint32_t k = 0; k < count; ++k) ids[k] = DISPID_UNKNOWN;
  // A null name is never read: without the member's there is nothing to
  // look up, a null parameter name names no parameter.
  if (!names[0]) return E_POINTER;
  const MemberDesc *m = desc.findName(names[0]);
  if (m) ids[0] = m->dispid;
  HRESULT hr = m ? S_OK : DISP_E_UNKNOWNNAME;
  // Further names are parameter names of that member.
  for (std::uint32_t k = 1; k < count; ++k) {
    if (m && names[k]) {
      int pos = 0;
      // pos also advances past nameless and return parameters, so the identifier is the position
      // in the full declaration.
      for (const auto &p : m->params) {
        if (!(p.flags & PARAMFLAG_FRETVAL) && !p.name.empty() && EqualNoCase(p.name, names[k])) ids[k] = pos;
        ++pos;
      }
    }
    if (ids[k] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
  }
  return hr;
}

HRESULT DispatchInvoke(const InterfaceDesc &desc, DISPID id, std::uint16_t flags, DispParams *params, Variant *result,
                       ExcepInfo *excepInfo, std::uint32_t *argErr, const MemberHandler &handler) {
  // A count without its array names storage the client never gave.
  if (params && ((!params->args.data() && !params->args.empty()) ||
                 (!params->namedArgs.data() && !params->namedArgs.empty())))
    return E_INVALIDARG;
  // A property's get and put share one identifier, so the flags are needed to tell them apart.
  const MemberDesc *m = desc.find(id, flags);
  if (!m) return DISP_E_MEMBERNOTFOUND;
  bool put = m->kind == InvokeKind::PropertyPut;
  // No member takes arguments by name; a put's value alone travels as the
  // one named argument DISPID_PROPERTYPUT.
  const std::size_t named = params ? params->namedArgs.size() : 0;
  if (named > 0 && !put) return DISP_E_NONAMEDARGS;
  if (named > 0 && named > params->args.size()) return DISP_E_BADPARAMCOUNT;
  for (std::size_t j = 0; j < named; ++j)
    if (j > 0 || params->namedArgs[j] != DISPID_PROPERTYPUT) {
      if (argErr) *argErr = static_cast<std::uint32_t>(j);
      return DISP_E_PARAMNOTFOUND;
    }
  DispParams none;
  DispArgs args(params ? params : &none, put);
  if (put && !args.putValue()) return DISP_E_PARAMNOTFOUND;

  std::size_t declared = 0, required = 0;
  for (const auto &p : m->params) {
    if (p.flags & PARAMFLAG_FRETVAL) continue;
    ++declared;
  }
  if (put && declared > 0) --declared;  // the value travels apart
  // With optional arguments a range is accepted: Show takes 0 or 1, ReSize exactly 2, and the put
  // of paren 0 to 4 besides its value. A member with varArgs has no upper limit.
  std::size_t optional = m->varArgs() ? 1 : static_cast<std::size_t>(m->optionalCount);
  required = declared > optional ? declared - optional : 0;
  if (args.count() < required || (!m->varArgs() && args.count() > declared)) return DISP_E_BADPARAMCOUNT;

  // The caller may pass no result, yet the handler still gets a place to write.
  Variant local;
  Variant *out = result ? result : &local;
  *out = Variant();
  HRESULT hr;
  try {
    hr = handler(*m, args, out);
  } catch (...) {
    // Must run inside the catch block, where the exception is still the current one.
    hr = HResultFromCurrentException();
  }
  if (Succeeded(hr)) return hr;
  auto info = TakeErrorInfo();
  // A plain failure code with no details goes back as it is. With details, or with a control
  // error, the caller gets DISP_E_EXCEPTION and finds the real code in scode.
  if (!info && !IsControlError(hr)) return hr;
  if (excepInfo) {
    *excepInfo = ExcepInfo{};
    excepInfo->scode = hr;
    if (info) {
      excepInfo->source = info->source;
      excepInfo->description = info->description;
      excepInfo->helpFile = info->helpFile;
      excepInfo->helpContext = info->helpContext;
    } else {
      // The low 16 bits of a control error hold its error number, which selects the standard text.
      excepInfo->description = StandardDescription(hr & 0xFFFF);
    }
  }
  return DISP_E_EXCEPTION;
}

namespace {

// The error a callee's EXCEPINFO describes. Its code comes in one of two
// forms, a failure code in scode or an error number in wCode, or in neither:
// DISP_E_EXCEPTION is an error whatever the EXCEPINFO holds.
AutomationError ErrorOf(const ExcepInfo &info) {
  HRESULT hr = DISP_E_EXCEPTION;
  if (Failed(info.scode))
    hr = info.scode;
  else if (info.code != 0)
    hr = ControlError(info.code);
  return AutomationError::FromHResult(hr, info.description, info.source);
}

}  // namespace

DISPID GetDispId(IDispatch *object, std::string_view name) {
  if (!object) Raise(kErrObjectNotSet);
  std::string n(name);
  const char *names[] = {n.c_str()};
  DISPID id = DISPID_UNKNOWN;
  HRESULT hr = object->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
  // Whatever made the lookup fail, the caller sees the one error for an unknown member.
  if (Failed(hr)) Raise(kErrNoSuchMember);
  return id;
}

Variant InvokeDispatch(IDispatch *object, DISPID id, std::uint16_t flags, std::span<const Variant> args) {
  if (!object) Raise(kErrObjectNotSet);
  std::vector<Variant> reversed(args.rbegin(), args.rend());
  static const DISPID kPut[] = {DISPID_PROPERTYPUT};
  DispParams p{reversed, {}};
  // Names the first argument of the reversed list, which is the last one given, as the value to
  // store.
  if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) p.namedArgs = kPut;
  Variant result;
  ExcepInfo info;
  HRESULT hr = object->Invoke(id, IID_NULL, 0, flags, &p, &result, &info, nullptr);
  // Only this code comes with a filled ExcepInfo, so the callee's own error is rebuilt here; the
  // codes below are mapped to error numbers.
  if (hr == DISP_E_EXCEPTION) throw ErrorOf(info);
  if (hr == DISP_E_MEMBERNOTFOUND) Raise(kErrNoSuchMember);
  if (hr == DISP_E_BADPARAMCOUNT || hr == DISP_E_PARAMNOTFOUND) Raise(kErrInvalidArgument);
  ThrowIfFailed(hr);
  return result;
}

Variant GetProperty(IDispatch *object, std::string_view name, std::span<const Variant> args) {
  // Both flags are set because a caller reading by name cannot know whether the member is declared
  // as a property or as a method.
  return InvokeDispatch(object, GetDispId(object, name), DISPATCH_PROPERTYGET | DISPATCH_METHOD, args);
}

void PutProperty(IDispatch *object, std::string_view name, const Variant &value, std::span<const Variant> args) {
  std::vector<Variant> all(args.begin(), args.end());
  all.push_back(value);
  // The value goes last in declaration order, first in the reversed list.
  InvokeDispatch(object, GetDispId(object, name), DISPATCH_PROPERTYPUT, all);
}

Variant CallMethod(IDispatch *object, std::string_view name, std::span<const Variant> args) {
  return InvokeDispatch(object, GetDispId(object, name), DISPATCH_METHOD | DISPATCH_PROPERTYGET, args);
}

Variant DefaultValue(IDispatch *object) { return InvokeDispatch(object, DISPID_VALUE, DISPATCH_PROPERTYGET, {}); }

}  // namespace tw::automation
