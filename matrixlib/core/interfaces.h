// The two dual interfaces of the library. The virtual order below is the
// vtable slot order clients bind to (slots 0 to 6 come from IDispatch).
#pragma once

#include <cstdint>

#include "platform/automation/interfaces.h"
#include "platform/automation/safearray.h"
#include "platform/automation/variant.h"

namespace sollarix {

using tw::automation::Guid;
using tw::automation::HRESULT;
using tw::automation::SafeArray;
using tw::automation::Variant;
using tw::automation::VARIANT_BOOL;

// Clients find the library, its classes and its interfaces by these values, so they stay fixed.
// They are parsed at compile time.
inline constexpr Guid LIBID_Sollarix = Guid::Parse("{D0DB7C61-52DD-4102-BEF0-660064059434}");
inline constexpr Guid IID__Matrix = Guid::Parse("{74D6FDBF-3515-4914-9161-3551ABEB6D3F}");
inline constexpr Guid CLSID_Matrix = Guid::Parse("{654507D3-1105-4743-A553-A13DFDEA2B36}");
inline constexpr Guid IID__Calclib = Guid::Parse("{A953E207-9BF1-4ABC-84EA-0594033D471E}");
inline constexpr Guid CLSID_Calclib = Guid::Parse("{F6CCCB01-0BD1-4507-B663-C7612D2E7D02}");
// The earlier identifier of _Calclib (the alias Calclib___v0).
inline constexpr Guid IID_Calclib___v0 = Guid::Parse("{87C5315D-EC11-47D4-824F-0D0608C2FF2C}");

// Methods return an HRESULT and hand results back through the last pointer. A method added,
// removed or moved shifts the slots after it, which breaks bound clients and the switch on slot
// numbers in Matrix::dispatchMember.
struct _Matrix : tw::automation::IDispatch {
  virtual HRESULT get_rows(std::int32_t *value) = 0;                                          // 7
  virtual HRESULT get_cols(std::int32_t *value) = 0;                                          // 8
  virtual HRESULT get_Dims(std::int32_t *value) = 0;                                          // 9
  // The dimension number comes by pointer, as part of the binary signature; Matrix answers a null
  // one with an error.
  virtual HRESULT get_Dimension(std::int32_t *dim1, std::int32_t *value) = 0;                 // 10
  virtual HRESULT get_Str(VARIANT_BOOL *value) = 0;                                           // 11
  // Takes a pointer, unlike the element setters below, which take their value directly.
  virtual HRESULT put_Str(VARIANT_BOOL *value) = 0;                                           // 12
  // Indices count from 1. The r members reach the real part of an element and the i members the
  // imaginary part, by one, two or three indices.
  virtual HRESULT get_r1(std::int32_t idx0, double *value) = 0;                               // 13
  virtual HRESULT put_r1(std::int32_t idx0, double value) = 0;                                // 14
  virtual HRESULT get_i1(std::int32_t idx0, double *value) = 0;                               // 15
  virtual HRESULT put_i1(std::int32_t idx0, double value) = 0;                                // 16
  virtual HRESULT get_r2(std::int32_t idx0, std::int32_t idx1, double *value) = 0;            // 17
  virtual HRESULT put_r2(std::int32_t idx0, std::int32_t idx1, double value) = 0;             // 18
  virtual HRESULT get_i2(std::int32_t idx0, std::int32_t idx1, double *value) = 0;            // 19
  virtual HRESULT put_i2(std::int32_t idx0, std::int32_t idx1, double value) = 0;             // 20
  virtual HRESULT get_r3(std::int32_t idx0, std::int32_t idx1, std::int32_t idx2, double *value) = 0;  // 21
  virtual HRESULT put_r3(std::int32_t idx0, std::int32_t idx1, std::int32_t idx2, double value) = 0;   // 22
  virtual HRESULT get_i3(std::int32_t idx0, std::int32_t idx1, std::int32_t idx2, double *value) = 0;  // 23
  virtual HRESULT put_i3(std::int32_t idx0, std::int32_t idx1, std::int32_t idx2, double value) = 0;   // 24
  // Reading the handle can change the object: one that holds no matrix makes an empty one first,
  // so the caller gets a handle it can use.
  virtual HRESULT get_Handle(std::int32_t *value) = 0;                                        // 25
  // The object takes ownership of the handle it is given and destroys the matrix it held before.
  virtual HRESULT put_Handle(std::int32_t *value) = 0;                                        // 26
  // Omitted indices are passed as missing (or nullptr).
  virtual HRESULT get_paren(Variant *idx0, Variant *idx1, Variant *idx2, Variant *idx3, _Matrix **result) = 0;  // 27
  // Assigns value to the indexed elements. With no index given, Matrix only shows a message.
  virtual HRESULT put_paren(Variant *idx0, Variant *idx1, Variant *idx2, Variant *idx3, Variant *value) = 0;    // 28
  // The old elements are not carried over.
  virtual HRESULT ReSize(std::int32_t rows, std::int32_t cols) = 0;                           // 29
  // Gives text for a string matrix, a single value for one real element, and otherwise a
  // two-dimensional array.
  virtual HRESULT Simple(Variant *result) = 0;                                                // 30
  virtual HRESULT Show(Variant *how) = 0;                                                     // 31

 protected:
  // Protected and not virtual: an object ends through Release, never by a delete on an interface
  // pointer.
  ~_Matrix() = default;
};

// Every list member takes the variable-length argument list (nullptr for no
// arguments) and returns one value.
struct _Calclib : tw::automation::IDispatch {
  // The three members written out here take slots 7 to 9, so the first one from the include file
  // falls on slot 10.
  virtual HRESULT get_IsXL(VARIANT_BOOL *value) = 0;        // 7
  virtual HRESULT put_IsXL(VARIANT_BOOL value) = 0;         // 8
  virtual HRESULT ToMatrix(Variant *x, _Matrix **result) = 0;  // 9
// The three macros declare the same signature; k matters only to the table in members.h. That
// table expands the same include file, so both orders agree and index is slot minus 10: slot 10 is
// entry 0, and slot 506 is entry 496.
#define SOLLARIX_FUNCTION(n, k) virtual HRESULT n(SafeArray *vv, Variant *result) = 0;
#define SOLLARIX_LINE(n) virtual HRESULT n(SafeArray *v, Variant *result) = 0;
#define SOLLARIX_CREATE_MATRIX(n) virtual HRESULT n(SafeArray *v, Variant *result) = 0;
#include "calclib_members.inc"  // slots 10 to 513
#undef SOLLARIX_FUNCTION
#undef SOLLARIX_LINE
#undef SOLLARIX_CREATE_MATRIX

 protected:
  ~_Calclib() = default;
};

}  // namespace sollarix
