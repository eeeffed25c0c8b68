#include "scenarioforms.h"

#include "forms/geometry.h"
#include "mainwindow/design.h"

#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

using namespace tw;

frmLevelNames::frmLevelNames(Design &design) : SatelliteForm(design, 7, QStringLiteral("Level names"), 0)
{
    keepOnTop();
    Move(this, 0, 0, 4200, 2800);
    const char *initial[4] = {"Subjects", "Level 2s", "Level 3s", "Level 4s"};
    for (int i = 1; i <= 4; ++i) {
        auto *label = new QLabel(QStringLiteral("Level ") + QString::number(i), this);
        Move(label, 240, 240 + (4 - i) * 480, 1000, 375);
        auto *box = new TextBox(this, QStringLiteral("txtLevelNames"));
        box->setProperty("Index", i);
        box->setText(QString::fromLatin1(initial[i - 1]));
        Move(box, 1300, 240 + (4 - i) * 480, 2400, 375);
        connect(box, &QLineEdit::textEdited, this, [this] { m_design.NamesDirty[0] = -1; });
        txtLevelNames.slot(i) = box;
    }
    m_design.NamesDirty[0] = 0;
}

frmGroupNames::frmGroupNames(Design &design) : SatelliteForm(design, 6, QStringLiteral("Group names"), 0)
{
    keepOnTop();
    Move(this, 0, 0, 4600, 1700);
    const char *labels[2] = {"Treated group", "Control group"};
    for (int i = 1; i <= 2; ++i) {
        auto *row = new CaptionPanel(this, QStringLiteral("pnlGroupNamesOuter"));
        row->setProperty("Index", i);
        row->setFlat(true);
        row->setAlignment(1);
        row->setCaption(QString::fromLatin1(labels[i - 1]));
        Move(row, 240, 240 + (i - 1) * 540, 4100, 420);
        auto *box = new TextBox(row, QStringLiteral("txtGroupName"));
        box->setProperty("Index", i);
        Move(box, 1700, 0, 2400, 420);
        connect(box, &QLineEdit::textEdited, this, [this] { m_design.NamesDirty[1] = -1; });
        pnlGroupNamesOuter.slot(i) = row;
        txtGroupName.slot(i) = box;
    }
    m_design.NamesDirty[1] = 0;
}

frmScenarios::frmScenarios(Design &design) : SatelliteForm(design, 9, QStringLiteral("Scenarios"))
{
    keepOnTop();
    vsNames = new QTableWidget(this);
    vsNames->setObjectName(QStringLiteral("vsNames"));
    vsNames->verticalHeader()->hide();
    vsNames->setEditTriggers(QAbstractItemView::NoEditTriggers);
    pnlScenarios = new CaptionPanel(this, QStringLiteral("pnlScenarios"));
    pnlScenarios->setFlat(true);
    Move(pnlScenarios, 0, 0, 1600, 2400);
    const char *captions[2] = {"Add", "Restore"};
    for (int i = 0; i < 2; ++i) {
        auto *b = new QPushButton(QString::fromLatin1(captions[i]), pnlScenarios);
        b->setObjectName(QStringLiteral("cmdScenarios"));
        b->setProperty("Index", i);
        Move(b, 120, 120 + i * 540, 1360, 420);
        cmdScenarios.slot(i) = b;
    }
    connect(cmdScenarios(0), &QPushButton::clicked, this, [this] { m_design.ScenariosAdd(); });
    connect(cmdScenarios(1), &QPushButton::clicked, this, [this] { m_design.ScenariosRestore(); });
}

frmStart::frmStart(Design &design) : SatelliteForm(design, 20, QStringLiteral("Welcome"), 0)
{
    setModal(true);
    keepOnTop();
    Move(this, 0, 0, 7200, 4200);
    auto *label = new QLabel(QStringLiteral("Start a new project, or open a recent file:"), this);
    label->setTextFormat(Qt::PlainText);
    Move(label, 240, 180, 6600, 375);
    lstFiles = new QListWidget(this);
    lstFiles->setObjectName(QStringLiteral("lstFiles"));
    Move(lstFiles, 240, 600, 6720, 2600);
    for (int r = 0; r < design.flexfiles.Rows(); ++r) {
        const QString f = design.flexfiles.TextMatrix(r, 0);
        if (!f.isEmpty())
            lstFiles->addItem(f);
    }
    cmdNew = new QPushButton(QStringLiteral("New project"), this);
    cmdOpen = new QPushButton(QStringLiteral("Open selected file"), this);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    int left = 240;
    for (auto *b : {cmdNew, cmdOpen, cmdCancel}) {
        Move(b, left, 3400, 2100, 450);
        left += 2310;
    }
    cmdNew->setDefault(true);
    connect(cmdNew, &QPushButton::clicked, this, [this] { m_design.SynchForms(20, 0); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { m_design.SynchForms(20, 0); });
    connect(cmdOpen, &QPushButton::clicked, this, [this] { openRecent(lstFiles->currentRow()); });
    connect(lstFiles, &QListWidget::itemDoubleClicked, this, [this] { openRecent(lstFiles->currentRow()); });
}

bool frmStart::openRecent(int row)
{
    if (row < 0 || row >= lstFiles->count())
        return false;
    if (!m_design.OpenFile(lstFiles->item(row)->text()))
        return false;
    m_design.SynchForms(20, 0);
    return true;
}
