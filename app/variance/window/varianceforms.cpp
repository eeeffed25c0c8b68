/*
 * Builds and drives the windows that accompany the design window: two schematics, a problem
 * notice, a risk limits dialog and sheet, work sheets and a mean dialog. Constructors place the
 * widgets at fixed coordinates, and the schematics then arrange their level rows in Layout from
 * settings held in Design. User actions go back to Design through SpinCell, SynchForms or
 * DoRefresh, or into the risk limits of its model. The close handlers ignore the close event, so
 * the objects and their boxes outlive a closed window. Satellite forms pass a number to their base
 * class, and SynchForms uses that number to name the form.
 */
#include "varianceforms.h"

#include "varianceparts.h"

#include "app/variance/risklimits.h"
#include "forms/commandbar.h"
#include "forms/geometry.h"
#include "mainwindow/alwaysontop.h"
#include "mainwindow/design.h"
#include "ui/ui.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QUrl>

using namespace tw;

namespace {

const QColor kPanelBlue = fromRGB(RGB(43, 67, 106));

// The position is relative to the parent, so a panel inside another panel starts again from 0, 0.
// The parent owns the panel, and callers keep a plain pointer that they must not delete.
CaptionPanel *panel(QWidget *parent, const QString &name, const QString &caption, int l, int t, int w, int h)
{
    auto *p = new CaptionPanel(parent, name);
    p->setCaption(caption);
    Move(p, l, t, w, h);
    return p;
}

// Hidden state boxes sit on a page of their own that is never shown.
QWidget *hiddenPage(QWidget *owner)
{
    auto *page = new QWidget(owner);
    page->setObjectName(QStringLiteral("hiddenPage"));
    page->hide();
    return page;
}

// Fills all five slots, 0 to 4, so a box can be looked up for any level without a null check. The
// boxes of one array share a single object name, so the slot and not the name tells them apart.
template <class T>
void makeBoxes(VarLevels<T> &arr, QWidget *page, const QString &name)
{
    for (int i = 0; i < 5; ++i)
        arr.slot(i) = new T(page, name);
}

QPushButton *button(QWidget *parent, const QString &name, const QString &caption, int l, int t, int w, int h)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // Qt turns autoDefault on for push buttons inside a dialog, and a focused button would then
    // take the Enter key. It is off here, and a caller that wants that behaviour has to turn it on
    // again.
    b->setAutoDefault(false);
    Move(b, l, t, w, h);
    return b;
}

// The level rows are placed from the top level down, 600 twips apart.
int RowTop(int level, int L) { return 1600 + 600 * (L - level); }

} // namespace

// The inner panel is a child of the red outer one, so hiding or showing the outer panel does the
// same for both. The pair starts hidden. This has to run before place, which moves both panels.
void MessagePanel::build(QWidget *parent)
{
    pnlMsgOuter = new CaptionPanel(parent, QStringLiteral("pnlMsgOuter"));
    pnlMsgOuter->setBackColor(fromRGB(RGB(192, 0, 0)));
    pnlMsgInner = new CaptionPanel(pnlMsgOuter, QStringLiteral("pnlMsgInner"));
    pnlMsgInner->setAlignment(7);
    pnlMsgOuter->hide();
}

// Takes the size of the window the message is meant for, and puts the band 1600 above its bottom
// edge. The inner panel is 120 smaller each way and offset by 60, which leaves an even red border:
// at width 11000 the outer panel is 10280 wide and the inner one 10160.
void MessagePanel::place(int height, int width)
{
    Move(pnlMsgOuter, 360, height - 1600, width - 720, 900);
    Move(pnlMsgInner, 60, 60, width - 840, 780);
}

// ---------------------------------------------------------------- ICC window

