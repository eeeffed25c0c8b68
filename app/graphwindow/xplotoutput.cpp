// The graph window's outputs: the table as a workbook, the chart as a
// picture, the header and footer as RTF and as text. Every file is written
// whole beside its place and then put there, so an old file stays intact
// until the new one is complete.
#include "xplot.h"

#include "graph/chart/graphchart.h"
#include "graphwindow.h"
#include "host/alwaysontop.h"
#include "model/graphexport.h"

#include "forms/geometry.h"
#include "ui/filesizesignal.h"
#include "ui/wholefile.h"
#include "ui/ui.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>

using namespace tw;
using namespace tw::graphwin;


namespace {

QString CouldNotSave() { return QStringLiteral("File could not be saved.  It is probably being used by another program") + QString(16, u' '); }

// The save dialog of the exports; the path with the extension made sure.
std::optional<QString> AskPath(const QString &title, const QString &proposed, const QString &suffix)
{
    FileRequest r;
    r.title = title;
    r.fileName = proposed;
    r.filter = QStringLiteral("(*.%1)").arg(suffix);
    std::optional<QString> path = ui().saveFile(r);
    if (path && QFileInfo(*path).suffix().isEmpty())
        *path += QLatin1Char('.') + suffix;
    return path;
}

template <size_t N>
std::array<std::string, N> Std(const std::array<QString, N> &a)
{
    std::array<std::string, N> out;
    for (size_t i = 0; i < N; ++i)
        out[i] = a[i].toStdString();
    return out;
}

} // namespace

void xPlot::SaveTable(int index)
{
    const QString title = QStringLiteral("Save table");
    HoldTable();
    const std::optional<QString> path = AskPath(title, index == 0 ? LastTablePath : QString(), QStringLiteral("xlsx"));
    if (!path) {
        RestoreTable();
        return;
    }
    auto *table = m_graph.port().FormAs<frmTable>(tw::WindowId::frmTable);
    const Sheet sheet =
        BuildExportSheet(m_graph.Graph.Table, table->HiddenRows(), table->windowTitle().toStdString(), Std(txtFooter));
    // The writer makes its file in a folder of its own; the bytes then go
    // to the chosen path in one piece.
    QTemporaryDir dir;
    const IgnoreFileSizeSignal quiet;
    bool ok = dir.isValid();
    if (ok) {
        const QString scratch = dir.filePath(QStringLiteral("table.xlsx"));
        ok = WriteXlsx(QFile::encodeName(scratch).toStdString(), sheet).empty();
        QFile f(scratch);
        ok = ok && f.open(QIODevice::ReadOnly) && WriteFileWhole(*path, f.readAll());
    }
    if (!ok) {
        MsgBox(CouldNotSave(), MsgButtons::OK, MsgIcon::Information, title);
        RestoreTable();
        return;
    }
    LastTablePath = *path;
    if (index == 1)
        // The desktop's opener answers later; a table it could not open is reported then.
        ui().shellOpen(*path, [title, saved = *path](bool opened) {
            if (!opened)
                MsgBox(QStringLiteral("The table was saved, but no program could open it:") + QStringLiteral("\r") + saved,
                       MsgButtons::OK, MsgIcon::Information, title);
        });
    RestoreTable();
}

QImage xPlot::GraphPicture(int index)
{
    // The chart's share of a window of the code's size: its height less the bar.
    const QSize size = index == 1 ? QSize(toPx(14400), toPx(11520 - 1200)) : QSize(toPx(8640), toPx(8640 - 1200));
    // The chart alone is laid out at the picture's size and drawn off
    // screen; the window keeps its size and state.
    const QRect kept = CurrChart->geometry();
    const auto layoutAt = [&](const QRect &r) {
        CurrChart->setGeometry(r);
        if (!CurrChart->isVisible()) {
            QResizeEvent ev(r.size(), QSize());
            QCoreApplication::sendEvent(CurrChart, &ev);
        }
        FitChart(false);
    };
    layoutAt(QRect(QPoint(0, 0), size));
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        CurrChart->render(&p);
    }
    layoutAt(kept);
    return image;
}

void xPlot::SaveGraph(int index)
{
    const QString title = QStringLiteral("Save graph");
    HoldTable();
    const std::optional<QString> path = AskPath(title, QString(), QStringLiteral("jpg"));
    if (!path) {
        RestoreTable();
        return;
    }
    const QImage image = GraphPicture(index);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter w(&buffer, "jpeg");
    w.setQuality(100);
    if (!w.write(image) || !WriteFileWhole(*path, jpeg))
        MsgBox(CouldNotSave(), MsgButtons::OK, MsgIcon::Information, title);
    RestoreTable();
}

void xPlot::CopyGraphToClipboard(int index)
{
    const QImage image = GraphPicture(index);
    ui().clipboardClear();
    ui().clipboardSetImage(image);
}

void xPlot::CopyHeaderFooterToClipboard()
{
    ui().clipboardClear();
    ui().clipboardSetText(QString::fromStdString(HeaderFooterText(Std(txtHeader), Std(txtFooter))));
}

void xPlot::SaveHeader(int index)
{
    (void)index;
    const QString title = QStringLiteral("Save header and footer");
    HoldTable();
    const std::optional<QString> path = AskPath(title, LastHeaderPath, QStringLiteral("rtf"));
    if (!path) {
        RestoreTable();
        return;
    }
    std::array<std::u16string, 3> header;
    std::array<std::u16string, 13> footer;
    for (size_t i = 0; i < header.size(); ++i)
        header[i] = txtHeader[i].toStdU16String();
    for (size_t i = 0; i < footer.size(); ++i)
        footer[i] = txtFooter[i].toStdU16String();
    if (!WriteFileWhole(*path, QByteArray::fromStdString(HeaderFooterRtf(header, footer)))) {
        MsgBox(CouldNotSave(), MsgButtons::OK, MsgIcon::Information, title);
        RestoreTable();
        return;
    }
    SetAlwaysOnTop(this, -1);
    LastHeaderPath = *path;
    RestoreTable();
}
