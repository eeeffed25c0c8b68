// Assignment level, blocked levels, the number of levels and level names.
#include "design.h"

#include "scenarios/scenarioforms.h"

using namespace tw;

namespace {
// The result is the key used to look up a tool in ActiveBar1, so it must match the menu's tool
// name exactly: levelTool("Increment Level ", 3, " cost by 10") gives "Increment Level 3 cost by
// 10".
QString levelTool(const char *prefix, int level, const char *suffix = "")
{
    return QString::fromLatin1(prefix) + QString::number(level) + QString::fromLatin1(suffix);
}
} // namespace

// Makes `level` the assignment level by rewriting the boxes, the role captions and the menu check
// marks together. With level 2, boxes 1 and 2 are cleared and 3 and 4 set, and the captions read
// nested, randomized, blocked, blocked.
void Design::DoRandomize(int level)
{
    for (int k = 4; k >= 1; --k)
        if (Tool *t = ActiveBar1->tool(QStringLiteral("popRandomize"), levelTool("Randomize Level ", k)))
            t->setChecked(false);
    // All four rows are written, not just the first NumLevels, so rows beyond the design also
    // agree with the new assignment level.
    for (int i = 1; i <= 4; ++i)
        chkMatch(i)->setValue(i > level ? 1 : 0);
    for (int i = 1; i <= 4; ++i)
        pnlLevel(i)->setCaption(i < level ? QStringLiteral("(Nested)")
                                          : (i == level ? QStringLiteral("(Randomized)") : QStringLiteral("(Blocked)")));
    RandomizedLevel = level;
    // The scan reads the captions written just above, so it has to come after them. It runs
    // downwards and keeps the last hit: with four levels and level 2 it meets 4, then 3, and ends
    // at 3. Starting at NumLevels leaves rows outside the design out of the result, and 0 remains
    // when no level is blocked.
    LowestBlockedLevel = 0;
    for (int i = NumLevels; i >= 2; --i)
        if (pnlLevel(i)->Caption() == QLatin1String("(Blocked)"))
            LowestBlockedLevel = i;
    if (level >= 1 && level <= 4)
        if (Tool *t = ActiveBar1->tool(QStringLiteral("popRandomize"), levelTool("Randomize Level ", level)))
            t->setChecked(true);
    Reset();
    DisplayOptimalOptions();
}

// Keeps the blocked levels in one unbroken run from the top. With four levels, setting box 2 also
// sets 3 and 4, while clearing box 3 also clears 2 and 1 and leaves 4 as it was.
void Design::chkMatch_Click(int index, int value)
{
    if (value != 0) {
        for (int j = index + 1; j <= NumLevels; ++j)
            chkMatch(j)->setValue(1);
    } else {
        for (int j = index - 1; j >= 1; --j)
            chkMatch(j)->setValue(0);
    }
    Reset();
}

void Design::ApplyBlocked()
{
    const QString band = QStringLiteral("popTauSqView");
    const char *modes[3] = {"Enter tau-squared", "Enter range of effects", "Enter omega"};
    // The menu's check marks decide the mode. If none of the three is checked TauSqMetric keeps
    // its value, and if several are, the last one wins.
    for (int m = 0; m < 3; ++m)
        if (Tool *t = ActiveBar1->tool(band, QString::fromLatin1(modes[m])); t && t->Checked())
            TauSqMetric = m + 1;
    // Hiding everything first means the next loop can simply skip a level: one that is not
    // blocked, or a mode outside 1 to 3, ends with no heterogeneity cell showing.
    for (int i = 2; i <= 4; ++i) {
        pnlOmega(i)->hide();
        pnlTauSq(i)->hide();
        pnlDRange(i)->hide();
    }
    for (int i = 2; i <= 4; ++i) {
        if (chkMatch(i)->Value() == 0 || TauSqMetric < 1 || TauSqMetric > 3)
            continue;
        pnlTauSq(i)->setVisible(TauSqMetric == 1);
        pnlDRange(i)->setVisible(TauSqMetric == 2);
        pnlOmega(i)->setVisible(TauSqMetric == 3);
        // The tau-squared window's spin buttons follow the mode (variance window).
    }
    // The carriage return splits the caption over two lines. A mode outside 1 to 3 leaves the old
    // header in place.
    if (TauSqMetric == 1)
        SSPanel1(10)->setCaption(QStringLiteral("Tau-sq"));
    else if (TauSqMetric == 2)
        SSPanel1(10)->setCaption(QStringLiteral("Span of\reffects"));
    else if (TauSqMetric == 3)
        SSPanel1(10)->setCaption(QStringLiteral("Omega"));
    if (TauSqMetric == 3)
        if (Tool *t = ActiveBar1->tool(band, QStringLiteral("Show omega")))
            t->setChecked(true);
    SetupfrmDisplayTauSq();
    DoRefresh(-1);
}

