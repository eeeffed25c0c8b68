// The report's two outputs for the fixture designs: the RTF file read back
// by an RTF reader of the test's own, and the PDF of the printer renderer.
#include "fixtures.h"
#include "rtfreader.h"

#include "app/reports/model/generate.h"
#include "app/reports/model/tables.h"
#include "app/reports/qtreport.h"
#include "app/reports/rtfwriter.h"
#include "forms/fonts.h"

#include <QFile>
#include <algorithm>
#include <optional>
#include <cmath>
#include <functional>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace tw::reports;

namespace {

ReportDocument Make(const ReportInputs &in, int paper = 1, const std::string &font = "Calibri")
{
    ReportDocument doc;
    doc.page = PageSetup::ForPaper(paper);
    doc.font = font;
    QtTextMeasurer m(font);
    ReportGenerate(in, doc, m);
    return doc;
}

// The document's text in the reader's terms, walked from the model.
QString ModelText(const ReportDocument &doc)
{
    QString s;
    for (const ReportBlock &b : doc.blocks) {
        if (auto *p = std::get_if<ReportParagraph>(&b)) {
            s += QString::fromStdString(p->text) + QLatin1Char('\n');
        } else if (auto *t = std::get_if<ReportTable>(&b)) {
            for (int r = 0; r <= t->Rows(); ++r) {
                for (int c = 1; c <= t->Cols(); c += std::max(1, t->At(r, c).span))
                    s += QString::fromStdString(t->At(r, c).text) + QLatin1Char('\t');
                s += QLatin1Char('\n');
            }
        } else {
            s += QLatin1Char('\f');
        }
    }
    return s;
}

std::string ReadAll(const QString &path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll().toStdString();
}

std::vector<std::pair<const char *, ReportInputs>> AllFixtures()
{
    return {{"means2", fixtures::MeansTwoLevel()},
            {"means3", fixtures::MeansThreeLevelBlocked()},
            {"or3", fixtures::OddsRatioThreeLevel()},
            {"rd4", fixtures::RiskDifferenceFourLevel()}};
}

// What an outside program prints; empty when it cannot run.
QString RunTool(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString Blanks(const QString &s) { return s.simplified(); }

// The first placed row of a table, by the table's first header text, and
// the page (0-based) it is on.
const PlacedRow *RowOf(const ReportDocument &doc, const std::string &head, int row, int *page = nullptr)
{
    for (size_t pg = 0; pg < doc.pages.size(); ++pg)
        for (const PlacedRow &r : doc.pages[pg].rows) {
            const auto &t = std::get<ReportTable>(doc.blocks[size_t(r.block)]);
            if (r.row == row && t.At(0, 1).text == head) {
                if (page)
                    *page = int(pg);
                return &r;
            }
        }
    return nullptr;
}

const ReportTable &TableOf(const ReportDocument &doc, const PlacedRow &r)
{
    return std::get<ReportTable>(doc.blocks[size_t(r.block)]);
}

// Left edge of column `col` of a placed row, in twips.
int ColLeft(const ReportTable &t, const PlacedRow &r, int col)
{
    int x = r.x;
    for (int c = 1; c < col; ++c)
        x += t.ColWidth(c);
    return x;
}

// The pixels of a rectangle of a page given in twips, painted as the page
// picture is, with the rectangle's corner on a whole pixel.
QImage Cut(const ReportDocument &doc, int page, int dpi, int x, int y, int w, int h)
{
    const double k = dpi / 1440.0;
    QImage img(int(w * k), int(h * k), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(k, k);
    p.translate(-x, -y);
    PaintPage(p, doc, page);
    return img;
}

const char kChinese[] = "\xE5\xAD\xA6\xE6\xA0\xA1"; // two CJK letters

} // namespace

TEST(ReportRtf, EveryFixtureParsesToTheModelsText)
{
    QTemporaryDir dir;
    for (auto &[name, in] : AllFixtures()) {
        SCOPED_TRACE(name);
        const ReportDocument doc = Make(in);
        const QString path = dir.filePath(QString::fromLatin1(name) + QStringLiteral(".rtf"));
        QString error;
        ASSERT_TRUE(SaveRtf(doc, path, &error)) << error.toStdString();
        const std::string rtf = ReadAll(path);
        EXPECT_EQ(rtf.rfind("{\\rtf1", 0), 0u);
        EXPECT_NE(rtf.find("{\\fonttbl{\\f0\\fnil\\fcharset0 Calibri;}}"), std::string::npos);
        EXPECT_NE(rtf.find("\\paperw12240\\paperh15840"), std::string::npos);
        const QString text = RtfToText(rtf);
        EXPECT_EQ(text.toStdString(), ModelText(doc).toStdString());
        // One page break between the parts at least, and the shades of the tables.
        EXPECT_GE(text.count(QLatin1Char('\f')), 1);
        EXPECT_NE(rtf.find("\\red210\\green210\\blue255"), std::string::npos);
    }
}

TEST(ReportRtf, NamesWithBracesBackslashesAndAccentsStayText)
{
    ReportInputs in = fixtures::MeansTwoLevel();
    const std::string odd = "Cl{a}ss\\es \\par \xC3\xA9l\xC3\xA8ve \xF0\x9F\x98\x80";
    in.level[2].name = odd;
    in.groups[0] = "T{0}\\b";
    const ReportDocument doc = Make(in);
    const std::string rtf = ReportRtf(doc);
    const QString text = RtfToText(rtf);
    EXPECT_EQ(text.toStdString(), ModelText(doc).toStdString());
    EXPECT_TRUE(text.contains(QString::fromStdString(odd)));
    EXPECT_TRUE(text.contains(QStringLiteral("(t{0}\\b and control)")));
    // The escapes themselves, non-ASCII as signed 16-bit units.
    EXPECT_EQ(RtfEscape("a{b}c\\d"), "a\\{b\\}c\\\\d");
    EXPECT_EQ(RtfEscape("\xC3\xA9"), "\\u233\\'3f");
    EXPECT_EQ(RtfEscape("\xF0\x9F\x98\x80"), "\\u-10179\\'3f\\u-8704\\'3f");
    EXPECT_EQ(RtfEscape("a\rb"), "a\\line b");
}

TEST(ReportRtf, SaveReplacesTheOldFileAndReportsAFailure)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.rtf"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(200000, 'x'));
    }
    const ReportDocument doc = Make(fixtures::MeansTwoLevel());
    QString error;
    ASSERT_TRUE(SaveRtf(doc, path, &error));
    EXPECT_EQ(ReadAll(path), ReportRtf(doc));

