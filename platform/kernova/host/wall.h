// Every header of host/ includes this first: a target whose wall does not
// take in host/ stops here (kernova_walls in platform/kernova/CMakeLists.txt).
#pragma once

#ifndef KERNOVA_SEES_HOST
#error "host/ is the library in the client's process: this part may not include it (see platform/kernova/README.md)"
#endif
