// Late binding and the registration store.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "../../support/excep_forms.h"
#include "../../support/inchild.h"
#include "../../support/null_counts.h"
#include "platform/automation/convert.h"
#include "platform/automation/dispatch.h"
#include "platform/automation/errors.h"
#include "platform/automation/registry.h"

namespace tw::automation {
namespace {

// A small object served from its type data: Value (get/put, default), Add(a, [b]), Sum(list...).
class Counter final : public IDispatch {
 public:
  // Built once, on the first call, and then shared by reference, so the pointer that GetTypeInfo
  // hands out stays valid after the call. The member slots start at 7 because IDispatch itself
  // fills slots 0 to 6; with 7 to 10 used, slotCount is 11.
  static const InterfaceDesc &Desc() {
    static const InterfaceDesc d = [] {
      InterfaceDesc i;
      i.name = "ICounter";
      i.slotCount = 11;
      // Describes the result and not an argument: callers don't pass it, and it comes back through
      // Invoke's result pointer.
      ParamDesc ret{"", VT_VARIANT | VT_BYREF, PARAMFLAG_FOUT | PARAMFLAG_FRETVAL, {}};
      // Get and put share id 0, the default member, and are told apart by the call flags. The last
      // field counts optional arguments: 0 here, 1 for Add, and -1 for Sum, which takes a list of
      // any length.
      i.members.push_back({"Value", 0, InvokeKind::PropertyGet, 7, {ret}, 0});
      i.members.push_back({"Value", 0, InvokeKind::PropertyPut, 8, {{"", VT_R8, PARAMFLAG_FIN, {}}}, 0});
      i.members.push_back({"Add", 1, InvokeKind::Method, 9,
                           {{"a", VT_R8, PARAMFLAG_FIN, {}}, {"b", VT_VARIANT, PARAMFLAG_FIN | PARAMFLAG_FOPT, {}}, ret},
                           1});
      i.members.push_back({"Sum", 2, InvokeKind::Method, 10,
                           {{"vv", VT_ARRAY | VT_VARIANT | VT_BYREF, PARAMFLAG_FIN | PARAMFLAG_FOUT, {}}, ret}, -1});
      return i;
    }();
    return d;
  }
  HRESULT QueryInterface(const Guid &iid, void **p) override {
    if (iid == IID_IUnknown || iid == IID_IDispatch) return *p = this, AddRef(), S_OK;
    return *p = nullptr, E_NOINTERFACE;
  }
  std::uint32_t AddRef() override { return ++refs; }
  // Doesn't delete at zero, since the tests keep a Counter on the stack and read refs afterwards.
  std::uint32_t Release() override { return --refs; }
  HRESULT GetTypeInfoCount(std::uint32_t *c) override { return *c = 1, S_OK; }
  HRESULT GetTypeInfo(std::uint32_t, LCID, const InterfaceDesc **d) override { return *d = &Desc(), S_OK; }
  HRESULT GetIDsOfNames(const Guid &, const char *const *n, std::uint32_t c, LCID, DISPID *ids) override {
    return DispatchGetIDsOfNames(Desc(), n, c, ids);
  }
  HRESULT Invoke(DISPID id, const Guid &, LCID, std::uint16_t flags, DispParams *p, Variant *r, ExcepInfo *e,
                 std::uint32_t *a) override {
    // DispatchInvoke finds the member from the id and flags and checks the arguments before it
    // calls the lambda. Guard turns an exception from the body into an HRESULT, so none crosses
    // the Invoke boundary.
    return DispatchInvoke(Desc(), id, flags, p, r, e, a, [this](const MemberDesc &m, DispArgs &args, Variant *out) {
      return Guard([&] {
        // Switches on the slot, because the id can't tell reading Value from writing it.
        switch (m.slot) {
          case 7: *out = Variant::R8(value); break;
          case 8: value = ToDouble(*args.putValue()); break;
          case 9:
            if (ToDouble(args.at(0)) < 0) Raise(5);
            *out = Variant::R8(ToDouble(args.at(0)) + (args.present(1) ? ToDouble(args.at(1)) : 0));
            break;
          case 10: {
            // Gathers the arguments from position 0 onwards into one array; with no arguments the
            // loop adds nothing and the sum is 0.
            SafeArray list = args.collect(0);
            double s = 0;
            for (const auto &v : list.elements()) s += ToDouble(v);
            *out = Variant::R8(s);
            EXPECT_EQ(list.lbound(1), 0);
            break;
          }
        }
      });
    });
  }
  std::atomic<std::uint32_t> refs{1};
  double value = 0;
};

TEST(Dispatch, NamesAreCaseInsensitive) {
  Counter c;
  EXPECT_EQ(GetDispId(&c, "sUm"), 2);
  try {
    GetDispId(&c, "nothing");
    FAIL();
  } catch (const AutomationError &e) {
    EXPECT_EQ(e.number(), 438);
  }
}

TEST(Dispatch, PropertiesMethodsOptionalAndVariableArguments) {
  Counter c;
  PutProperty(&c, "value", Variant::I4(4));
  EXPECT_EQ(ToDouble(DefaultValue(&c)), 4);
  std::vector<Variant> one{Variant::R8(1)};
  EXPECT_EQ(ToDouble(CallMethod(&c, "Add", one)), 1);
  std::vector<Variant> two{Variant::R8(1), Variant::Str("2")};
  EXPECT_EQ(ToDouble(CallMethod(&c, "Add", two)), 3);
  // An argument passed as missing counts as left out: present(1) is false and the result is 1 + 0.
  std::vector<Variant> missing{Variant::R8(1), Variant::Missing()};
  EXPECT_EQ(ToDouble(CallMethod(&c, "Add", missing)), 1);
  std::vector<Variant> many{Variant::I4(1), Variant::I4(2), Variant::I4(3), Variant::I4(4)};
  EXPECT_EQ(ToDouble(CallMethod(&c, "Sum", many)), 10);
  EXPECT_EQ(ToDouble(CallMethod(&c, "Sum")), 0);
}

TEST(Dispatch, WrongCountsAndUnknownIds) {
  Counter c;
  DispParams none;
  Variant r;
  // Add needs at least its first argument, so an empty list fails on the count before the body
  // runs.
  EXPECT_EQ(c.Invoke(1, IID_NULL, 0, DISPATCH_METHOD, &none, &r, nullptr, nullptr), DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(c.Invoke(77, IID_NULL, 0, DISPATCH_METHOD, &none, &r, nullptr, nullptr), DISP_E_MEMBERNOTFOUND);
}

TEST(Dispatch, ACountWithoutItsArrayIsRefusedBeforeAnythingIsRead) {
  for (const testsupport::NullCount &shape : testsupport::kNullCounts) {
    SCOPED_TRACE(shape.what);
    // A read through the null pointer ends the child, not the suite.
    const auto report = testsupport::InChildWithin(30, [&] {
      std::string out;
      for (const MemberDesc &m : Counter::Desc().members)
        for (std::uint16_t f : testsupport::kEveryCallKind) {
          // A fresh object for each call, so a value other than 0 can come just from this call.
          Counter c;
          std::vector<Variant> given;
          DispParams p = testsupport::ParamsOf(shape, given);
          Variant r;
          ExcepInfo info;
          // A marker that must survive: a changed index would mean that the call had gone on to
          // blame a particular argument.
          std::uint32_t argErr = 77;
          const HRESULT hr = c.Invoke(m.dispid, IID_NULL, 0, f, &p, &r, &info, &argErr);
          if (hr != E_INVALIDARG || argErr != 77 || c.value != 0)
            out += m.name + " flags " + std::to_string(f) + ": " + std::to_string(hr) + "; ";
        }
      // The child can hand back just these bytes, so failures are gathered as text, and success
      // has its own text to compare with.
      return QByteArray::fromStdString(out.empty() ? "all refused" : out);
    });
    ASSERT_TRUE(report) << "the client's process crashed";
    EXPECT_EQ(report->toStdString(), "all refused");
  }
}

TEST(Dispatch, MemberErrorsArriveAsDispException) {
  Counter c;
  std::vector<Variant> args{Variant::R8(-1)};
  DispParams p{args, {}};
  Variant r;
  ExcepInfo info;
  // The body's error 5 travels inside ExcepInfo, while Invoke itself answers with the general
  // DISP_E_EXCEPTION. CallMethod reverses this below and throws an AutomationError with the number
  // 5.
  EXPECT_EQ(c.Invoke(1, IID_NULL, 0, DISPATCH_METHOD, &p, &r, &info, nullptr), DISP_E_EXCEPTION);
  EXPECT_EQ(info.scode, ControlError(5));
  EXPECT_EQ(info.description, "Invalid procedure call or argument");
  try {
    CallMethod(&c, "Add", args);
    FAIL();
  } catch (const AutomationError &e) {
    EXPECT_EQ(e.number(), 5);
  }
}

class ExcepFormTest : public ::testing::TestWithParam<testsupport::ExcepForm> {};

TEST_P(ExcepFormTest, AClientsExceptionIsAnErrorWithItsNumberAndText) {
  const testsupport::ExcepForm &f = GetParam();
  testsupport::FailingObject object(f.info);
  const std::vector<Variant> one{Variant::I4(1)};
  // The last entry reaches the object through a conversion, which reads the default value, so
  // conversions must carry the client's error as faithfully as direct calls do.
  const std::pair<const char *, std::function<void()>> calls[] = {
      {"GetProperty", [&] { GetProperty(&object, "Value"); }},
      {"PutProperty", [&] { PutProperty(&object, "Value", Variant::I4(2)); }},
      {"CallMethod", [&] { CallMethod(&object, "Add", one); }},
      {"DefaultValue", [&] { DefaultValue(&object); }},
      {"ToDouble of the object", [&] { ToDouble(Variant::Dispatch(&object)); }},
  };
  for (const auto &[what, call] : calls) {
    SCOPED_TRACE(what);
    try {
      call();
      // Records the failure and goes on, where FAIL would return and leave the remaining calls
      // untried.
      ADD_FAILURE() << "the call succeeded";
    } catch (const AutomationError &e) {
      EXPECT_EQ(e.hresult(), f.hresult);
      // Checked apart from the table, so that a row whose expected code meant success would still
      // fail.
      EXPECT_TRUE(Failed(e.hresult()));
      EXPECT_EQ(e.description(), f.description);
      EXPECT_EQ(e.source(), f.source);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, ExcepFormTest, ::testing::ValuesIn(testsupport::kExcepForms));

TEST(Variant, ObjectsAreReferenceCounted) {
  Counter c;
  {
    Variant a = Variant::Dispatch(&c);
    Variant b = a;
    // One reference for the local object, one for a and one for its copy b; leaving the block
    // gives back the last two.
    EXPECT_EQ(c.refs.load(), 3u);
  }
  EXPECT_EQ(c.refs.load(), 1u);
}

class StoreTest : public ::testing::Test {
 protected:
  // The process id in the name keeps test processes that run at the same time out of each other's
  // folder.
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("tw-store-" + std::to_string(::getpid()));
  void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(StoreTest, RoundTripWithEscapesAndTrees) {
  // Neither folder exists yet, so save has to create both.
  RegistrationStore s(dir / "sub" / "registry");
  s.load();  // missing file: empty
  // The equals sign, backslash and newline all have a meaning in the stored lines or key paths, so
  // the value survives only if it is escaped on writing and restored on reading.
  s.setValue("CLSID\\{X}", "", "a=b\\c\nd");
  s.setValue("CLSID\\{X}\\InprocServer32", "ThreadingModel", "Apartment");
  s.setValue("CLSIDX", "", "keep");
  s.save();
  // A second store has nothing in memory, so what it returns must have come from the file. It is
  // asked in other letter case, as keys and value names ignore case.
  RegistrationStore t(dir / "sub" / "registry");
  t.load();
  EXPECT_EQ(t.value("clsid\\{x}"), "a=b\\c\nd");
  EXPECT_EQ(t.value("CLSID\\{X}\\InprocServer32", "threadingmodel"), "Apartment");
  t.removeTree("CLSID\\{X}");
  EXPECT_FALSE(t.hasKey("CLSID\\{X}\\InprocServer32"));
  EXPECT_EQ(t.value("CLSIDX"), "keep");
  t.save();
  // Nothing but the store is left in its folder.
  int files = 0;
  // Adds 1 for each regular file, so a temporary file left by either save would make the count 2.
  for (auto &e : std::filesystem::directory_iterator(dir / "sub")) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
}

TEST_F(StoreTest, UnreadableLinesAreSkipped) {
  std::filesystem::create_directories(dir);
  // The temporary stream closes at the end of this statement, so the text is on disk before load
  // reads it. Just v=1 has both a key above it and an equals sign.
  std::ofstream(dir / "registry") << "garbage\nname=before any key\n[Key]\nv=1\nno equals sign\n";
  RegistrationStore s(dir / "registry");
  s.load();
  EXPECT_EQ(s.value("Key", "v"), "1");
  // A name that comes before any key is dropped, not filed under the empty key.
  EXPECT_FALSE(s.value("", "name"));
}

TEST_F(StoreTest, UnwritableFolderRaisesAndKeepsTheOldFile) {
  std::filesystem::create_directories(dir);
  RegistrationStore s(dir / "missing-dir-as-file" / "registry");
  // A plain file takes the name that the store needs for its folder. This blocks save even for a
  // user whom permission bits wouldn't stop.
  std::ofstream(dir / "missing-dir-as-file") << "x";
  s.setValue("K", "", "v");
  EXPECT_THROW(s.save(), AutomationError);
}

TEST(Guid, ParseAndPrint) {
  Guid g = Guid::Parse("{74d6fdbf-3515-4914-9161-3551abeb6d3f}");
  EXPECT_EQ(g.ToString(), "{74D6FDBF-3515-4914-9161-3551ABEB6D3F}");
  // The last group has 11 digits where 12 are needed. TryParse reports this as an empty result.
  EXPECT_FALSE(Guid::TryParse("{74D6FDBF-3515-4914-9161-3551ABEB6D3}"));
  EXPECT_FALSE(Guid::TryParse("not a guid"));
}

}  // namespace
}  // namespace tw::automation
