/*
 * Computes what the level grid shows for a study design, as plain values without touching a
 * control. settingsOf copies the inputs out of the study, and layoutFor turns them into one
 * GridLayout by calling the small rule functions here. In that result Keep and an empty optional
 * mean that the control is left as it is, which differs from hiding it. The other functions work
 * out a new assignment, a click on a match box and the positions of the panels.
 */
#include "mainwindow/model/design_layout_model.h"

#include "study/study.h"

namespace tw::design {

namespace {
const QChar CR(13);
}

bool validNumLevels(int numLevels)
{
    return numLevels >= MinLevels && numLevels <= MaxLevels;
}

bool validAssignmentLevel(int level, int numLevels)
{
    return validNumLevels(numLevels) && level >= 1 && level <= numLevels;
}

Vis visIf(bool shown)
{
    return shown ? Vis::Shown : Vis::Hidden;
}

// Searches downwards, so the first unblocked level is the highest: with four levels and 3 and 4
// blocked it returns 2. Entry 1 is not read, because level 1 is the fallback. numLevels must not
// exceed 4, the last index of the array.
int randomizedAtFor(const std::array<bool, 5> &blocked, int numLevels)
{
    for (int i = numLevels; i >= 2; --i)
        if (!blocked[i])
            return i;
    return 1;
}

std::array<std::optional<QString>, 5> designTitles(int numLevels)
{
    std::array<std::optional<QString>, 5> t;
    switch (numLevels) {
    case 2:
        t[1] = QStringLiteral("Two-level randomized-blocks design");
        t[2] = QStringLiteral("Two-level hierarchical design");
        break;
    case 3:
        t[1] = t[2] = QStringLiteral("Three-level randomized-blocks design");
        t[3] = QStringLiteral("Three-level hierarchical design");
        break;
    case 4:
        t[1] = t[2] = t[3] = QStringLiteral("Four-level randomized-blocks design");
        t[4] = QStringLiteral("Four-level hierarchical design");
        break;
    default:
        break;
    }
    return t;
}

// The leading carriage return puts "ICC" on the second line of the header, where the span captions
// have their second word.
std::optional<QString> iccHeaderCaption(int iccMetric, int dataType)
{
    if (iccMetric == 1)
        return QString(CR) + QStringLiteral("ICC");
    if (iccMetric == 2)
        return QStringLiteral("Span of") + CR + (dataType == 2 ? QStringLiteral("risks") : QStringLiteral("means"));
    return std::nullopt;
}

std::optional<QString> hetHeaderCaption(int tauSqMetric)
{
    switch (tauSqMetric) {
    case 1: return QStringLiteral("Tau-sq");
    case 2: return QStringLiteral("Span of") + CR + QStringLiteral("effects");
    case 3: return QStringLiteral("Omega");
    default: return std::nullopt;
    }
}

QString roleCaption(int level, int assignmentLevel)
{
    if (level < assignmentLevel)
        return RoleNested;
    if (level == assignmentLevel)
        return RoleRandomized;
    return RoleBlocked;
}

// Scans upwards and stops at the first hit, so it returns the lowest blocked level. It compares
// caption text, so the roles must be filled in first.
int lowestBlockedLevel(const std::array<QString, 5> &roles, int numLevels)
{
    for (int i = 2; i <= numLevels && i <= MaxLevels; ++i)
        if (roles[i] == RoleBlocked)
            return i;
    return 0;
}

// Flags and roles are set for all four levels, but the lowest blocked level is looked for within
// numLevels. For level 2 of 2, levels 3 and 4 are marked blocked and lowestBlockedLevel is still
// 0.
Randomization randomizationFor(int level, int numLevels)
{
    Randomization r;
    for (int i = 1; i <= MaxLevels; ++i) {
        r.blocked[i] = i > level;
        r.roles[i] = roleCaption(i, level);
    }
    r.lowestBlockedLevel = lowestBlockedLevel(r.roles, numLevels);
    return r;
}

// Works on its own copy of the flags. With four levels, checking 2 also blocks 3 and 4; clearing 3
// also unblocks 2 and 1 but leaves 4. An index outside 1 to 4 returns the flags unchanged.
std::array<bool, 5> afterMatchClick(std::array<bool, 5> blocked, int index, int value, int numLevels)
{
    if (index < 1 || index > MaxLevels)
        return blocked;
    blocked[index] = value != 0;
    if (value != 0) {
        for (int j = index + 1; j <= numLevels && j <= MaxLevels; ++j)
            blocked[j] = true;
    } else {
        for (int j = index - 1; j >= 1; --j)
            blocked[j] = false;
    }
    return blocked;
}

// Rows are placed from the top level down: with four levels, level 4 is at 1220 and level 1 at
// 3020; with two levels, level 1 is at 1820.
int rowTop(int level, int numLevels)
{
    return RowTopStart + RowPitch * (numLevels - level + 1);
}

// The other vertical places derive from B, so it comes first: a row 1 at 3020 with height 600
// gives B 4020, the line at 3780 and the effect panel at 3900. The three lower panels are then set
// from right to left, each needing the left edge of the one before.
LowerArea lowerArea(const LowerAreaInput &in)
{
    LowerArea a;
    a.B = in.row1Top + in.row1Height + 400;
    a.line2Y = a.B - 240;
    a.effectTop = a.B - 120;
    a.effectWidth = in.esOuter7Width + in.esOuter0Left + 200;
    a.powerLeft = in.line2Right - in.powerWidth;
    a.costLeft = a.powerLeft - in.costWidth - 10;
    a.alphaLeft = a.costLeft - in.alphaWidth - 500;
    return a;
}

// Rows 2 to 5 share one top directly below row 1, and rows 7 and 8 share the top of row 0. With
// heights of 500 the tops are 800 and 1300, and the explanation sits at 1800.
EffectRowTops effectRowTops(int row1Height, int row2Height)
{
    EffectRowTops t;
    t.outer[0] = 800;
    t.outer[1] = t.outer[0];
    for (int k = 2; k <= 5; ++k)
        t.outer[k] = t.outer[1] + row1Height;
    t.outer[7] = t.outer[8] = t.outer[0];
    t.explain = t.outer[2] + row2Height;
    return t;
}

// The order of the tests matters: an unblocked level is hidden even for an unknown mode, and only
// a blocked one falls back to Keep.
HeterogeneityCells heterogeneityFor(bool blocked, int tauSqMetric)
{
    if (!blocked)
        return {Vis::Hidden, Vis::Hidden, Vis::Hidden};
    if (tauSqMetric < 1 || tauSqMetric > 3)
        return {};
    return {visIf(tauSqMetric == 1), visIf(tauSqMetric == 2), visIf(tauSqMetric == 3)};
}

TauWindowSpins tauWindowSpinsFor(int tauSqMetric)
{
    if (tauSqMetric < 1 || tauSqMetric > 3)
        return {};
    return {visIf(tauSqMetric == 1), visIf(tauSqMetric == 2), visIf(tauSqMetric == 3)};
}

namespace {

// For binary outcomes, a binaryType other than 1 or 3 leaves just row 1, its prev panel and the
// explanation. For means, dType picks which of rows 7 and 8 shows and receives the d spinner.
EffectRows effectRowsFor(const Settings &s)
{
    EffectRows e; // everything hidden first
    if (s.dataType == 2) {
        e.explain = true;
        e.outer[1] = true;
        e.prev = true;
        if (s.binaryType == 1) {
            e.outer[2] = true;
            e.oddsRatio = true;
        } else if (s.binaryType == 3) {
            e.outer[4] = true;
            e.riskDiff = true;
        }
    } else if (s.dataType == 1) {
        if (s.dType == 1) {
            e.spnDRow = 7;
            e.outer[7] = true;
        } else if (s.dType == 2) {
            e.spnDRow = 8;
            e.outer[8] = true;
        }
    }
    return e;
}

} // namespace

// Returning early on a bad level count keeps the indexes below within the five-element arrays.
std::optional<GridLayout> layoutFor(const Settings &s)
{
    const int n = s.numLevels;
    if (!validNumLevels(n))
        return std::nullopt;
    const bool binary = s.dataType == 2;
    GridLayout g;

    // ICC or span column.
    for (int i = 1; i <= n; ++i) {
        RowCells &r = g.rows[i];
        if (s.iccMetric == 1) {
            r.icc = visIf(i >= 2);
            r.mRange = Vis::Hidden;
        } else if (s.iccMetric == 2) {
            r.icc = Vis::Hidden;
            // Level 1 has a span cell for means but not for binary outcomes; the higher levels
            // have one in both cases.
            r.mRange = visIf(i >= 2 || !binary);
        }
    }
    g.iccHeader = iccHeaderCaption(s.iccMetric, s.dataType);
    if (s.iccMetric == 1)
        g.iccWindow = {Vis::Hidden, Vis::Shown, Vis::Shown, Vis::Hidden};
    else if (s.iccMetric == 2)
        g.iccWindow = {Vis::Hidden, Vis::Hidden, Vis::Shown, Vis::Shown};
    g.hetHeader = hetHeaderCaption(s.tauSqMetric);

    // Roles: units and costs per group or per block, heterogeneity on blocks.
    bool anyBlocked = false;
    for (int i = 1; i <= n; ++i) {
        RowCells &r = g.rows[i];
        // Level 1 counts as unblocked whatever its flag says, so it has separate cells for the two
        // groups.
        const bool blocked = i >= 2 && s.blocked[i];
        anyBlocked = anyBlocked || blocked;
        r.nt = r.nc = r.costT = r.costC = visIf(!blocked);
        r.nb = r.costB = visIf(blocked);
        const HeterogeneityCells h = heterogeneityFor(blocked, s.tauSqMetric);
        // heterogeneityFor returns either three Keep values or none, so testing one of them is
        // enough.
        if (h.tauSq != Vis::Keep) {
            r.tauSq = h.tauSq;
            r.dRange = h.dRange;
            r.omega = h.omega;
        }
        // Needed for an iccMetric other than 1 or 2, where the first loop leaves the cell at Keep.
        if (i == 1)
            r.icc = Vis::Hidden;
    }
    if (anyBlocked)
        g.tauWindow = tauWindowSpinsFor(s.tauSqMetric);

    g.randomizedAt = randomizedAtFor(s.blocked, n);
    g.titles = designTitles(n);

    // Holds when at least the top level is blocked. Otherwise, or with a view mode outside 1 to 3,
    // showTauSq stays empty.
    if (g.randomizedAt < n) {
        if (s.tauViewMode == 1 || s.tauViewMode == 2)
            g.showTauSq = false;
        else if (s.tauViewMode == 3)
            g.showTauSq = true;
    }

    g.rows[1].chkMatch = Vis::Hidden;
    for (int i = 1; i <= n; ++i) {
        RowCells &r = g.rows[i];
        // Level 1 and the assignment level are fixed as random, so the spinner for choosing the
        // model is shown just on the remaining rows.
        r.modelRandom = i == 1 || i == g.randomizedAt;
        r.spnModel = visIf(!r.modelRandom);
    }
    g.rows[1].q = g.rows[1].rsq = visIf(!binary);

    // Runs to MaxLevels so that rows above the design are explicitly marked as not shown; their
    // top stays 0.
    for (int i = 1; i <= MaxLevels; ++i) {
        g.rows[i].rowShown = i <= n;
        if (i <= n)
            g.rows[i].top = rowTop(i, n);
    }

    g.effect = effectRowsFor(s);
    g.countsMenuShown = binary;
    return g;
}

// Copies the values without checking them; layoutFor rejects a bad number of levels.
Settings settingsOf(const tw::Study &s)
{
    Settings r;
    r.numLevels = s.engine.NumLevels;
    r.blocked = s.Blocked;
    r.dataType = s.engine.DataType;
    r.dType = s.engine.DType;
    r.binaryType = s.engine.BinaryType;
    r.iccMetric = s.engine.IccMetric;
    r.tauSqMetric = s.engine.TauSqMetric;
    r.tauViewMode = s.TauViewMode;
    return r;
}

} // namespace tw::design
