// The controls of the main window's grid, its hidden boxes and grids and its
// command bar: the main window builds them; the satellites' ports in
// app/composition reach them on a satellite's behalf.
#pragma once

// A satellite library (TW_SATELLITE_LIBRARY) sees none of the main window's
// controls: it reads the study and asks through its own port.
#ifdef TW_SATELLITE_LIBRARY
#error "gridcontrols.h is the main window's; a satellite reads the study and asks through its own port"
#endif

#include "ctlarray.h"
#include "forms/commandbar.h"
#include "forms/controls.h"
#include "forms/grid.h"

class QFrame;
class QWidget;

// Per-level control arrays: index 0 is the template row, 1 to 4 the levels.
inline constexpr int kLevelRows = 5;
template <class T>
using LevelArray = CtlArray<T, kLevelRows>;

namespace tw {
struct GridControls {
    // ================================================================
    // Controls of the window definition (app/mainwindow/design.cpp)
    // ================================================================
    QWidget *client = nullptr;       // the twips surface of the window
    tw::CaptionPanel *pnlHeader = nullptr;  // header strip above the grid
    CtlArray<tw::CaptionPanel, 14> SSPanel1; // column headers
    CtlArray<QFrame, 6> lineHeader;           // rules under the headers
    QFrame *Line2 = nullptr;

    // Level rows (app/mainwindow/levelrows.cpp)
    LevelArray<tw::CaptionPanel> BpnlLevel, txtName, pnlLevel;
    LevelArray<tw::TextBox> txtAssignName;
    LevelArray<tw::CheckBox3D> chkMatch;
    LevelArray<tw::CaptionPanel> pnlNT, pnlNC, pnlNB, pnlICC, pnlMRange, pnlTauSq, pnlDRange, pnlOmega, pnlQ,
        pnlRsq, pnlModel, pnlPop, pnlCostT, pnlCostC, pnlCostB;
    LevelArray<tw::NumBox> txtNT, txtNC, txtNB, txtICC, txtMRange, txtTauSq, txtDRange, txtOmega, txtQ, txtRsq,
        txtModel, txtPop, txtCostT, txtCostC, txtCostB;
    LevelArray<tw::SpinButton> spnNT, spnNC, spnNB, spnIcc, spnMRange, spnTauSq, spnDRange, spnOmega, spnQ, spnRsq,
        spnModel, spnPop, spnCostT, spnCostC, spnCostB;

    // Effect size panel and its rows
    tw::CaptionPanel *pnlEffectSize = nullptr;
    CtlArray<tw::CaptionPanel, 9> pnlesOuter;
    tw::CaptionPanel *pnlD = nullptr, *pnldW = nullptr, *pnldT = nullptr, *pnlPrev = nullptr, *pnlOR = nullptr,
                     *pnlRR = nullptr, *pnlRD = nullptr, *pnlP2 = nullptr, *pnlExplainES = nullptr,
                     *SSPanel10 = nullptr, *pnlMean = nullptr, *pnlSD = nullptr;
    tw::SpinButton *spnD = nullptr;

    // Power, cost, alpha
    tw::CaptionPanel *pnlPower = nullptr, *pnlPowerOuter = nullptr, *pnlPowerBar = nullptr;
    tw::CaptionPanel *pnlCost = nullptr, *pnlCostOuter = nullptr, *pnlCostBar = nullptr;
    tw::CaptionPanel *pnlAlphaTails = nullptr;

    // Inputs without a visible cell and hidden fields (on a hidden page)
    QWidget *hiddenPage = nullptr;
    tw::NumBox *txtLevels = nullptr, *txtAlpha = nullptr, *txtTails = nullptr, *txtd = nullptr,
               *txtPrev = nullptr, *txtOR = nullptr, *txtRR = nullptr, *txtRD = nullptr, *txtP2 = nullptr,
               *txtMean = nullptr, *txtSD = nullptr, *txtNone = nullptr, *ComputedOR = nullptr,
               *txtEvent2 = nullptr;
    tw::WholeBox *ValidES = nullptr;

    // Hidden grids: the scenario store and the recent-files list
    tw::FlexGrid vsFile{1, 1};
    tw::FlexGrid flexfiles{11, 1};

    // The maximum-cost pane, moved onto the window by start-up
    CtlArray<QWidget, 8> pic;
    CtlArray<tw::InFormPane, 8> vs;
    tw::CaptionPanel *SSPanel13 = nullptr;
    tw::WholeBox *txtMaxCost = nullptr;

    // Menus and toolbars
    tw::CommandBar *ActiveBar1 = nullptr;

    // A tool of the toolbar (the bar's first band) by its name; nullptr
    // where there is none.
    tw::Tool *toolbarTool(const QString &name) const
    {
        return ActiveBar1 ? ActiveBar1->tool(QStringLiteral("Band1"), name) : nullptr;
    }
};
} // namespace tw
