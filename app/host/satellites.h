// The requests the main window, its commands and one satellite make of the
// satellite windows. The composition implements it, so that nobody but the
// composition names a satellite.
#pragma once

#include <QString>

namespace tw {
namespace variance {
struct VarianceModel; // app/optimal reads it
}

class Satellites {
public:
    virtual ~Satellites() = default;

    // ---- the interactive guide and the details (app/guide)
    // (end of guide)

    // ---- the optimal design and the detectable effect (app/optimal)
    // Lays the wizard out for the design and redisplays it.
    virtual void DisplayOptimalOptions() = 0;
    virtual void ReDisplayOptimal() = 0;
    // The wizard's Compute and the MDES window's searches and paste.
    virtual void ComputeOptimalDesign() = 0;
    virtual void FindMDES(int which) = 0;
    virtual void PasteMDES() = 0;
    // An earlier result of the MDES window no longer answers a new target.
    virtual void MdesStale() = 0;
    // What the guide reads of the wizard: whether Compute or Paste shows and
    // the message line; nothing changes while the wizard is not loaded.
    virtual void WizardNextStep(bool &computeOrPasteVisible, QString &status) = 0;
    // The MDES window's first status line; nothing changes while it is not
    // loaded.
    virtual void MdesStatusLine(QString &line0) = 0;
    // What the wizard and the MDES window ask of the variance windows and the
    // guide.
    virtual void ComputeES(int redisplay) = 0;
    virtual const variance::VarianceModel &varianceModel() = 0;
    virtual void dotips(int change) = 0;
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
