// Automation errors: a number with a description, raised as a C++ exception
// inside an object and handed across an interface as an HRESULT plus the
// calling thread's error information.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "hresult.h"

namespace tw::automation {

// The platform's error numbers that the layer raises itself.
enum ErrorNumber : int {
  kErrInvalidArgument = 5,
  kErrOverflow = 6,
  kErrOutOfMemory = 7,
  kErrSubscript = 9,
  kErrTypeMismatch = 13,
  kErrFileNotFound = 53,
  kErrObjectNotSet = 91,
  kErrInvalidNull = 94,
  kErrObjectRequired = 424,
  kErrCantCreate = 429,
  kErrNoSuchMember = 438,
  kErrEntryPoint = 453,
};

// The standard description of a platform error number ("" when it has none).
std::string StandardDescription(int number);

class AutomationError : public std::runtime_error {
 public:
  // Error `number` with its standard description unless one is given.
  explicit AutomationError(int number);
  AutomationError(int number, std::string description, std::string source = {});
  // Any failure code (0x800A0000 + n gives number n).
  static AutomationError FromHResult(HRESULT hr, std::string description, std::string source = {});

  HRESULT hresult() const { return hr_; }
  // The automation error number; for codes of other facilities the code itself.
  int number() const;
  const std::string &description() const { return description_; }
  const std::string &source() const { return source_; }

 private:
  AutomationError(HRESULT hr, std::string description, std::string source, int);
  HRESULT hr_;
  std::string description_;
  std::string source_;
};

[[noreturn]] void Raise(int number);
[[noreturn]] void Raise(int number, std::string description);

// What a failed call leaves for its caller on the calling thread.
struct ErrorInfo {
  std::string source;
  std::string description;
  std::string helpFile;
  std::uint32_t helpContext = 0;
};
void SetErrorInfo(std::optional<ErrorInfo> info);
std::optional<ErrorInfo> TakeErrorInfo();

// Runs `f` (which may throw) for an interface method: AutomationError becomes
// its HRESULT with the description left in the thread's error information.
template <class F>
HRESULT Guard(F &&f) noexcept;

// The other direction: a failed HRESULT, with the error information its
// callee left, becomes an AutomationError again.
void ThrowIfFailed(HRESULT hr);

HRESULT HResultFromCurrentException() noexcept;

template <class F>
HRESULT Guard(F &&f) noexcept {
  try {
    SetErrorInfo(std::nullopt);
    f();
    return S_OK;
  } catch (...) {
    return HResultFromCurrentException();
  }
}

}  // namespace tw::automation
