// Windows that the computation step and the refresh driver write: the
// "Problem with data" window and the status lines of the
// minimum-detectable-effect window.
#pragma once

#include "forms/controls.h"
#include "mainwindow/satellite.h"
#include "optimal/frmmdes.h"
// The window table and the report reader still find the cell-count window here.
#include "variance/window/countswindow.h"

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
