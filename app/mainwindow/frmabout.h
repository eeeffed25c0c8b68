// The about window: product, version, date and the maker's contact panels.
// A click on an address opens it through the shell and closes the window;
// the pointer on an address puts it on the clipboard.
#pragma once

#include "forms/controls.h"

#include <QDialog>

class QLabel;

class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget *owner);

    QLabel *Picture2;
    tw::CaptionPanel *pnlA, *pnlB, *pnlD, *pnlE, *pnlF;

    static const QString ProductLine;
    static const QString WebAddress;
    static const QString InfoMail;
    static const QString SupportMail;
    static const QString Telephone;

    void pnlB_Click();
    void pnlMail_Click(tw::CaptionPanel *panel);
    void pnl_MouseEnter(tw::CaptionPanel *panel);

private:
    void Form_Load();
};
