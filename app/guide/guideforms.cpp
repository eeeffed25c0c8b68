/*
 * Builds the guide panels for the main screen and the graph and the details window, lays them out,
 * and turns clicks into calls. GuidePanel holds the title, rule, text and buttons that frmTips and
 * frmTipsGraph share. frmTips sends its clicks to the Guide, which then redraws it from outside;
 * frmTipsGraph draws a tip handed to Show and reports clicks through callbacks. frmDetails is
 * filled by the Guide and itself handles the choice of page and the cover. A button's Tag property
 * carries the name that its click passes on.
 */
#include "guideforms.h"

#include "forms/captiontext.h"
#include "forms/geometry.h"
#include "graphwindow/model/graphguide.h"
#include "guide.h"
#include "guideport.h"

#include <QCloseEvent>
#include <QFont>
#include <QFrame>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <cmath>

using namespace tw;

// Reads a dynamic property; a widget that was given none returns an empty string, which the
// drawing code takes as nothing to open.
QString Tag(const QWidget *w) { return w->property("Tag").toString(); }
void setTag(QWidget *w, const QString &tag) { w->setProperty("Tag", tag); }

namespace {
void applyFont(QWidget *w, const QString &name, double points, bool bold)
{
    QFont f(name);
    f.setPointSizeF(points);
    f.setBold(bold);
    w->setFont(f);
}

QPushButton *button(QWidget *parent, const QString &name, const QString &caption, int index)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // A negative index marks a single button, which gets no Index property.
    if (index >= 0)
        b->setProperty("Index", index);
    return b;
}

// The values of one size preset.
struct Preset {
    int titleW, titleH;
    const char *titleFont;
    double titlePt;
    int gap, rule;
    int textTop; // 0: the rule's height plus 240
    int textH;
    const char *textFont;
    double textPt;
    int buttonW, buttonH;
    const char *buttonFont;
    double buttonPt;
};
// The rows serve SetSize presets 1 to 3. Only the first leaves textTop at 0: its rule lies at 120
// + 400 + 120 = 640, so its text starts at 880.
constexpr Preset kPresets[3] = {
    {4400, 400, "MS Sans Serif", 8, 120, 1, 0, 2600, "MS Sans Serif", 8, 1000, 300, "MS Sans serif", 8},
    {5400, 480, "Calibri", 11, 60, 2, 900, 2800, "Calibri", 10, 1100, 350, "Calibri", 10},
    {6200, 520, "Calibri", 13, 60, 2, 1000, 3000, "Calibri", 12, 1200, 400, "Calibri", 11},
};
} // namespace

// ---------------------------------------------------------------- GuidePanel

GuidePanel::GuidePanel(QWidget *parent, tw::WindowId window, const QString &caption)
    : SatelliteForm(parent, window, caption)
{
    setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
    frmClusterWizpnlTitle = new CaptionPanel(this, QStringLiteral("frmClusterWizpnlTitle"));
    frmClusterWizpnlTitle->setAlignment(0);
    frmClusterWizpnlTitle->setFlat(true);
    frmClusterWizLine1 = new QFrame(this);
    frmClusterWizLine1->setObjectName(QStringLiteral("frmClusterWizLine1"));
    frmClusterWizLine1->setFrameShape(QFrame::HLine);
    frmClusterWizLine1->setStyleSheet(QStringLiteral("color: black"));
    frmClusterWizpnlTips = new CaptionPanel(this, QStringLiteral("frmClusterWizpnlTips"));
    frmClusterWizpnlTips->setAlignment(0);
    frmClusterWizpnlTips->setFlat(true);
    // The preset's font and height hold; a longer text scrolls.
    frmClusterWizpnlTips->setScrollable(true);
    // A press on the text goes to Showmenu; frmTips answers it for the frames of one section.
    connect(frmClusterWizpnlTips, &CaptionPanel::mouseDown, this, [this](int, int, QPoint) { Showmenu(); });
    pnlSection = new CaptionPanel(this, QStringLiteral("pnlSection"));
    Move(pnlSection, 480, 1080, 6135, 1935);
    pnlSection->hide();
    // Index 1 is left out because that place belongs to Details, which has its own array below.
    const QString captions[4] = {QStringLiteral("&Modify"), QString(), QStringLiteral("< &Back"),
                                 QStringLiteral("&Next >")};
    for (int i : {0, 2, 3}) {
        QPushButton *b = button(this, QStringLiteral("frmClusterWizbutton"), captions[i], i);
        frmClusterWizbutton.slot(i) = b;
        connect(b, &QPushButton::clicked, this, [this, i] { buttonClicked(i); });
    }
    cmdDetails.slot(1) = button(this, QStringLiteral("cmdDetails"), QStringLiteral("Details"), 1);
    cmdDetails(1)->hide();
}

