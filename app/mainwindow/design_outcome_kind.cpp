// Outcome kind, the clearing of effect-size and variance inputs, the power
// and cost display modes, and the decimals of an input box.
#include "design.h"

#include "mainwindow/model/design_outcome.h"

#include <QPushButton>

#include "ui/ui.h"

using namespace tw;
using namespace tw::design;

// Brings the menu marks, the guide and the three type fields of the study in line with the named
// outcome. It does not ask about or clear entered values; ChooseOutcome does both before calling
// it.
void Design::SetDataType(const QString &name)
{
    DeferredAction::Group refreshOnce(layoutRefresh);
    for (const OutcomeChoice &c : outcomeChoices())
        if (Tool *t = ActiveBar1->tool(BandDesign, c.name))
            t->setChecked(false);
    const OutcomeChoice *choice = findOutcome(name);
    // A name that is not found, or a choice that does not select an outcome, leaves all these
    // marks off and the guide unchanged.
    if (choice && selectsOutcome(*choice)) {
        if (Tool *t = ActiveBar1->tool(BandDesign, choice->name))
            t->setChecked(true);
        satellites().guideMarkOutcome(choice->guideOption);
    }
    // Runs for any name, found or not, and is given the current three fields, so the new state can
    // depend on the old one.
    const OutcomeState s = applyOutcome({m_study.var.DataType, m_study.var.DType, m_study.var.BinaryType}, name);
    m_study.SetDataType(s.dataType);
    m_study.SetDType(s.dType);
    m_study.SetBinaryType(s.binaryType);
    // Comes after the three setters because Reset lays the grid out from what the study holds.
    Reset();
}

bool Design::NeedOk()
{
    return needOk(clearableInputsOf(ReadStudy()));
}

// Puts the neutral values into the input boxes. They come in the same structure that NeedOk
// examines, so a new clearable input has to be added in both places.
void Design::ClearVals()
{
    const ClearableInputs n = neutralInputs();
    txtd->setValue(n.d);
    txtRD->setValue(n.rd);
    txtOR->setValue(n.oddsRatio);
    txtPrev->setValue(n.prev);
    for (int i = 1; i <= 4; ++i) {
        txtICC(i)->setValue(n.icc[i]);
        // Zero for all four levels; level 1 gets its own neutral value after the loop, and setting
        // it earlier would be overwritten here.
        txtMRange(i)->setValue(0);
        txtTauSq(i)->setValue(n.tauSq[i]);
        txtDRange(i)->setValue(n.dRange[i]);
        txtOmega(i)->setValue(n.omega[i]);
        txtQ(i)->setValue(n.q[i]);
        txtRsq(i)->setValue(n.rsq[i]);
    }
    txtMRange(1)->setValue(n.mRange[1]);
}

// Choosing the outcome that is already checked returns at once and so keeps the entered values.
// Otherwise values are cleared only after consent, or without a question when NeedOk finds nothing
// to ask about.
void Design::ChooseOutcome(const QString &name)
{
    if (Tool *t = ActiveBar1->tool(BandDesign, name); t && t->Checked())
        return;
    if (NeedOk()) {
        SuspendForms(1);
        const MsgAnswer a = MsgBox(ClearValsText, MsgButtons::OKCancel, MsgIcon::None, ClearValsTitle);
        // Restored before the answer is looked at, so the Cancel path does not leave the forms
        // suspended.
        RestoreForms(1);
        if (a != MsgAnswer::OK)
            return;
    }
    DeferredAction::Group refreshOnce(layoutRefresh);
    ClearVals();
    SetDataType(name);
}

void Design::EditGroupNames()
{
    SynchForms(tw::WindowId::frmGroupNames, 4);
    satellites().scenariosFillGroupNames();
}

void Design::EditMean()
{
    SynchForms(tw::WindowId::frmSetMean, 4);
    satellites().varianceFillMeanDialog();
}

namespace {

// A result as digits (mode 1) or as a bar (mode 2): its two toolbar buttons
// and its two panels follow; any other mode changes nothing.
void showResultAs(int mode, CommandBar *bar, const QString &graphTool, const QString &digitsTool, QWidget *digits,
                  QWidget *graph)
{
    if (mode != 1 && mode != 2)
        return;
    if (Tool *t = bar->tool(BandToolbar, graphTool))
        t->setChecked(mode == 2);
    if (Tool *t = bar->tool(BandToolbar, digitsTool))
        t->setChecked(mode == 1);
    digits->setVisible(mode == 1);
    graph->setVisible(mode == 2);
}

} // namespace

// The study receives the mode even when it is neither 1 nor 2, in which case the panels and
// buttons stay as they are.
void Design::DisplayPowerMode(int mode)
{
    m_study.SetPowermode(mode);
    showResultAs(mode, ActiveBar1, ToolPowerGraph, ToolPowerDigits, pnlPower, pnlPowerOuter);
}

void Design::DisplayCostMode(int mode)
{
    m_study.SetCostmode(mode);
    showResultAs(mode, ActiveBar1, ToolCostGraph, ToolCostDigits, pnlCost, pnlCostOuter);
    // Reset lays pnlCostOuter exactly over pnlCost and raises it, so the digits panel has to be
    // brought to the front again.
    if (mode == 1)
        pnlCost->raise();
}

void Design::SETDECS(NumBox *box, int decimals)
{
    // The number itself is rounded, in the study, whose entry the box shows.
    const int d = boxDecimals(decimals);
    // A box listed in m_boxDecimals has its study entry rounded, found by kind and level; for any
    // other box the shown value is rounded.
    const auto kept = m_boxDecimals.find(box);
    const double r = kept != m_boxDecimals.end() ? m_study.RoundTo(kept->second.which, kept->second.level, d)
                                                 : roundedForDecimals(box->Value(), d);
    box->setFmtDecDigits(d);
    box->setValue(r);
    layoutRefresh.request();
    // The ICC work sheet's within-level column follows an ICC box.
    for (int k = 1; k <= 4; ++k)
        if (txtICC.loaded(k) && box == txtICC(k))
            satellites().varianceSetIccColumnDecimals(d);
}
