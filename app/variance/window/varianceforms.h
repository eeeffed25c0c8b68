// Windows of the variance subsystem that the main window uses at start-up.
#pragma once

#include "forms/controls.h"
#include "mainwindow/ctlarray.h"
#include "mainwindow/satellite.h"

// The risk-limits dialog (window 23).
class frmDelta : public SatelliteForm {
    Q_OBJECT
public:
    explicit frmDelta(Design &design);
    tw::NumBox *txtDelta; // lowest risk allowed for any cluster
};

class QPushButton;

// The control-group mean dialog (window 24); EditMean writes its texts and
// values.
class frmSetMean : public SatelliteForm {
    Q_OBJECT
public:
    explicit frmSetMean(Design &design);
    tw::NumBox *txtMean, *txtSpan;
    tw::CaptionPanel *pnlTitle, *pnlMean, *pnlSpan, *pnlAnnotate;
    CtlArray<QPushButton, 2> Command2; // 1 "Ok"
};
