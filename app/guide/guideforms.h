// The guide panels (windows 12 and 19) and the details window (window 3).
#pragma once

#include "forms/controls.h"
#include "host/ctlarray.h"
#include "host/satelliteform.h"

#include <functional>

class QFrame;
class QPushButton;
class QTabWidget;
namespace tw {
class Guide;
}

// A control's Tag, the text a frame leaves on it.
QString Tag(const QWidget *w);
void setTag(QWidget *w, const QString &tag);

// What both guide panels have: title, rule, text, section page and the
// Modify, Details, Back and Next buttons, in three size presets.
class GuidePanel : public SatelliteForm {
    Q_OBJECT
public:
    GuidePanel(QWidget *parent, tw::WindowId window, const QString &caption);
    // 1 "Small", 2 "Medium", 3 "Large"; any other value changes nothing here.
    virtual void SetSize(int preset);
    virtual void Showmenu() {}
    // Modify's caption in the preset's font, smaller where a long name in
    // it needs that, and in its tooltip where even a readable size is short.
    void setModifyCaption(const QString &caption);

    tw::CaptionPanel *frmClusterWizpnlTitle;
    QFrame *frmClusterWizLine1;
    tw::CaptionPanel *frmClusterWizpnlTips;
    tw::CaptionPanel *pnlSection;
    CtlArray<QPushButton, 4> frmClusterWizbutton; // 0 Modify, 2 Back, 3 Next
    CtlArray<QPushButton, 2> cmdDetails;          // 1, never shown

protected:
    virtual void buttonClicked(int index) = 0;

private:
    QFont m_buttonFont;
};

class frmTips : public GuidePanel {
    Q_OBJECT
public:
    frmTips(QWidget *parent, tw::Guide &guide);
    void SetSize(int preset) override;
    // Pops the alpha-and-tails menu while the guide is in that section.
    void Showmenu() override;
    void cmdPDF_Click();
    void cmdVideo_Click();
    void optdatatype_Click(int index);
    // The effect-size options sit below the lines of the frame's text.
    void placeDataTypes();

    QPushButton *cmdPDF;
    QPushButton *cmdVideo;
    CtlArray<tw::CaptionPanel, 3> pnlDataType; // 0: the effect-size options
    CtlArray<tw::OptionButton, 5> optdatatype; // 1 to 4

protected:
    void buttonClicked(int index) override;

private:
    tw::Guide &m_guide;
};

// The graph window's guide panel: the graph window's guide script draws into
// it and answers its buttons through these hooks.
namespace tw::graphwin {
struct GraphTip;
}

class frmTipsGraph : public GuidePanel {
    Q_OBJECT
public:
    explicit frmTipsGraph(QWidget *parent);
    // Draws a step of the graph guide.
    void Show(const tw::graphwin::GraphTip &tip);
    std::function<void(int change)> onStep;          // Back -1, Next +1
    std::function<void(const QString &band)> onModify; // Modify: a band of the graph window
    std::function<void()> onUserClose;               // before the panel hides

protected:
    void buttonClicked(int index) override;
    void closeEvent(QCloseEvent *e) override;
};

class frmDetails : public SatelliteForm {
    Q_OBJECT
public:
    explicit frmDetails(QWidget *parent);
    void SetSize();
    void Command1_Click(int index);
    // Page 0 selected, button 0 bold and the others regular.
    void selectFirstPage();
    void showCover();

    QTabWidget *tabDetails;
    CtlArray<QWidget, 7> pnlTabs;
    CtlArray<tw::CaptionPanel, 7> yDesc;
    CtlArray<QFrame, 7> LineTabs;
    CtlArray<tw::CaptionPanel, 7> xDesc;
    tw::CaptionPanel *SSPanel1;
    CtlArray<QPushButton, 6> Command1;
    tw::CaptionPanel *pnlCover;
};