frmDisplayICC::frmDisplayICC(Design &design) : SatelliteForm(design, 4, QStringLiteral("  ICC and range of means"))
{
    keepOnTop();
    QWidget *page = hiddenPage(this);
    makeBoxes(ValidICC, page, QStringLiteral("ValidICC"));
    makeBoxes(ValidSpan, page, QStringLiteral("ValidSpan"));
    makeBoxes(txtICC, page, QStringLiteral("txtICC"));
    makeBoxes(txtSpan, page, QStringLiteral("txtSpan"));
    ShowICC = new WholeBox(page, QStringLiteral("ShowICC"));
    ShowSpan = new WholeBox(page, QStringLiteral("ShowSpan"));

    // Slot 0 of each panel array holds the column header, and slots 1 to 4 hold the row of the
    // level with that number.
    pnlUnit.slot(0) = panel(this, QStringLiteral("pnlUnit"), QStringLiteral("Unit"), 360, 960, 1500, 495);
    pnlWidth.slot(0) = panel(this, QStringLiteral("pnlWidth"), QStringLiteral("Span"), 2040, 960, 1005, 495);
    pnlExample.slot(0) = panel(this, QStringLiteral("pnlExample"), QStringLiteral("Example"), 3240, 960, 5655, 495);
    pnlICC.slot(0) = panel(this, QStringLiteral("pnlICC"), QStringLiteral("ICC"), 9240, 960, 1100, 495);
    // The level rows are created with top 0 as a placeholder, since their real position depends on
    // the number of levels. Layout sets it.
    for (int k = 1; k <= 4; ++k) {
        pnlUnit.slot(k) = panel(this, QStringLiteral("pnlUnit"), {}, 360, 0, 1500, 375);
        pnlWidth.slot(k) = panel(this, QStringLiteral("pnlWidth"), {}, 1740, 0, 1400, 375);
        pnlExample.slot(k) = panel(this, QStringLiteral("pnlExample"), {}, 3240, 0, 1500, 375);
        pnlICC.slot(k) = panel(this, QStringLiteral("pnlICC"), {}, 9240, 0, 900, 375);
        // The spin buttons are children of the cell they step, so they move and disappear with it.
        spnMRange.slot(k) = new SpinButton(pnlWidth(k), QStringLiteral("spnMRange"));
        Move(spnMRange(k), 1100, 0, 255, 375);
        spnIcc.slot(k) = new SpinButton(pnlICC(k), QStringLiteral("spnIcc"));
        Move(spnIcc(k), 600, 0, 255, 375);
        // The level is captured by value, so each connection keeps its own number after the loop
        // has ended. The array name, the level and a step of 1 or -1 are all that SpinCell
        // receives.
        connect(spnMRange(k), &SpinButton::SpinUp, this, [this, k] { m_design.SpinCell(QStringLiteral("spnMRange"), k, 1); });
        connect(spnMRange(k), &SpinButton::SpinDown, this, [this, k] { m_design.SpinCell(QStringLiteral("spnMRange"), k, -1); });
        connect(spnIcc(k), &SpinButton::SpinUp, this, [this, k] { m_design.SpinCell(QStringLiteral("spnIcc"), k, 1); });
        connect(spnIcc(k), &SpinButton::SpinDown, this, [this, k] { m_design.SpinCell(QStringLiteral("spnIcc"), k, -1); });
    }
    msg.build(this);
    // The button lives inside the message panel, so build must have run first. It can be seen only
    // while the message panel is shown as well.
    cmdDelta = button(msg.pnlMsgInner, QStringLiteral("cmdDelta"), QStringLiteral("Options"), 60, 420, 1000, 330);
    cmdDelta->hide();
    // 23 is the form number that frmDelta passes to its base class, so the click concerns the risk
    // limits dialog.
    connect(cmdDelta, &QPushButton::clicked, this, [this] { m_design.SynchForms(23, 4); });
    // Comes last because Layout touches every row and the message panel, which must all exist by
    // then.
    Layout();
}

