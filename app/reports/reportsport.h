// What the reports read of the study and the main window, and what they may
// ask of it: the report options they set, the window requests, and the
// variance windows' texts a report quotes. The main window's side does every
// write; the reports see none of its controls and none of its state.
#pragma once

#include "host/satelliteport.h"
#include "host/windowid.h"
#include "study/study.h"

#include <QString>

class SatelliteForm;

namespace tw::reports {

class ReportsPort : public SatellitePort {
public:
    virtual ~ReportsPort() = default;

    // The report's options as the main window holds them.
    // Whether the last computation found the design valid.
    virtual bool DesignValid() const = 0;
    virtual int Paper() const = 0;        // 1 US letter, 2 A4
    virtual int Font() const = 0;         // a font tool's number
    virtual int ShowCosts() const = 0;    // 1 include, 2 leave out
    virtual int IncludeSpans() const = 0; // 1 include, 2 leave out
    virtual int Showspans() const = 0;    // the user's own choice of spans

    // The report's options the preview and a report set.
    virtual void SetPaper(int paper) = 0;
    virtual void SetFont(int font) = 0;
    virtual void SetShowCosts(int show) = 0;
    virtual void SetIncludeSpans(int include) = 0;
    virtual void SetShowspans(int show) = 0;

    // The variance windows' texts a report quotes: the ICC and tau-squared
    // work sheets' texts, and a caption of the cell-count window.
    virtual QString VarianceInsertICC(int row, int col, bool addPoints) = 0;
    virtual QString VarianceInsertTauSq(int row, int col) = 0;
    virtual QString CountsCaption(const QString &panel, int index) = 0;
};

} // namespace tw::reports