// Common last step of AddLevel and RemoveLevel, which hold txtLevels within 2 to 4 before calling.
// NumLevels has to be set first, because the visibility tests and DoRandomize below read it.
void Design::ApplyNumLevels()
{
    SeriesVar = txtNone;
    XVar = txtNone;
    NumLevels = static_cast<int>(toWhole(txtLevels->Value()));

    auto show = [this](const char *band, const QString &tool, bool on) {
        if (Tool *t = ActiveBar1->tool(QString::fromLatin1(band), tool))
            t->setVisible(on);
    };
    for (int k = 1; k <= 4; ++k)
        show("popRandomize", levelTool("Randomize Level ", k), k <= NumLevels);
    // A design has at least two levels, so apart from the randomize entries just levels 3 and 4
    // have tools to show or hide.
    for (int k = 3; k <= 4; ++k) {
        const bool on = NumLevels >= k;
        const QByteArray n = QByteArray::number(k);
        // popLinkN is a family of bands, one per level, and takes the number; popUnits is a single
        // band shared by the levels and does not. For level 3 the bands are "popLinkN3" and
        // "popUnits". The cost loops below follow the same pattern.
        for (const char *band : {"popLinkN", "popUnits"}) {
            const QByteArray b = QByteArray(band) + (QByteArray(band) == "popUnits" ? QByteArray() : n);
            show(b.constData(), levelTool("Link N for Level ", k), on);
            show(b.constData(), levelTool("Unlink N for Level ", k), on);
        }
        for (const char *band : {"popLinkCost", "popCosts"}) {
            const QByteArray b = QByteArray(band) + (QByteArray(band) == "popCosts" ? QByteArray() : n);
            show(b.constData(), levelTool("Link cost for Level ", k), on);
            show(b.constData(), levelTool("Unlink cost for Level ", k), on);
        }
        for (const char *band : {"popLinkCost", "popCostIncrements"}) {
            const QByteArray b = QByteArray(band) + (QByteArray(band) == "popCostIncrements" ? QByteArray() : n);
            for (const char *by : {" cost by 1", " cost by 10", " cost by 100"})
                show(b.constData(), levelTool("Increment Level ", k, by), on);
        }
    }
    if (Tool *t = ActiveBar1->tool(QStringLiteral("popLevels"), QStringLiteral("Add a level")))
        t->setEnabled(txtLevels->Value() < 4);
    if (Tool *t = ActiveBar1->tool(QStringLiteral("popLevels"), QStringLiteral("Remove a level")))
        t->setEnabled(txtLevels->Value() > 2);
    ActiveBar1->RecalcLayout();
    // Changing the number of levels moves the assignment to the top level, so no level inside the
    // design stays blocked and LowestBlockedLevel becomes 0.
    DoRandomize(NumLevels);
    Reset();
    DisplayOptimalOptions();
}

// At four levels the box goes to 5 and back to 4. ApplyNumLevels runs even then, so the assignment
// returns to the top level although the count is unchanged.
void Design::AddLevel()
{
    txtLevels->setValue(txtLevels->Value() + 1);
    if (txtLevels->Value() > 4)
        txtLevels->setValue(4);
    ApplyNumLevels();
}

