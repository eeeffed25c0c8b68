// Every satellite's controller, made and owned by the composition. Only the
// composition and the tests name them.
#pragma once

#include "graphwindow/graphwindow.h"

#include <memory>

class Design;

namespace tw::optimal {
class Optimal;
}
namespace tw::reports {
class Reports;
}
namespace tw::scenarios {
class Scenarios;
}

namespace tw {
namespace variance {
class VarianceWindows;
}
struct Windows {
    // The interactive guide and the details (app/guide)
    std::unique_ptr<class Guide> guide; // guide/guide.h
    // The optimal design and the detectable effect (app/optimal)
    std::unique_ptr<optimal::Optimal> optimal;
    // The reports (app/reports)
    std::unique_ptr<reports::Reports> reports;
    // The power graph window (app/graphwindow)
    std::unique_ptr<graphwindow::GraphWindow> graph;
    // The variance windows (app/variancewindow)
    std::unique_ptr<variance::VarianceWindows> variance;
    // The scenarios and project files (app/scenarios)
    std::unique_ptr<scenarios::Scenarios> scenarios;
};

// The controllers of the main window's satellites.
Windows &windows(Design &d);
} // namespace tw
