// The per-user registration store (a small key/value file under the XDG
// config home, written atomically), the entries an in-process server
// registers from its type data, and activation of registered classes.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "interfaces.h"
#include "typedata.h"

namespace tw::automation {

class RegistrationStore {
 public:
  // $XDG_CONFIG_HOME (or ~/.config) / tw-automation / registry
  static std::filesystem::path DefaultPath();
  explicit RegistrationStore(std::filesystem::path path = DefaultPath());

  // A missing file is an empty store; unreadable lines are skipped.
  void load();
  // Writes a temporary file beside the store and renames it into place.
  // Raises error 75 (path/file access error) on failure.
  void save() const;

  std::optional<std::string> value(std::string_view key, std::string_view name = {}) const;
  void setValue(std::string_view key, std::string_view name, std::string_view value);
  bool hasKey(std::string_view key) const;
  // The key and every key below it.
  void removeTree(std::string_view key);
  const std::filesystem::path &path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::map<std::string, std::map<std::string, std::string>> keys_;
};

// The standard entries of an in-process automation server: per class its
// identifier with the server path, threading model and ProgID (library name,
// a point, class name), the type library, and every interface identifier.
void RegisterServerEntries(RegistrationStore &store, const TypeLibraryDesc &lib, const std::filesystem::path &server,
                           std::string_view threadingModel);
void UnregisterServerEntries(RegistrationStore &store, const TypeLibraryDesc &lib);

// The exported entry a server offers its class factories through.
using DllGetClassObjectFn = HRESULT (*)(const Guid *clsid, const Guid *iid, void **object);

HRESULT CLSIDFromProgID(std::string_view progId, Guid *clsid);
HRESULT CoGetClassObject(const Guid &clsid, const Guid &iid, void **object);
HRESULT CoCreateInstance(const Guid &clsid, IUnknown *outer, const Guid &iid, void **object);
// By ProgID or "{clsid}"; raises error 429 when the class cannot be created.
ComPtr<IDispatch> CreateObject(std::string_view progIdOrClsid);

}  // namespace tw::automation
