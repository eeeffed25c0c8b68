// The library's type data: both classes, their dual interfaces and the alias
// of the earlier _Calclib identifier, built from the member table.
#pragma once

#include "platform/automation/typedata.h"

namespace sollarix {

const tw::automation::InterfaceDesc &MatrixInterface();
const tw::automation::InterfaceDesc &CalclibInterface();
const tw::automation::TypeLibraryDesc &TypeLibrary();

}  // namespace sollarix
