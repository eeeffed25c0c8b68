// Sollarix on the real engine (libkernova.so on Octave, bound from the
// library's own folder). Windows are scripted; the engine is started once
// per process and kept.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <QProcess>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../../support/inchild.h"
#include "calclib.h"
#include "client_matrix.h"
#include "engine_binding.h"
#include "matrix.h"
#include "ui.h"
#include "platform/automation/convert.h"
#include "platform/automation/dispatch.h"
#include "platform/automation/errors.h"

namespace sollarix::test {
namespace {

using namespace tw::automation;

class RecordingUi : public LibraryUi {
 public:
  void message(const std::string &text, const std::string &) override { messages.push_back(text); }
  void showViewer(const std::string &text, int) override { shown.push_back(text); }
  std::vector<std::string> messages, shown;
};

class OctaveTest : public ::testing::Test {
 protected:
  void SetUp() override { SetLibraryUi(ui); }
  void TearDown() override { SetLibraryUi(nullptr); }

  Variant Call(HRESULT (_Calclib::*member)(SafeArray *, Variant *), std::vector<Variant> args) {
    SafeArray list = SafeArray::List(std::move(args));
    Variant r;
    ThrowIfFailed((lib.get()->*member)(&list, &r));
    return r;
  }
  static Variant SimpleOf(const Variant &m) { return CallMethod(m.value().dispatch(), "Simple"); }

