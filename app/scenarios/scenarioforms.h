// Windows of the scenarios subsystem that start-up and the grid use.
#pragma once

#include "forms/controls.h"
#include "mainwindow/ctlarray.h"
#include "mainwindow/satellite.h"

class QListWidget;
class QPushButton;
class QTableWidget;

// The level-names dialog (window 7).
class frmLevelNames : public SatelliteForm {
    Q_OBJECT
public:
    explicit frmLevelNames(Design &design);
    CtlArray<tw::TextBox, 5> txtLevelNames; // 1 to 4
};

// The group-names dialog (window 6); EditGroupNames fills its boxes.
class frmGroupNames : public SatelliteForm {
    Q_OBJECT
public:
    explicit frmGroupNames(Design &design);
    CtlArray<tw::CaptionPanel, 3> pnlGroupNamesOuter; // 1 treated, 2 control
    CtlArray<tw::TextBox, 3> txtGroupName;            // 1 treated, 2 control
};

// The scenario list (window 9).
class frmScenarios : public SatelliteForm {
    Q_OBJECT
public:
    explicit frmScenarios(Design &design);
    QTableWidget *vsNames;
    tw::CaptionPanel *pnlScenarios; // the button panel
    CtlArray<QPushButton, 2> cmdScenarios; // 0 "Add", 1 "Restore"
};

// The start wizard "Welcome" (window 20), shown modally at start-up.
class frmStart : public SatelliteForm {
    Q_OBJECT
public:
    explicit frmStart(Design &design);
    QListWidget *lstFiles;   // the recent files
    QPushButton *cmdNew, *cmdOpen, *cmdCancel;
    // Opens the recent file of that row; the wizard closes when it opened.
    bool openRecent(int row);
};