// Can be run again whenever the number of levels, their names or the data type change: it sets the
// visibility, position and captions afresh and creates nothing.
void frmDisplayICC::Layout()
{
    // At least two rows are shown, and at most the four that have panels. Without the upper bound
    // RowTop would leave empty space for rows that do not exist.
    const int L = std::clamp(m_design.NumLevels, 2, 4);
    for (int k = 1; k <= 4; ++k) {
        const bool on = k <= L;
        for (QWidget *w : {static_cast<QWidget *>(pnlUnit(k)), static_cast<QWidget *>(pnlWidth(k)),
                           static_cast<QWidget *>(pnlExample(k)), static_cast<QWidget *>(pnlICC(k))})
            w->setVisible(on);
        if (!on)
            continue;
        for (QWidget *w : {static_cast<QWidget *>(pnlUnit(k)), static_cast<QWidget *>(pnlWidth(k)),
                           static_cast<QWidget *>(pnlExample(k)), static_cast<QWidget *>(pnlICC(k))})
            setTop(w, RowTop(k, L));
        // LevelNames counts from 0 and the panels from 1, so level 1 takes its caption from
        // LevelNames[0].
        pnlUnit(k)->setCaption(m_design.LevelNames[k - 1]);
        // Level 1 has no ICC of its own.
        pnlICC(k)->setVisible(k >= 2);
    }
    // Level 1 is the lowest row, so it decides the height. With two levels it sits at 2200 and the
    // window is 3960 high; with four it sits at 3400 and the height is 5160.
    const int yLast = RowTop(1, L);
    const int height = yLast + 1760;
    setWindowTitle(m_design.DataType == 2 ? QStringLiteral("  ICC and range of risks")
                                          : QStringLiteral("  ICC and range of means"));
    // The current left and top are passed back in, so a new layout resizes the window without
    // moving it from where the user put it.
    Move(this, Left(this), Top(this), 11000, height);
    // The message is placed for a window 1000 taller than this one. Its band runs from 600 above
    // the base height to 300 below it, so the window has to grow before the band can be seen in
    // full.
    msg.place(height + 1000, 11000);
    msg.pnlMsgOuter->hide();
    // Kept in Design as the height without the message, to be measured from when the window is
    // made taller.
    m_design.IccWindowBaseHeight = height;
}

// The event is ignored so that Qt does not carry out the close itself. The view mode is changed
// before SynchForms is called, so that call already sees the new mode.
void frmDisplayICC::closeEvent(QCloseEvent *e)
{
    e->ignore();
    // Mode 3 goes with the "always on" menu entry and would contradict a window the user has just
    // closed. It drops to mode 2, and the check mark moves to the entry at index 1, "automatic". A
    // null menu bar or a tool that is not found is skipped.
    if (m_design.IccViewMode == 3) {
        m_design.IccViewMode = 2;
        const char *tools[3] = {"ICC Schematic always off", "ICC Schematic automatic", "ICC Schematic always on"};
        for (int i = 0; i < 3; ++i)
            if (Tool *t = m_design.ActiveBar1 ? m_design.ActiveBar1->tool(QStringLiteral("popICCView"),
                                                                          QString::fromLatin1(tools[i]))
                                              : nullptr)
                t->setChecked(i == 1);
    }
    m_design.SynchForms(4, 1);
    // Covers the case where SynchForms has left the window on screen.
    if (isVisible())
        hide();
}

// Escape reaches a dialog as reject, which would normally hide it without a close event. Sending
// it through close makes Escape update the view mode and the menu too.
void frmDisplayICC::reject() { close(); }

// -------------------------------------------------------- tau-squared window