// Lays everything out downwards from the title. Pixel rounding aside, preset 3 puts the rule at
// 700, the text at 1000 to 4000 and the buttons at 4200; the window becomes 2 * 360 + 6200 + 360 =
// 7280 wide and 2 * 400 + 4200 + 400 = 5400 high. A preset outside 1 to 3 changes nothing.
void GuidePanel::SetSize(int preset)
{
    if (preset < 1 || preset > 3)
        return;
    const Preset &p = kPresets[preset - 1];
    CaptionPanel *T = frmClusterWizpnlTitle;
    Move(T, 360, 120, p.titleW, p.titleH);
    applyFont(T, QString::fromLatin1(p.titleFont), p.titlePt, true);
    const int ruleY = Top(T) + Height(T) + p.gap;
    Move(frmClusterWizLine1, Left(T), ruleY - p.rule / 2, Width(T), std::max(p.rule * 15, 15));
    frmClusterWizLine1->setLineWidth(p.rule);
    const int textTop = p.textTop ? p.textTop : ruleY + 240;
    Move(frmClusterWizpnlTips, Left(T), textTop, Width(T), p.textH);
    applyFont(frmClusterWizpnlTips, QString::fromLatin1(p.textFont), p.textPt, false);
    const int top = textTop + p.textH + 200, W = p.buttonW, H = p.buttonH;
    // Modify and Details start at the left edge of the text, Back and Next end at its right edge.
    // In preset 3 Back stands at 4160 and Next at 5360.
    const std::pair<QPushButton *, int> places[4] = {{frmClusterWizbutton(0), Left(T)},
                                                      {cmdDetails(1), Left(T) + W},
                                                      {frmClusterWizbutton(2), Left(T) + Width(T) - 2 * W},
                                                      {frmClusterWizbutton(3), Left(T) + Width(T) - W}};
    for (auto [b, left] : places) {
        Move(b, left, top, W, H);
        applyFont(b, QString::fromLatin1(p.buttonFont), p.buttonPt, false);
    }
    // Kept as the starting font for setModifyCaption, which may change the button's own.
    m_buttonFont = frmClusterWizbutton(0)->font();
    // The window keeps its left and top; it grows or shrinks to the right and down.
    const int windowW = 2 * Left(T) + Width(T) + 360;
    setFixedSize(toPx(windowW), toPx(2 * H + top + 400));
    // The section's panel stays inside the window of every preset.
    Move(pnlSection, 480, 1080, std::min(6135, windowW - 2 * 480), 1935);
}

void GuidePanel::setModifyCaption(const QString &caption)
{
    QPushButton *modify = frmClusterWizbutton(0);
    modify->setText(caption);
    // Restored before fitting, so that a long caption fitted earlier does not leave the next one
    // small.
    modify->setFont(m_buttonFont);
    fitButtonFont(modify);
}

// ------------------------------------------------------------------- frmTips

