// The four exports of the in-process server.
#pragma once

#include "platform/automation/guid.h"
#include "platform/automation/hresult.h"

extern "C" {
// Both answers are success codes, S_OK for yes and S_FALSE for no, so compare with S_OK instead of
// testing for failure.
tw::automation::HRESULT DllCanUnloadNow();
tw::automation::HRESULT DllGetClassObject(const tw::automation::Guid *clsid, const tw::automation::Guid *iid,
                                          void **object);
tw::automation::HRESULT DllRegisterServer();
tw::automation::HRESULT DllUnregisterServer();
}
