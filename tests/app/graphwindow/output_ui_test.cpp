// The graph window's picture, header and footer outputs with scripted file
// dialogs: the files read back, the picture's size and a few pixels.
#include "graphfixture.h"

#include "forms/geometry.h"
#include "../../support/inchild.h"
#include "../../support/xlsxread.h"
#include "graph/chart/graphchart.h"
#include "graphwindow/xplot.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <QXmlStreamReader>
#include <cmath>
#include <functional>
#include <map>

using namespace tw;

namespace {

using namespace xlsxread;

// The number format code of each cell style (index "s" of a cell), the
// built-in codes of the file format included.
QStringList StyleFormats(const QString &file)
{
    // Codes that numFmt elements define are added to these or replace them. An xf with an id that
    // is in neither place gets an empty string, because the map's operator[] makes one, so the
    // list keeps one entry for each xf and the indexes stay in step.
    std::map<int, QString> codes{{0, QStringLiteral("General")}, {1, QStringLiteral("0")}, {2, QStringLiteral("0.00")},
                                 {3, QStringLiteral("#,##0")}, {4, QStringLiteral("#,##0.00")}};
    QStringList styles;
    QXmlStreamReader x(Part(file, QStringLiteral("xl/styles.xml")));
    // A styles part also holds xf elements in cellStyleXfs. A cell's "s" counts those inside
    // cellXfs, so taking the others too would shift every index after them.
    bool inCellXfs = false;
    while (!x.atEnd()) {
        const auto token = x.readNext();
        if (token == QXmlStreamReader::EndElement && x.name() == QLatin1String("cellXfs"))
            inCellXfs = false;
        if (token != QXmlStreamReader::StartElement)
            continue;
        // One pass is enough because numFmts stands before cellXfs in a styles part: the custom
        // codes are in the map by the time the xf elements look them up.
        if (x.name() == QLatin1String("numFmt"))
            codes[x.attributes().value(QStringLiteral("numFmtId")).toInt()] =
                x.attributes().value(QStringLiteral("formatCode")).toString();
        else if (x.name() == QLatin1String("cellXfs"))
            inCellXfs = true;
        else if (inCellXfs && x.name() == QLatin1String("xf"))
            styles << codes[x.attributes().value(QStringLiteral("numFmtId")).toInt()];
    }
    return styles;
}

// The sheet as another spreadsheet program shows it: LibreOffice saves it
// as tab-separated text with every cell as shown. Rows of fields.
std::vector<QStringList> ShownByLibreOffice(const QString &file, const QString &work)
{
    // A profile under the work folder keeps the run apart from the user's own LibreOffice profile,
    // and from an instance that is already running with it.
    QProcess office;
    office.start(QStringLiteral("soffice"),
                 {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(work + QStringLiteral("/profile")).toString(),
                  QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
                  QStringLiteral("csv:Text - txt - csv (StarCalc):9,34,76,1,,0,false,true,true"), QStringLiteral("--outdir"),
                  work, file});
    // This is false when soffice could not be started as well as when it takes more than two
    // minutes. Both give an empty result, which the caller has to tell from a real sheet.
    if (!office.waitForFinished(120000))
        return {};
    // The converter names its output after the input with the last suffix exchanged, so
    // costed.xlsx becomes costed.csv in the work folder.
    QFile f(work + QLatin1Char('/') + QFileInfo(file).completeBaseName() + QStringLiteral(".csv"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(f.readAll());
    // Fields split at tabs, rows at line ends, both kept inside quotes.
    std::vector<QStringList> rows(1);
    // A field is stored when its tab or line end arrives. A final line end therefore also opens
    // one more row without fields, and the row count is one above the number of lines.
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (quoted) {
            // Inside quotes a doubled quote stands for one quote character: "a""b" is read as a"b.
            // The second quote is skipped here, otherwise it would end the quoted part too early.
            if (ch == u'"' && i + 1 < text.size() && text[i + 1] == u'"')
                field += ch, ++i;
            else if (ch == u'"')
                quoted = false;
            else
                field += ch;
        } else if (ch == u'"') {
            quoted = true;
        } else if (ch == u'\t') {
            rows.back() << field, field.clear();
        } else if (ch == u'\n') {
            rows.back() << field, field.clear();
            rows.emplace_back();
        } else if (ch != u'\r') {
            field += ch;
        }
    }
    return rows;
}

// The spreadsheet's name of column c (0 "A").
QString ColumnName(int c)
{
    // There is no zero digit in column names, hence the n - 1 in both steps. For c = 25, n is 26,
    // which gives Z and then 0. For c = 26, n is 27, which gives A, then n = 1 gives another A, so
    // the name is AA.
    QString name;
    for (int n = c + 1; n > 0; n = (n - 1) / 26)
        name.prepend(QChar(u'A' + (n - 1) % 26));
    return name;
}

// Each test has its own fixture object and so its own folder, which is removed with it. Files of
// one test can't satisfy or disturb another.
class GraphOutputs : public BuiltGraph {
protected:
    QTemporaryDir dir;
};

TEST_F(GraphOutputs, PictureAtTheSlideAndPageSizes)
{
    const QSize window = plot()->size();
    // The name is given without a suffix on purpose: the picture is then looked for under .jpg,
    // which shows that SaveGraph adds it.
    const QString path = dir.filePath(QStringLiteral("graph"));
    script.queueSave(path);
    plot()->SaveGraph(1);
    QImage slide(path + QStringLiteral(".jpg"));
    ASSERT_FALSE(slide.isNull());
    // The sizes are in twips and go through toPx as the window's own do. The height is 11520 -
    // 1200 = 10320 here and 8640 - 1200 = 7440 for the page below.
    EXPECT_EQ(slide.size(), QSize(toPx(14400), toPx(11520 - 1200)));
    // JPEG is lossy, so a white background is tested as nearly white and not as an exact colour.
    const QColor corner = slide.pixelColor(2, 2);
    EXPECT_GT(corner.red(), 245);
    EXPECT_GT(corner.blue(), 245);
    // The picture has another size than the window, so the window must have its old size again
    // once the picture is made.
    EXPECT_EQ(plot()->size(), window);
    EXPECT_EQ(script.fileRequests().back().title, QStringLiteral("Save graph"));

    const QImage page = plot()->GraphPicture(2);
    EXPECT_EQ(page.size(), QSize(toPx(8640), toPx(8640 - 1200)));
    EXPECT_EQ(plot()->size(), window);

    // Cancel writes nothing and says nothing.
    script.queueSave(std::nullopt);
    plot()->SaveGraph(1);
    // The list covers the whole test, so this also shows that the successful save above raised no
    // message.
    EXPECT_TRUE(script.messages().empty());
}

TEST_F(GraphOutputs, HeaderAndFooterFileAndClipboard)
{
    const QString path = dir.filePath(QStringLiteral("lines.rtf"));
    // A cancelled save leaves the window as it was.
    script.queueSave(std::nullopt);
    plot()->SaveHeader(0);
    EXPECT_FALSE(plot()->windowFlags() & Qt::WindowStaysOnTopHint);
    // Qt hides a widget when its window flags change. The state is noted before the save that sets
    // the stay-on-top flag, so that the check below notices a window that was left hidden.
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
    // The second save is there for its request: the dialog must offer the path remembered from the
    // first one.
    script.queueSave(path);
    plot()->SaveHeader(0);
    EXPECT_EQ(script.fileRequests().back().fileName, path);

    plot()->CopyHeaderFooterToClipboard();
    const QString text = script.clipboardText();
    // Lines on the clipboard end in a bare carriage return, and an empty line follows the header
    // line. The check for a line feed below guards the same rule over the whole text.
    EXPECT_TRUE(text.startsWith(plot()->txtHeader[1] + QStringLiteral("\r\rTwo-level clustered design.\r")));
    EXPECT_TRUE(text.endsWith(plot()->txtFooter[1] + QStringLiteral("\r")));
    EXPECT_FALSE(text.contains(u'\n'));
}

TEST_F(GraphOutputs, AFileThatCannotBeWrittenIsReported)
{
    // The folders in this path don't exist, so opening the file for writing fails whatever rights
    // the test runs with.
    const QString path = dir.filePath(QStringLiteral("no/such/folder/lines.rtf"));
    script.queueSave(path);
    // The answer has to be queued before the save, since the message is raised and answered inside
    // SaveHeader.
    script.queueAnswer(MsgAnswer::OK);
    plot()->SaveHeader(0);
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_EQ(script.messages()[0].text,
              QStringLiteral("File could not be saved.  It is probably being used by another program                "));
    EXPECT_EQ(script.messages()[0].title, QStringLiteral("Save header and footer"));
    // A failed save must leave no trace in the window: no path to offer next time, and no change
    // to the stay-on-top flag, which a successful save sets.
    EXPECT_TRUE(plot()->LastHeaderPath.isEmpty());
    EXPECT_FALSE(plot()->windowFlags() & Qt::WindowStaysOnTopHint);
}

// A file-size limit (as a full disk gives) met while an output is written:
// the save is reported, the old file stays whole beside no leftover, and
// the program goes on.
TEST_F(GraphOutputs, EveryOutputPastAFileSizeLimitIsReportedAndTheOldFileStays)
{
    // One row for each kind of output: the label for the trace, the file name, the title expected
    // on the message, and the call that saves.
    struct Case {
        const char *what, *file, *title;
        std::function<void(xPlot &)> save;
    };
    const Case cases[] = {
        {"the table", "table.xlsx", "Save table", [](xPlot &p) { p.SaveTable(0); }},
        {"the picture", "graph.jpg", "Save graph", [](xPlot &p) { p.SaveGraph(1); }},
        {"the header and footer", "lines.rtf", "Save header and footer", [](xPlot &p) { p.SaveHeader(0); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QString::fromLatin1(c.file));
        // The first save runs without a limit and leaves a complete file. The second one, in the
        // child, then has something to damage.
        script.queueSave(path);
        c.save(*plot());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray old = f.readAll();
        f.close();
        // The old file must be larger than the limit of 64 bytes. Otherwise writing the same
        // content again could fit, and the save would rightly succeed.
        ASSERT_GT(old.size(), 64);
        // Messages are counted from here, so that those of earlier cases, which the child's copy
        // of the script also holds, are left out.
        const size_t said = script.messages().size();
        // The child answers from its own copy of the script.
        const auto report = tw::testsupport::WithFileSizeLimit(64, [&] {
            script.queueSave(path);
            script.queueAnswer(MsgAnswer::OK);
            c.save(*plot());
            // The child's objects are out of the parent's reach, so what it saw is returned as
            // bytes: the number of new messages, then the title and text if there was one.
            QByteArray bytes;
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << qint64(script.messages().size() - said);
            if (script.messages().size() > said)
                out << script.messages().back().title << script.messages().back().text;
            return bytes;
        });
        // An empty report means that the child ended before it could return its bytes, for
        // instance by the signal that the limit can raise.
        ASSERT_TRUE(report.has_value()) << "the save ended its process";
        // The fields are read in the order they were written. If the child had no message, the two
        // strings stay empty and the checks below fail with a readable difference.
        QDataStream in(*report);
        qint64 shown = 0;
        QString title, text;
        in >> shown >> title >> text;
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(title, QString::fromLatin1(c.title));
        EXPECT_EQ(text, QStringLiteral("File could not be saved.  It is probably being used by another program                "));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), old);
        f.close();
    }
    // Hidden files are listed as well, so a temporary file left by a failed save would show up.
    // The list is sorted by name, as entryList does by default.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"graph.jpg", "lines.rtf", "table.xlsx"}));
}

TEST_F(GraphOutputs, TableSheetReadBack)
{
    const QString path = dir.filePath(QStringLiteral("table"));
    script.queueSave(path);
    plot()->SaveTable(1);
    ASSERT_TRUE(QFile::exists(path + QStringLiteral(".xlsx")));
    // Called with 1, SaveTable also hands the finished file to the shell.
    ASSERT_EQ(script.shellTargets().size(), 1u);
    EXPECT_EQ(script.shellTargets()[0], path + QStringLiteral(".xlsx"));
    EXPECT_EQ(plot()->LastTablePath, path + QStringLiteral(".xlsx"));
    // Nothing was saved before, so the dialog had no name to offer; the end of the test checks the
    // opposite.
    EXPECT_TRUE(script.fileRequests().back().fileName.isEmpty());

    const auto cells = ReadSheet(path + QStringLiteral(".xlsx"));
    const QStringList formats = StyleFormats(path + QStringLiteral(".xlsx"));
    const tw::powergraph::GraphTable &t = tw::windows(*d).graph->Graph.Table;
    const int points = tw::windows(*d).graph->Graph.Sweep.NumIntervals;
    const auto cell = [&cells](int row, int col) {
        // Row and column count from 0 here, so cell(0, 1) looks up "B1". A reference that the
        // sheet doesn't hold gives a default Cell instead of an error.
        auto it = cells.find(ColumnName(col) + QString::number(row + 1));
        return it == cells.end() ? Cell{} : it->second;
    };
    // A number of the table is a number cell holding its value, in the
    // table's format; anything else is a text cell with the table's text.
    const auto same = [&](const Cell &c, int row, int col) {
        const tw::powergraph::GraphCell &g = t.Cell(row, col);
        // An empty text may have no cell at all in the sheet, so its type is then not compared.
        if (!g.number)
            return (g.text.empty() || c.type == QLatin1String("s")) && c.text == QString::fromStdString(g.text);
        // The file writes 16 significant digits.
        return c.type.isEmpty() && std::abs(c.text.toDouble() - g.value) <= 1e-12 * std::max(1.0, std::abs(g.value)) &&
               c.style < formats.size() &&
               formats[c.style] == QString::fromStdString(g.format);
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
        EXPECT_TRUE(same(cell(sheetRow[0], i), 2, i)) << i;
        EXPECT_TRUE(t.Cell(2, i).number);
        EXPECT_TRUE(same(cell(sheetRow[1], i), 4, i)) << i;
        EXPECT_TRUE(same(cell(10, i), 14, i)) << i;
        EXPECT_TRUE(t.Cell(14, i).number);
    }
    // Table rows 0, 1, 2, 4 and 5 fill sheet rows 2 to 6, so row 10 comes to 7 and row 14 to 10,
    // as used in the loop above.
    EXPECT_EQ(cell(7, 1).text, QStringLiteral("Table of Cost"));
    // Table row 15 is at sheet row 11 and the empty row at 12.
    int footerRow = 13;
    // The footer's lines are written in this order, not by index, and a line without text takes up
    // no row.
    for (int i : {5, 6, 7, 8, 9, 10, 11, 12, 4, 3, 2, 1}) {
        if (plot()->txtFooter[size_t(i)].isEmpty())
            continue;
        EXPECT_EQ(cell(footerRow, 1).text, plot()->txtFooter[size_t(i)]) << i;
        EXPECT_EQ(cell(footerRow, 1).style, bold);
        ++footerRow;
    }
    // Bold as the table's X row, plain as its powers, whatever the format.
    const auto boldOf = [&](int style) {
        // Style indexes can't be compared for this, since two bold cells with different number
        // formats have different styles. The index is followed to its xf, and the xf's fontId to
        // the font.
        QXmlStreamReader x(Part(path + QStringLiteral(".xlsx"), QStringLiteral("xl/styles.xml")));
        QList<bool> fontBold, xfBold;
        bool inFonts = false, inCellXfs = false;
        while (!x.atEnd()) {
            const auto token = x.readNext();
            // Clearing the flags at the end elements keeps out font and xf elements that stand
            // elsewhere in the part, which would shift the positions.
            if (token == QXmlStreamReader::EndElement && (x.name() == QLatin1String("fonts") || x.name() == QLatin1String("cellXfs")))
                inFonts = inCellXfs = false;
            if (token != QXmlStreamReader::StartElement)
                continue;
            if (x.name() == QLatin1String("fonts"))
                inFonts = true;
            else if (x.name() == QLatin1String("cellXfs"))
                inCellXfs = true;
            else if (inFonts && x.name() == QLatin1String("font"))
                fontBold << false;
            else if (inFonts && x.name() == QLatin1String("b") && !fontBold.isEmpty())
                fontBold.back() = true;
            else if (inCellXfs && x.name() == QLatin1String("xf"))
                xfBold << fontBold.value(x.attributes().value(QStringLiteral("fontId")).toInt());
        }
        // An index outside the list gives false, which counts as not bold.
        return xfBold.value(style);
    };
    EXPECT_TRUE(boldOf(bold));
    for (int i = 1; i <= points; ++i) {
        EXPECT_TRUE(boldOf(cell(sheetRow[0], i).style)) << i;
        // An empty power may have no cell, and then no style of its own to test.
        if (!t.Text(4, i).empty())
            EXPECT_FALSE(boldOf(cell(sheetRow[1], i).style)) << i;
    }
    // No cell is a formula; texts are text cells, numbers number cells.
    for (const auto &[ref, c] : cells)
        EXPECT_TRUE(c.type == QLatin1String("s") || c.type.isEmpty()) << ref.toStdString() << " " << c.type.toStdString();

    script.queueSave(path);
    plot()->SaveTable(0);
    EXPECT_EQ(script.fileRequests().back().fileName, path + QStringLiteral(".xlsx"));
}

} // namespace

