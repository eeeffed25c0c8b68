// Every satellite's controller, made and owned by the composition. Only the
// composition and the tests name them.
#pragma once

#include <memory>

class Design;

namespace tw {
namespace variance {
class VarianceWindows;
}
struct Windows {
    // ---- the interactive guide and the details (app/guide)
    // (end of guide)
    // ---- the optimal design and the detectable effect (app/optimal)
    // (end of optimal)
    // ---- the reports (app/reports)
    // (end of reports)
    // ---- the power graph window (app/graphwindow)
    // (end of graphwindow)
    // ---- the variance windows (app/variance/window)
    std::unique_ptr<variance::VarianceWindows> variance;
    // (end of variance)
    // ---- the scenarios and project files (app/scenarios)
    // (end of scenarios)
};

// The controllers of the main window's satellites.
Windows &windows(Design &d);
} // namespace tw
