/*
 * Builds the subsystem's secondary windows and carries their input to the study. Values go out
 * through the VariancePort or straight into the variance model, and a refresh through the port
 * follows when the main window must catch up. Closing is mostly turned into hiding, so that
 * controls and typed values survive until the window is wanted again. The constructors place
 * controls in twips and connect signals to the click methods, which can also be called directly.
 * The two work sheets only display what they are given.
 */
#include "varianceforms.h"

#include "formparts.h"
#include "varianceparts.h"
#include "variancewindows.h"

#include "engine/Scales.h"
#include "app/variance/meandialog.h"
#include "app/variance/risklimits.h"
#include "forms/geometry.h"
#include "host/alwaysontop.h"
#include "ui/ui.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QUrl>

using namespace tw;
using varforms::button;
using varforms::panel;
using Box = VariancePort::Box;

// ------------------------------------------------- effect-size problem window

frmProblemES::frmProblemES(QWidget *parent) : SatelliteForm(parent, tw::WindowId::frmProblemES, QStringLiteral("Problem with effect size"))
{
    // CustomizeWindowHint drops the default title bar buttons, so only the title is left and there
    // is no close box.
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
// Escape in a dialog ends in reject(), so the empty body keeps that key from hiding the window.
void frmProblemES::reject() {}

// ------------------------------------------------------------ delta dialog

frmDelta::frmDelta(QWidget *parent, VariancePort &port)
    : SatelliteForm(parent, tw::WindowId::frmDelta, QStringLiteral("Risk limits for odds ratio")), m_port(port)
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
    // Must be set before GoDisplay at the end of the constructor, which builds the texts from this
    // box.
    txtDelta->setValue(variance::StartDelta);
    Move(txtDelta, 4980, 840, 1200, 375);
    SSPanel2 = panel(this, QStringLiteral("SSPanel2"), {}, 240, 1560, 6165, 1800);
    SSPanel2->setFlat(true);
    SSPanel2->setAlignment(0);
    cmdHelp = button(this, QStringLiteral("cmdHelp"), QStringLiteral("Help"), 240, 3480, 1200, 420);
    cmdHelp->setDefault(true);
    // Index 1 is the left button and index 0 the right one; the index is what Command1_Click uses
    // to tell them apart.
    Command1[1] = button(this, QStringLiteral("Command1"), QStringLiteral("Apply"), 3840, 3480, 1200, 420);
    Command1[0] = button(this, QStringLiteral("Command1"), QStringLiteral("Ok"), 5160, 3480, 1200, 420);
    connect(Command1[0], &QPushButton::clicked, this, [this] { Command1_Click(0); });
    connect(Command1[1], &QPushButton::clicked, this, [this] { Command1_Click(1); });
    // The help opener reports a missing document.
    connect(cmdHelp, &QPushButton::clicked, this,
            [this] { m_port.ShowdPDF(QStringLiteral("Setting limits for range of risk")); });
    // textEdited comes from typing and not from text set by the program, so writing a value back
    // does not bring up the in-process text.
    connect(txtDelta, &QLineEdit::textEdited, this,
            [this] { SSPanel2->setCaption(QString::fromStdString(variance::DeltaInProcessText())); });
    GoDisplay();
}

void frmDelta::GoDisplay()
{
    // Title and all three panels are derived from the value now in the box, so this has to run
    // again after each change by the program; it also replaces the in-process text.
    const variance::DeltaTexts t = variance::GoDisplay(txtDelta->Value());
    setWindowTitle(QString::fromStdString(t.Title));
    SSPanel3->setCaption(QString::fromStdString(t.OddsRatioOnly));
    SSPanel1->setCaption(QString::fromStdString(t.Instruction));
    SSPanel2->setCaption(QString::fromStdString(t.Consequences));
}

void frmDelta::Command1_Click(int index)
{
    // ApplyDelta decides the value that counts, and the box is overwritten with it before anything
    // is displayed. The menu caption, the texts and the refresh then follow from the same value.
    // The reset message comes after the refresh, so the user reads it with the windows already
    // updated, and hiding comes last.
    const variance::DeltaApplyResult r = variance::ApplyDelta(txtDelta->Value(), index);
    txtDelta->setValue(r.Delta);
    m_port.SetMainToolCaption(QStringLiteral("popOptions"), QStringLiteral("gfrmDelta"),
                              QString::fromStdString(r.MenuCaption));
    GoDisplay();
    m_port.DoRefresh(-1);
    if (r.ResetMessage)
        MsgBox(QString::fromStdString(*r.ResetMessage), MsgButtons::OK, MsgIcon::None,
               QCoreApplication::applicationName());
    // The result, not the index, decides whether the dialog goes away.
    if (r.Hide)
        m_port.SynchForms(tw::WindowId::frmDelta, 1);
}

