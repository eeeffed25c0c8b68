// What the X-range and series-values dialogs share: box colours, buttons,
// rules and the message with its frame.
#pragma once

#include "host/satelliteform.h"

#include <QColor>
#include <array>
#include <QString>

class QFrame;
class QPushButton;
class QWidget;

namespace tw {
class CaptionPanel;
class NumBox;
} // namespace tw

namespace tw::graphwindow {
class GraphWindow;
} // namespace tw::graphwindow

namespace tw::graphwin {

// The background of a value box (white, or light red when refused).
void SetBoxColor(tw::NumBox *box, int rgb);
QColor BoxColor(const tw::NumBox *box);
// A Calibri 11.25 button placed in twips.
QPushButton *DialogButton(QWidget *parent, const QString &caption, int left, int top);
// A horizontal rule from left to right at a height, in twips.
QFrame *Rule(QWidget *parent, int left, int right, int top);
// The back panel grows down to hold its lowest control whole, and the
// window with it where the panel would pass the window's bottom.
void GrowToHold(QWidget *back);
tw::CaptionPanel *Panel(QWidget *parent, const QString &name, const QString &caption, int left, int top, int width,
                        int height);
// The message line and its frame: red frame while an error is shown.
void ShowMessage(tw::CaptionPanel *outer, tw::CaptionPanel *msg, const std::string &text, bool error);

} // namespace tw::graphwin

// Both dialogs: a fixed window kept on top, the background, the title with
// its rule, and the message line inside its frame (places in twips).
class GraphDialog : public SatelliteForm {
public:
    GraphDialog(QWidget *parent, tw::graphwindow::GraphWindow &graph, tw::WindowId window, const QString &title, int width,
                int height, int backHeight, int msgLeft, int msgTop, int msgWidth);

    tw::CaptionPanel *pnlLVAR, *pnlTitle, *pnlMsgOuter, *pnlMsg;
    std::array<QFrame *, 2> Line1{};

protected:
    tw::graphwindow::GraphWindow &m_graph;
    void Message(const std::string &text, bool error) { tw::graphwin::ShowMessage(pnlMsgOuter, pnlMsg, text, error); }
};