    // A folder that does not exist, and a folder where the file should be.
    for (const QString &bad : {dir.filePath(QStringLiteral("missing/report.rtf")), dir.path()}) {
        error.clear();
        EXPECT_FALSE(SaveRtf(doc, bad, &error)) << bad.toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_TRUE(QFileInfo(dir.path()).isDir());
}

TEST(ReportPdf, PageCountAndPaper)
{
    QTemporaryDir dir;
    for (int paper : {1, 9}) {
        const ReportDocument doc = Make(fixtures::RiskDifferenceFourLevel(), paper);
        const QString path = dir.filePath(QStringLiteral("report%1.pdf").arg(paper));
        ASSERT_TRUE(WritePdf(doc, path));
        const QString pdf = QString::fromLatin1(QByteArray::fromStdString(ReadAll(path)));
        const int pages = int(pdf.count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
        // The executive summary, then the detailed report over several pages.
        EXPECT_GE(pages, 3);
        EXPECT_EQ(pages, int(doc.pages.size()));
        // Letter is 612 x 792 points, A4 595 x 842.
        const auto box = QRegularExpression(QStringLiteral("/MediaBox\\s*\\[([^\\]]*)\\]")).match(pdf);
        ASSERT_TRUE(box.hasMatch());
        const QStringList v = box.captured(1).simplified().split(QLatin1Char(' '));
        ASSERT_EQ(v.size(), 4);
        EXPECT_NEAR(v[2].toDouble(), paper == 1 ? 612 : 595.3, 0.5) << box.captured(1).toStdString();
        EXPECT_NEAR(v[3].toDouble(), paper == 1 ? 792 : 841.9, 0.5) << box.captured(1).toStdString();
    }
}

TEST(ReportPdf, PagePictureShowsTheShadedTable)
{
    const ReportDocument doc = Make(fixtures::MeansTwoLevel());
    // The design table of the executive summary: its treated units cell is blue.
    for (const PlacedRow &r : doc.pages[0].rows) {
        const auto &t = std::get<ReportTable>(doc.blocks[size_t(r.block)]);
        if (r.row != 2)
            continue;
        const int x = r.x + t.ColWidth(1) + t.ColWidth(2) + 40; // inside the units cell, clear of its text
        const int y = r.y + 40;
        const QImage img = PageImage(doc, 1, 144);
        const QColor c = img.pixelColor(int(x * 0.1), int(y * 0.1));
        EXPECT_EQ(c, QColor(210, 210, 255));
        return;
    }
    FAIL() << "no design table on the first page";
}

TEST(ReportPdf, TextLayerHoldsEveryParagraphAsWritten)
{
    QTemporaryDir dir;
    ReportInputs cjk = fixtures::MeansTwoLevel();
    cjk.level[2].name = kChinese;
    std::vector<std::pair<const char *, ReportInputs>> cases = AllFixtures();
    cases.emplace_back("cjk", cjk);
    for (const char *font : {"Calibri", "Arial", "Times New Roman"})
        for (auto &[name, in] : cases) {
            SCOPED_TRACE(std::string(name) + " " + font);
            const ReportDocument doc = Make(in, 1, font);
            const QString path = dir.filePath(QStringLiteral("r.pdf"));
            ASSERT_TRUE(WritePdf(doc, path));
            const QString pdf = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
            ASSERT_FALSE(pdf.isEmpty()) << "pdftotext (poppler-utils) did not run";
            // No ligature glyph stands for two or three letters.
            EXPECT_FALSE(pdf.contains(QRegularExpression(QStringLiteral("[\\x{FB00}-\\x{FB06}]"))));
            // Every paragraph, in order, with only the line breaks and blanks
            // the text extraction lays out differently.
            const QString flat = Blanks(pdf);
            qsizetype at = 0;
            int paragraphs = 0;
            for (const ReportBlock &b : doc.blocks) {
                const auto *p = std::get_if<ReportParagraph>(&b);
                if (!p || Blanks(QString::fromStdString(p->text)).isEmpty())
                    continue;
                const QString want = Blanks(QString::fromStdString(p->text));
                const qsizetype found = flat.indexOf(want, at);
                EXPECT_GE(found, 0) << want.toStdString() << "\n---- after the last one found:\n"
                                    << flat.mid(at, 400).toStdString();
                if (found >= 0)
                    at = found + want.size();
                ++paragraphs;
            }
            EXPECT_GT(paragraphs, 10);
            if (std::string(name) == "cjk")
                EXPECT_TRUE(flat.contains(QString::fromUtf8(kChinese)));
        }
}

TEST(ReportPdf, LettersOfOtherScriptsAreDrawnNotBoxes)
{
    // Two different CJK letters draw differently only when a font has them;
    // without one both are the same empty box.
    for (const char *face : {"Calibri", "Arial", "Times New Roman"}) {
        SCOPED_TRACE(face);
        auto draw = [&](const char *utf8) {
            QImage img(400, 200, QImage::Format_RGB32);
            img.fill(Qt::white);
            QPainter p(&img);
            QFont f = ReportFont(face, 11, false);
            f.setPixelSize(120);
            p.setFont(f);
            p.drawText(QRect(0, 0, 400, 200), Qt::AlignCenter, QString::fromUtf8(utf8));
            return img;
        };
        EXPECT_NE(draw("\xE5\xAD\xA6"), draw("\xE6\xA0\xA1"));
    }
    // The faces the windows ask for borrow the same letters.
    tw::InstallProgramFonts();
    for (const char *face : {"Calibri", "MS Sans Serif", "Arial"}) {
        SCOPED_TRACE(face);
        EXPECT_TRUE(QFont::substitutes(QString::fromLatin1(face)).contains(QStringLiteral("WenQuanYi Micro Hei"), Qt::CaseInsensitive));
        QLabel a(QString::fromUtf8("\xE5\xAD\xA6")), b(QString::fromUtf8("\xE6\xA0\xA1"));
        for (QLabel *l : {&a, &b}) {
            l->setFont(QFont(QString::fromLatin1(face), 40));
            l->resize(200, 100);
        }
        EXPECT_NE(a.grab().toImage(), b.grab().toImage());
    }
}

TEST(ReportPdf, CellTextStaysInsideItsCell)
{
    // A long name stays in its cell: wrapped (between letters when it is one
    // word) in the design table, and in the counts table's group column,
    // which keeps its lines whole, once the column has taken the room the
    // page leaves. The neighbouring cells look the same as with a short name
    // of as many lines.
    struct Case {
        const char *what;
        std::function<void(ReportInputs &, const std::string &)> set;
        std::string head; // the table, by its first header text
        int row;
        bool wraps;
    };
    const std::vector<Case> cases = {
        {"level name in the design table", [](ReportInputs &in, const std::string &n) { in.level[4].name = n; }, " ",
         2, true},
        {"group name in the counts table", [](ReportInputs &in, const std::string &n) { in.groups[0] = n; },
         "Group and sample size", 2, true},
    };
    const int dpi = 144;
    const std::string name = "Municipalitiesandcountiesandregionsandstates";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ReportInputs longIn = fixtures::RiskDifferenceFourLevel(), shortIn = longIn;
        c.set(longIn, name);
        const ReportDocument b = Make(longIn);
        int pb = 0;
        const PlacedRow *rb = RowOf(b, c.head, c.row, &pb);
        ASSERT_TRUE(rb);
        const size_t lines = rb->cells.at(0).size();
        EXPECT_EQ(lines > 1, c.wraps);
        std::string few = "Ab";
        for (size_t k = 1; k < lines; ++k)
            few += "\rAb";
        c.set(shortIn, few);
        const ReportDocument a = Make(shortIn);
        int pa = 0;
        const PlacedRow *ra = RowOf(a, c.head, c.row, &pa);
        ASSERT_TRUE(ra);
        ASSERT_EQ(ra->cells.at(0).size(), lines);
        EXPECT_EQ(ra->height, rb->height);
        const ReportTable &t = TableOf(b, *rb);
        // From the second cell's left rule to the table's right edge, each
        // at its own place on its page (the long name's column may be wider).
        const int dxa = ColLeft(TableOf(a, *ra), *ra, 2) - ra->x + 20, dxb = ColLeft(t, *rb, 2) - rb->x + 20;
        const int w = t.Width() - dxb - 20;
        auto part = [&](const ReportDocument &doc, int page, const PlacedRow &r, int from, int width) {
            return Cut(doc, page, dpi, r.x + from, r.y + 20, width, r.height - 40);
        };
        EXPECT_EQ(part(a, pa, *ra, dxa, w), part(b, pb, *rb, dxb, w));
        // and the long name did reach the right part of its own cell.
        EXPECT_NE(part(a, pa, *ra, dxa - 320, 250), part(b, pb, *rb, dxb - 320, 250));
    }
}

TEST(ReportPdf, ALongNameWrapsWithEveryLetterAndItsRowGrows)
{
    for (const std::string name : {"General practices and community health centres",
                                   "Municipalitiesandcountiesandregionsandstates"}) {
        SCOPED_TRACE(name);
        ReportInputs in = fixtures::MeansTwoLevel();
        in.level[2].name = name;
        const ReportDocument doc = Make(in);
        const PlacedRow *r = RowOf(doc, " ", 2);
        const PlacedRow *next = RowOf(doc, " ", 3);
        ASSERT_TRUE(r && next);
        const ReportTable &t = TableOf(doc, *r);
        const std::vector<std::string> &lines = r->cells.at(0);
        ASSERT_GE(lines.size(), 2u);
        // Each line fits the cell by the font's own metrics, no letter is
        // lost, and the row takes all the lines.
        const QFontMetricsF fm(ReportFont(doc.font, t.FontSize, false));
        QString joined;
        for (const std::string &l : lines) {
            EXPECT_LE(fm.horizontalAdvance(QString::fromStdString(l)), t.ColWidth(1) - 2 * kCellPad) << l;
            joined += QString::fromStdString(l);
        }
        EXPECT_EQ(joined.remove(QLatin1Char(' ')), QString::fromStdString(name).remove(QLatin1Char(' ')));
        EXPECT_GE(r->height, int(lines.size()) * int(std::ceil(fm.lineSpacing())));
        EXPECT_GT(r->height, t.RowHeight(2));
        EXPECT_EQ(next->y, r->y + r->height);
    }
}

TEST(ReportPdf, TheControlsRowAndCellAttributesShowOnThePage)
{
    const ReportDocument doc = Make(fixtures::MeansTwoLevel());
    const int dpi = 288; // a rule of 10 twips is two pixels
    const QImage img = PageImage(doc, 1, dpi);
    const PlacedRow *r1 = RowOf(doc, " ", 1), *r2 = RowOf(doc, " ", 2);
    ASSERT_TRUE(r1 && r2);
    const ReportTable &t = TableOf(doc, *r1);
    const double k = dpi / 1440.0;
    auto at = [&](int x, int y) { return img.pixelColor(int(std::lround(x * k)), int(std::lround(y * k))); };
    auto dark = [](QColor c) { return c.red() + c.green() + c.blue() < 300; };
    // The corner over both heading lines: no rule between them under it, a
    // rule under the units heading beside it.
    EXPECT_FALSE(dark(at(ColLeft(t, *r1, 1) + 300, r1->y)));
    EXPECT_TRUE(dark(at(ColLeft(t, *r1, 3) + 300, r1->y)));
    // The second heading line has no rules between its cells; the level rows have.
    const int rule = ColLeft(t, *r1, 6);
    EXPECT_FALSE(dark(at(rule, r1->y + r1->height / 2)));
    EXPECT_TRUE(dark(at(rule, r2->y + r2->height / 2)));
    // The first level row's rules are navy, the next row's black.
    const QColor navy = at(rule, r2->y + r2->height / 2);
    EXPECT_GT(navy.blue(), navy.red() + 40) << navy.name().toStdString();
    const PlacedRow *r3 = RowOf(doc, " ", 3);
    ASSERT_TRUE(r3);
    const QColor black = at(rule, r3->y + r3->height / 2);
    EXPECT_LT(black.blue(), 60) << black.name().toStdString();
}

TEST(ReportRtf, RowsAreAtLeastTheirHeightAndReadBackOutside)
{
    ReportInputs in = fixtures::RiskDifferenceFourLevel();
    in.level[2].name = std::string("\xC3\x89") + "coles " + kChinese;
    const ReportDocument doc = Make(in);
    const std::string rtf = ReportRtf(doc);
    // Every row height is positive: at least that high, growing with its text.
    const QString s = QString::fromStdString(rtf);
    int rows = 0;
    for (const auto &m : QRegularExpression(QStringLiteral("\\\\trrh(-?\\d+)")).globalMatch(s)) {
        EXPECT_GT(m.captured(1).toInt(), 0);
        ++rows;
    }
    EXPECT_GT(rows, 10);
    EXPECT_NE(rtf.find("\\u201\\'3fcoles \\u23398\\'3f\\u26657\\'3f"), std::string::npos);
    EXPECT_EQ(rtf.find("\\u201?"), std::string::npos);
    // The attributes of the control: the corner merged over two rows, the
    // navy rules, the counts table's columns that keep one line.
    EXPECT_NE(rtf.find("\\clvmgf"), std::string::npos);
    EXPECT_NE(rtf.find("\\clvmrg"), std::string::npos);
    EXPECT_NE(rtf.find("\\red0\\green0\\blue100"), std::string::npos);
    EXPECT_NE(rtf.find("\\brdrcf"), std::string::npos);
    EXPECT_NE(rtf.find("\\clNoWrap"), std::string::npos);

    // An independent reader gives the name back letter for letter.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r.rtf"));
    QString error;
    ASSERT_TRUE(SaveRtf(doc, path, &error));
    const QString html = RunTool(QStringLiteral("unrtf"), {QStringLiteral("--html"), path});
    ASSERT_FALSE(html.isEmpty()) << "unrtf did not run";
    QTextDocument read;
    read.setHtml(html);
    EXPECT_TRUE(read.toPlainText().contains(QString::fromStdString(in.level[2].name)));
}

namespace {

// Group names as users type them, in three scripts.
struct GroupNames {
    const char *what;
    std::string treated, control;
};
const GroupNames kGroupNames[] = {
    {"default", "Treated", "Control"},
    {"latin", "Intervention group receiving the enhanced follow-up programme",
     "Usual care control group with the standard follow-up schedule"},
    {"accented", "Groupe d\xE2\x80\x99intervention b\xC3\xA9n\xC3\xA9" "ficiant du suivi renforc\xC3\xA9 \xC3\xA0 domicile",
     "Groupe t\xC3\xA9moin recevant les soins habituels d\xC3\xA9" "crits par le protocole"},
    {"chinese",
     "\xE6\x8E\xA5\xE5\x8F\x97\xE5\xBC\xBA\xE5\x8C\x96\xE9\x9A\x8F\xE8\xAE\xBF\xE8\xAE\xA1\xE5\x88\x92\xE7\x9A\x84"
     "\xE5\xB9\xB2\xE9\xA2\x84\xE7\xBB\x84\xE6\x82\xA3\xE8\x80\x85\xE5\x8F\x8A\xE5\x85\xB6\xE5\xAE\xB6\xE5\xB1\x9E"
     "\xE5\x92\x8C\xE7\xA4\xBE\xE5\x8C\xBA\xE5\x8D\xAB\xE7\x94\x9F\xE6\x9C\x8D\xE5\x8A\xA1\xE4\xB8\xAD\xE5\xBF\x83"
     "\xE7\x9A\x84\xE5\x85\xA8\xE7\xA7\x91\xE5\x8C\xBB\xE7\x94\x9F\xE5\x9B\xA2\xE9\x98\x9F\xE4\xBB\xA5\xE5\x8F\x8A"
     "\xE5\x8E\xBF\xE7\xBA\xA7\xE5\x8C\xBB\xE9\x99\xA2\xE7\x9A\x84\xE6\x8A\xA4\xE7\x90\x86\xE4\xBA\xBA\xE5\x91\x98"
     "\xE5\x85\xB1\xE5\x90\x8C\xE7\xBB\x84\xE6\x88\x90\xE7\x9A\x84\xE7\xA0\x94\xE7\xA9\xB6\xE5\xB0\x8F\xE7\xBB\x84",
     "\xE6\x8E\xA5\xE5\x8F\x97\xE5\xB8\xB8\xE8\xA7\x84\xE6\x8A\xA4\xE7\x90\x86\xE7\x9A\x84\xE5\xAF\xB9\xE7\x85\xA7"
     "\xE7\xBB\x84"},
};

QString Letters(const QString &s) { return QString(s).remove(QRegularExpression(QStringLiteral("\\s"))); }

// The words an outside reader finds on a PDF page, each with its box in
// twips.
struct PdfWord {
    QRectF box;
    QString text;
};
std::vector<PdfWord> PdfWords(const QString &pdf, int page)
{
    const QString html = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                                               QString::number(page), QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    std::vector<PdfWord> out;
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    for (const auto &m : word.globalMatch(html)) {
        QTextDocument d;
        d.setHtml(m.captured(5)); // the reader escapes "&", "<" and ">"
        // Points to twips.
        out.push_back({QRectF(QPointF(m.captured(1).toDouble() * 20, m.captured(2).toDouble() * 20),
                              QPointF(m.captured(3).toDouble() * 20, m.captured(4).toDouble() * 20)),
                       d.toPlainText()});
    }
    return out;
}

// The words whose middle lies inside a rectangle given in twips, in the
// reader's order, and whether each lies wholly inside it.
QString PdfTextIn(const std::vector<PdfWord> &words, const QRect &twips, bool *inside = nullptr)
{
    QString s;
    for (const PdfWord &w : words)
        if (QRectF(twips).contains(w.box.center())) {
            s += w.text;
            if (inside && !QRectF(twips).adjusted(-10, -10, 10, 10).contains(w.box))
                *inside = false;
        }
    return s;
}

// The report's counts table as the program writes it, or alone on a page
// with every column's setting 14 at `wraps`.
ReportDocument CountsDocument(const ReportInputs &in, const std::string &font, std::optional<int> wraps)
{
    if (!wraps)
        return Make(in, 1, font);
    ReportDocument doc;
    doc.page = PageSetup::ForPaper(1);
    doc.font = font;
    QtTextMeasurer m(font);
    ReportWriter w(doc, m);
    ReportTable t = ReportCountsTable(in);
    for (int c = 1; c <= t.Cols(); ++c)
        t.SetColWrap(c, *wraps);
    w.AddTable(std::move(t));
    return doc;
}

} // namespace

TEST(ReportPdf, CountsTableShowsEveryNameAndHeadingWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("counts.pdf"));
    const std::string head = "Group and sample size";
    for (const char *font : {"Calibri", "Arial", "Times New Roman"})
        for (const GroupNames &g : kGroupNames)
            for (const std::optional<int> wraps : {std::optional<int>(), std::optional<int>(0), std::optional<int>(1)}) {
                SCOPED_TRACE(std::string(font) + " " + g.what + " setting 14 " +
                             (wraps ? std::to_string(*wraps) : std::string("as the report sets it")));
                ReportInputs in = fixtures::RiskDifferenceFourLevel();
                in.groups = {g.treated, g.control};
                const ReportDocument doc = CountsDocument(in, font, wraps);
                ASSERT_TRUE(WritePdf(doc, path));
                int page = 0;
                const PlacedRow *headings = RowOf(doc, head, 1, &page);
                ASSERT_TRUE(headings);
                const ReportTable &t = TableOf(doc, *headings);
                // The table stays on the page's width.
                EXPECT_LE(t.Width(), doc.page.ContentWidth());
                const std::vector<PdfWord> words = PdfWords(path, page + 1);
                ASSERT_FALSE(words.empty()) << "pdftotext (poppler-utils) did not run";
                const auto cell = [&](const PlacedRow &r, int col) {
                    return QRect(ColLeft(t, r, col), r.y, CellWidth(t, r.row, col), r.height);
                };
                // Each heading of the second row, read back whole inside its cell.
                for (int c = 1; c <= t.Cols(); ++c) {
                    const QString want = QString::fromStdString(t.At(1, c).text);
                    if (!want.isEmpty())
                        EXPECT_EQ(Letters(PdfTextIn(words, cell(*headings, c))).toStdString(), Letters(want).toStdString()) << c;
                }
                EXPECT_EQ(t.At(1, 5).text, "Non-events");
                // Each group name whole inside its cell, on as many lines as
                // it takes, each line inside the cell by the font's metrics.
                const QFontMetricsF fm(ReportFont(font, t.FontSize, false));
                for (int r = 2; r <= 3; ++r) {
                    int pg = 0;
                    const PlacedRow *row = RowOf(doc, head, r, &pg);
                    ASSERT_TRUE(row);
                    ASSERT_EQ(pg, page);
                    const std::string &name = in.groups[size_t(r - 2)];
                    bool inside = true;
                    EXPECT_EQ(Letters(PdfTextIn(words, cell(*row, 1), &inside)).toStdString(),
                              Letters(QString::fromStdString(name)).toStdString());
                    EXPECT_TRUE(inside) << name;
                    for (const std::string &l : row->cells.at(0))
                        EXPECT_LE(fm.horizontalAdvance(QString::fromStdString(l)), t.ColWidth(1) - 2 * kCellPad) << l;
                    EXPECT_GE(row->height, int(row->cells.at(0).size()) * int(std::floor(fm.lineSpacing())));
                }
                int nonEvents = 0;
                for (const PdfWord &w : words)
                    nonEvents += w.text == QStringLiteral("Non-events");
                EXPECT_EQ(nonEvents, 3);
            }
}

