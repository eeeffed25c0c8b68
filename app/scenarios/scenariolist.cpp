// The scenario list window: add, restore, delete and rename scenarios, the
// flood bar, and laying the list out afresh.
#include "scenarios.h"
#include "scenarioforms.h"
#include "scenariowindow.h"

#include "scenarios/model/listrules.h"
#include "scenarios/model/projectfile.h"
#include "scenarios/model/scenariotexts.h"

#include "engine/Cost.h"
#include "forms/format.h"
#include "forms/geometry.h"

#include <QEventLoop>
#include <QTimer>
#include <QHeaderView>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>

using namespace tw;
using namespace tw::scenarios;

namespace {

// Runs the scenario list window: one table row per scenario, kept in step with the matching block
// in the port's store. Each command picks its row through the selection rules, shows a message
// when it is refused, and changes the list and the store together. Add and rename first try their
// change on a separate grid, so a project that could not be saved is refused before anything real
// changes. The row chosen for editing stays in ScenarioRow, which the name dialog reads when it
// takes the texts over. List rows count from 1, table rows from 0.
const int kWidths[5] = {600, 2000, 4000, 1000, 1500};

// An absent power gives an empty cell rather than a zero, so a design without a result can't be
// mistaken for one with no power.
QString powerText(std::optional<double> power)
{
    return power ? formatNumber(*power, u"0.000") : QString();
}

// A total the design could not add up reads as the main window shows it.
QString costText(std::optional<std::int32_t> cost)
{
    return QString::fromStdString(CostCellText(cost, QLocale().groupSeparator().toStdString()));
}

// A name or a description the column shortens is read whole in its tooltip.
void setWholeText(frmScenarios &list, int row, int col, const QString &text)
{
    // The text goes in first: the next line uses the cell's item without checking that there is
    // one.
    list.setCell(row, col, text);
    list.vsNames->item(row - 1, col)->setToolTip(text);
}

void appendRow(frmScenarios &list, const QString &name, const QString &description, const QString &power,
               const QString &cost)
{
    QTableWidget *g = list.vsNames;
    // One number serves twice, as the new row count and as the new row's list number. With three
    // rows present it is 4, and the cell items are then reached at table index 3.
    const int row = g->rowCount() + 1;
    g->setRowCount(row);
    setWholeText(list, row, 1, name);
    setWholeText(list, row, 2, description);
    list.setCell(row, 3, power);
    list.setCell(row, 4, cost);
    list.vsNames->item(row - 1, 3)->setTextAlignment(Qt::AlignCenter);
    list.vsNames->item(row - 1, 4)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

QStringList listedNames(const frmScenarios &list)
{
    QStringList names;
    for (int r = 1; r <= list.listRows(); ++r)
        names << list.cell(r, 1);
    return names;
}

// The row an action takes, after its refusals; 0 when it does not go on.
std::optional<RowChoice> choose(ScenariosPort &p, frmScenarios &list, ListAction action, T title)
{
    // The rules see only the row count and the two ends of the selection. Any message they return
    // ends the action here, whichever button answers it, so callers go on only with a row range
    // that drew no message.
    const RowChoice c = ChooseRows(action, list.listRows(), list.currentListRow(), list.otherEndListRow());
    if (c.message) {
        const bool several = *c.message == T::SeveralSelected;
        scenariowindow::ListMessage(p, several ? Fill(T::SeveralSelected, {c.count}) : Text(*c.message),
                                    Text(title), several ? MsgButtons::OKCancel : MsgButtons::OK);
        return std::nullopt;
    }
    return c;
}

} // namespace

frmScenarios *scenariowindow::List(ScenariosPort &p) { return p.FormAs<frmScenarios>(tw::WindowId::frmScenarios); }

MsgAnswer scenariowindow::ListMessage(ScenariosPort &p, const QString &text, const QString &title, MsgButtons buttons)
{
    // The forms are suspended just while the box is up. The answer is held in a local so that they
    // are restored before the caller acts on it.
    p.SuspendForms(1);
    const MsgAnswer a = MsgBox(text, buttons, MsgIcon::Information, title);
    p.RestoreForms(1);
    return a;
}

void scenariowindow::AppendListRow(ScenariosPort &p, int startRow)
{
    const FlexGrid &store = p.store();
    // The list shows only the cells of the block's first row that describe it.
    std::optional<double> power;
    // Emptiness is tested before the number is read, so a missing power stays apart from a stored
    // zero. The store holds thousandths: 800 becomes 0.8.
    if (!store.TextMatrix(startRow, ColPower).isEmpty())
        power = CellNumber(store, startRow, ColPower) / 1000.0;
    std::optional<std::int32_t> cost;
    if (!store.TextMatrix(startRow, ColCost).isEmpty())
        cost = CellWhole(store, startRow, ColCost);
    // An invalid design keeps its empty power: it never shows one.
    appendRow(*List(p), store.TextMatrix(startRow, ColName), store.TextMatrix(startRow, ColDescription),
              powerText(power), costText(cost));
}

void Scenarios::ScenariosSetup()
{
    // The store is emptied along with the table, since a block without its row, or a row without
    // its block, would break the pairing that the commands rely on.
    ClearStore(p.store());
    frmScenarios *list = scenariowindow::List(p);
    QTableWidget *g = list->vsNames;
    g->clear();
    // The columns must exist before the labels are set, and the labels create the header items
    // that the alignment loop then uses.
    g->setColumnCount(5);
    g->setRowCount(0);
    g->setHorizontalHeaderLabels({QString(), QStringLiteral("Name"), QStringLiteral("Description"),
                                  QStringLiteral("Power"), QStringLiteral("Cost")});
    for (int c = 1; c <= 4; ++c)
        g->horizontalHeaderItem(c)->setTextAlignment(c <= 2 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
    const QFont f(QStringLiteral("Calibri"), 11);
    g->setFont(f);
    QFont bold = f;
    bold.setBold(true);
    g->horizontalHeader()->setFont(bold);
    g->horizontalHeader()->setFixedHeight(toPx(600));
    int total = 0;
    for (int c = 0; c < 5; ++c) {
        g->setColumnWidth(c, toPx(kWidths[c]));
        // Column 0 is hidden below, so its width is left out: 2000 + 4000 + 1000 + 1500 gives
        // 8500, and the table becomes 8800 wide.
        if (c > 0)
            total += kWidths[c];
    }
    g->setColumnHidden(0, true);
    Move(g, 0, 0, total + 300, 3600);
    // Each step measures the one before: the panel stands 100 beyond the table, and the window
    // ends 100 beyond the panel.
    setLeft(list->pnlScenarios, Width(g) + 100);
    setWidth(list, Left(list->pnlScenarios) + Width(list->pnlScenarios) + 100);
    setHeight(list, 3700);
}

void Scenarios::PlaceScenariosPanel()
{
    if (auto *scen = p.FormAs<frmScenarios>(tw::WindowId::frmScenarios))
        Move(scen->pnlScenarios, 0, 0);
}

void Scenarios::PressScenarios(int index)
{
    // A programmatic click does nothing on a disabled button, so a command the window has disabled
    // can't be run this way either.
    if (auto *w = p.FormAs<frmScenarios>(tw::WindowId::frmScenarios))
        w->cmdScenarios(index)->click();
}

void Scenarios::ScenariosAdd()
{
    frmScenarios *list = scenariowindow::List(p);
    // The number before the search is kept, so that a refused addition can put it back and use up
    // no name.
    const int counter = p.ScenarioNumber();
    int ScenarioNumber = counter;
    const std::optional<QString> next = NextScenarioName(ScenarioNumber, listedNames(*list));
    p.SetScenarioNumber(ScenarioNumber);
    if (!next) {
        scenariowindow::ListMessage(p, Text(T::NoNameLeft), Text(T::TitleAdd));
        return;
    }
    const QString name = *next;
    // The new block is built alone in a one-row grid and tested together with the store, which is
    // still untouched if the answer is a refusal.
    FlexGrid added(1, StoreCols);
    scenarios::SaveScenario(added, name, QString(), scenarios::scenarioValuesOf(p.ReadStudy()));
    if (const auto why = scenariowindow::UnsavableWith(p, p.store(), &added)) {
        p.SetScenarioNumber(counter);
        scenariowindow::ListMessage(p, Fill(T::AddNotSavable, {*why}), Text(T::TitleAdd));
        return;
    }
    std::optional<double> power;
    const CalcFields &calc = p.Calc();
    // Only a valid calculation supplies a power; otherwise the cell stays empty. This value is
    // shown as it is, without the division by 1000 that stored powers need.
    if (calc.xValid == 1)
        power = calc.txtPower;
    appendRow(*list, name, QString(), powerText(power), costText(TotalCost(calc)));
    SaveScenario(name, QString());
    // A new scenario is part of the project: leaving it asks first.
    p.SetDataChanged(true);
    // The row has to be in the table by now, because the bar takes its position and height from
    // it.
    ShowProgress(list->listRows(), 1);
}

void Scenarios::ScenariosRestore()
{
    frmScenarios *list = scenariowindow::List(p);
    const auto c = choose(p, *list, ListAction::Restore, T::TitleRestore);
    if (!c)
        return;
    // Remembered as a list row, counted from 1. The store block is then found by the name in that
    // row, not by its position.
    ScenarioRow = c->low;
    ShowProgress(ScenarioRow, 2);
    RestoreScenario(list->cell(ScenarioRow, 1));
}

void Scenarios::ScenariosEdit()
{
    frmScenarios *list = scenariowindow::List(p);
    const auto c = choose(p, *list, ListAction::Edit, T::TitleEdit);
    if (!c)
        return;
    ScenarioRow = c->low;
    auto *dlg = p.FormAs<frmScenariosName>(tw::WindowId::frmScenariosName);
    dlg->txtScenariosName->setText(list->cell(ScenarioRow, 1));
    dlg->txtScenariosDesc->setText(list->cell(ScenarioRow, 2));
    p.SynchForms(tw::WindowId::frmScenariosName, 4);
    // Cleared last, so that filling the boxes above can't leave the freshly opened dialog counted
    // as edited.
    ScenarioNameDirty = 0;
}

void Scenarios::ScenariosDelete()
{
    frmScenarios *list = scenariowindow::List(p);
    const auto c = choose(p, *list, ListAction::Delete, T::TitleDelete);
    if (!c)
        return;
    if (c->askFirst && scenariowindow::ListMessage(p, Fill(T::OkToDelete, {c->count}), Text(T::TitleDelete),
                                                   MsgButtons::OKCancel)
                           != MsgAnswer::OK)
        return;
    // Runs from the bottom up because removing a row shifts those below it. For rows 2 to 4 it
    // removes table rows 3, 2 and 1; going upwards would skip some. The name is read before its
    // row goes, as it identifies the store block.
    for (int r = c->high; r >= c->low; --r) {
        DeleteScenario(list->cell(r, 1));
        list->vsNames->removeRow(r - 1);
    }
    p.SetDataChanged(true);
}

// Lays a bar over one list row, from the name column to the right edge of the view, and returns
// once it is hidden again. Direction 1 fills it and 2 empties it; any other value shows no
// animation. The row must exist.
void Scenarios::ShowProgress(int row, int direction)
{
    frmScenarios *list = scenariowindow::List(p);
    QTableWidget *g = list->vsNames;
    CaptionPanel *bar = list->pnlProgress;
    bar->setCaption(QString());
    bar->setFloodColor(fromRGB(RGB(0, 0, 125)));
    bar->setFloodPercent(0);
    const int left = g->columnViewportPosition(1);
    bar->setGeometry(left, g->rowViewportPosition(row - 1), g->viewport()->width() - left, g->rowHeight(row - 1));
    bar->show();
    bar->raise();
    if (direction == 1 || direction == 2) {
        // Percent 1 to 100 (or back) in frames of a fixed length, under half
        // a second in all whatever the machine; the window keeps painting
        // between frames, but no click or key reaches a command meanwhile.
        constexpr int frames = 16, frameMs = 25;
        for (int i = 0; i < frames; ++i) {
            // Runs from 0 to 99 over the 16 frames, so filling goes from 1 to 100 and emptying
            // from 100 to 1. At i = 5 it is 33, which gives 34 or 67. The 99.0 keeps the division
            // from being cut to whole numbers.
            const double fill = 99.0 * i / (frames - 1);
            bar->setFloodPercent(static_cast<int>(direction == 1 ? 1 + fill : 100 - fill));
            // A local loop that the timer ends after one frame; the call returns here only then,
            // so the caller's next step waits for the whole animation.
            QEventLoop frame;
            QTimer::singleShot(frameMs, &frame, &QEventLoop::quit);
            frame.exec(QEventLoop::ExcludeUserInputEvents);
        }
    }
    bar->hide();
}

// ---------------------------------------------------------------- name dialog

bool frmScenariosName::takeOver()
{
    // Every check comes before the first change, so a false return leaves the list, the store and
    // the typed texts as they were.
    Scenarios &d = m_scenarios;
    ScenariosPort &p = d.port();
    frmScenarios *list = scenariowindow::List(p);
    const int row = d.ScenarioRow;
    if (row < 1 || row > list->listRows())
        return false;
    const QString name = txtScenariosName->text().trimmed();
    const QString description = txtScenariosDesc->text().trimmed();
    // Measured before a message quotes the name.
    for (const auto &[typed, isDescription] : {std::pair{name, false}, std::pair{description, true}})
        if (const auto why = RefusedNameText(typed, isDescription)) {
            MsgBox(Fill(isDescription ? T::DescriptionRefused : T::RenameRefused, {*why}), MsgButtons::OK,
                   MsgIcon::None, QStringLiteral("Tallwick"));
            return false;
        }
    if (const auto refused = RefusedScenarioName(name)) {
        MsgBox(Fill(*refused, {name}), MsgButtons::OK, MsgIcon::None, QStringLiteral("Tallwick"));
        return false;
    }
    // The edited row is skipped, so a scenario may keep its name while its description or letter
    // case changes. Elsewhere case and outer spaces don't count: "alpha" clashes with "Alpha".
    for (int r = 1; r <= list->listRows(); ++r)
        if (r != row && list->cell(r, 1).trimmed().toUpper() == name.toUpper()) {
            MsgBox(Text(T::NameExists), MsgButtons::OK, MsgIcon::None, QStringLiteral("Tallwick"));
            return false;
        }
    // Read before the cell is overwritten below, since the store's block is still found under the
    // old name.
    const QString oldName = list->cell(row, 1);
    // A full copy of the store takes the rename first, leaving the real one alone until the result
    // is known to be savable.
    FlexGrid trial = p.store();
    // The description is kept as the list shows it: trimmed.
    scenarios::ReplaceName(trial, oldName, name, description);
    if (const auto why = scenariowindow::UnsavableWith(p, std::move(trial))) {
        MsgBox(Fill(T::RenameNotSavable, {*why}), MsgButtons::OK, MsgIcon::None, QStringLiteral("Tallwick"));
        return false;
    }
    setWholeText(*list, row, 1, name);
    setWholeText(*list, row, 2, description);
    d.ReplaceName(oldName, name, description);
    p.SetDataChanged(true);
    p.SynchForms(tw::WindowId::frmScenariosName, 1);
    txtScenariosName->clear();
    txtScenariosDesc->clear();
    d.ScenarioNameDirty = 0;
    return true;
}

void frmScenariosName::cmdScenarioNameOk_Click(int index)
{
    // Ok needs no result from takeOver, which closes the dialog itself on success and leaves it
    // open on a refusal. The other button drops the typed texts and closes without touching the
    // list or the store.
    if (index == 0) {
        takeOver();
        return;
    }
    txtScenariosName->clear();
    txtScenariosDesc->clear();
    port().SynchForms(tw::WindowId::frmScenariosName, 1);
}
