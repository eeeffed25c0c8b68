// Late binding: the server side turns an IDispatch call into a member of the
// type data with its arguments; the client side calls members by name or by
// dispatch id and turns DISP_E_EXCEPTION back into the automation error.
#pragma once

#include <functional>
#include <span>
#include <string_view>

#include "interfaces.h"
#include "safearray.h"
#include "typedata.h"
#include "variant.h"

namespace tw::automation {

// The arguments of one dispatch call in declaration order.
class DispArgs {
 public:
  DispArgs(DispParams *params, bool isPut);
  std::size_t count() const { return positional_; }
  Variant &at(std::size_t i);
  // Present and not an omitted optional argument.
  bool present(std::size_t i) const;
  // The value of a property put (nullptr for other calls).
  Variant *putValue() { return putValue_; }
  // The arguments from `from` on, as a list of VARIANTs with lower bound 0.
  SafeArray collect(std::size_t from) const;

 private:
  DispParams *params_;
  std::size_t positional_ = 0;
  Variant *putValue_ = nullptr;
};

using MemberHandler = std::function<HRESULT(const MemberDesc &, DispArgs &, Variant *result)>;

// An object described by one interface: one type description, `desc`.
HRESULT DispatchGetTypeInfoCount(std::uint32_t *count);
HRESULT DispatchGetTypeInfo(const InterfaceDesc &desc, std::uint32_t index, const InterfaceDesc **info);
// A null member name gives E_POINTER, a null parameter name DISPID_UNKNOWN.
HRESULT DispatchGetIDsOfNames(const InterfaceDesc &desc, const char *const *names, std::uint32_t count, DISPID *ids);
// Refuses a count of arguments or named ids without its array (E_INVALIDARG)
// before reading either, finds the member, refuses named arguments but a
// put's DISPID_PROPERTYPUT, checks the argument count and runs `handler`; a
// failure with an automation error comes back as DISP_E_EXCEPTION with
// `excepInfo`.
HRESULT DispatchInvoke(const InterfaceDesc &desc, DISPID id, std::uint16_t flags, DispParams *params, Variant *result,
                       ExcepInfo *excepInfo, std::uint32_t *argErr, const MemberHandler &handler);

// Client side; each raises the member's automation error.
DISPID GetDispId(IDispatch *object, std::string_view name);
Variant InvokeDispatch(IDispatch *object, DISPID id, std::uint16_t flags, std::span<const Variant> args = {});
Variant GetProperty(IDispatch *object, std::string_view name, std::span<const Variant> args = {});
void PutProperty(IDispatch *object, std::string_view name, const Variant &value, std::span<const Variant> args = {});
Variant CallMethod(IDispatch *object, std::string_view name, std::span<const Variant> args = {});
// The value of the default member (dispatch id 0) read without arguments.
Variant DefaultValue(IDispatch *object);

}  // namespace tw::automation
