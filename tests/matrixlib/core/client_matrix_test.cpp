// A client's own Matrix object (client_matrix.h), compiled without RTTI (this
// file alone), as a proxy, a test double or a code base built so hands one
// to the server. The library must use it through its interface and give
// what it gives for its own Matrix.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "../../support/inchild.h"
#include "client_matrix.h"
#include "client_support.h"

#ifdef __GXX_RTTI
#error "this test is built with -fno-rtti"
#endif

namespace sollarix::test {
namespace {

// A row of numbers in a Matrix made as a client makes one.
ComPtr<_Matrix> LibraryRow(const std::vector<double> &values) {
  ComPtr<IDispatch> object = NewObject(CLSID_Matrix);
  ComPtr<_Matrix> m = object.as<_Matrix>(IID__Matrix);
  if (!m || m->ReSize(1, static_cast<std::int32_t>(values.size())) != S_OK) return nullptr;
  for (std::size_t i = 0; i < values.size(); ++i) m->put_r1(static_cast<std::int32_t>(i + 1), values[i]);
  return m;
}

// A value as text: numbers separated by blanks, or the error number.
std::string Text(HRESULT hr, const Variant &v) {
  if (Failed(hr)) return "error " + Hex(hr);
  std::string out;
  const auto add = [&](double x) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", x);
    out += (out.empty() ? "" : " ") + std::string(buf);
  };
  if (v.vt() == VT_R8) add(v.r8());
  else if (v.vt() == (VT_ARRAY | VT_R8))
    for (std::int32_t j = 1; j <= v.array()->ubound(2); ++j) add(v.array()->at({1, j}).r8());
  else out = "type " + std::to_string(v.vt());
  return out;
}

std::string SimpleText(IDispatch *result) {
  ComPtr<_Matrix> m = ComPtr<IDispatch>(result).as<_Matrix>(IID__Matrix);
  if (!m) return "no Matrix";
  Variant v;
  const HRESULT hr = m->Simple(&v);
  return Text(hr, v);
}

std::string ListCall(HRESULT (_Calclib::*member)(SafeArray *, Variant *), _Calclib *lib, std::vector<Variant> args) {
  SafeArray list = SafeArray::List(std::move(args));
  Variant r;
  const HRESULT hr = (lib->*member)(&list, &r);
  if (Failed(hr)) return Text(hr, r);
  return r.vt() == VT_DISPATCH ? SimpleText(r.dispatch()) : "type " + std::to_string(r.vt());
}

struct Use {
  const char *what;
  // What the call gives with x, the row 1 2 3, in its place.
  std::string (*run)(_Calclib *lib, _Matrix *x);
  const char *expected;
};

const Use kUses[] = {
    {"sum(x)", [](_Calclib *lib, _Matrix *x) { return ListCall(&_Calclib::sum, lib, {Variant::Dispatch(x)}); }, "6"},
    {"plus(x, 10)",
     [](_Calclib *lib, _Matrix *x) {
       return ListCall(&_Calclib::plus, lib, {Variant::Dispatch(x), Variant::R8(10)});
     },
     "11 12 13"},
    {"plus(10, x)",
     [](_Calclib *lib, _Matrix *x) {
       return ListCall(&_Calclib::plus, lib, {Variant::R8(10), Variant::Dispatch(x)});
     },
     "11 12 13"},
    {"m(x) of m = 10 20 30 40",
     [](_Calclib *, _Matrix *x) {
       ComPtr<_Matrix> m = LibraryRow({10, 20, 30, 40});
       Variant idx = Variant::Dispatch(x);
       ComPtr<_Matrix> part;
       const HRESULT hr = m->get_paren(&idx, nullptr, nullptr, nullptr, part.put());
       return Failed(hr) ? Text(hr, Variant()) : SimpleText(part.get());
     },
     "10 20 30"},
    {"m(x) = 7 of m = 10 20 30 40",
     [](_Calclib *, _Matrix *x) {
       ComPtr<_Matrix> m = LibraryRow({10, 20, 30, 40});
       Variant idx = Variant::Dispatch(x), value = Variant::R8(7);
       const HRESULT hr = m->put_paren(&idx, nullptr, nullptr, nullptr, &value);
       return Failed(hr) ? Text(hr, Variant()) : SimpleText(m.get());
     },
     "7 7 7 40"},
    {"m(x) = x of m = 10 20 30 40",
     [](_Calclib *, _Matrix *x) {
       ComPtr<_Matrix> m = LibraryRow({10, 20, 30, 40});
       Variant idx = Variant::Dispatch(x), value = Variant::Dispatch(x);
       const HRESULT hr = m->put_paren(&idx, nullptr, nullptr, nullptr, &value);
       return Failed(hr) ? Text(hr, Variant()) : SimpleText(m.get());
     },
     "1 2 3 40"},
    {"ToMatrix(x)",
     [](_Calclib *lib, _Matrix *x) {
       Variant v = Variant::Dispatch(x);
       ComPtr<_Matrix> out;
       const HRESULT hr = lib->ToMatrix(&v, out.put());
       if (Failed(hr)) return Text(hr, Variant());
       // The same object comes back, not a copy of it.
       return std::string(out.get() == x ? "" : "another object: ") + SimpleText(out.get());
     },
     "1 2 3"},
};

void PrintTo(const Use &u, std::ostream *os) { *os << u.what; }

class ClientEngineTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // The engine's sum of all elements and its elementwise plus (a scalar
    // taken with every element).
    engine.scripts["sum"] = [this](char *, std::int32_t, kn_handle *out, std::int32_t, const kn_handle *in) {
      double s = 0;
      for (double x : engine.at(in[0]).re) s += x;
      out[0] = engine.make(1, 1, {s});
      return 0;
    };
    engine.scripts["plus"] = [this](char *, std::int32_t, kn_handle *out, std::int32_t, const kn_handle *in) {
      FakeMatrix a = engine.at(in[0]), b = engine.at(in[1]);
      if (a.re.size() == 1) std::swap(a, b);
      for (std::size_t k = 0; k < a.re.size(); ++k) a.re[k] += b.re.size() == 1 ? b.re[0] : b.re[k];
      out[0] = engine.make(a.rows, a.cols, a.re);
      return 0;
    };
  }
};

