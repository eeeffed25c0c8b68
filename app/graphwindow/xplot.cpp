#include "xplot.h"

#include "graph/chart/graphchart.h"
#include "graph/model/tablelayout.h"
#include "mainwindow/design.h"

#include "forms/geometry.h"
#include "platform/forms/numfmt.h"

#include <QCloseEvent>
#include <QFont>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace tw;
using namespace tw::powergraph;

xPlot::xPlot(Design &design) : SatelliteForm(design, 14, QStringLiteral("Graph"))
{
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    CurrChart = new GraphChart(this);
    Move(this, 0, 0, 15000, 10000);
}

void xPlot::DoInit()
{
    Design &d = m_design;
    if (d.GraphCode(d.XVar) == kNoVar) {
        const int top = d.NumLevels;
        const bool blocked = d.chkMatch.loaded(top) && d.chkMatch(top)->Value() != 0;
        d.XVar = d.GraphInput(CodeOf(blocked ? VarKind::NB : VarKind::NT, top));
    }
    d.Graph.XCode = d.GraphCode(d.XVar);
    if (d.GraphCode(d.SeriesVar) == d.Graph.XCode)
        d.SeriesVar = d.txtNone;
    d.Graph.SeriesCode = d.GraphCode(d.SeriesVar);
    SetLButton();
}

void xPlot::DoInit2() {}

void xPlot::SetLButton() {}

void xPlot::dotips(int change) { (void)change; }

void xPlot::GetInitialPoint()
{
    const int points = CurrChart->PointCount(1);
    if (points < 1)
        return;
    const double first = CurrChart->PowerAt(1, 1).value_or(0), last = CurrChart->PowerAt(1, points).value_or(0);
    const bool rising = last >= first;
    int chosen = rising ? points : 1;
    for (int k = 0; k < points; ++k) {
        const int i = rising ? 1 + k : points - k;
        if (CurrChart->PowerAt(1, i).value_or(0) >= 0.80) {
            chosen = i;
            break;
        }
    }
    ShowPoint(1, chosen, true);
}

void xPlot::ShowPoint(int series, int point, bool reCenter)
{
    (void)reCenter;
    Design &d = m_design;
    if (series < 1 || point < 1 || series > CurrChart->PowerSeriesCount() || point > CurrChart->PointCount(series))
        return;
    d.Graph.SelectedSeries = series;
    d.Graph.SelectedPoint = point;
    const bool was = CurrChart->batch();
    CurrChart->setBatch(true);
    CurrChart->AttachMarker(series, point, CurrChart->PowerStyle(series).colour);
    const std::optional<double> power = CurrChart->PowerAt(series, point);
    QString text = QStringLiteral("Power = ") + (power ? QString::fromStdString(FormatFixed(*power, 4)) : QString());
    text += QStringLiteral("\r") + d.GetTitleX(d.XVar) + QStringLiteral(" = ") +
            QString::fromStdString(d.Graph.Table.Text(2, point));
    if (CurrChart->PowerSeriesCount() > 1)
        text += QStringLiteral("\r") + d.GetTitleL(d.SeriesVar) + QStringLiteral(" = ") +
                QString::fromStdString(d.Graph.Table.Text(3 + series, 0));
    if (d.Graph.Tools.ShowCostOnClick)
        text += QStringLiteral("\r") + d.ReFormatCurrency(static_cast<std::int32_t>(d.Graph.Table.Value(13 + series, point)));
    CurrChart->SetDetails(text, d.Graph.Tools.DisplayOn);
    CurrChart->setBatch(was);
}

void xPlot::closeEvent(QCloseEvent *e)
{
    m_design.SuspendForms(2);
    m_design.RestoreForms(1);
    SatelliteForm::closeEvent(e);
}

void xPlot::resizeEvent(QResizeEvent *e)
{
    SatelliteForm::resizeEvent(e);
    if (windowState() & Qt::WindowMinimized)
        return;
    CurrChart->setGeometry(0, 0, width(), std::max(0, height() - toPx(1200)));
}

// ------------------------------------------------------------ the table

frmTable::frmTable(Design &design) : SatelliteForm(design, 11, QStringLiteral("Graph data"))
{
    vsTable = new QTableWidget(this);
    vsTable->horizontalHeader()->hide();
    vsTable->verticalHeader()->hide();
    vsTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vsTable->setStyleSheet(QStringLiteral("QTableWidget { background: white; }"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(vsTable);
    Move(this, 0, 0, 9000, 4000);
}

void frmTable::Fill(const GraphTable &table, const TableLayout &t)
{
    setWindowTitle(QString::fromStdString(t.caption));
    vsTable->setUpdatesEnabled(false);
    vsTable->clearSpans();
    vsTable->setRowCount(GraphTable::kRows);
    vsTable->setColumnCount(table.Cols());
    QFont base(QString::fromStdString(t.fontName));
    base.setPointSize(t.fontSize);
    vsTable->setFont(base);
    QFont title = base;
    title.setPointSize(t.titleFontSize);
    title.setBold(true);
    QFont bold = base;
    bold.setBold(true);
    const QColor dark = fromRGB(t.titleColour);
    for (int r = 0; r < GraphTable::kRows; ++r) {
        for (int c = 0; c < table.Cols(); ++c) {
            auto *item = new QTableWidgetItem(QString::fromStdString(table.Text(r, c)).replace(u'\r', u'\n'));
            if (t.titleRow[size_t(r)] || t.headingRow[size_t(r)]) {
                item->setFont(title);
                item->setTextAlignment(Qt::AlignCenter);
            } else if (c == 0 || t.boldValues[size_t(r)]) {
                item->setFont(bold);
            }
            if (c == 0)
                item->setTextAlignment(Qt::AlignCenter);
            if (t.titleRow[size_t(r)]) {
                item->setBackground(dark);
                item->setForeground(Qt::white);
            }
            vsTable->setItem(r, c, item);
        }
        if ((t.titleRow[size_t(r)] || t.headingRow[size_t(r)]) && table.Cols() > 2)
            vsTable->setSpan(r, 1, 1, table.Cols() - 1);
        vsTable->setRowHidden(r, !t.rowVisible[size_t(r)]);
        if (t.rowHeight[size_t(r)])
            vsTable->setRowHeight(r, toPx(t.rowHeight[size_t(r)]));
    }
    for (int c = 1; c < table.Cols(); ++c)
        vsTable->setColumnWidth(c, toPx(t.columnWidth));
    if (table.Cols() > 0) {
        vsTable->setColumnWidth(0, toPx(t.labelColumnWidth));
        vsTable->setColumnHidden(0, !t.labelColumnVisible);
    }
    vsTable->setUpdatesEnabled(true);
}

void frmTable::DoResize()
{
    int rows = 0;
    for (int r = 0; r < vsTable->rowCount(); ++r)
        if (!vsTable->isRowHidden(r))
            rows += vsTable->rowHeight(r);
    vsTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    vsTable->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHeight(this, int(toTwips(rows)) + 300 + 500);
}
