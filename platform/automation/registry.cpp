/*
 * Keeps registration entries in a sorted map of keys to named values, reads and writes them as a
 * text file, and activates classes from them. Registering and unregistering change only the map in
 * memory, so a caller loads first, edits, and then saves, because save replaces the whole file.
 * Activation runs from CreateObject through the ProgID lookup to CoCreateInstance, which gets a
 * class factory from the server library. Each lookup loads the store afresh and so sees what was
 * last saved.
 */
#include "registry.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "errors.h"

namespace tw::automation {

namespace {

constexpr int kErrPathAccess = 75;
// The standard automation marshaller that serves interfaces described by a
// type library.
constexpr const char *kAutomationProxy = "{00020424-0000-0000-C000-000000000046}";

// The file holds one entry per line, so a raw line break in a value would split it. Backslashes
// are doubled to keep them apart from these escapes: the two characters \n in a path are written
// \\n and come back unchanged.
std::string Escape(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else out.push_back(c);
  }
  return out;
}

std::string Unescape(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      char n = s[++i];
      // A character with no special meaning stands for itself, which also turns a doubled
      // backslash into one. A single backslash at the end of the text takes the other branch and
      // is kept.
      out.push_back(n == 'n' ? '\n' : n == 'r' ? '\r' : n);
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

// Changes only ASCII letters, independent of the locale. Every key and name passes through here on
// its way into or out of the map, which makes lookups ignore case.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char &c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string Version(std::uint16_t major, std::uint16_t minor) {
  return std::to_string(major) + "." + std::to_string(minor);
}

}  // namespace

std::filesystem::path RegistrationStore::DefaultPath() {
  std::filesystem::path base;
  // A relative XDG_CONFIG_HOME is passed over, as it would make the store depend on the current
  // directory.
  if (const char *x = std::getenv("XDG_CONFIG_HOME"); x && *x == '/') base = x;
  else if (const char *h = std::getenv("HOME"); h && *h) base = std::filesystem::path(h) / ".config";
  else base = "/tmp";
  return base / "tw-automation" / "registry";
}

RegistrationStore::RegistrationStore(std::filesystem::path path) : path_(std::move(path)) {}

void RegistrationStore::load() {
  keys_.clear();
  std::ifstream in(path_);
  if (!in) return;
  std::string line, key;
  while (std::getline(in, line)) {
    // Accepts files with CRLF line ends. A carriage return that belongs to a value is stored
    // escaped and is not touched here.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (line.front() == '[' && line.back() == ']') {
      key = Lower(Unescape(std::string_view(line).substr(1, line.size() - 2)));
      // The bare index creates the key even if no values follow, so hasKey finds it after a
      // reload.
      keys_[key];
      continue;
    }
    auto eq = line.find('=');
    if (key.empty() || eq == std::string::npos) continue;
    // The split is at the first equals sign, so a value may contain more of them: "a=b=c" gives
    // name a and value b=c. A repeated name keeps its last value.
    keys_[key][Lower(Unescape(line.substr(0, eq)))] = Unescape(line.substr(eq + 1));
  }
}

void RegistrationStore::save() const {
  std::error_code ec;
  // The error code is not looked at, because a directory that could not be made shows up as a
  // failing mkstemp.
  std::filesystem::create_directories(path_.parent_path(), ec);
  std::ostringstream out;
  out << "# Automation registration store; written by the servers' registration routines.\n";
  for (const auto &[key, values] : keys_) {
    out << '[' << Escape(key) << "]\n";
    for (const auto &[name, v] : values) out << Escape(name) << '=' << Escape(v) << '\n';
  }
  std::string text = out.str();
  // The temporary file has to be in the store's own directory: rename replaces a file atomically
  // only within one file system.
  std::string tmp = path_.string() + ".XXXXXX";
  // mkstemp writes the chosen name over the X characters, so it needs a writable buffer ending in
  // a null character.
  std::vector<char> tmpl(tmp.begin(), tmp.end());
  tmpl.push_back('\0');
  int fd = ::mkstemp(tmpl.data());
  if (fd < 0) Raise(kErrPathAccess, "Path/File access error");
  bool ok = true;
  for (std::size_t done = 0; ok && done < text.size();) {
    // write may take only part of the text, so the loop goes on from the count already written.
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) ok = false;
    else done += static_cast<std::size_t>(n);
  }
  // Data is flushed before the rename; otherwise a crash could leave the new name on a file whose
  // contents never reached the disk.
  ok = ok && ::fsync(fd) == 0;
  // close comes first in the expression so that the descriptor is released even when an earlier
  // step failed.
  ok = (::close(fd) == 0) && ok;
  ok = ok && ::rename(tmpl.data(), path_.c_str()) == 0;
  if (!ok) {
    ::unlink(tmpl.data());
    Raise(kErrPathAccess, "Path/File access error");
  }
}

std::optional<std::string> RegistrationStore::value(std::string_view key, std::string_view name) const {
  auto k = keys_.find(Lower(key));
  if (k == keys_.end()) return std::nullopt;
  auto v = k->second.find(Lower(name));
  if (v == k->second.end()) return std::nullopt;
  return v->second;
}

void RegistrationStore::setValue(std::string_view key, std::string_view name, std::string_view value) {
  keys_[Lower(key)][Lower(name)] = std::string(value);
}

bool RegistrationStore::hasKey(std::string_view key) const { return keys_.count(Lower(key)) != 0; }

