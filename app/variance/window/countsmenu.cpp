/*
 * Builds the menu bar of the cell-count window and answers its clicks and its close requests. A
 * click updates the check marks here and on the main window, stores the new display mode or level
 * of detail in the design, and refreshes the counts. Closing hides the window and first turns
 * "always on" into automatic. The band of check marks has the same name in both windows, which
 * lets one tool name address both.
 */
#include "countsmenu.h"

#include "grid/commandsupport.h"
#include "engine/window/computeforms.h"
#include "forms/commandbar.h"
#include "mainwindow/design.h"

#include <QCloseEvent>

#include <array>

using namespace tw;

namespace {

// The name is the key that clicks and check marks are matched by, while the caption is what the
// menu shows; the two may differ.
struct CountsTool {
    const char *name, *caption;
    int group; // 1 display mode, 2 level of detail, 0 help
    int value;
};

// The first three rows must stay in this order: CountsCloseRequest goes through them by index and
// marks row 1, the automatic mode.
constexpr std::array<CountsTool, 7> kTools = {{
    {"Counts Schematic always off", "Display always off", 1, 1},
    {"Counts Schematic automatic", "Display automatic", 1, 2},
    {"Counts Schematic always on", "Display always on", 1, 3},
    {"Level of detail - None", "Level of detail - Minimal", 2, 1},
    {"Level of detail - Moderate", "Level of detail - Moderate", 2, 2},
    {"Level of detail - Full", "Level of detail - Full", 2, 3},
    {"PDF Low cell counts", "Show PDF about low cell counts", 0, 0},
}};

const QString kBand = QStringLiteral("popCountsView");

} // namespace

void BuildCountsMenu(QWidget &window, Design &design)
{
    auto *bar = new CommandBar(&window, QStringLiteral("ActiveBar1"));
    bar->addBand(QStringLiteral("MnuBand1"), BandKind::MenuBar);
    const char *menus[3][2] = {{"Display", "popDisplay"}, {"Details", "popDetails"}, {"Help", "popHelp"}};
    for (const auto &m : menus)
        bar->addBand(QString::fromLatin1(m[1]), BandKind::Popup, QString::fromLatin1(m[0]));
    bar->addBand(kBand, BandKind::Popup);
    for (const auto &m : menus)
        bar->addTool(QStringLiteral("MnuBand1"), QString::fromLatin1(m[1]), QString::fromLatin1(m[0]), false,
                     QString::fromLatin1(m[1]));
    for (const CountsTool &t : kTools) {
        const QString name = QString::fromLatin1(t.name);
        // Groups 1 and 2 go to menus 0 and 1, and group 0, help, goes to the last one.
        const QString menu = QString::fromLatin1(menus[t.group == 0 ? 2 : t.group - 1][1]);
        const bool on = (t.group == 1 && t.value == design.CountsViewMode) ||
                        (t.group == 2 && t.value == design.CountsDetail);
        bar->addTool(menu, name, QString::fromLatin1(t.caption), on);
        // The second copy goes into the band where the option marks are kept.
        bar->addTool(kBand, name);
    }
    // Kept in the band like the main window's; this window ignores them.
    bar->addTool(kBand, QStringLiteral("Allow low cell counts"));
    bar->addTool(kBand, QStringLiteral("Do not allow low cell counts"));
    if (auto *menuBar = bar->band(QStringLiteral("MnuBand1"))->widget())
        menuBar->adjustSize();
    // The handler holds references, so the design and the window must outlive the bar.
    bar->setClickHandler([&design, &window](const QString &tool) { CountsToolClick(design, window, tool); });
}

void CountsToolClick(Design &design, QWidget &window, const QString &tool)
{
    CommandBar *bar = cmdsupport::barOf(&window);
    for (const CountsTool &t : kTools) {
        if (tool != QLatin1String(t.name))
            continue;
        // Help needs no marks and no refresh, so it is served before the bar is required.
        if (t.group == 0) {
            design.ShowdPDF(tool);
            return;
        }
        if (!bar)
            return;
        cmdsupport::markOptionGroup(*bar, tool);
        if (design.ActiveBar1)
            cmdsupport::copyGroupMarks(*bar, design.ActiveBar1, kBand, tool);
        (t.group == 1 ? design.CountsViewMode : design.CountsDetail) = t.value;
        // Comes last, once the marks are set and the new value is stored. A tool name that is not
        // in the table runs through the loop without effect.
        design.SynchCellCounts();
        return;
    }
}

void CountsCloseRequest(Design &design)
{
    if (design.CountsViewMode == 3) {
        design.CountsViewMode = 2;
        // Only the main window's marks change now; the window's own follow
        // when its menu is next used.
        for (int i = 0; i < 3; ++i)
            if (design.ActiveBar1)
                if (Tool *t = design.ActiveBar1->tool(kBand, QString::fromLatin1(kTools[static_cast<size_t>(i)].name)))
                    t->setChecked(i == 1);
    }
    design.SynchForms(25, 1);
}

// The cell-count window hides instead of closing, whatever asks it to close.
void frmCounts::closeEvent(QCloseEvent *e)
{
    // An ignored close event leaves a Qt window open, so the hiding is done by the SynchForms call
    // in the close request.
    e->ignore();
    CountsCloseRequest(m_design);
}
