// Taking over the group names, and opening the level-names dialog laid out
// for the levels in use; what the main window reads and fills of the dialogs.
#include "scenarios.h"
#include "scenarioforms.h"

#include "host/gridcontrols.h"
#include "host/host.h"
#include "host/satellites.h"

#include "forms/commandbar.h"
#include "forms/geometry.h"

#include <algorithm>

using namespace tw;
using tw::scenarios::Scenarios;

void Scenarios::ApplyGroupNames()
{
    SharedState &st = h.state();
    std::array<QString, 2> &GroupNames = st.GroupNames;
    CommandBar *ActiveBar1 = h.controls().ActiveBar1;
    auto *dlg = h.FormAs<frmGroupNames>(tw::WindowId::frmGroupNames);
    GroupNames[0] = dlg->txtGroupName(1)->text();
    GroupNames[1] = dlg->txtGroupName(2)->text();
    if (Tool *t = ActiveBar1->tool(QStringLiteral("popOptions"), QStringLiteral("gfrmControlMean")))
        t->setLiteralCaption(QStringLiteral("Set mean and span for ") + GroupNames[1].toLower());
    if (Tool *t = ActiveBar1->tool(QStringLiteral("popICCView"), QStringLiteral("gfrmControlMean")))
        t->setLiteralCaption(GroupNames[1] + QStringLiteral("-group mean"));
    ActiveBar1->RecalcLayout();
    h.satellites().varianceSetupfrmDisplayICC();
    h.satellites().varianceSetupfrmDisplayTauSq();
    st.NamesDirty[1] = 0;
    h.DoRefresh(-1);
}

bool Scenarios::SettleNameEdits()
{
    const auto &WindowStates = h.state().WindowStates;
    // Only a dialog still open (shown, or put away with the others) holds
    // edits: a hidden one was left by Cancel.
    for (WindowId window : {WindowId::frmGroupNames, WindowId::frmLevelNames, WindowId::frmScenariosName}) {
        auto *dlg = qobject_cast<NamesDialog *>(h.loadedForm(window));
        const bool open = WindowStates[slot(window)] == 4 || WindowStates[slot(window)] == 2;
        if (dlg && open && !dlg->settleEdits())
            return false;
    }
    return true;
}

void Scenarios::EditLevelNames()
{
    SharedState &st = h.state();
    h.SynchForms(tw::WindowId::frmLevelNames, 4);
    auto *dlg = h.FormAs<frmLevelNames>(tw::WindowId::frmLevelNames);
    if (!dlg)
        return;
    const int levels = std::clamp(st.NumLevels, 2, 4);
    for (int k = 1; k <= 4; ++k) {
        dlg->txtLevelNames(k)->setText(st.LevelNames[static_cast<std::size_t>(k - 1)]);
        dlg->pnlLevelNamesOuter(k)->setBevelOuter(0);
        QString role;
        if (k == 1)
            role = QStringLiteral("Individual");
        else if (k == levels)
            role = QStringLiteral("Cluster");
        else if (k < levels)
            role = QStringLiteral("Next level");
        dlg->pnlLevelNamesInner(k)->setCaption(role);
        dlg->pnlLevelNamesOuter(k)->setVisible(k <= levels);
    }
    int y = 1200;
    for (int k = levels; k >= 1; --k) {
        setTop(dlg->pnlLevelNamesOuter(k), y);
        y += Height(dlg->pnlLevelNamesOuter(k));
    }
    setHeight(dlg, y + 1200);
    dlg->focusFirstField();
    st.NamesDirty[0] = 0;
}

QString Scenarios::LevelNameBox(int level) { return h.FormAs<frmLevelNames>(tw::WindowId::frmLevelNames)->txtLevelNames(level)->text(); }

void Scenarios::FillGroupNames()
{
    auto *dlg = h.FormAs<frmGroupNames>(tw::WindowId::frmGroupNames);
    if (!dlg)
        return;
    for (int i = 1; i <= 2; ++i) {
        dlg->pnlGroupNamesOuter(i)->setBevelOuter(0);
        dlg->txtGroupName(i)->setText(h.state().GroupNames[static_cast<std::size_t>(i - 1)]);
    }
}