frmDisplayTauSq::frmDisplayTauSq(Design &design) : SatelliteForm(design, 5, QStringLiteral("TauSq"))
{
    keepOnTop();
    QWidget *page = hiddenPage(this);
    makeBoxes(ValidTauSq, page, QStringLiteral("ValidTauSq"));
    makeBoxes(ValidSpan, page, QStringLiteral("ValidSpan"));
    makeBoxes(ValidOmega, page, QStringLiteral("ValidOmega"));
    makeBoxes(ShowTauSq, page, QStringLiteral("ShowTauSq"));
    makeBoxes(ShowSpan, page, QStringLiteral("ShowSpan"));
    makeBoxes(ShowOmega, page, QStringLiteral("ShowOmega"));
    makeBoxes(txtTauSq, page, QStringLiteral("txtTauSq"));
    makeBoxes(txtSpan, page, QStringLiteral("txtSpan"));
    makeBoxes(txtOmega, page, QStringLiteral("txtOmega"));

    pnlUnit.slot(0) = panel(this, QStringLiteral("pnlUnit"), QStringLiteral("Unit"), 360, 960, 1500, 495);
    pnlWidth.slot(0) = panel(this, QStringLiteral("pnlWidth"), QStringLiteral("Span"), 2040, 960, 1005, 495);
    pnlExample.slot(0) = panel(this, QStringLiteral("pnlExample"), {}, 3240, 960, 5655, 495);
    pnlTauSq.slot(0) = panel(this, QStringLiteral("pnlTauSq"), QStringLiteral("Tau-sq"), 9240, 960, 1005, 495);
    pnlOmega.slot(0) = panel(this, QStringLiteral("pnlOmega"), QStringLiteral("Omega"), 10560, 960, 1005, 495);
    // Rows start at level 2, so slot 1 of the panel and spin button arrays is never filled here
    // and must not be used. The hidden boxes above do have all five slots.
    for (int k = 2; k <= 4; ++k) {
        pnlUnit.slot(k) = panel(this, QStringLiteral("pnlUnit"), {}, 360, 0, 1500, 375);
        pnlWidth.slot(k) = panel(this, QStringLiteral("pnlWidth"), {}, 2040, 0, 1005, 375);
        pnlExample.slot(k) = panel(this, QStringLiteral("pnlExample"), {}, 3240, 0, 1500, 375);
        pnlTauSq.slot(k) = panel(this, QStringLiteral("pnlTauSq"), {}, 9240, 0, 1005, 375);
        pnlOmega.slot(k) = panel(this, QStringLiteral("pnlOmega"), {}, 10560, 0, 1005, 375);
        // Ties a spin button array to the cell that hosts its buttons and to the name SpinCell
        // expects. The cells of level k must be created before the list below, which reads their
        // pointers.
        struct S {
            VarLevels<SpinButton> &arr;
            CaptionPanel *host;
            const char *name;
        };
        for (const S &s : {S{spnDRange, pnlWidth(k), "spnDRange"}, S{spnTauSq, pnlTauSq(k), "spnTauSq"},
                           S{spnOmega, pnlOmega(k), "spnOmega"}}) {
            const QString name = QString::fromLatin1(s.name);
            auto *b = new SpinButton(s.host, name);
            Move(b, 0, 0, 255, 375);
            s.arr.slot(k) = b;
            // The name is captured as a QString copy, because the list entry it came from is gone
            // once the loop ends.
            connect(b, &SpinButton::SpinUp, this, [this, name, k] { m_design.SpinCell(name, k, 1); });
            connect(b, &SpinButton::SpinDown, this, [this, name, k] { m_design.SpinCell(name, k, -1); });
        }
    }
    msg.build(this);
    Layout();
}

void frmDisplayTauSq::Layout()
{
    const int L = std::clamp(m_design.NumLevels, 2, 4);
    // Says which column is the entry column: 1 for tau-squared, 2 for the span and 3 for omega.
    // The other two columns show no spin buttons.
    const int mode = m_design.TauSqMetric;
    // Rows are shown only for levels above the one where randomization takes place, and never for
    // level 1. With four levels and RandomizedAt 2, first is 3, so levels 3 and 4 are shown.
    const int first = std::max(m_design.RandomizedAt + 1, 2);
    for (int k = 2; k <= 4; ++k) {
        const bool on = k <= L && k >= first;
        for (QWidget *w : {static_cast<QWidget *>(pnlUnit(k)), static_cast<QWidget *>(pnlWidth(k)),
                           static_cast<QWidget *>(pnlExample(k)), static_cast<QWidget *>(pnlTauSq(k)),
                           static_cast<QWidget *>(pnlOmega(k))}) {
            w->setVisible(on);
            if (on)
                setTop(w, RowTop(k, L));
        }
        if (on)
            pnlUnit(k)->setCaption(m_design.LevelNames[k - 1]);
        // Only the entry column can be stepped.
        spnTauSq(k)->setVisible(mode == 1);
        spnDRange(k)->setVisible(mode == 2);
        spnOmega(k)->setVisible(mode == 3);
    }
    // With three levels and RandomizedAt 3, first is 4, and the loop above has already hidden all
    // rows. Going on would compute a row top of 1000, which lies inside the header row, and so a
    // window that is too low.
    if (m_design.RandomizedAt >= L)
        return; // no blocked level: the layout keeps what it had
    // The omega column starts at 10560, so the narrower window cuts it off and the wider one, used
    // when omega is entered, has room for it.
    const int width = mode == 3 ? 11935 : 10600;
    // The lowest visible row is that of level first, not level 1 as in the ICC window. With four
    // levels and first at 3 that row sits at 2200, which gives a height of 3960.
    const int height = RowTop(first, L) + 800 + 360 + 600;
    setWindowTitle(QStringLiteral("  Variation in effect sizes across blocks"));
    Move(this, Left(this), Top(this), width, height);
    msg.place(height + 1000, width);
    msg.pnlMsgOuter->hide();
    m_design.TauWindowBaseHeight = height;
}

