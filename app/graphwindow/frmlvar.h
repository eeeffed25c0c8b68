// The series values dialog "Set values for secondary factor" (window 8):
// two to five values of the series input, checked, sorted and kept per input.
#pragma once

#include "graphwindow/model/dialogrules.h"
#include "dialogparts.h"

#include <array>

class QFrame;
class QPushButton;

namespace tw {
class CaptionPanel;
class NumBox;
} // namespace tw

class frmLVar : public GraphDialog {
    Q_OBJECT
public:
    frmLVar(QWidget *parent, tw::graphwindow::GraphWindow &graph);

    std::array<tw::NumBox *, 6> txtLVar{}; // 1 to 5
    std::array<QPushButton *, 2> cmdAddRemove{}; // 0 Remove, 1 Add
    std::array<QPushButton *, 2> Command1{};     // 0 Apply, 1 Ok
    QPushButton *cmdCancel = nullptr;
    int txtvalid = 0;

    void Init();
    void cmdAddRemove_Click(int index);
    void Command1_Click(int index);
    void cmdCancel_Click();
    const tw::graphwin::SeriesRule &rule() const { return m_rule; }

protected:
    // The close box cancels: nothing stored, nothing drawn.
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ShowBoxes();
    tw::graphwin::SeriesRule m_rule;
};
