/*
 * Hands out objects of the two classes, keeps count of what must stay loaded, and writes or
 * removes the registration entries. DllGetClassObject picks a factory by class identifier, and the
 * factory's CreateInstance makes the object and asks it for the wanted interface. DllCanUnloadNow
 * agrees only when the object count and the lock count are both zero. Both registration exports
 * load the store, change it and then save it.
 */
#include "server.h"

#include <dlfcn.h>

#include <atomic>
#include <string>

#include "calclib.h"
#include "matrix.h"
#include "module.h"
#include "typelib.h"
#include "platform/automation/errors.h"
#include "platform/automation/registry.h"

namespace sollarix {

using namespace tw::automation;

namespace module {
namespace {
std::atomic<long> g_objects{0};
std::atomic<long> g_locks{0};
}  // namespace
void ObjectCreated() { ++g_objects; }
void ObjectDestroyed() { --g_objects; }
void Lock(bool lock) {
  if (lock) {
    ++g_locks;
    return;
  }
  // An unlock without a lock held leaves the count at zero, so that a later
  // lock still keeps the library loaded.
  long held = g_locks.load();
  // A failed exchange reloads held with the current count, so zero is tested again before every
  // new attempt.
  while (held > 0 && !g_locks.compare_exchange_weak(held, held - 1)) {
  }
}
bool CanUnload() { return g_objects.load() == 0 && g_locks.load() == 0; }
}  // namespace module

namespace {

// A factory for one class; the factories themselves are static.
template <class Make>
class ClassFactory final : public IClassFactory {
 public:
  explicit ClassFactory(Make make) : make_(make) {}
  HRESULT QueryInterface(const Guid &iid, void **object) override {
    if (!object) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
      *object = static_cast<IClassFactory *>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // Fixed counts: the factories are static, so Release never frees anything and callers may
  // release them freely.
  std::uint32_t AddRef() override { return 2; }
  std::uint32_t Release() override { return 1; }
  HRESULT CreateInstance(IUnknown *outer, const Guid &iid, void **object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    HRESULT result = S_OK;
    // Two outcomes are kept apart: hr tells whether making the object failed by exception, result
    // what its QueryInterface answered.
    HRESULT hr = Guard([&] {
      auto instance = make_();
      result = instance->QueryInterface(iid, object);
    });
    return Failed(hr) ? hr : result;
  }
  HRESULT LockServer(bool lock) override {
    module::Lock(lock);
    return S_OK;
  }

 private:
  Make make_;
};

// Asks the dynamic linker which loaded file holds DllRegisterServer. If realpath fails, the name
// is returned as loaded and may be relative, which DllRegisterServer refuses along with an empty
// path.
std::string ServerPath() {
  Dl_info info{};
  if (::dladdr(reinterpret_cast<void *>(&DllRegisterServer), &info) == 0 || !info.dli_fname) return {};
  char resolved[4096];
  if (::realpath(info.dli_fname, resolved)) return resolved;
  return info.dli_fname;
}

}  // namespace

}  // namespace sollarix

using namespace tw::automation;

extern "C" HRESULT DllCanUnloadNow() { return sollarix::module::CanUnload() ? S_OK : S_FALSE; }

extern "C" HRESULT DllGetClassObject(const Guid *clsid, const Guid *iid, void **object) {
  if (!clsid || !iid || !object) return E_POINTER;
  *object = nullptr;
  static sollarix::ClassFactory matrixFactory(&sollarix::Matrix::Create);
  static sollarix::ClassFactory calclibFactory(&sollarix::Calclib::Create);
  if (*clsid == sollarix::CLSID_Matrix) return matrixFactory.QueryInterface(*iid, object);
  if (*clsid == sollarix::CLSID_Calclib) return calclibFactory.QueryInterface(*iid, object);
  return CLASS_E_CLASSNOTAVAILABLE;
}

extern "C" HRESULT DllRegisterServer() {
  std::string path = sollarix::ServerPath();
  if (path.empty() || path[0] != '/') return SELFREG_E_CLASS;
  // save comes last, so an exception while loading or adding entries leaves the stored
  // registration unwritten.
  HRESULT hr = Guard([&] {
    RegistrationStore store;
    store.load();
    RegisterServerEntries(store, sollarix::TypeLibrary(), path, "Apartment");
    store.save();
  });
  return Failed(hr) ? SELFREG_E_CLASS : S_OK;
}

extern "C" HRESULT DllUnregisterServer() {
  HRESULT hr = Guard([&] {
    RegistrationStore store;
    store.load();
    UnregisterServerEntries(store, sollarix::TypeLibrary());
    store.save();
  });
  return Failed(hr) ? SELFREG_E_CLASS : S_OK;
}
