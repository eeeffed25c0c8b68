// The X-axis range dialog "Set range for X-axis" (window 13): automatic or a
// start and an end of the user's, checked against the input's allowed values.
#pragma once

#include "mainwindow/ctlarray.h"
#include "mainwindow/satellite.h"

#include "graphwindow/model/xrange.h"

class QPushButton;

namespace tw {
class CaptionPanel;
class NumBox;
class OptionButton;
} // namespace tw

class frmXVar : public SatelliteForm {
    Q_OBJECT
public:
    explicit frmXVar(Design &design);

    tw::CaptionPanel *pnlLVAR = nullptr, *pnlTitle = nullptr, *pnlMsgOuter = nullptr, *pnlMsg = nullptr;
    CtlArray<tw::OptionButton, 2> optManual;
    CtlArray<tw::CaptionPanel, 2> SSPanel1;
    CtlArray<tw::NumBox, 3> txtXVar; // 1 start, 2 end
    CtlArray<QPushButton, 2> Command1; // 0 Apply, 1 Ok

    // Prepares the dialog for the graph's X input.
    void Init();
    void SetDisplay(int mode);
    void Command1_Click(int index);
    const tw::graphwindow::XRangeLimits &Limits() const { return m_limits; }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void MarkBox(int index, bool refused);
    tw::graphwindow::XRangeLimits m_limits;
};
