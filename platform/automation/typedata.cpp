/*
 * Looks up members, interfaces and classes by scanning the description vectors in order; the first
 * match wins and nullptr means none. The pointers returned point into those vectors, so they last
 * only while the vectors stay unchanged. Member names ignore ASCII case, while interface and class
 * names must match exactly.
 */
#include "typedata.h"

#include "text.h"

namespace tw::automation {

const MemberDesc *InterfaceDesc::findName(std::string_view name) const {
  for (const auto &m : members)
    if (EqualNoCase(m.name, name)) return &m;
  return nullptr;
}

const MemberDesc *InterfaceDesc::find(DISPID id, std::uint16_t dispatchFlags) const {
  // Both put flags select the PropertyPut member, and a put never falls back to another kind as a
  // read does below.
  bool put = (dispatchFlags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
  for (const auto &m : members) {
    if (m.dispid != id) continue;
    if (put && m.kind == InvokeKind::PropertyPut) return &m;
    if (!put && m.kind == InvokeKind::PropertyGet && (dispatchFlags & DISPATCH_PROPERTYGET)) return &m;
    if (!put && m.kind == InvokeKind::Method && (dispatchFlags & DISPATCH_METHOD)) return &m;
  }
  // A method read as a property and a property called as a method both work.
  if (!put)
    for (const auto &m : members)
      if (m.dispid == id && m.kind != InvokeKind::PropertyPut) return &m;
  return nullptr;
}

const MemberDesc *InterfaceDesc::atSlot(int slot) const {
  for (const auto &m : members)
    if (m.slot == slot) return &m;
  return nullptr;
}

const InterfaceDesc *TypeLibraryDesc::findInterface(std::string_view n) const {
  for (const auto &i : interfaces)
    if (i.name == n) return &i;
  return nullptr;
}

const CoClassDesc *TypeLibraryDesc::findClass(std::string_view n) const {
  for (const auto &c : classes)
    if (c.name == n) return &c;
  return nullptr;
}

}  // namespace tw::automation
