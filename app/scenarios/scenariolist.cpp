// The scenario list window: add, restore, delete and rename scenarios, the
// flood bar, and laying the list out afresh.
#include "mainwindow/design.h"

#include "scenarioforms.h"
#include "scenariowindow.h"

#include "scenarios/model/listrules.h"
#include "scenarios/model/projectfile.h"
#include "scenarios/model/scenariotexts.h"

#include "forms/format.h"
#include "forms/geometry.h"

#include <QEventLoop>
#include <QTimer>
#include <QHeaderView>
#include <QTableWidget>

using namespace tw;
using namespace tw::scenarios;

namespace {

const int kWidths[5] = {600, 2000, 4000, 1000, 1500};

QString powerText(std::optional<double> power)
{
    return power ? formatNumber(*power, u"0.000") : QString();
}

QString costText(double cost) { return formatNumber(cost, u"###,###,###,##0"); }

void appendRow(frmScenarios &list, const QString &name, const QString &description, const QString &power,
               const QString &cost)
{
    QTableWidget *g = list.vsNames;
    const int row = g->rowCount() + 1;
    g->setRowCount(row);
    list.setCell(row, 1, name);
    list.setCell(row, 2, description);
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
std::optional<RowChoice> choose(Design &d, frmScenarios &list, ListAction action, T title)
{
    const RowChoice c = ChooseRows(action, list.listRows(), list.currentListRow(), list.otherEndListRow());
    if (c.message) {
        const bool several = *c.message == T::SeveralSelected;
        scenariowindow::ListMessage(d, several ? Fill(T::SeveralSelected, {c.count}) : Text(*c.message),
                                    Text(title), several ? MsgButtons::OKCancel : MsgButtons::OK);
        return std::nullopt;
    }
    return c;
}

} // namespace

frmScenarios *scenariowindow::List(Design &d) { return d.FormAs<frmScenarios>(9); }

MsgAnswer scenariowindow::ListMessage(Design &d, const QString &text, const QString &title, MsgButtons buttons)
{
    d.SuspendForms(1);
    const MsgAnswer a = MsgBox(text, buttons, MsgIcon::Information, title);
    d.RestoreForms(1);
    return a;
}

void scenariowindow::AppendListRow(Design &d, int startRow)
{
    const ScenarioValues v = ReadBlock(d.vsFile, startRow);
    std::optional<double> power;
    if (v.power1000)
        power = *v.power1000 / 1000.0;
    // An invalid design keeps its empty power: it never shows one.
    appendRow(*List(d), d.vsFile.TextMatrix(startRow, ColName), d.vsFile.TextMatrix(startRow, ColDescription),
              powerText(power), costText(v.cost));
}

void Design::ScenariosSetup()
{
    ClearStore(vsFile);
    frmScenarios *list = scenariowindow::List(*this);
    QTableWidget *g = list->vsNames;
    g->clear();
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
        if (c > 0)
            total += kWidths[c];
    }
    g->setColumnHidden(0, true);
    Move(g, 0, 0, total + 300, 3600);
    setLeft(list->pnlScenarios, Width(g) + 100);
    setWidth(list, Left(list->pnlScenarios) + Width(list->pnlScenarios) + 100);
    setHeight(list, 3700);
}

void Design::ScenariosAdd()
{
    frmScenarios *list = scenariowindow::List(*this);
    const int counter = ScenarioNumber;
    const std::optional<QString> next = NextScenarioName(ScenarioNumber, listedNames(*list));
    if (!next) {
        scenariowindow::ListMessage(*this, Text(T::NoNameLeft), Text(T::TitleAdd));
        return;
    }
    const QString name = *next;
    FlexGrid trial = vsFile;
    scenarios::SaveScenario(trial, name, QString(), scenarios::scenarioValuesOf(ReadStudy()));
    if (const auto why = scenariowindow::UnsavableWith(*this, std::move(trial))) {
        ScenarioNumber = counter;
        scenariowindow::ListMessage(*this, Fill(T::AddNotSavable, {*why}), Text(T::TitleAdd));
        return;
    }
    std::optional<double> power;
    if (Calc.xValid == 1)
        power = Calc.txtPower;
    appendRow(*list, name, QString(), powerText(power), costText(Calc.txtCost));
    SaveScenario(name, QString());
    // A new scenario is part of the project: leaving it asks first.
    DataChanged = true;
    ShowProgress(list->listRows(), 1);
}

