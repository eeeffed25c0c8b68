// Live objects and factory locks of the server, for DllCanUnloadNow.
#pragma once

namespace sollarix::module {

void ObjectCreated();
void ObjectDestroyed();
void Lock(bool lock);
bool CanUnload();

}  // namespace sollarix::module
