/*
 * Runs the graph window and the window of its data table. ShowPoint is the hub of xPlot: chart
 * clicks, arrow tools, table clicks and each new fit end there, and it stores the selection in the
 * shared GraphState, moves the marker, fills the details box and then marks the table cells.
 * LayoutChart sizes the chart and passes on to FitChart, which shows the selection again. frmTable
 * is filled by Fill and fits its own height in DoResize. The two windows look each other up
 * through the port by window id.
 */
#include "xplot.h"
#include "frmlvar.h"
#include "frmtest.h"
#include "frmxvar.h"

#include "graph/chart/graphchart.h"
#include "graph/model/tablelayout.h"
#include "graphwindow.h"

#include "engine/Cost.h"
#include "forms/commandbar.h"
#include "forms/geometry.h"
#include "graphwindow/model/pointdetails.h"
#include "platform/forms/numfmt.h"
#include "ui/ui.h"

#include <QCloseEvent>
#include <QFont>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QLocale>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>

using namespace tw;
using namespace tw::powergraph;

xPlot::xPlot(QWidget *parent, tw::graphwindow::GraphWindow &graph)
    : SatelliteForm(parent, tw::WindowId::xPlot, QStringLiteral("Graph")), m_graph(graph)
{
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowFlag(Qt::WindowMinimizeButtonHint);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    BuildBar();
    m_client = new QWidget(this);
    layout->addWidget(m_client, 1);
    CurrChart = new GraphChart(m_client);
    // Mouse events of a scrolling view go to its viewport, so the filter has to sit there and not
    // on the chart itself.
    CurrChart->viewport()->installEventFilter(this);
    // The window lives to the end of the program, so the pointer is never left dangling.
    m_graph.Graph.ScanLog = this;
    Move(this, 0, 0, 13335, 9000);
    setWindowState(Qt::WindowMaximized);
    // Load: the graph guide at its step, and its window.
    dotips(0);
    m_graph.port().SynchForms(tw::WindowId::frmTipsGraph, 4);
}

// ------------------------------------------------------------ the frame

bool xPlot::DialogOpen() const
{
    for (tw::WindowId n : {tw::WindowId::frmXVar, tw::WindowId::frmLVar})
        if (SatelliteForm *f = m_graph.port().loadedForm(n); f && f->isVisible())
            return true;
    return false;
}

// A close by the user is turned down while a dialog is open; a close from code skips that test.
// The port is called only once the close goes ahead, so a refusal leaves the other forms as they
// are.
bool xPlot::QueryUnload(bool byCode)
{
    if (!byCode && DialogOpen()) {
        MsgBox(QStringLiteral("Please close the dialog box and try again.") + QString(16, u' '), MsgButtons::OK,
               MsgIcon::Information, QStringLiteral("Dialog box open"));
        return false;
    }
    m_graph.port().SuspendForms(2);
    m_graph.port().RestoreForms(1);
    m_graph.port().SynchForms(tw::WindowId::xPlot, 1);
    return true;
}

void xPlot::closeEvent(QCloseEvent *e)
{
    // Never unloaded: the window is hidden through the window manager.
    e->ignore();
    QueryUnload(false);
}

void xPlot::LayoutChart()
{
    if (AxisMenusBusy || (windowState() & Qt::WindowMinimized))
        return;
    CurrChart->setGeometry(0, 0, width(), ChartHeight());
    FitChart(true);
}

// Takes the smaller of two heights: the window less 1200 twips, and the window less its bars. In a
// window 600 pixels high, with 1200 twips as 80 pixels and bars of 100, that is min(520, 500) =
// 500; a very low window gives 0, not a negative height.
int xPlot::ChartHeight() const
{
    int bars = layout()->menuBar() ? layout()->menuBar()->sizeHint().height() : 0;
    // isHidden is asked, not !isVisible, because the children of a window not yet shown are not
    // visible though they will take room. Size hints are used since the layout may not have run
    // yet.
    for (int i = 0; i < layout()->count(); ++i)
        if (QWidget *w = layout()->itemAt(i)->widget(); w && w != m_client && !w->isHidden())
            bars += w->sizeHint().height();
    return std::max(0, std::min(height() - toPx(1200), height() - bars));
}