frmTips::frmTips(QWidget *parent, tw::Guide &guide)
    : GuidePanel(parent, tw::WindowId::frmTips, QStringLiteral("Interactive guide for main screen")), m_guide(guide)
{
    cmdPDF = button(this, QStringLiteral("cmdPDF"), QStringLiteral("PDF"), -1);
    cmdVideo = button(this, QStringLiteral("cmdVideo"), QStringLiteral("Video"), -1);
    connect(cmdPDF, &QPushButton::clicked, this, &frmTips::cmdPDF_Click);
    connect(cmdVideo, &QPushButton::clicked, this, &frmTips::cmdVideo_Click);
    cmdPDF->hide();
    cmdVideo->hide();
    auto *group = new CaptionPanel(this, QStringLiteral("pnlDataType"));
    group->setProperty("Index", 0);
    pnlDataType.slot(0) = group;
    // The order matters: option k takes names[k - 1] here and tools[k] in optdatatype_Click, and
    // MarkGuideOutcome marks by the same number.
    const char *names[4] = {"Standardized mean difference, d (within)", "Standardized mean difference, d (total)",
                            "Odds ratio (binary outcome)", "Risk difference (binary outcome)"};
    for (int k = 1; k <= 4; ++k) {
        auto *o = new OptionButton(group, QStringLiteral("optdatatype"));
        o->setProperty("Index", k);
        o->setText(QString::fromLatin1(names[k - 1]));
        applyFont(o, QStringLiteral("Calibri"), 11.25, false);
        // Rows are 420 apart: the fourth starts at 1380 and ends at 1755, inside the group's
        // height of 1800.
        Move(o, 240, 120 + (k - 1) * 420, 5400, 375);
        optdatatype.slot(k) = o;
        // A person's click only; the program's own marking is no click.
        connect(o, &QAbstractButton::clicked, this, [this, k] { optdatatype_Click(k); });
    }
    // The fourth option is not offered, yet it exists, so the loop in placeDataTypes and the
    // marking of index 4 still find it.
    optdatatype(4)->hide();
    setFixedSize(toPx(7280), toPx(5400));
    keepOnTop();
    // Comes last, because SetSize uses the option group and the document buttons created above.
    SetSize(3);
}

void frmTips::SetSize(int preset)
{
    CaptionPanel *group = pnlDataType(0);
    // As a child of the text panel the group takes positions relative to it and disappears with
    // it.
    group->setParent(frmClusterWizpnlTips);
    Move(group, 0, 300, 6000, 1800);
    group->setFlat(true);
    // Left hidden; dotips shows it for a frame with options.
    group->hide();
    GuidePanel::SetSize(preset);
    if (preset == 3) {
        // PDF and Video take the places of Modify and Details, so the base class must have set
        // those first.
        cmdPDF->setGeometry(frmClusterWizbutton(0)->geometry());
        cmdPDF->setFont(frmClusterWizbutton(0)->font());
        cmdVideo->setGeometry(cmdDetails(1)->geometry());
        cmdVideo->setFont(cmdDetails(1)->font());
    }
}

// Fits the outcome options under the frame's text. Call it after the caption and its font are set,
// since the position comes from the measured height of that text.
void frmTips::placeDataTypes()
{
    CaptionPanel *text = frmClusterWizpnlTips, *group = pnlDataType(0);
    const double lines = captionTextHeight(text->Caption(), text->font(), text->textRect().width(), text->textFlags());
    // Pixels from here on: 4 below the measured text, but at least the 300 units that SetSize
    // gives.
    const int top = std::max(toPx(300), text->textRect().top() + int(std::ceil(lines)) + 4);
    // Back to full size first; otherwise the minimum below could only shrink the group from call
    // to call.
    Move(group, 0, 0, 6000, 1800);
    // QRect::right() is the last pixel inside the rectangle, hence the 1.
    group->setGeometry(0, top, std::min(group->width(), text->textRect().right() + 1), group->height());
    // Each option within the text's width, its caption at the size that fits.
    for (int k = 1; k <= 4; ++k) {
        OptionButton *o = optdatatype(k);
        o->resize(std::min(toPx(5400), group->width() - o->x()), o->height());
        // The full size is restored before fitting, so a narrow layout leaves no trace in the
        // next.
        applyFont(o, QStringLiteral("Calibri"), 11.25, false);
        fitButtonFont(o);
    }
}

// Modify opens the band named in its tag; Back and Next ask the guide for one step, which redraws
// this form.
void frmTips::buttonClicked(int index)
{
    if (index == 0)
        m_guide.port().popupBand(Tag(frmClusterWizbutton(0)));
    else if (index == 2)
        m_guide.dotips(-1);
    else if (index == 3)
        m_guide.dotips(1);
}

void frmTips::Showmenu()
{
    // With the section table's initial 15 and 20, frames 15 to 19 open the alpha menu and frame 20
    // does not.
    const int f = m_guide.port().tipFrame();
    if (f >= m_guide.TipSectionStart[2] && f < m_guide.TipSectionStart[3])
        m_guide.port().popupBand(QStringLiteral("popAlpha"));
}

