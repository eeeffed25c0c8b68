// How power and cost show, how many decimals an input shows, by how much
// its spin buttons step, and which treated-group values follow the control
// group's.
#include "mainwindow/design.h"

#include "commandfamilies.h"
#include "mainwindow/grid/commandsupport.h"

#include "forms/commandbar.h"
#include "forms/controls.h"

using namespace tw;
using tw::commands::Cmd;
using tw::commands::CommandSpec;
namespace model = tw::commands;

namespace {

// The boxes of an input, in level order.
template <class F>
void forEachBox(Design &d, std::string_view name, bool perLevel, F f)
{
    // An input without level rows is looked up without an index. A box that is not found is
    // skipped, so f never receives null.
    if (!perLevel) {
        if (NumBox *b = cmdsupport::box(d, name))
            f(b);
        return;
    }
    for (int k = 1; k <= 4; ++k)
        if (NumBox *b = cmdsupport::box(d, name, k))
            f(b);
}

// The command's arg picks the family of inputs and arg2 the choice within it. One choice carries
// both the step for the study and the decimals for the boxes.
void stepTool(Design &d, const QString &tool, const CommandSpec &c)
{
    const auto families = model::StepFamilies();
    // An index outside the table leaves before any mark, setting or box changes.
    if (c.arg < 0 || c.arg >= static_cast<int>(families.size()))
        return;
    const model::StepFamily &f = families[static_cast<size_t>(c.arg)];
    const model::StepChoice &choice = f.choices[static_cast<size_t>(c.arg2)];
    cmdsupport::markOptionGroup(*d.ActiveBar1, tool);
    switch (f.setting) {
    case model::StepSetting::SDStep: d.study().SetSDStep(choice.setting); break;
    case model::StepSetting::SpanStep: d.study().SetSpanStep(choice.setting); break;
    case model::StepSetting::MeanStep: d.study().SetMeanStep(choice.setting); break;
    // A family without a study setting still has its marks and its boxes' decimals changed.
    case model::StepSetting::None: break;
    }
    forEachBox(d, f.box, f.perLevel, [&](NumBox *b) { d.SETDECS(b, choice.decimals); });
}

// Here arg2 is the number of decimals itself, not an index into choices as in stepTool: an arg2 of
// 3 gives each box of the family three decimals.
void decimalsTool(Design &d, const QString &tool, const CommandSpec &c)
{
    const auto families = model::DecimalsFamilies();
    if (c.arg < 0 || c.arg >= static_cast<int>(families.size()))
        return;
    const model::DecimalsFamily &f = families[static_cast<size_t>(c.arg)];
    cmdsupport::markOptionGroup(*d.ActiveBar1, tool);
    forEachBox(d, f.box, f.perLevel, [&](NumBox *b) { d.SETDECS(b, c.arg2); });
    // The refresh comes last, once every box of the family has its new decimals.
    d.DoRefresh(-1);
}

// Levels count from 1, so 0 and 5 are both refused.
bool validLevel(int k) { return k >= 1 && k <= 4; }

} // namespace

void cmdfamily::displayCommand(Design &d, const QString &tool, const CommandSpec &c)
{
    switch (c.cmd) {
    case Cmd::PowerMode:
        d.DisplayPowerMode(c.arg);
        break;
    case Cmd::CostMode:
        d.DisplayCostMode(c.arg);
        break;
    case Cmd::MaxCostPane:
        d.ShowMaxCostPane();
        break;
    case Cmd::StepTool:
        stepTool(d, tool, c);
        break;
    case Cmd::DecimalsTool:
        decimalsTool(d, tool, c);
        break;
    case Cmd::LinkN:
    case Cmd::LinkCost:
        if (!validLevel(c.arg))
            break;
        // The level has passed its check by now, so a refused command leaves the marks alone. With
        // arg 2 and a nonzero arg2, the pair of level 2 is linked; once the command returns, the
        // dispatcher's ShowTreatedSpinners sets the spinners from the links.
        cmdsupport::markOptionGroup(*d.ActiveBar1, tool);
        if (c.cmd == Cmd::LinkN)
            d.study().SetLinkN(c.arg, c.arg2 != 0);
        else
            d.study().SetLinkCost(c.arg, c.arg2 != 0);
        break;
    case Cmd::NStepTool:
    case Cmd::CostStepTool:
        if (!validLevel(c.arg))
            break;
        cmdsupport::markOptionGroup(*d.ActiveBar1, tool);
        if (c.cmd == Cmd::CostStepTool) {
            d.study().SetCostStep(c.arg, c.arg2);
        } else {
            d.study().SetNStep(c.arg, c.arg2);
            // The optimal-design window steps its numbers by the same setting.
            if (CommandBar *opt = cmdsupport::barOf(d.Form(tw::WindowId::frmOptimal))) {
                // The other bar holds its own tools under the same names, so its marks are brought
                // into line here. The whole group is cleared before the chosen tool is marked,
                // which leaves no earlier step marked beside it. Names that bar lacks are skipped.
                const auto group = model::OptionGroupOf(cmdsupport::s(tool));
                for (const auto &name : group.tools)
                    if (Tool *t = opt->tool(cmdsupport::q(name)))
                        t->setChecked(false);
                if (Tool *t = opt->tool(tool))
                    t->setChecked(true);
            }
        }
        break;
    default:
        break;
    }
}