void xPlot::showEvent(QShowEvent *e)
{
    SatelliteForm::showEvent(e);
    // A graph built while the window was hidden sized the chart by the window alone.
    if (CurrChart->height() != ChartHeight())
        LayoutChart();
}

void xPlot::FitChart(bool reCenter)
{
    {
        GraphChart::BatchHold hold(CurrChart);
        m_graph.GraphSetPosition();
        m_graph.GraphSetSize();
        m_graph.GraphAddLabels();
    }
    ShowPoint(m_graph.Graph.SelectedSeries, m_graph.Graph.SelectedPoint, reCenter);
}

void xPlot::resizeEvent(QResizeEvent *e)
{
    SatelliteForm::resizeEvent(e);
    // No yield here: the chart's own repaint follows in the event loop.
    LayoutChart();
}

// Pairs with RestoreTable through TableWasVisible. A second call before the restore would find the
// table hidden and remember that, so the calls must not nest.
void xPlot::HoldTable()
{
    SatelliteForm *t = m_graph.port().loadedForm(tw::WindowId::frmTable);
    TableWasVisible = t && t->isVisible();
    if (t)
        t->hide();
}

void xPlot::RestoreTable()
{
    if (SatelliteForm *t = m_graph.port().loadedForm(tw::WindowId::frmTable)) {
        t->setVisible(TableWasVisible);
        if (TableWasVisible)
            t->raise();
    }
}

void xPlot::DoInit2()
{
    // With no line yet the two tools stay as they are; with one line there is nothing above or
    // below to move to, so they are hidden.
    const int n = CurrChart->PowerSeriesCount();
    if (n == 1 || n >= 2)
        for (const char *name : {"Up", "Down"})
            if (Tool *t = ActiveBar1->tool(QStringLiteral("Band1"), QString::fromLatin1(name)))
                t->setVisible(n >= 2);
    ApplyLegendChoice();
    ActiveBar1->RecalcLayout();
}

void xPlot::ScanLogged(const std::vector<ScanLogLine> &lines)
{
    if (!m_test)
        m_test = new frmTest(this);
    m_test->Log(lines);
}

// Hiding comes last, after the place is set, and hands the current labels and title back with only
// the shown flag changed. A legend already hidden returns early, which spares the new positioning.
void xPlot::ApplyLegendChoice()
{
    static const std::pair<const char *, LegendPlace> kPlaces[] = {
        {"Legend right center", LegendPlace::RightCenter},
        {"Legend center", LegendPlace::Center},
        {"Legend right bottom", LegendPlace::RightBottom},
        {"Legend left bottom", LegendPlace::LeftBottom},
    };
    for (const auto &[tool, place] : kPlaces)
        if (Checked(QStringLiteral("popLegend"), QString::fromLatin1(tool)) && CurrChart->Place() != place)
            CurrChart->SetLegendPlace(place);
    if (!Checked(QStringLiteral("popLegend"), QStringLiteral("Legend hide")) || !CurrChart->LegendShown())
        return;
    CurrChart->SetLegend(CurrChart->LegendLabels(), CurrChart->LegendTitle(), false);
    m_graph.GraphSetPosition();
}


// ------------------------------------------------------------ point selection

void xPlot::GetInitialPoint()
{
    std::vector<std::optional<double>> powers;
    for (int i = 1; i <= CurrChart->PointCount(1); ++i)
        powers.push_back(CurrChart->PowerAt(1, i));
    ShowPoint(1, tw::graphwindow::InitialPoint(powers), true);
    DisplayOnOff();
}