void frmTips::cmdPDF_Click()
{
    // PDF and video get the same tag from dotips; the folder and the extension tell them apart.
    m_guide.port().showHelpFile(QStringLiteral("PDF-Files"), Tag(cmdPDF), QStringLiteral(".pdf"));
}

void frmTips::cmdVideo_Click()
{
    m_guide.port().showHelpFile(QStringLiteral("MP4-Files"), Tag(cmdVideo), QStringLiteral(".mp4"));
}

void frmTips::optdatatype_Click(int index)
{
    // Indexed by option number, so element 0 is only filler.
    static const char *tools[5] = {nullptr, "Mean difference W", "Mean difference T", "Odds ratio", "Risk difference"};
    if (index < 1 || index > 4)
        return;
    // The same route as the menu: it asks before clearing entered values.
    m_guide.port().chooseOutcome(QString::fromLatin1(tools[index]));
    // A refused switch leaves the mark on the outcome still in force.
    int dataType = 0, dType = 0, binaryType = 0;
    m_guide.port().outcome(dataType, dType, binaryType);
    // dataType 1 gives option 2 for dType 2 and otherwise option 1; other data types give option 4
    // for binaryType 3 and otherwise option 3.
    const int current = dataType == 1 ? (dType == 2 ? 2 : 1) : (binaryType == 3 ? 4 : 3);
    optdatatype(current)->setValue(true);
}

// -------------------------------------------------------------- frmTipsGraph

frmTipsGraph::frmTipsGraph(QWidget *parent) : GuidePanel(parent, tw::WindowId::frmTipsGraph, QStringLiteral("Interactive guide for graph"))
{
    keepOnTop();
    SetSize(3);
}

// Writes one tip onto the panel. A section swaps the title, rule and text for the section panel;
// Modify shows only with a tag, Back and Next as the tip says.
void frmTipsGraph::Show(const tw::graphwin::GraphTip &t)
{
    const auto q = [](const std::string &s) { return QString::fromStdString(s); };
    frmClusterWizpnlTitle->setVisible(!t.section);
    frmClusterWizpnlTips->setVisible(!t.section);
    frmClusterWizLine1->setVisible(!t.section);
    pnlSection->setVisible(t.section);
    frmClusterWizpnlTitle->setCaption(q(t.title));
    (t.section ? pnlSection : frmClusterWizpnlTips)->setCaption(q(t.text));
    QPushButton *modify = frmClusterWizbutton(0);
    // Every step draws Modify wide: the preset's width would cut the longer
    // captions.
    setWidth(modify, 3000);
    setTag(modify, q(t.modifyTag));
    // Follows the new width, since the caption is fitted to the button.
    setModifyCaption(q(t.modifyCaption));
    modify->setVisible(!t.modifyTag.empty());
    frmClusterWizbutton(2)->setVisible(t.backShown);
    frmClusterWizbutton(3)->setVisible(t.nextShown);
}

void frmTipsGraph::buttonClicked(int index)
{
    // A callback left unset makes its buttons do nothing.
    if (index == 0 && onModify)
        onModify(Tag(frmClusterWizbutton(0)));
    else if ((index == 2 || index == 3) && onStep)
        onStep(index == 2 ? -1 : 1);
}

void frmTipsGraph::closeEvent(QCloseEvent *e)
{
    // The callback runs before the base class handles the event.
    if (onUserClose)
        onUserClose();
    SatelliteForm::closeEvent(e);
}

// ---------------------------------------------------------------- frmDetails

