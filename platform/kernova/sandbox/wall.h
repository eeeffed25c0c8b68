// Every header of sandbox/ includes this first: a target whose wall does not
// take in sandbox/ stops here (kernova_walls in platform/kernova/CMakeLists.txt).
#pragma once

#ifndef KERNOVA_SEES_SANDBOX
#error "sandbox/ is the worker's confinement: this part may not include it (see platform/kernova/README.md)"
#endif
