// Shared pieces of the core tests: the fake engine and scripted windows
// installed per test, calls by name and by slot, and a spreadsheet-range
// stand-in.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "calclib.h"
#include "fake_engine.h"
#include "matrix.h"
#include "ui.h"
#include "platform/automation/convert.h"
#include "platform/automation/dispatch.h"
#include "platform/automation/errors.h"
#include "platform/automation/safearray.h"

namespace sollarix::test {

using namespace tw::automation;

// Records messages and viewer calls in the order they come and returns at once, so tests run
// without windows and can check text, title and mode afterwards.
class ScriptedUi : public LibraryUi {
 public:
  void message(const std::string &text, const std::string &title) override { messages.push_back({text, title}); }
  void showViewer(const std::string &text, int mode) override { viewers.push_back({text, mode}); }
  std::vector<std::pair<std::string, std::string>> messages;
  std::vector<std::pair<std::string, int>> viewers;
};

// An IDispatch object answering by a table of names and one handler.
class LambdaObject final : public IDispatch {
 public:
  using Handler = std::function<HRESULT(DISPID id, std::uint16_t flags, const std::vector<Variant> &args, Variant *result)>;
  static ComPtr<IDispatch> Make(std::map<std::string, DISPID> names, Handler handler) {
    // A new object starts with a count of 1, and Attach takes over that reference without adding
    // another. A ComPtr that added its own would leave the object alive for good.
    return ComPtr<IDispatch>::Attach(new LambdaObject(std::move(names), std::move(handler)));
  }
  HRESULT QueryInterface(const Guid &iid, void **object) override {
    if (iid == IID_IUnknown || iid == IID_IDispatch) {
      *object = static_cast<IDispatch *>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    // The out pointer is set to null on refusal, as COM requires, so a caller never keeps a stale
    // pointer.
    return E_NOINTERFACE;
  }
  std::uint32_t AddRef() override { return ++refs_; }
  std::uint32_t Release() override {
    // The count is copied first because refs_ is gone once the object has deleted itself.
    auto n = --refs_;
    if (n == 0) delete this;
    return n;
  }
  HRESULT GetTypeInfoCount(std::uint32_t *c) override { return *c = 0, S_OK; }
  HRESULT GetTypeInfo(std::uint32_t, LCID, const InterfaceDesc **) override { return E_NOTIMPL; }
  // Looks up the first name alone, without regard to case; named arguments are not resolved.
  HRESULT GetIDsOfNames(const Guid &, const char *const *names, std::uint32_t, LCID, DISPID *ids) override {
    for (auto &[n, id] : names_)
      if (EqualNoCase(n, names[0])) return ids[0] = id, S_OK;
    return DISP_E_UNKNOWNNAME;
  }
  HRESULT Invoke(DISPID id, const Guid &, LCID, std::uint16_t flags, DispParams *p, Variant *result, ExcepInfo *,
                 std::uint32_t *) override {
    std::vector<Variant> args;
    // An automation call carries its arguments last first. Walking them backwards gives the
    // handler the order in which they were written, so args[0] is the row and args[1] the column
    // of a cell.
    if (p)
      for (auto it = p->args.rbegin(); it != p->args.rend(); ++it) args.push_back(*it);
    // A caller may pass no result. The handler then writes to this local value, so handlers never
    // have to check the pointer.
    Variant local;
    return handler_(id, flags, args, result ? result : &local);
  }

 private:
  LambdaObject(std::map<std::string, DISPID> n, Handler h) : names_(std::move(n)), handler_(std::move(h)) {}
  // Private, so the object cannot live on the stack or be deleted directly; Release is the way it
  // ends.
  ~LambdaObject() = default;
  std::atomic<std::uint32_t> refs_{1};
  std::map<std::string, DISPID> names_;
  Handler handler_;
};

// A spreadsheet range of rows x cols cells given row by row.
inline ComPtr<IDispatch> MakeRange(int rows, int cols, std::vector<Variant> cells) {
  // cells must hold rows * cols values, since the handler below does not check the indices it
  // turns into a position.
  auto counter = [](int n) {
    return LambdaObject::Make({{"Count", 1}}, [n](DISPID, std::uint16_t, const std::vector<Variant> &, Variant *r) {
      *r = Variant::I4(n);
      return S_OK;
    });
  };
  ComPtr<IDispatch> rowsObj = counter(rows), colsObj = counter(cols);
  return LambdaObject::Make(
      {{"rows", 1}, {"columns", 2}},
      [=](DISPID id, std::uint16_t, const std::vector<Variant> &args, Variant *r) -> HRESULT {
        if (id == 1) return *r = Variant::Dispatch(rowsObj.get()), S_OK;
        if (id == 2) return *r = Variant::Dispatch(colsObj.get()), S_OK;
        if (id != 0) return DISP_E_MEMBERNOTFOUND;
        if (args.size() == 2) {
          // Row and column count from 1 and the cells lie row by row: in a range of 2 x 3, cell
          // (2, 1) is at (2 - 1) * 3 + 0 = 3.
          int i = ToLong(args[0]), j = ToLong(args[1]);
          *r = cells[static_cast<std::size_t>((i - 1) * cols + (j - 1))];
          return S_OK;
        }
        // A single cell gives its bare value, while a larger range gives a two-dimensional array
        // of variants whose bounds start at 1.
        if (rows * cols == 1) return *r = cells[0], S_OK;
        SafeArray a(VT_VARIANT, {SafeArrayBound{static_cast<std::uint32_t>(rows), 1},
                                 SafeArrayBound{static_cast<std::uint32_t>(cols), 1}});
        for (int i = 1; i <= rows; ++i)
          for (int j = 1; j <= cols; ++j) a.put({i, j}, cells[static_cast<std::size_t>((i - 1) * cols + (j - 1))]);
        *r = Variant::Array(std::move(a));
        return S_OK;
      });
}

class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override { SetLibraryUi(ui); }
  void TearDown() override { SetLibraryUi(nullptr); }

