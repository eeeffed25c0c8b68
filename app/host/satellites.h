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
    virtual void ReportMake(bool &cancel, const QString &fileName, int destination, int openFlag,
                            bool validate) = 0;
    // The path of the last RTF save, empty before one.
    virtual QString ReportFileName() = 0;
    // The preview's page caption written again; the focus into its preview.
    virtual void ReportDisplaypage() = 0;
    virtual void ReportFocusPreview() = 0;
    // What a report quotes of the variance windows: the ICC and tau-squared
    // work sheets' texts, and a caption of the cell-count window ("pnlN" by
    // group, "pnlRate", "pnlMean", "pnlPctBad" by cell; loads it hidden).
    virtual QString ReportInsertICC(int xrow, int xCol, bool AddPoints) = 0;
    virtual QString ReportInsertTauSq(int xrow, int xCol) = 0;
    virtual QString ReportCountsCaption(const QString &panel, int index) = 0;
    // (end of reports)

    // ---- the power graph window (app/graphwindow)
    // (end of graphwindow)

    // ---- the variance windows (app/variance/window)
    // (end of variance)

    // ---- the scenarios and project files (app/scenarios)
    // (end of scenarios)
};
} // namespace tw