  std::shared_ptr<RecordingUi> ui = std::make_shared<RecordingUi>();
  ComPtr<_Calclib> lib = Calclib::Create();
};

TEST_F(OctaveTest, EveryFunctionMemberFindsItsEntryPoint) {
  int function = 0;
  for (const auto &e : kListMembers) {
    if (e.role != MemberRole::Function) continue;
    EXPECT_NO_THROW(engine::EntryPoint(function, e.entryPoint)) << e.entryPoint;
    ++function;
  }
  EXPECT_EQ(function, 502);
}

TEST_F(OctaveTest, AcosOfOneNumber) {
  Variant r = Call(&_Calclib::acos, {Variant::R8(0.5)});
  ASSERT_EQ(r.vt(), VT_DISPATCH);
  EXPECT_NEAR(ToDouble(SimpleOf(r)), std::acos(0.5), 1e-15);
  lib->put_IsXL(VARIANT_TRUE);
  Variant plain = Call(&_Calclib::acos, {Variant::R8(-1)});
  ASSERT_EQ(plain.vt(), VT_R8);
  EXPECT_NEAR(plain.r8(), M_PI, 1e-15);
}

TEST_F(OctaveTest, Log2GivesMantissaAndExponent) {
  Variant r = Call(&_Calclib::log2, {Variant::R8(8)});
  ASSERT_EQ(r.vt(), VT_ARRAY | VT_DISPATCH);
  const SafeArray &a = *r.array();
  EXPECT_EQ(a.lbound(1), 1);
  EXPECT_EQ(a.ubound(1), 2);
  // 8 = 0.5 * 2^4
  EXPECT_EQ(ToDouble(SimpleOf(a.at({1}))), 0.5);
  EXPECT_EQ(ToDouble(SimpleOf(a.at({2}))), 4);
}

TEST_F(OctaveTest, EigOfASymmetricMatrix) {
  SafeArray x(VT_R8, {SafeArrayBound{2, 1}, SafeArrayBound{2, 1}});
  x.put({1, 1}, Variant::R8(2));
  x.put({1, 2}, Variant::R8(1));
  x.put({2, 1}, Variant::R8(1));
  x.put({2, 2}, Variant::R8(2));
  Variant r = Call(&_Calclib::eig, {Variant::Array(x)});
  ASSERT_EQ(r.vt(), VT_ARRAY | VT_DISPATCH);
  Variant d = SimpleOf(r.array()->at({2}));
  ASSERT_EQ(d.vt(), VT_ARRAY | VT_R8);
  // The eigenvalues of [2 1; 1 2] are 1 and 3.
  EXPECT_NEAR(d.array()->at({1, 1}).r8(), 1, 1e-12);
  EXPECT_NEAR(d.array()->at({2, 2}).r8(), 3, 1e-12);
  EXPECT_NEAR(d.array()->at({1, 2}).r8(), 0, 1e-12);
}

TEST_F(OctaveTest, Num2strGivesText) {
  lib->put_IsXL(VARIANT_TRUE);
  Variant t = Call(&_Calclib::num2str, {Variant::R8(M_PI)});
  ASSERT_EQ(t.vt(), VT_BSTR);
  EXPECT_EQ(ToUtf8(t.bstr()), "3.1416");
}

TEST_F(OctaveTest, ShowOfAThreeByThreeMatrix) {
  Variant magic = Call(&_Calclib::magic, {Variant::I4(3)});
  ComPtr<_Matrix> m;
  magic.dispatch()->QueryInterface(IID__Matrix, m.putVoid());
  ASSERT_TRUE(m);
  ASSERT_EQ(m->Show(nullptr), S_OK);
  ASSERT_EQ(ui->shown.size(), 1u);
  EXPECT_EQ(ui->shown[0], "8  1  6\r\n3  5  7\r\n4  9  2");
}

TEST_F(OctaveTest, SecondCalclibDoesNotRestartTheEngine) {
  Variant x = Call(&_Calclib::plus, {Variant::R8(40), Variant::R8(2)});
  auto second = Calclib::Create();
  // Matrices made before the second creation are still there.
  EXPECT_EQ(ToDouble(SimpleOf(x)), 42);
  SafeArray list = SafeArray::List({x, Variant::R8(1)});
  Variant r;
  ASSERT_EQ(second->plus(&list, &r), S_OK);
  EXPECT_EQ(ToDouble(SimpleOf(r)), 43);
}

// The engine's count of live matrices, through its C interface.
std::int32_t LiveMatrices() {
  using Count = std::int32_t (*)();
  static const auto live = reinterpret_cast<Count>(dlsym(RTLD_DEFAULT, "knLiveMatrices"));
  return live ? live() : -1;
}

std::int32_t LongOf(IDispatch *m, const char *member) { return ToLong(GetProperty(m, member)); }

TEST_F(OctaveTest, ReSizeToASizeTheEngineRefusesFailsWithError7AndKeepsTheMatrix) {
  ComPtr<_Matrix> m = Matrix::Create();
  const std::vector<Variant> size{Variant::I4(2), Variant::I4(3)};
  CallMethod(m.get(), "ReSize", size);
  const std::int32_t handle = LongOf(m.get(), "Handle");
  const std::int32_t live = LiveMatrices();
  ASSERT_GT(live, 0);
  const std::pair<std::int32_t, std::int32_t> refused[] = {{65536, 65536}, {2147483647, 2}, {-1, 2}};
  for (const auto &[rows, cols] : refused) {
    SCOPED_TRACE(std::to_string(rows) + " x " + std::to_string(cols));
    const std::vector<Variant> args{Variant::I4(rows), Variant::I4(cols)};
    try {
      CallMethod(m.get(), "ReSize", args);
      ADD_FAILURE() << "ReSize succeeded";
    } catch (const AutomationError &e) {
      EXPECT_EQ(e.number(), 7);
      EXPECT_STREQ(e.what(), "Out of memory");
    }
    EXPECT_EQ(LongOf(m.get(), "rows"), 2);
    EXPECT_EQ(LongOf(m.get(), "cols"), 3);
    EXPECT_EQ(LongOf(m.get(), "Handle"), handle);
    EXPECT_EQ(LiveMatrices(), live);
  }
}

TEST_F(OctaveTest, ThreadsResizingOneMatrixLeaveItExactlyOneEngineMatrix) {
  constexpr int kThreads = 8, kRounds = 5000;
  const std::int32_t before = LiveMatrices();
  ASSERT_GE(before, 0);
  ComPtr<_Matrix> m = Matrix::Create();
  std::atomic<int> failed{0}, wrongSize{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&] {
      const std::vector<Variant> size{Variant::I4(2), Variant::I4(2)};
      for (int k = 0; k < kRounds; ++k) {
        try {
          CallMethod(m.get(), "ReSize", size);
          if (LongOf(m.get(), "rows") != 2) ++wrongSize;
        } catch (const AutomationError &) {
          ++failed;
        }
      }
    });
  for (auto &t : threads) t.join();
  EXPECT_EQ(failed.load(), 0);
  EXPECT_EQ(wrongSize.load(), 0);
  EXPECT_EQ(LiveMatrices() - before, 1);
  m.reset();
  EXPECT_EQ(LiveMatrices(), before);
}

TEST_F(OctaveTest, OctaveErrorArrivesAs999WithItsText) {
  SafeArray a(VT_R8, {SafeArrayBound{1, 1}, SafeArrayBound{2, 1}});
  SafeArray b(VT_R8, {SafeArrayBound{1, 1}, SafeArrayBound{3, 1}});
  SafeArray list = SafeArray::List({Variant::Array(a), Variant::Array(b)});
  Variant r;
  HRESULT hr = lib->plus(&list, &r);
  EXPECT_EQ(hr, ControlError(999));
  auto info = TakeErrorInfo();
  ASSERT_TRUE(info);
  EXPECT_NE(info->description.find("nonconformant"), std::string::npos) << info->description;
  // With IsXL too: the failed call wrote no output 1 to convert.
  lib->put_IsXL(VARIANT_TRUE);
  hr = lib->plus(&list, &r);
  EXPECT_EQ(hr, ControlError(999));
  TakeErrorInfo();
}

// With IsXL a member of N outputs still asks for N, and gives the plain value
// of output 1. The expected values are octave-cli 7.3's first output of the
// N-output call (format long, printed with %.17g), column by column; each
// differs from the one-output answer but for ellipke's.
struct FirstOutputCase {
  const char *member;
  HRESULT (_Calclib::*call)(SafeArray *, Variant *);
  std::vector<std::vector<double>> input;  // rows
  std::int32_t rows, cols;
  std::vector<double> expected;  // column by column
};

class IsXLFirstOutputTest : public OctaveTest, public ::testing::WithParamInterface<FirstOutputCase> {};

TEST_P(IsXLFirstOutputTest, IsOutputOneOfTheNOutputCall) {
  const FirstOutputCase &c = GetParam();
  SafeArray x(VT_R8, {SafeArrayBound{static_cast<std::uint32_t>(c.input.size()), 1},
                      SafeArrayBound{static_cast<std::uint32_t>(c.input[0].size()), 1}});
  for (std::size_t i = 0; i < c.input.size(); ++i)
    for (std::size_t j = 0; j < c.input[i].size(); ++j)
      x.put({static_cast<std::int32_t>(i + 1), static_cast<std::int32_t>(j + 1)}, Variant::R8(c.input[i][j]));
  lib->put_IsXL(VARIANT_TRUE);
  const Variant plain = Call(c.call, {Variant::Array(x)});
  if (c.rows == 1 && c.cols == 1) {
    ASSERT_EQ(plain.vt(), VT_R8) << c.member;
    EXPECT_NEAR(plain.r8(), c.expected[0], 1e-12) << c.member;
    return;
  }
  ASSERT_EQ(plain.vt(), VT_ARRAY | VT_R8) << c.member;
  const SafeArray &a = *plain.array();
  ASSERT_EQ(a.ubound(1), c.rows) << c.member;
  ASSERT_EQ(a.ubound(2), c.cols) << c.member;
  for (std::int32_t j = 1; j <= c.cols; ++j)
    for (std::int32_t i = 1; i <= c.rows; ++i)
      EXPECT_NEAR(a.at({i, j}).r8(), c.expected[static_cast<std::size_t>((j - 1) * c.rows + (i - 1))], 1e-12)
          << c.member << " (" << i << ", " << j << ")";
}

INSTANTIATE_TEST_SUITE_P(
    Members, IsXLFirstOutputTest,
    ::testing::Values(
        // [f, e] = log2 ([8 10]): the mantissas, not the logarithms 3 and 3.32.
        FirstOutputCase{"log2", &_Calclib::log2, {{8, 10}}, 1, 2, {0.5, 0.625}},
        // [V, D] = eig ([2 1; 1 2]): the eigenvectors, not the eigenvalues.
        FirstOutputCase{"eig", &_Calclib::eig, {{2, 1}, {1, 2}}, 2, 2,
                        {-0.70710678118654746, 0.70710678118654746, 0.70710678118654746, 0.70710678118654746}},
        // [U, S, V] = svd ([1 2; 3 4]): U, not the singular values.
        FirstOutputCase{"svd", &_Calclib::svd, {{1, 2}, {3, 4}}, 2, 2,
                        {-0.40455358483375681, -0.91451429567730436, -0.91451429567730436, 0.40455358483375681}},
        // [i, j, v] = find ([0 3; 5 0]): the row numbers, not the linear indices 2 and 3.
        FirstOutputCase{"find", &_Calclib::find, {{0, 3}, {5, 0}}, 2, 1, {2, 1}},
        // [L, U, P] = lu ([1 2; 3 4]): L, unit lower triangular.
        FirstOutputCase{"lu", &_Calclib::lu, {{1, 2}, {3, 4}}, 2, 2, {1, 0.33333333333333331, 0, 1}},
        // [Q, R, E] = qr ([1 2; 3 4]): Q, not R.
        FirstOutputCase{"qr", &_Calclib::qr, {{1, 2}, {3, 4}}, 2, 2,
                        {-0.44721359549995787, -0.89442719099991574, -0.89442719099991574, 0.44721359549995809}},
        // [n, d] = rat ([0.75 1.5]): the numerators, not the text "3/4 3/2".
        FirstOutputCase{"rat", &_Calclib::rat, {{0.75, 1.5}}, 1, 2, {3, 3}},
        // [k, e] = ellipke ([0.5 0.2]): k.
        FirstOutputCase{"ellipke", &_Calclib::ellipke, {{0.5, 0.2}}, 1, 2, {1.8540746773013717, 1.6596235986105279}}),
    [](const ::testing::TestParamInfo<FirstOutputCase> &info) { return std::string(info.param.member); });

// What a Matrix with no engine matrix yet (handle 0) answers when indexed is
// what the empty matrix that its first Handle get would make answers: the
// same calls on a Matrix whose Handle was read, and octave-cli doing them on
// m = []. Only Handle get makes a matrix of its own accord; an assignment
// makes the one the engine leaves.
struct EmptyIndexCase {
  const char *what;
  // The calls on m; the described result is m's or the indexing result.
  HRESULT (*run)(_Matrix *m, ComPtr<_Matrix> &described);
  const char *octave;  // the same on m = [], leaving the value in r
};

HRESULT Put(_Matrix *m, std::vector<Variant> idx, double value) {
  idx.resize(4, Variant::Missing());
  Variant v = Variant::R8(value);
  return m->put_paren(&idx[0], &idx[1], &idx[2], &idx[3], &v);
}

const EmptyIndexCase kEmptyIndexCases[] = {
    {"m(1) = 5",
     [](_Matrix *m, ComPtr<_Matrix> &d) {
       d = ComPtr<_Matrix>(m);
       return Put(m, {Variant::R8(1)}, 5);
     },
     "m(1) = 5; r = m;"},
    {"m(2, 3) = 5",
     [](_Matrix *m, ComPtr<_Matrix> &d) {
       d = ComPtr<_Matrix>(m);
       return Put(m, {Variant::R8(2), Variant::R8(3)}, 5);
     },
     "m(2, 3) = 5; r = m;"},
    {"m(3) = 5, then m(1) = 2",
     [](_Matrix *m, ComPtr<_Matrix> &d) {
       d = ComPtr<_Matrix>(m);
       const HRESULT hr = Put(m, {Variant::R8(3)}, 5);
       return Failed(hr) ? hr : Put(m, {Variant::R8(1)}, 2);
     },
     "m(3) = 5; m(1) = 2; r = m;"},
    {"m()",
     [](_Matrix *m, ComPtr<_Matrix> &d) {
       Variant none = Variant::Missing();
       return m->get_paren(&none, &none, &none, &none, d.put());
     },
     "r = m();"},
    {"m(:)",
     [](_Matrix *m, ComPtr<_Matrix> &d) {
       Variant colon = Variant::Str(std::string_view(":")), none = Variant::Missing();
       return m->get_paren(&colon, &none, &none, &none, d.put());
     },
     "r = m(:);"},
    {"m(1)",
     [](_Matrix *m, ComPtr<_Matrix> &d) {
       Variant one = Variant::R8(1), none = Variant::Missing();
       return m->get_paren(&one, &none, &none, &none, d.put());
     },
     "r = m(1);"},
    {"m(0) = 5",
     [](_Matrix *m, ComPtr<_Matrix> &d) {
       d = ComPtr<_Matrix>(m);
       return Put(m, {Variant::R8(0)}, 5);
     },
     "m(0) = 5; r = m;"},
};

void PrintTo(const EmptyIndexCase &c, std::ostream *os) { *os << c.what; }

// "rows x cols: elements column by column", or "error".
std::string Described(HRESULT hr, _Matrix *m) {
  if (Failed(hr) || !m) {
    TakeErrorInfo();
    return "error";
  }
  std::int32_t rows = -1, cols = -1;
  m->get_rows(&rows);
  m->get_cols(&cols);
  std::string out = std::to_string(rows) + "x" + std::to_string(cols) + ":";
  for (std::int32_t k = 1; k <= rows * cols; ++k) {
    double x = 0;
    m->get_r1(k, &x);
    char buf[32];
    std::snprintf(buf, sizeof buf, " %g", x);
    out += buf;
  }
  return out;
}

// The same described by octave-cli; empty when it gives nothing.
std::string OctaveDescribed(const std::string &steps) {
  const std::string script = "m = []; try; " + steps +
                             " printf('%dx%d:', rows(r), columns(r)); for k = 1:numel(r); printf(' %g', r(k)); end;"
                             " catch; printf('error'); end";
  QProcess octave;
  octave.start("octave-cli", {"--no-gui", "--norc", "--quiet", "--eval", QString::fromStdString(script)});
  if (!octave.waitForFinished(120000) || octave.exitStatus() != QProcess::NormalExit || octave.exitCode() != 0)
    return {};
  return octave.readAllStandardOutput().toStdString();
}

class EmptyIndexTest : public OctaveTest, public ::testing::WithParamInterface<EmptyIndexCase> {};

TEST_P(EmptyIndexTest, ANewMatrixIndexesAsTheEmptyMatrixItsHandleWouldMake) {
  const EmptyIndexCase &c = GetParam();
  const std::string reference = OctaveDescribed(c.octave);
  ASSERT_FALSE(reference.empty()) << "octave-cli gave nothing";
  std::string answers[2];
  for (bool handleRead : {false, true}) {
    ComPtr<_Matrix> m = Matrix::Create();
    if (handleRead) {
      std::int32_t h = 0;
      ASSERT_EQ(m->get_Handle(&h), S_OK);
    }
    ComPtr<_Matrix> described;
    const HRESULT hr = c.run(m.get(), described);
    answers[handleRead] = Described(hr, described.get());
  }
  EXPECT_EQ(answers[true], reference) << "after Handle get";
  EXPECT_EQ(answers[false], reference) << "on a new Matrix";
}

INSTANTIATE_TEST_SUITE_P(Calls, EmptyIndexTest, ::testing::ValuesIn(kEmptyIndexCases));

// A client's Matrix whose Handle is 0 is the empty matrix as an assignment's
// value too: a([]) = [] answers as octave-cli's, with either index the empty
// matrix.
TEST_F(OctaveTest, AClientsMatrixOfHandleZeroIsTheEmptyMatrixAsAValue) {
  const struct {
    const char *what;
    Variant index;
    const char *octave;
  } cases[] = {
      {"a([]) = []", Variant(), "m = [1 2 3]; m([]) = []; r = m;"},
      {"a(zeros(1, 0)) = []", Variant::Array(SafeArray(VT_R8, {SafeArrayBound{1, 1}, SafeArrayBound{0, 1}})),
       "m = [1 2 3]; m(zeros(1, 0)) = []; r = m;"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    const std::string reference = OctaveDescribed(c.octave);
    ASSERT_FALSE(reference.empty()) << "octave-cli gave nothing";
    const Variant a = Call(&_Calclib::CreateMatrix, {Variant::R8(1), Variant::R8(2), Variant::R8(3)});
    const ComPtr<_Matrix> empty = ClientMatrix::WrapWithInterfaceHandle(Matrix::Create(), 0);
    HRESULT hr = S_OK;
    try {
      const std::vector<Variant> args{c.index, Variant::Dispatch(empty.get())};
      InvokeDispatch(a.dispatch(), DISPID_VALUE, DISPATCH_PROPERTYPUT, args);
    } catch (const AutomationError &e) {
      hr = e.hresult();
    }
    ComPtr<_Matrix> am;
    a.dispatch()->QueryInterface(IID__Matrix, am.putVoid());
    EXPECT_EQ(Described(hr, am.get()), reference);
  }
}

// Str = True on a new Matrix (handle 0, the empty matrix) makes it a text as
// on one whose Handle was read: octave-cli's char ([]) is a 0 x 0 text, and a
// text of no elements is the empty text.
TEST_F(OctaveTest, StrOnANewMatrixMakesItAText) {
  QProcess octave;
  octave.start("octave-cli", {"--no-gui", "--norc", "--quiet", "--eval",
                              "x = char ([]); printf ('%d %dx%d', ischar (x), rows (x), columns (x))"});
  ASSERT_TRUE(octave.waitForFinished(120000));
  const std::string reference = octave.readAllStandardOutput().toStdString();
  ASSERT_FALSE(reference.empty()) << "octave-cli gave nothing";
  for (bool handleRead : {false, true}) {
    SCOPED_TRACE(handleRead ? "after Handle get" : "on a new Matrix");
    ComPtr<_Matrix> m = Matrix::Create();
    if (handleRead) LongOf(m.get(), "Handle");
    PutProperty(m.get(), "Str", Variant::Bool(true));
    const Variant str = GetProperty(m.get(), "Str");
    ASSERT_EQ(str.vt(), VT_BOOL);
    EXPECT_EQ(std::to_string(str.boolVal() ? 1 : 0) + " " + std::to_string(LongOf(m.get(), "rows")) + "x" +
                  std::to_string(LongOf(m.get(), "cols")),
              reference);
    const Variant text = CallMethod(m.get(), "Simple");
    ASSERT_EQ(text.vt(), VT_BSTR);
    EXPECT_TRUE(text.bstr().empty());
  }
}

// What a member answers through IDispatch: "ok", or the error number and
// description.
std::string Answered(const std::function<void()> &call) {
  try {
    call();
    return "ok";
  } catch (const AutomationError &e) {
    return std::to_string(e.number()) + ": " + e.description();
  }
}

// Every member that makes a matrix, on inputs made before the engine was
// made unable to: m and a new Matrix.
struct MakeCase {
  const char *what;
  void (*call)(IDispatch *lib, IDispatch *m, IDispatch *fresh);
};

const MakeCase kMakes[] = {
    {"m()", [](IDispatch *, IDispatch *m, IDispatch *) { DefaultValue(m); }},
    {"m(1)",
     [](IDispatch *, IDispatch *m, IDispatch *) {
       InvokeDispatch(m, DISPID_VALUE, DISPATCH_PROPERTYGET, std::vector<Variant>{Variant::R8(1)});
     }},
    {"Handle of a new Matrix", [](IDispatch *, IDispatch *, IDispatch *fresh) { GetProperty(fresh, "Handle"); }},
    {"Str = True on a new Matrix",
     [](IDispatch *, IDispatch *, IDispatch *fresh) { PutProperty(fresh, "Str", Variant::Bool(true)); }},
    {"ReSize(2, 2)",
     [](IDispatch *, IDispatch *m, IDispatch *) {
       CallMethod(m, "ReSize", std::vector<Variant>{Variant::I4(2), Variant::I4(2)});
     }},
    {"ToMatrix(2.5)",
     [](IDispatch *lib, IDispatch *, IDispatch *) {
       CallMethod(lib, "ToMatrix", std::vector<Variant>{Variant::R8(2.5)});
     }},
    {"CreateMatrix(1, 2)",
     [](IDispatch *lib, IDispatch *, IDispatch *) {
       CallMethod(lib, "CreateMatrix", std::vector<Variant>{Variant::R8(1), Variant::R8(2)});
     }},
};

// Each make's answer, after sum(m)'s, one a line.
std::string MakesAnswered(IDispatch *lib, IDispatch *m, IDispatch *fresh) {
  std::string out =
      "sum(m) " + Answered([&] { CallMethod(lib, "sum", std::vector<Variant>{Variant::Dispatch(m)}); }) + "\n";
  for (const MakeCase &c : kMakes) out += std::string(c.what) + " " + Answered([&] { c.call(lib, m, fresh); }) + "\n";
  return out;
}

// The answers every make should give when the engine lacks what `reason`
// says: sum(m)'s error, without its function's name.
std::string AnsweredAsSum(const std::string &sumReason, const std::string &reason) {
  std::string out = "sum(m) 999: sum: " + sumReason + "\n";
  for (const MakeCase &c : kMakes) out += std::string(c.what) + " 999: " + reason + "\n";
  return out;
}

// In a child: the inputs, m = CreateMatrix(1, 2, 3) and a new Matrix, made
// first; then `disable` takes from the engine what it needs (its answer, ""
// once done), and each make answers. Empty when the child ended otherwise.
std::string MakesAnsweredAfter(std::string (*disable)(IDispatch *lib, const Variant &m)) {
  const auto report = tw::testsupport::InChildWithin(280, [&]() -> QByteArray {
    ComPtr<_Calclib> lib = Calclib::Create();
    const std::vector<Variant> row{Variant::R8(1), Variant::R8(2), Variant::R8(3)};
    const Variant m = CallMethod(lib.get(), "CreateMatrix", row);
    const ComPtr<_Matrix> fresh = Matrix::Create();
    const std::string failed = disable(lib.get(), m);
    if (!failed.empty()) return QByteArray::fromStdString(failed);
    return QByteArray::fromStdString(MakesAnswered(lib.get(), m.dispatch(), fresh.get()));
  });
  return report ? report->toStdString() : std::string();
}

TEST_F(OctaveTest, WithTheHandleTableFullNoMemberAnswersAnEmptyMatrix) {
  const std::string answered = MakesAnsweredAfter([](IDispatch *, const Variant &) -> std::string {
    using Create = kn_handle (*)(std::int32_t, std::int32_t, std::int32_t);
    const auto create = reinterpret_cast<Create>(dlsym(RTLD_DEFAULT, "knCreateDoubleMatrix"));
    if (!create) return "no knCreateDoubleMatrix";
    // Every handle taken, by empty matrices of the engine's own.
    while (create(0, 0, 0) != 0) {
    }
    return {};
  });
  EXPECT_EQ(answered, AnsweredAsSum("the engine holds too many matrices", "the engine holds too many matrices"));
}

// The process's children: the engine's worker and its spawner.
std::vector<pid_t> Children() {
  std::vector<pid_t> out;
  std::error_code ec;
  for (const auto &task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
    std::ifstream in(task.path() / "children");
    pid_t p;
    while (in >> p) out.push_back(p);
  }
  return out;
}

// A call that met the engine's time limit ends its worker, and the matrices
// made before are lost. The limit in force is the one the worker read when
// it started, with the inputs made under it: its default, since the engine
// reads KERNOVA_TIME_LIMIT_S only as a worker starts. A stopped worker
// cannot answer, so the call ends at that limit however fast the machine.
TEST_F(OctaveTest, AMatrixLostWithTheEnginesWorkerAnswersAsSumDoes) {
  const std::string answered = MakesAnsweredAfter([](IDispatch *lib, const Variant &m) -> std::string {
    const std::vector<Variant> sumOfM{m};
    if (ToDouble(CallMethod(CallMethod(lib, "sum", sumOfM).dispatch(), "Simple")) != 6) return "no sum";
    for (pid_t w : Children()) kill(-w, SIGSTOP);
    const std::string stuck = Answered([&] { CallMethod(lib, "sum", sumOfM); });
    for (pid_t w : Children()) kill(-w, SIGCONT);
    if (stuck.find("ran past the engine's time limit") == std::string::npos) return "not stopped: " + stuck;
    return {};
  });
  const std::string lost = "was lost when the engine's worker stopped; make it again";
  // A new Matrix holds no matrix to lose: its makes work on the fresh worker.
  std::string expected = AnsweredAsSum("input 1 " + lost, "the matrix " + lost);
  for (const char *fresh : {"Handle of a new Matrix", "Str = True on a new Matrix", "ReSize(2, 2)", "ToMatrix(2.5)",
                            "CreateMatrix(1, 2)"}) {
    const std::string line = std::string(fresh) + " 999: the matrix " + lost + "\n";
    expected.replace(expected.find(line), line.size(), std::string(fresh) + " ok\n");
  }
  EXPECT_EQ(answered, expected);
}

}  // namespace
}  // namespace sollarix::test
