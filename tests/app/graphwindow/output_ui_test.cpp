// The graph window's picture, header and footer outputs with scripted file
// dialogs: the files read back, the picture's size and a few pixels.
#include "graphfixture.h"

#include "forms/geometry.h"
#include "graph/chart/graphchart.h"
#include "graphwindow/xplot.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <map>

using namespace tw;

namespace {

// One part of an .xlsx file, by unzipping it.
QByteArray Part(const QString &file, const QString &part)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, part});
    unzip.waitForFinished(10000);
    return unzip.readAllStandardOutput();
}

struct Cell {
    QString text;
    int style = 0;
    QString type;
};

// The cells of the first sheet by reference ("B3"), shared strings resolved.
std::map<QString, Cell> ReadSheet(const QString &file)
{
    QStringList strings;
    QXmlStreamReader ss(Part(file, QStringLiteral("xl/sharedStrings.xml")));
    while (!ss.atEnd())
        if (ss.readNext() == QXmlStreamReader::StartElement && ss.name() == QLatin1String("t"))
            strings << ss.readElementText();
    std::map<QString, Cell> cells;
    QXmlStreamReader x(Part(file, QStringLiteral("xl/worksheets/sheet1.xml")));
    QString ref;
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (x.name() == QLatin1String("c")) {
            ref = x.attributes().value(QStringLiteral("r")).toString();
            cells[ref].style = x.attributes().value(QStringLiteral("s")).toInt();
            cells[ref].type = x.attributes().value(QStringLiteral("t")).toString();
        } else if (x.name() == QLatin1String("v")) {
            const int i = x.readElementText().toInt();
            cells[ref].text = i >= 0 && i < strings.size() ? strings[i] : QString();
        } else if (x.name() == QLatin1String("f")) {
            cells[ref].type = QStringLiteral("formula");
        }
    }
    return cells;
}

class GraphOutputs : public BuiltGraph {
protected:
    QTemporaryDir dir;
};

TEST_F(GraphOutputs, PictureAtTheSlideAndPageSizes)
{
    const QSize window = plot()->size();
    const QString path = dir.filePath(QStringLiteral("graph"));
    script.queueSave(path);
    plot()->SaveGraph(1);
    QImage slide(path + QStringLiteral(".jpg"));
    ASSERT_FALSE(slide.isNull());
    EXPECT_EQ(slide.size(), QSize(toPx(14400), toPx(11520 - 1200)));
    const QColor corner = slide.pixelColor(2, 2);
    EXPECT_GT(corner.red(), 245);
    EXPECT_GT(corner.blue(), 245);
    EXPECT_EQ(plot()->size(), window);
    EXPECT_EQ(script.fileRequests().back().title, QStringLiteral("Save graph"));

    const QImage page = plot()->GraphPicture(2);
    EXPECT_EQ(page.size(), QSize(toPx(8640), toPx(8640 - 1200)));
    EXPECT_EQ(plot()->size(), window);

    // Cancel writes nothing and says nothing.
    script.queueSave(std::nullopt);
    plot()->SaveGraph(1);
    EXPECT_TRUE(script.messages().empty());
}

