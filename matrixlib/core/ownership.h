// Which engine matrices are held by a live Matrix: one owner per matrix, so a
// handle is never destroyed twice nor used after its owner freed it.
#pragma once

#include "platform/kernova/kernova.h"

namespace sollarix::ownership {

bool IsOwnedByOther(kn_handle h, const void *owner);
void Claim(kn_handle h, const void *owner);
void Drop(kn_handle h, const void *owner);

}  // namespace sollarix::ownership