void RegistrationStore::removeTree(std::string_view key) {
  std::string k = Lower(key);
  // The trailing backslash limits the match to real subkeys: removing "Lib.App" also drops
  // "Lib.App\CLSID" but leaves "Lib.App2".
  std::string prefix = k + "\\";
  for (auto it = keys_.begin(); it != keys_.end();) {
    if (it->first == k || it->first.compare(0, prefix.size(), prefix) == 0) it = keys_.erase(it);
    else ++it;
  }
}

// Class entries point both ways, from the CLSID to the ProgID and back, so either one leads to the
// other. Existing values of the same name are overwritten, which makes registering twice harmless.
void RegisterServerEntries(RegistrationStore &store, const TypeLibraryDesc &lib, const std::filesystem::path &server,
                           std::string_view threadingModel) {
  const std::string libid = lib.libid.ToString();
  const std::string version = Version(lib.major, lib.minor);
  for (const auto &c : lib.classes) {
    const std::string key = "CLSID\\" + c.clsid.ToString();
    const std::string progId = lib.name + "." + c.name;
    store.setValue(key, "", "");
    store.setValue(key + "\\InprocServer32", "", server.string());
    store.setValue(key + "\\InprocServer32", "ThreadingModel", threadingModel);
    store.setValue(key + "\\ProgID", "", progId);
    store.setValue(key + "\\TypeLib", "", libid);
    store.setValue(key + "\\VERSION", "", version);
    store.setValue(progId, "", "");
    store.setValue(progId + "\\CLSID", "", c.clsid.ToString());
  }
  const std::string tl = "TypeLib\\" + libid + "\\" + version;
  store.setValue(tl, "", "");
  store.setValue(tl + "\\0\\linux", "", server.string());
  store.setValue(tl + "\\FLAGS", "", "0");
  store.setValue(tl + "\\HELPDIR", "", "");
  auto addInterface = [&](const Guid &iid, const std::string &name) {
    const std::string key = "Interface\\" + iid.ToString();
    store.setValue(key, "", name);
    store.setValue(key + "\\ProxyStubClsid32", "", kAutomationProxy);
    store.setValue(key + "\\TypeLib", "", libid);
    store.setValue(key + "\\TypeLib", "Version", version);
  };
  for (const auto &i : lib.interfaces) addInterface(i.iid, i.name);
  // An alias identifier is registered under the name of its target.
  for (const auto &a : lib.aliases) addInterface(a.guid, a.target);
}

void UnregisterServerEntries(RegistrationStore &store, const TypeLibraryDesc &lib) {
  const std::string libid = lib.libid.ToString();
  for (const auto &c : lib.classes) {
    store.removeTree("CLSID\\" + c.clsid.ToString());
    store.removeTree(lib.name + "." + c.name);
  }
  store.removeTree("TypeLib\\" + libid + "\\" + Version(lib.major, lib.minor));
  store.removeTree("TypeLib\\" + libid);
  for (const auto &i : lib.interfaces) store.removeTree("Interface\\" + i.iid.ToString());
  for (const auto &a : lib.aliases) store.removeTree("Interface\\" + a.guid.ToString());
}

// The output is written only on success; a missing entry and a malformed identifier give the same
// code.
HRESULT CLSIDFromProgID(std::string_view progId, Guid *clsid) {
  if (!clsid) return E_POINTER;
  RegistrationStore store;
  store.load();
  auto v = store.value(std::string(progId) + "\\CLSID");
  if (!v) return CO_E_CLASSSTRING;
  auto g = Guid::TryParse(*v);
  if (!g) return CO_E_CLASSSTRING;
  *clsid = *g;
  return S_OK;
}

HRESULT CoGetClassObject(const Guid &clsid, const Guid &iid, void **object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  RegistrationStore store;
  store.load();
  auto path = store.value("CLSID\\" + clsid.ToString() + "\\InprocServer32");
  // Only an absolute path is accepted, since dlopen would look up a bare file name in the library
  // search path.
  if (!path || path->empty() || (*path)[0] != '/') return REGDB_E_CLASSNOTREG;
  // The server stays loaded for the life of the process.
  void *module = ::dlopen(path->c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) return REGDB_E_CLASSNOTREG;
  auto get = reinterpret_cast<DllGetClassObjectFn>(::dlsym(module, "DllGetClassObject"));
  if (!get) return REGDB_E_CLASSNOTREG;
  return get(&clsid, &iid, object);
}

HRESULT CoCreateInstance(const Guid &clsid, IUnknown *outer, const Guid &iid, void **object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  ComPtr<IClassFactory> factory;
  // The factory reference is held by the ComPtr and released on return, whether or not
  // CreateInstance succeeds.
  HRESULT hr = CoGetClassObject(clsid, IID_IClassFactory, factory.putVoid());
  if (Failed(hr)) return hr;
  return factory->CreateInstance(outer, iid, object);
}

ComPtr<IDispatch> CreateObject(std::string_view progIdOrClsid) {
  Guid clsid;
  // Text that parses as an identifier is used directly and needs no ProgID entry.
  if (auto g = Guid::TryParse(progIdOrClsid)) clsid = *g;
  else if (Failed(CLSIDFromProgID(progIdOrClsid, &clsid))) Raise(kErrCantCreate);
  ComPtr<IDispatch> d;
  // A success code with a null object counts as a failure too. Every failure ends as error 429, so
  // the underlying HRESULT is not passed on.
  if (Failed(CoCreateInstance(clsid, nullptr, IID_IDispatch, d.putVoid())) || !d) Raise(kErrCantCreate);
  return d;
}

}  // namespace tw::automation
