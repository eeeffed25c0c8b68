// The scenario store, the recent-files list, project files and the window
// caption, as far as start-up and the grid need them.
#include "mainwindow/design.h"

#include "forms/geometry.h"
#include "scenarioforms.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QSettings>
#include <QTableWidget>

using namespace tw;

void Design::ScenariosSetup()
{
    vsFile.Clear();
    vsFile.setRows(1);
    auto *list = FormAs<frmScenarios>(9);
    QTableWidget *g = list->vsNames;
    g->clear();
    g->setColumnCount(5);
    g->setRowCount(0);
    g->setHorizontalHeaderLabels({QString(), QStringLiteral("Name"), QStringLiteral("Description"),
                                  QStringLiteral("Power"), QStringLiteral("Cost")});
    QFont f(QStringLiteral("Calibri"), 11);
    g->setFont(f);
    QFont bold = f;
    bold.setBold(true);
    g->horizontalHeader()->setFont(bold);
    const int widths[5] = {600, 2000, 4000, 1000, 1500};
    int total = 0;
    for (int c = 0; c < 5; ++c) {
        g->setColumnWidth(c, toPx(widths[c]));
        total += widths[c];
    }
    Move(g, 0, 0, total + 100, 3000);
    setLeft(list->pnlScenarios, Left(g) + Width(g));
    setWidth(list, Left(list->pnlScenarios) + Width(list->pnlScenarios));
    setHeight(list, 3000);
}

void Design::GetFiles()
{
    QSettings settings(QStringLiteral("Tallwick"), QStringLiteral("Tallwick"));
    settings.beginGroup(QStringLiteral("Recent"));
    for (int n = 0; n <= 10; ++n)
        flexfiles.setTextMatrix(n, 0, settings.value(QStringLiteral(" ") + QString::number(n)).toString());
    settings.endGroup();
}

bool Design::OpenFile(const QString &name)
{
    // Reading the project itself comes with the scenario store; refuse what
    // cannot be read at all and change nothing then.
    const QFileInfo fi(name);
    if (name.isEmpty() || !fi.isFile() || !fi.isReadable())
        return false;
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    CurrentFile = name;
    SetCaption();
    SynchForms(12, 4);
    return true;
}

void Design::SetCaption()
{
    QString kind;
    if (DataType == 1 && DType == 1)
        kind = QStringLiteral(",  d (within)");
    else if (DataType == 1 && DType == 2)
        kind = QStringLiteral(",  d (total)");
    else if (DataType == 2 && BinaryType == 1)
        kind = QStringLiteral(",  odds ratio");
    else if (DataType == 2 && BinaryType == 3)
        kind = QStringLiteral(",  risk difference");
    const QString design = kind.isEmpty() || RandomizedAt < 1 || RandomizedAt > 4 ? QString()
                                                                                   : DesignTitles[RandomizedAt] + kind;
    setWindowTitle(CurrentFile.isEmpty() ? design : CurrentFile + QStringLiteral("  ") + design);
}

void Design::EditLevelNames()
{
    SynchForms(7, 4);
    if (auto *names = FormAs<frmLevelNames>(7))
        for (int i = 1; i <= 4; ++i)
            names->txtLevelNames(i)->setText(LevelNames[i - 1]);
}
