// A client's own Matrix object, as a proxy, a test double or a code base of
// its own hands one to the server: it answers for _Matrix with the published
// vtable and forwards every member to a Matrix of the library's.
#pragma once

#include <atomic>
#include <optional>
#include <utility>

#include "matrix.h"

namespace sollarix::test {

using namespace tw::automation;

// Identity and lifetime belong to the wrapper, everything else to the Matrix inside it.
// QueryInterface, AddRef and Release are answered here and so never expose the inner object, while
// the type information, the calls by name and the vtable members go straight through with their
// HRESULTs unchanged. The one exception is get_Handle, which can answer a number fixed at
// construction. A wrapper is made by one of the two static functions and destroyed by its last
// Release.
class ClientMatrix final : public _Matrix {
 public:
  // A new wrapper already counts one reference, which Attach takes over without adding another; a
  // second AddRef here would keep the object alive for good.
  static ComPtr<_Matrix> Wrap(ComPtr<_Matrix> inner) {
    return ComPtr<_Matrix>::Attach(new ClientMatrix(std::move(inner), std::nullopt));
  }
  // One whose Handle read through the interface answers `handle`, while its
  // Handle read by name is the inner Matrix's.
  static ComPtr<_Matrix> WrapWithInterfaceHandle(ComPtr<_Matrix> inner, std::int32_t handle) {
    // Only the number is kept, with no reference to the matrix it belongs to, so the caller has to
    // keep that matrix alive for as long as the number is used.
    return ComPtr<_Matrix>::Attach(new ClientMatrix(std::move(inner), handle));
  }

  // The three interfaces share one pointer, as COM identity requires. Asking the inner Matrix
  // instead would hand out its pointer, and the caller would then bypass the wrapper. The
  // reference added here belongs to the caller.
  HRESULT QueryInterface(const Guid &iid, void **object) override {
    if (!object) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID__Matrix) {
      *object = static_cast<_Matrix *>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  std::uint32_t AddRef() override { return ++refs_; }
  std::uint32_t Release() override {
    // The new count is kept in a local because refs_ is gone once the object has deleted itself.
    const std::uint32_t n = --refs_;
    if (n == 0) delete this;
    return n;
  }
  HRESULT GetTypeInfoCount(std::uint32_t *count) override { return in_->GetTypeInfoCount(count); }
  HRESULT GetTypeInfo(std::uint32_t index, LCID lcid, const InterfaceDesc **info) override {
    return in_->GetTypeInfo(index, lcid, info);
  }
  // The ids are those of the inner Matrix, which is also the one that receives them in Invoke.
  HRESULT GetIDsOfNames(const Guid &iid, const char *const *names, std::uint32_t count, LCID lcid,
                        DISPID *ids) override {
    return in_->GetIDsOfNames(iid, names, count, lcid, ids);
  }
  // The inner Matrix runs the member on itself, so a call by DISPID does not come back to the
  // overrides below. That is how Handle by name can differ from get_Handle.
  HRESULT Invoke(DISPID member, const Guid &iid, LCID lcid, std::uint16_t flags, DispParams *params, Variant *result,
                 ExcepInfo *excepInfo, std::uint32_t *argErr) override {
    return in_->Invoke(member, iid, lcid, flags, params, result, excepInfo, argErr);
  }
  HRESULT get_rows(std::int32_t *v) override { return in_->get_rows(v); }
  HRESULT get_cols(std::int32_t *v) override { return in_->get_cols(v); }
  HRESULT get_Dims(std::int32_t *v) override { return in_->get_Dims(v); }
  HRESULT get_Dimension(std::int32_t *d, std::int32_t *v) override { return in_->get_Dimension(d, v); }
  HRESULT get_Str(VARIANT_BOOL *v) override { return in_->get_Str(v); }
  HRESULT put_Str(VARIANT_BOOL *v) override { return in_->put_Str(v); }
  HRESULT get_r1(std::int32_t i, double *v) override { return in_->get_r1(i, v); }
  HRESULT put_r1(std::int32_t i, double v) override { return in_->put_r1(i, v); }
  HRESULT get_i1(std::int32_t i, double *v) override { return in_->get_i1(i, v); }
  HRESULT put_i1(std::int32_t i, double v) override { return in_->put_i1(i, v); }
  HRESULT get_r2(std::int32_t i, std::int32_t j, double *v) override { return in_->get_r2(i, j, v); }
  HRESULT put_r2(std::int32_t i, std::int32_t j, double v) override { return in_->put_r2(i, j, v); }
  HRESULT get_i2(std::int32_t i, std::int32_t j, double *v) override { return in_->get_i2(i, j, v); }
  HRESULT put_i2(std::int32_t i, std::int32_t j, double v) override { return in_->put_i2(i, j, v); }
  HRESULT get_r3(std::int32_t i, std::int32_t j, std::int32_t k, double *v) override { return in_->get_r3(i, j, k, v); }
  HRESULT put_r3(std::int32_t i, std::int32_t j, std::int32_t k, double v) override { return in_->put_r3(i, j, k, v); }
  HRESULT get_i3(std::int32_t i, std::int32_t j, std::int32_t k, double *v) override { return in_->get_i3(i, j, k, v); }
  HRESULT put_i3(std::int32_t i, std::int32_t j, std::int32_t k, double v) override { return in_->put_i3(i, j, k, v); }
  HRESULT get_Handle(std::int32_t *v) override {
    // Tests whether a number was given, not its value, so a given 0 is answered as 0.
    if (!interfaceHandle_) return in_->get_Handle(v);
    *v = *interfaceHandle_;
    return S_OK;
  }
  // Changes the inner Matrix only; a number fixed at construction is still what get_Handle answers
  // afterwards.
  HRESULT put_Handle(std::int32_t *v) override { return in_->put_Handle(v); }
  // The part comes back as the inner Matrix made it, not in a wrapper of its own.
  HRESULT get_paren(Variant *a, Variant *b, Variant *c, Variant *d, _Matrix **r) override {
    return in_->get_paren(a, b, c, d, r);
  }
  HRESULT put_paren(Variant *a, Variant *b, Variant *c, Variant *d, Variant *v) override {
    return in_->put_paren(a, b, c, d, v);
  }
  HRESULT ReSize(std::int32_t rows, std::int32_t cols) override { return in_->ReSize(rows, cols); }
  HRESULT Simple(Variant *r) override { return in_->Simple(r); }
  HRESULT Show(Variant *how) override { return in_->Show(how); }

 private:
  ClientMatrix(ComPtr<_Matrix> inner, std::optional<std::int32_t> interfaceHandle)
      : in_(std::move(inner)), interfaceHandle_(interfaceHandle) {}
  // Private, so that neither a local variable nor a delete from outside can end the object while
  // references remain.
  ~ClientMatrix() = default;
  std::atomic<std::uint32_t> refs_{1};
  ComPtr<_Matrix> in_;
  std::optional<std::int32_t> interfaceHandle_;
};

}  // namespace sollarix::test
