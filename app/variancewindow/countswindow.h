// "Expected cell counts" (window 25): the figures of the low-cell-count check,
// their arrangement by level of detail, the window's own menu (display mode,
// level of detail, help) and its closing rule.
#pragma once

#include "engine/CellCounts.h"
#include "forms/controls.h"
#include "host/ctlarray.h"
#include "host/satelliteform.h"

namespace tw::variance {
class VarianceWindows;
}

// The figures in columns pnlA(0..5), arranged by FormatCounts.
class frmCounts : public SatelliteForm {
    Q_OBJECT
public:
    frmCounts(QWidget *parent, tw::variance::VarianceWindows &windows);
    CtlArray<tw::CaptionPanel, 6> pnlA;      // columns; 5 is the status panel
    CtlArray<tw::CaptionPanel, 7> pnlTitle;  // column titles 0, 2, 4, 6
    CtlArray<tw::CaptionPanel, 3> pnlN;      // 1 treated, 2 control
    CtlArray<tw::CaptionPanel, 5> pnlRate;   // by cell number 1..4
    CtlArray<tw::CaptionPanel, 5> pnlMean;
    CtlArray<tw::CaptionPanel, 5> pnlPctBad;
    tw::CaptionPanel *pnlInner;              // status text
    // The window's own back colour, which a cell that is not low shows.
    QColor BackColor() const;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    tw::variance::VarianceWindows &m_windows;
};
