// The report's two outputs for the fixture designs: the RTF file read back
// by an RTF reader of the test's own, and the PDF of the printer renderer.
#include "fixtures.h"
#include "rtfreader.h"

#include "app/reports/model/generate.h"
#include "app/reports/qtreport.h"
#include "app/reports/rtfwriter.h"

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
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
    EXPECT_EQ(RtfEscape("\xC3\xA9"), "\\u233?");
    EXPECT_EQ(RtfEscape("\xF0\x9F\x98\x80"), "\\u-10179?\\u-8704?");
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
