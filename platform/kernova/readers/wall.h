// Every header of readers/ includes this first: a target whose wall does not
// take in readers/ stops here (kernova_walls in platform/kernova/CMakeLists.txt).
#pragma once

#ifndef KERNOVA_SEES_READERS
#error "readers/ is the readers of loaded files: this part may not include it (see platform/kernova/README.md)"
#endif