// Leaves mode 3 before SynchForms runs, as the ICC window does, and hides the window if that call
// has not.
void frmDisplayTauSq::closeEvent(QCloseEvent *e)
{
    e->ignore();
    if (m_design.TauViewMode == 3)
        m_design.TauViewMode = 2;
    m_design.SynchForms(5, 1);
    if (isVisible())
        hide();
}

// Escape takes the same path as the close box, so the view mode is updated as well.
void frmDisplayTauSq::reject() { close(); }

// ------------------------------------------------- effect-size problem window

frmProblemES::frmProblemES(Design &design) : SatelliteForm(design, 16, QStringLiteral("Problem with effect size"))
{
    // CustomizeWindowHint turns off the default title bar buttons, which leaves a title without a
    // close box. setWindowFlags replaces the whole set of flags, so it has to come before
    // keepOnTop.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    keepOnTop();
    Move(this, 0, 0, 6645, 3540);
    pnlErrESTitle = panel(this, QStringLiteral("pnlErrESTitle"), {}, 360, 120, 5880, 405);
    pnlErrESTitle->setFlat(true);
    pnlErrESTitle->setBold(true);
    Line1 = new QFrame(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::HLine);
    Move(Line1, 360, 600, 5880, 30);
    pnlErrES = panel(this, QStringLiteral("pnlErrES"), {}, 360, 840, 5880, 2655);
    pnlErrES->setFlat(true);
    pnlErrES->setAlignment(0);
}

// Only the program closes this window (through the window manager).
void frmProblemES::closeEvent(QCloseEvent *e) { e->ignore(); }
// Left empty so that Escape does not hide the notice either.
void frmProblemES::reject() {}

// ------------------------------------------------------------ delta dialog

frmDelta::frmDelta(Design &design) : SatelliteForm(design, 23, QStringLiteral("Risk limits for odds ratio"))
{
    keepOnTop();
    Move(this, 0, 0, 6765, 4365);
    SSPanel3 = panel(this, QStringLiteral("SSPanel3"), {}, 240, 120, 6165, 400);
    SSPanel3->setFlat(true);
    SSPanel1 = panel(this, QStringLiteral("SSPanel1"), {}, 240, 720, 4500, 700);
    SSPanel1->setFlat(true);
    SSPanel1->setAlignment(0);
    txtDelta = new NumBox(this, QStringLiteral("txtDelta"));
    txtDelta->setFmtDecDigits(4);
    // Must be set before GoDisplay at the end of the constructor, which reads this box to compose
    // the texts.
    txtDelta->setValue(variance::StartDelta);
    Move(txtDelta, 4980, 840, 1200, 375);
    SSPanel2 = panel(this, QStringLiteral("SSPanel2"), {}, 240, 1560, 6165, 1800);
    SSPanel2->setFlat(true);
    SSPanel2->setAlignment(0);
    cmdHelp = button(this, QStringLiteral("cmdHelp"), QStringLiteral("Help"), 240, 3480, 1200, 420);
    cmdHelp->setDefault(true);
    // The array index is what Command1_Click receives: 0 for "Ok" and 1 for "Apply".
    Command1[1] = button(this, QStringLiteral("Command1"), QStringLiteral("Apply"), 3840, 3480, 1200, 420);
    Command1[0] = button(this, QStringLiteral("Command1"), QStringLiteral("Ok"), 5160, 3480, 1200, 420);
    connect(Command1[0], &QPushButton::clicked, this, [this] { Command1_Click(0); });
    connect(Command1[1], &QPushButton::clicked, this, [this] { Command1_Click(1); });
    connect(cmdHelp, &QPushButton::clicked, this, [] {
        const QString path = QCoreApplication::applicationDirPath()
                             + QStringLiteral("/PDF-Files/Setting limits for range of risk.pdf");
        ui().shellOpen(QUrl::fromLocalFile(path).toString());
    });
    // Qt sends textEdited for typing and not for text set by the program. While the user types,
    // the lower panel shows the in-process text, and it stays there until GoDisplay writes the
    // consequences back.
    connect(txtDelta, &QLineEdit::textEdited, this,
            [this] { SSPanel2->setCaption(QString::fromStdString(variance::DeltaInProcessText())); });
    GoDisplay();
}

