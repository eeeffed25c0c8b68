/*
 * Keeps a text grid of scan results in a window of its own: the constructor makes a read-only
 * table of fixed size, and each call of Log writes one batch of lines over whatever the table
 * already holds.
 */
#include "frmtest.h"

#include "host/alwaysontop.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

using namespace tw::powergraph;

frmTest::frmTest(QWidget *owner) : QWidget(owner, Qt::Window)
{
    setObjectName(QStringLiteral("frmTest"));
    setWindowTitle(QStringLiteral("Form3"));
    VSFlexGrid1 = new QTableWidget(kScanLogRows, kScanLogCols, this);
    VSFlexGrid1->setObjectName(QStringLiteral("VSFlexGrid1"));
    VSFlexGrid1->horizontalHeader()->hide();
    VSFlexGrid1->verticalHeader()->hide();
    VSFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(VSFlexGrid1);
    SetAlwaysOnTop(this, -1);
}

void frmTest::Log(const std::vector<ScanLogLine> &lines)
{
    // The grid never gains rows, so lines past kScanLogRows are dropped.
    const int rows = std::min(static_cast<int>(lines.size()), kScanLogRows);
    for (int r = 0; r < rows; ++r) {
        const auto texts = ScanLogTexts(lines[static_cast<size_t>(r)]);
        for (int c = 0; c < kScanLogCols; ++c) {
            // An empty text skips the cell, which then keeps the item of an earlier log.
            if (texts[static_cast<size_t>(c)].empty())
                continue;
            VSFlexGrid1->setItem(r, c, new QTableWidgetItem(QString::fromStdString(texts[static_cast<size_t>(c)])));
        }
    }
}
