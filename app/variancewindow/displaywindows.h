// The ICC window (4) and the tau-squared window (5): second views of the
// main window's variance entries, each with its schematic.
#pragma once

#include "forms/controls.h"
#include "host/ctlarray.h"
#include "host/satelliteform.h"
#include "schematicpanel.h"

#include "app/variance/schematic.h"
#include "app/variance/windowlayout.h"

class QPushButton;

namespace tw {
class VariancePort;
}

template <class T>
using VarLevels = CtlArray<T, 5>; // index 0 the head or overall entry, 1..4 the levels

// The message strip at the foot of the ICC and tau-squared windows.
struct MessagePanel {
    tw::CaptionPanel *pnlMsgOuter = nullptr;
    tw::CaptionPanel *pnlMsgInner = nullptr;
    void build(QWidget *parent, int height);
    void place(int top);
};

// The ICC window (window 4): a second view of the main window's ICCs and spans.
class frmDisplayICC : public SatelliteForm {
    Q_OBJECT
public:
    frmDisplayICC(QWidget *parent, tw::VariancePort &port);

    VarLevels<tw::WholeBox> ValidICC, ValidSpan;
    VarLevels<tw::NumBox> txtICC, txtSpan;
    tw::WholeBox *ShowICC = nullptr, *ShowSpan = nullptr;
    tw::CaptionPanel *pnlTitle = nullptr;
    QPushButton *cmdOptions = nullptr;
    CtlArray<RuleLine, 8> Line13;
    CtlArray<RuleLine, 3> Line1;
    VarLevels<tw::CaptionPanel> pnlUnit, pnlWidth, pnlExample, pnlICC;
    VarLevels<tw::SpinButton> spnMRange, spnIcc;
    SchematicPanel *pnlSchematic = nullptr;
    CtlArray<tw::CaptionPanel, 3> pnlVal;
    CtlArray<tw::CaptionPanel, 1> pnlFooter;
    MessagePanel msg;
    QPushButton *cmdDelta = nullptr; // "Options", inside the message panel

    // Places the controls as the layout says.
    void Layout(const tw::variance::IccLayout &l);
    // Writes what the schematic drawing gives; unset parts stay as they are.
    void Draw(const tw::variance::IccDrawing &d);
    // The geometry the drawing reads.
    tw::variance::SchematicFrame Frame() const;

protected:
    void closeEvent(QCloseEvent *e) override;
    void reject() override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void spinIcc(int level, int direction);
    void spinSpan(int level, int direction);
    tw::VariancePort &m_port;
};

// The tau-squared window (window 5).
class frmDisplayTauSq : public SatelliteForm {
    Q_OBJECT
public:
    frmDisplayTauSq(QWidget *parent, tw::VariancePort &port);

    VarLevels<tw::WholeBox> ValidTauSq, ValidSpan, ValidOmega, ShowTauSq, ShowSpan, ShowOmega;
    VarLevels<tw::NumBox> txtTauSq, txtSpan, txtOmega;
    tw::CaptionPanel *pnlTitle = nullptr;
    CtlArray<RuleLine, 9> Line13;
    CtlArray<RuleLine, 3> Line1;
    VarLevels<tw::CaptionPanel> pnlUnit, pnlWidth, pnlExample, pnlTauSq, pnlOmega;
    VarLevels<tw::SpinButton> spnDRange, spnTauSq, spnOmega;
    SchematicPanel *pnlSchematic = nullptr;
    CtlArray<tw::CaptionPanel, 3> pnlVal;
    CtlArray<tw::CaptionPanel, 1> pnlFooter;
    MessagePanel msg;

    void Layout(const tw::variance::TauLayout &l);
    void Draw(const tw::variance::TauDrawing &d);
    tw::variance::SchematicFrame Frame() const;
    // The omega column inside or outside the window, with the title rule.
    void ShowOmegaColumn(bool on);

protected:
    void closeEvent(QCloseEvent *e) override;
    void reject() override;

private:
    tw::VariancePort &m_port;
};
