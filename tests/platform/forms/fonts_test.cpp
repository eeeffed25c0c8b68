// The program's faces on the installed fonts, after the set-up the program's
// start-up runs (tests/support/qtapp.cpp calls it as main() does): Latin text
// in the metric twin, Chinese letters from the fallback, never the other way.
#include "forms/fonts.h"

#include <QFontInfo>
#include <QGlyphRun>
#include <QLabel>
#include <QRawFont>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace {

struct FaceCase {
    const char *face, *twin;
};

// The faces the windows and reports ask for, and the fonts fc-list shows
// with their letter widths.
const FaceCase kFaces[] = {
    {"Calibri", "Carlito"},          {"Arial", "Liberation Sans"},
    {"MS Sans Serif", "Liberation Sans"}, {"MS Sans serif", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"}, {"Courier New", "Liberation Mono"},
};

// The fonts each run of a one-line text is drawn in, with the letters they drew.
std::vector<std::pair<QRawFont, QString>> runsOf(const QFont &font, const QString &text)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    std::vector<std::pair<QRawFont, QString>> out;
    for (const QGlyphRun &run : layout.glyphRuns()) {
        QString letters;
        for (qsizetype i = 0; i < text.size(); ++i)
            for (quint32 g : run.rawFont().glyphIndexesForString(text.mid(i, 1)))
                if (g != 0 && run.glyphIndexes().contains(g))
                    letters += text[i];
        out.emplace_back(run.rawFont(), letters);
    }
    return out;
}

} // namespace

TEST(ProgramFonts, ALabelInAProgramFaceIsDrawnInItsTwin)
{
    for (const FaceCase &c : kFaces) {
        SCOPED_TRACE(c.face);
        QLabel label(QStringLiteral("Intervention group"));
        label.setFont(QFont(QString::fromLatin1(c.face), 10));
        EXPECT_EQ(QFontInfo(label.font()).family(), QString::fromLatin1(c.twin));
        EXPECT_EQ(tw::InstalledFace(QString::fromLatin1(c.face)), QString::fromLatin1(c.twin));
        // Every Latin letter comes from the twin: one run, in the twin.
        const auto runs = runsOf(label.font(), label.text());
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_EQ(runs[0].first.familyName().toLower(), QString::fromLatin1(c.twin).toLower());
    }
    // A face without a twin is itself.
    EXPECT_EQ(tw::InstalledFace(QStringLiteral("DejaVu Sans")), QStringLiteral("DejaVu Sans"));
}

TEST(ProgramFonts, ChineseLettersComeFromTheFallbackAfterTheTwin)
{
    const QString chinese = QString::fromUtf8("\xE5\xB9\xB2\xE9\xA2\x84\xE7\xBB\x84"); // three letters
    for (const FaceCase &c : kFaces) {
        SCOPED_TRACE(c.face);
        const QFont font(QString::fromLatin1(c.face), 10);
        const auto runs = runsOf(font, QStringLiteral("Group ") + chinese);
        QString latinFrom, chineseFrom, chineseDrawn;
        for (const auto &[raw, letters] : runs) {
            if (letters.contains(u'G'))
                latinFrom = raw.familyName();
            if (letters.contains(chinese[0])) {
                chineseFrom = raw.familyName();
                chineseDrawn = letters;
            }
        }
        EXPECT_EQ(latinFrom.toLower(), QString::fromLatin1(c.twin).toLower());
        EXPECT_EQ(chineseFrom.toLower(), tw::FallbackFamily().toLower());
        // Real letters, not boxes: the fallback has each of them.
        for (const QChar ch : chinese) {
            EXPECT_TRUE(chineseDrawn.contains(ch));
            EXPECT_TRUE(QFontMetrics(QFont(tw::FallbackFamily(), 10)).inFontUcs4(ch.unicode()));
        }
    }
}
