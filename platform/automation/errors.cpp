/*
 * Carries failures between C++ exceptions and HRESULTs by way of one error record per thread.
 * Going out, HResultFromCurrentException stores the exception's text in the record and returns a
 * code; coming in, ThrowIfFailed takes the record and throws again. The record has to be taken on
 * the thread that set it, before a later call replaces it.
 */
#include "errors.h"

#include <new>

namespace tw::automation {

namespace {
thread_local std::optional<ErrorInfo> t_errorInfo;
}

std::string StandardDescription(int number) {
  switch (number) {
    case 5: return "Invalid procedure call or argument";
    case 6: return "Overflow";
    case 7: return "Out of memory";
    case 9: return "Subscript out of range";
    case 13: return "Type mismatch";
    case 53: return "File not found";
    case 91: return "Object variable or With block variable not set";
    case 94: return "Invalid use of Null";
    case 424: return "Object required";
    case 429: return "ActiveX component can't create object";
    case 438: return "Object doesn't support this property or method";
    case 453: return "Specified DLL function not found";
    default: return {};
  }
}

AutomationError::AutomationError(int number) : AutomationError(number, StandardDescription(number)) {}

AutomationError::AutomationError(int number, std::string description, std::string source)
    : AutomationError(ControlError(number), std::move(description), std::move(source), 0) {}

// The unused int only tells this constructor from the public one, because HRESULT and int are the
// same type. The base class copies the description before description_ moves it away, since bases
// are initialised first.
AutomationError::AutomationError(HRESULT hr, std::string description, std::string source, int)
    : std::runtime_error(description.empty() ? "automation error" : description),
      hr_(hr),
      description_(std::move(description)),
      source_(std::move(source)) {}

AutomationError AutomationError::FromHResult(HRESULT hr, std::string description, std::string source) {
  // The low 16 bits hold the number: 0x800A000D gives 13, "Type mismatch".
  if (IsControlError(hr) && description.empty()) description = StandardDescription(hr & 0xFFFF);
  return AutomationError(hr, std::move(description), std::move(source), 0);
}

int AutomationError::number() const { return IsControlError(hr_) ? (hr_ & 0xFFFF) : hr_; }

void Raise(int number) { throw AutomationError(number); }
void Raise(int number, std::string description) { throw AutomationError(number, std::move(description)); }

void SetErrorInfo(std::optional<ErrorInfo> info) { t_errorInfo = std::move(info); }

std::optional<ErrorInfo> TakeErrorInfo() {
  auto info = std::move(t_errorInfo);
  // A moved-from optional still counts as holding a value, so without the reset the next caller
  // would take an emptied record for a real one.
  t_errorInfo.reset();
  return info;
}

// Call it only inside a catch block: the bare throw ends the program when no exception is active.
// The two specific handlers must stand before std::exception, their base, which would otherwise
// catch both.
HRESULT HResultFromCurrentException() noexcept {
  try {
    throw;
  } catch (const AutomationError &e) {
    SetErrorInfo(ErrorInfo{e.source(), e.description(), {}, 0});
    return e.hresult();
  } catch (const std::bad_alloc &) {
    SetErrorInfo(ErrorInfo{{}, StandardDescription(kErrOutOfMemory), {}, 0});
    return ControlError(kErrOutOfMemory);
  } catch (const std::exception &e) {
    SetErrorInfo(ErrorInfo{{}, e.what(), {}, 0});
    return E_FAIL;
  } catch (...) {
    SetErrorInfo(std::nullopt);
    return E_FAIL;
  }
}

void ThrowIfFailed(HRESULT hr) {
  if (Succeeded(hr)) return;
  auto info = TakeErrorInfo();
  if (info) throw AutomationError::FromHResult(hr, info->description, info->source);
  // Reached only when no record was left, so the code alone picks the error: DISP_E_TYPEMISMATCH
  // becomes 13, and an unlisted code is kept as it is.
  switch (hr) {
    case DISP_E_BADINDEX: throw AutomationError(kErrSubscript);
    case DISP_E_TYPEMISMATCH: throw AutomationError(kErrTypeMismatch);
    case DISP_E_OVERFLOW: throw AutomationError(kErrOverflow);
    case DISP_E_MEMBERNOTFOUND:
    case DISP_E_UNKNOWNNAME: throw AutomationError(kErrNoSuchMember);
    case E_OUTOFMEMORY: throw AutomationError(kErrOutOfMemory);
    case E_POINTER: throw AutomationError(kErrObjectNotSet);
    default: throw AutomationError::FromHResult(hr, {});
  }
}

}  // namespace tw::automation
