// The minimum-detectable-effect window (window 18): a title line with the
// target power, two status lines in a coloured frame, the two search
// buttons, the paste button and the close button.
#pragma once

#include "forms/controls.h"
#include "host/ctlarray.h"
#include "host/satelliteform.h"

class QFrame;
class QPushButton;

namespace tw::optimal {
class Optimal;
}

class frmMDES : public SatelliteForm {
    Q_OBJECT
public:
    frmMDES(QWidget *parent, tw::optimal::Optimal &optimal);
    tw::CaptionPanel *SSPanel20;
    tw::CaptionPanel *pnlMDESTop;
    tw::CaptionPanel *pnlMDESOuter;
    tw::CaptionPanel *pnlMDESMid;
    CtlArray<tw::CaptionPanel, 2> pnlMDES; // the status lines
    CtlArray<QPushButton, 2> cmdComputeMDES; // 1 the effect's own direction, 0 the opposite one
    CtlArray<QPushButton, 3> cmdMDESClose;   // 1 "Close this panel", 2 "Paste effect size to main screen"
    CtlArray<QFrame, 3> Line9;               // 2: rule of the title line
    QFrame *Line12;

    void cmdComputeMDES_Click(int index);
    void cmdMDESClose_Click(int index);

private:
    tw::optimal::Optimal &m_optimal;
};
