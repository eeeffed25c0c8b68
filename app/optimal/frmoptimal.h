// The optimal-design wizard (window 17): one row per level with the choice
// between the optimal and a manual number, the message line, the cost line,
// the notes of the run and the four buttons Reset, Compute, Paste and Close.
#pragma once

#include "forms/controls.h"
#include "host/ctlarray.h"
#include "host/satelliteform.h"

class QFrame;
class QPushButton;
class QCloseEvent;

namespace tw {
class CommandBar;
struct ScreenState;
}
namespace tw::optimal {
class Optimal;
}

class frmOptimal : public SatelliteForm {
    Q_OBJECT
public:
    frmOptimal(QWidget *parent, tw::optimal::Optimal &optimal);

    tw::CaptionPanel *SSPanel18;
    tw::CaptionPanel *pnlFindPower;
    CtlArray<QFrame, 2> Line9; // 1: rule of the heading
    CtlArray<tw::CaptionPanel, 5> optPanelOuter, optPanelName;
    CtlArray<tw::OptionButton, 5> optAuto, optManual;
    CtlArray<tw::CaptionPanel, 5> OptimalpnlNT, OptimalpnlNC, OptimalpnlNB;
    CtlArray<tw::SpinButton, 5> OptimalspnNT, OptimalspnNC, OptimalspnNB;
    CtlArray<tw::NumBox, 5> txtNumReps;
    tw::CaptionPanel *pnlOptimalCost;
    tw::CaptionPanel *pnlOptimalOuter, *pnlOptimalInner;
    tw::CaptionPanel *pnlOptCommands;
    CtlArray<QPushButton, 5> cmdOpt; // 1 Reset, 2 Compute, 3 Paste, 4 Close
    CtlArray<tw::CaptionPanel, 5> pnlAdjustOuter, pnlAdjustMiddle, pnlAdjustInner, pnlAdjustInnerTitle;
    CtlArray<QFrame, 5> pnlAdjustInnerLine;
    CtlArray<QPushButton, 10> cmdAdjustClose;
    tw::CommandBar *ActiveBar1;

    // Makes one button bold: the suggested next step.
    void ShowCommand(int index);
    void cmdOpt_Click(int index);
    void cmdAdjustClose_Click(int index);
    void OptionClick(int level);
    void Spin(int level, int direction);
    void PanelMouseDown(int level, int button);
    void ToolClick(const QString &tool);
    // Draws every row's option and manual count as the study holds them.
    void DrawChoices(const tw::ScreenState &screen);
    // Shows the heading whole above its rule: taller than its designed
    // height when its lines need it, with what lies below moved down as much.
    void setHeading(const QString &caption);
    // Twips the heading has grown past its designed height.
    int headingGrowth() const { return m_headingGrowth; }

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    // Gives level 1 of a binary outcome back the option the user had.
    void BinaryRule();

    tw::optimal::Optimal &m_optimal;
    int m_headingGrowth = 0;
};
