#include "xplot.h"

#include "graph/chart/graphchart.h"
#include "graph/model/tablelayout.h"
#include "mainwindow/design.h"

#include "forms/geometry.h"
#include "graphwindow/model/graphoutput.h"
#include "graphwindow/model/pointdetails.h"
#include "graphwindow/model/tablesheet.h"
#include "platform/forms/numfmt.h"
#include "ui/ui.h"

#include <QBuffer>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QLocale>
#include <QPainter>
#include <QSaveFile>
#include <QTemporaryDir>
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

void xPlot::GoRun() { m_design.MakeGraph(m_design.XVar, m_design.SeriesVar, false); }

void xPlot::GetInitialPoint()
{
    std::vector<std::optional<double>> powers;
    for (int i = 1; i <= CurrChart->PointCount(1); ++i)
        powers.push_back(CurrChart->PowerAt(1, i));
    ShowPoint(1, tw::graphwindow::InitialPoint(powers), true);
    DisplayOnOff();
}

void xPlot::DisplayOnOff()
{
    CurrChart->SetDetailsShown(m_design.Graph.Tools.DisplayOn);
    dotips(0);
}

void xPlot::FindPoint(int index)
{
    const tw::powergraph::GraphState &g = m_design.Graph;
    if (const auto to = tw::graphwindow::FindPoint(index, g.SelectedSeries, g.SelectedPoint,
                                                   CurrChart->PowerSeriesCount(), CurrChart->PointCount(1)))
        ShowPoint(to->first, to->second, true);
}

void xPlot::ShowPoint(int series, int point, bool reCenter)
{
    Design &d = m_design;
    if (series < 1 || point < 1 || series > CurrChart->PowerSeriesCount() || point > CurrChart->PointCount(series))
        return;
    d.Graph.SelectedSeries = series;
    d.Graph.SelectedPoint = point;
    const bool was = CurrChart->batch();
    CurrChart->setBatch(true);
    CurrChart->AttachMarker(series, point, CurrChart->PowerStyle(series).colour);
    tw::graphwindow::PointDetails p;
    p.power = CurrChart->PowerAt(series, point).value_or(0);
    p.xTitle = d.GetTitleX(d.XVar).toStdString();
    p.xCode = d.GraphCode(d.XVar);
    p.x = CurrChart->XAt(point);
    p.severalLines = CurrChart->PowerSeriesCount() > 1;
    p.seriesTitle = d.GetTitleL(d.SeriesVar).toStdString();
    p.seriesCode = d.Graph.SeriesCode;
    p.seriesValue = d.Graph.SeriesValues[size_t(d.Graph.SeriesCode)][size_t(std::min(series, 5))];
    p.showCost = d.Graph.Tools.ShowCostOnClick;
    p.cost = d.Graph.Table.Value(13 + series, point);
    p.currencySymbol = d.CurrencySymbol.toStdString();
    p.currencyPosition = d.CurrencyPosition;
    p.groupSeparator = QLocale().groupSeparator().toStdString();
    CurrChart->SetDetails(QString::fromStdString(tw::graphwindow::DetailsText(p)), d.Graph.Tools.DisplayOn);
    CurrChart->setBatch(was);
    if (auto *table = qobject_cast<frmTable *>(d.loadedForm(11)))
        table->LocateTableCell(series, point, reCenter);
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
    Move(this, 0, 0, 13920, 4000);
    // A click on a power cell selects that point of that series.
    connect(vsTable, &QTableWidget::cellClicked, this, [this](int row, int col) {
        if (auto *plot = qobject_cast<xPlot *>(m_design.loadedForm(14)))
            plot->ShowPoint(row - 3, col, false);
    });
}

