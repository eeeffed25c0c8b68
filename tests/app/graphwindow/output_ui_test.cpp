// The graph window's picture, header and footer outputs with scripted file
// dialogs: the files read back, the picture's size and a few pixels.
#include "../mainwindow/designfixture.h"

#include "forms/geometry.h"
#include "graph/chart/graphchart.h"
#include "graphwindow/xplot.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

using namespace tw;

namespace {

class GraphOutputs : public DesignTest {
protected:
    QTemporaryDir dir;
    void SetUp() override
    {
        DesignTest::SetUp();
        start();
        d->txtd->setValue(0.3);
        d->DoRefresh(-1);
        d->MakeGraph(d->XVar, d->SeriesVar, false);
        ASSERT_TRUE(d->GraphBuilt);
    }
    xPlot *plot() { return qobject_cast<xPlot *>(d->loadedForm(14)); }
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
    script.queueSave(path);
    plot()->SaveHeader(0);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString rtf = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(rtf.startsWith(QStringLiteral("{\\rtf1")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\pard ") + plot()->txtHeader[1] + QStringLiteral("\\par")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\pard Two-level clustered design.\\par")));
    EXPECT_EQ(plot()->LastHeaderPath, path);
    EXPECT_FALSE(plot()->windowFlags() & Qt::WindowStaysOnTopHint);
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
}

} // namespace
