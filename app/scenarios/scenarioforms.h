// The windows of scenarios and project files: the scenario list and its name
// dialog, the start wizard, and the group-names and level-names dialogs.
#pragma once

#include "forms/controls.h"
#include "host/ctlarray.h"
#include "host/satelliteform.h"

#include <array>

class QLabel;
class QPushButton;
class QTableWidget;

namespace tw {
class ScenariosPort;
}
namespace tw::scenarios {
class Scenarios;
}

// A window of scenarios and project files: the controller that its buttons
// ask, and the port through which it reaches the main window.
class ScenariosForm : public SatelliteForm {
    Q_OBJECT
public:
    ScenariosForm(tw::Host &host, tw::scenarios::Scenarios &scenarios, tw::WindowId window, const QString &title,
                  int closeRequest = 1);

protected:
    tw::ScenariosPort &port() const;

    tw::scenarios::Scenarios &m_scenarios;
};

// A names dialog: closing it with unapplied edits asks first. From the
// keyboard, Tab follows its fields and then its buttons, Enter presses its
// default button and Escape its cancel button.
class NamesDialog : public ScenariosForm {
    Q_OBJECT
public:
    NamesDialog(tw::Host &host, tw::scenarios::Scenarios &scenarios, tw::WindowId window, const QString &title,
                int closeRequest = 1);
    // Unapplied edits are settled as the close box would settle them;
    // false when the dialog stays open with them (Cancel, a refused name).
    bool settleEdits();
    void reject() override;
    // The keyboard goes to the first field that shows.
    void focusFirstField();

protected:
    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;
    // The keyboard order: fields then buttons, each in reading order.
    void keyboardOrder(const QList<QWidget *> &order, QPushButton *defaultButton, QPushButton *cancelButton);
    // The dialog's flag of unapplied edits: -1 while it holds them.
    virtual int dirty() const = 0;
    virtual void setDirty(int value) = 0;
    // Ok: true when the names were taken over and the dialog may close.
    virtual bool takeOver() = 0;
    // What the dialog does once it goes.
    virtual void leave();
    // Cancel (0), Apply (1) and Ok (2) of the group and level dialogs.
    void namesButton(int index);
    // True, with the reason shown, when these names cannot be taken over.
    bool refusedNames(const std::array<QString, 4> &levels, const std::array<QString, 2> &groups);

private:
    QList<QWidget *> m_order;
    QPushButton *m_cancel = nullptr;
};

// The level-names dialog (window 7).
class frmLevelNames : public NamesDialog {
    Q_OBJECT
public:
    frmLevelNames(tw::Host &host, tw::scenarios::Scenarios &scenarios);
    CtlArray<tw::CaptionPanel, 5> pnlLevelNamesOuter, pnlLevelNamesInner; // 1 to 4
    CtlArray<tw::TextBox, 5> txtLevelNames;                               // 1 to 4
    CtlArray<QPushButton, 3> cmdLevelNames; // 0 "Cancel", 1 "Apply", 2 "Ok"
    void cmdLevelNames_Click(int index);

protected:
    int dirty() const override;
    void setDirty(int value) override;
    bool takeOver() override;
};

// The group-names dialog (window 6); EditGroupNames fills its boxes.
class frmGroupNames : public NamesDialog {
    Q_OBJECT
public:
    frmGroupNames(tw::Host &host, tw::scenarios::Scenarios &scenarios);
    CtlArray<tw::CaptionPanel, 3> pnlGroupNamesOuter; // 1 treated, 2 control
    CtlArray<tw::TextBox, 3> txtGroupName;            // 1 treated, 2 control
    CtlArray<QPushButton, 3> cmdGroupNames;           // 0 "Cancel", 1 "Apply", 2 "Ok"
    void cmdGroupNames_Click(int index);

protected:
    int dirty() const override;
    void setDirty(int value) override;
    bool takeOver() override;
};

// The scenario list (window 9).
class frmScenarios : public ScenariosForm {
    Q_OBJECT
public:
    frmScenarios(tw::Host &host, tw::scenarios::Scenarios &scenarios);
    QTableWidget *vsNames;
    tw::CaptionPanel *pnlScenarios; // the button panel
    tw::CaptionPanel *pnlProgress;  // the flood bar over a row
    CtlArray<QPushButton, 6> cmdScenarios; // 0 "Add", 1 "Restore", 2 "Delete", 3 "Edit", 4 "Close"
    // List rows 1..n are the table's rows 0..n-1; 0 the header, -1 none.
    int currentListRow() const;
    int otherEndListRow() const;
    int listRows() const;
    QString cell(int listRow, int col) const;
    void setCell(int listRow, int col, const QString &text);
    void selectListRows(int current, int other);
};

// The scenario name dialog (window 10).
class frmScenariosName : public NamesDialog {
    Q_OBJECT
public:
    frmScenariosName(tw::Host &host, tw::scenarios::Scenarios &scenarios);
    tw::TextBox *txtScenariosName, *txtScenariosDesc;
    CtlArray<QPushButton, 2> cmdScenarioNameOk; // 0 "Ok", 1 "Cancel"
    void cmdScenarioNameOk_Click(int index);

protected:
    int dirty() const override;
    void setDirty(int value) override;
    bool takeOver() override;
    void leave() override;
};

// The start wizard "Welcome" (window 20), shown modally at start-up.
class frmStart : public ScenariosForm {
    Q_OBJECT
public:
    frmStart(tw::Host &host, tw::scenarios::Scenarios &scenarios);
    CtlArray<tw::OptionButton, 3> optStart; // 1 new project, 2 existing file
    tw::CaptionPanel *pnlB, *pnlFiles, *PnlLogo;
    QTableWidget *flex;
    CtlArray<QPushButton, 2> cmdOK; // 0 "OK", 1 "Cancel"
    int StartOption = 1;
    void SetDisplay();
    void LoadFiles();
    void optStart_Click(int index);
    void cmdOK_Click(int index);
    // A click on a row of the file list; false for a row that lists nothing.
    bool chooseListRow(int row);

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;
};
