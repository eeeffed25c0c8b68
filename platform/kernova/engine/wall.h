// Every header of engine/ includes this first: a target whose wall does not
// take in engine/ stops here (kernova_walls in platform/kernova/CMakeLists.txt).
#pragma once

#ifndef KERNOVA_SEES_ENGINE
#error "engine/ is the engine inside the worker: this part may not include it (see platform/kernova/README.md)"
#endif
