// What a dispatch client can hand the server: by-reference VARIANTs of every
// shape in every member that reads one, counts without their arrays, arrays
// nested in arrays, null names, named arguments, and the class factories'
// locks. Objects come from DllGetClassObject and are
// reached through IDispatch alone, as a client reaches them.
#include <string>
#include <vector>

#include "../../support/inchild.h"
#include "../../support/nested_value.h"
#include "../../support/null_counts.h"
#include "../../support/smallstack.h"
#include "client_support.h"

namespace sollarix::test {
namespace {

// Generous: a case only needs it when it never returns.
constexpr unsigned kBoundSeconds = 30;
// The low word is the error number: 0x5B is 91 and 0x0005 is 5. The cast is there because the
// literal is too large for a signed 32-bit HRESULT.
constexpr HRESULT kNotSet = static_cast<HRESULT>(0x800A005B);         // error 91
constexpr HRESULT kInvalidArgument = static_cast<HRESULT>(0x800A0005);  // error 5

// ---------------------------------------------------------------------------
// By-reference VARIANTs.

enum class Shape { AtTheBound, Null, Self, OnePastTheBound, LongChain };

// One place where a member reads a VARIANT. The test puts each Shape there in turn, with the other
// arguments valid, so that only the probe decides the outcome.
struct ArgumentCase {
  const char *what;
  bool onMatrix;  // else on a Calclib
  const char *member;
  std::uint16_t flags;
  // The member's arguments in declaration order with `probe` in its place.
  std::vector<Variant> (*args)(const Variant &probe);
  // Has to be a value the member accepts, because the shape AtTheBound expects S_OK: a 2 for
  // ReSize's rows, a Boolean for Str.
  Variant good;  // what the probe refers to when the call is to succeed
};

// Indices are chosen for the 2 by 2 Matrix the test makes first. A put has its value last, as Call
// expects, so the r3 put lists three indices and then the probe.
const ArgumentCase kArguments[] = {
    {"ToMatrix's x", false, "ToMatrix", DISPATCH_METHOD, [](const Variant &x) { return std::vector{x}; }, Variant::R8(2.5)},
    {"a lone argument of sum", false, "sum", DISPATCH_METHOD, [](const Variant &x) { return std::vector{x}; },
     Variant::R8(1)},
    {"the second argument of plus", false, "plus", DISPATCH_METHOD,
     [](const Variant &x) { return std::vector{I4(1), x}; }, Variant::R8(1)},
    {"an argument of CreateMatrix", false, "CreateMatrix", DISPATCH_METHOD,
     [](const Variant &x) { return std::vector{I4(1), x}; }, Variant::R8(1)},
    {"the argument of num2str", false, "num2str", DISPATCH_METHOD, [](const Variant &x) { return std::vector{x}; },
     Variant::R8(1)},
    {"the IsXL put", false, "IsXL", DISPATCH_PROPERTYPUT, [](const Variant &x) { return std::vector{x}; },
     Variant::Bool(false)},
    {"the Str put", true, "Str", DISPATCH_PROPERTYPUT, [](const Variant &x) { return std::vector{x}; },
     Variant::Bool(true)},
    {"the Handle put", true, "Handle", DISPATCH_PROPERTYPUT, [](const Variant &x) { return std::vector{x}; }, I4(0)},
    {"Dimension's dim1", true, "Dimension", DISPATCH_PROPERTYGET, [](const Variant &x) { return std::vector{x}; }, I4(1)},
    {"r1's index", true, "r1", DISPATCH_PROPERTYGET, [](const Variant &x) { return std::vector{x}; }, I4(1)},
    {"r2's second index", true, "r2", DISPATCH_PROPERTYGET, [](const Variant &x) { return std::vector{I4(1), x}; },
     I4(1)},
    {"the value of an r3 put", true, "r3", DISPATCH_PROPERTYPUT,
     [](const Variant &x) { return std::vector{I4(1), I4(1), I4(1), x}; }, Variant::R8(5)},
    {"ReSize's rows", true, "ReSize", DISPATCH_METHOD, [](const Variant &x) { return std::vector{x, I4(3)}; }, I4(2)},
    {"the first index of a paren get", true, "paren", DISPATCH_PROPERTYGET,
     [](const Variant &x) { return std::vector{x}; }, I4(1)},
    {"the second index of a paren get", true, "paren", DISPATCH_PROPERTYGET,
     [](const Variant &x) { return std::vector{I4(1), x}; }, I4(2)},
    {"the index of a paren put", true, "paren", DISPATCH_PROPERTYPUT,
     [](const Variant &x) { return std::vector{x, Variant::R8(9)}; }, I4(1)},
    {"the value of a paren put", true, "paren", DISPATCH_PROPERTYPUT,
     [](const Variant &x) { return std::vector{I4(1), x}; }, Variant::R8(9)},
    {"Show's how", true, "Show", DISPATCH_METHOD, [](const Variant &x) { return std::vector{x}; }, I4(0)},
};

void PrintTo(const ArgumentCase &c, std::ostream *os) { *os << c.what; }

// What each member must answer for a shape. The same five rows hold for all members, so a member
// that follows references by a rule of its own fails here.
struct Expected {
  Shape shape;
  const char *what;
  HRESULT scode;  // S_OK: the call succeeds
  const char *description;
};

// Two references are the most that is followed. The third one is refused even though a good value
// lies behind it.
const Expected kShapes[] = {
    {Shape::AtTheBound, "a reference to a reference", S_OK, ""},
    {Shape::Null, "a null reference", kNotSet, "Object variable or With block variable not set"},
    {Shape::Self, "a reference to itself", kInvalidArgument, "Invalid procedure call or argument"},
    {Shape::OnePastTheBound, "three references", kInvalidArgument, "Invalid procedure call or argument"},
    {Shape::LongChain, "a chain of 200,000 references", kInvalidArgument, "Invalid procedure call or argument"},
};

// The probe of that shape, built in `links`, which outlives the call.
Variant Probe(Shape shape, const Variant &good, std::vector<Variant> &links) {
  // n references, the last of them to `good`.
  auto chain = [&](std::size_t n) {
    // The vector gets its full size before an address is taken; growing it afterwards could move
    // the elements and leave the references dangling.
    links.assign(n, Variant());
    links.back() = good;
    // Runs from n - 2 down to 0, comparing before it decrements so that the unsigned index ends
    // the loop at zero. With n = 3 it links element 1 to element 2, which holds the good value,
    // and then element 0 to element 1.
    for (std::size_t i = n - 1; i-- > 0;) links[i] = Variant::Ref(&links[i + 1]);
    // The probe is itself a reference, so n elements, the last of them the value, make n
    // references in all.
    return Variant::Ref(&links[0]);
  };
  switch (shape) {
    case Shape::AtTheBound: return chain(2);
    case Shape::Null: return Variant::Ref(nullptr);
    case Shape::Self:
      // The element must exist before it can refer to itself. Following it without a limit would
      // never end.
      links.assign(1, Variant());
      links[0] = Variant::Ref(&links[0]);
      return Variant::Ref(&links[0]);
    case Shape::OnePastTheBound: return chain(3);
    // Long enough to expose a walk that uses stack for each link, where the chain of three would
    // pass unnoticed.
    case Shape::LongChain: return chain(200000);
  }
  return {};
}

class ReferenceTest : public CoreTest, public ::testing::WithParamInterface<ArgumentCase> {};

// Runs the five shapes against one member, each in a process of its own, since a wrong answer here
// may be a crash or an endless loop. The child reports its result as text and the parent compares
// it.
TEST_P(ReferenceTest, EveryShapeIsAnsweredAtOnce) {
  const ArgumentCase &c = GetParam();
  for (const Expected &e : kShapes) {
    SCOPED_TRACE(std::string(c.what) + ", " + e.what);
    const auto report = tw::testsupport::InChildWithin(kBoundSeconds, [&]() -> QByteArray {
      ComPtr<IDispatch> object = NewObject(c.onMatrix ? CLSID_Matrix : CLSID_Calclib);
      if (!object) return QByteArray("no object");
      // Without a size the indices in the table would be out of range, and the call would fail for
      // a reason other than the probe.
      if (c.onMatrix && Call(object.get(), "ReSize", DISPATCH_METHOD, {I4(2), I4(2)}).hr != S_OK)
        return QByteArray("no ReSize");
      // Owned here, because the probe only refers into it; it must outlive the call.
      std::vector<Variant> links;
      const Answer a = Call(object.get(), c.member, c.flags, c.args(Probe(e.shape, c.good, links)));
      const HRESULT scode = a.hr == DISP_E_EXCEPTION ? a.info.scode : a.hr;
      // The description is added only when there is an ExcepInfo to read. Success gives "00000000
      // " with its trailing blank, and a null reference gives "800A005B Object variable or With
      // block variable not set"; the parent builds its text in the same way.
      return QByteArray::fromStdString(Hex(scode) + ' ' + (a.hr == DISP_E_EXCEPTION ? a.info.description : ""));
    });
    if (!report) {
      ADD_FAILURE() << "the client's process crashed or hung";
      // Goes on with the next shape, so one crash does not hide the answers to the others.
      continue;
    }
    EXPECT_EQ(report->toStdString(), Hex(e.scode) + ' ' + e.description);
  }
}

INSTANTIATE_TEST_SUITE_P(Members, ReferenceTest, ::testing::ValuesIn(kArguments));

// ---------------------------------------------------------------------------
// Counts without their arrays.

class CountTest : public CoreTest, public ::testing::WithParamInterface<tw::testsupport::NullCount> {};

// Takes the members from the object's own type description, so a member added to either interface
// is covered without a change here.
TEST_P(CountTest, EveryMemberRefusesItBeforeReadingEither) {
  const tw::testsupport::NullCount &c = GetParam();
  for (const Guid *clsid : {&CLSID_Matrix, &CLSID_Calclib}) {
    SCOPED_TRACE(clsid == &CLSID_Matrix ? "Matrix" : "Calclib");
    const auto report = tw::testsupport::InChildWithin(kBoundSeconds, [&]() -> QByteArray {
      ComPtr<IDispatch> object = NewObject(*clsid);
      const InterfaceDesc *desc = nullptr;
      if (!object || object->GetTypeInfo(0, 0, &desc) != S_OK) return QByteArray("no object");
      // Read after the object exists, so that only what the calls make is counted.
      const std::size_t live = engine.live.size();
      std::string out;
      // Each member is called with each kind of call, including kinds it does not have. The
      // refusal must therefore come before the member and its flags are judged, or some pairs
      // would answer with another error.
      for (const MemberDesc &m : desc->members)
        for (std::uint16_t f : tw::testsupport::kEveryCallKind) {
          // The arguments and the Answer are new for each call, so nothing left by one call can
          // pass for the answer of the next.
          std::vector<Variant> given;
          DispParams p = tw::testsupport::ParamsOf(c, given);
          Answer a;
          a.hr = object->Invoke(m.dispid, IID_NULL, 0, f, &p, &a.result, &a.info, &a.argErr);
          // argErr must keep its starting value, since the fault lies in the counts and not in one
          // argument. Deviations are collected rather than stopping at the first, so one run names
          // them all.
          if (a.hr != E_INVALIDARG || a.argErr != 0xFFFFFFFF) out += m.name + ' ' + Hex(a.hr) + "; ";
        }
      // Nothing ran: no matrix, no engine call, no window.
      if (engine.live.size() != live || !engine.calls.empty() || !ui->messages.empty()) out += "something ran";
      return QByteArray::fromStdString(out.empty() ? "all refused" : out);
    });
    ASSERT_TRUE(report) << "the client's process crashed";
    EXPECT_EQ(report->toStdString(), "all refused");
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, CountTest, ::testing::ValuesIn(tw::testsupport::kNullCounts));

// ---------------------------------------------------------------------------
// Arrays nested in arrays.

struct NestingCase {
  const char *what;
  bool onMatrix;  // else on a Calclib
  const char *member;
  std::uint16_t flags;
  // By reference the outer VARIANT refers to the array and the member has to follow it first;
  // otherwise the array itself is the argument.
  bool byReference;  // the value travels as a VARIANT by reference, else as itself
  // The arguments in declaration order with `probe` moved into its place.
  std::vector<Variant> (*args)(Variant probe);
  // Differs by member, because at the bound the array is read and then judged by what the member
  // wants: an object gives 424, a number 13.
  HRESULT atTheBound;  // what the member answers for a value it reads one level of
};

// Again the error number is in the low word: 0x0D is 13 and 0x1A8 is 424.
constexpr HRESULT kTypeMismatch = static_cast<HRESULT>(0x800A000D);    // error 13
constexpr HRESULT kObjectRequired = static_cast<HRESULT>(0x800A01A8);  // error 424

// The value is moved in with push_back, because a braced initializer list would copy it. The two
// builders below do the same.
std::vector<Variant> Alone(Variant x) {
  std::vector<Variant> v;
  v.push_back(std::move(x));
  return v;
}
std::vector<Variant> AfterOne(Variant x) {
  std::vector<Variant> v{I4(1)};
  v.push_back(std::move(x));
  return v;
}
// Puts the probe first and a valid 3 after it, which makes the call ReSize(probe, 3).
std::vector<Variant> BeforeThree(Variant x) {
  std::vector<Variant> v = Alone(std::move(x));
  v.push_back(I4(3));
  return v;
}

// An array of VARIANTs that is no object is no matrix (error 424) and no
// number (error 13).
const NestingCase kNestingCases[] = {
    {"a lone argument of sum by reference", false, "sum", DISPATCH_METHOD, true, Alone, kObjectRequired},
    {"a lone argument of sum", false, "sum", DISPATCH_METHOD, false, Alone, kObjectRequired},
    {"the second argument of plus", false, "plus", DISPATCH_METHOD, false, AfterOne, kObjectRequired},
    {"ToMatrix's x", false, "ToMatrix", DISPATCH_METHOD, true, Alone, kObjectRequired},
    {"an argument of CreateMatrix", false, "CreateMatrix", DISPATCH_METHOD, false, AfterOne, kTypeMismatch},
    {"r1's index", true, "r1", DISPATCH_PROPERTYGET, true, Alone, kTypeMismatch},
    {"ReSize's rows", true, "ReSize", DISPATCH_METHOD, false, BeforeThree, kTypeMismatch},
    {"the index of a paren get", true, "paren", DISPATCH_PROPERTYGET, true, Alone, kObjectRequired},
};

void PrintTo(const NestingCase &c, std::ostream *os) { *os << c.what; }

class NestingTest : public CoreTest, public ::testing::WithParamInterface<NestingCase> {};

// Each member is tried at three depths on two stacks, six processes in all. The answer must depend
// on the depth alone, not on the stack the client happens to call from.
TEST_P(NestingTest, IsFollowedToTheBoundOnAnyStack) {
  const NestingCase &c = GetParam();
  // At 90000 levels this leaves under 3 bytes of stack for each level (262144 / 90000), so code
  // that recurses once per level cannot get through.
  constexpr std::size_t kSmallStack = 256 * 1024;
  // 32 levels are read as the member reads any array; one more is refused.
  const struct {
    int levels;
    HRESULT scode;
  } depths[] = {{32, c.atTheBound}, {33, kInvalidArgument}, {90000, kInvalidArgument}};
  for (bool small : {false, true})
    for (const auto &d : depths) {
      SCOPED_TRACE(std::to_string(d.levels) + (small ? " levels on a 256 KiB stack" : " levels on the main thread"));
      const auto report = tw::testsupport::InChildWithin(kBoundSeconds, [&]() -> QByteArray {
        ComPtr<IDispatch> object = NewObject(c.onMatrix ? CLSID_Matrix : CLSID_Calclib);
        if (!object) return QByteArray("no object");
        if (c.onMatrix && Call(object.get(), "ReSize", DISPATCH_METHOD, {I4(2), I4(2)}).hr != S_OK)
          return QByteArray("no ReSize");
        std::string out;
        // The value, the probe and the Answer are all local to the step. Building the nested
        // value, passing it and destroying it therefore all happen on the stack under test.
        const auto step = [&] {
          Variant value = tw::testsupport::Nested(d.levels);
          // By reference, value keeps the array and has to outlive the probe, so it is declared
          // first. Otherwise the array is moved on and value is left without it.
          Variant probe = c.byReference ? Variant::Ref(&value) : std::move(value);
          const Answer a = Call(object.get(), c.member, c.flags, c.args(std::move(probe)));
          out = Hex(a.scode());
        };
        // If no thread could be started the text differs from any expected number, so the case
        // fails instead of passing untested.
        if (!small) step();
        else if (!tw::testsupport::OnStackOf(kSmallStack, step)) return QByteArray("no thread");
        return QByteArray::fromStdString(out);
      });
      ASSERT_TRUE(report) << "the client's process crashed";
      EXPECT_EQ(report->toStdString(), Hex(d.scode));
    }
}

INSTANTIATE_TEST_SUITE_P(Members, NestingTest, ::testing::ValuesIn(kNestingCases));

// ---------------------------------------------------------------------------
// Null names in GetIDsOfNames.

struct NamesCase {
  // One call of GetIDsOfNames: the member's name comes first in names and its parameters follow.
  // The expected ids stand in the same order, one for each name.
  const char *what;
  bool onMatrix;
  std::vector<const char *> names;
  HRESULT hr;
  std::vector<DISPID> ids;
};

// A null member name fails the call with E_POINTER and leaves every id unknown. A null parameter
// name makes only its own id unknown: for ReSize, cols still gets 1 and rows 0, their positions in
// the declaration and not in the list asked for.
const NamesCase kNames[] = {
    {"a null member name", true, {nullptr}, E_POINTER, {DISPID_UNKNOWN}},
    {"a null member name before a parameter name", false, {nullptr, "x"}, E_POINTER, {DISPID_UNKNOWN, DISPID_UNKNOWN}},
    {"a null parameter name", true, {"ReSize", nullptr}, DISP_E_UNKNOWNNAME, {0x6003000C, DISPID_UNKNOWN}},
    {"a null parameter name between two", true, {"ReSize", "cols", nullptr, "rows"}, DISP_E_UNKNOWNNAME,
     {0x6003000C, 1, DISPID_UNKNOWN, 0}},
    {"a null parameter name of ToMatrix", false, {"ToMatrix", nullptr}, DISP_E_UNKNOWNNAME,
     {0x60030000, DISPID_UNKNOWN}},
};

void PrintTo(const NamesCase &c, std::ostream *os) { *os << c.what; }

class NamesTest : public CoreTest, public ::testing::WithParamInterface<NamesCase> {};

TEST_P(NamesTest, ANullNameIsNeverRead) {
  const NamesCase &c = GetParam();
  const auto report = tw::testsupport::InChildWithin(kBoundSeconds, [&]() -> QByteArray {
    ComPtr<IDispatch> object = NewObject(c.onMatrix ? CLSID_Matrix : CLSID_Calclib);
    if (!object) return QByteArray("no object");
    // Filled with a number that is no expected id, so an entry the server left unwritten shows up
    // in the report.
    std::vector<DISPID> ids(c.names.size(), 12345);
    const HRESULT hr =
        object->GetIDsOfNames(IID_NULL, c.names.data(), static_cast<std::uint32_t>(c.names.size()), 0, ids.data());
    // The error and then the ids, as in "80004003 -1" for a lone null member name, DISPID_UNKNOWN
    // being -1.
    std::string out = Hex(hr);
    for (DISPID id : ids) out += ' ' + std::to_string(id);
    return QByteArray::fromStdString(out);
  });
  ASSERT_TRUE(report) << c.what << ": the client's process crashed";
  std::string expected = Hex(c.hr);
  for (DISPID id : c.ids) expected += ' ' + std::to_string(id);
  EXPECT_EQ(report->toStdString(), expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Lists, NamesTest, ::testing::ValuesIn(kNames));

// ---------------------------------------------------------------------------
// Named arguments.

class NamedArgumentsTest : public CoreTest {
 protected:
  // Both objects are made while the fixture is constructed, which is before SetUp runs.
  ComPtr<IDispatch> matrix = NewObject(CLSID_Matrix);
  ComPtr<IDispatch> lib = NewObject(CLSID_Calclib);

  // rgvarg and rgdispidNamedArgs as the client fills them, last argument first.
  Answer Invoke(IDispatch *object, const char *name, std::uint16_t flags, std::vector<Variant> reversed,
                std::vector<DISPID> named) {
    // Takes both lists as they are. Unlike Call it neither reverses the arguments nor adds
    // DISPID_PROPERTYPUT, so a test can send combinations that Call cannot.
    DispParams p{reversed, named};
    Answer a;
    a.hr = object->Invoke(IdOf(object, name), IID_NULL, 0, flags, &p, &a.result, &a.info, &a.argErr);
    return a;
  }
  // Reads the element back through the ordinary get; the put test uses it to show that a refused
  // value was not stored.
  double Element(std::int32_t i) {
    Answer a = Call(matrix.get(), "r1", DISPATCH_PROPERTYGET, {I4(i)});
    EXPECT_EQ(a.hr, S_OK);
    return ToDouble(a.result);
  }
};

// Covers four ways of naming an argument outside a put. Each has to be refused before anything
// runs, even where the rest of the call would be valid.
TEST_F(NamedArgumentsTest, AMethodOrAGetTakesNone) {
  const std::size_t live = engine.live.size();
  // ReSize(2, 3) with a third argument of id 1.
  Answer a = Invoke(matrix.get(), "ReSize", DISPATCH_METHOD, {Variant::I4(99), I4(3), I4(2)}, {1});
  // The one named id belongs to the first entry, the 99. Without it the call would be a plain
  // ReSize(2, 3), so ignoring the name would make a matrix.
  EXPECT_EQ(a.hr, DISP_E_NONAMEDARGS);
  EXPECT_EQ(engine.live.size(), live);  // no matrix was made
  // plus(1) with a named 10 never reaches the engine.
  a = Invoke(lib.get(), "plus", DISPATCH_METHOD, {Variant::I4(10), I4(1)}, {0});
  EXPECT_EQ(a.hr, DISP_E_NONAMEDARGS);
  // One argument with three named ids.
  a = Invoke(lib.get(), "plus", DISPATCH_METHOD, {I4(1)}, {0, 1, 2});
  // Names are refused before they are counted here; a put with more ids than arguments gets
  // DISP_E_BADPARAMCOUNT instead, as the next test shows.
  EXPECT_EQ(a.hr, DISP_E_NONAMEDARGS);
  // A get by name of its parameter.
  a = Invoke(matrix.get(), "paren", DISPATCH_PROPERTYGET, {I4(1)}, {0});
  EXPECT_EQ(a.hr, DISP_E_NONAMEDARGS);
  // Placed last so that it holds for all four calls above.
  EXPECT_TRUE(engine.calls.empty());
}

TEST_F(NamedArgumentsTest, APutTakesOnlyItsValueByName) {
  ASSERT_EQ(Call(matrix.get(), "ReSize", DISPATCH_METHOD, {I4(2), I4(2)}).hr, S_OK);
  // The value as DISPID_PROPERTYPUT is taken.
  EXPECT_EQ(Invoke(matrix.get(), "r1", DISPATCH_PROPERTYPUT, {Variant::R8(4), I4(1)}, {DISPID_PROPERTYPUT}).hr, S_OK);
  // Element 1 is now 4, the value that each refused put below must leave in place.
  EXPECT_EQ(Element(1), 4);
  EXPECT_EQ(Invoke(lib.get(), "IsXL", DISPATCH_PROPERTYPUT, {Variant::Bool(true)}, {DISPID_PROPERTYPUT}).hr, S_OK);
  // A second named argument beside it, or another in its place, is not.
  struct Refused {
    const char *what;
    std::vector<DISPID> named;
    // Position in the reversed argument list of the named argument that is refused.
    std::uint32_t argErr;
  };
  // The value is accepted by name once and only as DISPID_PROPERTYPUT. With {DISPID_PROPERTYPUT,
  // 7} the fault is at 1, with the two swapped it is at 0, and when the value is named twice the
  // second one, at 1, is the fault.
  const Refused refused[] = {
      {"a second named argument", {DISPID_PROPERTYPUT, 7}, 1},
      {"the value after another", {7, DISPID_PROPERTYPUT}, 0},
      {"the value named twice", {DISPID_PROPERTYPUT, DISPID_PROPERTYPUT}, 1},
  };
  for (const Refused &r : refused) {
    SCOPED_TRACE(r.what);
    // The ids pair with the entries from the front: 6 with the first id, 5 with the second, and
    // the index 1 stays unnamed. Storing either value would change element 1 from 4.
    Answer a = Invoke(matrix.get(), "r1", DISPATCH_PROPERTYPUT, {Variant::R8(6), Variant::R8(5), I4(1)}, r.named);
    EXPECT_EQ(a.hr, DISP_E_PARAMNOTFOUND);
    EXPECT_EQ(a.argErr, r.argErr);
    EXPECT_EQ(Element(1), 4);
  }
  // More named ids than arguments.
  Answer a = Invoke(matrix.get(), "Str", DISPATCH_PROPERTYPUT, {Variant::Bool(true)}, {DISPID_PROPERTYPUT, 1, 2});
  // Three ids for one argument is an error in the counts, so it is reported as such and not as an
  // unknown parameter.
  EXPECT_EQ(a.hr, DISP_E_BADPARAMCOUNT);
  // The refused value was true, so a false here shows that it was not taken.
  EXPECT_FALSE(ToBool(Call(matrix.get(), "Str", DISPATCH_PROPERTYGET, {}).result));
}

// ---------------------------------------------------------------------------
// Factory locks.

using FactoryLockTest = CoreTest;

TEST_F(FactoryLockTest, AnUnlockWithoutALockLeavesTheCountAtZero) {
  // Run apart: the lock count is the whole library's.
  const auto report = tw::testsupport::InChildWithin(kBoundSeconds, []() -> QByteArray {
    ComPtr<IClassFactory> factory;
    if (DllGetClassObject(&CLSID_Calclib, &IID_IClassFactory, factory.putVoid()) != S_OK) return QByteArray("none");
    QByteArray out;
    // Adds one letter for each check, y when the library may be unloaded and n when not, so the
    // whole sequence is compared as one string.
    auto unloadable = [&] { out += DllCanUnloadNow() == S_OK ? 'y' : 'n'; };
    unloadable();
    // If this took the count to -1, the lock that follows would only bring it back to 0 and the
    // third letter would be y.
    factory->LockServer(false);  // no lock held
    unloadable();
    factory->LockServer(true);
    unloadable();
    factory->LockServer(false);
    unloadable();
    {
      ComPtr<IDispatch> object = NewObject(CLSID_Matrix);
      // The same surplus unlock while an object is alive: the object alone must keep the library
      // loaded.
      factory->LockServer(false);
      unloadable();
      factory->LockServer(true);
      // With the object gone only the lock just taken is left. Had the surplus unlock been
      // counted, the lock would have brought the count to 0 and the answer would be y.
      object.reset();
      unloadable();
      factory->LockServer(false);
    }
    unloadable();
    return out;
  });
  ASSERT_TRUE(report);
  // In order: at the start, after the surplus unlock, locked, unlocked, object alive, object gone
  // but locked, and unlocked again.
  EXPECT_EQ(report->toStdString(), "yynynny");
}

}  // namespace
}  // namespace sollarix::test
