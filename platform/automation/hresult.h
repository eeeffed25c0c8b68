// Result codes of the automation layer, with the values clients know them by.
#pragma once

#include <cstdint>

namespace tw::automation {

using HRESULT = std::int32_t;

// Failure codes are written as unsigned literals above 0x7FFFFFFF, which do not fit a signed
// 32-bit value. The cast keeps the bits, so 0x80004005 turns negative, and Failed and Succeeded
// rely on that sign.
constexpr HRESULT MakeHResult(std::uint32_t v) { return static_cast<HRESULT>(v); }

inline constexpr HRESULT S_OK = 0;
// Positive, so Succeeded accepts it; a caller that must tell it from S_OK has to compare the value
// itself.
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = MakeHResult(0x80004001);
inline constexpr HRESULT E_NOINTERFACE = MakeHResult(0x80004002);
inline constexpr HRESULT E_POINTER = MakeHResult(0x80004003);
inline constexpr HRESULT E_FAIL = MakeHResult(0x80004005);
inline constexpr HRESULT E_OUTOFMEMORY = MakeHResult(0x8007000E);
inline constexpr HRESULT E_INVALIDARG = MakeHResult(0x80070057);
inline constexpr HRESULT DISP_E_UNKNOWNINTERFACE = MakeHResult(0x80020001);
inline constexpr HRESULT DISP_E_MEMBERNOTFOUND = MakeHResult(0x80020003);
inline constexpr HRESULT DISP_E_PARAMNOTFOUND = MakeHResult(0x80020004);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = MakeHResult(0x80020005);
inline constexpr HRESULT DISP_E_UNKNOWNNAME = MakeHResult(0x80020006);
inline constexpr HRESULT DISP_E_NONAMEDARGS = MakeHResult(0x80020007);
// Says only that the member itself failed; the details travel separately in ExcepInfo.
inline constexpr HRESULT DISP_E_EXCEPTION = MakeHResult(0x80020009);
inline constexpr HRESULT DISP_E_OVERFLOW = MakeHResult(0x8002000A);
inline constexpr HRESULT DISP_E_BADINDEX = MakeHResult(0x8002000B);
inline constexpr HRESULT DISP_E_BADPARAMCOUNT = MakeHResult(0x8002000E);
inline constexpr HRESULT CLASS_E_NOAGGREGATION = MakeHResult(0x80040110);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = MakeHResult(0x80040111);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = MakeHResult(0x80040154);
inline constexpr HRESULT CO_E_CLASSSTRING = MakeHResult(0x800401F3);
inline constexpr HRESULT SELFREG_E_CLASS = MakeHResult(0x80040201);

// Automation error n travels as 0x800A0000 + n.
constexpr HRESULT ControlError(int number) { return MakeHResult(0x800A0000u + static_cast<std::uint32_t>(number & 0xFFFF)); }
// Tests the upper 16 bits alone: 0x800A01B6 passes and carries 0x01B6 = 438 below, while
// 0x80020005 does not pass. ControlError masks its number to 16 bits so that it cannot disturb
// this upper half.
constexpr bool IsControlError(HRESULT hr) { return (static_cast<std::uint32_t>(hr) & 0xFFFF0000u) == 0x800A0000u; }
constexpr bool Failed(HRESULT hr) { return hr < 0; }
constexpr bool Succeeded(HRESULT hr) { return hr >= 0; }

}  // namespace tw::automation
