// A client's object whose Invoke fails with DISP_E_EXCEPTION, handed to every
// member that calls it: whatever form the client's EXCEPINFO takes, the
// member fails with the client's number and text, never S_OK. Objects come
// from DllGetClassObject and are reached through IDispatch alone.
#include <string>
#include <vector>

#include "../../support/excep_forms.h"
#include "client_support.h"

namespace sollarix::test {
namespace {

using tw::testsupport::ExcepForm;
using tw::testsupport::FailingObject;

// One row of the member table: which object to make, which member to call with which flags, and
// how to build the argument list around the client's object. The builder is a plain function
// pointer, so a lambda given for it must capture nothing.
struct MemberCase {
  const char *what;
  bool onMatrix;  // else on a Calclib
  const char *member;
  std::uint16_t flags;
  // The member's arguments in declaration order with the client's object p
  // in its place.
  std::vector<Variant> (*args)(const Variant &p);
};

// A put has its value last in the list, because Call reverses the list and names what then stands
// first as DISPID_PROPERTYPUT. So m.r1(1) = p is written {1, p} and sent as {p, 1} with p named,
// while m(p) = 1 is {p, 1} and tests p as the index.
const MemberCase kMembers[] = {
    {"sum(p)", false, "sum", DISPATCH_METHOD, [](const Variant &p) { return std::vector{p}; }},
    {"plus(1, p)", false, "plus", DISPATCH_METHOD, [](const Variant &p) { return std::vector{I4(1), p}; }},
    {"CreateMatrix(p)", false, "CreateMatrix", DISPATCH_METHOD, [](const Variant &p) { return std::vector{p}; }},
    {"ToMatrix(p)", false, "ToMatrix", DISPATCH_METHOD, [](const Variant &p) { return std::vector{p}; }},
    {"IsXL = p", false, "IsXL", DISPATCH_PROPERTYPUT, [](const Variant &p) { return std::vector{p}; }},
    {"m.ReSize(p, 2)", true, "ReSize", DISPATCH_METHOD, [](const Variant &p) { return std::vector{p, I4(2)}; }},
    {"m.r1(p)", true, "r1", DISPATCH_PROPERTYGET, [](const Variant &p) { return std::vector{p}; }},
    {"m.r1(1) = p", true, "r1", DISPATCH_PROPERTYPUT, [](const Variant &p) { return std::vector{I4(1), p}; }},
    {"m.r2(1, p)", true, "r2", DISPATCH_PROPERTYGET, [](const Variant &p) { return std::vector{I4(1), p}; }},
    {"m.Handle = p", true, "Handle", DISPATCH_PROPERTYPUT, [](const Variant &p) { return std::vector{p}; }},
    {"m.Str = p", true, "Str", DISPATCH_PROPERTYPUT, [](const Variant &p) { return std::vector{p}; }},
    {"m.Dimension(p)", true, "Dimension", DISPATCH_PROPERTYGET, [](const Variant &p) { return std::vector{p}; }},
    {"m(p)", true, "paren", DISPATCH_PROPERTYGET, [](const Variant &p) { return std::vector{p}; }},
    {"m(1, p)", true, "paren", DISPATCH_PROPERTYGET, [](const Variant &p) { return std::vector{I4(1), p}; }},
    {"m(p) = 1", true, "paren", DISPATCH_PROPERTYPUT, [](const Variant &p) { return std::vector{p, I4(1)}; }},
    {"m(1) = p", true, "paren", DISPATCH_PROPERTYPUT, [](const Variant &p) { return std::vector{I4(1), p}; }},
    {"m.Show(p)", true, "Show", DISPATCH_METHOD, [](const Variant &p) { return std::vector{p}; }},
};

struct Case {
  MemberCase member;
  ExcepForm form;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case;
// without it a failed case is not named in words.
void PrintTo(const Case &c, std::ostream *os) { *os << c.member.what << " with " << c.form.what; }

// Pairs each member with each form, so a new row in either table is tested against the whole of
// the other: 17 members and n forms give 17n cases.
std::vector<Case> AllCases() {
  std::vector<Case> out;
  for (const MemberCase &m : kMembers)
    for (const ExcepForm &f : tw::testsupport::kExcepForms) out.push_back({m, f});
  return out;
}

class ClientErrorTest : public CoreTest, public ::testing::WithParamInterface<Case> {};

TEST_P(ClientErrorTest, TheMemberFailsWithTheClientsError) {
  const Case &c = GetParam();
  ComPtr<IDispatch> object = NewObject(c.member.onMatrix ? CLSID_Matrix : CLSID_Calclib);
  ASSERT_TRUE(object);
  // Sized before the live count is read, so that the Matrix's own storage belongs to the baseline.
  // It also puts index 1 in range, which leaves the client's object as the only reason to fail.
  if (c.member.onMatrix) ASSERT_EQ(Call(object.get(), "ReSize", DISPATCH_METHOD, {I4(2), I4(2)}).hr, S_OK);
  const std::size_t live = engine.live.size();
  // Declared outside the inner block, so the references held by the Answer and the arguments are
  // gone before its count is read.
  FailingObject p(c.form.info);
  {
    const Answer a = Call(object.get(), c.member.member, c.member.flags, c.member.args(Variant::Dispatch(&p)));
    // DISP_E_EXCEPTION only says that the ExcepInfo was filled; the client's own number is in its
    // scode, checked next.
    ASSERT_EQ(a.hr, DISP_E_EXCEPTION) << Hex(a.hr);
    EXPECT_EQ(Hex(a.info.scode), Hex(c.form.hresult));
    EXPECT_EQ(a.info.description, c.form.description);
    EXPECT_EQ(a.info.source, c.form.source);
    // A failed call must not leave a partial result beside its error.
    EXPECT_EQ(a.result.vt(), VT_EMPTY);
  }
  // Nothing made for the call outlives it, nor holds the client's object.
  EXPECT_EQ(engine.live.size(), live);
  EXPECT_EQ(p.refs, 1u);
  // The case m.ReSize(p, 2) fails while its arguments are read, so the 2 rows set above must still
  // be there.
  if (c.member.onMatrix) {
    const Answer rows = Call(object.get(), "rows", DISPATCH_PROPERTYGET, {});
    EXPECT_EQ(ToLong(rows.result), 2) << "the Matrix changed";
  }
}

INSTANTIATE_TEST_SUITE_P(Members, ClientErrorTest, ::testing::ValuesIn(AllCases()));

}  // namespace
}  // namespace sollarix::test