// Mirror of AddLevel with a floor of 2: from 2 the box goes to 1 and back to 2, and the levels are
// applied again all the same.
void Design::RemoveLevel()
{
    txtLevels->setValue(txtLevels->Value() - 1);
    if (txtLevels->Value() < 2)
        txtLevels->setValue(2);
    ApplyNumLevels();
}

// Takes the names from the name form and passes them on to the row labels and the menu captions.
// LevelNames counts from 0, so level 1 sits in element 0. It must be filled before the caption
// helper below is used.
void Design::ApplyLevels()
{
    auto *names = FormAs<frmLevelNames>(7);
    for (int i = 1; i <= 4; ++i) {
        LevelNames[i - 1] = names->txtLevelNames(i)->text();
        txtName(i)->setCaption(LevelNames[i - 1]);
        txtAssignName(i)->hide();
        txtName(i)->show();
        txtName(i)->raise();
    }
    NamesDirty[0] = 0;

    // Tools are found by their fixed, numbered name and only the visible caption changes: if level
    // 2 is named "School", "Randomize Level 2" reads "Randomize school".
    auto caption = [this](const QString &band, const QString &tool, const QString &prefix, int k,
                          const QString &suffix) {
        if (Tool *t = ActiveBar1->tool(band, tool))
            t->setCaption(prefix + LevelNames[k - 1].toLower() + suffix);
    };
    const char *incr[3] = {" by 1", " by 10", " by 100"};
    // Levels above NumLevels get captions too, so their tools already carry the right name when a
    // level is added.
    for (int k = 1; k <= 4; ++k) {
        const QString n = QString::number(k);
        caption(QStringLiteral("popRandomize"), levelTool("Randomize Level ", k), QStringLiteral("Randomize "), k, {});
        for (const QString &band : {QStringLiteral("popLinkN") + n, QStringLiteral("popUnits")}) {
            caption(band, levelTool("Link N for Level ", k), QStringLiteral("Link number of "), k,
                    QStringLiteral(" for the two groups"));
            caption(band, levelTool("Unlink N for Level ", k), QStringLiteral("Set number of "), k,
                    QStringLiteral(" for each group separately"));
        }
        for (const QString &band : {QStringLiteral("popLinkN") + n, QStringLiteral("popLinkN") + n + QStringLiteral("B")})
            for (const char *by : incr)
                caption(band, levelTool("Increment Level ", k, by), QStringLiteral("Increment number of "), k,
                        QString::fromLatin1(by));
        for (const QString &band : {QStringLiteral("popLinkCost") + n, QStringLiteral("popCosts")}) {
            caption(band, levelTool("Link cost for Level ", k), QStringLiteral("Link cost of "), k,
                    QStringLiteral(" for the two groups"));
            caption(band, levelTool("Unlink cost for Level ", k), QStringLiteral("Set cost of "), k,
                    QStringLiteral(" for each group separately"));
        }
        // Here " cost" belongs to the tool name but not to the caption suffix: "Increment Level 2
        // cost by 10" is shown as "Increment cost of school by 10".
        for (const QString &band : {QStringLiteral("popLinkCost") + n, QStringLiteral("popCostB") + n,
                                    QStringLiteral("popCostIncrements")})
            for (const char *by : incr)
                caption(band, levelTool("Increment Level ", k, (QByteArray(" cost") + by).constData()),
                        QStringLiteral("Increment cost of "), k, QString::fromLatin1(by));
    }
    DisplayOptimalOptions();
    SetupfrmDisplayICC();
    SetupfrmDisplayTauSq();
    ActiveBar1->RecalcLayout();
    DoRefresh(-1);
}

// Swaps the labels for the entry boxes; ApplyLevels swaps them back.
void Design::ShowLevelNameBoxes()
{
    for (int i = 1; i <= 4; ++i) {
        txtAssignName(i)->show();
        txtName(i)->hide();
    }
}
