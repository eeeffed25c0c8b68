// The window that the computation step writes: "Problem with data".
#pragma once

#include "forms/controls.h"
#include "mainwindow/satellite.h"

class QFrame;
class QPushButton;

// "Problem with data" (window 15). Only the program hides or unloads it: every
// close request from outside is refused.
class frmProblems : public DesignForm {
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
