// Commands of the optimal-design wizard and the minimum-detectable-effect
// window, and the options of their searches.
#include "mainwindow/design.h"

#include "commandfamilies.h"
#include "commandsupport.h"

#include "forms/commandbar.h"
#include "forms/controls.h"
#include "forms/format.h"
#include "ui/ui.h"

#include <QAbstractButton>

using namespace tw;
using tw::commands::Cmd;
using tw::commands::CommandSpec;

namespace {

// Tells members of a control array from single controls that share a search by name. With index
// below 0 only a child without an "Index" property matches; otherwise the property must exist and
// equal index. A null window gives nullptr, so callers can pass a form without testing it first.
template <class T>
T *childOf(QWidget *window, const QString &name, int index = -1)
{
    if (!window)
        return nullptr;
    for (T *c : window->findChildren<T *>(name)) {
        const QVariant v = c->property("Index");
        if (index < 0 ? !v.isValid() : (v.isValid() && v.toInt() == index))
            return c;
    }
    return nullptr;
}

// Flips the wizard tool's mark and brings window 17 into line with it: state 4 when the mark goes
// on, 1 when it goes off. With xValid at 0 the command ends in a message and the mark stays as it
// was.
void optimal(Design &d, const QString &tool)
{
    Tool *t = d.ActiveBar1->tool(tool);
    // A mark that is on here means this click is about to turn it off. The redisplay stands before
    // the xValid test, so it also runs when that test ends the command.
    if (t && t->Checked())
        d.ReDisplayOptimal();
    if (d.Calc.xValid == 0) {
        d.SuspendForms(1);
        MsgBox(QStringLiteral("Please modify data and try again.            "), MsgButtons::OK, MsgIcon::Information,
               QStringLiteral("  Optimal design wizard"));
        d.RestoreForms(1);
        return;
    }
    if (!t)
        return;
    t->setChecked(!t->Checked());
    if (t->Checked()) {
        // The options are filled in before the window is synchronised.
        d.DisplayOptimalOptions();
        d.SynchForms(17, 4);
    } else {
        d.SynchForms(17, 1);
    }
}

// Works like optimal() for window 18, but has no xValid test of its own. The search starts only
// after the window has been given state 4.
void mdes(Design &d, const QString &tool)
{
    Tool *t = d.ActiveBar1->tool(tool);
    if (!t)
        return;
    t->setChecked(!t->Checked());
    if (t->Checked()) {
        d.SynchForms(18, 4);
        // As a press of "Compute mininum effect size" would.
        d.FindMDES(1);
    } else {
        d.SynchForms(18, 1);
    }
}

// An earlier result of the MDES window no longer answers the new target.
void mdesStale(Design &d)
{
    QWidget *w = d.Form(18);
    if (auto *top = childOf<CaptionPanel>(w, QStringLiteral("pnlMDESTop")))
        top->setCaption(QStringLiteral("Find the smallest effect size that can be detected with power of ")
                        + formatNumber(d.ReqPower * 100, u"0") + QStringLiteral("%"));
    if (auto *paste = childOf<QWidget>(w, QStringLiteral("cmdMDESClose"), 2))
        paste->hide();
    if (auto *line = childOf<CaptionPanel>(w, QStringLiteral("pnlMDES"), 0))
        line->setCaption(
            QStringLiteral("Parameters have been changed. Click <Ccompute minimum effect size> below."));
    if (auto *line = childOf<CaptionPanel>(w, QStringLiteral("pnlMDES"), 1))
        line->setCaption(QString());
    for (auto [name, index] : {std::pair{"Line9", 2}, std::pair{"Line12", -1}})
        if (auto *rule = childOf<QWidget>(w, QString::fromLatin1(name), index))
            rule->update();
}

// ReqPower has to be written before mdesStale, which prints it in the window's heading (0.8 shows
// as 80%). The refresh comes last, when the marks, the caption and the window already agree on the
// new target.
void setPower(Design &d, const QString &tool, double power)
{
    cmdsupport::markOptionGroup(*d.ActiveBar1, tool);
    d.ReqPower = power;
    // The "Set power" tool on Band1 shows the chosen power as its own caption, hence the new
    // layout of the bar further down.
    if (Tool *bar = d.ActiveBar1->tool(QStringLiteral("Band1"), QStringLiteral("Set power")))
        if (Tool *clicked = d.ActiveBar1->tool(tool))
            bar->setCaption(clicked->Caption());
    if (Tool *clicked = d.ActiveBar1->tool(tool))
        clicked->setChecked(true);
    d.ActiveBar1->RecalcLayout();
    mdesStale(d);
    d.DoRefresh(-1);
}

} // namespace

// Handles five commands and ignores the rest. The target power travels in c.value because it is a
// fraction; the other options use the whole number c.arg.
void cmdfamily::optimalCommand(Design &d, const QString &tool, const CommandSpec &c)
{
    switch (c.cmd) {
    case Cmd::Optimal:
        optimal(d, tool);
        break;
    case Cmd::Mdes:
        mdes(d, tool);
        break;
    case Cmd::SetPower:
        setPower(d, tool, c.value);
        break;
    case Cmd::Iterations:
        cmdsupport::markOptionGroup(*d.ActiveBar1, tool);
        d.OptimalIterations = c.arg;
        d.DoRefresh(-1);
        break;
    case Cmd::LowCounts:
        cmdsupport::markOptionGroup(*d.ActiveBar1, tool);
        d.AllowLowCounts = c.arg != 0;
        d.DoRefresh(-1);
        break;
    default:
        break;
    }
}
