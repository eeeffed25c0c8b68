// A client of the server as a program reaches it: objects from
// DllGetClassObject, members called through IDispatch alone.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "server.h"
#include "test_support.h"

namespace sollarix::test {

inline ComPtr<IDispatch> NewObject(const Guid &clsid) {
  ComPtr<IClassFactory> factory;
  if (DllGetClassObject(&clsid, &IID_IClassFactory, factory.putVoid()) != S_OK) return nullptr;
  ComPtr<IDispatch> object;
  if (factory->CreateInstance(nullptr, IID_IDispatch, object.putVoid()) != S_OK) return nullptr;
  return object;
}

inline DISPID IdOf(IDispatch *object, const char *name) {
  const char *names[] = {name};
  DISPID id = DISPID_UNKNOWN;
  EXPECT_EQ(object->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK) << name;
  return id;
}

struct Answer {
  HRESULT hr = E_FAIL;
  ExcepInfo info;
  std::uint32_t argErr = 0xFFFFFFFF;
  Variant result;
  // The member's own error for DISP_E_EXCEPTION, else what Invoke answered.
  HRESULT scode() const { return hr == DISP_E_EXCEPTION ? info.scode : hr; }
};

// A call by name with the arguments in declaration order; a put sends its
// value, the last of them, as the named argument DISPID_PROPERTYPUT.
inline Answer Call(IDispatch *object, const char *name, std::uint16_t flags, std::vector<Variant> args) {
  static const DISPID kPut[] = {DISPID_PROPERTYPUT};
  // Reversed in place: a value the client cannot copy still travels.
  std::reverse(args.begin(), args.end());
  DispParams p{args, {}};
  if (flags & DISPATCH_PROPERTYPUT) p.namedArgs = kPut;
  Answer a;
  a.hr = object->Invoke(IdOf(object, name), IID_NULL, 0, flags, &p, &a.result, &a.info, &a.argErr);
  return a;
}

inline Variant I4(std::int32_t n) { return Variant::I4(n); }

inline std::string Hex(HRESULT hr) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08X", static_cast<unsigned>(hr));
  return buf;
}

}  // namespace sollarix::test
