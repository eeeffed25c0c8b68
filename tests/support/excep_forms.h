// A client's object whose every call fails with DISP_E_EXCEPTION, and the
// forms its EXCEPINFO can take: the error as a failure code in scode, as an
// error number in wCode with scode 0, or neither. Whatever the form, the
// caller must receive an error carrying the client's number and text.
#pragma once

#include <ostream>
#include <string>
#include <utility>

#include "platform/automation/interfaces.h"

namespace tw::testsupport {

using tw::automation::DispParams;
using tw::automation::HRESULT;
using tw::automation::DISPID;
using tw::automation::ExcepInfo;
using tw::automation::Guid;

using tw::automation::IDispatch;
using tw::automation::InterfaceDesc;
using tw::automation::LCID;
using tw::automation::Variant;

// Answers every name and fails every member; held on the stack, so its
// references are only counted.
class FailingObject final : public IDispatch {
 public:
  explicit FailingObject(ExcepInfo info) : info_(std::move(info)) {}
  HRESULT QueryInterface(const Guid &iid, void **p) override {
    if (iid == tw::automation::IID_IUnknown || iid == tw::automation::IID_IDispatch)
      return *p = this, AddRef(), tw::automation::S_OK;
    return *p = nullptr, tw::automation::E_NOINTERFACE;
  }
  std::uint32_t AddRef() override { return ++refs; }
  std::uint32_t Release() override { return --refs; }
  HRESULT GetTypeInfoCount(std::uint32_t *c) override { return *c = 0, tw::automation::S_OK; }
  HRESULT GetTypeInfo(std::uint32_t, LCID, const InterfaceDesc **) override { return tw::automation::E_NOTIMPL; }
  HRESULT GetIDsOfNames(const Guid &, const char *const *, std::uint32_t, LCID, DISPID *ids) override {
    return ids[0] = 5, tw::automation::S_OK;
  }
  HRESULT Invoke(DISPID, const Guid &, LCID, std::uint16_t, DispParams *, Variant *, ExcepInfo *e,
                 std::uint32_t *) override {
    if (e) *e = info_;
    return tw::automation::DISP_E_EXCEPTION;
  }
  std::uint32_t refs = 1;

 private:
  ExcepInfo info_;
};

inline ExcepInfo Excep(std::uint16_t code, HRESULT scode, std::string description, std::string source = {}) {
  ExcepInfo e;
  e.code = code;
  e.scode = scode;
  e.description = std::move(description);
  e.source = std::move(source);
  return e;
}

struct ExcepForm {
  const char *what;
  ExcepInfo info;
  // The error the caller receives.
  HRESULT hresult;
  const char *description;
  const char *source;
};

inline void PrintTo(const ExcepForm &f, std::ostream *os) { *os << f.what; }

// 0x800A0000 + n is error number n; 0x80020009 is DISP_E_EXCEPTION itself.
inline const ExcepForm kExcepForms[] = {
    {"scode", Excep(0, static_cast<HRESULT>(0x80040201), "the client's own failure", "Client.Object"),
     static_cast<HRESULT>(0x80040201), "the client's own failure", "Client.Object"},
    {"wCode with scode 0", Excep(1234, 0, "the client's numbered failure", "Client.Object"),
     static_cast<HRESULT>(0x800A04D2), "the client's numbered failure", "Client.Object"},
    {"wCode of a standard number without text", Excep(13, 0, ""), static_cast<HRESULT>(0x800A000D), "Type mismatch",
     ""},
    {"an empty EXCEPINFO", ExcepInfo{}, static_cast<HRESULT>(0x80020009), "", ""},
};

}  // namespace tw::testsupport