void Design::ScenariosRestore()
{
    frmScenarios *list = scenariowindow::List(*this);
    const auto c = choose(*this, *list, ListAction::Restore, T::TitleRestore);
    if (!c)
        return;
    ScenarioRow = c->low;
    ShowProgress(ScenarioRow, 2);
    RestoreScenario(list->cell(ScenarioRow, 1));
}

void Design::ScenariosEdit()
{
    frmScenarios *list = scenariowindow::List(*this);
    const auto c = choose(*this, *list, ListAction::Edit, T::TitleEdit);
    if (!c)
        return;
    ScenarioRow = c->low;
    auto *dlg = FormAs<frmScenariosName>(10);
    dlg->txtScenariosName->setText(list->cell(ScenarioRow, 1));
    dlg->txtScenariosDesc->setText(list->cell(ScenarioRow, 2));
    SynchForms(10, 4);
    ScenarioNameDirty = 0;
}

void Design::ScenariosDelete()
{
    frmScenarios *list = scenariowindow::List(*this);
    const auto c = choose(*this, *list, ListAction::Delete, T::TitleDelete);
    if (!c)
        return;
    if (c->askFirst && scenariowindow::ListMessage(*this, Fill(T::OkToDelete, {c->count}), Text(T::TitleDelete),
                                                   MsgButtons::OKCancel)
                           != MsgAnswer::OK)
        return;
    for (int r = c->high; r >= c->low; --r) {
        DeleteScenario(list->cell(r, 1));
        list->vsNames->removeRow(r - 1);
    }
    DataChanged = true;
}

void Design::ShowProgress(int row, int direction)
{
    frmScenarios *list = scenariowindow::List(*this);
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
            const double fill = 99.0 * i / (frames - 1);
            bar->setFloodPercent(static_cast<int>(direction == 1 ? 1 + fill : 100 - fill));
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
    Design &d = m_design;
    frmScenarios *list = scenariowindow::List(d);
    const int row = d.ScenarioRow;
    if (row < 1 || row > list->listRows())
        return false;
    const QString name = txtScenariosName->text().trimmed();
    const QString description = txtScenariosDesc->text().trimmed();
    if (const auto refused = RefusedScenarioName(name)) {
        MsgBox(Fill(*refused, {name}), MsgButtons::OK, MsgIcon::None, QStringLiteral("Tallwick"));
        return false;
    }
    for (const QString &typed : {name, description})
        if (const auto why = UnholdableText(typed)) {
            MsgBox(Fill(T::RenameRefused, {*why}), MsgButtons::OK, MsgIcon::None, QStringLiteral("Tallwick"));
            return false;
        }
    for (int r = 1; r <= list->listRows(); ++r)
        if (r != row && list->cell(r, 1).trimmed().toUpper() == name.toUpper()) {
            MsgBox(Text(T::NameExists), MsgButtons::OK, MsgIcon::None, QStringLiteral("Tallwick"));
            return false;
        }
    const QString oldName = list->cell(row, 1);
    FlexGrid trial = d.vsFile;
    // The description is kept as the list shows it: trimmed.
    scenarios::ReplaceName(trial, oldName, name, description);
    if (const auto why = scenariowindow::UnsavableWith(d, std::move(trial))) {
        MsgBox(Fill(T::RenameNotSavable, {*why}), MsgButtons::OK, MsgIcon::None, QStringLiteral("Tallwick"));
        return false;
    }
    list->setCell(row, 1, name);
    list->setCell(row, 2, description);
    d.ReplaceName(oldName, name, description);
    d.DataChanged = true;
    d.SynchForms(10, 1);
    txtScenariosName->clear();
    txtScenariosDesc->clear();
    d.ScenarioNameDirty = 0;
    return true;
}

void frmScenariosName::cmdScenarioNameOk_Click(int index)
{
    if (index == 0) {
        takeOver();
        return;
    }
    txtScenariosName->clear();
    txtScenariosDesc->clear();
    m_design.SynchForms(10, 1);
}
