// The engine's call time limit, as KERNOVA_TIME_LIMIT_S sets it.
#pragma once

#include "host/wall.h"

namespace kernova {

// The call time limit in milliseconds: KERNOVA_TIME_LIMIT_S seconds
// (fractions allowed), 60 when unset, empty or not a number; 0 or less for
// none (-1). Very large values are held at about 23 days.
int time_limit_ms();

} // namespace kernova
