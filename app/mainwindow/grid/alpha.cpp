// Alpha and tails: the check marks of the band "popAlpha" and the alpha
// dialog.
#include "mainwindow/design.h"

#include "grid/model/alpha.h"
#include "commandsupport.h"
#include "frmalpha.h"

#include "forms/commandbar.h"
#include "forms/controls.h"
#include "forms/geometry.h"
#include "host/alwaysontop.h"
#include "ui/ui.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

using namespace tw;
namespace model = tw::commands;
using cmdsupport::q;

namespace {

// Clears only the fixed alpha values; the marks for tails are in the same band and stay.
void clearAlphaMarks(Design &d)
{
    for (const auto &a : model::kFixedAlphas)
        if (Tool *t = d.ActiveBar1->tool(QStringLiteral("popAlpha"), q(a.tool)))
            t->setChecked(false);
}

} // namespace

// Brings the results and the menu marks in line with the main window's alpha box. Callers put the
// value into that box first, since nothing is passed in.
void Design::AlphaApply()
{
    DoRefresh(-1);
    clearAlphaMarks(*this);
    const auto tool = model::AlphaToolFor(txtAlpha->Value());
    // An empty name means that no menu entry stands for this value, and then all the alpha marks
    // stay off.
    if (!tool.empty())
        if (Tool *t = ActiveBar1->tool(QStringLiteral("popAlpha"), q(tool)))
            t->setChecked(true);
}

void Design::TailsApply()
{
    DoRefresh(-1);
    for (auto name : model::kTailsTools)
        if (Tool *t = ActiveBar1->tool(QStringLiteral("popAlpha"), q(name)))
            t->setChecked(false);
    const auto tool = model::TailsToolFor(txtTails->Value());
    if (!tool.empty())
        if (Tool *t = ActiveBar1->tool(QStringLiteral("popAlpha"), q(tool)))
            t->setChecked(true);
}

// Opens the alpha dialog with the main window in a waiting state: the result panels show the
// in-process text and the marks are off. The ways of closing the dialog lead through AlphaApply,
// which refreshes and sets the marks again.
void Design::AlphaEdit()
{
    const QString inProcess = q(model::kInProcess);
    pnlAlphaTails->setCaption(inProcess);
    // The digits panel is shown and the graph panel hidden whichever power mode was on, so that
    // the waiting text can be seen.
    pnlPower->setVisible(true);
    pnlPower->setCaption(inProcess);
    pnlPowerOuter->setVisible(false);
    clearAlphaMarks(*this);
    // The dialog starts from the value in use. That also lets QueryUnload tell an unchanged entry
    // from an edited one.
    if (auto *dlg = FormAs<frmAlpha>(tw::WindowId::frmAlpha))
        dlg->txtAlpha->setValue(txtAlpha->Value());
    SynchForms(tw::WindowId::frmAlpha, 4);
}

// ---------------------------------------------------------------- frmAlpha

frmAlpha::frmAlpha(Design &design) : DesignForm(design, tw::WindowId::frmAlpha, QStringLiteral("Alpha"), 0)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    Move(this, 0, 0, 3600, 2100);
    setFixedSize(size());
    pnlTitle = new CaptionPanel(this, QStringLiteral("pnlTitle"));
    pnlTitle->setCaption(QStringLiteral("Enter a value for alpha"));
    Move(pnlTitle, 120, 120, 3360, 420);
    auto *label = new QLabel(QStringLiteral("Alpha"), this);
    Move(label, 240, 780, 900, 315);
    txtAlpha = new NumBox(this, QStringLiteral("txtAlpha"));
    txtAlpha->setFmtDecDigits(3);
    Move(txtAlpha, 1200, 740, 1200, 375);
    cmdOk = new QPushButton(QStringLiteral("Ok"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setDefault(true);
    cmdOk->setAutoDefault(true);
    Move(cmdOk, 1200, 1380, 1200, 420);
    connect(cmdOk, &QPushButton::clicked, this, &frmAlpha::cmdOk_Click);
    SetAlwaysOnTop(this, -1);
}

// A value that fails the check brings up its message and returns false, with the main window
// untouched. A good one goes into the main box before AlphaApply, which reads it from there.
bool frmAlpha::applyValue(double v)
{
    const model::AlphaCheck check = model::CheckAlpha(v);
    if (check != model::AlphaCheck::Ok) {
        MsgBox(q(model::AlphaMessage(check)), MsgButtons::OK, MsgIcon::Information, q(model::kAlphaTitle));
        return false;
    }
    m_design.txtAlpha->setValue(v);
    m_design.AlphaApply();
    return true;
}

void frmAlpha::cmdOk_Click()
{
    // After a refused value the dialog stays open with the entry still in it.
    if (!applyValue(txtAlpha->Value()))
        return;
    // The program's own unload.
    if (!QueryUnload(1))
        m_design.SynchForms(tw::WindowId::frmAlpha, 0);
}

// Returns true when the dialog must stay open. Mode 1 comes from the Ok button and never asks;
// mode 0 comes from closing the window and asks if the entry differs from the main window's alpha.
bool frmAlpha::QueryUnload(int unloadMode)
{
    bool cancel = false;
    // With nothing to decide, the refresh still has to run, because AlphaEdit left the waiting
    // text and cleared the marks.
    if (txtAlpha->Value() == m_design.txtAlpha->Value()) {
        m_design.AlphaApply();
    } else if (unloadMode != 1) {
        const MsgAnswer a = MsgBox(q(model::kApplyAlphaText), MsgButtons::YesNoCancel, MsgIcon::Information,
                                   q(model::kApplyAlphaTitle), 3);
        // No drops the entry but still restores the display for the old alpha. Yes keeps the
        // dialog open if the entry fails the check.
        if (a == MsgAnswer::Cancel)
            cancel = true;
        else if (a == MsgAnswer::No)
            m_design.AlphaApply();
        else if (a == MsgAnswer::Yes)
            cancel = !applyValue(txtAlpha->Value());
    }
    return cancel;
}

void frmAlpha::closeEvent(QCloseEvent *e)
{
    // The user's close box, or the owner closing it.
    e->ignore();
    // State 4 is the one AlphaEdit opens the dialog with. In any other state it is simply hidden,
    // without a question. The close event is ignored in both cases, so hiding or SynchForms takes
    // the window down and not Qt.
    if (m_design.WindowStates[slot(WindowId::frmAlpha)] != 4) {
        hide();
        return;
    }
    if (!QueryUnload(0))
        m_design.SynchForms(tw::WindowId::frmAlpha, 0);
}

// In a Qt dialog the Escape key calls reject, which would hide the window directly; going through
// close makes it pass the same questions as the close box.
void frmAlpha::reject() { close(); }
