// The report's RTF file as a word processor reads it: LibreOffice lays each
// document out headless and prints it to PDF, and pdftotext reads the text
// back in the order it was drawn. Every table row must come back with its
// words in order and whole (a number wrapped inside its cell reads as two
// words), on one page with the rest of its table.
#include "fixtures.h"

#include "app/reports/model/generate.h"
#include "app/reports/qtreport.h"
#include "app/reports/rtfwriter.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <gtest/gtest.h>

using namespace tw::reports;

namespace {

// Covariates at two levels, so that every document has its R-squared column.
ReportInputs WithCovariates(ReportInputs in)
{
    const struct {
        int level, q;
        double rsq;
        const char *pnlQ, *pnlRsq;
    } given[] = {{2, 1, 0.25, "      1", "  0.25"}, {1, 2, 0.4, "      2", "  0.40"}};
    for (const auto &g : given)
        if (in.level[g.level].Q == 0) {
            LevelInputs &lv = in.level[g.level];
            lv.Q = g.q, lv.Rsq = g.rsq;
            lv.QText = std::to_string(g.q);
            lv.pnlQ = g.pnlQ, lv.pnlRsq = g.pnlRsq;
        }
    return in;
}

struct Document {
    std::string name;
    ReportDocument doc;
};

// The report's kinds of document: two to four levels, means and both
// binary effects, each with and without costs, in the three report faces.
std::vector<Document> Documents()
{
    const std::pair<const char *, ReportInputs> kinds[] = {{"means2", fixtures::MeansTwoLevel()},
                                                           {"means3", fixtures::MeansThreeLevelBlocked()},
                                                           {"or3", fixtures::OddsRatioThreeLevel()},
                                                           {"rd4", fixtures::RiskDifferenceFourLevel()}};
    std::vector<Document> out;
    for (const char *font : {"Calibri", "Arial", "Times New Roman"})
        for (const auto &[kind, inputs] : kinds)
            for (int showCosts : {1, 2}) {
                ReportInputs in = WithCovariates(inputs);
                in.ShowCosts = showCosts;
                Document d{std::string(kind) + (showCosts == 1 ? "-costs-" : "-nocosts-") + font, {}};
                std::replace(d.name.begin(), d.name.end(), ' ', '_');
                d.doc.page = PageSetup::ForPaper(1);
                d.doc.font = font;
                QtTextMeasurer m(font);
                ReportGenerate(in, d.doc, m);
                out.push_back(std::move(d));
            }
    return out;
}

// The words of a PDF in drawing order, "\f" standing for each page break.
QStringList PdfWords(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    QString text = QString::fromUtf8(p.readAllStandardOutput());
    text.replace(QLatin1Char('\f'), QStringLiteral(" \f "));
    return text.split(QRegularExpression(QStringLiteral("[ \\t\\r\\n]+")), Qt::SkipEmptyParts);
}

// The words of a table row, cell after cell, as the model holds them.
QStringList RowWords(const ReportTable &t, int r)
{
    QStringList words;
    for (int c = 1; c <= t.Cols(); c += std::max(1, t.At(r, c).span))
        if (t.CoveringRow(r, c) < 0)
            words << QString::fromStdString(t.At(r, c).text).split(QRegularExpression(QStringLiteral("\\s+")),
                                                                  Qt::SkipEmptyParts);
    return words;
}

// Where `row` stands whole in `words` from `from` on, or -1.
qsizetype Find(const QStringList &words, const QStringList &row, qsizetype from)
{
    for (qsizetype i = from; i + row.size() <= words.size(); ++i)
        if (std::equal(row.begin(), row.end(), words.begin() + i))
            return i;
    return -1;
}

} // namespace

TEST(ReportRtfInLibreOffice, EveryTableRowReadsBackWholeOnOnePageWithItsTable)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::vector<Document> docs = Documents();
    QStringList rtfs;
    for (const Document &d : docs) {
        QString error;
        const QString path = dir.filePath(QString::fromStdString(d.name) + QStringLiteral(".rtf"));
        ASSERT_TRUE(SaveRtf(d.doc, path, &error)) << error.toStdString();
        rtfs << path;
    }
    // One start of the reader for every document, with a profile of its own.
    QProcess office;
    office.setProcessChannelMode(QProcess::MergedChannels);
    office.start(QStringLiteral("soffice"),
                 QStringList{QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(dir.filePath(QStringLiteral("profile"))).toString(),
                             QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
                             QStringLiteral("pdf"), QStringLiteral("--outdir"), dir.filePath(QStringLiteral("pdf"))} +
                     rtfs);
    ASSERT_TRUE(office.waitForStarted(10000)) << "soffice (libreoffice-writer-nogui) did not start";
    ASSERT_TRUE(office.waitForFinished(120000)) << office.readAll().toStdString();

    for (const Document &d : docs) {
        SCOPED_TRACE(d.name);
        const QStringList words = PdfWords(dir.filePath(QStringLiteral("pdf/") + QString::fromStdString(d.name) + QStringLiteral(".pdf")));
        ASSERT_FALSE(words.isEmpty()) << "no PDF from soffice, or pdftotext (poppler-utils) did not run: "
                                      << office.readAll().toStdString();
        qsizetype at = 0;
        int tables = 0, numbers = 0;
        for (const ReportBlock &b : d.doc.blocks) {
            const auto *t = std::get_if<ReportTable>(&b);
            if (!t)
                continue;
            ++tables;
            qsizetype first = -1;
            for (int r = 0; r <= t->Rows(); ++r) {
                const QStringList row = RowWords(*t, r);
                if (t->RowHeight(r) <= 0 || row.isEmpty())
                    continue;
                const qsizetype i = Find(words, row, at);
                EXPECT_GE(i, 0) << "row " << r << " of table " << tables << " not whole: " << row.join(u' ').toStdString()
                                << "\n  read: " << words.mid(at, row.size() + 12).join(u' ').toStdString();
                if (i < 0)
                    continue;
                if (first < 0)
                    first = i;
                at = i + row.size();
                for (const QString &w : row)
                    numbers += w.contains(QRegularExpression(QStringLiteral("^-?[0-9][0-9.,]*%?$")));
            }
            // No page break between the table's first word and its last.
            if (first >= 0)
                EXPECT_EQ(words.mid(first, at - first).indexOf(QStringLiteral("\f")), -1)
                    << "table " << tables << " runs over a page break";
        }
        EXPECT_GE(tables, 2);
        EXPECT_GT(numbers, 10);
    }
}
