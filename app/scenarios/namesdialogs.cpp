// Taking over the group names, and opening the level-names dialog laid out
// for the levels in use; what the main window reads and fills of the dialogs.
#include "scenarios.h"
#include "scenarioforms.h"

#include "forms/geometry.h"

#include <algorithm>

using namespace tw;
using tw::scenarios::Scenarios;

// Hands both names to the main window first, then rebuilds what depends on them: two tool
// captions, the bar layout and the schematics, with the refresh last.
void Scenarios::ApplyGroupNames()
{
    auto *dlg = p.FormAs<frmGroupNames>(tw::WindowId::frmGroupNames);
    const std::array<QString, 2> GroupNames{dlg->txtGroupName(1)->text(), dlg->txtGroupName(2)->text()};
    p.SetGroupNames(GroupNames);
    // Index 1 is the second group, since the array counts from 0 and the text boxes from 1. With
    // "Control" in box 2 the captions read "Set mean and span for control" and "Control-group
    // mean".
    p.SetToolLiteralCaption(QStringLiteral("popOptions"), QStringLiteral("gfrmControlMean"),
                            QStringLiteral("Set mean and span for ") + GroupNames[1].toLower());
    p.SetToolLiteralCaption(QStringLiteral("popICCView"), QStringLiteral("gfrmControlMean"),
                            GroupNames[1] + QStringLiteral("-group mean"));
    p.RecalcBarLayout();
    p.SetupSchematics();
    p.SetNamesDirty(1, 0);
    p.DoRefresh(-1);
}

// Stops at the first open dialog that does not settle, so the ones after it are not asked. With
// none open the answer is true.
bool Scenarios::SettleNameEdits()
{
    // Only a dialog still open (shown, or put away with the others) holds
    // edits: a hidden one was left by Cancel.
    for (WindowId window : {WindowId::frmGroupNames, WindowId::frmLevelNames, WindowId::frmScenariosName}) {
        // The cast gives null for a form that is not there or is no NamesDialog, and such a window
        // is passed over.
        auto *dlg = qobject_cast<NamesDialog *>(p.loadedForm(window));
        const int state = p.WindowState(window);
        const bool open = state == 4 || state == 2;
        if (dlg && open && !dlg->settleEdits())
            return false;
    }
    return true;
}

void Scenarios::EditLevelNames()
{
    p.SynchForms(tw::WindowId::frmLevelNames, 4);
    auto *dlg = p.FormAs<frmLevelNames>(tw::WindowId::frmLevelNames);
    if (!dlg)
        return;
    // A design of one level is laid out as two, so there is both an "Individual" and a "Cluster"
    // row.
    const int levels = std::clamp(p.NumLevels(), 2, 4);
    for (int k = 1; k <= 4; ++k) {
        dlg->txtLevelNames(k)->setText(p.LevelName(k));
        dlg->pnlLevelNamesOuter(k)->setBevelOuter(0);
        QString role;
        // With 3 levels the captions are Individual, Next level and Cluster; level 4 keeps an
        // empty caption and is hidden.
        if (k == 1)
            role = QStringLiteral("Individual");
        else if (k == levels)
            role = QStringLiteral("Cluster");
        else if (k < levels)
            role = QStringLiteral("Next level");
        dlg->pnlLevelNamesInner(k)->setCaption(role);
        dlg->pnlLevelNamesOuter(k)->setVisible(k <= levels);
    }
    // Stacks the visible panels with the highest level on top, and the dialog's height follows.
    // Two panels of height 600 would start at 1200 and 1800, giving 2400 + 1200 = 3600.
    int y = 1200;
    for (int k = levels; k >= 1; --k) {
        setTop(dlg->pnlLevelNamesOuter(k), y);
        y += Height(dlg->pnlLevelNamesOuter(k));
    }
    setHeight(dlg, y + 1200);
    dlg->focusFirstField();
    p.SetNamesDirty(0, 0);
}

QString Scenarios::LevelNameBox(int level) { return p.FormAs<frmLevelNames>(tw::WindowId::frmLevelNames)->txtLevelNames(level)->text(); }

void Scenarios::FillGroupNames()
{
    auto *dlg = p.FormAs<frmGroupNames>(tw::WindowId::frmGroupNames);
    if (!dlg)
        return;
    for (int i = 1; i <= 2; ++i) {
        dlg->pnlGroupNamesOuter(i)->setBevelOuter(0);
        dlg->txtGroupName(i)->setText(p.GroupNames()[static_cast<std::size_t>(i - 1)]);
    }
}