namespace {

// A graph of a design whose units cost something, so that its cost rows
// run into the thousands.
class CostedGraph : public CostedDesign {
protected:
    // The base must run first because it prepares the design that MakeGraph works on. A failed
    // assertion here keeps the test body from running without a graph.
    void SetUp() override
    {
        CostedDesign::SetUp();
        tw::windows(*d).graph->MakeGraph(d->XVar, d->SeriesVar, false);
        ASSERT_TRUE(tw::windows(*d).graph->GraphBuilt);
    }
    QTemporaryDir dir;
};

TEST_F(CostedGraph, AnotherSpreadsheetShowsEveryNumberAsTheTableDoes)
{
    const QString path = dir.filePath(QStringLiteral("costed.xlsx"));
    script.queueSave(path);
    plot()->SaveTable(0);
    ASSERT_TRUE(QFile::exists(path));
    const std::vector<QStringList> shown = ShownByLibreOffice(path, dir.path());
    // A failed conversion returns no rows; stopping here keeps the loop below from indexing them.
    ASSERT_GT(shown.size(), 2u) << "soffice (libreoffice-writer-nogui) did not convert the sheet";

    const tw::powergraph::GraphTable &t = tw::windows(*d).graph->Graph.Table;
    // Rows hidden in the table window are left out of the sheet, so the sheet row advances for
    // visible rows alone, whether or not they hold numbers.
    const std::vector<bool> hidden = qobject_cast<frmTable *>(d->loadedForm(tw::WindowId::frmTable))->HiddenRows();
    // Below the caption and an empty row, the table's visible rows in order.
    size_t sheetRow = 2;
    int numbers = 0, grouped = 0;
    for (int r = 0; r < t.Rows(); ++r) {
        if (hidden[size_t(r)])
            continue;
        ASSERT_LT(sheetRow, shown.size());
        for (int c = 0; c < t.Cols(); ++c) {
            const tw::powergraph::GraphCell &g = t.Cell(r, c);
            if (!g.number)
                continue;
            // Table column c is field c of the row. A row that is too short gives an empty string
            // through value(), so a lost cell fails the comparison and doesn't crash.
            EXPECT_EQ(shown[sheetRow].value(c).toStdString(), g.text) << "row " << r << " column " << c;
            ++numbers;
            grouped += g.text.find(',') != std::string::npos;
        }
        ++sheetRow;
    }
    // These counts keep the test from passing with nothing compared, and make sure that numbers
    // with a thousands comma were among them.
    EXPECT_GT(numbers, 20);
    EXPECT_GT(grouped, 0);
}

} // namespace
