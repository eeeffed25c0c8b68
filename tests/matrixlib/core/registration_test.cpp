// Registration round trip through the per-user store and the exports.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "server.h"
#include "test_support.h"
#include "platform/automation/registry.h"

namespace sollarix::test {
namespace {

// The per-user store is found through XDG_CONFIG_HOME. The fixture points that at a temporary
// directory, so registering and unregistering in a test never touches the entries of the user who
// runs it.
class RegistrationTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // The process id keeps test processes that run at the same time out of each other's store.
    dir_ = std::filesystem::temp_directory_path() / ("sollarix-reg-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    ::setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
  }
  void TearDown() override {
    std::filesystem::remove_all(dir_);
    CoreTest::TearDown();
  }
  // Gives 0 when the object could be made; it is released again at once, so a check leaves no
  // object behind to hold the library loaded.
  static int CreateError(const char *name) {
    try {
      CreateObject(name);
      return 0;
    } catch (const AutomationError &e) {
      return e.number();
    }
  }
  std::filesystem::path dir_;
};

TEST_F(RegistrationTest, RegisterCreateUnregister) {
  // 429 is the automation error for an object that cannot be created. Seeing it first proves that
  // the later success comes from this registration.
  EXPECT_EQ(CreateError("Sollarix.Matrix"), 429);
  ASSERT_EQ(DllRegisterServer(), S_OK);
  const auto store = dir_ / "tw-automation" / "registry";
  ASSERT_TRUE(std::filesystem::exists(store));

  RegistrationStore s(store);
  s.load();
  auto path = s.value("CLSID\\{654507D3-1105-4743-A553-A13DFDEA2B36}\\InprocServer32");
  ASSERT_TRUE(path);
  EXPECT_NE(path->find("libsollarix.so"), std::string::npos);
  EXPECT_EQ(s.value("CLSID\\{F6CCCB01-0BD1-4507-B663-C7612D2E7D02}\\InprocServer32", "ThreadingModel"), "Apartment");
  EXPECT_EQ(s.value("Sollarix.Calclib\\CLSID"), "{F6CCCB01-0BD1-4507-B663-C7612D2E7D02}");
  EXPECT_TRUE(s.hasKey("Interface\\{87C5315D-EC11-47D4-824F-0D0608C2FF2C}"));
  EXPECT_TRUE(s.hasKey("TypeLib\\{D0DB7C61-52DD-4102-BEF0-660064059434}\\53.1"));

  {
    // The objects live in this inner block because the library reports itself busy while they
    // exist. The closing brace releases them, which turns the answer of DllCanUnloadNow from
    // S_FALSE to S_OK.
    auto m = CreateObject("Sollarix.Matrix");
    ASSERT_TRUE(m);
    ComPtr<_Matrix> mm = m.as<_Matrix>(IID__Matrix);
    EXPECT_TRUE(mm);
    // Taken after the matrix was made, so the one extra start belongs to creating the Calclib.
    int before = engine.initCount;
    auto c = CreateObject("Sollarix.Calclib");
    ASSERT_TRUE(c);
    EXPECT_EQ(engine.initCount, before + 1);
    auto byId = CreateObject("{F6CCCB01-0BD1-4507-B663-C7612D2E7D02}");
    EXPECT_TRUE(byId.as<_Calclib>(IID_Calclib___v0));
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
  }
  EXPECT_EQ(DllCanUnloadNow(), S_OK);

  ASSERT_EQ(DllUnregisterServer(), S_OK);
  EXPECT_EQ(CreateError("Sollarix.Matrix"), 429);
  EXPECT_EQ(CreateError("Sollarix.Calclib"), 429);
  EXPECT_EQ(CreateError("{654507D3-1105-4743-A553-A13DFDEA2B36}"), 429);
  // The exports changed the file, not this store object, so it has to be loaded again before its
  // keys are checked.
  s.load();
  EXPECT_FALSE(s.hasKey("Interface\\{74D6FDBF-3515-4914-9161-3551ABEB6D3F}"));
  EXPECT_FALSE(s.hasKey("TypeLib\\{D0DB7C61-52DD-4102-BEF0-660064059434}"));
}

TEST_F(RegistrationTest, OtherServersEntriesSurviveUnregistration) {
  RegistrationStore s;
  s.load();
  // The foreign entry must be saved before registering, since the exports work on the file and not
  // on this object.
  s.setValue("Other.Thing\\CLSID", "", "{00000000-0000-0000-0000-000000000001}");
  s.save();
  ASSERT_EQ(DllRegisterServer(), S_OK);
  ASSERT_EQ(DllUnregisterServer(), S_OK);
  s.load();
  EXPECT_EQ(s.value("Other.Thing\\CLSID"), "{00000000-0000-0000-0000-000000000001}");
}

TEST_F(RegistrationTest, FactoryRefusesUnknownClassesAndAggregation) {
  void *p = nullptr;
  Guid other = Guid::Parse("{00000000-0000-0000-0000-000000000001}");
  EXPECT_EQ(DllGetClassObject(&other, &IID_IClassFactory, &p), CLASS_E_CLASSNOTAVAILABLE);
  ComPtr<IClassFactory> f;
  ASSERT_EQ(DllGetClassObject(&CLSID_Matrix, &IID_IClassFactory, f.putVoid()), S_OK);
  auto outer = Matrix::Create();
  // A non-null outer object asks for aggregation, which the factory turns down even though the
  // class itself is known.
  EXPECT_EQ(f->CreateInstance(outer.get(), IID_IUnknown, &p), CLASS_E_NOAGGREGATION);
}

}  // namespace
}  // namespace sollarix::test