// The close box acts as "Ok": the dialog is hidden, never unloaded.
void frmDelta::closeEvent(QCloseEvent *e)
{
    // The event is refused first, so that the window is not closed by Qt; Command1_Click then
    // applies the value and hides the window when the result says so.
    e->ignore();
    Command1_Click(0);
}

// Escape therefore applies the typed value as the Ok button does; it does not cancel.
void frmDelta::reject() { Command1_Click(0); }

// ---------------------------------------------------------- risk limits sheet

frmLimits::frmLimits(variance::VarianceWindows &windows) : QDialog(windows.port().mainWindow()), m_windows(windows)
{
    setObjectName(QStringLiteral("frmLimits"));
    setWindowTitle(QStringLiteral("Form6"));
    SetAlwaysOnTop(this, -1);
    Move(this, 0, 0, 16035, 4425);
    struct Col {
        VarLevels<NumBox> &arr;
        const char *name;
        const char *header;
    };
    // Each row ties a control array to its object name and column header, so the loop below can
    // build eight columns alike. The references point at the members, so filling a slot fills the
    // member.
    const Col cols[] = {{txtLL, "txtLL", "Lower"},       {txtUL, "txtUL", "Upper"},
                        {txtVariance, "txtVariance", "Variance"}, {txtICC, "txtICC", "ICC"},
                        {txtSpan, "txtSpan", "SPAN"},     {txtTauSq, "txtTauSq", "TauSq"},
                        {txtDRange, "txtDRange", "Span"}, {txtOmega, "txtOmega", "Omega"}};
    int left = 1800;
    for (const Col &c : cols) {
        panel(this, QStringLiteral("SSPanel2"), QString::fromLatin1(c.header), left, 240, 1300, 375);
        // Level 4 is at the top: its boxes lie at 720, those of level 3 at 1200 and those of level
        // 2 at 1680.
        for (int k = 2; k <= 4; ++k) {
            auto *b = new NumBox(this, QString::fromLatin1(c.name));
            b->setFmtDecDigits(4);
            Move(b, left, 720 + 480 * (4 - k), 1300, 375);
            c.arr.slot(k) = b;
        }
        // Boxes are 1300 wide, which leaves a gap of 140. The eighth column starts at 11880 and
        // ends at 13180, short of the buttons at 14400.
        left += 1440;
    }
    // Only the span has a level 1 box. It goes at 2160, one row below level 2, and takes its left
    // edge from the level 2 box, which must exist by now.
    txtSpan.slot(1) = new NumBox(this, QStringLiteral("txtSpan"));
    txtSpan(1)->setFmtDecDigits(4);
    Move(txtSpan(1), Left(txtSpan(2)), 720 + 480 * 3, 1300, 375);
    for (int k = 2; k <= 4; ++k)
        SSPanel1.slot(k) = panel(this, QStringLiteral("SSPanel1"), QStringLiteral("Level ") + QString::number(k),
                                 240, 720 + 480 * (4 - k), 1400, 375);
    // Makes a header with its box below and returns the box, for the figures that have no level.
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
    // Only the two limits are input. The variance is filled from the model, and the other boxes
    // are written by Command1_Click.
    for (int k = 2; k <= 4; ++k) {
        connect(txtLL(k), &NumBox::valueChanged, this, [this, k] { typed(k); });
        connect(txtUL(k), &NumBox::valueChanged, this, [this, k] { typed(k); });
    }
    ShowLimits();
}

void frmLimits::ShowLimits()
{
    const variance::RiskLimits &lim = m_windows.model().icc.Limits;
    // Setting a box can emit valueChanged, which would call typed() with one limit new and the
    // other still old. The flag holds typed() off until all levels are filled, so the model is not
    // overwritten with such a mix.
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
    variance::RiskLimits &lim = m_windows.model().icc.Limits;
    // Both limits of the level are handed over together, whichever was typed. When the pair is not
    // taken as typed, the boxes are filled again from the model, so screen and model agree.
    if (!variance::StoreTypedLimit(lim, level, txtLL(level)->Value(), txtUL(level)->Value()))
        ShowLimits();
}