// Composes the title and all three panels from the number now in the box, so the box has to hold
// the accepted value before this is called.
void frmDelta::GoDisplay()
{
    const variance::DeltaTexts t = variance::GoDisplay(txtDelta->Value());
    setWindowTitle(QString::fromStdString(t.Title));
    SSPanel3->setCaption(QString::fromStdString(t.OddsRatioOnly));
    SSPanel1->setCaption(QString::fromStdString(t.Instruction));
    SSPanel2->setCaption(QString::fromStdString(t.Consequences));
}

// Shared by both buttons, the close box and Escape. ApplyDelta decides what value is kept, whether
// a message is due and whether the dialog hides; this method carries that out.
void frmDelta::Command1_Click(int index)
{
    const variance::DeltaApplyResult r = variance::ApplyDelta(txtDelta->Value(), index);
    // The kept value can differ from the typed one, so it goes back into the box before GoDisplay
    // reads it.
    txtDelta->setValue(r.Delta);
    if (m_design.ActiveBar1)
        if (Tool *t = m_design.ActiveBar1->tool(QStringLiteral("popOptions"), QStringLiteral("gfrmDelta")))
            t->setCaption(QString::fromStdString(r.MenuCaption));
    GoDisplay();
    // The design is refreshed before the message appears, so the results behind the message
    // already reflect the kept value.
    m_design.DoRefresh(-1);
    if (r.ResetMessage)
        MsgBox(QString::fromStdString(*r.ResetMessage), MsgButtons::OK, MsgIcon::None,
               QCoreApplication::applicationName());
    if (r.Hide)
        m_design.SynchForms(23, 1);
}

// The close box acts as "Ok": the dialog is hidden, never unloaded.
void frmDelta::closeEvent(QCloseEvent *e)
{
    e->ignore();
    Command1_Click(0);
}

// Escape counts as "Ok" and not as cancel: the typed value is applied, not dropped.
void frmDelta::reject() { Command1_Click(0); }

// ---------------------------------------------------------- risk limits sheet

frmLimits::frmLimits(Design &design) : QDialog(&design), m_design(design)
{
    setObjectName(QStringLiteral("frmLimits"));
    setWindowTitle(QStringLiteral("Form6"));
    SetAlwaysOnTop(this, -1);
    Move(this, 0, 0, 16035, 4425);
    // Holds a reference to the member array, so the boxes created in the loop below land in the
    // form's own fields.
    struct Col {
        VarLevels<NumBox> &arr;
        const char *name;
        const char *header;
    };
    const Col cols[] = {{txtLL, "txtLL", "Lower"},       {txtUL, "txtUL", "Upper"},
                        {txtVariance, "txtVariance", "Variance"}, {txtICC, "txtICC", "ICC"},
                        {txtSpan, "txtSpan", "SPAN"},     {txtTauSq, "txtTauSq", "TauSq"},
                        {txtDRange, "txtDRange", "Span"}, {txtOmega, "txtOmega", "Omega"}};
    // Each column is 1300 wide and starts 1440 after the one before, so the eighth starts at 11880
    // and ends at 13180, clear of the buttons at 14400.
    int left = 1800;
    for (const Col &c : cols) {
        panel(this, QStringLiteral("SSPanel2"), QString::fromLatin1(c.header), left, 240, 1300, 375);
        for (int k = 2; k <= 4; ++k) {
            auto *b = new NumBox(this, QString::fromLatin1(c.name));
            b->setFmtDecDigits(4);
            // Higher levels stand higher on the sheet: level 4 at 720, level 3 at 1200 and level 2
            // at 1680.
            Move(b, left, 720 + 480 * (4 - k), 1300, 375);
            c.arr.slot(k) = b;
        }
        left += 1440;
    }
    // Level 1 has a span but none of the other values, so its single box is added by hand one row
    // below level 2, at 2160. It takes its left edge from txtSpan(2), which must already be
    // placed.
    txtSpan.slot(1) = new NumBox(this, QStringLiteral("txtSpan"));
    txtSpan(1)->setFmtDecDigits(4);
    Move(txtSpan(1), Left(txtSpan(2)), 720 + 480 * 3, 1300, 375);
    for (int k = 2; k <= 4; ++k)
        SSPanel1.slot(k) = panel(this, QStringLiteral("SSPanel1"), QStringLiteral("Level ") + QString::number(k),
                                 240, 720 + 480 * (4 - k), 1400, 375);
    // Adds one box with its header under the level rows, for values that belong to the whole
    // design and not to a level.
    auto single = [this](const char *name, const char *header, int l) {
        panel(this, QStringLiteral("SSPanel2"), QString::fromLatin1(header), l, 3000, 1300, 375);
        auto *b = new NumBox(this, QString::fromLatin1(name));
        b->setFmtDecDigits(4);
        Move(b, l, 3420, 1300, 375);
        return b;
    };
    txtRD = single("txtRD", "RD", 1800);
    txtOR = single("txtOR", "OR", 3240);
    txtDW = single("txtDW", "dW", 4680);
    txtDT = single("txtDT", "dT", 6120);
    Command2 = button(this, QStringLiteral("Command2"), QStringLiteral("Range"), 14400, 240, 1300, 420);
    Command3 = button(this, QStringLiteral("Command3"), QStringLiteral("Limits"), 14400, 780, 1300, 420);
    Command1 = button(this, QStringLiteral("Command1"), QStringLiteral("Command1"), 14400, 2400, 1300, 420);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    // Only the lower and upper limits are read back from the sheet. The other boxes just display
    // values, and typing in them changes nothing in the model.
    for (int k = 2; k <= 4; ++k) {
        connect(txtLL(k), &NumBox::valueChanged, this, [this, k] { typed(k); });
        connect(txtUL(k), &NumBox::valueChanged, this, [this, k] { typed(k); });
    }
    ShowLimits();
}