namespace {

// The cells of an RTF file's table rows, read from its own words: each
// cell's right edge (\cellx), whether it keeps its lines whole
// (\clNoWrap), and its text.
struct RtfCell {
    int right = 0;
    bool noWrap = false;
    QString text;
};
std::vector<std::vector<RtfCell>> RtfRows(const std::string &rtf, int *gap)
{
    std::vector<std::vector<RtfCell>> rows;
    static const QRegularExpression cellx(QStringLiteral("\\\\cellx(\\d+)")), trgaph(QStringLiteral("\\\\trgaph(\\d+)"));
    for (size_t at = rtf.find("\\trowd"); at != std::string::npos; at = rtf.find("\\trowd", at + 1)) {
        const size_t end = rtf.find("\\row", at);
        const QString row = QString::fromStdString(rtf.substr(at, end - at));
        const qsizetype texts = row.indexOf(QStringLiteral("\\pard"));
        const QString defs = row.left(texts);
        if (gap)
            *gap = trgaph.match(defs).captured(1).toInt();
        std::vector<RtfCell> cells;
        qsizetype from = 0;
        for (const auto &m : cellx.globalMatch(defs)) {
            cells.push_back({m.captured(1).toInt(), defs.mid(from, m.capturedStart() - from).contains(QStringLiteral("\\clNoWrap")), {}});
            from = m.capturedEnd();
        }
        const QStringList pieces = row.mid(texts).split(QRegularExpression(QStringLiteral("\\\\cell(?![a-z])")));
        for (size_t i = 0; i < cells.size() && qsizetype(i) < pieces.size(); ++i)
            cells[i].text = RtfToText(pieces[qsizetype(i)].toStdString()).trimmed();
        rows.push_back(std::move(cells));
    }
    return rows;
}

} // namespace

