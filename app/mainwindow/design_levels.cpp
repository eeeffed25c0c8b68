// Assignment level and blocked levels, the number of levels and the level
// names, onto the main window's controls and menus.
#include "design.h"

#include "mainwindow/model/design_captions.h"
#include "mainwindow/model/design_layout_model.h"

#include "forms/geometry.h"

#include <cmath>

using namespace tw;
using namespace tw::design;

namespace {
// Name of the command band that ApplyBlocked searches for the three entry-mode tools and for the
// omega display tool.
const QString BandTauSqView = QStringLiteral("popTauSqView");
} // namespace

// Derives the blocked flags and the role captions from the one level, through randomizationFor,
// then writes them to the controls and the study. A refused level returns false before anything
// has changed. The check is against the study's current count, so a new number of levels has to be
// stored before this is called, as ApplyNumLevels does.
bool Design::DoRandomize(int level)
{
    // A level outside the design would give roles that contradict the layout.
    if (!validAssignmentLevel(level, m_study.var.NumLevels))
        return false;
    DeferredAction::Group refreshOnce(layoutRefresh);
    // The marks of all levels come off first, so that of these tools only the one for the chosen
    // level is checked at the end.
    for (int k = MaxLevels; k >= 1; --k)
        if (Tool *t = ActiveBar1->tool(BandRandomize, randomizeToolName(k)))
            t->setChecked(false);
    const Randomization r = randomizationFor(level, m_study.var.NumLevels);
    for (int i = 1; i <= MaxLevels; ++i)
        chkMatch(i)->setValue(r.blocked[i] ? 1 : 0);
    // Slots are numbered like the levels, so index 0 stays empty.
    std::array<QString, 5> roles;
    for (int i = 1; i <= MaxLevels; ++i) {
        pnlLevel(i)->setCaption(r.roles[i]);
        m_study.reportCaptions.pnlLevel[static_cast<size_t>(i)] = QString(r.roles[i]).toStdString();
        // Read back from the panel, so the lowest blocked level is worked out from the captions
        // the grid really holds.
        roles[i] = pnlLevel(i)->Caption();
    }
    m_study.SetRandomizedLevel(level);
    LowestBlockedLevel = lowestBlockedLevel(roles, m_study.var.NumLevels);
    if (Tool *t = ActiveBar1->tool(BandRandomize, randomizeToolName(level)))
        t->setChecked(true);
    Reset();
    satellites().optimalDisplayOptions();
    return true;
}

// One click can change several boxes: the flags of all levels are collected, afterMatchClick works
// out the whole new set from them and the clicked row, and the set is written back before the grid
// is laid out again. An index outside 1 to MaxLevels is ignored.
void Design::chkMatch_Click(int index, int value)
{
    if (index < 1 || index > MaxLevels)
        return;
    std::array<bool, 5> flags{};
    for (int i = 1; i <= MaxLevels; ++i)
        flags[i] = chkMatch(i)->Value() != 0;
    flags = afterMatchClick(flags, index, value, m_study.var.NumLevels);
    for (int i = 1; i <= MaxLevels; ++i)
        chkMatch(i)->setValue(flags[i] ? 1 : 0);
    Reset();
}

void Design::ApplyBlocked()
{
    DeferredAction::Group refreshOnce(layoutRefresh);
    const QString modes[3] = {QStringLiteral("Enter tau-squared"), QStringLiteral("Enter range of effects"),
                              QStringLiteral("Enter omega")};
    // The place in the list plus one is the metric, so "Enter omega" at place 2 stores 3. With no
    // tool checked the stored metric stays, and with several checked the last one wins.
    for (int m = 0; m < 3; ++m)
        if (Tool *t = ActiveBar1->tool(BandTauSqView, modes[m]); t && t->Checked())
            m_study.SetTauSqMetric(m + 1);
    // Everything is hidden first, so the loop below only has to bring back the cells of blocked
    // rows. Level 1 is not touched by either loop.
    for (int i = 2; i <= MaxLevels; ++i) {
        pnlOmega(i)->hide();
        pnlTauSq(i)->hide();
        pnlDRange(i)->hide();
    }
    // Rows above the levels in use count too: they stay checked.
    for (int i = 2; i <= MaxLevels; ++i) {
        if (chkMatch(i)->Value() == 0)
            continue;
        // The first argument can be a plain true because unblocked rows were skipped just above.
        const HeterogeneityCells h = heterogeneityFor(true, m_study.var.TauSqMetric);
        // Keep leaves the row's three panels hidden, as the first loop left them, and the spin
        // state as it was.
        if (h.tauSq == Vis::Keep)
            continue;
        pnlTauSq(i)->setVisible(h.tauSq == Vis::Shown);
        pnlDRange(i)->setVisible(h.dRange == Vis::Shown);
        pnlOmega(i)->setVisible(h.omega == Vis::Shown);
        TauWindowSpinState = tauWindowSpinsFor(m_study.var.TauSqMetric);
    }
    if (const auto caption = hetHeaderCaption(m_study.var.TauSqMetric))
        SSPanel1(10)->setCaption(*caption);
    // Metric 3 is the one "Enter omega" stores above, so the omega display is switched on together
    // with omega entry.
    if (m_study.var.TauSqMetric == 3) {
        if (Tool *t = ActiveBar1->tool(BandTauSqView, QStringLiteral("Show omega")))
            t->setChecked(true);
        satellites().varianceShowOmegaColumn(true);
    }
    satellites().varianceSetupfrmDisplayTauSq();
    layoutRefresh.request();
}

