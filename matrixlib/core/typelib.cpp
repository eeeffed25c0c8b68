/*
 * Describes both interfaces and the library around them as data, which the dispatch code uses to
 * find members and check argument counts. Each description is built on first request and then
 * shared as a constant. The Matrix members are written out by hand, while most of the Calclib
 * members are generated from kListMembers. Slots and dispatch identifiers are the binary contract
 * with clients, so the order in which members are listed must not alter them.
 */
#include "typelib.h"

#include <algorithm>
#include <cstring>

#include "interfaces.h"
#include "members.h"

namespace sollarix {

using namespace tw::automation;

namespace {

constexpr std::uint32_t kInterfaceFlags =
    TYPEFLAG_FHIDDEN | TYPEFLAG_FDUAL | TYPEFLAG_FNONEXTENSIBLE | TYPEFLAG_FOLEAUTOMATION | TYPEFLAG_FDISPATCHABLE;
constexpr std::uint32_t kClassFlags = TYPEFLAG_FAPPOBJECT | TYPEFLAG_FCANCREATE | TYPEFLAG_FPREDECLID;

ParamDesc In(const char *name, VARTYPE t) { return {name, t, PARAMFLAG_FIN, {}}; }
ParamDesc InOut(const char *name, VARTYPE t) {
  return {name, static_cast<VARTYPE>(t | VT_BYREF), PARAMFLAG_FIN | PARAMFLAG_FOUT, {}};
}
// The flag alone does not make an argument omissible in DispatchInvoke: the number of such
// parameters must also be passed to Member as optional.
ParamDesc Optional(const char *name) {
  return {name, VT_VARIANT | VT_BYREF, PARAMFLAG_FIN | PARAMFLAG_FOUT | PARAMFLAG_FOPT, {}};
}
// The result is described as a by-reference output parameter. DispatchInvoke skips parameters with
// the FRETVAL flag when it counts arguments.
ParamDesc Ret(VARTYPE t, const char *typeName = "") {
  return {"", static_cast<VARTYPE>(t | VT_BYREF), PARAMFLAG_FOUT | PARAMFLAG_FRETVAL, typeName};
}

MemberDesc Member(const char *name, DISPID id, InvokeKind kind, int slot, std::vector<ParamDesc> params,
                  int optional = 0) {
  return MemberDesc{name, id, kind, slot, std::move(params), optional};
}

InterfaceDesc BuildMatrix() {
  using K = InvokeKind;
  InterfaceDesc d;
  d.name = "_Matrix";
  d.iid = IID__Matrix;
  d.major = 1;
  d.minor = 0;
  d.flags = kInterfaceFlags;
  // One more than the highest slot, 31 for Show. Own members start at 7, after the three entries
  // of IUnknown and the four of IDispatch.
  d.slotCount = 32;
  auto &m = d.members;
  m.push_back(Member("rows", 0x6803000B, K::PropertyGet, 7, {Ret(VT_I4)}));
  m.push_back(Member("cols", 0x6803000A, K::PropertyGet, 8, {Ret(VT_I4)}));
  m.push_back(Member("Dims", 0x68030009, K::PropertyGet, 9, {Ret(VT_I4)}));
  m.push_back(Member("Dimension", 0x68030008, K::PropertyGet, 10, {InOut("dim1", VT_I4), Ret(VT_I4)}));
  m.push_back(Member("Str", 0x68030007, K::PropertyGet, 11, {Ret(VT_BOOL)}));
  m.push_back(Member("Str", 0x68030007, K::PropertyPut, 12, {InOut("", VT_BOOL)}));
  const char *names[] = {"r1", "i1", "r2", "i2", "r3", "i3"};
  const char *idx[] = {"idx0", "idx1", "idx2"};
  // Each name takes two slots, get before put, and one identifier, counting down. For k = 3, "i2",
  // there are 3 / 2 + 1 = 2 indices, slots 19 and 20 and identifier 0x68030003. The loop ends at
  // slot 24 and 0x68030001, just short of the values Handle uses.
  int slot = 13;
  DISPID id = 0x68030006;
  for (int k = 0; k < 6; ++k, --id) {
    std::vector<ParamDesc> get, put;
    for (int i = 0; i < k / 2 + 1; ++i) {
      get.push_back(In(idx[i], VT_I4));
      put.push_back(In(idx[i], VT_I4));
    }
    get.push_back(Ret(VT_R8));
    put.push_back(In("", VT_R8));
    m.push_back(Member(names[k], id, K::PropertyGet, slot++, get));
    m.push_back(Member(names[k], id, K::PropertyPut, slot++, put));
  }
  m.push_back(Member("Handle", 0x68030000, K::PropertyGet, 25, {Ret(VT_I4)}));
  m.push_back(Member("Handle", 0x68030000, K::PropertyPut, 26, {InOut("", VT_I4)}));
  std::vector<ParamDesc> parenGet = {Optional("idx0"), Optional("idx1"), Optional("idx2"), Optional("idx3"),
                                     Ret(VT_DISPATCH, "_Matrix")};
  std::vector<ParamDesc> parenPut = {Optional("idx0"), Optional("idx1"), Optional("idx2"), Optional("idx3"),
                                     InOut("", VT_VARIANT)};
  // Identifier 0 is DISPID_VALUE, so this is the member DefaultValue reaches. The put lists five
  // parameters, but DispatchInvoke sets the value apart, which leaves four, all optional.
  m.push_back(Member("paren", 0, K::PropertyGet, 27, parenGet, 4));
  m.push_back(Member("paren", 0, K::PropertyPut, 28, parenPut, 4));
  m.push_back(Member("ReSize", 0x6003000C, K::Method, 29, {In("rows", VT_I4), In("cols", VT_I4)}));
  m.push_back(Member("Simple", 0x6003000D, K::Method, 30, {Ret(VT_VARIANT)}));
  m.push_back(Member("Show", 0x6003000E, K::Method, 31, {Optional("how")}, 1));
  return d;
}

InterfaceDesc BuildCalclib() {
  using K = InvokeKind;
  InterfaceDesc d;
  d.name = "_Calclib";
  d.iid = IID__Calclib;
  d.major = 1;
  d.minor = 1;
  d.flags = kInterfaceFlags;
  // The list members fill consecutive slots from kFirstListSlot, one for each table entry, so a
  // longer table lengthens the interface.
  d.slotCount = kFirstListSlot + kListMemberCount;
  auto &m = d.members;
  m.push_back(Member("IsXL", 0x40030000, K::PropertyGet, 7, {{"IsXL", VT_BOOL | VT_BYREF, PARAMFLAG_FOUT | PARAMFLAG_FRETVAL, {}}}));
  m.push_back(Member("IsXL", 0x40030000, K::PropertyPut, 8, {In("", VT_BOOL)}));
  m.push_back(Member("ToMatrix", 0x60030000, K::Method, 9, {InOut("x", VT_VARIANT), Ret(VT_DISPATCH, "_Matrix")}));
  // Then CreateMatrix and line, then the function members alphabetically.
  std::vector<int> order;
  // Table indices are sorted, not the entries themselves, because the index still determines the
  // slot below.
  for (int i = 0; i < kListMemberCount; ++i)
    if (kListMembers[i].role != MemberRole::Function) order.push_back(i);
  // Only CreateMatrix is ranked ahead of the others. std::sort does not keep the order of equal
  // elements, so several other non-function entries would have no fixed order among themselves.
  std::sort(order.begin(), order.end(), [](int a, int b) {
    return kListMembers[a].role == MemberRole::CreateMatrix && kListMembers[b].role != MemberRole::CreateMatrix;
  });
  std::vector<int> functions;
  for (int i = 0; i < kListMemberCount; ++i)
    if (kListMembers[i].role == MemberRole::Function) functions.push_back(i);
  std::sort(functions.begin(), functions.end(),
            [](int a, int b) { return std::strcmp(kListMembers[a].name, kListMembers[b].name) < 0; });
  order.insert(order.end(), functions.begin(), functions.end());
  for (int i : order) {
    const MemberEntry &e = kListMembers[i];
    const char *list = e.role == MemberRole::Function ? "vv" : "v";
    // Slot and identifier come from the table index i, not from the sorted position: entry 5 has
    // slot kFirstListSlot + 5 wherever its name sorts. Inserting an entry in the middle of the
    // table therefore shifts the slots of those after it.
    m.push_back(Member(e.name, DispIdOfSlot(kFirstListSlot + i), K::Method, kFirstListSlot + i,
                       {{list, VT_ARRAY | VT_VARIANT | VT_BYREF, PARAMFLAG_FIN | PARAMFLAG_FOUT, {}}, Ret(VT_VARIANT)},
                       -1));
  }
  return d;
}

TypeLibraryDesc BuildLibrary() {
  TypeLibraryDesc lib;
  lib.name = "Sollarix";
  lib.libid = LIBID_Sollarix;
  lib.major = 53;
  lib.minor = 1;
  lib.lcid = 0x409;
  lib.interfaces = {MatrixInterface(), CalclibInterface()};
  lib.classes = {
      CoClassDesc{"Matrix", CLSID_Matrix, 1, 0, kClassFlags, "_Matrix", {IID__Matrix}},
      CoClassDesc{"Calclib", CLSID_Calclib, 1, 1, kClassFlags, "_Calclib", {IID_Calclib___v0, IID__Calclib}},
  };
  lib.aliases = {AliasDesc{"Calclib___v0", IID_Calclib___v0, 1, 0, TYPEFLAG_FHIDDEN, "_Calclib"}};
  lib.custom = {CustomData{Guid::Parse("{50867B00-BB69-11D0-A8FF-00A0C9110059}"), 47}};
  return lib;
}

}  // namespace

const InterfaceDesc &MatrixInterface() {
  // A function-local static is initialised once even when threads race for it, and the returned
  // reference stays valid until the process shuts down.
  static const InterfaceDesc d = BuildMatrix();
  return d;
}

const InterfaceDesc &CalclibInterface() {
  static const InterfaceDesc d = BuildCalclib();
  return d;
}

const TypeLibraryDesc &TypeLibrary() {
  static const TypeLibraryDesc lib = BuildLibrary();
  return lib;
}

}  // namespace sollarix
