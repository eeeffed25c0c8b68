// The main window's bar built from the table of bands: the menu bar, the
// toolbar and every band they and the grid open.
#include "mainwindow/design.h"

#include "commands/model/bands.h"
#include "commands/model/commandtable.h"
#include "mainwindow/grid/commandsupport.h"

#include "forms/controls.h"

#include <QAction>

using namespace tw;
using cmdsupport::q;
namespace model = tw::commands;

namespace {

// Marks that match the start-up settings.
const char *const kStartMarks[] = {
    "Enter ICC", "Enter range of effects", "Mean difference T", "ICC Schematic automatic", "TauSq Schematic automatic", "Counts Schematic automatic",
    "Level of detail - Full", "Use Z-distribution", "Set power 80", "For optimal design use 30 iterations",
    "Do not allow low cell counts", "Change SD by 1", "Change mean by 1", "Change MRange by 1",
    "Change DRange by .01", "Alpha = 0.05", "Two-tailed test", "Font Calibri", "Paper size 8.5 x 11 inches",
    "Include costs in table", "Include spans in report",
};

} // namespace

void Design::CreateActiveBar1()
{
    ActiveBar1 = new CommandBar(this, QStringLiteral("ActiveBar1"));
    CommandBar &bar = *ActiveBar1;
    const auto &bands = model::MainBands();

    // Pop-up bands first: the menu titles and "Set power" open them.
    for (const auto &b : bands)
        if (b.kind == BandKind::Popup)
            bar.addBand(q(b.name), b.kind, q(b.caption));
    for (const auto &b : bands) {
        if (b.kind == BandKind::Popup)
            continue;
        bar.addBand(q(b.name), b.kind, q(b.caption));
        if (b.kind == BandKind::MenuBar)
            setMenuBar(bar.band(q(b.name))->menuBar());
        else
            addToolBar(bar.band(q(b.name))->toolBar());
    }
    for (const auto &b : bands)
        for (const auto &t : b.tools) {
            Tool *tool = bar.addTool(q(b.name), q(t.name), q(t.caption), false, q(t.opens));
            if (tool && b.kind == BandKind::Toolbar && t.tip != t.caption)
                tool->action()->setToolTip(q(t.tip));
        }

    // The "Set power" marks show the study's target; a mark set or cleared,
    // by a click or a restore, tells the study.
    for (int p : {80, 85, 90, 95, 99})
        if (Tool *t = bar.tool(QStringLiteral("popSetPower"), QStringLiteral("Set power ") + QString::number(p)))
            connect(t, &Tool::CheckedChanged, this, [this, p](bool checked) {
                if (checked)
                    m_study.SetReqPowerPercent(p);
                else if (m_study.screen.ReqPowerPercent == p)
                    m_study.SetReqPowerPercent(std::nullopt);
            });

    for (auto [name, shown] : {std::pair{"Show power using graph", &Study::ShowPowerUsingGraph},
                               std::pair{"Show power using digits", &Study::ShowPowerUsingDigits}})
        if (Tool *t = toolbarTool(QString::fromLatin1(name)))
            connect(t, &Tool::CheckedChanged, this, [this, shown](bool checked) { m_study.*shown = checked; });

    for (const char *name : kStartMarks)
        if (Tool *t = bar.tool(QString::fromLatin1(name)))
            t->setChecked(true);
    for (int k = 1; k <= 4; ++k)
        for (const std::string &name : {model::LinkNTool(k, true), model::LinkCostTool(k, true),
                                        model::NStepToolName(k, 1), model::CostStepToolName(k, 10)})
            if (Tool *t = bar.tool(q(name)))
                t->setChecked(true);

    // Each input's decimals tool matches what its boxes show (the level rows
    // are copies of the template row).
    for (const auto &f : model::DecimalsFamilies())
        if (NumBox *b = cmdsupport::box(*this, f.box, f.perLevel ? 0 : -1)) {
            const int n = b->FmtDecDigits();
            if (n >= 1 && n <= 4)
                if (Tool *t = bar.tool(q(f.band), q(model::DecimalsToolName(f, n))))
                    t->setChecked(true);
        }

    // Every tool stays in sight on a narrow screen: the toolbar wraps.
    bar.setWrapping(QStringLiteral("Band1"));
    bar.setClickHandler([this](const QString &name) { ActiveBar1_ToolClick(name); });
}