TEST(ReportRtf, CountsTableCellsAreWideEnoughForWhatTheyKeepOnOneLine)
{
    QTemporaryDir dir;
    for (const char *font : {"Calibri", "Arial", "Times New Roman"})
        for (const GroupNames &g : kGroupNames) {
            SCOPED_TRACE(std::string(font) + " " + g.what);
            ReportInputs in = fixtures::RiskDifferenceFourLevel();
            in.groups = {g.treated, g.control};
            const ReportDocument doc = Make(in, 1, font);
            const QString path = dir.filePath(QStringLiteral("counts.rtf"));
            QString error;
            ASSERT_TRUE(SaveRtf(doc, path, &error)) << error.toStdString();
            int gap = 0;
            const auto rows = RtfRows(ReadAll(path), &gap);
            auto first = std::find_if(rows.begin(), rows.end(), [](const std::vector<RtfCell> &r) {
                return !r.empty() && r[0].text == QStringLiteral("Group and sample size");
            });
            ASSERT_NE(first, rows.end());
            ASSERT_GE(rows.end() - first, 4);
            const QFontMetricsF fm(ReportFont(font, 9, false));
            int noWrap = 0;
            for (auto row = first; row != first + 4; ++row)
                for (size_t c = 0; c < row->size(); ++c) {
                    const RtfCell &cell = (*row)[c];
                    const int width = cell.right - (c == 0 ? 0 : (*row)[c - 1].right) - 2 * gap;
                    if (!cell.noWrap)
                        continue;
                    ++noWrap;
                    for (const QString &line : cell.text.split(QLatin1Char('\r')))
                        EXPECT_LE(fm.horizontalAdvance(line), width) << line.toStdString();
                }
            // The headings keep their lines whole; a long name wraps instead.
            EXPECT_GE(noWrap, 8);
            EXPECT_EQ((*(first + 2))[0].text.toStdString(), g.treated);
            EXPECT_EQ((*(first + 3))[0].text.toStdString(), g.control);
            EXPECT_EQ((*(first + 1))[4].text, QStringLiteral("Non-events"));
            EXPECT_TRUE((*(first + 1))[4].noWrap);
            // An outside reader gives both names back whole.
            const QString html = RunTool(QStringLiteral("unrtf"), {QStringLiteral("--html"), path});
            ASSERT_FALSE(html.isEmpty()) << "unrtf did not run";
            QTextDocument read;
            read.setHtml(html);
            const QString text = Letters(read.toPlainText());
            EXPECT_TRUE(text.contains(Letters(QString::fromStdString(g.treated))));
            EXPECT_TRUE(text.contains(Letters(QString::fromStdString(g.control))));
        }
}
