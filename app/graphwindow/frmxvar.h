// The X-axis range dialog "Set range for X-axis" (window 13): automatic or
// a typed start and end, kept per input.
#pragma once

#include "graphwindow/model/dialogrules.h"
#include "dialogparts.h"

#include <array>

class QFrame;
class QPushButton;

namespace tw {
class CaptionPanel;
class NumBox;
class OptionButton;
} // namespace tw

class frmXVar : public GraphDialog {
    Q_OBJECT
public:
    frmXVar(QWidget *parent, tw::graphwindow::GraphWindow &graph);

    std::array<tw::CaptionPanel *, 2> SSPanel1{};
    std::array<tw::OptionButton *, 2> optManual{};
    std::array<tw::NumBox *, 3> txtXVar{}; // 1 and 2
    std::array<QPushButton *, 2> Command1{}; // 0 Apply, 1 Ok

    void Init();
    void SetDisplay(int mode);
    void Command1_Click(int index);
    const tw::graphwin::XRangeRule &rule() const { return m_rule; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    tw::graphwin::XRangeRule m_rule;
};
