// The guide window of the main window (window 12).
#pragma once

#include "forms/controls.h"
#include "mainwindow/ctlarray.h"
#include "mainwindow/satellite.h"

class frmTips : public SatelliteForm {
    Q_OBJECT
public:
    explicit frmTips(Design &design);
    CtlArray<tw::OptionButton, 5> optdatatype; // 1 to 4
    tw::CaptionPanel *pnlTitle;
    tw::CaptionPanel *pnlText;
};
