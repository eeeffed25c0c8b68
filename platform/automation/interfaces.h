// The object model: IUnknown-, IDispatch- and IClassFactory-like interfaces.
// The C++ virtual order is the vtable slot order clients bind to, so these
// interfaces declare no virtual destructor and nothing but their slots.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <utility>

#include "guid.h"
#include "hresult.h"

namespace tw::automation {

class Variant;
struct InterfaceDesc;

using DISPID = std::int32_t;
using LCID = std::uint32_t;

inline constexpr DISPID DISPID_VALUE = 0;
inline constexpr DISPID DISPID_UNKNOWN = -1;
inline constexpr DISPID DISPID_PROPERTYPUT = -3;

inline constexpr std::uint16_t DISPATCH_METHOD = 1;
inline constexpr std::uint16_t DISPATCH_PROPERTYGET = 2;
inline constexpr std::uint16_t DISPATCH_PROPERTYPUT = 4;
inline constexpr std::uint16_t DISPATCH_PROPERTYPUTREF = 8;

// Arguments of a dispatch call, last argument first as automation passes them.
struct DispParams {
  std::span<Variant> args;
  std::span<const DISPID> namedArgs;
};

// What a dispatch client receives for a failed member (DISP_E_EXCEPTION).
struct ExcepInfo {
  std::uint16_t code = 0;
  std::string source;
  std::string description;
  std::string helpFile;
  std::uint32_t helpContext = 0;
  HRESULT scode = 0;
};

struct IUnknown {
  virtual HRESULT QueryInterface(const Guid &iid, void **object) = 0;  // slot 0
  virtual std::uint32_t AddRef() = 0;                                  // slot 1
  virtual std::uint32_t Release() = 0;                                 // slot 2

 protected:
  ~IUnknown() = default;
};

struct IDispatch : IUnknown {
  virtual HRESULT GetTypeInfoCount(std::uint32_t *count) = 0;                              // slot 3
  virtual HRESULT GetTypeInfo(std::uint32_t index, LCID lcid, const InterfaceDesc **info) = 0;  // slot 4
  virtual HRESULT GetIDsOfNames(const Guid &iid, const char *const *names, std::uint32_t count, LCID lcid,
                                DISPID *ids) = 0;  // slot 5
  virtual HRESULT Invoke(DISPID member, const Guid &iid, LCID lcid, std::uint16_t flags, DispParams *params,
                         Variant *result, ExcepInfo *excepInfo, std::uint32_t *argErr) = 0;  // slot 6

 protected:
  ~IDispatch() = default;
};

struct IClassFactory : IUnknown {
  virtual HRESULT CreateInstance(IUnknown *outer, const Guid &iid, void **object) = 0;  // slot 3
  virtual HRESULT LockServer(bool lock) = 0;                                            // slot 4

 protected:
  ~IClassFactory() = default;
};

// Owning reference to an interface.
template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(std::nullptr_t) {}
  // Takes one more reference to p.
  explicit ComPtr(T *p) : p_(p) {
    if (p_) p_->AddRef();
  }
  // Takes over a reference the caller already holds.
  static ComPtr Attach(T *p) {
    ComPtr c;
    c.p_ = p;
    return c;
  }
  ComPtr(const ComPtr &o) : ComPtr(o.p_) {}
  ComPtr(ComPtr &&o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  ComPtr &operator=(ComPtr o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  ~ComPtr() { reset(); }

  void reset() {
    if (T *p = std::exchange(p_, nullptr)) p->Release();
  }
  T *get() const { return p_; }
  T *operator->() const { return p_; }
  T &operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }
  T *detach() { return std::exchange(p_, nullptr); }
  // For out-parameters: releases what is held and gives the slot.
  T **put() {
    reset();
    return &p_;
  }
  void **putVoid() { return reinterpret_cast<void **>(put()); }

  // The object's own answer for iid; nothing unless it succeeded, since what
  // a failed answer leaves in the slot need not be a reference.
  template <class U>
  ComPtr<U> as(const Guid &iid) const {
    void *answer = nullptr;
    if (!p_ || Failed(p_->QueryInterface(iid, &answer)) || !answer) return nullptr;
    return ComPtr<U>::Attach(static_cast<U *>(answer));
  }

 private:
  T *p_ = nullptr;
};

}  // namespace tw::automation