// Makes a point the selection and brings the chart, the details box and the table in line with it.
// Both numbers are 1-based, and an invalid pair is dropped before anything changes, so callers may
// pass on what a click or a stored selection yields. reCenter lets the table scroll to the point.
void xPlot::ShowPoint(int series, int point, bool reCenter)
{
    if (series < 1 || point < 1 || series > CurrChart->PowerSeriesCount() || point > CurrChart->PointCount(series))
        return;
    GraphState &g = m_graph.Graph;
    const tw::graphwindow::GraphPort &s = m_graph.port();
    g.SelectedSeries = series;
    g.SelectedPoint = point;
    tw::graphwindow::PointDetails p;
    p.power = CurrChart->PowerAt(series, point).value_or(0);
    p.xTitle = m_graph.GetTitleX(s.XVar()).toStdString();
    p.xCode = m_graph.GraphCode(s.XVar());
    p.x = CurrChart->XAt(point);
    p.severalLines = CurrChart->PowerSeriesCount() > 1;
    p.seriesTitle = m_graph.GetTitleL(s.SeriesVar()).toStdString();
    p.seriesCode = g.SeriesCode;
    // Both indexes are kept within bounds: the code is clamped to 0 .. kVarCodes - 1, and a series
    // above 5 reads the value at 5.
    p.seriesValue = g.SeriesValues[size_t(std::clamp(g.SeriesCode, 0, kVarCodes - 1))]
                                  [size_t(std::min(series, 5))];
    p.showCost = Checked(QStringLiteral("popCost"), QStringLiteral("Show cost when click on point"));
    // The costs start at table row 14, so series 2 at point 5 reads row 15, column 5. A cell that
    // holds no number leaves the cost empty, which is not the same as a cost of 0.
    const tw::powergraph::GraphCell &cost = g.Table.Cell(13 + series, point);
    p.cost = cost.number ? tw::RoundToInt32(cost.value) : std::nullopt;
    p.currencySymbol = s.CurrencySymbol().toStdString();
    p.currencyPosition = s.CurrencyPosition();
    p.groupSeparator = QLocale().groupSeparator().toStdString();
    {
        // The marker and the details box change together.
        GraphChart::BatchHold hold(CurrChart);
        CurrChart->AttachMarker(series, point, CurrChart->PowerStyle(series).colour);
        CurrChart->SetDetails(QString::fromStdString(tw::graphwindow::DetailsText(p)),
                              Checked(QStringLiteral("Band1"), QStringLiteral("Display on")));
    }
    LocateTableCell(series, point, reCenter);
}

void xPlot::FindPoint(int index)
{
    const tw::powergraph::GraphState &g = m_graph.Graph;
    if (const auto to = tw::graphwindow::FindPoint(index, g.SelectedSeries, g.SelectedPoint,
                                                   CurrChart->PowerSeriesCount(), CurrChart->PointCount(1)))
        ShowPoint(to->first, to->second, true);
}

// Clears the old marks by repainting the whole grid, then marks the point in two rows: series 2
// has rows 5 and 15. Updates are off meanwhile so that the steps are not drawn one by one.
void xPlot::LocateTableCell(int series, int point, bool reCenter)
{
    auto *table = m_graph.port().FormAs<frmTable>(tw::WindowId::frmTable);
    QTableWidget *g = table->vsTable;
    const int R = g->rowCount(), C = g->columnCount();
    if (R == 0 || C == 0)
        return;
    g->setUpdatesEnabled(false);
    const QColor heading = fromRGB(m_graph.port().PanelColour(0));
    for (int r = 0; r < R; ++r)
        for (int c = 0; c < C; ++c)
            if (QTableWidgetItem *it = g->item(r, c)) {
                it->setBackground(r == 0 || r == 10 ? heading : QColor(255, 255, 255));
                it->setData(Qt::UserRole, false);
            }
    const QColor mark(255, 255, 192);
    for (int r : {series + 3, series + 13})
        if (r < R && point < C)
            if (QTableWidgetItem *it = g->item(r, point)) {
                it->setBackground(mark);
                it->setData(Qt::UserRole, true); // the framed cell
            }
    if (series + 13 < R && point < C)
        g->setCurrentCell(series + 13, point, QItemSelectionModel::NoUpdate);
    // Puts the point near the middle of the view. From the left end, t stops at the first column
    // that does not fit; scrolling then moves just far enough to show column u. With equal widths
    // and columns 1 to 7 fitting, t is 8 and point 10 gives u = 10 + 4 - 1 = 13, so columns 7 to
    // 13 show. Where u falls outside the table, the point itself is scrolled to.
    if (reCenter && point < C) {
        g->scrollToItem(g->item(2, 1));
        int t = 1;
        const int viewWidth = g->viewport()->width();
        while (t < C && g->columnViewportPosition(t) >= 0 &&
               g->columnViewportPosition(t) + g->columnWidth(t) <= viewWidth)
            ++t;
        g->scrollToItem(g->item(2, 1));
        const int u = point + int(std::nearbyint(t / 2.0)) - 1;
        g->scrollToItem(g->item(2, u < 1 || u > C - 1 ? point : u));
    }
    g->setUpdatesEnabled(true);
}

