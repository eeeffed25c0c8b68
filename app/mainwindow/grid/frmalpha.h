// The alpha dialog (window 2): any alpha from .001 to .49, accepted with Ok
// or, after a question, with the close box.
#pragma once

#include "mainwindow/satellite.h"

class QPushButton;
class QCloseEvent;

namespace tw {
class CaptionPanel;
class NumBox;
} // namespace tw

class frmAlpha : public DesignForm {
    Q_OBJECT
public:
    explicit frmAlpha(Design &design);

    tw::CaptionPanel *pnlTitle;
    tw::NumBox *txtAlpha; // the proposed value until it is accepted
    QPushButton *cmdOk;

    void cmdOk_Click();
    // Unload mode 1: closed by the program itself; anything else: by the user.
    // Answers true to keep the dialog open.
    bool QueryUnload(int unloadMode);

protected:
    void closeEvent(QCloseEvent *e) override;
    // Escape asks as the close box does.
    void reject() override;

private:
    // Writes an acceptable value into the main window; false after a refusal.
    bool applyValue(double v);
};
