// The series values dialog "Set values for secondary factor" (window 8): two
// to five values of the series input, checked, sorted and stored.
#pragma once

#include "mainwindow/ctlarray.h"
#include "mainwindow/satellite.h"

#include "graphwindow/model/seriesvalues.h"

class QPushButton;

namespace tw {
class CaptionPanel;
class NumBox;
} // namespace tw

class frmLVar : public SatelliteForm {
    Q_OBJECT
public:
    explicit frmLVar(Design &design);

    tw::CaptionPanel *pnlLVAR = nullptr, *pnlTitle = nullptr, *pnlMsgOuter = nullptr, *pnlMsg = nullptr;
    CtlArray<tw::NumBox, 6> txtLVar;       // 1 to 5
    CtlArray<QPushButton, 2> cmdAddRemove; // 0 Remove, 1 Add
    CtlArray<QPushButton, 2> Command1;     // 0 Apply, 1 Ok
    QPushButton *cmdCancel = nullptr;

    void Init();
    void cmdAddRemove_Click(int index);
    void Command1_Click(int index);
    void cmdCancel_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void ShowBoxes();
    tw::graphwindow::SeriesRules m_rules;
};
