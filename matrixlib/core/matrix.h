// Matrix: one engine matrix per object, named by its handle.
#pragma once

#include <atomic>
#include <mutex>

#include "interfaces.h"
#include "platform/automation/dispatch.h"
#include "platform/kernova/kernova.h"

namespace sollarix {

using tw::automation::ComPtr;

// Answered only by the library's own Matrix objects, so that one is told from
// a client's object by asking it, never by casting what the client passed.
inline constexpr Guid IID_OwnMatrix = Guid::Parse("{CCBF9A7A-938C-4045-867A-429001F5183A}");

class Matrix final : public _Matrix {
 public:
  // A new object holding no engine matrix (handle 0).
  static ComPtr<_Matrix> Create();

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

  HRESULT get_rows(std::int32_t *value) override;
  HRESULT get_cols(std::int32_t *value) override;
  HRESULT get_Dims(std::int32_t *value) override;
  HRESULT get_Dimension(std::int32_t *dim1, std::int32_t *value) override;
  HRESULT get_Str(VARIANT_BOOL *value) override;
  HRESULT put_Str(VARIANT_BOOL *value) override;
  HRESULT get_r1(std::int32_t idx0, double *value) override;
  HRESULT put_r1(std::int32_t idx0, double value) override;
  HRESULT get_i1(std::int32_t idx0, double *value) override;
  HRESULT put_i1(std::int32_t idx0, double value) override;
  HRESULT get_r2(std::int32_t idx0, std::int32_t idx1, double *value) override;
  HRESULT put_r2(std::int32_t idx0, std::int32_t idx1, double value) override;
  HRESULT get_i2(std::int32_t idx0, std::int32_t idx1, double *value) override;
  HRESULT put_i2(std::int32_t idx0, std::int32_t idx1, double value) override;
  HRESULT get_r3(std::int32_t idx0, std::int32_t idx1, std::int32_t idx2, double *value) override;
  HRESULT put_r3(std::int32_t idx0, std::int32_t idx1, std::int32_t idx2, double value) override;
  HRESULT get_i3(std::int32_t idx0, std::int32_t idx1, std::int32_t idx2, double *value) override;
  HRESULT put_i3(std::int32_t idx0, std::int32_t idx1, std::int32_t idx2, double value) override;
  HRESULT get_Handle(std::int32_t *value) override;
  HRESULT put_Handle(std::int32_t *value) override;
  HRESULT get_paren(Variant *idx0, Variant *idx1, Variant *idx2, Variant *idx3, _Matrix **result) override;
  HRESULT put_paren(Variant *idx0, Variant *idx1, Variant *idx2, Variant *idx3, Variant *value) override;
  HRESULT ReSize(std::int32_t rows, std::int32_t cols) override;
  HRESULT Simple(Variant *result) override;
  HRESULT Show(Variant *how) override;

 private:
  Matrix();
  ~Matrix();
  Matrix(const Matrix &) = delete;
  Matrix &operator=(const Matrix &) = delete;

  // Destroys the held matrix; the handle field is left for the caller.
  void destroyHeld();
  void take(kn_handle h);
  // Owns the handle an engine routine left in handle_ in place of `before`.
  void keepLeft(kn_handle before);
  struct _Calclib *lib();
  Variant simple() const;
  HRESULT dispatchMember(const tw::automation::MemberDesc &m, tw::automation::DispArgs &args, Variant *result);

  std::atomic<std::uint32_t> refs_{1};
  // The object's own calls run one at a time: two threads resizing it at
  // once would each keep a new matrix and leave one that no object owns.
  // It is never held while another object is called.
  std::mutex calls_;
  kn_handle handle_ = 0;
  ComPtr<_Calclib> lib_;
};

}  // namespace sollarix
