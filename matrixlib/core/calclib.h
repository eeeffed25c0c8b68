// Calclib: the library's function object. Its 502 function members are
// expanded from the member table and all run EngineCall.
#pragma once

#include <atomic>

#include "interfaces.h"
#include "members.h"

namespace sollarix {

using tw::automation::ComPtr;

class Calclib final : public _Calclib {
 public:
  // A new object; its creation starts the engine (knInitM).
  static ComPtr<_Calclib> Create();

  HRESULT QueryInterface(const Guid &iid, void **object) override;
  std::uint32_t AddRef() override;
  std::uint32_t Release() override;

  HRESULT GetTypeInfoCount(std::uint32_t *count) override;
  HRESULT GetTypeInfo(std::uint32_t index, tw::automation::LCID lcid,
                      const tw::automation::InterfaceDesc **info) override;
  HRESULT GetIDsOfNames(const Guid &iid, const char *const *names, std::uint32_t count, tw::automation::LCID lcid,
                        tw::automation::DISPID *ids) override;
  HRESULT Invoke(tw::automation::DISPID member, const Guid &iid, tw::automation::LCID lcid, std::uint16_t flags,
                 tw::automation::DispParams *params, Variant *result, tw::automation::ExcepInfo *excepInfo,
                 std::uint32_t *argErr) override;

  HRESULT get_IsXL(VARIANT_BOOL *value) override;
  HRESULT put_IsXL(VARIANT_BOOL value) override;
  HRESULT ToMatrix(Variant *x, _Matrix **result) override;
#define SOLLARIX_FUNCTION(n, k) \
  HRESULT n(SafeArray *vv, Variant *result) override { return call(kFn_##n, vv, result); }
#define SOLLARIX_LINE(n) HRESULT n(SafeArray *v, Variant *result) override;
#define SOLLARIX_CREATE_MATRIX(n) HRESULT n(SafeArray *v, Variant *result) override;
#include "calclib_members.inc"
#undef SOLLARIX_FUNCTION
#undef SOLLARIX_LINE
#undef SOLLARIX_CREATE_MATRIX

  // The calling convention of every function member (by its number).
  Variant EngineCall(int function, SafeArray *vv);

 private:
  Calclib();
  ~Calclib();
  Calclib(const Calclib &) = delete;
  Calclib &operator=(const Calclib &) = delete;
  HRESULT call(int function, SafeArray *vv, Variant *result);

  std::atomic<std::uint32_t> refs_{1};
  bool isXL_ = false;
};

// The conversion of one automation value (by-reference values followed) into
// a Matrix; an empty object reference gives an empty reference.
ComPtr<_Matrix> ConvertToMatrix(const Variant &x);

}  // namespace sollarix
