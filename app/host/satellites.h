// The requests the main window, its commands and one satellite make of the
// satellite windows. The composition implements it, so that nobody but the
// composition names a satellite.
#pragma once

#include <QString>

#include <array>

namespace tw {
class Satellites {
public:
    virtual ~Satellites() = default;

    // ---- the interactive guide and the details (app/guide)
    virtual void dotips(int change) = 0;
    virtual void GetDetails(int col, int level, QString &title, QString &text, int force) = 0;
    // The first frame of each section of the guide.
    virtual const std::array<int, 12> &TipSectionStart() = 0;
    // The guide's effect-size option of an outcome marked, loading the guide.
    virtual void MarkGuideOutcome(int option) = 0;
    // Of the windows that have not their own controllers yet: the ICC window
    // by its view mode, the wizard's layout, and the wizard's and the MDES
    // window's lines as the guide reads them (false and empty while closed).
    virtual void ShowICC(bool show) = 0;
    virtual void DisplayOptimalOptions() = 0;
    virtual bool OptimalNextStepShown() = 0;
    virtual QString OptimalStatus() = 0;
    virtual QString MdesStatus() = 0;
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