// Copies the limits from the model into the boxes. While it runs, a row can hold a new lower limit
// beside an old upper one; m_filling makes typed ignore changes in that time, so such a mixed pair
// is not stored.
void frmLimits::ShowLimits()
{
    const variance::RiskLimits &lim = m_design.variance().model.icc.Limits;
    m_filling = true;
    for (int k = 2; k <= 4; ++k) {
        txtLL(k)->setValue(lim.txtLL[k]);
        txtUL(k)->setValue(lim.txtUL[k]);
        txtVariance(k)->setValue(lim.txtVariance[k]);
    }
    m_filling = false;
}

// What is typed goes straight into the model; the next refresh checks it.
void frmLimits::typed(int level)
{
    if (m_filling)
        return;
    variance::RiskLimits &lim = m_design.variance().model.icc.Limits;
    // The two limits of a level are handed over as a pair. If the pair is refused, the boxes are
    // filled again from the model, so the sheet does not go on showing numbers the model does not
    // hold.
    if (!variance::StoreTypedLimit(lim, level, txtLL(level)->Value(), txtUL(level)->Value()))
        ShowLimits();
}

// Refreshes first and copies afterwards, so the sheet shows the results of the current limits. The
// boxes hold copies and do not follow later changes until the button is pressed again.
void frmLimits::Command1_Click()
{
    Design &d = m_design;
    d.DoRefresh(-1);
    txtSpan(1)->setValue(d.txtMRange(1)->Value());
    for (int i = 2; i <= 4; ++i) {
        txtSpan(i)->setValue(d.txtMRange(i)->Value());
        txtICC(i)->setValue(d.txtICC(i)->Value());
        txtTauSq(i)->setValue(d.txtTauSq(i)->Value());
        txtDRange(i)->setValue(d.txtDRange(i)->Value());
        txtOmega(i)->setValue(d.txtOmega(i)->Value());
    }
    txtOR->setValue(d.txtOR->Value());
    txtRD->setValue(d.txtRD->Value());
    // dT and dW come from the power steps' scale conversions once they are on the window.
}

// Bold type marks the active choice, so both buttons are set on each click. The mode must be
// stored before DoRefresh, or the refresh would still run with the previous one.
void frmLimits::Command2_Click()
{
    QFont f = Command2->font();
    f.setBold(true);
    Command2->setFont(f);
    f.setBold(false);
    Command3->setFont(f);
    m_design.RiskRangeMode = 1;
    m_design.DoRefresh(-1);
}

// The counterpart of Command2_Click: it moves the bold type to the other button and selects mode
// 2.
void frmLimits::Command3_Click()
{
    QFont f = Command3->font();
    f.setBold(true);
    Command3->setFont(f);
    f.setBold(false);
    Command2->setFont(f);
    m_design.RiskRangeMode = 2;
    m_design.DoRefresh(-1);
}

