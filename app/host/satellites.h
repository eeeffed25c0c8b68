// The requests the main window, its commands and one satellite make of the
// satellite windows. The composition implements it, so that nobody but the
// composition names a satellite.
#pragma once

#include <QString>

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
    virtual void ScenariosSetup() = 0;
    // Start-up puts the list window's button panel at its corner.
    virtual void PlaceScenariosPanel() = 0;
    // Whether New, Open and Exit ask first.
    virtual bool ProjectChanged() = 0;
    // Takes what Save would write now as the text the project holds on disk.
    virtual void TakeSavedText() = 0;
    virtual void GetFiles() = 0;
    virtual bool OpenFile(const QString &name) = 0;
    virtual void FileSave(int index, bool &success) = 0;
    virtual void SetCaption() = 0;
    virtual void EditLevelNames() = 0;
    // Each open names dialog with unapplied edits asks its question; false
    // when one of them stays open.
    virtual bool SettleNameEdits() = 0;
    // Presses a button of the scenario list as the user would.
    virtual void PressScenarios(int index) = 0;
    // What the level-names dialog's box of a level holds.
    virtual QString LevelNameBox(int level) = 0;
    // The group-names dialog's boxes filled from the group names.
    virtual void FillGroupNames() = 0;
    // What the scenarios ask of the variance windows: a restored scenario's
    // decimals of the ICC and its limits for risks, and the two windows laid
    // out again for new group names.
    virtual void RestoreIccColumnDecimals(int decimals) = 0;
    virtual void RestoreDelta(double delta) = 0;
    virtual void SetupVarianceWindows() = 0;
    // (end of scenarios)
};
} // namespace tw