// Takes the count from the box, not from an argument, so AddLevel and RemoveLevel write the box
// first. Returns false when the count is refused.
bool Design::ApplyNumLevels()
{
    // The box may hold anything a restored scenario wrote: check it before
    // anything indexes with it, and leave everything as it is when it is bad.
    const double v = txtLevels->Value();
    // The finite and size tests come before the cast, because converting a double that does not
    // fit an int is undefined. NaN, infinity and anything from a million up become 0.
    const int levels = std::isfinite(v) && std::fabs(v) < 1e6 ? static_cast<int>(toWhole(v)) : 0;
    if (!validNumLevels(levels)) {
        // The box returns to the study's count only if that count is itself valid; otherwise the
        // entry stays in the box.
        if (validNumLevels(m_study.var.NumLevels))
            txtLevels->setValue(m_study.var.NumLevels);
        return false;
    }
    DeferredAction::Group refreshOnce(layoutRefresh);
    SeriesVar = txtNone;
    XVar = txtNone;
    m_study.SetNumLevels(levels);
    // Compares with the count in the study, so it must follow SetNumLevels. With 3 levels, tools
    // listed for level 3 show and those for level 4 are hidden.
    for (const LevelToolVisibility &t : levelToolVisibility())
        if (Tool *tool = ActiveBar1->tool(t.band, t.tool))
            tool->setVisible(t.level <= m_study.var.NumLevels);
    if (Tool *t = ActiveBar1->tool(BandLevels, ToolAddLevel))
        t->setEnabled(addLevelEnabled(levels));
    if (Tool *t = ActiveBar1->tool(BandLevels, ToolRemoveLevel))
        t->setEnabled(removeLevelEnabled(levels));
    ActiveBar1->RecalcLayout();
    // A new count moves the assignment to the top level: with 3 levels, level 3 becomes the
    // assignment level.
    DoRandomize(m_study.var.NumLevels);
    Reset();
    satellites().optimalDisplayOptions();
    return true;
}

// The stepped value is not checked here. ApplyNumLevels does that and puts the box back if the
// step is refused.
void Design::AddLevel()
{
    txtLevels->setValue(steppedLevels(txtLevels->Value(), 1));
    ApplyNumLevels();
}

void Design::RemoveLevel()
{
    txtLevels->setValue(steppedLevels(txtLevels->Value(), -1));
    ApplyNumLevels();
}

// Names travel from the boxes of the scenarios window into the study, and from there to the grid
// captions and the menus. It also ends the editing that ShowLevelNameBoxes begins, by hiding the
// edit boxes again.
void Design::ApplyLevels()
{
    DeferredAction::Group refreshOnce(layoutRefresh);
    for (int i = 1; i <= MaxLevels; ++i) {
        // Stored before the caption is set, since levelNameOf reads the name from the study.
        m_study.SetLevelName(i, satellites().scenariosLevelNameBox(i).toStdString());
        txtName(i)->setCaption(levelNameOf(m_study, i));
        txtAssignName(i)->hide();
        txtName(i)->show();
        txtName(i)->raise();
    }
    NamesDirty[0] = 0;
    for (const ToolCaption &c : levelToolCaptions(levelNamesOf(m_study)))
        if (Tool *t = ActiveBar1->tool(c.band, c.tool))
            t->setLiteralCaption(c.caption);
    satellites().optimalDisplayOptions();
    satellites().varianceSetupfrmDisplayICC();
    satellites().varianceSetupfrmDisplayTauSq();
    ActiveBar1->RecalcLayout();
    layoutRefresh.request();
}

void Design::ShowLevelNameBoxes()
{
    for (int i = 1; i <= MaxLevels; ++i) {
        txtAssignName(i)->show();
        txtName(i)->hide();
    }
}