class ClientMatrixTest : public ClientEngineTest, public ::testing::WithParamInterface<Use> {
 protected:
  // The use in a child process, so that a crash fails this case alone.
  std::string Run(const Use &u, bool client) {
    const auto report = tw::testsupport::InChildWithin(30, [&]() -> QByteArray {
      ComPtr<_Calclib> lib = NewObject(CLSID_Calclib).as<_Calclib>(IID__Calclib);
      ComPtr<_Matrix> x = LibraryRow({1, 2, 3});
      if (!lib || !x) return "no objects";
      if (client) x = ClientMatrix::Wrap(x);
      return QByteArray::fromStdString(u.run(lib.get(), x.get()));
    });
    return report ? report->toStdString() : "the client's process crashed or hung";
  }
};

TEST_P(ClientMatrixTest, AClientsMatrixGivesWhatTheLibrarysOwnGives) {
  const Use &u = GetParam();
  EXPECT_EQ(Run(u, false), u.expected) << "with the library's own Matrix";
  EXPECT_EQ(Run(u, true), u.expected) << "with the client's Matrix built without RTTI";
}

INSTANTIATE_TEST_SUITE_P(Uses, ClientMatrixTest, ::testing::ValuesIn(kUses));

// A library function reads a client's Matrix's Handle by name, as it reads
// its own: here the client's interface answers the handle of another matrix
// than its Handle by name does, and only the one by name counts.
TEST_F(ClientEngineTest, ALibraryFunctionReadsAClientsHandleByName) {
  ComPtr<IDispatch> lib = NewObject(CLSID_Calclib);
  ComPtr<_Matrix> row = LibraryRow({1, 2, 3}), other = LibraryRow({10, 20, 30, 40});
  ASSERT_TRUE(lib && row && other);
  std::int32_t otherHandle = 0;
  ASSERT_EQ(other->get_Handle(&otherHandle), S_OK);
  const ComPtr<_Matrix> x = ClientMatrix::WrapWithInterfaceHandle(row, otherHandle);
  const std::pair<const char *, std::vector<Variant>> calls[] = {
      {"sum", {Variant::Dispatch(x.get())}},
      {"plus", {Variant::Dispatch(x.get()), Variant::R8(10)}},
  };
  const char *expected[] = {"6", "11 12 13"};  // of the row 1 2 3
  for (std::size_t k = 0; k < std::size(calls); ++k) {
    SCOPED_TRACE(calls[k].first);
    const Answer a = Call(lib.get(), calls[k].first, DISPATCH_METHOD, calls[k].second);
    ASSERT_EQ(a.hr, S_OK) << Hex(a.scode());
    EXPECT_EQ(SimpleText(a.result.dispatch()), expected[k]);
  }
}

}  // namespace
}  // namespace sollarix::test
