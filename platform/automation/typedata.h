// Type data: what a type library tells clients about a library's classes,
// interfaces, members, dispatch ids and vtable slots.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "guid.h"
#include "interfaces.h"
#include "variant.h"

namespace tw::automation {

enum class InvokeKind : std::uint16_t { Method = 1, PropertyGet = 2, PropertyPut = 4 };

enum ParamFlag : std::uint16_t {
  PARAMFLAG_FIN = 0x1,
  PARAMFLAG_FOUT = 0x2,
  PARAMFLAG_FRETVAL = 0x8,
  PARAMFLAG_FOPT = 0x10,
};

// Interface flags as a type library writes them.
enum TypeFlag : std::uint32_t {
  TYPEFLAG_FAPPOBJECT = 0x1,
  TYPEFLAG_FCANCREATE = 0x2,
  TYPEFLAG_FPREDECLID = 0x8,
  TYPEFLAG_FHIDDEN = 0x10,
  TYPEFLAG_FDUAL = 0x40,
  TYPEFLAG_FNONEXTENSIBLE = 0x80,
  TYPEFLAG_FOLEAUTOMATION = 0x100,
  TYPEFLAG_FDISPATCHABLE = 0x1000,
};

struct ParamDesc {
  std::string name;     // may be empty (the value of a put, the result)
  VARTYPE type;         // with VT_BYREF for pointers; VT_DISPATCH for an interface
  std::uint16_t flags;  // ParamFlag
  std::string typeName; // interface name for interface pointers
};

struct MemberDesc {
  std::string name;
  DISPID dispid;
  InvokeKind kind;
  int slot;                       // vtable slot
  std::vector<ParamDesc> params;  // the result last, flagged FRETVAL
  int optionalCount = 0;          // -1: the last parameter before the result collects the rest
  bool varArgs() const { return optionalCount < 0; }
};

struct InterfaceDesc {
  std::string name;
  Guid iid;
  std::uint16_t major = 1, minor = 0;
  std::uint32_t flags = 0;
  int slotCount = 7;
  std::vector<MemberDesc> members;  // in description order

  // Case-insensitive name lookup; the first member of that name.
  const MemberDesc *findName(std::string_view name) const;
  // The member of that dispatch id and kind (get and method both answer to a
  // read), or nullptr.
  const MemberDesc *find(DISPID id, std::uint16_t dispatchFlags) const;
  const MemberDesc *atSlot(int slot) const;
};

struct CoClassDesc {
  std::string name;
  Guid clsid;
  std::uint16_t major = 1, minor = 0;
  std::uint32_t flags = 0;
  std::string defaultInterface;
  std::vector<Guid> interfaces;  // every identifier the class answers to
};

struct AliasDesc {
  std::string name;
  Guid guid;
  std::uint16_t major = 1, minor = 0;
  std::uint32_t flags = 0;
  std::string target;
};

struct CustomData {
  Guid guid;
  std::int32_t value;
};

struct TypeLibraryDesc {
  std::string name;
  Guid libid;
  std::uint16_t major = 1, minor = 0;
  LCID lcid = 0;
  std::vector<InterfaceDesc> interfaces;
  std::vector<CoClassDesc> classes;
  std::vector<AliasDesc> aliases;
  std::vector<CustomData> custom;

  const InterfaceDesc *findInterface(std::string_view name) const;
  const CoClassDesc *findClass(std::string_view name) const;
};

}  // namespace tw::automation