  // The automation error number a failed call left (0 for success).
  static int ErrorOf(HRESULT hr) {
    if (Succeeded(hr)) return 0;
    TakeErrorInfo();
    // Automation errors lose their upper half, so 0x800A0009 becomes 9. Other failures come back
    // as the whole code and cannot be mistaken for such a number.
    return IsControlError(hr) ? (hr & 0xFFFF) : hr;
  }
  static std::string DescriptionOf(HRESULT hr) {
    EXPECT_TRUE(Failed(hr));
    auto info = TakeErrorInfo();
    return info ? info->description : std::string();
  }
  // A function member called late-bound by name with these arguments.
  static Variant CallByName(_Calclib *lib, const std::string &name, std::vector<Variant> args) {
    return CallMethod(lib, name, args);
  }
  static ComPtr<_Matrix> AsMatrix(const Variant &v) {
    Variant p = v.value();
    // Gives null when the value is no object or an empty reference, and m also stays null when the
    // object is not a matrix.
    if (p.vt() != VT_DISPATCH || !p.dispatch()) return nullptr;
    ComPtr<_Matrix> m;
    p.dispatch()->QueryInterface(IID__Matrix, m.putVoid());
    return m;
  }
  // Asking for the handle is not a pure read: an object that has no engine matrix yet gets an
  // empty one. Check engine.live before calling this, not after.
  static std::int32_t HandleOf(_Matrix *m) {
    std::int32_t h = 0;
    EXPECT_EQ(m->get_Handle(&h), S_OK);
    return h;
  }

  // Members of derived fixtures are destroyed before this one, so objects they hold can still
  // release their engine matrices.
  FakeEngine engine;
  std::shared_ptr<ScriptedUi> ui = std::make_shared<ScriptedUi>();
};

}  // namespace sollarix::test
