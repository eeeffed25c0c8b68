// The requests the main window, its commands and one satellite make of the
// satellite windows. The composition implements it, so that nobody but the
// composition names a satellite.
#pragma once

namespace tw {
class Satellites {
public:
    virtual ~Satellites() = default;

    // ---- the interactive guide and the details (app/guide)
    // (end of guide)

    // ---- the optimal design and the detectable effect (app/optimal)
    // (end of optimal)

    // ---- the reports (app/reports)
    // (end of reports)

    // ---- the power graph window (app/graphwindow)
    // (end of graphwindow)

    // ---- the variance windows (app/variance/window)
    // (end of variance)

    // ---- the scenarios and project files (app/scenarios)
    // (end of scenarios)
};
} // namespace tw
