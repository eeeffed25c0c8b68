// The report preview window (window 22).
#pragma once

#include "mainwindow/satellite.h"

class QCloseEvent;
class QLabel;

class frmPrint : public SatelliteForm {
    Q_OBJECT
public:
    explicit frmPrint(Design &design);

    // Writes "Page n of m" into the preview's toolbar.
    void Displaypage();
    QWidget *VSPrinter1;  // the preview control, which can take the focus
    QLabel *lblPage;
    int Page = 1, Pages = 1;

protected:
    void closeEvent(QCloseEvent *e) override;
};