void xPlot::DisplayOnOff()
{
    // The selection is shown again with the box as the tool says.
    const GraphState &g = m_graph.Graph;
    if (g.SelectedSeries >= 1 && g.SelectedPoint >= 1 && g.SelectedSeries <= CurrChart->PowerSeriesCount())
        ShowPoint(g.SelectedSeries, g.SelectedPoint, false);
    else
        CurrChart->SetDetails(QString(), false);
    dotips(0);
}

// Selects the point nearest to the mouse over all lines if it is closer than 20 pixels; an offset
// of 12 and 16 gives exactly 20 and is not taken. At equal distances the earlier line and point
// win, because the comparison is strict. Gaps have no position and are passed over.
void xPlot::ChartMouse(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods, QPoint pos)
{
    if (buttons != Qt::LeftButton || (mods & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)))
        return;
    int bestSeries = 0, bestPoint = 0;
    double best = std::numeric_limits<double>::max();
    for (int s = 1; s <= CurrChart->PowerSeriesCount(); ++s)
        for (int i = 1; i <= CurrChart->PointCount(s); ++i) {
            const std::optional<double> y = CurrChart->PowerAt(s, i);
            if (!y)
                continue;
            const QPointF p = CurrChart->PixelOf(CurrChart->XAt(i), *y);
            const double dist = std::hypot(p.x() - pos.x(), p.y() - pos.y());
            if (dist < best) {
                best = dist;
                bestSeries = s;
                bestPoint = i;
            }
        }
    if (bestSeries > 0 && bestPoint > 0 && best < 20)
        ShowPoint(bestSeries, bestPoint, true);
}

bool xPlot::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == CurrChart->viewport() &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove)) {
        // Moves are handled like presses, so dragging with the left button carries the selection
        // along. The position goes through global coordinates because the event's own are relative
        // to the viewport, while ChartMouse gets them relative to the chart.
        auto *m = static_cast<QMouseEvent *>(event);
        ChartMouse(m->buttons(), m->modifiers(), CurrChart->mapFromGlobal(m->globalPosition().toPoint()));
    }
    return SatelliteForm::eventFilter(watched, event);
}

// ------------------------------------------------------------ the table

namespace {

// The pixels a cell needs to show its text whole, in the font it is drawn
// with: the view keeps a margin at both sides and the grid line takes one.
int wholeTextWidth(const QTableWidget &grid, const QTableWidgetItem &item)
{
    // item.font() of an item that had no font set gives a default font, not the grid's, so the
    // role is tested first.
    const QFont font = item.data(Qt::FontRole).isValid() ? item.font() : grid.font();
    const QFontMetricsF fm(font);
    double widest = 0;
    for (const QString &line : item.text().split(u'\n'))
        widest = std::max(widest, fm.horizontalAdvance(line));
    const int margin = grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1;
    return static_cast<int>(std::ceil(widest)) + 2 * margin + (grid.showGrid() ? 1 : 0);
}

// Every number column is as wide as its widest number; a text that still
// has no room (a label, a title across the columns) is whole in its tooltip.
void showEveryCellWhole(QTableWidget &grid)
{
    const int spanned = grid.columnCount();
    for (int c = 1; c < spanned; ++c) {
        // Starting from the present width means that a column only grows. Cells that span several
        // columns are left out, or a long title would widen its first column alone.
        int need = grid.columnWidth(c);
        for (int r = 0; r < grid.rowCount(); ++r)
            if (const QTableWidgetItem *item = grid.item(r, c); item && grid.columnSpan(r, c) == 1)
                need = std::max(need, wholeTextWidth(grid, *item));
        grid.setColumnWidth(c, need);
    }
    for (int r = 0; r < grid.rowCount(); ++r)
        for (int c = 0; c < spanned; ++c) {
            QTableWidgetItem *item = grid.item(r, c);
            if (!item)
                continue;
            int room = 0;
            for (int k = c; k < c + grid.columnSpan(r, c) && k < spanned; ++k)
                room += grid.columnWidth(k);
            item->setToolTip(wholeTextWidth(grid, *item) > room ? item->text() : QString());
        }
}

} // namespace