void frmLimits::Command1_Click()
{
    VariancePort &p = m_windows.port();
    // The refresh is asked for before the boxes are read, since the sheet only copies what the
    // main window holds and does not follow it by itself.
    p.DoRefresh(-1);
    txtSpan(1)->setValue(p.BoxValue(Box::MRange, 1));
    for (int i = 2; i <= 4; ++i) {
        txtSpan(i)->setValue(p.BoxValue(Box::MRange, i));
        txtICC(i)->setValue(p.BoxValue(Box::ICC, i));
        txtTauSq(i)->setValue(p.BoxValue(Box::TauSq, i));
        txtDRange(i)->setValue(p.BoxValue(Box::DRange, i));
        txtOmega(i)->setValue(p.BoxValue(Box::Omega, i));
    }
    txtOR->setValue(p.BoxValue(Box::OR));
    txtRD->setValue(p.BoxValue(Box::RD));
    // These two figures are not copied from boxes; they are worked out from the study as read at
    // this point.
    const tw::DesignInputs in = p.ReadStudy().engine;
    txtDT->setValue(tw::GetDT(in));
    txtDW->setValue(tw::GetDW(in));
}

void frmLimits::Command2_Click()
{
    // Bold marks the mode in force. The font is set on both buttons, so the mark moves and is
    // never on the two at once.
    QFont f = Command2->font();
    f.setBold(true);
    Command2->setFont(f);
    f.setBold(false);
    Command3->setFont(f);
    // The mode is set before the refresh so that the refresh can use it.
    m_windows.port().SetRiskRangeMode(1);
    m_windows.port().DoRefresh(-1);
}

void frmLimits::Command3_Click()
{
    // The mirror of Command2_Click: bold moves to this button and the mode becomes 2.
    QFont f = Command3->font();
    f.setBold(true);
    Command3->setFont(f);
    f.setBold(false);
    Command2->setFont(f);
    m_windows.port().SetRiskRangeMode(2);
    m_windows.port().DoRefresh(-1);
}

// The close box hides the sheet; the typed limits stay in the model.
void frmLimits::closeEvent(QCloseEvent *e)
{
    // Without ignore() Qt would go on to close the dialog itself.
    e->ignore();
    hide();
}

// ---------------------------------------------------------------- work sheets

frmSpreadSheet::frmSpreadSheet(QWidget *owner, const QString &name, const QString &caption, int width)
    : QDialog(owner)
{
    setObjectName(name);
    setWindowTitle(caption);
    SetAlwaysOnTop(this, -1);
    Move(this, 120, 450, width, 3795);
    // The size is only a start; Fill sets rows and columns to suit the sheet.
    VS = new QTableWidget(7, 1, this);
    VS->setObjectName(QStringLiteral("VS"));
    VS->horizontalHeader()->hide();
    VS->verticalHeader()->hide();
    VS->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Move(VS, 0, 0, 19095, 3735);
}

void frmSpreadSheet::Fill(const variance::WorkSheet &sheet)
{
    // A sheet with 5 rows shows 5, and one with 20 shows the first 7.
    const int rows = std::min(sheet.Rows(), 7);
    // Repainting is off while cells change, so the grid is drawn once at the end; each path must
    // reach the call that turns it on again.
    VS->setUpdatesEnabled(false);
    VS->setRowCount(rows);
    VS->setColumnCount(sheet.Cols());
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < sheet.Cols(); ++c) {
            const QString text = QString::fromStdString(sheet.DisplayText(r, c));
            QTableWidgetItem *item = VS->item(r, c);
            // A cell has no item until one is set. New items belong to the table, which deletes
            // them, and existing ones are used again on later fills.
            if (!item) {
                item = new QTableWidgetItem;
                VS->setItem(r, c, item);
            }
            // Comparing first avoids change signals and repaint work for cells that hold the right
            // text already.
            if (item->text() != text)
                item->setText(text);
        }
    VS->setUpdatesEnabled(true);
}

void frmSpreadSheet::closeEvent(QCloseEvent *e)
{
    // Hidden and not destroyed, so a later Fill still has a grid to write to.
    e->ignore();
    hide();
}

frmSpreadICC::frmSpreadICC(QWidget *owner)
    : frmSpreadSheet(owner, QStringLiteral("frmSpreadICC"), QStringLiteral("Form4"), 16905)
{
}

frmSpreadTauSq::frmSpreadTauSq(QWidget *owner)
    : frmSpreadSheet(owner, QStringLiteral("frmSpreadTauSq"), QStringLiteral("Form4"), 9375)
{
}

// ------------------------------------------------------- control-group mean

