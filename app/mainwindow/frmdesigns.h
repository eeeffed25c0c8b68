// The design chooser: eight standard designs in the field's words; a click
// presets the number of levels, the assignment level and the outcome kind.
#pragma once

#include "host/ctlarray.h"
#include "forms/controls.h"

#include <QDialog>

class Design;
class QFrame;

class frmDesigns : public QDialog {
    Q_OBJECT
public:
    explicit frmDesigns(Design &design);

    CtlArray<tw::OptionButton, 11> optA; // 0 the template, rows 1 to 10
    CtlArray<tw::CaptionPanel, 8> pnl;   // the headings, 0 and 7
    CtlArray<QFrame, 8> Line1;           // their underlines

    void optA_Click(int index);

private:
    void Form_Load();
    Design &m_design;
};
