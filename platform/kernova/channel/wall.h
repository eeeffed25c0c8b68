// Every header of channel/ includes this first: a target whose wall does not
// take in channel/ stops here (kernova_walls in platform/kernova/CMakeLists.txt).
#pragma once

#ifndef KERNOVA_SEES_CHANNEL
#error "channel/ is the channel between library and worker: this part may not include it (see platform/kernova/README.md)"
#endif
