// The optimal-design wizard (window 17) and the MDES window (window 18) as
// one controller: their layout and redisplay, the wizard's Compute, the MDES
// searches and paste, and what the last runs found.
#pragma once

#include "forms/grid.h"

#include "optimalport.h"

#include <QString>
#include <array>
#include <memory>

class frmMDES;

namespace tw::optimal {

class Optimal {
public:
    explicit Optimal(std::unique_ptr<OptimalPort> port);

    // What the two windows read and ask of the main window.
    OptimalPort &port() { return *m_port; }

    void DisplayOptimalOptions();
    void ReDisplayOptimal();
    // The wizard's Compute and the MDES window's searches and paste; the
    // searches themselves are plain code (app/optimal/model).
    void ComputeOptimalDesign();
    void FindMDES(int which);
    void PasteMDES();
    // The MDES window after a refresh: its heading always, its status lines
    // while MdesRefresh is -1.
    void RefreshMdesStatus();
    // An earlier result of the MDES window no longer answers the new target.
    void MdesStale();
    // Another project took the screen: the wizard goes back to its set-up
    // and the MDES window to its changed state, both without Paste.
    void WithdrawResults();
    // Omega of a blocked level as the tau-squared window holds it.
    double GetOmega(int level);

    // What the guide reads of the two windows; nothing changes while a
    // window is not loaded.
    void WizardNextStep(bool &computeOrPasteVisible, QString &status);
    void MdesStatusLine(QString &line0);

    int OptimalCase = 1;
    std::array<double, 4> OptimalN{};                       // by lower level 1..3
    std::array<double, 4> ResultNT{}, ResultNC{}, ResultNB{}; // element k - 1 for level k
    int OptimalLevel1Mode = 0;     // level-1 option at the last Compute: 1 automatic, 2 by hand
    bool OptimalFrameShown = false; // the wizard's red frame (set 2) is up
    double MDES = 0;               // the effect at which the last MDES search stopped
    tw::FlexGrid vsA{32, 7};       // the candidate table of the last least-cost search

private:
    // The wizard's set-up state, the MDES window's heading and status after a
    // change.
    void ShowSetUp();
    void ShowMdesChanged(frmMDES &w);
    // The MDES window's heading with the study's target power.
    void ShowMdesHeading(frmMDES &w);
    std::unique_ptr<OptimalPort> m_port;
};

} // namespace tw::optimal
