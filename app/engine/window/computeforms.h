// Windows that the computation step and the refresh driver write: the
// "Problem with data" window, the cell-count window and the status lines of
// the minimum-detectable-effect window.
#pragma once

#include "engine/CellCounts.h"
#include "forms/controls.h"
#include "mainwindow/ctlarray.h"
#include "mainwindow/satellite.h"
#include "optimal/frmmdes.h"

class QFrame;
class QPushButton;

// "Problem with data" (window 15). Only the program hides or unloads it: every
// close request from outside is refused.
class frmProblems : public SatelliteForm {
    Q_OBJECT
public:
    explicit frmProblems(Design &design);
    tw::CaptionPanel *pnlErrTitle;
    QFrame *Line1;
    tw::CaptionPanel *pnlErr;

public slots:
    void reject() override {} // Escape does not close it either

protected:
    void closeEvent(QCloseEvent *e) override;
};

// "Expected cell counts" (window 25): the figures of the low-cell-count check
// in columns pnlA(0..5), arranged by FormatCounts.
class frmCounts : public SatelliteForm {
    Q_OBJECT
public:
    explicit frmCounts(Design &design);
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
    void closeEvent(QCloseEvent *e) override; // app/variance/window/countswindow.cpp
};

// Writes the figures of one low-cell-count check into the cell-count window
// and the main window's flags, whether the window is shown or not.
void WriteCellCounts(Design &design, const tw::CellCounts &counts);