// The close box hides the sheet; the typed limits stay in the model.
void frmLimits::closeEvent(QCloseEvent *e)
{
    e->ignore();
    hide();
}

// ---------------------------------------------------------------- work sheets

frmSpreadSheet::frmSpreadSheet(QWidget *owner, const QString &name, const QString &caption) : QDialog(owner)
{
    setObjectName(name);
    setWindowTitle(caption);
    Move(this, 120, 450, 16905, 3795);
    VS = new QTableWidget(7, 1, this);
    VS->setObjectName(QStringLiteral("VS"));
    VS->horizontalHeader()->hide();
    VS->verticalHeader()->hide();
    VS->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Move(VS, 0, 0, 19095, 3735);
}

// Shows at most the first seven rows of the sheet, so a sheet of twelve loses its last five here.
// It can be called again at any time, and the table follows the new size.
void frmSpreadSheet::Fill(const variance::WorkSheet &sheet)
{
    const int rows = std::min(sheet.Rows(), 7);
    // Holds back repainting while the cells are filled, and must be switched on again at the end
    // or the table would stay frozen.
    VS->setUpdatesEnabled(false);
    VS->setRowCount(rows);
    // Both counts are set before any item is added, because QTableWidget does not accept an item
    // outside its range.
    VS->setColumnCount(sheet.Cols());
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < sheet.Cols(); ++c) {
            const QString text = QString::fromStdString(sheet.DisplayText(r, c));
            QTableWidgetItem *item = VS->item(r, c);
            // Cells start without an item, including those added when the table grows. The table
            // owns an item once it is set, so later calls reuse it.
            if (!item) {
                item = new QTableWidgetItem;
                VS->setItem(r, c, item);
            }
            // Skips cells whose text is unchanged, which spares needless change signals when the
            // sheet is filled repeatedly.
            if (item->text() != text)
                item->setText(text);
        }
    VS->setUpdatesEnabled(true);
}

// Hiding keeps the table and its items, so Fill can go on updating the sheet while it is off
// screen.
void frmSpreadSheet::closeEvent(QCloseEvent *e)
{
    e->ignore();
    hide();
}

// Adds nothing but its object name and caption; the table and the filling come from the base
// class.
frmSpreadICC::frmSpreadICC(QWidget *owner) : frmSpreadSheet(owner, QStringLiteral("frmSpreadICC"), QStringLiteral("Form4")) {}

frmSpreadTauSq::frmSpreadTauSq(QWidget *owner)
    : frmSpreadSheet(owner, QStringLiteral("frmSpreadTauSq"), QStringLiteral("Form5"))
{
}

// ------------------------------------------------------- control-group mean

frmSetMean::frmSetMean(Design &design) : SatelliteForm(design, 24, QStringLiteral("Set control-group mean"), 0)
{
    keepOnTop();
    Move(this, 0, 0, 6400, 3400);
    // Gives the text panels a common flat look. A panel that differs is adjusted after the call,
    // as pnlTitle and pnlAnnotate are.
    auto label = [this](const char *name, int l, int t, int w, int h) {
        CaptionPanel *p = panel(this, QString::fromLatin1(name), {}, l, t, w, h);
        p->setFlat(true);
        p->setAlignment(1);
        return p;
    };
    pnlTitle = label("pnlTitle", 240, 120, 5900, 405);
    pnlTitle->setBold(true);
    pnlMean = label("pnlMean", 240, 640, 3600, 375);
    pnlSpan = label("pnlSpan", 240, 1120, 3600, 375);
    pnlAnnotate = label("pnlAnnotate", 240, 1600, 5900, 700);
    pnlAnnotate->setAlignment(0);
    txtMean = new NumBox(this, QStringLiteral("txtMean"));
    Move(txtMean, 4000, 640, 1400, 375);
    txtSpan = new NumBox(this, QStringLiteral("txtSpan"));
    Move(txtSpan, 4000, 1120, 1400, 375);
    QPushButton *ok = button(this, QStringLiteral("Command2"), QStringLiteral("Ok"), 4700, 2500, 1400, 420);
    // The focused "Ok" takes the Enter key, as the dialog opens with it focused.
    ok->setAutoDefault(true);
    // Carries the same number as the button's slot in Command2, so the index can be read from the
    // widget alone.
    ok->setProperty("Index", 1);
    Command2.slot(1) = ok;
}
