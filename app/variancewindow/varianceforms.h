// Windows of the variance subsystem: the ICC and tau-squared views with their
// hidden state boxes, the effect-size problem window, the risk-limit dialogs,
// the two hidden work sheets and the control-group mean dialog.
#pragma once

#include "forms/controls.h"
#include "host/ctlarray.h"
#include "host/satelliteform.h"
#include "app/variance/worksheet.h"
#include "displaywindows.h"

#include <QDialog>

class QPushButton;
class QTableWidget;
class QFrame;

namespace tw {
class VariancePort;
namespace variance {
class VarianceWindows;
}
} // namespace tw

// "Problem with effect size" (window 16). Only the program closes it.
class frmProblemES : public SatelliteForm {
    Q_OBJECT
public:
    explicit frmProblemES(QWidget *parent);
    tw::CaptionPanel *pnlErrESTitle, *pnlErrES;
    QFrame *Line1;

protected:
    void closeEvent(QCloseEvent *e) override;
    void reject() override;
};

// The lowest allowed risk (window 23).
class frmDelta : public SatelliteForm {
    Q_OBJECT
public:
    frmDelta(QWidget *parent, tw::VariancePort &port);
    tw::CaptionPanel *SSPanel3, *SSPanel1, *SSPanel2;
    tw::NumBox *txtDelta; // lowest risk allowed for any cluster
    QPushButton *cmdHelp;
    std::array<QPushButton *, 2> Command1; // 0 "Ok", 1 "Apply"

    void GoDisplay();
    void Command1_Click(int index);

protected:
    void closeEvent(QCloseEvent *e) override;
    void reject() override;

private:
    tw::VariancePort &m_port;
};

// The risk-limits work sheet. Its limits live in the variance model, so the
// window can be closed without losing what was typed.
class frmLimits : public QDialog {
    Q_OBJECT
public:
    explicit frmLimits(tw::variance::VarianceWindows &windows);
    VarLevels<tw::CaptionPanel> SSPanel1; // level labels 2..4
    VarLevels<tw::NumBox> txtLL, txtUL, txtVariance, txtICC, txtSpan, txtTauSq, txtDRange, txtOmega;
    tw::NumBox *txtRD, *txtOR, *txtDW, *txtDT;
    QPushButton *Command1, *Command2, *Command3;

    // Shows the model's limits and variances.
    void ShowLimits();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void typed(int level);
    tw::variance::VarianceWindows &m_windows;
    bool m_filling = false;
};

// A hidden work sheet: the grid `VS` shows the model's sheet.
class frmSpreadSheet : public QDialog {
    Q_OBJECT
public:
    frmSpreadSheet(QWidget *owner, const QString &name, const QString &caption, int width);
    QTableWidget *VS;
    // Shows rows 0..6 of the sheet with its column patterns.
    void Fill(const tw::variance::WorkSheet &sheet);

protected:
    void closeEvent(QCloseEvent *e) override;
};

class frmSpreadICC : public frmSpreadSheet {
    Q_OBJECT
public:
    explicit frmSpreadICC(QWidget *owner);
};

class frmSpreadTauSq : public frmSpreadSheet {
    Q_OBJECT
public:
    explicit frmSpreadTauSq(QWidget *owner);
};

// The control-group mean dialog (window 24); FillMeanDialog writes its texts
// and values.
class frmSetMean : public SatelliteForm {
    Q_OBJECT
public:
    frmSetMean(QWidget *parent, tw::VariancePort &port);
    tw::NumBox *txtMean, *txtSpan;
    tw::CaptionPanel *pnlTitle, *pnlMean, *pnlSpan, *pnlAnnotate;
    CtlArray<QPushButton, 2> Command1; // 0 "< Decimals", 1 "Decimals >"
    CtlArray<QPushButton, 2> Command2; // 0 "Apply", 1 "Ok"

    void Command1_Click(int index);
    void Command2_Click(int index);

private:
    void spanNote(bool withValue);
    tw::VariancePort &m_port;
};