void frmTable::Fill(const GraphTable &table, const TableLayout &t)
{
    Layout = t;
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

void frmTable::LocateTableCell(int series, int point, bool reCenter)
{
    const QColor white(255, 255, 255), heading = fromRGB(m_design.PanelColors[0]), marked(255, 255, 192);
    for (int r = 0; r < vsTable->rowCount(); ++r)
        for (int c = 0; c < vsTable->columnCount(); ++c)
            if (QTableWidgetItem *item = vsTable->item(r, c))
                item->setBackground(r == 0 || r == 10 ? heading : white);
    for (int row : {series + 3, series + 13})
        if (QTableWidgetItem *item = vsTable->item(row, point))
            item->setBackground(marked);
    if (QTableWidgetItem *cost = vsTable->item(series + 13, point))
        vsTable->setCurrentItem(cost);
    if (reCenter)
        if (QTableWidgetItem *x = vsTable->item(2, point))
            vsTable->scrollToItem(x, QAbstractItemView::PositionAtCenter);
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

// ------------------------------------------------------------ outputs

namespace {

const QString kNotSaved = QStringLiteral("File could not be saved.  It is probably being used by another program") +
                          QString(16, u' ');

// The save dialog of an export; a chosen path without an extension takes
// the export's own. Nothing when cancelled.
std::optional<QString> AskSavePath(const QString &title, const QString &ext, const QString &proposed)
{
    FileRequest request;
    request.title = title;
    request.filter = QStringLiteral("(*") + ext + QStringLiteral(") (*") + ext + QStringLiteral(")");
    request.fileName = proposed;
    const std::optional<QString> chosen = ui().saveFile(request);
    if (!chosen)
        return std::nullopt;
    return QFileInfo(*chosen).suffix().isEmpty() ? *chosen + ext : *chosen;
}

// Writes the whole file under a temporary name and puts it in place only when
// complete, so an old file is never lost to a failed write.
bool SaveWhole(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

tw::graphwindow::HeaderLines HeaderOf(const xPlot &p)
{
    return {std::string(), p.txtHeader[1].toStdString(), p.txtHeader[2].toStdString()};
}

tw::graphwindow::FooterLines FooterOf(const xPlot &p)
{
    tw::graphwindow::FooterLines f;
    for (size_t i = 1; i <= 12; ++i)
        f[i] = p.txtFooter[i].toStdString();
    return f;
}

} // namespace

void xPlot::HoldTable()
{
    if (m_design.WindowStates[11] == 4)
        m_design.SynchForms(11, 2);
}

void xPlot::RestoreTable()
{
    if (m_design.WindowStates[11] == 2)
        m_design.SynchForms(11, 3);
}

std::optional<QString> xPlot::Export(const QString &title, const QString &ext, const QString &proposed,
                                     const std::function<std::optional<QByteArray>()> &contents)
{
    HoldTable();
    std::optional<QString> path = AskSavePath(title, ext, proposed);
    if (path) {
        const std::optional<QByteArray> bytes = contents();
        if (!bytes || !SaveWhole(*path, *bytes)) {
            MsgBox(kNotSaved, MsgButtons::OK, MsgIcon::Information, title);
            path.reset();
        }
    }
    RestoreTable();
    return path;
}

QImage xPlot::GraphPicture(int sizeCode)
{
    const int w = sizeCode == 2 ? 8640 : 14400, h = sizeCode == 2 ? 8640 : 11520;
    // The chart is laid out for the picture's size and drawn into an image;
    // nothing runs in between, so the screen never shows that size.
    const QSize kept = CurrChart->size();
    const auto layout = [this](QSize size) {
        CurrChart->resize(size);
        CurrChart->Relayout();
        if (m_design.Graph.SelectedSeries)
            ShowPoint(m_design.Graph.SelectedSeries, m_design.Graph.SelectedPoint, true);
    };
    layout(QSize(toPx(w), toPx(h - 1200)));
    QImage image(CurrChart->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        CurrChart->render(&painter);
    }
    layout(kept);
    return image;
}

void xPlot::SaveGraph(int index)
{
    Export(QStringLiteral("Save graph"), QStringLiteral(".jpg"), QString(), [this, index]() -> std::optional<QByteArray> {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(100);
        if (!writer.write(GraphPicture(index)))
            return std::nullopt;
        return bytes;
    });
}

void xPlot::SaveHeader(int index)
{
    (void)index;
    const std::optional<QString> path =
        Export(QStringLiteral("Save header and footer"), QStringLiteral(".rtf"), LastHeaderPath, [this] {
            const std::string rtf = tw::graphwindow::RtfDocument(
                tw::graphwindow::HeaderFooterParagraphs(HeaderOf(*this), FooterOf(*this)));
            return std::optional<QByteArray>(QByteArray::fromStdString(rtf));
        });
    // The window is not made topmost afterwards: it would cover the main
    // window for the rest of the run.
    if (path)
        LastHeaderPath = *path;
}

void xPlot::CopyHeaderFooterToClipboard()
{
    ui().clipboardClear();
    ui().clipboardSetText(
        QString::fromStdString(tw::graphwindow::HeaderFooterText(HeaderOf(*this), FooterOf(*this))));
}

void xPlot::SaveTable(int index)
{
    auto *table = qobject_cast<frmTable *>(m_design.Form(11));
    const tw::graphwindow::Sheet sheet = tw::graphwindow::BuildTableSheet(
        m_design.Graph.Table, table->Layout, table->windowTitle().toStdString(), FooterOf(*this));
    const std::optional<QString> path =
        Export(QStringLiteral("Save table"), QStringLiteral(".xlsx"), index == 0 ? LastTablePath : QString(),
               [&sheet]() -> std::optional<QByteArray> {
                   // The writer wants a file of its own; the workbook is read
                   // back from it and put in place whole.
                   QTemporaryDir scratch;
                   const QString draft = scratch.filePath(QStringLiteral("table.xlsx"));
                   QFile written(draft);
                   if (!scratch.isValid() || !tw::graphwindow::WriteXlsx(sheet, draft.toStdString()) ||
                       !written.open(QIODevice::ReadOnly))
                       return std::nullopt;
                   return written.readAll();
               });
    if (!path)
        return;
    LastTablePath = *path;
    if (index == 1 && !ui().shellOpen(*path))
        MsgBox(QStringLiteral("The table was saved, but no program could open it: ") + QDir::toNativeSeparators(*path),
               MsgButtons::OK, MsgIcon::Information, QStringLiteral("Save table"));
}