frmTable::frmTable(QWidget *parent, tw::graphwindow::GraphPort &port)
    : SatelliteForm(parent, tw::WindowId::frmTable, QStringLiteral("Graph data")), m_port(port)
{
    setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
    vsTable = new QTableWidget(this);
    vsTable->horizontalHeader()->hide();
    vsTable->verticalHeader()->hide();
    vsTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vsTable->setStyleSheet(QStringLiteral("QTableWidget { background: white; }"));
    Move(this, 0, 0, 13920, 4000);
    keepOnTop();
    // Asked at each fit, so it follows the window to another screen. Without a screen it gives an
    // empty rectangle, which DoResize takes as no limit.
    AvailableArea = [this] {
        const QScreen *s = screen();
        return s ? s->availableGeometry() : QRect();
    };
    // Row 4 is series 1, so a click in a row above it gives series 0 or less and ShowPoint drops
    // it, as it does column 0. The table is not centred anew, so the columns do not jump under the
    // mouse.
    connect(vsTable, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (auto *plot = qobject_cast<xPlot *>(m_port.loadedForm(tw::WindowId::xPlot)))
            plot->ShowPoint(row - 3, column, false);
    });
}

void frmTable::closeEvent(QCloseEvent *e)
{
    SatelliteForm::closeEvent(e);
    UncheckShowTable();
}

void frmTable::UncheckShowTable()
{
    if (auto *plot = qobject_cast<xPlot *>(m_port.loadedForm(tw::WindowId::xPlot)))
        if (Tool *t = plot->ActiveBar1->tool(QStringLiteral("Band1"), QStringLiteral("Show table")))
            t->setChecked(false);
}

std::vector<bool> frmTable::HiddenRows() const
{
    std::vector<bool> out;
    for (int r = 0; r < vsTable->rowCount(); ++r)
        out.push_back(vsTable->isRowHidden(r));
    return out;
}

void frmTable::Fill(const GraphTable &table, const TableLayout &t)
{
    setWindowTitle(QString::fromStdString(t.caption));
    vsTable->setUpdatesEnabled(false);
    // Spans outlast a new fill, so the old ones are removed before the table takes its new size
    // and sets its own.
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
        // A title runs from column 1 to the last. With two columns that would be a span of a
        // single cell, so it is left out.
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
    // Has to come after the fonts, spans and widths are set, since it measures with them.
    showEveryCellWhole(*vsTable);
    vsTable->setUpdatesEnabled(true);
}

void frmTable::resizeEvent(QResizeEvent *e)
{
    SatelliteForm::resizeEvent(e);
    DoResize();
}

// Fits the window's height to the visible rows and returns whether that height has room on the
// screen; if not, the table is hidden and its tool unchecked.
bool frmTable::DoResize()
{
    // The fit's own change of height comes back here as a resize.
    if (m_fitting)
        return true;
    m_fitting = true;
    vsTable->setUpdatesEnabled(false);
    int rows = 0;
    for (int r = 0; r < vsTable->rowCount(); ++r)
        if (!vsTable->isRowHidden(r))
            rows += vsTable->rowHeight(r);
    vsTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    vsTable->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // At 15 twips to the pixel, rows of 200 pixels make 3000 twips, the grid 3300 and the window
    // 3800.
    const int grid = int(toTwips(rows)) + 300;
    const int fitted = grid + 500;
    // The window's frame counts too: the whole window must fit the screen.
    const int frame = frameGeometry().height() - geometry().height();
    const QRect area = AvailableArea ? AvailableArea() : QRect();
    const bool fits = area.isEmpty() || toPx(fitted) + frame <= area.height();
    if (fits) {
        vsTable->setGeometry(0, 0, std::max(0, width() - toPx(100)), toPx(grid));
        setHeight(this, fitted);
    }
    vsTable->setUpdatesEnabled(true);
    m_fitting = false;
    if (!fits) {
        // Hidden rather than shown with a wrong size.
        m_port.SynchForms(tw::WindowId::frmTable, 1);
        UncheckShowTable();
    }
    return fits;
}
