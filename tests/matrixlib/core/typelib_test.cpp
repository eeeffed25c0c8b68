// The type data and the vtable: slots, dispatch ids, counts and order.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "calclib.h"
#include "interfaces.h"
#include "members.h"
#include "typelib.h"
#include "platform/automation/dispatch.h"

namespace sollarix::test {
namespace {

using namespace tw::automation;

// The vtable slot of a virtual member function (Itanium C++ ABI: the pointer
// holds one plus the byte offset into the vtable).
template <class M>
int SlotOf(M member) {
  // A pointer to a virtual member is larger than one word under this ABI, because a
  // this-adjustment follows the first word. Only that first word is copied out below, so the type
  // has to be at least as large as it.
  static_assert(sizeof(M) >= sizeof(std::uintptr_t));
  std::uintptr_t raw = 0;
  std::memcpy(&raw, &member, sizeof raw);
  // With 8-byte pointers, slot 10 lies at byte offset 80 and is stored as 81, so (81 - 1) / 8
  // gives 10 again. This holds for virtual functions only; a non-virtual one would put its code
  // address here.
  return static_cast<int>((raw - 1) / sizeof(void *));
}

// Searches linearly by name and kind together, because the get and put halves of a property share
// one name. A missing name throws with that name as the message, so the failing test shows which
// one it was. The result refers into d.members, so d has to outlive it.
const MemberDesc &Named(const InterfaceDesc &d, const char *name, InvokeKind kind = InvokeKind::Method) {
  for (const auto &m : d.members)
    if (m.name == name && m.kind == kind) return m;
  throw std::runtime_error(name);
}

TEST(TypeLibrary, CountsOfMembersAndSlots) {
  // IUnknown takes three slots and IDispatch four, so the 507 members come after slots 0 to 6 and
  // the count of slots is 507 + 7 = 514. The matrix interface follows the same sum: 25 + 7 = 32.
  EXPECT_EQ(CalclibInterface().members.size(), 507u);
  EXPECT_EQ(CalclibInterface().slotCount, 514);
  EXPECT_EQ(MatrixInterface().members.size(), 25u);
  EXPECT_EQ(MatrixInterface().slotCount, 32);
  EXPECT_EQ(kFunctionCount, 502);
}

TEST(TypeLibrary, NumbersOfOutputs) {
  // Indexed directly by the number of outputs, so the six counters cover 0 to 5. The expected
  // counts add up to 502, the value of kFunctionCount, and must change together with it.
  int byCount[6] = {};
  for (const auto &e : kListMembers)
    if (e.role == MemberRole::Function) ++byCount[e.outputs];
  EXPECT_EQ(byCount[0], 13);
  EXPECT_EQ(byCount[1], 439);
  EXPECT_EQ(byCount[2], 35);
  EXPECT_EQ(byCount[3], 12);
  EXPECT_EQ(byCount[4], 2);
  EXPECT_EQ(byCount[5], 1);
}

struct SpotCase {
  const char *name;
  int slot;
  DISPID dispid;
};

class CalclibSpotTest : public ::testing::TestWithParam<SpotCase> {};

// Looks each member up twice, once in the description and once by name through
// DispatchGetIDsOfNames as a late-bound caller would, and expects the same dispatch id from both.
TEST_P(CalclibSpotTest, SlotAndDispatchId) {
  const SpotCase &c = GetParam();
  const MemberDesc &m = Named(CalclibInterface(), c.name);
  EXPECT_EQ(m.slot, c.slot);
  EXPECT_EQ(m.dispid, c.dispid);
  EXPECT_TRUE(m.varArgs());
  ASSERT_EQ(m.params.size(), 2u);
  // The || binds tighter than the ?:, so both names select "v" and any other member in the cases
  // is expected to have "vv".
  EXPECT_EQ(m.params[0].name, std::string(c.name) == "line" || std::string(c.name) == "CreateMatrix" ? "v" : "vv");
  DISPID id = 0;
  const char *names[] = {c.name};
  EXPECT_EQ(DispatchGetIDsOfNames(CalclibInterface(), names, 1, &id), S_OK);
  EXPECT_EQ(id, c.dispid);
}

// The low part of the id is the slot minus 8 up to CreateMatrix (506 - 8 = 498 = 0x1F2) and the
// slot minus 7 from lsqnonneg on (507 - 7 = 500 = 0x1F4), because 0x1F3 is left out. The cases
// stand on both sides of that step.
INSTANTIATE_TEST_SUITE_P(
    Members, CalclibSpotTest,
    ::testing::Values(SpotCase{"acos", 10, 0x60030002}, SpotCase{"atan2", 25, 0x60030011},
                      SpotCase{"cos", 98, 0x6003005A}, SpotCase{"exp", 140, 0x60030084},
                      SpotCase{"line", 270, 0x60030106}, SpotCase{"log2", 275, 0x6003010B},
                      SpotCase{"msin", 319, 0x60030137}, SpotCase{"num2str", 336, 0x60030148},
                      SpotCase{"sin", 416, 0x60030198}, SpotCase{"tanh", 468, 0x600301CC},
                      SpotCase{"zoom", 505, 0x600301F1}, SpotCase{"CreateMatrix", 506, 0x600301F2},
                      SpotCase{"lsqnonneg", 507, 0x600301F4}, SpotCase{"mline", 508, 0x600301F5},
                      SpotCase{"optimset", 513, 0x600301FA}, SpotCase{"plot", 354, 0x6003015A},
                      SpotCase{"area", 19, 0x6003000B}));

// Reads the slots from the C++ classes themselves, not from the description. Moving, adding or
// removing a virtual function shifts those after it and breaks these numbers even if the type data
// stays the same.
TEST(TypeLibrary, VtableOrderIsTheSlotOrder) {
  EXPECT_EQ(SlotOf(&_Calclib::QueryInterface), 0);
  EXPECT_EQ(SlotOf(&_Calclib::Invoke), 6);
  EXPECT_EQ(SlotOf(&_Calclib::get_IsXL), 7);
  EXPECT_EQ(SlotOf(&_Calclib::put_IsXL), 8);
  EXPECT_EQ(SlotOf(&_Calclib::ToMatrix), 9);
  EXPECT_EQ(SlotOf(&_Calclib::acos), 10);
  EXPECT_EQ(SlotOf(&_Calclib::line), 270);
  EXPECT_EQ(SlotOf(&_Calclib::num2str), 336);
  EXPECT_EQ(SlotOf(&_Calclib::zoom), 505);
  EXPECT_EQ(SlotOf(&_Calclib::CreateMatrix), 506);
  EXPECT_EQ(SlotOf(&_Calclib::mline), 508);
  EXPECT_EQ(SlotOf(&_Calclib::optimset), 513);
  EXPECT_EQ(SlotOf(&_Matrix::get_rows), 7);
  EXPECT_EQ(SlotOf(&_Matrix::put_Handle), 26);
  EXPECT_EQ(SlotOf(&_Matrix::get_paren), 27);
  EXPECT_EQ(SlotOf(&_Matrix::ReSize), 29);
  EXPECT_EQ(SlotOf(&_Matrix::Show), 31);
}

TEST(TypeLibrary, EverySlotOnceAndDispatchIdsPerRule) {
  std::set<int> slots;
  // insert reports false in second for a slot already taken. With 507 members in separate slots, a
  // lowest of 7 and a highest of 513, the range has no gap, since 513 - 7 + 1 = 507.
  for (const auto &m : CalclibInterface().members) EXPECT_TRUE(slots.insert(m.slot).second) << m.name;
  EXPECT_EQ(*slots.begin(), 7);
  EXPECT_EQ(*slots.rbegin(), 513);
  // These two ids are gaps in the numbering and may not be given to a member. The second is the
  // one that changes the distance between slot and id from 8 to 7.
  for (const auto &m : CalclibInterface().members) {
    EXPECT_NE(m.dispid, 0x60030001);
    EXPECT_NE(m.dispid, 0x600301F3);
  }
  std::set<int> matrixSlots;
  for (const auto &m : MatrixInterface().members) matrixSlots.insert(m.slot);
  // The set drops repeated slots, so a size of 25 shows that no two of the 25 members share one.
  EXPECT_EQ(matrixSlots.size(), 25u);
  EXPECT_EQ(*matrixSlots.rbegin(), 31);
}

TEST(TypeLibrary, DescriptionOrderIsIsXLToMatrixCreateMatrixLineThenAlphabetical) {
  const auto &m = CalclibInterface().members;
  EXPECT_EQ(m[0].name, "IsXL");
  EXPECT_EQ(m[1].name, "IsXL");
  EXPECT_EQ(m[2].name, "ToMatrix");
  EXPECT_EQ(m[3].name, "CreateMatrix");
  EXPECT_EQ(m[4].name, "line");
  // Starts by comparing entries 5 and 6, as the first five stand outside the alphabet. The strict
  // comparison also fails when a name is repeated.
  for (std::size_t i = 6; i < m.size(); ++i) EXPECT_LT(m[i - 1].name, m[i].name);
}

struct MatrixCase {
  const char *name;
  // Needed to tell the two halves of a property apart: paren is listed twice, with slot 27 for get
  // and 28 for put.
  InvokeKind kind;
  int slot;
  DISPID dispid;
};

class MatrixSpotTest : public ::testing::TestWithParam<MatrixCase> {};

TEST_P(MatrixSpotTest, SlotAndDispatchId) {
  const auto &c = GetParam();
  const MemberDesc &m = Named(MatrixInterface(), c.name, c.kind);
  EXPECT_EQ(m.slot, c.slot);
  EXPECT_EQ(m.dispid, c.dispid);
}

// The ids of the properties at 0x6803 fall while their slots rise, from 0x0B for rows in slot 7 to
// 0 for Handle in slot 26, whereas the methods count upwards from ReSize. Both halves of paren
// have id 0, DISPID_VALUE, which makes it the default member.
INSTANTIATE_TEST_SUITE_P(
    Members, MatrixSpotTest,
    ::testing::Values(MatrixCase{"rows", InvokeKind::PropertyGet, 7, 0x6803000B},
                      MatrixCase{"Dimension", InvokeKind::PropertyGet, 10, 0x68030008},
                      MatrixCase{"Str", InvokeKind::PropertyPut, 12, 0x68030007},
                      MatrixCase{"i1", InvokeKind::PropertyPut, 16, 0x68030005},
                      MatrixCase{"r3", InvokeKind::PropertyGet, 21, 0x68030002},
                      MatrixCase{"i3", InvokeKind::PropertyPut, 24, 0x68030001},
                      MatrixCase{"Handle", InvokeKind::PropertyPut, 26, 0x68030000},
                      MatrixCase{"paren", InvokeKind::PropertyGet, 27, 0},
                      MatrixCase{"paren", InvokeKind::PropertyPut, 28, 0},
                      MatrixCase{"ReSize", InvokeKind::Method, 29, 0x6003000C},
                      MatrixCase{"Simple", InvokeKind::Method, 30, 0x6003000D},
                      MatrixCase{"Show", InvokeKind::Method, 31, 0x6003000E}));

TEST(TypeLibrary, LibraryClassesAndAlias) {
  const TypeLibraryDesc &lib = TypeLibrary();
  EXPECT_EQ(lib.name, "Sollarix");
  EXPECT_EQ(lib.major, 53);
  EXPECT_EQ(lib.minor, 1);
  EXPECT_EQ(lib.libid.ToString(), "{D0DB7C61-52DD-4102-BEF0-660064059434}");
  // A fatal check, because the lines below index both entries and would read past the end of a
  // shorter list.
  ASSERT_EQ(lib.classes.size(), 2u);
  EXPECT_EQ(lib.classes[0].clsid.ToString(), "{654507D3-1105-4743-A553-A13DFDEA2B36}");
  EXPECT_EQ(lib.classes[1].clsid.ToString(), "{F6CCCB01-0BD1-4507-B663-C7612D2E7D02}");
  EXPECT_EQ(lib.classes[0].flags, 0xBu);
  EXPECT_EQ(lib.interfaces[0].flags, 0x11D0u);
  ASSERT_EQ(lib.aliases.size(), 1u);
  EXPECT_EQ(lib.aliases[0].name, "Calclib___v0");
  EXPECT_EQ(lib.aliases[0].flags, 0x10u);
  ASSERT_EQ(lib.custom.size(), 1u);
  EXPECT_EQ(lib.custom[0].value, 47);
}

}  // namespace
}  // namespace sollarix::test