frmDetails::frmDetails(QWidget *parent) : SatelliteForm(parent, tw::WindowId::frmDetails, QStringLiteral("Details"))
{
    setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
    applyFont(this, QStringLiteral("Calibri"), 9.75, false);
    tabDetails = new QTabWidget(this);
    tabDetails->setObjectName(QStringLiteral("tabDetails"));
    tabDetails->tabBar()->hide(); // the page buttons choose the pages
    tabDetails->setDocumentMode(true);
    Move(tabDetails, 0, 0, 6900, 4335);
    const char *pages[7] = {"General", "Definition", "Range", "Impact", "Current", "Modify", "Report"};
    // The widgets of one page share its index across pnlTabs, yDesc, LineTabs and xDesc, and
    // Guide::GetDetails fills them by that number.
    for (int i = 0; i < 7; ++i) {
        auto *page = new QWidget;
        page->setObjectName(QStringLiteral("pnlTabs"));
        page->setProperty("Index", i);
        pnlTabs.slot(i) = page;
        auto *y = new CaptionPanel(page, QStringLiteral("yDesc"));
        y->setProperty("Index", i);
        y->setFlat(true);
        y->setAlignment(0);
        yDesc.slot(i) = y;
        auto *line = new QFrame(page);
        line->setObjectName(QStringLiteral("LineTabs"));
        line->setFrameShape(QFrame::HLine);
        if (i == 0)
            line->setStyleSheet(QStringLiteral("color: rgb(0,0,128)"));
        LineTabs.slot(i) = line;
        auto *x = new CaptionPanel(page, QStringLiteral("xDesc"));
        x->setProperty("Index", i);
        x->setFlat(true);
        x->setAlignment(0);
        x->setScrollable(true); // the page's font and height hold; a longer text scrolls
        xDesc.slot(i) = x;
        tabDetails->addTab(page, QString::fromLatin1(pages[i]));
    }
    SSPanel1 = new CaptionPanel(this, QStringLiteral("SSPanel1"));
    Move(SSPanel1, 6960, 0, 1935, 4335);
    // One button fewer than there are pages: Report, index 6, gets none.
    for (int i = 0; i < 6; ++i) {
        QPushButton *b = button(SSPanel1, QStringLiteral("Command1"), QString::fromLatin1(pages[i]), i);
        // The last button starts at 960 + 480 * 5 = 3360; with the height of 400 from SetSize, 80
        // stays free between neighbours.
        Move(b, 240, 960 + 480 * i);
        Command1.slot(i) = b;
        connect(b, &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    }
    pnlCover = new CaptionPanel(this, QStringLiteral("pnlCover"));
    pnlCover->hide();
    keepOnTop();
    SetSize();
}

// The title and text measures repeat preset 3 of GuidePanel, so a change to one needs the same in
// the other to keep the windows alike.
void frmDetails::SetSize()
{
    for (int i = 0; i < 7; ++i) {
        Move(yDesc(i), 360, 120, 6200, 520);
        applyFont(yDesc(i), QStringLiteral("Calibri"), 13, true);
        // Half of the 30 units lies above 700, which centres the rule there.
        Move(LineTabs(i), 360, 700 - 15, 6200, 30);
        LineTabs(i)->setLineWidth(2);
        Move(xDesc(i), 360, 1000, 6200, 3000);
        applyFont(xDesc(i), QStringLiteral("Calibri"), 12, false);
    }
    for (int i = 0; i < 6; ++i) {
        setWidth(Command1(i), 1200);
        setHeight(Command1(i), 400);
        applyFont(Command1(i), QStringLiteral("Calibri"), 11, false);
    }
    setFixedSize(toPx(8800), toPx(4700));
}

void frmDetails::Command1_Click(int index)
{
    if (index < 0 || index > 5)
        return;
    tabDetails->setCurrentIndex(index);
    // With the tab bar hidden, the bold caption marks the page in view; the others go back to
    // normal weight.
    for (int i = 0; i < 6; ++i) {
        QFont f = Command1(i)->font();
        f.setBold(i == index);
        Command1(i)->setFont(f);
    }
}

void frmDetails::selectFirstPage() { Command1_Click(0); }

// Lays a hint over the whole window until GetDetails hides it for the next cell. The first page is
// chosen beneath it, so the details reopen there.
void frmDetails::showCover()
{
    selectFirstPage();
    pnlCover->show();
    pnlCover->raise();
    pnlCover->setCaption(QStringLiteral("Click any item on the main screen\rto see details for that item\r"));
    pnlCover->setBackColor(QColor(255, 255, 210));
    pnlCover->setAlignment(7);
    pnlCover->setForeColor(QColor(0, 0, 100));
    applyFont(pnlCover, QStringLiteral("Candara"), 20, false);
    // Already in pixels, unlike the Move calls, and taken from the window's current size.
    pnlCover->setGeometry(0, 0, width(), height());
}