frmSetMean::frmSetMean(QWidget *parent, VariancePort &port)
    : SatelliteForm(parent, tw::WindowId::frmSetMean, QStringLiteral("Set control-group mean"), 0), m_port(port)
{
    // Unlike the effect-size problem window, this dialog has a close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    keepOnTop();
    // Sets the size only; the position the window already has is passed back in.
    Move(this, Left(this), Top(this), 7140, 3975);
    auto label = [this](const char *name, int l, int t, int w, int h) {
        CaptionPanel *p = panel(this, QString::fromLatin1(name), {}, l, t, w, h);
        p->setFlat(true);
        p->setAlignment(1);
        return p;
    };
    pnlTitle = label("pnlTitle", 240, 0, 6700, 615);
    pnlTitle->setBold(true);
    new RuleLine(pnlTitle, QStringLiteral("Line1"), 0, 0, 6600, 600);
    pnlMean = label("pnlMean", 240, 600, 6855, 600);
    pnlSpan = label("pnlSpan", 240, 1200, 6735, 600);
    pnlAnnotate = label("pnlAnnotate", 240, 3120, 6705, 600);
    pnlAnnotate->setAlignment(0);
    // The box is a child of its panel, so its position counts from the panel's corner: 240 here is
    // 840 in the dialog.
    txtMean = new NumBox(pnlMean, QStringLiteral("txtMean"));
    Move(txtMean, 5000, 240, 1575, 375);
    txtSpan = new NumBox(pnlSpan, QStringLiteral("txtSpan"));
    Move(txtSpan, 5000, 120, 1575, 375);
    new RuleLine(this, QStringLiteral("Line2"), 0, 240, 6940, 2040);
    const char *captions[2][2] = {{"< Decimals", "Decimals >"}, {"Apply", "Ok"}};
    const int lefts[2][2] = {{120, 1200}, {4440, 5640}};
    const int widths[2] = {1095, 1215};
    // Group 0 holds the decimals buttons and group 1 Apply and Ok; i is the index within the
    // group.
    for (int g = 0; g < 2; ++g)
        for (int i = 0; i < 2; ++i) {
            QPushButton *b = button(this, QString::fromLatin1(g == 0 ? "Command1" : "Command2"),
                                    QString::fromLatin1(captions[g][i]), lefts[g][i], 2400, widths[g], 375);
            b->setProperty("Index", i);
            (g == 0 ? Command1 : Command2).slot(i) = b;
            // g and i are captured by value, as the loop variables are gone when a click arrives.
            connect(b, &QPushButton::clicked, this, [this, g, i] { g == 0 ? Command1_Click(i) : Command2_Click(i); });
        }
    // The focused "Ok" takes the Enter key, as the dialog opens with it focused.
    Command2(1)->setAutoDefault(true);
    // While the span is being typed the note carries no figure. It gets one when editing finishes,
    // by Enter or by leaving the box.
    connect(txtSpan, &QLineEdit::textEdited, this, [this] { spanNote(false); });
    connect(txtSpan, &QLineEdit::editingFinished, this, [this] { spanNote(true); });
}

void frmSetMean::spanNote(bool withValue)
{
    // An empty optional asks SpanNote for the text without a value, so no half-typed number is
    // used.
    const std::optional<double> span = withValue ? std::optional<double>(txtSpan->Value()) : std::nullopt;
    pnlAnnotate->setCaption(QString::fromStdString(
        variance::SpanNote(m_port.LevelName(1).toStdString(), m_port.LevelName(2).toStdString(), span)));
}

// Every box moves to the count one away from the main window's level-1 span.
void frmSetMean::Command1_Click(int index)
{
    // Index 0 steps down and any other index steps up. The count starts from the main window's
    // box, not the dialog's, and StepMeanDecimals has the last word on the result.
    const int n = variance::StepMeanDecimals(m_port.BoxDecimals(Box::MRange, 1), index == 0 ? -1 : 1);
    for (NumBox *b : {txtMean, txtSpan}) {
        // The value itself is rounded, not just its display: 2.46 taken to one decimal becomes
        // 2.5, and stepping back to two does not bring 2.46 back.
        b->setValue(variance::RoundedToDecimals(b->Value(), n));
        b->setFmtDecDigits(n);
    }
    // The main window's mean gets the new count and then the rounded value. For the spans only the
    // count is passed on; the span typed in the dialog waits for Command2_Click.
    m_port.SetBoxDecimals(Box::Mean, -1, n);
    m_port.SetBoxValue(Box::Mean, -1, txtMean->Value());
    // Starts at index 0 and changes only boxes that are loaded, so all span boxes in use show the
    // same number of decimals.
    for (int k = 0; k <= 4; ++k)
        if (m_port.BoxLoaded(Box::MRange, k))
            m_port.SetBoxDecimals(Box::MRange, k, n);
    m_port.DoRefresh(-1);
}

void frmSetMean::Command2_Click(int index)
{
    // Apply and Ok both write the two values, and both come before the refresh so that it sees the
    // pair together.
    m_port.SetBoxValue(Box::Mean, -1, txtMean->Value());
    m_port.SetBoxValue(Box::MRange, 1, txtSpan->Value());
    m_port.DoRefresh(-1);
    // Only Ok closes. The close box does not come through here, so values typed since the last
    // Apply are not written by it.
    if (index == 1)
        close();
}
