// The hidden log window of the valid-range scans ("Form3"): its grid keeps, per
// value a scan tried, the step, the value and the overall flag. It is made on
// the first scan's log and never shown by the program.
#pragma once

#include "graph/model/scanlog.h"

#include <QWidget>
#include <vector>

class QTableWidget;

class frmTest : public QWidget {
    Q_OBJECT
public:
    explicit frmTest(QWidget *owner);
    QTableWidget *VSFlexGrid1 = nullptr;

    // One scan's lines from row 0 on; the rows beyond keep what they hold.
    void Log(const std::vector<tw::powergraph::ScanLogLine> &lines);
};
