// Windows of the variance subsystem that the main window uses at start-up.
#pragma once

#include "forms/controls.h"
#include "mainwindow/satellite.h"

// The risk-limits dialog (window 23).
class frmDelta : public SatelliteForm {
    Q_OBJECT
public:
    explicit frmDelta(Design &design);
    tw::NumBox *txtDelta; // lowest risk allowed for any cluster
};