TEST_F(GraphOutputs, HeaderAndFooterFileAndClipboard)
{
    const QString path = dir.filePath(QStringLiteral("lines.rtf"));
    // A cancelled save leaves the window as it was.
    script.queueSave(std::nullopt);
    plot()->SaveHeader(0);
    EXPECT_FALSE(plot()->windowFlags() & Qt::WindowStaysOnTopHint);
    const bool shown = plot()->isVisible();
    script.queueSave(path);
    plot()->SaveHeader(0);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString rtf = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(rtf.startsWith(QStringLiteral("{\\rtf1")));
    EXPECT_TRUE(rtf.contains(plot()->txtHeader[1] + QStringLiteral("\\par")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("Two-level clustered design.\\par")));
    EXPECT_EQ(plot()->LastHeaderPath, path);
    // A saved header and footer leaves the graph window above the others,
    // shown as it was.
    EXPECT_TRUE(plot()->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(plot()->isVisible(), shown);
    script.queueSave(path);
    plot()->SaveHeader(0);
    EXPECT_EQ(script.fileRequests().back().fileName, path);

    plot()->CopyHeaderFooterToClipboard();
    const QString text = script.clipboardText();
    EXPECT_TRUE(text.startsWith(plot()->txtHeader[1] + QStringLiteral("\r\rTwo-level clustered design.\r")));
    EXPECT_TRUE(text.endsWith(plot()->txtFooter[1] + QStringLiteral("\r")));
    EXPECT_FALSE(text.contains(u'\n'));
}

TEST_F(GraphOutputs, AFileThatCannotBeWrittenIsReported)
{
    const QString path = dir.filePath(QStringLiteral("no/such/folder/lines.rtf"));
    script.queueSave(path);
    script.queueAnswer(MsgAnswer::OK);
    plot()->SaveHeader(0);
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_EQ(script.messages()[0].text,
              QStringLiteral("File could not be saved.  It is probably being used by another program                "));
    EXPECT_EQ(script.messages()[0].title, QStringLiteral("Save header and footer"));
    EXPECT_TRUE(plot()->LastHeaderPath.isEmpty());
    EXPECT_FALSE(plot()->windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST_F(GraphOutputs, TableSheetReadBack)
{
    const QString path = dir.filePath(QStringLiteral("table"));
    script.queueSave(path);
    plot()->SaveTable(1);
    ASSERT_TRUE(QFile::exists(path + QStringLiteral(".xlsx")));
    ASSERT_EQ(script.shellTargets().size(), 1u);
    EXPECT_EQ(script.shellTargets()[0], path + QStringLiteral(".xlsx"));
    EXPECT_EQ(plot()->LastTablePath, path + QStringLiteral(".xlsx"));
    EXPECT_TRUE(script.fileRequests().back().fileName.isEmpty());

    const auto cells = ReadSheet(path + QStringLiteral(".xlsx"));
    const tw::powergraph::GraphTable &t = tw::windows(*d).graph->Graph.Table;
    const int points = tw::windows(*d).graph->Graph.Sweep.NumIntervals;
    const auto column = [](int c) {
        QString name;
        for (int n = c + 1; n > 0; n = (n - 1) / 26)
            name.prepend(QChar(u'A' + (n - 1) % 26));
        return name;
    };
    const auto cell = [&cells, &column](int row, int col) {
        auto it = cells.find(column(col) + QString::number(row + 1));
        return it == cells.end() ? Cell{} : it->second;
    };
    EXPECT_EQ(cell(0, 1).text, plot()->txtHeader[1]);
    EXPECT_EQ(cell(2, 1).text, QStringLiteral("Table of Power"));
    EXPECT_TRUE(cell(2, 2).text.isEmpty());
    const int bold = cell(0, 1).style;
    EXPECT_EQ(cell(3, 1).style, bold);
    // Below the header and an empty row: table rows 0, 1, 2, 4, 5, then the
    // cost block 10, 11, 12, 14, 15, an empty row and the footer lines.
    const int sheetRow[] = {4, 5}; // sheet rows of table rows 2 and 4
    for (int i = 1; i <= points; ++i) {
        EXPECT_EQ(cell(sheetRow[0], i).text, QString::fromStdString(t.Text(2, i))) << i;
        EXPECT_EQ(cell(sheetRow[0], i).style, bold);
        EXPECT_EQ(cell(sheetRow[1], i).text, QString::fromStdString(t.Text(4, i))) << i;
        if (!t.Text(4, i).empty())
            EXPECT_NE(cell(sheetRow[1], i).style, bold);
        EXPECT_EQ(cell(10, i).text, QString::fromStdString(t.Text(14, i))) << i;
    }
    EXPECT_EQ(cell(7, 1).text, QStringLiteral("Table of Cost"));
    int footerRow = 13;
    for (int i : {5, 6, 7, 8, 9, 10, 11, 12, 4, 3, 2, 1}) {
        if (plot()->txtFooter[size_t(i)].isEmpty())
            continue;
        EXPECT_EQ(cell(footerRow, 1).text, plot()->txtFooter[size_t(i)]) << i;
        EXPECT_EQ(cell(footerRow, 1).style, bold);
        ++footerRow;
    }
    // Every cell is a text cell, none a formula.
    for (const auto &[ref, c] : cells)
        EXPECT_EQ(c.type, QStringLiteral("s")) << ref.toStdString();

    script.queueSave(path);
    plot()->SaveTable(0);
    EXPECT_EQ(script.fileRequests().back().fileName, path + QStringLiteral(".xlsx"));
}

} // namespace
