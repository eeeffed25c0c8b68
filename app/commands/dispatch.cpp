// The command dispatcher of the main window's bar and the mouse on the grid.
// Only the commands the window needs to be driven are here so far.
#include "mainwindow/design.h"

using namespace tw;

// The tool's name is the command key. Tools of non-modal forms are tried first and return early;
// other names go through the chain below, and a name that matches no branch does nothing.
void Design::ActiveBar1_ToolClick(const QString &name)
{
    // "View" tools: toggle the mark and show or hide the window.
    for (int n = 2; n <= 25; ++n) {
        const FormInfo *f = formInfo(n);
        // Modal forms are passed over, so this loop never leaves a check mark on their tools.
        if (!f || name != QLatin1String(f->tool) || f->modal)
            continue;
        Tool *t = ActiveBar1->tool(name);
        const bool on = !t->Checked();
        t->setChecked(on);
        // The new mark decides the window state: a clear tool becomes checked and sends 4, a
        // checked one becomes clear and sends 1.
        SynchForms(n, on ? 4 : 1);
        return;
    }
    if (name == QLatin1String("About")) {
        ShowAbout();
        return;
    }
    // The randomize prefix is 16 characters long, so "Randomize Level 3" leaves "3" and
    // DoRandomize gets 3. A tail that is not a number would give 0.
    if (name == QLatin1String("StdDesigns"))
        ShowDesignChooser();
    else if (name == QLatin1String("Mean difference W") || name == QLatin1String("Mean difference T")
             || name == QLatin1String("Odds ratio") || name == QLatin1String("Risk difference"))
        ChooseOutcome(name);
    else if (name == QLatin1String("Add a level"))
        AddLevel();
    else if (name == QLatin1String("Remove a level"))
        RemoveLevel();
    else if (name.startsWith(QLatin1String("Randomize Level ")))
        DoRandomize(name.mid(16).toInt());
    else if (name == QLatin1String("Show power using digits"))
        DisplayPowerMode(1);
    else if (name == QLatin1String("Show power using graph"))
        DisplayPowerMode(2);
    else if (name == QLatin1String("Show cost using digits"))
        DisplayCostMode(1);
    else if (name == QLatin1String("Show cost using graph"))
        DisplayCostMode(2);
    else if (name == QLatin1String("Exit"))
        close();
}

void Design::CellMouseDown(const QString &cell, int level, int button, int shift, QPoint posTwips)
{
    (void)shift;
    (void)posTwips;
    if (button != 2)
        return;
    const QString k = QString::number(level);
    // The T and C cells of a level share the band with link tools, while the B cell gets
    // increments only: at level 2, pnlNT opens popLinkN2 and pnlNB opens popLinkN2B.
    if (cell == QLatin1String("txtName"))
        EditLevelNames();
    else if (cell == QLatin1String("pnlLevel"))
        ActiveBar1->PopupMenu(QStringLiteral("popRandomize"));
    else if (cell == QLatin1String("pnlNT") || cell == QLatin1String("pnlNC"))
        ActiveBar1->PopupMenu(QStringLiteral("popLinkN") + k);
    else if (cell == QLatin1String("pnlNB"))
        ActiveBar1->PopupMenu(QStringLiteral("popLinkN") + k + QStringLiteral("B"));
    else if (cell == QLatin1String("pnlCostT") || cell == QLatin1String("pnlCostC"))
        ActiveBar1->PopupMenu(QStringLiteral("popLinkCost") + k);
    else if (cell == QLatin1String("pnlCostB"))
        ActiveBar1->PopupMenu(QStringLiteral("popCostB") + k);
}
